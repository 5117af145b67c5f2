/*
 * Measurements on rendered test signals: frequency from interpolated rising crossings,
 * one-frequency amplitude by a Hann-windowed Goertzel pass, gain from an impulse response by a
 * direct sum, RMS, peak and mean, dB and cents conversions, the first threshold crossing, and a
 * power spectrum. Each function stands alone; only SpectrePuissance calls Fft.
 */
#include "support/Mesures.h"

#include <cmath>
#include <complex>
#include <utility>

namespace mesures {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

double FrequenceParPassagesZero(const float* x, std::size_t n, double freqEch, double fCentre) {
    double premier = -1.0, dernier = -1.0;
    long nb = 0;
    for (std::size_t i = 1; i < n; ++i) {
        const double a = x[i - 1] - fCentre, b = x[i] - fCentre;
        if (a < 0.0 && b >= 0.0) {
            // The crossing lies the fraction a / (a - b) of the way into the step; a = -0.25 and b
            // = 0.75 give t = i - 0.75.
            const double t = (i - 1) + a / (a - b);
            if (premier < 0.0) premier = t;
            dernier = t;
            ++nb;
        }
    }
    if (nb < 2) return 0.0;
    // nb crossings bound nb - 1 periods; 11 crossings spanning 1000 samples at 44100 Hz give 441
    // Hz.
    return (nb - 1) * freqEch / (dernier - premier);
}

double AmplitudeA(const float* x, std::size_t n, double f, double freqEch) {
    // Goertzel on the Hann-windowed signal; the window's mean (0.5) is divided out.
    const double w = 2.0 * kPi * f / freqEch;
    const double c = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double fenetre = 0.5 - 0.5 * std::cos(2.0 * kPi * i / (n - 1));
        const double s0 = x[i] * fenetre + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double re = s1 - s2 * std::cos(w);
    const double im = s2 * std::sin(w);
    // A sine of amplitude A gives about A times the window's sum (0.5 n) over 2, so the factor 2 /
    // (0.5 n) brings it back to A.
    return 2.0 * std::sqrt(re * re + im * im) / (0.5 * n);
}

double GainDepuisImpulsion(const float* h, std::size_t n, double f, double freqEch) {
    std::complex<double> s = 0.0;
    // Multiplying z by this step each term keeps z = e^(-j 2 pi f k / freqEch) without a polar
    // call per sample.
    const std::complex<double> pas = std::polar(1.0, -2.0 * kPi * f / freqEch);
    std::complex<double> z = 1.0;
    for (std::size_t k = 0; k < n; ++k) {
        s += static_cast<double>(h[k]) * z;
        z *= pas;
    }
    return std::abs(s);
}

double Rms(const float* x, std::size_t n) {
    double s = 0.0;
    for (std::size_t i = 0; i < n; ++i) s += double(x[i]) * x[i];
    return n ? std::sqrt(s / n) : 0.0;
}

double Crete(const float* x, std::size_t n) {
    double m = 0.0;
    for (std::size_t i = 0; i < n; ++i) m = std::fmax(m, std::fabs(x[i]));
    return m;
}

double Moyenne(const float* x, std::size_t n) {
    double s = 0.0;
    for (std::size_t i = 0; i < n; ++i) s += x[i];
    return n ? s / n : 0.0;
}

double EnDb(double a, double reference) {
    // A zero or negative ratio has no logarithm, so it gets the floor.
    if (a <= 0.0 || reference <= 0.0) return -400.0;
    return 20.0 * std::log10(a / reference);
}

long PremierFranchissement(const float* x, std::size_t n, double seuil, bool bMontant) {
    for (std::size_t i = 0; i < n; ++i)
        if (bMontant ? x[i] >= seuil : x[i] <= seuil) return static_cast<long>(i);
    return -1;
}

// 880 against 440 gives 1200.
double EcartCents(double f, double reference) { return 1200.0 * std::log2(f / reference); }

void Fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    // j follows the bit-reversed i, incremented from the top bit down; swapping only when i < j
    // swaps each pair once.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t b = n >> 1;
        for (; j & b; b >>= 1) j ^= b;
        j ^= b;
        if (i < j) std::swap(a[i], a[j]);
    }
    // Butterflies over spans doubling from 2 to n, twiddle e^(-j 2 pi / l).
    for (std::size_t l = 2; l <= n; l <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2.0 * kPi / static_cast<double>(l));
        for (std::size_t i = 0; i < n; i += l) {
            std::complex<double> r = 1.0;
            for (std::size_t k = 0; k < l / 2; ++k) {
                const std::complex<double> u = a[i + k], t = r * a[i + k + l / 2];
                a[i + k] = u + t;
                a[i + k + l / 2] = u - t;
                r *= w;
            }
        }
    }
}

std::vector<double> SpectrePuissance(const float* x, std::size_t n0) {
    std::size_t n = 1;
    while (n * 2 <= n0) n *= 2;
    std::vector<std::complex<double>> a(n);
    for (std::size_t k = 0; k < n; ++k)
        a[k] = x[k] * (0.5 - 0.5 * std::cos(2.0 * kPi * static_cast<double>(k) / static_cast<double>(n)));
    Fft(a);
    std::vector<double> p(n / 2);
    // Only the lower half is kept: a real input's spectrum mirrors it.
    for (std::size_t k = 0; k < n / 2; ++k) p[k] = std::norm(a[k]);
    return p;
}

}  // namespace mesures
