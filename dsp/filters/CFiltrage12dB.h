#pragma once

#include <algorithm>

#include "dsp/filters/CConceptionBiquad.h"
#include "dsp/filters/CCorrectionFir.h"
#include "dsp/filters/CRechercheConception.h"
#include "dsp/filters/Coefficients12dB.h"

// Snapshot of a block filter's design in force (GetCoefficients).
struct CoeffFiltre {
    static constexpr int kCapacite = 50;  // correction capacity of the block filter
    int iType = 0;                        // user type code in force
    Coefficients12dB tSections[4];        // sections 1..4; sections that are off report the identity
    float fGainSortie = 1.0f;             // output gain target
    int iIIROn = 0;
    int iDeuxiemeSection = 0;
    int iCascadeBande = 0;
    int iLongCorrection = 0;              // taps of the correction FIR in force
    float tCorrection[kCapacite] = {};
};

// The general-purpose block filter: up to four biquad sections in double
// precision (a main cascade, sections 1 and 2, and a band cascade, sections 3
// and 4), selected by a user type code and set by frequency, gain and Q;
// optionally completed by a short FIR correction that brings the base-rate
// design closer to the same design made at four times the sample rate.
//
// Parameters are latched at the start of each block; the design runs one stage
// per block and the running sections glide towards new coefficients (2 ms per
// sample) instead of jumping. Not a patchable module: no ports, no exchange
// record. Allocation happens in Init only. The table lookups
// (CRechercheConception, shared with the voice filters) and the FIR correction
// (CCorrectionFir) are units of their own; this class keeps the parameters,
// the design stages, the sections and the input history. A non-finite input
// sample reads as 0 and a state that became non-finite is reset once per block.
// Its code is in three units: the life and the block processing
// (CFiltrage12dB.cpp), the design (CFiltrage12dBConception.cpp), and the
// setters and getters (CFiltrage12dBReglages.cpp).
class CFiltrage12dB {
public:
    // User type codes.
    enum eTypeFiltre : int {
        kTypePasseHaut6 = 2,
        kTypePasseHaut12 = 3,
        kTypePasseHaut24 = 5,
        kTypePasseBas6 = 6,
        kTypePasseBas12 = 7,
        kTypePasseBas18 = 8,
        kTypePasseBas24 = 9,
        kTypePlateauHaut = 10,
        kTypePlateauBas = 11,
        kTypePlateauHautIIR = 12,
        kTypePlateauBasIIR = 13,
        kTypeCloche = 14,
        kTypePasseBande6 = 15,
        kTypePasseBande12 = 16,
        kTypePasseBande18 = 17,
        kTypePasseBande24 = 18,
        kTypeDoubleCloche = 19,
        kTypeLoudness = 20
    };
    // Design stages.
    static constexpr int kEtapeConception = 0;
    static constexpr int kEtapeImpulsions = 2;
    static constexpr int kEtapeAttenteFondu = 4;
    static constexpr int kEtapeFir = 6;
    static constexpr int kEtapeFinie = 11;
    // Longest windowed sinc, and the correction capacity it gives (taps).
    static constexpr int kTailleSinCardMax = CCorrectionFir::kTailleSinCardMax;
    static constexpr int kCapaciteCorrection = CCorrectionFir::kCapacite;
    // Records of the design (indices into the ten Coefficients12dB).
    enum eRecord : int {
        kRecSection1 = 0, kRecSection2, kRecSection3, kRecSection4,
        kRecSurEch1, kRecSurEch2, kRecSurEch3, kRecSurEch4,
        kRecImpulsion1, kRecImpulsion2, kNbRecords
    };
    // Targets of SetParamFiltreSepare.
    enum eCibleSepare : int {
        kSepareSection1 = 0,   // base-rate design of section 1 (and its impulse copy)
        kSepareSection2,       // base-rate design of section 2 (switches the second section on)
        kSepareImpulsion,      // only the impulse copy of section 1
        kSepareSurEch1,        // four-times-rate designs 1 to 4; 3 and 4 are extra
        kSepareSurEch2,        // sections that stage 2 runs after the first ones
        kSepareSurEch3,
        kSepareSurEch4
    };

