#pragma once

#include "presets/ChampsProgramme.h"
#include "presets/ParamProgramme.h"

// The sound of factory program preset 0, laid over a program that holds the
// default-value table's values (whose pin matrices are all empty, so it
// would play nothing): oscillator 1's sine through the amplifier onto both
// outputs, envelope 1 in ADSR form started and held by the keyboard, the
// keyboard's key pitch onto oscillator 1's pitch (A4 at 440 Hz). The tests
// that listen to the instrument lay the same patch themselves, so they hear
// it whatever the installed factory set holds.
namespace patch_usine {

struct stValeur {
    int iIndex;
    float fValeur;
};
constexpr stValeur kValeurs[] = {
    {0, 0.0f},    // oscillator 1 coarse tune one octave down: A4 at 440 Hz in range "+1 oct."
    {2, 0.8f},    // oscillator 1 sine level
    {3, 0.0f},    // oscillator 1 saw level
    {111, 1.0f},  // envelope 1: ADSR
    {17, 0.1f},   // attack 1 ms
    {18, 0.3f},   // decay 5 ms
    {19, 1.0f},   // sustain 1
    {20, 0.2f},   // release 10 ms
    {21, 0.5f},   // amplifier output level 0.5
    {22, 1.0f},   // envelope 1 level 1
    {66, 0.0f},   // no detune
};

// Matrix cells: row x columns + column.
struct stPin {
    int iMatrice, iLigne, iColonne;
};
constexpr stPin kPins[] = {
    {0, 0, 3},   // oscillator 1 sine -> amplifier signal
    {0, 11, 1},  // amplifier -> output channel 1
    {0, 11, 2},  // amplifier -> output channel 2
    {2, 0, 0},   // keyboard trigger -> envelope 1 start
    {2, 1, 0},   // keyboard gate -> envelope 1 gate
    {1, 8, 3},   // key pitch 1 -> oscillator 1 pitch
};
constexpr int kColonnes[5] = {16, 15, 4, 11, 7};

inline float& Valeur(ParamProgramme_3_0& p, int iIndex) {
    return *reinterpret_cast<float*>(reinterpret_cast<unsigned char*>(&p) +
                                     sChampsProgramme[ChampParIndex(iIndex)].iOffset);
}

inline void Applique(ParamProgramme_3_0& p) {
    for (const stValeur& v : kValeurs) Valeur(p, v.iIndex) = v.fValeur;
    stMatricesFormat2& m = p.mParametres.zMatrices.m2;
    float* tMatrices[5] = {m.fSwitch, m.fSwitchSup, m.fSwitchTrigg, m.fSwitchSeqSup, m.fSwitchSeqTrigg};
    for (const stPin& c : kPins) tMatrices[c.iMatrice][c.iLigne * kColonnes[c.iMatrice] + c.iColonne] = 1.0f;
}

}  // namespace patch_usine
