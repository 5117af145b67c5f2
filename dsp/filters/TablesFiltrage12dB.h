#pragma once

// Design tables of the block filter. A lookup places a request (frequency, Q,
// gain) on a family's grid and interpolates the internal design code and the
// design values (frequency, Q1, Q2, gain) that bring a base-rate biquad close
// to the analogue response, and the parameters of the FIR correction (length,
// sinc offset, flat share of the window, sinc size index). Grid frequencies are
// given for 44100 Hz and are scaled by rate / 44100 at every lookup (the Loud
// family excepted).
//
// Direct-value markers: a frequency or Q entry of 0 or less, a gain entry of
// -400 or less (exactly 0 in the three-dimensional tables) stand for the
// value of the request.

// Grid sizes.
constexpr int kNbFreqLp = 24;
constexpr int kNbResLp = 15;
constexpr int kNbPointsLp = kNbFreqLp * kNbResLp;
constexpr int kNbFreqLp6 = 24;
constexpr int kNbFreqHp6 = 16;
constexpr int kNbFreqShelf = 21;
constexpr int kNbResShelf = 6;
constexpr int kNbFreqBell = 21;
constexpr int kNbResBell = 12;
constexpr int kNbGain3D = 31;  // -30..+30 dB by 2 dB; point g stands for (g - 15) x 2 dB
constexpr int kNbPointsShelf = kNbFreqShelf * kNbResShelf * kNbGain3D;
constexpr int kNbPointsBell = kNbFreqBell * kNbResBell * kNbGain3D;
constexpr int kNbAir = 10;
constexpr int kNbFreqLoud = 9;
constexpr int kNbGainLoud = 7;
constexpr int kNbTaillesSinCard = 24;

// Marker below which a table gain stands for the requested gain.
constexpr float kMarqueurGainDirect = -400.0f;

// Axes.
extern const float sTableFreqLp[kNbFreqLp];
extern const float sTableResLp[kNbResLp];
extern const float sTableFreqLp6[kNbFreqLp6];
extern const float sTableFreqHp6[kNbFreqHp6];
extern const float sTableFreqShelf[kNbFreqShelf];
extern const float sTableResShelf[kNbResShelf];
extern const float sTableFreqBell[kNbFreqBell];
extern const float sTableResBell[kNbResBell];

// Sinc sizes of the FIR correction by index (0 = no sinc).
extern const int sTableTailleSinCard[kNbTaillesSinCard];

// Low-pass family, stored row by row (frequency row i, 15 Q values: 15 i + j).
extern const int sTableTypeIIR_Lp[kNbPointsLp];
extern const float sTableFreqIIR_Lp[kNbPointsLp];
extern const float sTableRes1IIR_Lp[kNbPointsLp];
extern const float sTableRes2IIR_Lp[kNbPointsLp];
extern const float sTableGainIIR_Lp[kNbPointsLp];

// Band above the bell grid ("Air"), by gain point.
extern const float sTableGainProgAir[kNbAir];
extern const float sTableFreqAir[kNbAir];
extern const float sTableResAir[kNbAir];
extern const float sTableGainAir[kNbAir];
extern const float sTableDecalAir44[kNbAir];
extern const float sTableDecalAir48[kNbAir];
extern const float sTableDecalAir88[kNbAir];
extern const float sTableDecalAir96[kNbAir];
extern const int sTableLongAir44[kNbAir];
extern const int sTableLongAir48[kNbAir];
extern const int sTableLongAir88[kNbAir];
extern const int sTableLongAir96[kNbAir];
extern const float sTableVolAir44[kNbAir];
extern const float sTableVolAir48[kNbAir];
extern const float sTableVolAir88[kNbAir];
extern const float sTableVolAir96[kNbAir];
constexpr int kIndexSinCardAir = 12;
constexpr float kTauxFenetreAir = 0.8f;

// Fitted correction lengths of the Shelf and Bell families, by grid point
// (index g + 31 j + 31 R i; 0: no correction, the plain design stands). Made
// by tools/GenereCorrectionsPlateauCloche.cpp: a point keeps a correction only
// where it brings the response closer to the analogue one than the plain
// design does.
extern const signed char sTableLongCorrAjustee_Shelf[kNbPointsShelf];
extern const signed char sTableLongCorrAjustee_Bell[kNbPointsBell];

// Loudness family.
extern const float sTableParamFreqLoud[kNbFreqLoud];
extern const float sTableParamGainLoud[kNbGainLoud];
extern const float sTablePondGainLoudLS[kNbFreqLoud];
extern const float sTablePondGainLoudHS[kNbFreqLoud];
extern const float sTableGainLoudLS[kNbGainLoud];
extern const float sTableQ2Res1LoudLS[kNbGainLoud];
extern const float sTableQ1Res2LoudLS[kNbGainLoud];
extern const float sTableFreqLoudLS[kNbGainLoud];
extern const float sTableGainLoudHS[kNbGainLoud];
extern const float sTableQ2Res1LoudHS[kNbGainLoud];
extern const float sTableQ1Res2LoudHS[kNbGainLoud];
extern const float sTableFreqLoudHS[kNbGainLoud];

// The value tables of one family, one entry per grid point.
struct stFamilleConception {
    int iNbPoints = 0;
    const int* pLongCorr = nullptr;        // correction length (0 or less: none)
    const float* pDecalSinCard = nullptr;  // sinc offset (0.5 centres the window)
    const float* pTauxFenetre = nullptr;   // flat share of the correction window
    const int* pLongSinCard = nullptr;     // index into sTableTailleSinCard
    const int* pTypeIIR = nullptr;         // design code (0 keep the default, 1 no IIR)
    const float* pFreqIIR = nullptr;       // design frequency (Hz at 44100 Hz)
    const float* pRes1IIR = nullptr;       // design Q1 (denominator)
    const float* pRes2IIR = nullptr;       // design Q2 (numerator of the shelves)
    const float* pGainIIR = nullptr;       // design gain (dB)
    const float* pVol = nullptr;           // designed output gain (0: direct, 1.0)
};

// The families. The three-dimensional ones are built on first use (the block
// filter's Init touches them, so no audio thread ever builds them).
const stFamilleConception& FamilleLp();
const stFamilleConception& FamilleLp6();
const stFamilleConception& FamilleHp6();
const stFamilleConception& FamilleShelf();
const stFamilleConception& FamilleShelfIIR();
const stFamilleConception& FamilleBell();
