#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "dsp/filters/CFiltreDynamique.h"
#include "dsp/filters/FonctionsRapides.h"
#include "dsp/filters/TablesSeparationLadder.h"
#include "dsp/modules/CTablesStatiques.h"
#include "support/CompteurAllocations.h"
#include "support/Mesures.h"
#include "support/ProtocoleModuleTests.h"

// The filter's Init takes the arctangent and the 192-semitone power tables.
// The protocol tests give none (no holder outlives them; without a power table
// the 12 dB mode computes the semitone ratio itself) and run the ladder.
template <>
struct stBancModule<CFiltreDynamique> {
    static void Init(CFiltreDynamique& m, float fFreqEch, int N) {
        m.Init(fFreqEch, N, nullptr, nullptr);
        // A resonant ladder, so that the protocol tests run the full path.
        m.SetFiltre(800.0f, 3.5f, 0.0f, CFiltreDynamique::kTypeLadderAleat, 1.0f, 0.0f, 0);
    }
    static void Traitement(CFiltreDynamique& m) { m.Traitement(); }
    static stEchangeAudio* Prend(CFiltreDynamique& m) { return m.GetStructureEchangeSortie(); }
    static void Libere(CFiltreDynamique& m) { m.LibereStructureEchangeSortie(); }
    static void Active(CFiltreDynamique& m) { m.Actif(1); }
    static constexpr bool kEffacementUnique = true;
};

INSTANTIATE_TYPED_TEST_SUITE_P(FiltreDynamique, ProtocoleModule, ::testing::Types<CFiltreDynamique>);

namespace {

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
double GainDb(const std::vector<float>& h, double f, double fs) {
    return 20.0 * std::log10(mesures::GainDepuisImpulsion(h, f, fs));
}

// The same without the DC blocker's share (a one-pole high-pass at 5.86 Hz).
double GainLadderDb(const std::vector<float>& h, double f, double fs) {
    const double p = std::pow(10.0, -16.0 / fs);
    const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * f / fs);
    const double dc = std::abs(p * (1.0 - z1) / (1.0 - p * z1));
    return GainDb(h, f, fs) - 20.0 * std::log10(dc);
}

