#pragma once

#include <complex>
#include <cstddef>
#include <vector>

// Measurements on rendered signals, shared by the module tests.
namespace mesures {

// Frequency of a periodic signal from its rising zero crossings, located by
// linear interpolation between samples (the mean over all full periods).
// Answers 0 when fewer than two crossings are found.
double FrequenceParPassagesZero(const float* x, std::size_t n, double freqEch, double fCentre = 0.0);
inline double FrequenceParPassagesZero(const std::vector<float>& x, double freqEch) {
    return FrequenceParPassagesZero(x.data(), x.size(), freqEch);
}

// Amplitude of the component at frequency f (Goertzel over the whole buffer
// with a Hann window, scaled so a sine of amplitude A reads about A).
double AmplitudeA(const float* x, std::size_t n, double f, double freqEch);
inline double AmplitudeA(const std::vector<float>& x, double f, double freqEch) {
    return AmplitudeA(x.data(), x.size(), f, freqEch);
}

// Magnitude, at frequency f, of the response of a system whose impulse
// response is h (the sum of h[k] e^(-j 2 pi f k / freqEch); linear).
double GainDepuisImpulsion(const float* h, std::size_t n, double f, double freqEch);
inline double GainDepuisImpulsion(const std::vector<float>& h, double f, double freqEch) {
    return GainDepuisImpulsion(h.data(), h.size(), f, freqEch);
}

double Rms(const float* x, std::size_t n);
inline double Rms(const std::vector<float>& x) { return Rms(x.data(), x.size()); }
double Crete(const float* x, std::size_t n);  // largest magnitude
inline double Crete(const std::vector<float>& x) { return Crete(x.data(), x.size()); }
// The same over samples [a, b) of x (b clipped to its end).
inline double Rms(const std::vector<float>& x, std::size_t a, std::size_t b) {
    b = b < x.size() ? b : x.size();
    return a < b ? Rms(x.data() + a, b - a) : 0.0;
}
inline double Crete(const std::vector<float>& x, std::size_t a, std::size_t b = ~std::size_t{0}) {
    b = b < x.size() ? b : x.size();
    return a < b ? Crete(x.data() + a, b - a) : 0.0;
}
double Moyenne(const float* x, std::size_t n);

// 20 log10(a / reference), with a floor at -400 dB for a = 0.
double EnDb(double a, double reference = 1.0);

// a over b in dB, by RMS.
inline double EcartDb(const std::vector<float>& a, const std::vector<float>& b) { return EnDb(Rms(a), Rms(b)); }

// Index of the first sample at or beyond which x crosses the threshold in the
// given direction (rising: x >= seuil; falling: x <= seuil), or -1.
long PremierFranchissement(const float* x, std::size_t n, double seuil, bool bMontant);
inline long PremierFranchissement(const std::vector<float>& x, double seuil, bool bMontant) {
    return PremierFranchissement(x.data(), x.size(), seuil, bMontant);
}

// Cents between two frequencies.
double EcartCents(double f, double reference);

// Radix-2 FFT in place (forward; the size a power of two).
void Fft(std::vector<std::complex<double>>& a);

// Power spectrum of a Hann-windowed stretch (its length rounded down to a
// power of two, n); bin k (0 .. n/2 - 1) stands for k freqEch / n.
std::vector<double> SpectrePuissance(const float* x, std::size_t n0);

}  // namespace mesures
