#pragma once

#include <algorithm>

// Inside the engine's own sources only: the helpers the source files of
// CAlgoViv3 share.

namespace algo_viv3 {

inline void Zero(float* p, int n) {
    if (p != nullptr) std::fill(p, p + n, 0.0f);
}

}  // namespace algo_viv3
