#pragma once

#include "dsp/filters/CRechercheConception.h"
#include "dsp/filters/Coefficients12dB.h"
#include "dsp/modules/CValeurRetenue.h"
#include "dsp/modules/stTable.h"

// The two-pole section of the voice filters: coefficients designed from a
// modulated cutoff and Q (the low-pass through the block filter's low-pass
// design tables, by the same lookup as the block filter, so its grid and
// design frequencies scale with the rate; a high-pass and a band-pass in
// closed form), recomputed once
// per frame or, when the cutoff is modulated by a per-sample source, once per
// sample, and approached by a per-sample glide; direct form I in double
// precision.
//
// A design is made only when what it is made from changed: the request
// (design cutoff and Q after their clamps, the requested gain, the design
// kind) is compared bit for bit with the last design's, and the same request
// keeps the targets, design values and lookup places that designing again
// would give (a held per-sample source costs one design, a moving one a
// design per sample). The gain's powers are kept likewise while the design
// gain holds. Whatever else changes the targets or what a design depends on
// (the rate, a restart, a repair, a design by hand) forgets the last design.
// Before the request, its sources are compared with the last request's: the
// per-frame ones (glided cutoff and Q, gain, design kind) once a frame, at
// sample 0, and within the frame only the modulation values of each sample.
//
// The owner (a voice filter with the frame machinery of CTrameFiltreVoix)
// hands it, per frame, the glided cutoff and Q and its modulation buffers
// (Prepare), then lets it filter the work buffer (Filtre12Db). Non-finite
// input samples and modulation values read as 0, every clamp catches NaN, and
// memories or coefficients that became non-finite are reset once per frame.
class CFiltre12dBVoix {
public:
    // What CalculCoeffIIR designs.
    static constexpr int kConceptionPasseBas = 0;    // low-pass through the design tables
    static constexpr int kConceptionPasseHaut = 1;   // second-order high-pass
    static constexpr int kConceptionPasseBande = 2;  // second-order band-pass
    static constexpr int kConceptionFigee = 3;       // keep the last design

    // How Filtre12Db shapes each output sample.
    static constexpr int kSortieBornee = 0;  // y x level, clamped to +-1.5
    static constexpr int kSortieAtan = 1;    // atan(y) x level

    // Design codes the low-pass lookup yields.
    static constexpr int kCodePasseBas = 5;
    static constexpr int kCodePlateauMin = 6;
    static constexpr int kCodePlateauMax = 9;

    // Clamps of the design request.
    static constexpr float kCoupureMin = 20.0f;
    static constexpr float kCoupureMax = 20000.0f;
    static constexpr float kQMin = 0.5f;
    static constexpr float kQMax = 40.0f;
    static constexpr float kEchelleModulationQ = 40.0f;  // port 3 counts 40 x its value
    static constexpr float kBorneSortie = 1.5f;

    // Power table copy (the 192-semitone table); every rate-dependent value.
    void Init(const stTable* pTablePuissance, float fFreqEch);
    void ChgtFreq(float fFreqEch);

    // The request of the frame: glided cutoff (Hz) and Q, the modulation
    // buffers (N + 1 values each) and whether the cutoff buffer came from a
    // per-sample source.
    void Prepare(float fCoupure, float fResonance, const float* pCoupures, const float* pResonances,
                 int iCoupureParEchantillon) {
        fCoupureCourante = fCoupure;
        fResonanceCourante = fResonance;
        pTampCoupure = pCoupures;
        pTampResonance = pResonances;
        iParEchantillon = iCoupureParEchantillon;
    }

    // Filters n samples of the work buffer in place; the output level glides
    // per sample (10 ms) towards the full target.
    void Filtre12Db(float* w, int n, float fNiveauCible, float& fNiveau, float fCoefControle,
                    float fCoefNiveau, int iSortie);

    // What Filtre12Db takes besides n, for one section of Filtre12DbDeux.
    struct stVoieSection {
        CFiltre12dBVoix* pSection;
        float* w;
        float fNiveauCible;
        float* pNiveau;
        float fCoefControle, fCoefNiveau;
    };
    // Filtre12Db of two sections (two voices' filters, output clamped) at
    // once, each in one lane of the vectors: per sample each lane does the
    // operations of Filtre12Db's loop in their order and precision, and each
    // section designs its next sample's targets as it does alone; the same
    // bits as the two calls one after the other.
    static void Filtre12DbDeux(const stVoieSection& a, const stVoieSection& b, int n);

    // Designs the target coefficients for sample i (unless the request is
    // the last design's); answers the cutoff per-sample flag.
    int CalculCoeffIIR(int i);
    // Forgets the last design and the gain's powers: the next CalculCoeffIIR
    // designs whatever its request.
    void OublieConception();

    // The design, coefficients and memories as Init leaves them (rate and
    // table kept): the section a fresh voice starts a note with, whatever
    // it filtered before.
    void RepartDuDebut();
    // Switch-on / restart: the coefficients at their targets, memories zeroed.
    void PrendCibles();
    void EffaceMemoires() { dX1 = dX2 = dY1 = dY2 = 0.0; }
    // Quiet-frame flush of the two previous outputs.
    void PurgeSorties();
    // Once per frame (Filtre12Db calls it): memories, coefficients, the given
    // level and the request that became non-finite are reset.
    void RepareEtats(float& fNiveau);

