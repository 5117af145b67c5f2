#pragma once

#include <vector>

#include "dsp/effects/CGestionFifo.h"
#include "dsp/modules/CEntreesModule.h"
#include "dsp/modules/CLfoSin.h"
#include "dsp/modules/COptimFunction.h"
#include "dsp/modules/ProtocoleModule.h"

// One fixed second-order section of the chorus: b0, b1, b2 and a1, a2 divided
// by the unnormalised a0 (kept for reference).
struct stCoeffChorus {
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f;
    float a0 = 1.0f, a1 = 0.0f, a2 = 0.0f;
};

// Direct-form-I memory of one filter instance.
struct stEtatFiltreChorus {
    float y1 = 0.0f, y2 = 0.0f, x1 = 0.0f, x2 = 0.0f;
    float Filtre(float x, const stCoeffChorus& c) {
        float y = c.b0 * x + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
        Annule(y);
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
    void Efface() { *this = stEtatFiltreChorus{}; }
};

// The chorus effect: two short modulated delay lines read under four sine
// LFOs, with per-type input or feedback filters, amplitude modulation and a
// wet/dry mix. Six types on four algorithms, plus a bucket-brigade/compander
// model (quality 1 or more). It runs in place on the engine's output buffers
// and publishes no exchange record.
class CChorus {
public:
    static constexpr int kPortRate = 0;
    static constexpr int kNbSections = 5;
    // Sections of CalculCoeffFiltres.
    static constexpr int kPasseBas4k = 0;
    static constexpr int kPasseHaut5k = 1;
    static constexpr int kPasseBas15k = 2;
    static constexpr int kPasseHaut50 = 3;
    static constexpr int kPasseBande50 = 4;

    static constexpr float kLongueurLigneMs = 1000.0f;
    static constexpr int kTailleBBD = 1024;

    static constexpr bool kSansSortieEchange = true;

    CChorus() = default;
    CChorus(const CChorus&) = delete;
    CChorus& operator=(const CChorus&) = delete;

    int Init(float fFreqEch, int N);
    void ChgtFreq(float fFreqEch);
    void Restart();
    // Depth, mix, base delay, spread and amounts at their settings now.
    void PrendCibles();
    // Restart, with the LFOs, compander, filters and noise where Init
    // leaves them.
    void RepartDuDebut();
    void Fin();

    void SetParamChorus(float fBaseMs, float fProfondeur, float fMix, int iType, int iQualite,
                        float fEcart);
    void SetFreqChorus(float fFreq);
    void SetQuality(int iGauche) { iEntreeGauche = iGauche; }

    void Traitement(float* pEntreeG, float* pEntreeD, float* pSortieG, float* pSortieD, int iNb);
    void TraitementMono(float* pEntree, float* pSortie, int iNb);

    void CalculCoeffFiltres();
    void Traitement0(float* pEntreeG, float* pEntreeD, float* pSortieG, float* pSortieD, int iNb);
    void Traitement1(float* pEntreeG, float* pEntreeD, float* pSortieG, float* pSortieD, int iNb);
    void Traitement2(float* pEntreeG, float* pEntreeD, float* pSortieG, float* pSortieD, int iNb);
    void Traitement3synthex(float* pEntreeG, float* pEntreeD, float* pSortieG, float* pSortieD,
                            int iNb);
    void Traitement4synthex(float* pEntreeG, float* pEntreeD, float* pSortieG, float* pSortieD,
                            int iNb);
    // The high-quality algorithm with the left input on both sides.
    void Traitement4synthexGauche(float* pEntreeG, float* pEntreeD, float* pSortieG,
                                  float* pSortieD, int iNb);
    // Sums the rate-modulation port into the frame's sum (semitones).
    void TraitModulationRate();

    void AllocationFifo();
    void LiberationFifo();

    VORA_PROTOCOLE_ENTREES(mEntrees, CEntreesModule<0, 1, 16>)

