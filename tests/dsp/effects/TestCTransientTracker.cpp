#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "dsp/effects/CTransientTracker.h"
#include "support/Mesures.h"
#include "support/ProtocoleModuleTests.h"

// The protocol tests watch the detection follower (output 2). Each frame runs
// the engine's path with two input buffers, then the protocol path, which
// clears the outputs once when nobody uses them any more.
template <>
struct stBancModule<CTransientTracker> {
    static constexpr int kNMax = 256;
    static void Init(CTransientTracker& m, float fFreqEch, int N) {
        m.Init(fFreqEch, N);
        m.SetTransientTracker(0.5f, 0.2f, 50.0f, 1.0f);
    }
    static void Traitement(CTransientTracker& m) {
        static float a[kNMax], b[kNMax];
        static int trame = 0;
        ++trame;
        for (int k = 0; k < kNMax; ++k) {
            a[k] = (trame % 5 == 0) ? 0.5f * ((k % 9) - 4) : 0.0f;
            b[k] = 0.01f;
        }
        m.TraitementBuffer(a, b);
        m.Traitement();
    }
    static stEchangeAudio* Prend(CTransientTracker& m) {
        return m.GetStructureEchangeSortie(CTransientTracker::kSortieSuiveur);
    }
    static void Libere(CTransientTracker& m) { m.LibereStructureEchangeSortie(CTransientTracker::kSortieSuiveur); }
    static void Active(CTransientTracker& m) { m.Actif(1); }
    static constexpr bool kEffacementUnique = true;
};

INSTANTIATE_TYPED_TEST_SUITE_P(TransientTracker, ProtocoleModule, ::testing::Types<CTransientTracker>);

namespace {

constexpr int N = 44;

// The four outputs of a tracker, frame after frame.
struct stRendu {
    std::vector<float> trigger;    // one value per frame (output 1)
    std::vector<float> suiveur;    // output 2, per sample
    std::vector<float> porte;      // output 3
    std::vector<float> impulsion;  // output 4
    int NbTriggers() const {
        int n = 0;
        for (float t : trigger) n += t == 1.0f;
        return n;
    }
};

class Tracker {
public:
    explicit Tracker(float fFreqEch, std::initializer_list<int> sorties = {1, 2, 3, 4}) : fs(fFreqEch) {
        t.Init(fFreqEch, N);
        for (int s : sorties) t.GetStructureEchangeSortie(s);
        for (int s = 1; s <= 4; ++s) ech[s - 1] = t.GetStructureEchangeSortie(s);
        for (int s = 1; s <= 4; ++s) t.LibereStructureEchangeSortie(s);
    }
    ~Tracker() { t.Fin(); }
    stRendu Rend(const std::vector<float>& x) {
        stRendu r;
        std::vector<float> zero(N, 0.0f);
        for (size_t i = 0; i + N <= x.size(); i += N) {
            t.TraitementBuffer(x.data() + i, zero.data());
            r.trigger.push_back(ech[0]->pBuffer[0]);
            r.suiveur.insert(r.suiveur.end(), ech[1]->pBuffer, ech[1]->pBuffer + N);
            r.porte.insert(r.porte.end(), ech[2]->pBuffer, ech[2]->pBuffer + N);
            r.impulsion.insert(r.impulsion.end(), ech[3]->pBuffer, ech[3]->pBuffer + N);
        }
        return r;
    }
    float fs;
    CTransientTracker t;
    stEchangeAudio* ech[4] = {};
};

size_t Longueur(double secondes, float fs) { return static_cast<size_t>(secondes * fs / N) * N; }

// Drum-like hits: a decaying 180 Hz tone with a noise click, at the given times.
std::vector<float> Frappes(const std::vector<double>& instants, double secondes, float fs) {
    std::vector<float> x(Longueur(secondes, fs), 0.0f);
    std::uint32_t alea = 99;
    for (double t0 : instants) {
        const size_t i0 = static_cast<size_t>(t0 * fs);
        for (size_t i = i0; i < x.size(); ++i) {
            const double t = (i - i0) / double(fs);
            alea = alea * 1664525u + 1013904223u;
            const double bruit = ((alea >> 8) / double(1 << 24) - 0.5) * std::exp(-t / 0.004);
            x[i] += static_cast<float>(0.7 * (std::sin(2.0 * M_PI * 180.0 * t) * std::exp(-t / 0.06) + bruit));
        }
    }
    return x;
}

// A tone that fades in over 200 ms and then holds.
std::vector<float> SonTenu(double f, double secondes, float fs) {
    std::vector<float> x(Longueur(secondes, fs));
    for (size_t i = 0; i < x.size(); ++i) {
        const double t = i / double(fs);
        x[i] = static_cast<float>(0.5 * std::min(1.0, t / 0.2) * std::sin(2.0 * M_PI * f * t));
    }
    return x;
}

// Time (s) for a decaying output to fall from a to a / e, measured after its maximum.
double ConstanteDeTemps(const std::vector<float>& y, float fs, double a) {
    size_t iMax = 0;
    for (size_t i = 0; i < y.size(); ++i)
        if (y[i] > y[iMax]) iMax = i;
    long i1 = -1, i2 = -1;
    for (size_t i = iMax; i < y.size(); ++i) {
        if (i1 < 0 && y[i] <= a) i1 = static_cast<long>(i);
        if (i2 < 0 && y[i] <= a / M_E) {
            i2 = static_cast<long>(i);
            break;
        }
    }
    EXPECT_GE(i1, 0);
    EXPECT_GT(i2, i1);
    return (i2 - i1) / double(fs);
}

}  // namespace