    CFiltrage12dB();
    ~CFiltrage12dB();
    CFiltrage12dB(const CFiltrage12dB&) = delete;
    CFiltrage12dB& operator=(const CFiltrage12dB&) = delete;

    // Lifecycle. Init returns 0, or 1 when an allocation fails.
    int Init(float fFreqEch, int N);
    void Fin();
    void ChgtFreq(float fFreqEch);
    void ReStart();

    // Setters (latched by the next Filtrage12dB).
    void SetActif(int iOn) { iActif = iOn; }
    void SetTypeFiltre(int iType);
    void SetParamFiltre(float fFreq, float fGainDb, float fQ);
    void SetCorrection(int iOn);
    void SetTableOn(int iOn);
    void SetIIR(int iOn);
    void SetInversionAutorise(int iOn);
    void SetChaos(float f1, float f2) { fChaos1 = f1; fChaos2 = f2; }

    // Filters n samples (at most the frame length given to Init); in and out
    // may be the same buffer.
    void Filtrage12dB(const float* pEntree, float* pSortie, int n);

    // The design entries at the base rate and at four times the rate (the
    // designed IIR-on switch applies to the first only).
    void CalculCoefficientIIR(float fFreq, float fQ1, float fQ2, float fGainDb, int iCode,
                              Coefficients12dB* c) {
        mConception.SetIIROn(mRecherche.iIIROnConcu);
        mConception.CalculCoefficientIIR(fFreq, fQ1, fQ2, fGainDb, iCode, c);
    }
    void CalculCoefficientSurEch(float fFreq, float fQ1, float fQ2, float fGainDb, int iCode,
                                 Coefficients12dB* c) {
        mConception.CalculCoefficientSurEch(fFreq, fQ1, fQ2, fGainDb, iCode, c);
    }

    // Latches every requested parameter and runs the design to its end.
    void CalculFiltreDirecte();
    static void InitCoeff(Coefficients12dB* c);
    static float ParamVersTable(float x, const float* pTable, int iNbPoints);
    void GetCoefficients(CoeffFiltre* p) const;
    void SetParamFiltreSepare(int iCible, float fFreq, float fQ1, float fQ2, float fGainDb,
                              int iCode);

    // Correction setters and getters.
    void SetCalageCorrection(float fDecal, int iTaille);
    void SetLongueurCorrection(int iLongueur, int iInutilise, float fTauxFenetre);
    void SetFIRSurIIR(int iSerie, int iMaintien);
    void SetSortieSinusCard(float x, int iOn, int iPas);
    const float* GetCorrection(int* pLongueur) const;
    int GetNewCorrection();
    int RetourneLongueurImpulsion() const { return mRecherche.iLongCorrConcue; }
    int RetourneLongueurSinusCard() const { return mRecherche.iTailleSinCard; }
    static void CalculSinusCadinal(float* pSortie, float fDecal, int n) {
        CCorrectionFir::CalculSinusCadinal(pSortie, fDecal, n);
    }
    void CalculPonderationCorrection(float fTaux);

    // State, for owners and tests.
    int EtapeConception() const { return iEtape; }
    int EstInitialise() const { return iInitialise; }
    int GetTypeEnVigueur() const { return iType; }
    int GetIIROn() const { return iIIROn; }
    int GetIIRMarche() const { return iIIRMarche; }
    int GetLongueurCorrection() const { return mCorrection.Longueur(); }
    float GetPositionFondu() const { return mCorrection.PositionFondu(); }
    float GetGainSortie() const { return fGainSortie; }
    float GetGainSortieCible() const { return fGainSortieCible; }
    float GetCoefLissage() const { return fCoefLissage; }
    int GetCodeConception() const { return mRecherche.mParamBase.iCode; }
    const Coefficients12dB& GetRecord(int i) const { return tRecords[i]; }
    // Current and target coefficients of section s (0..3), as a0 = 1 records.
    Coefficients12dB GetCoefficientsCourants(int s) const;
    Coefficients12dB GetCoefficientsCibles(int s) const;

