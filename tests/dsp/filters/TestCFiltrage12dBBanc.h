#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <memory>
#include <vector>

#include "dsp/filters/CFiltrage12dB.h"
#include "support/Mesures.h"

// The bench shared by the block filter's tests: the rates, a filter set up as
// its owners do, and its measured gain against an analogue model's.
namespace banc_filtrage_12db {

constexpr double kPi = 3.14159265358979323846;
constexpr int N = 44;
const double kRates[] = {44100.0, 48000.0, 96000.0};

struct stReglage {
    int type = 7;
    float f = 1000.0f, g = 0.0f, q = 0.9f;
    int correction = 1;
};

// A block filter set up as its owners do: type, tables on, correction, active,
// then frequency, gain and Q.
inline std::unique_ptr<CFiltrage12dB> Filtre(double fs, const stReglage& r) {
    auto p = std::make_unique<CFiltrage12dB>();
    EXPECT_EQ(p->Init(static_cast<float>(fs), N), 0);
    p->SetTypeFiltre(r.type);
    p->SetTableOn(1);
    p->SetCorrection(r.correction);
    p->SetActif(1);
    p->SetParamFiltre(r.f, r.g, r.q);
    return p;
}

// Filters a signal in place, block by block.
inline void Filtre(CFiltrage12dB& filtre, std::vector<float>& x, int bloc = N) {
    for (size_t i = 0; i < x.size(); i += bloc) {
        const int n = static_cast<int>(std::min<size_t>(bloc, x.size() - i));
        filtre.Filtrage12dB(x.data() + i, x.data() + i, n);
    }
}

// Measured gain (dB) of a set-up filter at f: a unit sine, the second half.
inline double GainDb(double fs, const stReglage& r, double f) {
    auto filtre = Filtre(fs, r);
    const int n = static_cast<int>(fs * 0.2);
    std::vector<float> x(n), y(n);
    for (int i = 0; i < n; ++i) x[i] = y[i] = static_cast<float>(std::sin(2.0 * kPi * f * i / fs));
    Filtre(*filtre, y);
    const int h = n / 2;
    return mesures::EnDb(mesures::AmplitudeA(y.data() + h, n - h, f, fs),
                         mesures::AmplitudeA(x.data() + h, n - h, f, fs));
}

inline double AnalogiqueDb(std::function<std::complex<double>(std::complex<double>)> H, double f) {
    return 20.0 * std::log10(std::abs(H({0.0, 2.0 * kPi * f})));
}

}  // namespace banc_filtrage_12db