// After Init and before any setting both envelopes run with the same times:
// no detection and no trigger, whatever the input.
TEST(TransientTracker, RienAvantLeReglage) {
    Tracker tr(44100.0f);
    const auto r = tr.Rend(Frappes({0.05, 0.4}, 0.8, 44100.0f));
    EXPECT_EQ(r.NbTriggers(), 0);
    EXPECT_EQ(mesures::Crete(r.suiveur), 0.0);
    EXPECT_EQ(mesures::Crete(r.porte), 0.0);
    EXPECT_EQ(mesures::Crete(r.impulsion), 0.0);
}

// One trigger per drum hit, in the frame of its onset, at every rate and for
// the sensitivities below the top of the table; none on a steady tone.
TEST(TransientTracker, TriggerSurFrappeEtPasSurSonTenu) {
    for (float fs : {44100.0f, 48000.0f, 96000.0f}) {
        for (float fSens : {0.0f, 0.3f, 0.6f, 0.85f}) {
            SCOPED_TRACE(::testing::Message() << fs << " Hz, sensitivity " << fSens);
            Tracker tr(fs);
            tr.t.SetTransientTracker(0.5f, fSens, 50.0f, 1.0f);
            const std::vector<double> instants = {0.1, 0.5, 0.9};
            const auto r = tr.Rend(Frappes(instants, 1.3, fs));
            ASSERT_EQ(r.NbTriggers(), 3);
            for (double t0 : instants) {
                const size_t trame = static_cast<size_t>(t0 * fs) / N;
                EXPECT_EQ(r.trigger[trame], 1.0f) << t0;
                EXPECT_EQ(r.trigger[trame + 1], 0.0f) << t0;
            }
            // A tone's start from silence is itself a rise (the law compares the
            // envelopes relatively, however soft the start); once it holds,
            // nothing is detected: no trigger, and the follower only falls.
            for (double f : {110.0, 440.0, 2000.0}) {
                Tracker ton(fs);
                ton.t.SetTransientTracker(0.5f, fSens, 50.0f, 1.0f);
                const auto s = ton.Rend(SonTenu(f, 1.2, fs));
                const size_t debut = Longueur(0.3, fs);
                for (size_t i = debut / N; i < s.trigger.size(); ++i) ASSERT_EQ(s.trigger[i], 0.0f) << f << " " << i;
                for (size_t i = debut; i < s.suiveur.size(); ++i)
                    ASSERT_LE(s.suiveur[i], s.suiveur[i - 1]) << f << " " << i;
            }
        }
    }
}

