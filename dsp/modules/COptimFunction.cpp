#include "dsp/modules/COptimFunction.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "dsp/modules/CTablesStatiques.h"

double COptimFunction::fast_exp2(double y) {
    // n = floor(y), f = y - n; the result 2^n x (1 + f) is built on the bits of
    // the double 1 + f (which lies in [1, 2)) by giving it the exponent n.
    int iExposant;  // n + 1023
    double dMantisse;
    if (y >= 0.0) {
        const int n = static_cast<int>(y);
        dMantisse = y - (n - 1);
        iExposant = n + 1023;
    } else {
        iExposant = static_cast<int>(1023.0 + y);
        dMantisse = y - (iExposant - 1024);
    }
    std::uint64_t bits;
    std::memcpy(&bits, &dMantisse, sizeof bits);
    constexpr std::uint64_t kMasqueMantisse = (std::uint64_t{1} << 52) - 1;
    bits = (bits & kMasqueMantisse) | (static_cast<std::uint64_t>(iExposant) << 52);
    double r;
    std::memcpy(&r, &bits, sizeof r);
    return r;
}

double COptimFunction::Atan(double x) { return std::atan(x); }

double COptimFunction::PowDouziemeDeuxPure(double x) {
    return std::pow(CTablesStatiques::kRapportDemiTon, x);
}
