#pragma once

#include <cstdint>

#include "dsp/modules/CControleGain.h"
#include "dsp/modules/CEntreesModule.h"
#include "dsp/modules/CSortieModule.h"
#include "dsp/modules/ProtocoleModule.h"

// Three-path amplifier-mixer: three signal paths, each with its own gain
// control and level, summed into a master stage (master control, master
// level, output level). From version 2 on, the controls add (bipolar flag
// honoured) and the path gain is clamped at 0 instead of inverting.
class CVca3 {
public:
    static constexpr int kNbChemins = 3;
    // Ports.
    static constexpr int kPortControle0 = 0;  // gain controls of paths 0, 1, 2: ports 0, 1, 2
    static constexpr int kPortMaitre = 3;
    static constexpr int kPortSignal0 = 4;    // signal paths 0, 1, 2: ports 4, 5, 6
    // SetVolume indices: 0..2 path levels, then the master and the output level.
    static constexpr int kVolumeMaitre = 3;
    static constexpr int kVolumeSortie = 4;

    CVca3();
    ~CVca3();
    CVca3(const CVca3&) = delete;
    CVca3& operator=(const CVca3&) = delete;

    int Init(float fFreqEch, int N);
    void ChgtFreq(float fFreqEch);
    void Fin();
    void Traitement();

    void Actif(int iOn);
    int OnOff() const { return mSortie.iUtilisee; }

    void SetVolume(float fValeur, int iIndex);
    void SetVersion(int iVersion) { iVersion_ = iVersion; }
    void SetReglage(int iPas) { fFacteurReglage = 1.0f - 0.1f * iPas; }
    void SetGeneral(int iOn) { iGeneral = iOn; }

    VORA_PROTOCOLE_ENTREES(mEntrees, CEntreesModule<0, 7, 16>)
    VORA_PROTOCOLE_SORTIE(mSortie)

    static std::int64_t NbInstances() { return sCptInstance; }

private:
    static std::int64_t sCptInstance;

    stCadenceModule mCadence;
    tEntrees mEntrees;
    CSortieModule mSortie;
    // Gain controls of paths 0..2, then the master control.
    CControleGain tControles[kNbChemins + 1];
    CTrameAudio tChemins[kNbChemins];

    int iActif = 0;
    int iVersion_ = 0;
    int iGeneral = 1;
    float fFacteurReglage = 1.0f;
    // Levels of paths 0..2, then the master level.
    float tNiveaux[kNbChemins + 1] = {1.0f, 1.0f, 1.0f, 1.0f};
    float tNiveauxCibles[kNbChemins + 1] = {1.0f, 1.0f, 1.0f, 1.0f};
    float fSortieCible = 1.0f, fSortieNiveau = 1.0f;
    float fCoefControle = 0.0f;  // 2 ms per sample
};

static_assert(EstModuleProtocole<CVca3>);