// Above a sensitivity of about 0.923 the threshold passes 1 and the relative
// rise can never reach it: no detection at all.
TEST(TransientTracker, SensibiliteMaximaleNeDetecteRien) {
    for (float fSens : {0.93f, 1.0f, 3.0f}) {
        Tracker tr(48000.0f);
        tr.t.SetTransientTracker(0.5f, fSens, 50.0f, 1.0f);
        const auto r = tr.Rend(Frappes({0.1, 0.5}, 0.8, 48000.0f));
        EXPECT_EQ(r.NbTriggers(), 0) << fSens;
        EXPECT_EQ(mesures::Crete(r.suiveur), 0.0) << fSens;
    }
}

// The settings' tables: thresholds and gains read by the 11-point lookup.
TEST(TransientTracker, TablesDesReglages) {
    CTransientTracker t;
    t.Init(44100.0f, N);
    struct stCas {
        float fTemps, fSens, fSeuil, fGain1Db, fGain2Db;
    };
    // Gain 1 is the sensitivity's dB times the time's factor.
    for (const stCas c : {stCas{0.0f, 0.0f, 0.45f, 14.0f * 1.1f, 0.0f},
                          stCas{1.0f, 1.0f, 2.0f, 5.0f * 0.85f, -15.0f},
                          stCas{0.5f, 0.25f, 0.525f, 11.5f * 1.0f, -7.25f},
                          stCas{0.35f, 0.9f, 0.7f, 7.7f * (1.04f * 0.5f + 1.02f * 0.5f), -12.5f},
                          stCas{-2.0f, 7.0f, 2.0f, 5.0f * 1.1f, -15.0f}}) {
        t.SetTransientTracker(c.fTemps, c.fSens, 20.0f, 1.0f);
        EXPECT_NEAR(t.GetSeuil(), c.fSeuil, 1e-6f) << c.fSens;
        EXPECT_NEAR(t.GetGain1(), std::pow(10.0, c.fGain1Db / 20.0), 1e-4) << c.fSens;
        EXPECT_NEAR(t.GetGain2(), std::pow(10.0, c.fGain2Db / 20.0), 1e-5) << c.fSens;
        EXPECT_EQ(t.GetLoi(), 1);
    }
    EXPECT_FLOAT_EQ(CTransientTracker::ParamVersTable(0.05f, std::vector<float>{1, 3}.data(), 2), 1.1f);
    t.Fin();
}

// A step from silence: the fast envelope jumps at once, the slow one rises
// with 3 ms, so the relative rise starts near 1: full detection at once.
// Under the gain law a level step is detected from the two gains.
TEST(TransientTracker, EnveloppesEtLois) {
    const float fs = 44100.0f;
    Tracker tr(fs, {2});
    tr.t.SetTransientTracker(0.5f, 0.0f, 50.0f, 1.0f);
    std::vector<float> x(Longueur(0.2, fs), 0.0f);
    for (size_t i = N; i < x.size(); ++i) x[i] = 0.5f;
    const auto r = tr.Rend(x);
    EXPECT_EQ(r.suiveur[N], 1.0f);
    // The envelopes of a constant input: the fast one takes it at once, the
    // slow one approaches it with 3 ms.
    Tracker lent(fs, {2});
    lent.t.SetTransientTracker(0.5f, 0.0f, 50.0f, 1.0f);
    lent.Rend(std::vector<float>(N, -0.5f));
    const float* env = lent.t.GetEnveloppeLente();
    const double c3ms = 1.0 - std::exp(-1.0 / (3.0 * 44.1));
    for (int k : {0, 10, N - 1}) {
        EXPECT_NEAR(env[k], 0.5 * (1.0 - std::pow(1.0 - c3ms, k + 1)), 1e-6) << k;
        EXPECT_EQ(lent.t.GetEnveloppeRapide()[k], 0.5f) << k;
    }

    // Gain law: detection q = (a - g1 b) / (g2 b) clamped to 0..1.
    Tracker gain(fs, {2});
    gain.t.CalculParamImpulse(0.5f, 0.5f);
    EXPECT_EQ(gain.t.GetLoi(), 0);
    EXPECT_NEAR(gain.t.GetGain1(), std::pow(10.0, 12.105 / 20.0), 1e-4);
    EXPECT_NEAR(gain.t.GetGain2(), std::pow(10.0, -6.012 / 20.0), 1e-5);
    float d[N], lente[N], rapide[N];
    double etatRapide = 0.0, etatLent = 0.0;
    gain.t.CalculSignalDetect(x.data() + N, d, lente, rapide, &etatRapide, &etatLent, 2.0f, 0.5f, 0.0f, N);
    for (int i = 0; i < N; ++i) {
        const float q = (rapide[i] - 2.0f * lente[i]) / (0.5f * lente[i]);
        EXPECT_FLOAT_EQ(d[i], std::fmin(1.0f, std::fmax(0.0f, q))) << i;
    }
    gain.t.CalculSignalDetect(x.data() + N, d, lente, rapide, &etatRapide, &etatLent, 2.0f, 0.0f, 0.0f, N);
    for (int i = 0; i < N; ++i) EXPECT_EQ(d[i], 0.0f);
}

