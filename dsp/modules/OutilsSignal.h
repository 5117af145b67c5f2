#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "dsp/modules/stEntree.h"

// Small numeric helpers shared by every signal-processing module.

// Magnitudes below which a state is set to zero, so that decaying filters and
// smoothers never reach the slow denormal range.
constexpr float kSeuilAnnulationFloat = 1e-37f;
constexpr double kSeuilAnnulationDouble = 1e-38;

// Zero a single-precision state whose magnitude fell below 1e-37.
inline void Annule(float& x) {
    if (std::fabs(x) < kSeuilAnnulationFloat) x = 0.0f;
}
// Zero a double-precision filter memory or coefficient whose magnitude fell below 1e-38.
inline void Annule(double& x) {
    if (std::fabs(x) < kSeuilAnnulationDouble) x = 0.0;
}
// Signed flush: every value below the threshold, negative ones included, becomes 0.
inline void AnnuleSousSeuil(float& x, float seuil) {
    if (x < seuil) x = 0.0f;
}

// Non-finite values (NaN, +-inf) reaching a module through a port or left in
// a state: any source can be routed to any input, so one bad value must not
// break a module for good. A non-finite value reads as 0.
inline float FiniOuZero(float x) { return std::isfinite(x) ? x : 0.0f; }
inline double FiniOuZero(double x) { return std::isfinite(x) ? x : 0.0; }
#if defined(__SSE2__)
// FiniOuZero and Annule of the four lanes of a vector, each lane with the
// scalar function's result bit for bit: |x| <= the largest float holds for
// the finite values alone, |x| < 1e-37 for those Annule zeroes (to +0).
inline __m128 ValeurAbsolue(__m128 x) { return _mm_and_ps(x, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff))); }
inline __m128 FiniOuZero(__m128 x) {
    return _mm_and_ps(_mm_cmple_ps(ValeurAbsolue(x), _mm_set1_ps(std::numeric_limits<float>::max())), x);
}
inline __m128 Annule(__m128 x) {
    return _mm_andnot_ps(_mm_cmplt_ps(ValeurAbsolue(x), _mm_set1_ps(kSeuilAnnulationFloat)), x);
}
#endif
// A state reset to 0 when it became non-finite (checked once per frame).
inline void RepareNonFini(float& x) {
    if (!std::isfinite(x)) x = 0.0f;
}
inline void RepareNonFini(double& x) {
    if (!std::isfinite(x)) x = 0.0;
}
// Clamp that also catches NaN: a NaN reads as the lower bound (std::clamp
// passes NaN through, and converting it to an integer is undefined).
template <typename T>
inline T BorneSure(T x, T lo, T hi) {
    if (!(x >= lo)) return lo;  // NaN fails every comparison
    return x > hi ? hi : x;
}

// One-pole smoothing coefficient 1 - exp(-pas / (time in ms x samples per ms)),
// computed in double precision and stored as a float. pas is 1 for a smoother
// stepped every sample, the engine frame length for one stepped once per frame.
inline float CoefLissage(double tempsMs, double echParMs, double pas = 1.0) {
    return static_cast<float>(1.0 - std::exp(-pas / (tempsMs * echParMs)));
}

// Time constant of the connection-amount glide: 10 ms, stepped once per frame.
constexpr double kTempsGlisseAmountMs = 10.0;
// Distance under which a gliding amount or level snaps to its target.
constexpr float kEcartGlisse = 0.0001f;

// One step of a gliding amount towards its target.
inline float GlisseAmount(stEntree& e, float g) {
    if (std::fabs(e.fAmountCourant - e.fAmountCible) > kEcartGlisse)
        e.fAmountCourant += (e.fAmountCible - e.fAmountCourant) * g;
    else
        e.fAmountCourant = e.fAmountCible;
    return e.fAmountCourant;
}

// A source value as read by a port that honours the bipolar flag.
inline float LectureBipolaire(float v, int iBipolaire) {
    return iBipolaire == 1 ? 2.0f * v - 1.0f : v;
}

// Value k of a connection's source for a port that honours the cadence: a
// per-frame source stands for the whole frame with its first value.
inline float LectureCadence(const stEntree& e, int k) {
    const stEchangeAudio* s = e.pSource;
    return s->pBuffer[s->iCadence == kCadenceTrame ? 0 : k];
}

// The engine's two-buffer input of an analyser: w takes the sum of the two
// buffers over N values, an absent (null) buffer counting as silence.
inline void SommeEntrees(float* w, const float* pEntree1, const float* pEntree2, int N) {
    for (int i = 0; i < N; ++i)
        w[i] = (pEntree1 ? pEntree1[i] : 0.0f) + (pEntree2 ? pEntree2[i] : 0.0f);
}

// A caller's block of n values copied into a frame buffer of N: n is held to
// 0..N so that no block overruns the frame. Answers the count copied.
inline int CopieEntree(float* w, const float* pEntree, int n, int N) {
    n = std::clamp(n, 0, N);
    for (int i = 0; i < n; ++i) w[i] = pEntree[i];
    return n;
}

// A per-frame value reaching the samples of a per-sample buffer: the one-pole
// state fEtat follows fValeur by one step (factor g) per sample, each step
// added into w (written over it when bAjoute is false); the state is flushed
// when tiny at the end of the n samples.
inline void RejointTrame(float* w, int n, float fValeur, float g, float& fEtat, bool bAjoute) {
    float s = fEtat;
    for (int k = 0; k < n; ++k) {
        s += (fValeur - s) * g;
        w[k] = bAjoute ? w[k] + s : s;
    }
    Annule(s);
    fEtat = s;
}

// Rates every module keeps from Init: sample rate, samples per millisecond,
// sample period and engine frame length.
struct stCadenceModule {
    float fFreqEch = 44100.0f;
    float fEchParMs = 44.1f;
    float fPeriode = 1.0f / 44100.0f;
    int N = 0;
    float fCoefGlisse = 0.0f;  // connection-amount glide factor for this rate and N

    void Regle(float freqEch, int n) {
        N = n;
        ChgtFreq(freqEch);
    }
    void ChgtFreq(float freqEch) {
        fFreqEch = freqEch;
        fEchParMs = freqEch * 0.001f;
        fPeriode = 1.0f / freqEch;
        fCoefGlisse = CoefLissage(kTempsGlisseAmountMs, fEchParMs, N);
    }
};
