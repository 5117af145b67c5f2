#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "dsp/filters/CFiltre12dBVoix.h"
#include "dsp/filters/CFiltreDynamique.h"
#include "dsp/filters/CFiltreDynamique12db.h"
#include "dsp/modules/CTablesStatiques.h"
#include "support/BancModule.h"
#include "support/Mesures.h"
#include "support/ReponseSection.h"

// The voice filters' 12 dB low-pass at every rate: the design tables are
// calibrated at 44100 Hz, and their grid and design frequencies scale with the
// rate, so a setting gives the same corner at 44.1, 48, 88.2 and 96 kHz and the
// -3 dB point rises with the setting up to 0.4 x the rate.

namespace {

constexpr int N = 44;
const float kFreqsEch[] = {44100.0f, 48000.0f, 88200.0f, 96000.0f};
constexpr float kQ = 0.707f;  // -3 dB at the corner for the analogue two-pole

// The settings tried at a rate: 250 Hz steps from 500 Hz up to 0.4 x the rate
// (and the design's 20 kHz limit), with the settings of 13 to 17 kHz that once
// went wrong above 44.1 kHz.
std::vector<float> Reglages(float fs) {
    std::vector<float> v;
    const float fMax = std::min(0.4f * fs, CFiltre12dBVoix::kCoupureMax);
    for (float f = 500.0f; f <= fMax; f += 250.0f) v.push_back(f);
    return v;
}

// First frequency, searched upwards from fc / 4 by steps of 1 % then by
// bisection, where the gain falls 3 dB below the gain at fc / 10.
double PointA3dB(const std::function<double(double)>& gain, double fc, double fs) {
    const double ref = gain(fc / 10.0) * std::pow(10.0, -3.0 / 20.0);
    double a = fc / 4.0;
    double b = a;
    while (b < 0.5 * fs && gain(b) > ref) {
        a = b;
        b *= 1.01;
    }
    for (int k = 0; k < 30; ++k) {
        const double m = 0.5 * (a + b);
        (gain(m) > ref ? a : b) = m;
    }
    return 0.5 * (a + b);
}

// Runs a set-up, switched-on filter on silence for nTrames frames with an
// impulse at the start of frame nAttente, and answers its output from that
// frame on.
template <class tFiltre>
std::vector<float> ReponseImpulsion(tFiltre& f, CSourceEssai& audio, const stEchangeAudio* sortie,
                                    int nAttente, int nTrames, float fImpulsion) {
    std::vector<float> h;
    for (int t = 0; t < nTrames; ++t) {
        audio.Remplit(0.0f);
        if (t == nAttente) audio.tValeurs[0] = fImpulsion;
        f.Traitement();
        if (t >= nAttente) h.insert(h.end(), sortie->pBuffer, sortie->pBuffer + N);
    }
    return h;
}

// Checks a list of -3 dB points against their settings: strictly rising, and
// near the setting (the tables follow the analogue two-pole low-pass, whose
// -3 dB point at Q 0.707 is the corner).
void VerifieMontee(const std::vector<float>& reglages, const std::vector<double>& points, float fs,
                   const char* quoi) {
    for (size_t k = 0; k < reglages.size(); ++k) {
        SCOPED_TRACE(testing::Message() << quoi << " at " << fs << " Hz, setting " << reglages[k]);
        EXPECT_NEAR(points[k], reglages[k], 0.06 * reglages[k]);
        if (k > 0) {
            EXPECT_GT(points[k], points[k - 1]);
        }
    }
}

// The section's own design at every setting.
TEST(Reponse12dBVoix, PointA3dBMonteAvecLeReglage) {
    CTablesStatiques tables;
    for (float fs : kFreqsEch) {
        CFiltre12dBVoix s;
        s.Init(tables.GetPtrTable(kTablePow96), fs);
        s.iConception = CFiltre12dBVoix::kConceptionPasseBas;
        const std::vector<float> reglages = Reglages(fs);
        std::vector<double> points;
        for (float fc : reglages) {
            s.Prepare(fc, kQ, nullptr, nullptr, 0);
            s.CalculCoeffIIR(0);
            const Coefficients12dB c = s.mCible;
            points.push_back(
                PointA3dB([&](double f) { return GainSection(c, f, fs); }, fc, fs));
        }
        VerifieMontee(reglages, points, fs, "section");
    }
}

// The same through the two voice filters that use the section: the multimode
// filter's low-pass (type 4) and the ladder's 12 dB mode (type 5), measured on
// a small impulse (the multimode filter saturates by an arctangent).
TEST(Reponse12dBVoix, PointA3dBDesFiltresDeVoix) {
    CTablesStatiques tables;
    constexpr float kImpulsion = 1e-3f;
    for (float fs : kFreqsEch) {
        const std::vector<float> reglages = Reglages(fs);
        std::vector<double> points12db, pointsLadder;
        for (float fc : reglages) {
            CSourceEssai audio(N);
            // 0.2 s for the cutoff to settle (the ladder's starts from its
            // default), then the impulse and 4096 samples of its response
            // (at 500 Hz and Q 0.707 it has decayed by far more than 100 dB).
            const int nAttente = static_cast<int>(0.2 * fs / N);
            const int nTrames = nAttente + 4096 / N;
            std::vector<float> h;
            {
                CFiltreDynamique12db f;
                f.Init(fs, N, nullptr, tables.GetPtrTable(kTablePow96));
                stEchangeAudio* sortie = f.GetStructureEchangeSortie();
                f.ConnectionEntree(CFiltreDynamique12db::kPortAudio, &audio.sEchange, 1, 0, 0);
                f.AmountConnectionEntree(1, CFiltreDynamique12db::kPortAudio, 0, 1.0f);
                f.SetFiltre(fc, kQ, 0.0f, CFiltreDynamique12db::kTypePasseBas);
                f.Actif(1);
                h = ReponseImpulsion(f, audio, sortie, nAttente, nTrames, kImpulsion);
                f.Fin();
            }
            points12db.push_back(
                PointA3dB([&](double x) { return mesures::GainDepuisImpulsion(h, x, fs); }, fc, fs));
            {
                CFiltreDynamique f;
                f.Init(fs, N, tables.GetPtrTable(kTableAtan), tables.GetPtrTable(kTablePow96));
                stEchangeAudio* sortie = f.GetStructureEchangeSortie();
                f.ConnectionEntree(CFiltreDynamique::kPortAudio, &audio.sEchange, 1, 0, 0);
                f.AmountConnectionEntree(1, CFiltreDynamique::kPortAudio, 0, 1.0f);
                f.Actif(1);
                f.SetFiltre(fc, kQ, 0.0f, CFiltreDynamique::kType12dB, 1.0f, 0.0f, 0);
                f.Restart();
                h = ReponseImpulsion(f, audio, sortie, nAttente, nTrames, kImpulsion);
                f.Fin();
            }
            pointsLadder.push_back(
                PointA3dB([&](double x) { return mesures::GainDepuisImpulsion(h, x, fs); }, fc, fs));
        }
        VerifieMontee(reglages, points12db, fs, "multimode low-pass");
        VerifieMontee(reglages, pointsLadder, fs, "ladder 12 dB mode");
    }
}

}  // namespace
