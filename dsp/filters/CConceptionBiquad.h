#pragma once

#include "dsp/filters/Coefficients12dB.h"

// Internal design codes of a second-order section (chosen by the block
// filter's user type code and by the design tables, never by the user).
enum eCodeConception : int {
    kCodeSansIIR = 1,              // no IIR section: the FIR correction alone
    kCodePasseHaut6 = 2,           // one-pole high-pass
    kCodePasseHaut = 3,            // second-order high-pass
    kCodePasseBas6 = 4,            // one-pole low-pass
    kCodePasseBas = 5,             // second-order low-pass
    kCodePlateauHautDecale = 6,    // high shelf, corner raised by A^(1/4)
    kCodePlateauHaut = 7,          // high shelf, corner unshifted
    kCodePlateauBasDecale = 8,     // low shelf, corner lowered by A^(1/4)
    kCodePlateauBas = 9,           // low shelf, corner unshifted
    kCodeCloche = 10,              // constant-Q peaking bell
    kCodeClocheOrfanidis = 11,     // bell with prescribed Nyquist gain
    kCodeClocheOrfanidis2 = 12,    // the same by prototype Q, cuts as exact inverses
    kCodeCoupeBande = 13,          // notch
    kCodeIdentite = 14,            // pass-through
    kCodePasseBande = 15           // band-pass, 0 dB at the centre
};

// Biquad coefficient designs by internal code. Most designs build an analogue
// prototype, prewarp its corner and map it with the bilinear transform; the
// one-pole designs are closed forms; the two Orfanidis bells set their gain at
// the Nyquist frequency from the analogue model.
//
// The object holds the design scratch (Q1, Q2, frequency, gain, code, the
// design rate and its inverse) and three switches: band mode (changes the
// normalisation of codes 2 to 9), shelf inversion (codes 6 to 9 design a cut
// as the inverse of the boost) and the designed IIR-on switch, which only the
// base-rate entry reads.
//
// Every design frequency is held inside (0, 0.45 x design rate] before the
// design: at half the rate the prewarped tangent changes sign and the section
// would be unstable. Denominator Qs are kept above a small positive floor for
// the same reason.
class CConceptionBiquad {
public:
    // Band gain factors of the one-pole numerators in band mode.
    static const float kGainBande1;  // 10^0.15
    static const float kGainBande2;  // 10^0.075

    // Highest design frequency as a share of the design rate.
    static constexpr double kPartFreqMax = 0.45;
    // Lowest design frequency (Hz) and lowest denominator Q.
    static constexpr double kFreqMin = 0.01;
    static constexpr double kQMin = 0.001;

    void Init(float fFreqEch);
    void ChgtFreq(float fFreqEch);

    // Base-rate design; writes the identity when the designed IIR is off.
    void CalculCoefficientIIR(float fFreq, float fQ1, float fQ2, float fGainDb, int iCode,
                              Coefficients12dB* c);
    // The same design at four times the sample rate, whatever the IIR switch.
    void CalculCoefficientSurEch(float fFreq, float fQ1, float fQ2, float fGainDb, int iCode,
                                 Coefficients12dB* c);
    // The same design at an explicit rate (for owners that design alone).
    void CalculCoefficientTaux(float fTaux, float fFreq, float fQ1, float fQ2, float fGainDb,
                               int iCode, Coefficients12dB* c);

    void SetModeBande(int iOn) { iModeBande = iOn; }
    int GetModeBande() const { return iModeBande; }
    void SetInversionAutorise(int iOn) { iInversion = iOn; }
    int GetInversionAutorise() const { return iInversion; }
    void SetIIROn(int iOn) { iIIROn = iOn; }
    int GetIIROn() const { return iIIROn; }

    // The designs, over the scratch written by the entries above.
    void PasseHaut6(Coefficients12dB* c);   // code 2
    void PasseBas6(Coefficients12dB* c);    // code 4
    void PasseHaut(Coefficients12dB* c);    // code 3
    void PasseBas(Coefficients12dB* c);     // code 5
    void FiltrePlateau(Coefficients12dB* c);  // codes 6 to 9
    void PasseBande(Coefficients12dB* c);   // codes 10, 13, 14, 15
    void BellOrfanidis(Coefficients12dB* c);   // code 11
    void BellOrfanidis2(Coefficients12dB* c);  // code 12

    // Bilinear transform of a prototype held in c (order A0, A1, A2, B0, B1,
    // B2) at the scratch rate, without the final normalisation by a0.
    void TransformationBilineaire(Coefficients12dB* c) const;
    // Prewarped frequency r tan(pi f / r) / pi at the scratch rate (float steps).
    float TransformationFrequence(float fFreq) const;

    // Scratch (public for tests and for owners that reuse one design).
    float fQ1 = 0.7f, fQ2 = 0.7f, fFreq = 1000.0f, fGain = 1.0f;
    int iCode = kCodePlateauHaut;
    float fTaux = 44100.0f, fPeriode = 1.0f / 44100.0f;

private:
    void Dispatch(Coefficients12dB* c);
    // Bilinear transform followed by the normalisation (and the exchange of
    // numerator and denominator when bInverse).
    void Bilineaire(Coefficients12dB* c, bool bInverse) const;
    void PolesSecondOrdre(Coefficients12dB* c) const;
    double Omega(double fCoin) const;  // 2 pi x prewarped corner
    float FreqBornee(float f) const;

    float fFreqEch = 44100.0f;
    int iModeBande = 0;
    int iInversion = 0;
    int iIIROn = 1;
};
