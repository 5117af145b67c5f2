#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/engine/TestCAlgoViv3Banc.h"

// Bench of the play-mode and effect-switch tests: an engine whose voices
// play oscillator 1's sine at the key's pitch (261.6 Hz at key 60, no drift)
// through envelope 1, rendered one engine frame per host block so that the
// note events land on frame boundaries.
namespace banc_modes {

using namespace banc_algo;

constexpr int kSrcSuivi1 = 56;
constexpr int kDstOsc1Pitch = 0;
// Key pitch 1 is (pitch - 60) / 48 with the default key scale: 48 makes it semitones.
constexpr float kDemiTonsParSuivi = 48.0f;
constexpr double kFreqNote60 = 261.62;

inline void PatchHauteur(CAlgoViv3& m) {
    PatchSinus(m);
    for (int v = 0; v < CAlgoViv3::kNbVoies; ++v) {
        CSem& s = m.Voie(v);
        s.DetuneVoie(0.0f);
        s.OscillateurRange(0, 9);
        s.OscillateurCoarseTune(0, 1.0f);
        s.AdsrTempsAttaque(0, 5.0f);
        s.AdsrTempsRelease(0, 20.0f);
        Connecte(m, kSrcSuivi1, kDstOsc1Pitch, kDemiTonsParSuivi, v);
    }
}

// Frames of both outputs through the host block service.
inline void Trames(CAlgoViv3& m, int iNbTrames, std::vector<float>& g, std::vector<float>& d) {
    g.resize(static_cast<std::size_t>(iNbTrames) * N);
    d.resize(g.size());
    for (int t = 0; t < iNbTrames; ++t) m.Replace(nullptr, nullptr, &g[t * N], &d[t * N], N, 0, 2);
}

// 64-bit FNV-1a over the bit patterns of the samples: a render pinned
// exactly, sample for sample.
inline std::uint64_t Empreinte(const std::vector<float>& x, std::size_t debut, std::size_t fin,
                               std::uint64_t h = 1469598103934665603ull) {
    for (std::size_t i = debut; i < fin && i < x.size(); ++i) {
        std::uint32_t b;
        std::memcpy(&b, &x[i], sizeof b);
        for (int k = 0; k < 4; ++k) {
            h ^= (b >> (8 * k)) & 0xffu;
            h *= 1099511628211ull;
        }
    }
    return h;
}

}  // namespace banc_modes
