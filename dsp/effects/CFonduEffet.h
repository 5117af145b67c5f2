#pragma once

#include <memory>

// The switch of an effect that runs in place on the output channels (delay,
// chorus): switched on or off, the output cross-fades linearly between the
// path without the effect and the path through it over kTempsFonduMs, at
// every rate, instead of jumping from one to the other within a sample.
// Outside a fade the output is exactly one path or the other.
//
// Audio thread, once per engine frame: Debut with the switch in force (and
// the frame before the effect); when it answers true the effect processes
// the frame in place, then Melange mixes. Melange answers true once, in the
// frame where a fade-out ends: the effect's output no longer reaches the
// mix, and its owner clears the effect's lines then.
class CFonduEffet {
public:
    static constexpr float kTempsFonduMs = 5.0f;

    CFonduEffet() = default;
    CFonduEffet(const CFonduEffet&) = delete;
    CFonduEffet& operator=(const CFonduEffet&) = delete;

    // Allocates the copies of the frame without the effect (two channels of
    // N samples); the effect starts off.
    int Init(float fFreqEch, int N);
    // The fade's step per sample for a new rate; a fade under way goes on.
    void ChgtFreq(float fFreqEch);
    void Fin();

    // Takes the switch (non-zero: on) and, while a fade runs, copies the
    // frame without the effect (pCanal2 may be null: one channel). True when
    // the effect must process this frame.
    bool Debut(int iOn, const float* pCanal1, const float* pCanal2, int iNb);
    // Mixes the copies with the effect's output in pCanal1 (and pCanal2)
    // while a fade runs. True when a fade-out has just ended.
    bool Melange(float* pCanal1, float* pCanal2, int iNb);
    // The switch in force at once, without a fade (a program applied whole).
    void Arrive(int iOn) {
        fGain = fCible = iOn != 0 ? 1.0f : 0.0f;
        bFondu = false;
    }

    // Share of the effect's path in the output: 0 off, 1 on.
    float GetGain() const { return fGain; }
    bool EnFondu() const { return bFondu; }

private:
    float fPas = 1.0f;  // gain step per sample
    float fGain = 0.0f;
    float fCible = 0.0f;
    bool bFondu = false;
    int N = 0;
    std::unique_ptr<float[]> tSec[2];
};