// The trigger re-arms only once its peak has decayed below 0.1: about 230 ms
// with the 100 ms decay. The trigger is never scaled by the level.
TEST(TransientTracker, ReArmementDuTrigger) {
    for (float fs : {44100.0f, 96000.0f}) {
        Tracker proche(fs, {1});
        proche.t.SetTransientTracker(0.5f, 0.3f, 50.0f, 0.1f);
        EXPECT_EQ(proche.Rend(Frappes({0.05, 0.25}, 0.6, fs)).NbTriggers(), 1) << fs;
        Tracker loin(fs, {1});
        loin.t.SetTransientTracker(0.5f, 0.3f, 50.0f, 0.1f);
        const auto r = loin.Rend(Frappes({0.05, 0.32}, 0.6, fs));
        EXPECT_EQ(r.NbTriggers(), 2) << fs;
        EXPECT_EQ(mesures::Crete(r.trigger), 1.0);
    }
}

// The impulse envelope rises in about a millisecond to just above 0.99, then
// falls with 10 ms; the follower jumps with the detection and falls with the
// release time; the gated input is the input times the follower; all three
// are scaled by the level.
TEST(TransientTracker, SortiesImpulsionSuiveurEtPorte) {
    for (float fs : {44100.0f, 48000.0f, 96000.0f}) {
        SCOPED_TRACE(fs);
        Tracker tr(fs);
        const float fNiveau = 0.8f;
        tr.t.SetTransientTracker(0.5f, 0.3f, 40.0f, fNiveau);
        tr.Rend(std::vector<float>(Longueur(0.1, fs), 0.0f));  // the level glides to its target
        const auto x = Frappes({0.02}, 0.4, fs);
        const auto r = tr.Rend(x);
        const size_t i0 = static_cast<size_t>(0.02 * fs);

        const double pic = mesures::Crete(r.impulsion);
        EXPECT_GT(pic, 0.99 * fNiveau);
        EXPECT_LT(pic, 1.2 * fNiveau);
        const long iPic = mesures::PremierFranchissement(r.impulsion, 0.99 * fNiveau, true);
        EXPECT_NEAR((iPic - long(i0)) / double(fs), 1e-3 * std::log(1.2 / 0.21), 0.3e-3);
        EXPECT_NEAR(ConstanteDeTemps(r.impulsion, fs, 0.5 * fNiveau), 0.010, 0.0005);

        EXPECT_NEAR(mesures::Crete(r.suiveur), fNiveau, 1e-5);
        EXPECT_NEAR(ConstanteDeTemps(r.suiveur, fs, 0.5 * fNiveau), 0.040, 0.002);
        for (size_t i = 0; i < x.size(); ++i)
            ASSERT_NEAR(r.porte[i], r.suiveur[i] * x[i], 1e-6f) << i;
    }
}

// A level of 0 silences outputs 2, 3 and 4 after the 10 ms glide, not the trigger.
TEST(TransientTracker, NiveauNul) {
    const float fs = 48000.0f;
    Tracker tr(fs);
    tr.t.SetTransientTracker(0.5f, 0.3f, 40.0f, 0.0f);
    tr.Rend(std::vector<float>(Longueur(0.2, fs), 0.0f));
    const auto r = tr.Rend(Frappes({0.05}, 0.3, fs));
    EXPECT_EQ(r.NbTriggers(), 1);
    EXPECT_LT(mesures::Crete(r.suiveur), 1e-6);
    EXPECT_LT(mesures::Crete(r.porte), 1e-6);
    EXPECT_LT(mesures::Crete(r.impulsion), 1e-6);
}