// Frequency (between lo and hi, response falling) where the gain crosses the level.
double Franchissement(const std::vector<float>& h, double fs, double niveauDb, double lo, double hi) {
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
double FrequenceOscillation(const std::vector<float>& y, double fs) {
    const size_t d = y.size() / 2;
    return mesures::FrequenceParPassagesZero(y.data() + d, y.size() - d, fs);
}

// Ratio of the measured -3 dB point to the cutoff at resonance 0. Four
// identical one-pole stages at the cutoff fall 3 dB at sqrt(2^(1/4) - 1) =
// 0.435 of it; the sub-step input weights and the summed sub-step outputs
// move that to 0.448.
constexpr double kRapportMoinsTrois = 0.448;

TEST(FiltreDynamique, PenteVingtQuatreDbParOctaveSansResonance) {
    for (float fs : kFreqsEch) {
        for (float fc : {200.0f, 1000.0f}) {
            SCOPED_TRACE(testing::Message() << fs << " Hz, cutoff " << fc);
            Banc b(fs, CFiltreDynamique::kTypeLadder, fc, 0.0f);
            const auto h = b.ReponseImpulsion(0.5);
            const double fe = fc;
            // The slope steepens towards the four poles' 24 dB per octave.
            const double p1 = GainDb(h, 2 * fe, fs) - GainDb(h, 4 * fe, fs);
            const double p2 = GainDb(h, 4 * fe, fs) - GainDb(h, 8 * fe, fs);
            EXPECT_NEAR(p1, 21.3, 0.5);
            EXPECT_NEAR(p2, 23.5, 0.7);
            EXPECT_GT(p2, p1);
            // Pass band: the mix gains 2.84 (+9.05 dB) at half the output level.
            EXPECT_NEAR(GainLadderDb(h, fe / 10, fs), 9.05, 0.1);
        }
    }
}

TEST(FiltreDynamique, MoinsTroisDbSuitLaCoupure) {
    struct Cas {
        float fc;
        double tolerance;  // relative; the tables flatten the response near the top
    };
    const Cas cas[] = {{40, 0.02}, {100, 0.02}, {300, 0.02}, {1000, 0.02}, {3000, 0.02},
                       {8000, 0.03}, {16000, 0.1}};
    for (float fs : kFreqsEch) {
        for (const Cas& c : cas) {
            SCOPED_TRACE(testing::Message() << fs << " Hz, cutoff " << c.fc);
            Banc b(fs, CFiltreDynamique::kTypeLadder, c.fc, 0.0f);
            const auto h = b.ReponseImpulsion(c.fc < 100 ? 1.0 : 0.3);
            const double fe = c.fc;
            const double g0 = GainLadderDb(h, fe / 10, fs);
            const double f3 = Franchissement(h, fs, g0 - 3.0, fe / 10, fs * 0.49);
            EXPECT_NEAR(f3 / fe, kRapportMoinsTrois, kRapportMoinsTrois * c.tolerance);
        }
    }
}

// The pitch of the self-oscillation against the cutoff, at every rate (the
// separation tables' breakpoints and stage frequencies both scale with it):
// within 15 cents at 44.1 kHz, up to about 27 cents near the top of the range.
constexpr double kToleranceCents = 30.0;

// At (and near) the highest resonance the ladder rings at the cutoff; at 4 it
// oscillates on its own from the generator noise, without any audio.
TEST(FiltreDynamique, ResonanceMaximaleSonneALaCoupure) {
    for (float fs : kFreqsEch) {
        for (float fc : {100.0f, 440.0f, 1000.0f, 3000.0f, 8000.0f}) {
            SCOPED_TRACE(testing::Message() << fs << " Hz, cutoff " << fc);
            Banc b(fs, CFiltreDynamique::kTypeLadder, fc, 4.0f);
            b.f.DeconnectionEntree(CFiltreDynamique::kPortAudio, 1);
            const auto y = b.Silence(1.5);
            EXPECT_GT(mesures::Crete(y.data() + y.size() / 2, y.size() / 2), 0.01);
            const double fo = FrequenceOscillation(y, fs);
            EXPECT_LT(std::fabs(mesures::EcartCents(fo, fc)), kToleranceCents) << fo;
        }
    }
    // At 3.9 an impulse rings on for a while at the cutoff.
    Banc b(44100.0f, CFiltreDynamique::kTypeLadder, 1000.0f, 3.9f);
    auto h = b.ReponseImpulsion(0.3);
    const double fo = mesures::FrequenceParPassagesZero(h.data() + 441, 4410, 44100.0);
    EXPECT_LT(std::fabs(mesures::EcartCents(fo, 1000.0)), 15.0) << fo;
    EXPECT_GT(mesures::Crete(h.data() + 4410, 441), 0.01);
}

// Port 2 counts in semitones: +12 doubles the cutoff, +3 with the compatibility flag.
TEST(FiltreDynamique, ModulationDeCoupureEnDemiTons) {
    struct Cas {
        int compat;
        float demiTons;
    };
    for (const Cas c : {Cas{0, 12.0f}, Cas{1, 3.0f}, Cas{0, -12.0f}}) {
        for (float fs : kFreqsEch) {
            SCOPED_TRACE(testing::Message() << fs << " Hz, compat " << c.compat << ", " << c.demiTons);
            Banc b(fs, CFiltreDynamique::kTypeLadder, 1000.0f, 4.0f);
            b.f.DeconnectionEntree(CFiltreDynamique::kPortAudio, 1);
            b.f.SetCompatibiliteV111(c.compat);
            CSourceEssai mod(N, c.demiTons, kCadenceTrame);
            b.f.ConnectionEntree(CFiltreDynamique::kPortCoupure, &mod.sEchange, 2, 0, 0);
            b.f.AmountConnectionEntree(2, CFiltreDynamique::kPortCoupure, 0, 1.0f);
            const auto y = b.Silence(1.5);
            const double attendu = c.demiTons > 0 ? 2000.0 : 500.0;
            EXPECT_NEAR(b.f.QuartCoupure(), 0.25 * attendu, 0.25 * attendu * 1e-4);
            const double fo = FrequenceOscillation(y, fs);
            EXPECT_LT(std::fabs(mesures::EcartCents(fo, attendu)), kToleranceCents) << fo;
        }
    }
}

// The quarter cutoff is held to 10..18000 Hz: cutoffs 5 to 40 Hz act alike.
TEST(FiltreDynamique, BornesDuQuartDeCoupure) {
    const float cas[][2] = {{40000.0f, 10000.0f}, {80000.0f, 18000.0f}, {20.0f, 10.0f}, {5.0f, 10.0f}};
    for (const auto& c : cas) {
        Banc b(44100.0f, CFiltreDynamique::kTypeLadder, c[0], 0.0f);
        b.f.Traitement();
        EXPECT_NEAR(b.f.QuartCoupure(), c[1], c[1] * 1e-5) << c[0];
    }
    // Type 7 jitters the quarter cutoff by up to +-5 % every sample.
    Banc b(44100.0f, CFiltreDynamique::kTypeLadderAleat, 4000.0f, 0.0f);
    float lo = 1e9f, hi = 0.0f;
    for (int k = 0; k < 2000; ++k) {
        b.f.TraitementBuffer(b.audio.tValeurs.data(), 1);
        lo = std::min(lo, b.f.QuartCoupure());
        hi = std::max(hi, b.f.QuartCoupure());
    }
    EXPECT_GE(lo, 950.0f * 0.9999f);
    EXPECT_LE(hi, 1050.0f * 1.0001f);
    EXPECT_LT(lo, 960.0f);
    EXPECT_GT(hi, 1040.0f);
}

// Effective resonance: the glided value plus 4 x port 3's first value, held
// to 0..4 with a jump to 4.1 and fixed noise and leak amounts at the top.
TEST(FiltreDynamique, ResonanceEffectiveEtBruit) {
    struct Cas {
        float res, mod, attendue;
        double bruit, fuite;
    };
    const Cas cas[] = {
        {0.0f, 0.0f, 0.0f, 0.0, 0.0},
        {-1.0f, 0.0f, 0.0f, 0.0, 0.0},
        {2.0f, 0.0f, 2.0f, 0.00005 * 16.0, 0.00125 * 2.0},
        {1.0f, 0.25f, 2.0f, 0.00005 * 16.0, 0.00125 * 2.0},
        {3.99f, 0.0f, 3.99f, 0.00005 * std::pow(3.99, 4), 0.00125 * 3.99},
        {4.0f, 0.0f, 4.1f, 0.014128803328512693, 0.0051249997662380364},
        {3.0f, 1.0f, 4.1f, 0.014128803328512693, 0.0051249997662380364},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(testing::Message() << c.res << " + 4 x " << c.mod);
        Banc b(44100.0f, CFiltreDynamique::kTypeLadder, 1000.0f, c.res);
        CSourceEssai mod(N, 0.0f);
        mod.tValeurs[0] = c.mod;  // only the first value of the frame counts
        for (int k = 1; k < N; ++k) mod.tValeurs[k] = 1.0f;
        b.f.ConnectionEntree(CFiltreDynamique::kPortResonance, &mod.sEchange, 3, 0, 0);
        b.f.AmountConnectionEntree(3, CFiltreDynamique::kPortResonance, 0, 1.0f);
        b.f.Traitement();
        EXPECT_FLOAT_EQ(b.f.ResonanceEffective(), c.attendue);
        EXPECT_NEAR(b.f.Bruit(), c.bruit, c.bruit * 1e-6);
        EXPECT_NEAR(b.f.Fuite(), c.fuite, c.fuite * 1e-6);
    }
    // The saturated amounts are the formulas' values at 4.1 in single-precision factors.
    EXPECT_DOUBLE_EQ(static_cast<double>(0.00125f) * 4.1f, 0.0051249997662380364);
    EXPECT_NEAR(static_cast<double>(0.00005f) * std::pow(static_cast<double>(4.1f), 4),
                0.014128803328512693, 1e-17);
}

// Type 8 at resonance 0 is linear and deterministic: twice the same input from
// the same (silent) state gives the same output, and twice the input twice it.
TEST(FiltreDynamique, Type8SansResonanceEstLineaire) {
    std::mt19937 gen(7);
    std::uniform_real_distribution<float> d(-0.5f, 0.5f);
    std::vector<float> x(N * 50);
    for (float& v : x) v = d(gen);
    std::vector<float> x2(x);
    for (float& v : x2) v *= 2.0f;
    Banc a(48000.0f), b(48000.0f);
    a.Silence(0.2);
    b.Silence(0.2);
    const auto ya = a.Rend(x), yb = b.Rend(x2);
    for (size_t i = 0; i < ya.size(); ++i) ASSERT_NEAR(2.0f * ya[i], yb[i], 1e-5f * (1.0f + std::fabs(yb[i]))) << i;
}

// The DC blocker: a one-pole high-pass with its corner at 16 ln 10 / 2 pi =
// 5.86 Hz at every rate; types other than 5, 7 and 8 give it unfiltered.
TEST(FiltreDynamique, BloqueurDeContinuA586Hz) {
    const double coin = 16.0 * std::log(10.0) / (2.0 * kPi);
    EXPECT_NEAR(coin, 5.864, 0.001);
    for (float fs : kFreqsEch) {
        for (int type : {CFiltreDynamique::kTypeDirect, 3, 6}) {
            SCOPED_TRACE(testing::Message() << fs << " Hz, type " << type);
            Banc b(fs, type, 1000.0f, 2.0f);
            std::vector<float> x(static_cast<size_t>(fs) / N * N, 0.0f);
            x[0] = 1.0f;
            const auto h = b.Rend(x);
            EXPECT_NEAR(GainDb(h, coin, fs), -3.0103, 0.01);
            EXPECT_NEAR(GainDb(h, 100.0, fs), 0.0, 0.02);
            EXPECT_LT(GainDb(h, 0.5, fs), -21.0);
            // The output is the input minus its low-passed copy, nothing more.
            const double p = std::pow(10.0, -16.0 / fs);
            EXPECT_NEAR(h[0], p, 1e-6);
            EXPECT_NEAR(h[1], -(1.0 - p) * p, 1e-7);
        }
    }
}

// Port 1 mixes every value of every source with gliding amounts (a new
// connection weighs 0.0949574 of its target after one frame at 44100 Hz);
// TraitementBuffer takes the audio from a buffer instead, at most N samples.
TEST(FiltreDynamique, MelangeAudioEtTraitementBuffer) {
    Banc b(44100.0f, CFiltreDynamique::kTypeDirect);
    const double p = std::pow(10.0, -16.0 / 44100.0);
    CSourceEssai deux(N, 0.0f);
    for (int k = 0; k < N; ++k) deux.tValeurs[k] = k % 2 ? 1.0f : -1.0f;
    ASSERT_EQ(b.f.ConnectionEntree(CFiltreDynamique::kPortAudio, &deux.sEchange, 9, 0, 0), 0);
    b.f.AmountConnectionEntree(9, CFiltreDynamique::kPortAudio, 0, 1.0f);
    b.f.AmountConnectionEntree(1, CFiltreDynamique::kPortAudio, 0, 0.5f);
    b.audio.Remplit(2.0f);
    b.f.Traitement();
    // First source: 0.5 x 2 = 1 (its amount was already 1 and glides to 0.5:
    // 1 + (0.5 - 1) x 0.0949574); second: 0.0949574 x +-1.
    const double a1 = 1.0 + (0.5 - 1.0) * 0.0949574, a2 = 0.0949574;
    double etat = 0.0;  // the DC blocker, step by step
    for (int k = 0; k < N; ++k) {
        const double x = 2.0 * a1 + a2 * deux.tValeurs[k];
        etat = p * etat + (1.0 - p) * x;
        ASSERT_NEAR(b.sortie->pBuffer[k], x - etat, 1e-5) << k;
    }

    // A count above N is held to N: nothing beyond the frame is read or written.
    Banc c(44100.0f, CFiltreDynamique::kTypeDirect);
    std::vector<float> x(3 * N, 0.25f);
    c.f.TraitementBuffer(x.data(), 3 * N);
    EXPECT_NEAR(c.sortie->pBuffer[N - 1], 0.25 * std::pow(p, N), 1e-6);
    c.f.TraitementBuffer(x.data(), 4);  // a shorter count fills only its samples
    EXPECT_NEAR(c.sortie->pBuffer[3], 0.25 * std::pow(p, N + 4), 1e-6);
    EXPECT_NEAR(c.sortie->pBuffer[4], 0.25 * std::pow(p, 5), 1e-6);
}

// Quiet frames: from the 21st frame in a row whose first sample is tiny or
// negative, every frame flushes values below 1e-37; an exact 0 first sample
// neither counts nor resets, 1e-20 and above resets.
TEST(FiltreDynamique, TramesCalmesPurgeesApres21) {
    Banc b(44100.0f, CFiltreDynamique::kTypeDirect, 1000.0f, 0.0f);
    auto remplit = [&](float premier, float autres) {
        b.audio.tValeurs[0] = premier;
        for (int k = 1; k < N; ++k) b.audio.tValeurs[k] = autres;
    };
    // -1e-34 passes the DC blocker unchanged (its low-passed share flushes to 0).
    remplit(-1e-34f, 5e-38f);
    for (int t = 1; t <= 20; ++t) {
        b.f.Traitement();
        ASSERT_EQ(b.f.TramesCalmes(), t);
        ASSERT_EQ(b.sortie->pBuffer[1], 5e-38f) << t;
    }
    b.f.Traitement();  // 21st: flush, the count stays at 20
    EXPECT_EQ(b.f.TramesCalmes(), 20);
    EXPECT_EQ(b.sortie->pBuffer[0], -1e-34f);
    for (int k = 1; k < N; ++k) EXPECT_EQ(b.sortie->pBuffer[k], 0.0f) << k;
    b.f.Traitement();  // and every further quiet frame
    EXPECT_EQ(b.sortie->pBuffer[5], 0.0f);
    // An exact 0 first sample changes nothing: no flush, no reset.
    remplit(0.0f, 5e-38f);
    b.f.Traitement();
    EXPECT_EQ(b.f.TramesCalmes(), 20);
    EXPECT_EQ(b.sortie->pBuffer[5], 5e-38f);
    // A first sample at 1e-20 or above resets the count (1e-19 stays above
    // 1e-20 after the DC blocker); a tiny one counts again.
    remplit(1e-19f, 0.0f);
    b.f.Traitement();
    EXPECT_EQ(b.f.TramesCalmes(), 0);
    remplit(1e-21f, 0.0f);
    b.f.Traitement();
    EXPECT_EQ(b.f.TramesCalmes(), 1);
}

// Restart zeroes the current frame but keeps the ladder's stages ringing.
TEST(FiltreDynamique, RestartGardeLaResonanceEtEffaceLaTrame) {
    Banc b(44100.0f, CFiltreDynamique::kTypeLadder, 1000.0f, 3.9f);
    b.Silence(0.1);
    std::vector<float> x(N * 4, 0.0f);
    x[0] = 1.0f;
    const auto avant = b.Rend(x);
    const double etage = b.f.SortieEtage(3);
    ASSERT_GT(mesures::Crete(avant.data() + 3 * N, N), 0.05);
    b.f.Restart();
    for (int k = 0; k < N; ++k) ASSERT_EQ(b.sortie->pBuffer[k], 0.0f) << k;
    EXPECT_EQ(b.f.SortieEtage(3), etage);
    const auto apres = b.Silence(0.01);
    EXPECT_GT(mesures::Crete(apres.data(), N), 0.05);
}

// Switching off zeroes the frame; switching on snaps amounts, cutoff,
// resonance and level to their targets and keeps the frame; the first idle
// frame after the last user leaves clears the frame and the filter memories once.
TEST(FiltreDynamique, ActifEtRepos) {
    Banc b(44100.0f, CFiltreDynamique::kTypeLadder, 1000.0f, 3.9f);
    b.audio.Remplit(0.5f);
    b.f.Traitement();
    b.f.SetFiltre(2000.0f, 1.0f, 0.0f, CFiltreDynamique::kTypeLadder, 0.5f, 0.0f, 0);
    b.f.AmountConnectionEntree(1, CFiltreDynamique::kPortAudio, 0, 0.25f);
    b.f.Actif(0);
    for (int k = 0; k < N; ++k) ASSERT_EQ(b.sortie->pBuffer[k], 0.0f);
    b.sortie->pBuffer[0] = 3.0f;
    b.f.Actif(1);
    EXPECT_EQ(b.sortie->pBuffer[0], 3.0f);
    EXPECT_EQ(b.f.Coupure(), 2000.0f);
    EXPECT_EQ(b.f.Resonance(), 1.0f);
    EXPECT_EQ(b.f.Niveau(), 0.5f);
    b.f.Traitement();
    ASSERT_NE(b.f.SortieEtage(3), 0.0);
    ASSERT_NE(b.f.EtatDc(), 0.0f);
    b.f.LibereStructureEchangeSortie();
    b.f.Traitement();
    for (int k = 0; k < N; ++k) ASSERT_EQ(b.sortie->pBuffer[k], 0.0f);
    EXPECT_EQ(b.f.SortieEtage(3), 0.0);
    EXPECT_EQ(b.f.EtatDc(), 0.0f);
}

// No non-finite output: white noise with extreme settings at rates
// from 22050 to 192000 Hz, with per-sample cutoff and resonance modulation.
TEST(FiltreDynamique, BruitBlancReglagesExtremesResteFini) {
    std::mt19937 gen(11);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    struct Reglage {
        int type;
        float fc, res;
    };
    const Reglage reglages[] = {
        {8, 5.0f, 0.0f},   {8, 10000.0f, 4.0f}, {7, 1e6f, 4.0f},   {7, 5.0f, 100.0f},
        {8, 20000.0f, -3.0f}, {5, 5.0f, 0.2f},  {5, 10000.0f, 40.0f}, {5, 1e6f, 1000.0f},
        {5, 20000.0f, 0.0f}, {9, 1000.0f, 1.0f}};
    for (float fs : {22050.0f, 44100.0f, 96000.0f, 192000.0f}) {
        for (const Reglage& r : reglages) {
            for (float modulation : {0.0f, 200.0f, -200.0f}) {
                SCOPED_TRACE(testing::Message() << fs << " Hz, type " << r.type << ", fc " << r.fc
                                                << ", res " << r.res << ", mod " << modulation);
                Banc b(fs, r.type, r.fc, r.res);
                CSourceEssai coupure(N), res(N);
                b.f.ConnectionEntree(CFiltreDynamique::kPortCoupure, &coupure.sEchange, 2, 0, 0);
                b.f.AmountConnectionEntree(2, CFiltreDynamique::kPortCoupure, 0, 1.0f);
                b.f.ConnectionEntree(CFiltreDynamique::kPortResonance, &res.sEchange, 3, 0, 0);
                b.f.AmountConnectionEntree(3, CFiltreDynamique::kPortResonance, 0, 1.0f);
                b.f.SetCompatibiliteV111(modulation < 0 ? 1 : 0);
                for (int t = 0; t < 200; ++t) {
                    for (int k = 0; k < N; ++k) {
                        b.audio.tValeurs[k] = 4.0f * d(gen);
                        coupure.tValeurs[k] = modulation * d(gen);
                        res.tValeurs[k] = modulation != 0.0f ? d(gen) : 0.0f;
                    }
                    b.f.Traitement();
                    for (int k = 0; k < N; ++k) ASSERT_TRUE(std::isfinite(b.sortie->pBuffer[k])) << t;
                }
            }
        }
    }
}

// Setters, restarts, switching and the unused entry points allocate nothing.
TEST(FiltreDynamique, AucuneAllocationDansLesReglages) {
    Banc b(44100.0f, CFiltreDynamique::kTypeLadderAleat, 800.0f, 3.0f);
    CSourceEssai mod(N, 0.5f);
    b.f.ConnectionEntree(CFiltreDynamique::kPortCoupure, &mod.sEchange, 2, 0, 0);
    std::vector<float> x(N, 0.25f);
    CCompteurAllocations compteur;
    for (int t = 0; t < 50; ++t) {
        b.f.SetFiltre(300.0f + 50.0f * t, 0.1f * (t % 40), 0.0f, 5 + (t % 4), 0.8f, 0.0f, 0);
        b.f.SetTune(1.0f + 0.01f * t);
        b.f.SetCompatibiliteV111(t & 1);
        b.f.SetQuality(t);
        if (t % 7 == 0) b.f.Restart();
        if (t % 11 == 0) {
            b.f.Actif(0);
            b.f.Actif(1);
        }
        b.f.Traitement();
        b.f.TraitementBuffer(x.data(), N / 2);
        b.f.TraitementModulation();
        if (t == 25) b.f.ChgtFreq(48000.0f);
    }
    EXPECT_EQ(compteur.Nombre(), 0u);
}

// The separation families: the measured rows as given, the filled rows between
// their neighbours, every value positive (the stage needs a positive frequency).
TEST(FiltreDynamique, TablesDeSeparation) {
    using namespace separation_ladder;
    EXPECT_EQ(sTableAdrFreqSeparationTable[0][27], 11000.0f);
    EXPECT_EQ(sTableAdrFreqSeparationTable[13][27], 26500.0f);
    EXPECT_EQ(sTableAdrFreqSeparationTable[5][29], 160000.0f);
    EXPECT_EQ(sTableAdrCSeparationTable[1][29], sTableAdrCSeparationTable[0][29]);
    EXPECT_EQ(sTableAdrLSeparationTable[13][29], 0.4f);
    const float* const* familles[] = {sTableAdrFreqSeparationTable, sTableAdrCSeparationTable,
                                      sTableAdrLSeparationTable};
    const int mesurees[] = {0, 5, 13};  // resonance 0, 2, 4
    for (const float* const* fam : familles) {
        for (int c = 0; c < 30; ++c) {
            for (int s = 0; s < 2; ++s) {
                const float a = fam[mesurees[s]][c], z = fam[mesurees[s + 1]][c];
                for (int j = mesurees[s] + 1; j < mesurees[s + 1]; ++j) {
                    EXPECT_GE(fam[j][c], std::min(a, z) * 0.9999f) << j << " " << c;
                    EXPECT_LE(fam[j][c], std::max(a, z) * 1.0001f) << j << " " << c;
                }
            }
            for (int j = 0; j < 14; ++j) EXPECT_GT(fam[j][c], 0.0f);
        }
    }
}

// The precise variant designs its stages at the full cutoff for four times
// the rate, so its -3 dB point sits at the same share of the cutoff at every rate.
TEST(FiltreDynamique, VariantePreciseSuitLaCoupureATouteCadence) {
    for (float fs : kFreqsEch) {
        for (float fc : {300.0f, 3000.0f}) {
            SCOPED_TRACE(testing::Message() << fs << " Hz, cutoff " << fc);
            Banc b(fs, CFiltreDynamique::kTypeDirect, fc, 0.0f);
            std::vector<float> x(N, 0.0f), h;
            for (int t = 0; t < static_cast<int>(0.5 * fs / N); ++t) {
                x[0] = t == static_cast<int>(0.2 * fs / N) ? 1.0f : 0.0f;
                b.f.TraitementBuffer(x.data(), N);
                b.f.CalculFiltreMLadderPrec(N);
                if (t >= static_cast<int>(0.2 * fs / N)) h.insert(h.end(), b.sortie->pBuffer, b.sortie->pBuffer + N);
            }
            const double g0 = GainLadderDb(h, fc / 10, fs);
            EXPECT_NEAR(g0, 9.05, 0.1);
            const double f3 = Franchissement(h, fs, g0 - 3.0, fc / 10, fs * 0.49);
            EXPECT_NEAR(f3 / fc, kRapportMoinsTrois, kRapportMoinsTrois * 0.02);
        }
    }
}

// The same setting sounds the same at every rate: the self-oscillation pitch
// at resonance 4 and the -3 dB point at resonance 0 of a 1000 Hz setting
// agree within 30 cents across 44.1, 48, 88.2 and 96 kHz.
TEST(FiltreDynamique, MemeCoupureATouteCadence) {
    const float cadences[] = {44100.0f, 48000.0f, 88200.0f, 96000.0f};
    constexpr double fc = 1000.0;
    double hauteurMin = 1e9, hauteurMax = 0.0, coinMin = 1e9, coinMax = 0.0;
    for (float fs : cadences) {
        SCOPED_TRACE(testing::Message() << fs << " Hz");
        Banc osc(fs, CFiltreDynamique::kTypeLadder, static_cast<float>(fc), 4.0f);
        osc.f.DeconnectionEntree(CFiltreDynamique::kPortAudio, 1);
        const double fo = FrequenceOscillation(osc.Silence(1.5), fs);
        EXPECT_LT(std::fabs(mesures::EcartCents(fo, fc)), kToleranceCents) << fo;
        hauteurMin = std::min(hauteurMin, fo);
        hauteurMax = std::max(hauteurMax, fo);

        Banc lin(fs, CFiltreDynamique::kTypeLadder, static_cast<float>(fc), 0.0f);
        const auto h = lin.ReponseImpulsion(0.3);
        const double g0 = GainLadderDb(h, fc / 10, fs);
        const double f3 = Franchissement(h, fs, g0 - 3.0, fc / 10, fs * 0.49);
        EXPECT_NEAR(f3 / fc, kRapportMoinsTrois, kRapportMoinsTrois * 0.02);
        coinMin = std::min(coinMin, f3);
        coinMax = std::max(coinMax, f3);
    }
    EXPECT_LT(mesures::EcartCents(hauteurMax, hauteurMin), 30.0) << hauteurMin << " .. " << hauteurMax;
    EXPECT_LT(mesures::EcartCents(coinMax, coinMin), 30.0) << coinMin << " .. " << coinMax;
}

// The fast arctangent and power of two keep their stated errors, with
// their edges: the switch to 1 / x at |x| = 1, huge and infinite arguments,
// exponents at the rounding boundary and out of range.
TEST(FiltreDynamique, FonctionsRapidesDansLeurErreur) {
    using namespace fonctions_rapides;
    double eAtan = 0.0;
    for (double x = -50.0; x <= 50.0; x += 0.00037) eAtan = std::max(eAtan, std::fabs(AtanRapide(x) - std::atan(x)));
    for (double x : {1.0, -1.0, std::nextafter(1.0, 2.0), 1e6, -1e300, 1e-300, 0.0})
        eAtan = std::max(eAtan, std::fabs(AtanRapide(x) - std::atan(x)));
    EXPECT_LE(eAtan, kErreurMaxAtan);
    EXPECT_GT(eAtan, kErreurMaxAtan / 100.0);  // the stated bound is a real one, not a wide margin
    EXPECT_DOUBLE_EQ(AtanRapide(HUGE_VAL), kPi / 2);
    EXPECT_DOUBLE_EQ(AtanRapide(-HUGE_VAL), -kPi / 2);
    double eExp2 = 0.0;
    for (double x = -60.0; x <= 60.0; x += 0.00071)
        eExp2 = std::max(eExp2, std::fabs(Exp2Rapide(x) / std::exp2(x) - 1.0));
    for (double x : {-1000.0, 1000.0, 0.5, -0.5, 2.5, -2.5, 0.0})
        eExp2 = std::max(eExp2, std::fabs(Exp2Rapide(x) / std::exp2(x) - 1.0));
    EXPECT_LE(eExp2, kErreurMaxExp2);
    EXPECT_DOUBLE_EQ(Exp2Rapide(1e9), Exp2Rapide(1000.0));
    EXPECT_DOUBLE_EQ(Exp2Rapide(std::nan("")), Exp2Rapide(-1000.0));
}

// The fast ladder against its exact form (standard arctangent and power,
// stages one after the other): noise through sweeps of the cutoff (per-sample
// modulation over 8 octaves) at fixed resonances up to self-oscillation, and a
// resonance sweep, at 44.1, 48 and 96 kHz, types 7 and 8; the difference stays
// 90 dB below the exact output (relative RMS).
TEST(FiltreDynamique, FormeRapideAMoinsQuatreVingtDixDb) {
    struct Cas {
        int type;
        float res;         // fixed resonance, or the start of the sweep
        bool bBalayageRes;  // resonance swept 0 -> 4.2 through port 3
        bool bCompat;
    };
    const Cas cas[] = {{8, 0.0f, false, false}, {8, 1.0f, false, false}, {8, 3.0f, false, false},
                       {8, 3.9f, false, false}, {8, 4.0f, false, false}, {7, 3.5f, false, false},
                       {7, 4.0f, false, true},  {8, 0.0f, true, false},  {7, 0.0f, true, false}};
    for (float fs : kFreqsEch) {
        for (const Cas& c : cas) {
            SCOPED_TRACE(testing::Message() << fs << " Hz, type " << c.type << ", res " << c.res
                                            << (c.bBalayageRes ? " swept" : ""));
            std::vector<float> sorties[2];
            for (int exact = 0; exact < 2; ++exact) {
                Banc b(fs, c.type, 100.0f, c.res);
                b.f.SetCalculExact(exact);
                b.f.SetCompatibiliteV111(c.bCompat ? 1 : 0);
                CSourceEssai coupure(N), res(N, 0.0f, kCadenceTrame);
                b.f.ConnectionEntree(CFiltreDynamique::kPortCoupure, &coupure.sEchange, 2, 0, 0);
                b.f.AmountConnectionEntree(2, CFiltreDynamique::kPortCoupure, 0, 1.0f);
                b.f.ConnectionEntree(CFiltreDynamique::kPortResonance, &res.sEchange, 3, 0, 0);
                b.f.AmountConnectionEntree(3, CFiltreDynamique::kPortResonance, 0, 1.0f);
                std::mt19937 gen(5);
                std::uniform_real_distribution<float> d(-0.5f, 0.5f);
                const int trames = static_cast<int>(1.0 * fs / N);
                for (int t = 0; t < trames; ++t) {
                    // Cutoff from 100 Hz up 8 octaves and back (a triangle), per sample.
                    for (int k = 0; k < N; ++k) {
                        const double phase = static_cast<double>(t * N + k) / (trames * N);
                        const double demiTons = 96.0 * (1.0 - std::fabs(2.0 * phase - 1.0));
                        coupure.tValeurs[k] = static_cast<float>(c.bCompat ? demiTons / 4.0 : demiTons);
                        b.audio.tValeurs[k] = d(gen);
                    }
                    if (c.bBalayageRes) res.Remplit(1.05f * t / trames);
                    b.f.Traitement();
                    sorties[exact].insert(sorties[exact].end(), b.sortie->pBuffer, b.sortie->pBuffer + N);
                }
            }
            double e = 0.0, r = 0.0;
            for (size_t i = 0; i < sorties[0].size(); ++i) {
                const double diff = static_cast<double>(sorties[0][i]) - sorties[1][i];
                e += diff * diff;
                r += static_cast<double>(sorties[1][i]) * sorties[1][i];
            }
            ASSERT_GT(r, 0.0);
            EXPECT_LT(10.0 * std::log10(e / r), -90.0);
        }
    }
}

// ---- 12 dB mode (type 5): the resonance is a Q.

TEST(FiltreDynamique12dB, PenteDouzeDbParOctaveEtNiveauPlein) {
    for (float fs : kFreqsEch) {
        for (float fc : {300.0f, 1000.0f}) {
            SCOPED_TRACE(testing::Message() << fs << " Hz, cutoff " << fc);
            Banc b(fs, CFiltreDynamique::kType12dB, fc, 0.707f);
            const auto h = b.ReponseImpulsion(0.3);
            EXPECT_NEAR(GainDb(h, 2 * fc, fs) - GainDb(h, 4 * fc, fs), 12.0, 1.0);
            // The pass band is at the full output level (the ladder runs at half).
            EXPECT_NEAR(GainLadderDb(h, fc / 10, fs), 0.0, 0.1);
            // Q 0.707: 3 dB down at the cutoff.
            EXPECT_NEAR(GainLadderDb(h, fc, fs), -3.0, 0.3);
            b.Regle(CFiltreDynamique::kType12dB, fc, 0.707f, 0.5f);
            const auto h2 = b.ReponseImpulsion(0.3);
            EXPECT_NEAR(GainLadderDb(h2, fc / 10, fs), -6.02, 0.1);
        }
    }
}

// Cutoff and Q are clamped before the design: 20..20000 Hz, 0.5..40; a
// modulation below -192 semitones gives 20 Hz; port 3 counts 40 x its value.
TEST(FiltreDynamique12dB, BornesDeLaConception) {
    struct Cas {
        float fc, q, modCoupure, modQ;
        float coupure, qAttendu;
    };
    const Cas cas[] = {
        {1000.0f, 0.707f, 0.0f, 0.0f, 1000.0f, 0.707f},
        {5.0f, 0.1f, 0.0f, 0.0f, 20.0f, 0.5f},
        {30000.0f, 100.0f, 0.0f, 0.0f, 20000.0f, 40.0f},
        {1000.0f, 1.0f, 12.0f, 0.5f, 2000.0f, 21.0f},
        {15000.0f, 1.0f, 12.0f, -0.5f, 20000.0f, 0.5f},
        {1000.0f, 1.0f, -193.0f, 0.0f, 20.0f, 1.0f},
        {1000.0f, 1.0f, 193.0f, 0.0f, 20000.0f, 1.0f},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(testing::Message() << c.fc << " Hz, Q " << c.q << ", " << c.modCoupure << ", " << c.modQ);
        Banc b(44100.0f, CFiltreDynamique::kType12dB, c.fc, c.q);
        CSourceEssai coupure(N, c.modCoupure, kCadenceTrame), q(N, c.modQ, kCadenceTrame);
        b.f.ConnectionEntree(CFiltreDynamique::kPortCoupure, &coupure.sEchange, 2, 0, 0);
        b.f.AmountConnectionEntree(2, CFiltreDynamique::kPortCoupure, 0, 1.0f);
        b.f.ConnectionEntree(CFiltreDynamique::kPortResonance, &q.sEchange, 3, 0, 0);
        b.f.AmountConnectionEntree(3, CFiltreDynamique::kPortResonance, 0, 1.0f);
        b.Silence(0.05);  // the per-frame modulation settles through its 2 ms smoother
        EXPECT_NEAR(b.f.Mode12dB().fCoupureConception, c.coupure, c.coupure * 1e-3);
        EXPECT_NEAR(b.f.Mode12dB().fQConception, c.qAttendu, c.qAttendu * 1e-3);
    }
}

// Samples beyond +-1.5 are clamped (the ladder types have no such clamp).
TEST(FiltreDynamique12dB, SortieBorneeA15) {
    for (float fs : kFreqsEch) {
        Banc b(fs, CFiltreDynamique::kType12dB, 5000.0f, 0.707f);
        std::vector<float> x(static_cast<size_t>(0.2 * fs / N) * N);
        for (size_t i = 0; i < x.size(); ++i) x[i] = 5.0f * static_cast<float>(std::sin(2.0 * kPi * 200.0 * i / fs));
        const auto y = b.Rend(x);
        EXPECT_EQ(mesures::Crete(y), 1.5);
        const long n = std::count_if(y.begin(), y.end(), [](float v) { return std::fabs(v) == 1.5f; });
        EXPECT_GT(n, static_cast<long>(y.size() / 4));
        b.Regle(CFiltreDynamique::kTypeLadder, 5000.0f, 0.0f);
        EXPECT_GT(mesures::Crete(b.Rend(x)), 5.0);
    }
}

// Above 44100 Hz a design cutoff below the first table point (20 x rate /
// 44100) is designed directly: a two-pole low-pass whose gain at the cutoff is Q.
TEST(FiltreDynamique12dB, SousLePremierPointConceptionDirecte) {
    Banc b(96000.0f, CFiltreDynamique::kType12dB, 30.0f, 2.0f);
    const auto h = b.ReponseImpulsion(2.0);
    EXPECT_EQ(b.f.Mode12dB().iCodeConception, CFiltre12dBVoix::kCodePasseBas);
    EXPECT_NEAR(GainLadderDb(h, 30.0, 96000.0), 20.0 * std::log10(2.0), 0.1);
    EXPECT_NEAR(GainLadderDb(h, 3.0, 96000.0), 0.0, 0.1);
    Banc c(96000.0f, CFiltreDynamique::kType12dB, 50.0f, 2.0f);
    c.f.Traitement();
    EXPECT_EQ(c.f.Mode12dB().iCodeConception, 7);
}

// With a per-sample cutoff source the design follows it sample by sample and
// ends on the buffer's extra value (0); a per-frame source designs once.
TEST(FiltreDynamique12dB, ReconceptionParEchantillon) {
    for (int cadence : {kCadenceEchantillon, kCadenceTrame}) {
        Banc b(44100.0f, CFiltreDynamique::kType12dB, 1000.0f, 1.0f);
        CSourceEssai coupure(N, 12.0f, cadence);
        b.f.ConnectionEntree(CFiltreDynamique::kPortCoupure, &coupure.sEchange, 2, 0, 0);
        b.f.AmountConnectionEntree(2, CFiltreDynamique::kPortCoupure, 0, 1.0f);
        b.Silence(0.05);
        const float attendu = cadence == kCadenceEchantillon ? 1000.0f : 2000.0f;
        EXPECT_NEAR(b.f.Mode12dB().fCoupureConception, attendu, 1.0f) << cadence;
    }
}

}  // namespace
