#pragma once

// Fast approximations of powers of two for per-sample code.
class COptimFunction {
public:
    void Init() {}

    // 2^(x/12), the frequency ratio of x semitones, by the fast power of two.
    // The factor lies just below 1/12, so 12 semitones give 1.99999999408.
    static double PowDouziemeDeux(double x) { return fast_exp2(x * kUnDouzieme); }

    // 2^y as a line between the exact powers of two at the integers: exact at
    // every integer, at most about 6 % high in between. Valid for y in -1022..1023.
    static double fast_exp2(double y);

    static double Atan(double x);
    // pow(1.059463094, x): the plain form of PowDouziemeDeux.
    static double PowDouziemeDeuxPure(double x);

    static constexpr double kUnDouzieme = 0.08333333284;
};
