#pragma once

#include <complex>

#include "dsp/filters/Coefficients12dB.h"

// Magnitude at frequency f of a designed second-order section normalised to
// a0 = 1: |(b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2)|.
inline double GainSection(const Coefficients12dB& c, double f, double freqEch) {
    const std::complex<double> z1 = std::polar(1.0, -2.0 * 3.14159265358979323846 * f / freqEch);
    return std::abs((c.b0 + c.b1 * z1 + c.b2 * z1 * z1) / (1.0 + c.a1 * z1 + c.a2 * z1 * z1));
}
