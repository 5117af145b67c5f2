#pragma once

#include <cstdint>

#include "dsp/modules/CControleGain.h"
#include "dsp/modules/CEntreesModule.h"
#include "dsp/modules/CSortieModule.h"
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
    int OnOff() const { return mSortie.iUtilisee; }

    void SetVolume(float fValeur, int iIndex);
    void SetVersion(int iVersion) { iVersion_ = iVersion; }
    void SetReglage(int iPas) { fFacteurReglage = 1.0f - 0.1f * iPas; }
    void SetGeneral(int iOn) { iGeneral = iOn; }

    VORA_PROTOCOLE_ENTREES(mEntrees, CEntreesModule<0, 5, 16>)
    VORA_PROTOCOLE_SORTIE(mSortie)

    static std::int64_t NbInstances() { return sCptInstance; }

private:
    // Sums signal path p into its buffer; answers whether the path is per-sample.
    bool SommeChemin(int p);

    static std::int64_t sCptInstance;

    stCadenceModule mCadence;
    tEntrees mEntrees;
    CSortieModule mSortie;
    // Gain controls of paths 0, 1, then the master control.
    CControleGain tControles[kNbChemins + 1];
    CTrameAudio tChemins[kNbChemins];
    // Per-sample glide of the single-valued part of a path that also has
    // per-sample sources.
    float tEtatsSignal[kNbChemins] = {0.0f, 0.0f};

    int iActif = 0;
    int iVersion_ = 0;
    int iGeneral = 1;
    float fFacteurReglage = 1.0f;
    // Levels of paths 0, 1, then the master level.
    float tNiveaux[kNbChemins + 1] = {1.0f, 1.0f, 1.0f};
    float tNiveauxCibles[kNbChemins + 1] = {1.0f, 1.0f, 1.0f};
    float fSortieCible = 1.0f, fSortieNiveau = 1.0f;
    float fCoefControle = 0.0f;  // 2 ms per sample
};

static_assert(EstModuleProtocole<CVca2>);
