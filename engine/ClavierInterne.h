#pragma once

#include "dsp/modules/CSortieModule.h"

// Inside the engine's own sources only: what the source files of CClavier
// share.

namespace clavier {

// Key pitch scale per key range: the engine's key ranges (0..2) map to
// scales 0..0.5.
inline constexpr float kEchelleSuiviParRange = 0.25f;

inline void Remplit(CSortieModule& s, float v) {
    float* w = s.Buffer();
    const int n = s.Trame().Taille();
    for (int k = 0; k < n; ++k) w[k] = v;
}

}  // namespace clavier