// An output without users is not written and its states stand still; the
// user counts of the outputs are kept apart, and a release beyond an
// output's users does not release the others.
TEST(TransientTracker, SortiesSansUtilisateur) {
    const float fs = 44100.0f;
    Tracker tr(fs, {2});
    tr.t.SetTransientTracker(0.5f, 0.3f, 40.0f, 1.0f);
    for (int s : {1, 3, 4})
        for (int k = 0; k < N; ++k) tr.ech[s - 1]->pBuffer[k] = 7.0f;
    const auto r = tr.Rend(Frappes({0.02}, 0.2, fs));
    EXPECT_GT(mesures::Crete(r.suiveur), 0.5);
    for (float v : r.impulsion) ASSERT_EQ(v, 7.0f);
    for (float v : r.porte) ASSERT_EQ(v, 7.0f);
    for (float v : r.trigger) ASSERT_EQ(v, 7.0f);

    tr.t.LibereStructureEchangeSortie(1);  // output 1 has no user: nothing changes
    tr.t.LibereStructureEchangeSortie(9);
    EXPECT_EQ(tr.t.OnOff(), 1);
    EXPECT_EQ(tr.t.GetNbUtilisateurs(2), 1);
    EXPECT_EQ(tr.t.GetStructureEchangeSortie(0), nullptr);
    EXPECT_EQ(tr.t.GetStructureEchangeSortie(5), nullptr);
    tr.t.LibereStructureEchangeSortie(2);
    EXPECT_EQ(tr.t.OnOff(), 0);
    // Without users the engine's call returns at once.
    for (int k = 0; k < N; ++k) tr.ech[1]->pBuffer[k] = 3.0f;
    std::vector<float> un(N, 1.0f);
    tr.t.TraitementBuffer(un.data(), un.data());
    EXPECT_EQ(tr.ech[1]->pBuffer[0], 3.0f);
}

// The follower, the envelopes and the impulse keep their states across a
// rate change; the times follow the new rate.
TEST(TransientTracker, ChangementDeFrequence) {
    Tracker tr(44100.0f);
    tr.t.SetTransientTracker(0.5f, 0.3f, 40.0f, 1.0f);
    tr.t.ChgtFreq(96000.0f);
    tr.fs = 96000.0f;
    const auto r = tr.Rend(Frappes({0.02}, 0.4, 96000.0f));
    EXPECT_NEAR(ConstanteDeTemps(r.suiveur, 96000.0f, 0.5), 0.040, 0.002);
    EXPECT_NEAR(ConstanteDeTemps(r.impulsion, 96000.0f, 0.5), 0.010, 0.0005);
    EXPECT_EQ(r.NbTriggers(), 1);
}

// The setters and the engine's processing path allocate nothing.
TEST(TransientTracker, AucuneAllocation) {
    Tracker tr(44100.0f);
    std::vector<float> x(N), zero(N, 0.0f);
    for (int k = 0; k < N; ++k) x[k] = (k % 5) * 0.2f - 0.4f;
    CCompteurAllocations compteur;
    for (int t = 0; t < 100; ++t) {
        tr.t.SetTransientTracker(t / 100.0f, 1.0f - t / 100.0f, 5.0f + t, 0.5f);
        if (t == 30) tr.t.SetTimeImpulse(2.0f, 20.0f);
        if (t == 40) tr.t.SetCoeffMesure(10.0f, 0.0f, 40.0f, 3.0f);
        if (t == 50) tr.t.CalculParamImpulse(0.3f, 0.6f);
        if (t == 60) tr.t.ChgtFreq(96000.0f);
        tr.t.TraitementBuffer(x.data(), t % 3 ? zero.data() : x.data());
        tr.t.TraitementMonoSampleSize(x.data(), N / 2);
    }
    EXPECT_EQ(compteur.Nombre(), 0u);
}