    // The parameter sets a lookup fills: (Q1, Q2, frequency, gain, code).
    using stParamConception = CRechercheConception::stParamConception;
    const stParamConception& GetParamBase() const { return mRecherche.mParamBase; }
    const stParamConception& GetParamSurEch() const { return mRecherche.mParamSurEch; }

private:
    // Defined here: the block processing and the design, two units, both
    // use these and inline them.
    struct stSection {
        double a1 = 0, a2 = 0, b0 = 1, b1 = 0, b2 = 0;       // current
        double ca1 = 0, ca2 = 0, cb0 = 1, cb1 = 0, cb2 = 0;  // target
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        void Identite() {
            a1 = a2 = b1 = b2 = 0.0;
            b0 = 1.0;
            ca1 = ca2 = cb1 = cb2 = 0.0;
            cb0 = 1.0;
        }
        void Cible(const Coefficients12dB& c) {
            ca1 = c.a1;
            ca2 = c.a2;
            cb0 = c.b0;
            cb1 = c.b1;
            cb2 = c.b2;
        }
        void PrendCible() {
            a1 = ca1;
            a2 = ca2;
            b0 = cb0;
            b1 = cb1;
            b2 = cb2;
        }
        void Efface() { x1 = x2 = y1 = y2 = 0.0; }
    };

    // Design state machine.
    void AvanceConception();
    void EtapeConceptionBase();
    void ConceptionType();
    void CommitConception();
    void EtapeImpulsions();
    void EtapeFirCorrection();

    // Design of one section from the parameter sets of the lookup.
    int LimiteCorrection(int iLongueur) const { return std::clamp(iLongueur, 0, kCapaciteCorrection); }
    void ConceptionSection(int iRecord);
    // A state that became non-finite is cleared (once per block).
    void RepareEtats();

    // Block processing.
    // x: the input of the piece, its non-finite samples read as 0 (the
    // history, or in the series arrangement the output buffer, which writes
    // its IIR output into the history at the piece's positions A and B before
    // the FIR).
    void FiltrageBloc12dB(const float* x, float* y, int n, bool bSerie, int iPosA0, int iPosB0);
    void CascadeSections(stSection& s1, stSection* s2, const float* x, float* y, int n,
                         bool bGlisse);
    void CompteSilence(int& iCompteur, float* y, int n, stSection* s1, stSection* s2);

    // Parameters requested and in force.
    int iTypeDemande = 7, iType = 7, iTypeChange = 0;
    float fFreqDemandee = 1000.0f, fFreq = 1000.0f;
    float fGainDemande = 1.0f, fGain = 1.0f;
    float fQDemande = 0.7f, fQ = 0.7f;

    // Switches.
    int iActif = 0, iTableOn = 1, iCorrectionOn = 0;
    int iIIROn = 1, iIIRMarche = 1;
    int iDeuxiemeSectionConcue = 0, iDeuxiemeSection = 0;
    int iCascadeBandeConcue = 0, iCascadeBande = 0;
    int iFIRSurIIR = 0, iMaintienFIR = 0;

    CConceptionBiquad mConception;
    stSection tSections[4];
    Coefficients12dB tRecords[kNbRecords];
    int iSurEchExtra = 0;  // extra four-times-rate sections set by SetParamFiltreSepare
    CRechercheConception mRecherche;  // lookups and the design they give
    CCorrectionFir mCorrection;

    float fGainSortieCible = 1.0f, fGainSortie = 1.0f;

    float fFreqEch = 44100.0f, fInvFreqEch = 1.0f / 44100.0f, fEchelleTable = 1.0f;
    float fCoefLissage = 0.0f;

    int iCptSilence1 = 0, iCptSilence2 = 0, iCptSilence3 = 0;

    // Input history: 2L floats, each block written at A and at B = A + L.
    float* pHistorique = nullptr;
    int iL = 0, iPosA = 0, iPosB = 0;
    int N = 0;
    int iEtape = kEtapeConception;
    int iInitialise = 0;

    float fChaos1 = 0.0f, fChaos2 = 0.0f;
};