    // The designs, on the design values below.
    // The low-pass design values through the shared table lookup.
    void InitParamTableLp();
    void FiltrePlateau(Coefficients12dB* c) const;
    void PasseBas(Coefficients12dB* c) const;
    void PasseHaut(Coefficients12dB* c) const;
    void PasseBande(Coefficients12dB* c) const;
    void TransformationBilineaire(Coefficients12dB* c) const;
    float TransformationFrequence(float f) const;
    // Stores a cutoff, Q1, Q2, gain and design code and designs the targets.
    void CalculCoefficientIIR(float fFreq, float fQ1, float fQ2, float fGain, int iCode);

    int iConception = kConceptionPasseBas;

    // Rates.
    float fFreqEch = 44100.0f;
    float fPeriode = 1.0f / 44100.0f;
    float fK = 1.0f;
    double dH = 0.0, dH2 = 0.0;

    // Copy of the power table record.
    stTable mTablePuissance;

    // The request of the frame.
    float fCoupureCourante = 1000.0f, fResonanceCourante = 0.707f;
    const float* pTampCoupure = nullptr;
    const float* pTampResonance = nullptr;
    int iParEchantillon = 0;

    // Design values.
    float fCoupureConception = 1000.0f;
    float fQConception = 0.7f;
    float fGainDemande = 0.0f;
    int iCodeConception = 7;
    float fFreqIIR = 1000.0f, fQ1IIR = 0.7f, fQ2IIR = 0.7f, fGainIIR = 1.0f;
    int iIndexFreq = 0, iIndexQ = 0;
    float fFracFreq = 0.0f, fFracQ = 0.0f;

    // Target and current coefficients, direct-form memories.
    Coefficients12dB mCible;
    double dA1 = 0.0, dA2 = 0.0, dB0 = 1.0, dB1 = 0.0, dB2 = 0.0;
    double dX1 = 0.0, dX2 = 0.0, dY1 = 0.0, dY2 = 0.0;

private:
    // What the last design of CalculCoeffIIR was made from, bit for bit.
    struct stCleConception {
        std::uint32_t iCoupure = 0, iQ = 0, iGain = 0;
        int iConception = 0;
        bool operator==(const stCleConception& o) const {
            return iCoupure == o.iCoupure && iQ == o.iQ && iGain == o.iGain && iConception == o.iConception;
        }
    };
    // What the last request was made from, bit for bit: its per-frame part
    // (the glided cutoff and Q, the requested gain and the design kind) and
    // the modulation values of its sample.
    struct stSourcesTrame {
        std::uint32_t iCoupure = 0, iQ = 0, iGain = 0;
        int iConception = 0;
        bool operator==(const stSourcesTrame& o) const {
            return iCoupure == o.iCoupure && iQ == o.iQ && iGain == o.iGain && iConception == o.iConception;
        }
    };
    // 10^(gain / 20) and its square root as a float, for one design gain.
    struct stPuissancesGain {
        double dG = 1.0, dRacine = 1.0;
    };

    stSourcesTrame mSourcesTrame;
    std::uint32_t iModCoupure = 0, iModQ = 0;
    stCleConception mCle;
    bool bConceptionValide = false;  // the sources above and mCle stand for the targets
    // The gain's powers, kept by the const designs while the design gain holds.
    mutable CValeurRetenue<stPuissancesGain> mPuissancesGain;
    mutable CValeurRetenue<double> mQuartGain;  // G^0.25 (codes 6 and 8)
    CRechercheConception mRecherche;  // the low-pass lookup shared with the block filter
    // The start of a frame of Filtre12Db (repairs, the design of sample 0,
    // the level's snap, the tiny coefficients zeroed): whether the targets
    // follow a per-sample source, whether the level glides.
    struct stDebutTrame {
        bool bParEchantillon, bGlisseNiveau;
    };
    stDebutTrame DebutTrame(float fNiveauCible, float& fNiveau);
    // The end: the tiny coefficients zeroed.
    void FinTrame();
    // The request from the sources of a sample (cutoff modulation m in
    // semitones, Q modulation r) and its design unless it is the last
    // design's request; the per-frame sources are already mSourcesTrame.
    void Concoit(float m, float r);
    // Inside a frame whose sample 0 was designed by CalculCoeffIIR (so the
    // per-frame sources stand): the design for sample i when its sources
    // differ from the last request's; answers whether a design was asked
    // (the targets may have changed).
    bool ConceptionEchantillon(int i) {
        const float m = pTampCoupure ? pTampCoupure[i] : 0.0f;
        const float r = pTampResonance ? pTampResonance[i] : 0.0f;
        if (BitsFlottant(m) == iModCoupure && BitsFlottant(r) == iModQ) return false;
        Concoit(m, r);
        return true;
    }
    // The low-pass lookup of a request (cutoff, Q) into the design values.
    void RechercheLp(float fCoupure, float fQ);
    float FacteurPuissance(float fDemiTons, bool& bSousPlage) const;
};
