#pragma once

#include <cstdint>

#include "dsp/modules/CCompteurInstances.h"
#include "dsp/modules/CCorpsVca.h"
#include "dsp/modules/ProtocoleModule.h"

// Two-path amplifier-mixer: two signal paths, each with its own gain control
// and level, summed into a master stage (master control, master level, output
// level). Controls always multiply. A path fed only by per-frame sources stays
// single-valued, and when both paths are, the output publishes one value per
// frame.
class CVca2 {
public:
    static constexpr int kNbChemins = 2;
    // Ports.
    static constexpr int kPortControle0 = 0;  // gain controls of paths 0, 1: ports 0, 1
    static constexpr int kPortMaitre = 2;
    static constexpr int kPortSignal0 = 3;    // signal paths 0, 1: ports 3, 4
    // SetVolume indices: 0, 1 path levels, then the master and the output level.
    static constexpr int kVolumeMaitre = 3;
    static constexpr int kVolumeSortie = 4;

    CVca2();
    ~CVca2();
    CVca2(const CVca2&) = delete;
    CVca2& operator=(const CVca2&) = delete;

    int Init(float fFreqEch, int N);
    void ChgtFreq(float fFreqEch);
    void Fin();
    void Traitement();

    void Actif(int iOn);
    int OnOff() const { return mCorps.mSortie.iUtilisee; }

    void SetVolume(float fValeur, int iIndex);
    void SetVersion(int iVersion) { mCorps.iVersion = iVersion; }
    void SetReglage(int iPas) { mCorps.SetReglage(iPas); }
    void SetGeneral(int iOn) { mCorps.iGeneral = iOn; }

    VORA_PROTOCOLE_ENTREES(mCorps.mEntrees, CEntreesModule<0, 5, 16>)
    VORA_PROTOCOLE_SORTIE(mCorps.mSortie)

    static std::int64_t NbInstances() { return sCptInstance.Valeur(); }

private:
    static CCompteurInstances sCptInstance;

    // Gain controls and levels of the paths, then the master's; one buffer per path.
    CCorpsVca<5, kNbChemins + 1, kNbChemins> mCorps;
    // Per-sample glide of the single-valued part of a path that also has
    // per-sample sources (left alone by single-valued frames).
    float tEtatsSignal[kNbChemins] = {0.0f, 0.0f};
};

static_assert(EstModuleProtocole<CVca2>);
