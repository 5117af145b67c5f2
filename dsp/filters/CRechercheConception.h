#pragma once

#include <limits>

#include "dsp/filters/CConceptionBiquad.h"

struct stFamilleConception;

// The lookups of the filter design tables, shared by the block filter and the
// voice filters' two-pole section. A lookup places a request (frequency, Q,
// gain) on a family's grid and interpolates the internal design code and the
// design values (frequency, Q1, Q2, gain) of the base-rate section, and the
// parameters of the FIR correction (length, sinc offset, flat share of the
// window, sinc size). The grids are calibrated at 44100 Hz: every grid
// frequency and every table design frequency is scaled by rate / 44100 (the
// loudness family excepted), so one setting gives the same response at every
// rate.
//
// The owner writes the request (Demande), runs a lookup, and reads the result
// members. Nothing allocates; the families are built on first use (the owners'
// Init touch them through PrepareFamilles).
class CRechercheConception {
public:
    // The parameter set a lookup fills: (Q1, Q2, frequency, gain, code).
    struct stParamConception {
        float fQ1 = 0.7f, fQ2 = 0.7f, fFreq = 1000.0f, fGain = 1.0f;
        int iCode = kCodePlateauHaut;
    };

    // Builds every design family (never on the audio thread).
    static void PrepareFamilles();

    // The request: frequency (Hz), Q, gain (dB), the rate, and whether the
    // table-driven correction path is on (the block filter's correction
    // switch; the low-pass family is read only with it).
    // The owners hand finite values (their setters and clamps see to it).
    void Demande(float fFreq, float fQ, float fGainDb, float fFreqEch, int iTablesOn) {
        fFreqDemandee = fFreq;
        fQDemande = fQ;
        fGainDemande = fGainDb;
        fFreqEchDemande = fFreqEch;
        fEchelle = fFreqEch / kFreqReference;
        iTables = iTablesOn;
    }
    // A new request at the rate and table switch of the last Demande (an
    // owner that redesigns every sample keeps the rate's scale computed).
    void DemandeMemeCadence(float fFreq, float fQ, float fGainDb) {
        fFreqDemandee = fFreq;
        fQDemande = fQ;
        fGainDemande = fGainDb;
    }
    void SetQ(float fQ) { fQDemande = fQ; }
    float GetQ() const { return fQDemande; }

    // The plain design of the request written into both parameter sets (IIR
    // on, no correction).
    void ConceptionDirecte(int iCode, float fQ1, float fQ2, float fGainDb);
    // The lookups by family.
    void InitParamTableLp();
    // The low-pass lookup's design values alone (mParamBase and the places),
    // for an owner that redesigns every sample: the same design as
    // InitParamTableLp without the correction parameters, the places searched
    // from the last ones (a modulated cutoff moves a few grid points at most).
    void InitParamTableLpIIR();
    void InitParamTableLp6();
    void InitParamTableHp6();
    void InitParamTableShelf(bool bBas, bool bFamilleIIR);
    void InitParamTableBell(bool bDouble);
    void InitParamTableLoud(int iPartie);
    static float ParamVersTable(float x, const float* pTable, int iNbPoints);

    // Results.
    stParamConception mParamBase, mParamSurEch;
    int iIIROnConcu = 1;
    int iLongCorrConcue = 0;
    float fDecalSinCard = 0.5f;
    float fTauxFenetre = 0.0f;
    int iIndexSinCard = kIndexSinCardAucun;
    int iTailleSinCard = 0;
    float fGainSortieConcu = 1.0f;
    // Positions of the last placement on the frequency and resonance axes.
    int iIndexFreq = 0, iIndexQ = 0;
    float fFracFreq = 0.0f, fFracQ = 0.0f;

    void ChoisitSinCard(int iIndex);

    static constexpr float kFreqReference = 44100.0f;  // rate the tables stand for
    static constexpr int kIndexSinCardAucun = 19;      // a size of 0: no sinc

private:
    struct stPlace {
        int i = 0;              // grid point
        float t = 0.0f;         // fraction towards the next point
        bool bDernier = false;  // last point: the fraction is not used
    };
    // A table entry of an interpolation with its weight.
    struct stCoin {
        int k;
        float w;
    };
    static stPlace PlaceFreq(const float* pAxe, int n, float f, float s);
    static stPlace PlaceAxe(const float* pAxe, int n, float v);
    static stPlace PlaceGain(int i, float t);
    static stPlace PlaceDepuis(const float* pAxe, int n, float v, float s, int iDepart);
    // The corners of a 2D interpolation: the weighted corners along the axes
    // that are not at their last point, the corners whose correction length
    // decides whether there is one, the corners whose code decides whether the
    // IIR runs.
    struct stCoins2D {
        stCoin coins[4];
        int nb = 0;
        int tLong[2] = {}, nLong = 0;
        int tIIR[2] = {}, nIIR = 0;
    };
    static void Coins2D(const stPlace& pf, const stPlace& pr, stCoins2D& c);
    void RechercheInterpolation1D(const stFamilleConception& fam, const stPlace& pf);
    void RechercheInterpolation2D(const stFamilleConception& fam, const stPlace& pf,
                                  const stPlace& pr);
    void Correction2D(const stFamilleConception& fam, const stCoins2D& c);
    template <bool bLp>
    int IIR2D(const stFamilleConception& fam, const stCoins2D& c, int iNb,
              const stParamConception& d, stParamConception& p) const;
    void RechercheInterpolation3D(const stFamilleConception& fam, int iNbRes, const stPlace& pf,
                                  const stPlace& pr, const stPlace& pg);
    void InitParamTableAir(float fGainDb);
    // The kind of a table value is a template argument: these run for every
    // corner of every per-sample lookup.
    template <int iGenre>
    float ValeurDirecte(const float* pTable, int k, float fDirect) const;
    template <int iGenreGain>
    void MelangeIIR(const stFamilleConception& fam, const stCoin* pCoins, int iNb,
                    const stParamConception& d, stParamConception& p) const;
    void MelangeLp(const stCoin* pCoins, int iNb, const stParamConception& d,
                   stParamConception& p) const;
    void Memorise(const stPlace& pf, const stPlace& pr);

    stParamConception mDirect;  // the request, for the direct-value markers
    float fFreqDemandee = 1000.0f, fQDemande = 0.7f, fGainDemande = 1.0f;
    float fFreqEchDemande = kFreqReference, fEchelle = 1.0f;
    int iTables = 0;
    // The resonance place of InitParamTableLpIIR and the Q it stands for
    // (none yet: NaN equals no Q).
    stPlace mPlaceQ;
    float fQPlace = std::numeric_limits<float>::quiet_NaN();
};
