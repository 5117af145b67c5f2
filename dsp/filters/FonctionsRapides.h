#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

// Fast replacements for the standard arctangent and power of two on the
// ladder's per-sample path, in double precision, with a stated maximum error.
// Both are polynomials evaluated by Estrin's scheme (short dependency chains:
// the ladder's feedback arctangent sits on its critical path four times per
// sample). The coefficients interpolate the functions at Chebyshev nodes, a
// near-minimax fit.

namespace fonctions_rapides {

// atan(x) = x + x^3 Q(x^2) on |x| <= 1; above, atan(x) = +-pi/2 - atan(1/x).
inline constexpr double kCoefAtan[10] = {
    -0.33333333081073252, 0.19999949321141902,  -0.14284003794733718,   0.11088261628736262,
    -0.089318267773850352, 0.070319142500375909, -0.048960514027187423,  0.026305001110136662,
    -0.0091446297606240009, 0.0014886919393104791};
// Largest absolute error of AtanRapide over the whole real line.
inline constexpr double kErreurMaxAtan = 1.5e-9;

// The reduction: atan(x) = base + w + w t Q(t) with t = w^2, where w = x and
// base = 0 for |x| <= 1, else w = -1 / x and base = +-pi/2 (atan is odd).
// Answers w and sets base.
inline double ReductionAtan(double x, double& base) {
    constexpr double kDemiPi = 1.5707963267948966;
    if (std::fabs(x) > 1.0) {
        base = std::copysign(kDemiPi, x);
        return -1.0 / x;
    }
    base = 0.0;
    return x;
}

// Q(t) by Estrin's scheme (4 dependent products instead of 9).
inline double PolynomeAtan(double t) {
    const double t2 = t * t, t4 = t2 * t2, t8 = t4 * t4;
    const double* c = kCoefAtan;
    const double p0 = c[0] + c[1] * t, p1 = c[2] + c[3] * t, p2 = c[4] + c[5] * t;
    const double p3 = c[6] + c[7] * t, p4 = c[8] + c[9] * t;
    return ((p0 + p1 * t2) + p4 * t8) + (p2 + p3 * t2) * t4;
}

inline double AtanRapide(double x) {
    double base;
    const double w = ReductionAtan(x, base);
    return base + w + w * (w * w) * PolynomeAtan(w * w);
}

// 2^f on |f| <= 1/2; the integer part of the exponent goes into the bits.
inline constexpr double kCoefExp2[7] = {
    1.0, 0.69314720670283259, 0.24022650922288757, 0.05550327226670302,
    0.0096180566785246391, 0.0013400428177615929, 0.00015461444698568709};
// Largest relative error of Exp2Rapide on [-1000, 1000].
inline constexpr double kErreurMaxExp2 = 3e-9;
// Exponents are held to this range (2^+-1000 is far past any use), a NaN reads as the low end.
inline constexpr double kExposantMaxExp2 = 1000.0;

inline double Exp2Rapide(double x) {
    if (!(x >= -kExposantMaxExp2)) x = -kExposantMaxExp2;
    if (x > kExposantMaxExp2) x = kExposantMaxExp2;
    // Round to nearest through a positive truncation (no library call).
    const int n = static_cast<int>(x + (kExposantMaxExp2 + 0.5)) - static_cast<int>(kExposantMaxExp2);
    const double f = x - n;
    const double f2 = f * f, f4 = f2 * f2;
    const double* c = kCoefExp2;
    const double p = ((c[0] + c[1] * f) + (c[2] + c[3] * f) * f2) + ((c[4] + c[5] * f) + c[6] * f2) * f4;
    const std::uint64_t bits = static_cast<std::uint64_t>(n + 1023) << 52;
    double echelle;
    std::memcpy(&echelle, &bits, sizeof echelle);
    return p * echelle;
}

}  // namespace fonctions_rapides