    const stCoeffChorus& GetCoefficients(int iSection) const { return tCoeff[iSection]; }
    float GetFreqLfo(int iLfo) const { return tLfo[iLfo].GetFrequence(); }
    float GetProfondeurReglage() const { return fProfReglage; }
    int GetSousMode() const { return iSousMode; }
    float GetMixEnCours() const { return fMix; }
    double GetEcartEnCours() const { return dEcart; }

private:
    // Applies the LFO rates of a rate r; bDepuisReglage: the SetFreqChorus form.
    void AppliqueFreqLfo(float r, bool bDepuisReglage);
    void TraitementSelonType(float* pEntreeG, float* pEntreeD, float* pSortieG, float* pSortieD,
                             int iNb);
    // Per-sample glides of the long-delay algorithms 0..2 (depth, mix, base)
    // and the end-of-frame flush of depth and mix.
    void GlisseCommun();
    void FinDeTrame();
    // One frame of a long-delay algorithm: per sample the common glides and
    // the first two LFOs, then the algorithm's own step
    // corps(k, xG, xD, l1, l2, mix, depth), which writes output sample k.
    template <class tCorps>
    void BoucleLongue(const float* pEntreeG, const float* pEntreeD, int iNb, tCorps corps) {
        for (int k = 0; k < iNb; ++k) {
            GlisseCommun();
            const float l1 = tLfo[0].GestionLfo();
            const float l2 = tLfo[1].GestionLfo();
            // A non-finite input sample reads as 0.
            corps(k, FiniOuZero(pEntreeG[k]), FiniOuZero(pEntreeD[k]), l1, l2, fMix, fProf);
        }
        FinDeTrame();
    }
    // The same for the short-delay algorithms: per-sample glides of the
    // stereo spread, depth and mix; the end-of-frame flush of all three.
    void GlisseEcart();
    // Once per frame: non-finite states back to their rest values.
    void RepareEtats();
    void FinTrameEcart();
    void MelangeEcart(double Lp, double Rp, float* pSortieG, float* pSortieD, int k);
    // Compander/noise stage of the high-quality algorithm for one side.
    float Compresse(float x, int iCote);
    void Traitement4(float* pEntreeG, float* pEntreeD, float* pSortieG, float* pSortieD, int iNb,
                     bool bGauche);

    float fFreqEch = 44100.0f, fEchParMs = 44.1f;
    float fPeriode = 1.0f / 44100.0f;
    int N = 0;
    int iEntreeGauche = 0;
    float fA100 = 0.0f;
    CGestionFifo mLigne1, mLigne2;
    CLfoSin tLfo[4];
    float fProf = 1.0f, fProfReglage = 1.0f;
    float fBaseReglage = 50.0f, fBase = 5.0f;
    float fFreqReglage = 0.15f;
    float fMixReglage = 1.0f, fMix = 1.0f;
    float fEcartReglage = 1.0f;
    double dEcart = 1.0;
    int iType = 0;
    // Compander (high-quality algorithm only).
    float tNiveauSuivi[2] = {0.5f, 0.5f};
    float tSuiveur[2] = {0.5f, 0.5f};
    float fCoefAttaque = 0.0f, fCoef62 = 0.0f, fCoef28 = 0.0f;
    stEtatFiltreChorus tEtats[6];
    stCoeffChorus tCoeff[kNbSections];
    double dBruit = 0.1, dBruitPrec = 0.1;
    double dParamBruit = 0.999999999999999;
    tEntrees mEntrees;
    int iMarqueRate = 0;
    float fSommeRate = 0.0f;
    float fFreqEnCours = 0.15f;
    int iQualite = 0;
    int iSousMode = 0;
    int iChange = 0;
    COptimFunction mOptim;
    std::vector<float> tCopieMono;  // the dry input kept intact in the mono form
};

static_assert(EstModuleProtocole<CChorus>);
