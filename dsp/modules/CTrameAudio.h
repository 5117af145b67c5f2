#pragma once

#include "dsp/modules/stEchangeAudio.h"

// An exchange record with its own frame buffer: allocated and zeroed by Init,
// freed by Fin (safe to repeat). Used for module outputs and silent records.
class CTrameAudio {
public:
    CTrameAudio() = default;
    CTrameAudio(const CTrameAudio&) = delete;
    CTrameAudio& operator=(const CTrameAudio&) = delete;
    ~CTrameAudio() { Fin(); }

    // nature kNatureSync gives an event buffer (marked "no event") instead of values.
    void Init(int N, int iNature = kNatureSignal);
    void Fin();

    void Efface();                 // zeroes the values (or marks every event slot empty)
    void PublieTrame(float fValeur);  // cadence 2, the value in all N samples

    float* Buffer() { return sEchange.pBuffer; }
    int Taille() const { return iN; }

    stEchangeAudio sEchange;

private:
    int iN = 0;
};
