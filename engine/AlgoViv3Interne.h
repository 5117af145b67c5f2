#pragma once

#include <algorithm>
#include <cmath>

// Inside the engine's own sources only: the helpers the source files of
// CAlgoViv3 share.

namespace algo_viv3 {

// Coefficient of a one-pole smoothing of time constant tempsMs taking `pas`
// samples per step, computed in double and stored as float.
inline float Coef(double tempsMs, double echParMs, double pas = 1.0) {
    return static_cast<float>(1.0 - std::exp(-pas / (tempsMs * echParMs)));
}

inline void Zero(float* p, int n) {
    if (p != nullptr) std::fill(p, p + n, 0.0f);
}

}  // namespace algo_viv3
