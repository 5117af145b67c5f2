#pragma once

#include <vector>

#include "dsp/effects/CGestionFifo.h"
#include "dsp/modules/CEntreesModule.h"
#include "dsp/modules/COptimFunction.h"
#include "dsp/modules/ProtocoleModule.h"

// The stereo delay effect: two delay lines (left, right) of up to 10 s, times
// in ms or synchronised to the tempo, feedback and cross-feedback through a
// feedback filter, modulation of each line's time and of the mix, and a
// wet/dry mix. It runs in place on the engine's output buffers and publishes
// no exchange record.
class CDelai {
public:
    // Ports.
    static constexpr int kPortTempsGauche = 0;
    static constexpr int kPortTempsDroit = 1;
    static constexpr int kPortMix = 2;
    // Level indices (SetLevel order differs: see there).
    static constexpr int kNiveauRetourGauche = 0;
    static constexpr int kNiveauRetourDroit = 1;
    static constexpr int kNiveauCroiseDG = 2;  // right line into the left one
    static constexpr int kNiveauCroiseGD = 3;  // left line into the right one

    static constexpr float kLongueurLigneMs = 10000.0f;
    static constexpr float kTempsMaxMs = 10000.0f;
    static constexpr float kTempsModuleMinMs = 1.0f;
    static constexpr float kTempoMin = 1.0f;
    static constexpr float kTempoMax = 350.0f;
    static constexpr float kRetourMax = 0.99f;

    static constexpr bool kSansSortieEchange = true;

    CDelai() = default;
    CDelai(const CDelai&) = delete;
    CDelai& operator=(const CDelai&) = delete;

    int Init(float fFreqEch, int N);
    void ChgtFreq(float fFreqEch);
    void Restart();
    // Mix, levels, times and amounts at their settings now.
    void PrendCibles();
    // Restart, with the feedback filters at rest.
    void RepartDuDebut();
    void Fin();

    void SetTemps(float fGaucheMs, float fDroitMs, double dFacteurGauche, double dFacteurDroit,
                  float fTempo, int iSync);
    void SetLevel(float fRetourGauche, float fRetourDroit, float fCroiseGD, float fCroiseDG);
    void SetDryWet(float fMix) { fMixReglage = fMix; }
    void SetDamp(float v);

    // Stereo form (the protocol's processing entry is the same).
    void TraitementStereo(float* pModG, float* pModD, float* pEntreeG, float* pEntreeD,
                          float* pSortieG, float* pSortieD, long iNb);
    void Traitement(float* pModG, float* pModD, float* pEntreeG, float* pEntreeD, float* pSortieG,
                    float* pSortieD, long iNb) {
        TraitementStereo(pModG, pModD, pEntreeG, pEntreeD, pSortieG, pSortieD, iNb);
    }
    void TraitementMono(float* pModG, float* pEntree, float* pSortie, long iNb);
    void TraitementMonoStereo(float* pModG, float* pModD, float* pEntree, float* pSortieG,
                              float* pSortieD, long iNb);

    void AllocationFifo() {}
    void LiberationFifo() {}

    VORA_PROTOCOLE_ENTREES(mEntrees, CEntreesModule<0, 3, 16>)

    // Settings and values in force (for the engine's display and for tests).
    float GetTempsReglage(int iCote) const { return tTempsReglage[iCote]; }
    float GetTempsEnCours(int iCote) const { return tTemps[iCote]; }
    float GetNiveauReglage(int i) const { return tNiveauReglage[i]; }
    float GetNiveauEnCours(int i) const { return tNiveau[i]; }
    float GetMixEnCours() const { return fMix; }
    const CGestionFifo& Ligne(int iCote) const { return iCote == 0 ? mLigneG : mLigneD; }

private:
    // Gathers one port's modulation into its work buffer for iNb samples
    // (the caller's buffer, if any, is already in it).
    void RassembleModulation(int iPort, int iNb, bool bBufferAppelant);
    void CopieModulation(int iPort, const float* pMod, long iDebut, int iNb);
    void NettoieModulation(int iPort, int iNb);
    void RepareEtats();
    static float Glisse(float fEnCours, float fCible, float a) { return fEnCours - (fEnCours - fCible) * a; }
    // Time glide that lands on its target once the float step vanishes.
    static float GlisseTemps(float fEnCours, float fCible, float a) {
        const float t = fEnCours - (fEnCours - fCible) * a;
        return t == fEnCours ? fCible : t;
    }
    float TempsModule(float fReglage, float fMod, double dFacteur) const;
    void BlocStereo(float* pModG, float* pModD, float* pEntreeG, float* pEntreeD, float* pSortieG,
                    float* pSortieD, int iNb);
    void BlocMono(float* pModG, float* pEntree, float* pSortie, int iNb);

    float fFreqEch = 44100.0f;
    float fEchParMs = 44.1f;
    int N = 0;
    float fA30 = 0.0f, fA100 = 0.0f;
    float fMixReglage = 1.0f, fMix = 1.0f;
    CGestionFifo mLigneG, mLigneD;
    float tNiveau[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float tNiveauReglage[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float tTemps[2] = {1000.0f, 1000.0f};
    float tTempsModuleMono[2] = {1000.0f, 1000.0f};
    float tTempsReglage[2] = {1000.0f, 1000.0f};
    tEntrees mEntrees;
    std::vector<float> tTravail[3];  // left time, right time, mix modulation
    float tRampe[3] = {};
    int tPresence[3] = {};
    COptimFunction mOptim;
    float fB1 = 0.0f, fB2 = 0.0f, fG = 0.5f;
    float fY1G = 0.0f, fY2G = 0.0f, fY1D = 0.0f, fY2D = 0.0f;
};

static_assert(EstModuleProtocole<CDelai>);
