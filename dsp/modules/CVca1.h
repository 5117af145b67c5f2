#pragma once

#include <cstdint>

#include "dsp/modules/CCompteurInstances.h"
#include "dsp/modules/CCorpsVca.h"
#include "dsp/modules/ProtocoleModule.h"

// The one-path voltage-controlled amplifier of a voice: the sum of its signal
// connections, times two gain controls (each a level plus its patched control
// sources) and an output level.
class CVca1 {
public:
    // Ports.
    static constexpr int kPortControle1 = 0;
    static constexpr int kPortControle2 = 1;
    static constexpr int kPortSignal = 2;
    // SetVolume indices.
    static constexpr int kVolumeGain1 = 0;
    static constexpr int kVolumeGain2 = 3;
    static constexpr int kVolumeSortie = 4;

    CVca1();
    ~CVca1();
    CVca1(const CVca1&) = delete;
    CVca1& operator=(const CVca1&) = delete;

    int Init(float fFreqEch, int N);
    void ChgtFreq(float fFreqEch);
    void Fin();
    void Traitement();

    void Actif(int iOn);
    // Every amount and level at its target now, as at switch-on.
    void PrendCibles() {
        mCorps.mEntrees.PrendCibles();
        mCorps.PrendNiveaux(mCorps.fFacteurReglage);
    }
    // Output, controls and the signal's glide state at rest, as after Init.
    void RepartDuDebut() {
        mCorps.RepartDuDebut();
        fEtatSignal = 0.0f;
    }
    int OnOff() const { return mCorps.mSortie.iUtilisee; }

    void SetVolume(float fNiveau, int iIndex);
    void SetVersion(int iVersion) { mCorps.iVersion = iVersion; }
    void SetReglage(int iReglage) { mCorps.SetReglage(iReglage); }

    VORA_PROTOCOLE_ENTREES(mCorps.mEntrees, CEntreesModule<0, 3, 16>)
    VORA_PROTOCOLE_SORTIE(mCorps.mSortie)

    static std::int64_t NbInstances() { return sCptInstance.Valeur(); }

private:
    static CCompteurInstances sCptInstance;

    // Gain controls 1 and 2 with their levels; the signal sums into the output.
    CCorpsVca<3, 2, 0> mCorps;
    // Per-sample glide of the per-frame part of a mixed-rate signal; a
    // single-valued frame sets it to that frame's value.
    float fEtatSignal = 0.0f;
    float fCoefNiveau = 0.0f;    // output level glide, 10 ms per sample
};

static_assert(EstModuleProtocole<CVca1>);
