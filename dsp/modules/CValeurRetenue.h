#pragma once

#include <cstdint>
#include <cstring>

// The bits of a float: two inputs are the same when their bits are (a NaN is
// the same as itself, -0 is not +0), which is what decides whether a value
// computed from them can be kept.
inline std::uint32_t BitsFlottant(float x) {
    std::uint32_t u;
    std::memcpy(&u, &x, sizeof u);
    return u;
}

// A value computed from one float and kept while that float comes back the
// same, bit for bit: a per-sample caller whose argument seldom changes (a
// held pitch, a design gain) pays the computation once per change. What is
// kept is exactly what the computation gave, so a caller's result never
// depends on whether the value was kept or computed again.
template <typename T>
class CValeurRetenue {
public:
    // The value for x: the kept one when x is bit for bit the argument it was
    // computed from, else calcule(x), kept.
    template <typename F>
    const T& Valeur(float x, F calcule) {
        const std::uint32_t b = BitsFlottant(x);
        if (!bValide || b != iBits) {
            mValeur = calcule(x);
            iBits = b;
            bValide = true;
        }
        return mValeur;
    }
    // The next Valeur computes again.
    void Oublie() { bValide = false; }

private:
    T mValeur{};
    std::uint32_t iBits = 0;
    bool bValide = false;
};
