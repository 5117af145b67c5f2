#pragma once

#include "dsp/modules/CEntreesModule.h"
#include "dsp/modules/ProtocoleModule.h"
#include "dsp/modules/stTable.h"

// Frequency shifter (single-sideband modulation): the input is band-limited by
// a fixed eighth-order low-pass, split into two signals 90 degrees apart by two
// cascades of first-order allpass sections, multiplied by the cosine and the
// sine of a table oscillator at the shift frequency, and the upward shift (sum),
// the downward shift (difference) and the dry input are mixed into one or two
// outputs with gliding gains. Runs in place on buffers the caller passes, like
// an insert effect; the shift can be modulated in semitones through port 0.
class CFrequencyShift {
public:
    static constexpr bool kSansSortieEchange = true;
    static constexpr int kPortModulation = 0;
    static constexpr int kOrdreFiltre = 8;
    static constexpr int kNbSections = 5;

    CFrequencyShift() = default;
    CFrequencyShift(const CFrequencyShift&) = delete;
    CFrequencyShift& operator=(const CFrequencyShift&) = delete;

    // pTable: one sine period with a guard entry (the shared sine table).
    int Init(float fFreqEch, const stTable* pTable, int N);
    void ChgtFreq(float fFreqEch);
    void Fin();

    void SetOnOff(int iOn) { iOn_ = iOn; }
    void SetFrequence(float fHz) { fFrequence = fHz; }
    void SetGainUp(float fPremier, float fSecond);
    void SetGainDown(float fPremier, float fSecond);
    void SetDryWet(float fPremier, float fSecond);
    void InitFiltre();

    // Processes count samples. A null second output selects the one-output
    // path; a null second input makes the first feed both. While switched off
    // the outputs are not written (in-place callers hear their own signal).
    void Replace(const float* pEntree1, const float* pEntree2, float* pSortie1, float* pSortie2,
                 int iNb);
    // The protocol's processing entry: the same as Replace.
    void Traitement(const float* pEntree1, const float* pEntree2, float* pSortie1,
                    float* pSortie2, int iNb) {
        Replace(pEntree1, pEntree2, pSortie1, pSortie2, iNb);
    }
    void TraitementStereo(const float* pEntree1, const float* pEntree2, float* pSortie1,
                          float* pSortie2, int iNb);
    void TraitementMono(const float* pEntree, float* pSortie, int iNb);
    void TraitModulation();

    // Stepwise helpers computing what the processing paths compute per sample.
    void Filtrage_Entree(float x);  // output left in the filter's y[n-1]
    void Dephasage(double x, double* pPremier, double* pSecond);
    double MultiplicationCosinus(double v);
    double MultiplicationSinus(double v);
    double SortieFiltre() const { return tFiltreY[0]; }

    float FrequenceGlissee() const { return fFrequenceGlissee; }
    float SommeModulation() const { return fSommeModulation; }

    VORA_PROTOCOLE_ENTREES(mEntrees, CEntreesModule<0, 1, 5>)

private:
    // The six gains in their order: up 1, down 1, dry 1, up 2, down 2, dry 2.
    enum { kUp1, kDown1, kDry1, kUp2, kDown2, kDry2, kNbGains };
    struct stGain {
        float fCourant = 0.0f;
        float fCible = 0.0f;
    };

    void PrepareAppel(int iNb, int iNbGains);
    void RepareEtats();
    bool GlissentGains(int iNbGains) const;
    void PasGains(int iNbGains);
    double FiltreEntree(double x);
    double LitTable(float& fPhase);
    // Shifted sum and difference of one filtered sample.
    void Decale(double y, double& dSomme, double& dDifference);

    stCadenceModule mCadence;
    tEntrees mEntrees;
    int iOn_ = 0;
    int iEtaitActif = 0;
    float fCoefGain = 0.0f;       // 10 ms per sample
    float fCoefFrequence = 0.0f;  // 10 ms per call of N samples
    float fSommeModulation = 0.0f;
    double tFiltreX[kOrdreFiltre] = {};  // x[n-1] .. x[n-8]
    double tFiltreY[kOrdreFiltre] = {};  // y[n-1] .. y[n-8]
    double tCascade1[2 * kNbSections] = {};  // previous inputs, then previous outputs
    double tCascade2[2 * kNbSections] = {};
    int iTailleTable = 0;
    const double* pTable = nullptr;
    float fPhaseCosinus = 0.0f;
    float fPhaseSinus = 0.0f;
    float fIncrement = 0.0f;
    float fFrequence = 100.0f;
    float fFrequenceGlissee = 0.0f;
    float fFrequenceModulee = 100.0f;
    bool bGlisse = false;
    stGain tGains[kNbGains];
};

static_assert(EstModuleProtocole<CFrequencyShift>);
