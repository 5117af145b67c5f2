#pragma once

#include <cmath>
#include <complex>
#include <vector>

#include "dsp/filters/CFiltreDynamique.h"
#include "dsp/modules/CTablesStatiques.h"
#include "support/BancModule.h"
#include "support/Mesures.h"

// The bench shared by the voice filter's tests: the rates, a filter in use
// with one audio source, and the measurements of its response.
namespace banc_filtre_dynamique {

constexpr int N = 44;
constexpr double kPi = 3.14159265358979323846;
const float kFreqsEch[] = {44100.0f, 48000.0f, 96000.0f};

// A voice filter in use and active, with one audio source on port 1 at
// amount 1; settings take effect at once through Restart.
class Banc {
public:
    explicit Banc(float fs, int type = CFiltreDynamique::kTypeLadder, float fc = 1000.0f,
                  float res = 0.0f)
        : fFreqEch(fs), audio(N) {
        f.Init(fs, N, tables.GetPtrTable(kTableAtan), tables.GetPtrTable(kTablePow96));
        sortie = f.GetStructureEchangeSortie();
        f.ConnectionEntree(CFiltreDynamique::kPortAudio, &audio.sEchange, 1, 0, 0);
        f.AmountConnectionEntree(1, CFiltreDynamique::kPortAudio, 0, 1.0f);
        f.Actif(1);
        Regle(type, fc, res);
    }
    ~Banc() { f.Fin(); }
    void Regle(int type, float fc, float res, float niveau = 1.0f) {
        f.SetFiltre(fc, res, 0.0f, type, niveau, 0.0f, 0);
        f.Restart();
    }
    // Runs the signal through frame by frame and answers the output.
    std::vector<float> Rend(const std::vector<float>& x) {
        std::vector<float> y;
        y.reserve(x.size());
        for (size_t p = 0; p + N <= x.size(); p += N) {
            for (int k = 0; k < N; ++k) audio.tValeurs[k] = x[p + k];
            f.Traitement();
            y.insert(y.end(), sortie->pBuffer, sortie->pBuffer + N);
        }
        return y;
    }
    std::vector<float> Silence(double secondes) {
        return Rend(std::vector<float>(static_cast<size_t>(secondes * fFreqEch / N) * N, 0.0f));
    }
    // Impulse response after a settling time of silence (the ladder's output
    // level glides from its target to half of it in the first frames).
    std::vector<float> ReponseImpulsion(double secondes) {
        Silence(0.2);
        std::vector<float> x(static_cast<size_t>(secondes * fFreqEch / N) * N, 0.0f);
        x[0] = 1.0f;
        return Rend(x);
    }

    CTablesStatiques tables;
    float fFreqEch;
    CFiltreDynamique f;
    CSourceEssai audio;
    stEchangeAudio* sortie = nullptr;
};

// Magnitude of the response at f from an impulse response.
inline double GainDb(const std::vector<float>& h, double f, double fs) {
    return 20.0 * std::log10(mesures::GainDepuisImpulsion(h, f, fs));
}

// The same without the DC blocker's share (a one-pole high-pass at 5.86 Hz).
inline double GainLadderDb(const std::vector<float>& h, double f, double fs) {
    const double p = std::pow(10.0, -16.0 / fs);
    const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * f / fs);
    const double dc = std::abs(p * (1.0 - z1) / (1.0 - p * z1));
    return GainDb(h, f, fs) - 20.0 * std::log10(dc);
}

// Frequency (between lo and hi, response falling) where the gain crosses the level.
inline double Franchissement(const std::vector<float>& h, double fs, double niveauDb, double lo, double hi) {
    for (int it = 0; it < 40; ++it) {
        const double m = std::sqrt(lo * hi);
        if (GainLadderDb(h, m, fs) > niveauDb)
            lo = m;
        else
            hi = m;
    }
    return std::sqrt(lo * hi);
}

// Frequency of a sustained oscillation over the second half of a buffer.
inline double FrequenceOscillation(const std::vector<float>& y, double fs) {
    const size_t d = y.size() / 2;
    return mesures::FrequenceParPassagesZero(y.data() + d, y.size() - d, fs);
}

// Ratio of the measured -3 dB point to the cutoff at resonance 0. Four
// identical one-pole stages at the cutoff fall 3 dB at sqrt(2^(1/4) - 1) =
// 0.435 of it; the sub-step input weights and the summed sub-step outputs
// move that to 0.448.
constexpr double kRapportMoinsTrois = 0.448;

// The pitch of the self-oscillation against the cutoff, at every rate (the
// separation tables' breakpoints and stage frequencies both scale with it):
// within 15 cents at 44.1 kHz, up to about 27 cents near the top of the range.
constexpr double kToleranceCents = 30.0;

}  // namespace banc_filtre_dynamique
