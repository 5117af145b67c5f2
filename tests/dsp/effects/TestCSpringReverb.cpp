#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "dsp/effects/CSpringReverb.h"
#include "support/Mesures.h"
#include "support/ProtocoleModuleTests.h"

// The protocol tests drive the reverb with a send bus of a steady level and a
// modulation bus of zeros, as the engine hands them every frame.
template <>
struct stBancModule<CSpringReverb> {
    static constexpr int kNMax = 256;
    static void Init(CSpringReverb& m, float fFreqEch, int N) { m.Init(fFreqEch, N); }
    static void Traitement(CSpringReverb& m) {
        static float envoi[kNMax], modulation[kNMax];
        for (int k = 0; k < kNMax; ++k) envoi[k] = 0.25f * ((k % 7) - 3);
        m.Traitement(envoi, modulation);
    }
    static stEchangeAudio* Prend(CSpringReverb& m) { return m.GetStructureEchangeSortie(); }
    static void Libere(CSpringReverb& m) { m.LibereStructureEchangeSortie(); }
    static void Active(CSpringReverb&) {}
    static constexpr bool kEffacementUnique = true;
};

INSTANTIATE_TYPED_TEST_SUITE_P(SpringReverb, ProtocoleModule, ::testing::Types<CSpringReverb>);

namespace {

constexpr int N = 44;

// A reverb in use, with the mix, level and mode in force from the first frame
// (a clearing frame takes the settings without glide).
class Reverb {
public:
    Reverb(float fFreqEch, int iMode, float fMix = 1.0f, float fNiveau = 1.0f, bool bInitA44k = false) {
        r.Init(bInitA44k ? 44100.0f : fFreqEch, N);
        if (bInitA44k) r.ChgtFreq(fFreqEch);
        r.SetGain(fMix, fNiveau, iMode);
        r.GetStructureEchangeSortie();
        r.LibereStructureEchangeSortie();
        r.Traitement(nullptr, nullptr);  // clearing frame
        sortie = r.GetStructureEchangeSortie();
    }
    ~Reverb() { r.Fin(); }
    // Renders the send signal frame by frame (its length a multiple of N) with
    // a modulation bus of zeros.
    std::vector<float> Rend(const std::vector<float>& envoi) {
        std::vector<float> out;
        out.reserve(envoi.size());
        std::vector<float> e(N), m(N, 0.0f);
        for (size_t i = 0; i + N <= envoi.size(); i += N) {
            for (int k = 0; k < N; ++k) e[k] = envoi[i + k];
            r.Traitement(e.data(), m.data());
            out.insert(out.end(), sortie->pBuffer, sortie->pBuffer + N);
        }
        return out;
    }
    CSpringReverb r;
    stEchangeAudio* sortie = nullptr;
};

std::vector<float> Impulsion(double secondes, float fFreqEch) {
    std::vector<float> x(static_cast<size_t>(secondes * fFreqEch / N) * N, 0.0f);
    x[0] = 1.0f;
    return x;
}

int Echantillons(float ms, float fFreqEch) {
    const float fEchParMs = fFreqEch * 0.001f;
    return static_cast<int>(ms * fEchParMs + 0.5f);
}

// Reverberation time from the backward-integrated energy of an impulse
// response, extrapolated from the fall between -5 and -35 dB.
double T60(const std::vector<float>& h, float fFreqEch) {
    std::vector<double> e(h.size() + 1, 0.0);
    for (size_t i = h.size(); i-- > 0;) e[i] = e[i + 1] + double(h[i]) * h[i];
    auto temps = [&](double db) {
        for (size_t i = 0; i < h.size(); ++i)
            if (10.0 * std::log10(e[i] / e[0]) <= db) return i / double(fFreqEch);
        return -1.0;
    };
    const double t5 = temps(-5.0), t35 = temps(-35.0);
    EXPECT_GE(t5, 0.0);
    EXPECT_GT(t35, t5);
    return 2.0 * (t35 - t5);
}

struct stModeAttendu {
    int iForme;
    float tPre[3][3];
    float fPreSortieMs, fPreSortieGain;
    float tPrincipal[8][3];
    float tSorties[2][2];
    float fB1, fB2, fG, fGainSortie;
    double dRetour;  // feedback value at 0 Hz
};

const stModeAttendu kModes[3] = {
    {CSpringReverb::kFormeColoree,
     {{0.6f, 2.8f, 0.1f}, {0.5f, 5.8f, 0.15f}, {0.9f, 20.3f, 0.5f}},
     21.1f, 0.3f,
     {{0.6f, 18.1f, 0.1f}, {0.7f, 4.1f, 0.1f}, {4.9f, 7.8f, 0.01f}, {8.9f, 16.8f, 0.1f},
      {18.3f, 80.1f, 0.8f}, {19.7f, 31.5f, 0.1f}, {41.8f, 59.5f, 0.1f}, {61.8f, 79.5f, 0.2f}},
     {{18.2f, 0.4f}, {81.3f, 0.7f}},
     0.04f, 0.0004f, 0.7203f, 4.0f, 0.75},
    {CSpringReverb::kFormeSimple,
     {{0.6f, 2.8f, 0.1f}, {0.5f, 5.8f, 0.15f}, {0.4f, 9.3f, 0.2f}},
     10.1f, 0.2f,
     {{0.6f, 18.1f, 0.3f}, {0.7f, 4.1f, 0.2f}, {4.9f, 7.8f, 0.1f}, {8.9f, 16.8f, 0.1f},
      {18.3f, 80.1f, 0.7f}, {19.7f, 31.5f, 0.1f}, {41.8f, 59.5f, 0.1f}, {61.8f, 79.5f, 0.2f}},
     {{18.2f, 0.7f}, {81.3f, 0.4f}},
     0.04f, 0.0004f, 0.52822f, 4.0f, 0.55},
    {CSpringReverb::kFormeColoree,
     {{0.6f, 2.8f, 0.1f}, {0.5f, 5.8f, 0.15f}, {0.4f, 9.3f, 0.2f}},
     10.1f, 0.2f,
     {{0.6f, 18.3f, 0.1f}, {0.7f, 4.1f, 0.2f}, {4.9f, 7.8f, 0.1f}, {8.9f, 16.8f, 0.1f},
      {18.1f, 80.1f, 0.5f}, {19.7f, 31.5f, 0.1f}, {41.8f, 59.5f, 0.1f}, {61.8f, 79.5f, 0.2f}},
     {{20.1f, 0.7f}, {79.3f, 0.2f}},
     0.05f, 0.000625f, 0.6654375f, 1.0f, 0.7},
};

void VerifieReseau(const CSpringReverb& r, int iMode, float fFreqEch) {
    const stModeAttendu& a = kModes[iMode];
    SCOPED_TRACE(::testing::Message() << "mode " << iMode << " at " << fFreqEch << " Hz");
    EXPECT_EQ(r.GetFormePre(), a.iForme);
    const auto& pre = r.GetReseauPre();
    ASSERT_EQ(pre.iNbSections, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pre.tSections[i].iRetard1, Echantillons(a.tPre[i][0], fFreqEch)) << i;
        EXPECT_EQ(pre.tSections[i].iRetard2, Echantillons(a.tPre[i][1], fFreqEch)) << i;
        EXPECT_FLOAT_EQ(pre.tSections[i].fGain, a.tPre[i][2]) << i;
    }
    ASSERT_EQ(pre.iNbSorties, 1);
    EXPECT_EQ(pre.tRetardSortie[0], Echantillons(a.fPreSortieMs, fFreqEch));
    EXPECT_FLOAT_EQ(pre.tGainSortie[0], a.fPreSortieGain);
    const auto& pr = r.GetReseauPrincipal();
    ASSERT_EQ(pr.iNbSections, 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(pr.tSections[i].iRetard1, Echantillons(a.tPrincipal[i][0], fFreqEch)) << i;
        EXPECT_EQ(pr.tSections[i].iRetard2, Echantillons(a.tPrincipal[i][1], fFreqEch)) << i;
        EXPECT_FLOAT_EQ(pr.tSections[i].fGain, a.tPrincipal[i][2]) << i;
    }
    ASSERT_EQ(pr.iNbSorties, 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(pr.tRetardSortie[i], Echantillons(a.tSorties[i][0], fFreqEch)) << i;
        EXPECT_FLOAT_EQ(pr.tGainSortie[i], a.tSorties[i][1]) << i;
    }
    EXPECT_EQ(r.GetRetardLectureRetour(), Echantillons(125.7f, fFreqEch));
    EXPECT_EQ(r.GetRetardEcritureRetour(), 0);
    EXPECT_FLOAT_EQ(r.GetRetourB1(), a.fB1);
    EXPECT_FLOAT_EQ(r.GetRetourB2(), a.fB2);
    EXPECT_FLOAT_EQ(r.GetRetourG(), a.fG);
    // The damping filter's gain at 0 Hz is the feedback value.
    EXPECT_NEAR(r.GetRetourG() / (1.0 - r.GetRetourB1() + r.GetRetourB2()), a.dRetour, 1e-6);
    EXPECT_FLOAT_EQ(r.GetGainSortie(), a.fGainSortie);
}

}  // namespace

// Each mode's sections, taps, feedback delay and coefficients, at each rate,
// whether the network was built at that rate or rebuilt by a rate change.
TEST(SpringReverb, ReseauDeChaqueModeAChaqueFrequence) {
    for (float fs : {44100.0f, 48000.0f, 96000.0f, 192000.0f}) {
        for (int iMode : {0, 1, 2}) {
            CSpringReverb direct, change;
            direct.Init(fs, N);
            direct.SetGain(0.5f, 1.0f, iMode);
            VerifieReseau(direct, iMode, fs);
            change.Init(44100.0f, N);
            change.SetGain(0.5f, 1.0f, iMode);
            change.ChgtFreq(fs);
            VerifieReseau(change, iMode, fs);
            direct.Fin();
            change.Fin();
        }
    }
}

TEST(SpringReverb, RetardsDonnesEnExemple) {
    CSpringReverb r;
    r.Init(44100.0f, N);
    EXPECT_EQ(r.GetRetardLectureRetour(), 5543);
    EXPECT_EQ(r.GetReseauPrincipal().tSections[0].iRetard1, 26);
    r.ChgtFreq(48000.0f);
    r.SetGain(0.5f, 1.0f, 1);
    EXPECT_EQ(r.GetRetardLectureRetour(), 6034);
    EXPECT_EQ(r.GetReseauPrincipal().tSections[0].iRetard1, 29);
    // The lines hold the longest delays at the highest supported rate.
    EXPECT_GE(r.GetTailleLignePrincipale(), 65536);
    EXPECT_GE(r.GetTailleLignePre(), 4096);
    r.Fin();
}

// A rate change rebuilds the network and the colour filter at once: the
// reverb then sounds as one initialised at that rate, sample for sample, and
// the change allocates nothing.
TEST(SpringReverb, ChangementDeFrequenceSansAllocation) {
    for (float fs : {48000.0f, 96000.0f}) {
        for (int iMode : {0, 1, 2}) {
            Reverb direct(fs, iMode);
            Reverb change(fs, iMode, 1.0f, 1.0f, /*bInitA44k=*/true);
            const auto h1 = direct.Rend(Impulsion(0.5, fs));
            const auto h2 = change.Rend(Impulsion(0.5, fs));
            ASSERT_EQ(h1.size(), h2.size());
            for (size_t i = 0; i < h1.size(); ++i) ASSERT_EQ(h1[i], h2[i]) << fs << " mode " << iMode << " " << i;
        }
    }
    CSpringReverb r;
    r.Init(44100.0f, N);
    r.GetStructureEchangeSortie();
    std::vector<float> e(N, 0.1f), m(N, 0.0f);
    CCompteurAllocations compteur;
    for (float fs : {48000.0f, 96000.0f, 192000.0f, 44100.0f}) {
        r.ChgtFreq(fs);
        r.SetGain(0.3f, 0.8f, (static_cast<int>(fs) / 100) % 3);
        r.SetGain(0.3f, 0.8f, 7);  // an unknown mode keeps the network
        r.Traitement(e.data(), m.data());
    }
    EXPECT_EQ(compteur.Nombre(), 0u);
    r.Fin();
}

// Decay measured from an impulse: the same reverberation time at every rate
// (within 10 %: delays rounded to whole samples move the coloured pre stage's
// comb peaks against its resonance a little),
// ordered by the modes' feedback, and never shorter than the plain feedback
// loop alone would give (the allpass sections only add group delay).
TEST(SpringReverb, DecroissanceMesureeSurUneImpulsion) {
    double t60[3][3];
    const float taux[3] = {44100.0f, 48000.0f, 96000.0f};
    for (int f = 0; f < 3; ++f) {
        for (int iMode = 0; iMode < 3; ++iMode) {
            // Initialised at 44.1 kHz and then moved to the rate, as the engine does.
            Reverb rv(taux[f], iMode, 1.0f, 1.0f, /*bInitA44k=*/true);
            t60[f][iMode] = T60(rv.Rend(Impulsion(12.0, taux[f])), taux[f]);
            const double dPerteParBoucleDb = -20.0 * std::log10(kModes[iMode].dRetour);
            const double dMin = 60.0 / dPerteParBoucleDb * 0.1257;
            EXPECT_GT(t60[f][iMode], dMin) << taux[f] << " mode " << iMode;
            EXPECT_LT(t60[f][iMode], 2.5 * dMin) << taux[f] << " mode " << iMode;
        }
        EXPECT_LT(t60[f][1], t60[f][2]);
        EXPECT_LT(t60[f][2], t60[f][0]);
    }
    for (int f = 1; f < 3; ++f)
        for (int iMode = 0; iMode < 3; ++iMode)
            EXPECT_NEAR(t60[f][iMode], t60[0][iMode], 0.1 * t60[0][iMode]) << taux[f] << " mode " << iMode;
}

// The colour filter: a resonance (Q 20 at 720 Hz in mode 0, Q 5 at 560 Hz in
// mode 2) and a notch an octave above, attenuated by A, from the coefficients;
// and in the output, a steady tone at the notch leaves almost no reverb while
// one at the resonance rings strongly.
TEST(SpringReverb, FiltreDeCouleur) {
    struct stCas {
        int iMode;
        double fResonance, fNotch, Q, A;
    };
    for (const stCas c : {stCas{0, 720.0, 1440.0, 20.0, std::pow(10.0, 1.5)},
                          stCas{2, 560.0, 1120.0, 5.0, std::pow(10.0, 0.75)}}) {
        for (float fs : {44100.0f, 48000.0f, 96000.0f}) {
            SCOPED_TRACE(::testing::Message() << "mode " << c.iMode << " at " << fs);
            CSpringReverb r;
            r.Init(fs, N);
            r.SetGain(1.0f, 1.0f, c.iMode);
            float b[3], a[2], a0;
            r.GetFiltreCouleur(b, a, &a0);
            auto H = [&](double f) {
                const std::complex<double> z1 = std::polar(1.0, -2.0 * M_PI * f / fs);
                return std::abs((double(b[0]) + double(b[1]) * z1 + double(b[2]) * z1 * z1) /
                                (1.0 + double(a[0]) * z1 + double(a[1]) * z1 * z1));
            };
            // The bilinear transform moves an analogue frequency to (fs / pi) atan(pi f / fs).
            auto numerique = [&](double f) { return fs / M_PI * std::atan(M_PI * f / fs); };
            EXPECT_NEAR(H(0.0), 4.0 / c.A, 1e-3 * 4.0 / c.A);
            EXPECT_LT(H(numerique(c.fNotch)), 2e-3);
            // Away from 0 Hz and the notch, the digital response at the warped
            // frequency equals the analogue prototype's.
            const double wn = 2.0 * M_PI * c.fNotch, wr = 2.0 * M_PI * c.fResonance;
            auto Ha = [&](double f) {
                const std::complex<double> s(0.0, 2.0 * M_PI * f);
                return std::abs((s * s + wn * wn) / (c.A * (s * s + (wr / c.Q) * s + wr * wr)));
            };
            for (double f : {100.0, 0.8 * c.fResonance, c.fResonance, 1.1 * c.fResonance, 3000.0, 8000.0})
                EXPECT_NEAR(H(numerique(f)), Ha(f), 0.01 * Ha(f)) << f;
            // At the resonance the gain is (wn^2 - wr^2) Q / (A wr^2) = 3 Q / A.
            EXPECT_NEAR(H(numerique(c.fResonance)), 3.0 * c.Q / c.A, 0.01 * 3.0 * c.Q / c.A);
            r.Fin();

            auto niveau = [&](double f) {
                Reverb rv(fs, c.iMode);
                std::vector<float> x(static_cast<size_t>(1.5 * fs / N) * N);
                for (size_t i = 0; i < x.size(); ++i) x[i] = 0.1f * std::sin(2.0 * M_PI * f * i / fs);
                const auto y = rv.Rend(x);
                return mesures::Rms(y.data() + y.size() / 2, y.size() / 2);
            };
            EXPECT_LT(niveau(numerique(c.fNotch)), 0.02 * niveau(numerique(c.fResonance)));
        }
    }
}

// Mix 0 passes the send times the level; the output never leaves -5 .. 5.
TEST(SpringReverb, MixNulEtLimiteDeSortie) {
    Reverb rv(48000.0f, 1, 0.0f, 0.5f);
    std::vector<float> x(4 * N);
    for (size_t i = 0; i < x.size(); ++i) x[i] = 3.0f * std::sin(0.05f * i);
    x[10] = 9.0f;
    x[11] = 10.0f;
    x[20] = -11.0f;
    x[21] = 1e-38f;  // a tiny send counts as silence
    const auto y = rv.Rend(x);
    for (size_t i = 0; i < x.size(); ++i) {
        const float attendu = i == 21 ? 0.0f : std::fmax(-5.0f, std::fmin(5.0f, x[i] * 0.5f));
        ASSERT_EQ(y[i], attendu) << i;
    }
    // Mix 1 with a send far above the range: every sample is clamped.
    Reverb fort(48000.0f, 0, 1.0f, 1.0f);
    const auto z = fort.Rend(std::vector<float>(48000 / N * N, 100.0f));
    EXPECT_EQ(mesures::Crete(z), 5.0);
    for (float v : z) ASSERT_LE(std::fabs(v), 5.0f);
}

// A burst after ten seconds of silence sounds exactly as in a freshly
// cleared reverb: the silence guards never wipe the onset of a new sound.
TEST(SpringReverb, SalveApresDixSecondesDeSilence) {
    for (float fs : {44100.0f, 48000.0f, 96000.0f}) {
        for (int iMode : {0, 1, 2}) {
            const size_t nSalve = static_cast<size_t>(0.3 * fs / N) * N;
            std::vector<float> salve(nSalve, 0.0f);
            for (size_t i = 0; i < static_cast<size_t>(0.05 * fs); ++i)
                salve[i] = 0.5f * std::sin(2.0 * M_PI * 330.0 * i / fs) * std::exp(-40.0 * i / fs);
            Reverb neuf(fs, iMode);
            const auto attendu = neuf.Rend(salve);

            Reverb apres(fs, iMode);
            std::vector<float> silence(static_cast<size_t>(10.0 * fs / N) * N, 0.0f);
            // Some earlier sound, then ten seconds of silence.
            for (size_t i = 0; i < 2000; ++i) silence[i] = 0.003f * std::sin(0.07 * i);
            apres.Rend(silence);
            const auto y = apres.Rend(salve);
            const double crete = mesures::Crete(attendu);
            ASSERT_GT(crete, 0.01);
            // The tail of the earlier sound has long gone below 1e-6 of the burst.
            for (size_t i = 0; i < nSalve; ++i)
                ASSERT_NEAR(y[i], attendu[i], 1e-5 * crete) << fs << " mode " << iMode << " sample " << i;
        }
    }
}

// A mode change clears the lines and filters; the same mode with other levels
// keeps the tail running.
TEST(SpringReverb, ChangementDeModeEfface) {
    Reverb rv(44100.0f, 1);
    rv.Rend(Impulsion(0.2, 44100.0f));
    rv.r.SetGain(1.0f, 0.5f, 1);
    auto y = rv.Rend(std::vector<float>(10 * N, 0.0f));
    EXPECT_GT(mesures::Crete(y), 1e-3);
    rv.r.SetGain(1.0f, 0.5f, 2);
    y = rv.Rend(std::vector<float>(100 * N, 0.0f));
    EXPECT_EQ(mesures::Crete(y), 0.0);
    EXPECT_EQ(rv.r.GetMode(), 2);
    VerifieReseau(rv.r, 2, 44100.0f);
}

// A restart, or a change of mode (which restarts), leaves nothing of what
// the reverb held: after a loud tail in one mode, the same send renders bit
// for bit what a fresh reverb in the new mode renders, at every rate
// (the lines are emptied by clearing only what the networks can reach).
TEST(SpringReverb, RedemarreeCommeNeuve) {
    const struct {
        int iAvant, iApres;
        bool bRestart;  // Restart itself, else through the change of mode
    } cas[] = {{0, 0, true}, {1, 1, true}, {2, 2, true}, {1, 0, false}, {0, 2, false}, {2, 1, false}};
    for (float fs : {44100.0f, 48000.0f, 96000.0f, 192000.0f}) {
        const size_t n = static_cast<size_t>(0.2 * fs / N) * N;
        std::vector<float> bruit(n), salve(n, 0.0f);
        unsigned x = 12345u;
        for (float& v : bruit) {
            x = x * 1664525u + 1013904223u;
            v = static_cast<float>(static_cast<int>(x >> 9) - (1 << 22)) / static_cast<float>(1 << 22);
        }
        for (size_t i = 0; i < static_cast<size_t>(0.02 * fs); ++i) salve[i] = 0.5f * std::sin(0.05 * i);
        for (const auto& c : cas) {
            Reverb neuve(fs, c.iApres);
            const std::vector<float> attendu = neuve.Rend(salve);
            Reverb rv(fs, c.iAvant);
            rv.Rend(bruit);
            if (c.bRestart)
                rv.r.Restart();
            else
                rv.r.SetGain(1.0f, 1.0f, c.iApres);
            const std::vector<float> y = rv.Rend(salve);
            ASSERT_GT(mesures::Crete(attendu), 0.01);
            for (size_t i = 0; i < n; ++i)
                ASSERT_EQ(y[i], attendu[i]) << fs << " Hz, mode " << c.iAvant << " to " << c.iApres << ", sample " << i;
        }
    }
}

// After the output loses its last user, one frame clears the reverb; when it
// is used again the mix and level start at their settings without a glide.
TEST(SpringReverb, EffacementEtRepriseSansGlissement) {
    Reverb rv(44100.0f, 1, 0.0f, 1.0f);
    rv.Rend(Impulsion(0.1, 44100.0f));
    rv.r.SetGain(0.0f, 0.25f, 1);
    rv.r.LibereStructureEchangeSortie();
    std::vector<float> un(N, 1.0f), zero(N, 0.0f);
    rv.r.Traitement(un.data(), zero.data());
    for (int k = 0; k < N; ++k) ASSERT_EQ(rv.sortie->pBuffer[k], 0.0f);
    rv.r.GetStructureEchangeSortie();
    rv.r.Traitement(un.data(), zero.data());
    for (int k = 0; k < N; ++k) ASSERT_EQ(rv.sortie->pBuffer[k], 0.25f) << k;
}

// The mix modulation: the bus adds to the mix setting (a null bus counts as
// all 1.0); a connection on port 0 whose amount is still 0 zeroes the first
// modulation value; a per-frame source reaches the samples through a 50 ms ramp.
// Mode 1 with mix setting 0 and a steady send of 1: the wet part is still 0 in
// the first samples, so the output is the dry share 1 - mix.
TEST(SpringReverb, ModulationDuMix) {
    const float fs = 44100.0f;
    const float a50 = 1.0f - std::exp(-1.0f / (50.0f * 44.1f));
    std::vector<float> envoi(N, 1.0f), demi(N, 0.5f);
    {
        Reverb rv(fs, 1, 0.0f, 1.0f);
        rv.r.Traitement(envoi.data(), nullptr);
        EXPECT_NEAR(rv.sortie->pBuffer[0], 1.0f - a50, 1e-6f);
        EXPECT_NEAR(rv.sortie->pBuffer[1], (1.0f - a50) * (1.0f - a50), 1e-6f);
    }
    {
        Reverb rv(fs, 1, 0.0f, 1.0f);
        CSourceEssai src(N, 1.0f);
        ASSERT_EQ(rv.r.ConnectionEntree(CSpringReverb::kPortModulation, &src.sEchange, 4, 0, 0), 0);
        rv.r.Traitement(envoi.data(), demi.data());
        EXPECT_NEAR(rv.sortie->pBuffer[0], 1.0f, 1e-6f);
        EXPECT_NEAR(rv.sortie->pBuffer[1], 1.0f - 0.5f * a50, 1e-6f);
    }
    {
        // A per-frame source 0.8 at amount 1: the ramp starts from 0, so the
        // first modulation value is 0.5 x 0.8 a50.
        Reverb rv(fs, 1, 0.0f, 1.0f);
        CSourceEssai lente(N, 0.8f, kCadenceTrame);
        ASSERT_EQ(rv.r.ConnectionEntree(CSpringReverb::kPortModulation, &lente.sEchange, 5, 0, 0), 0);
        rv.r.AmountConnectionEntree(5, CSpringReverb::kPortModulation, 0, 1.0f);
        rv.r.Traitement(envoi.data(), demi.data());
        const float r1 = 0.8f * a50;
        EXPECT_NEAR(rv.sortie->pBuffer[0], 1.0f - 0.5f * r1 * a50, 1e-7f);
    }
}

// The first sound of an impulse through mode 1: section 1 of the main line
// (gain 0.3) sends -0.3 of it from its first tap (0.6 ms) to its second
// (18.1 ms), from where it reaches the 18.2 ms output tap (gain 0.7); the
// output gain is 4. Nothing sounds before, at every rate.
TEST(SpringReverb, PremierEchoDuReseau) {
    for (float fs : {44100.0f, 48000.0f, 96000.0f}) {
        Reverb rv(fs, 1, 1.0f, 1.0f, /*bInitA44k=*/true);
        const auto y = rv.Rend(Impulsion(0.1, fs));
        const int t = Echantillons(0.6f, fs) + Echantillons(18.2f, fs) - Echantillons(18.1f, fs);
        for (int i = 0; i < t; ++i) ASSERT_EQ(y[i], 0.0f) << fs << " " << i;
        EXPECT_FLOAT_EQ(y[t], 4.0f * 0.7f * -0.3f) << fs;
    }
}

namespace {

// After one impulse and 300 s of silence no line cell and no filter state is
// ever a denormal (every written value below 1e-37 is flushed), in every mode
// and at 44.1, 48 and 96 kHz. Checked every 0.1 s; once everything is exactly
// 0 it stays so, and the run ends there.
int SousNormaux(const float* p, int n) {
    int c = 0;
    for (int i = 0; i < n; ++i) c += std::fpclassify(p[i]) == FP_SUBNORMAL;
    return c;
}

TEST(SpringReverbQueue, AucunDenormalApresUneImpulsion) {
    for (float fs : {44100.0f, 48000.0f, 96000.0f}) {
        for (int iMode = 0; iMode < CSpringReverb::kNbModes; ++iMode) {
            SCOPED_TRACE("fs " + std::to_string(fs) + " mode " + std::to_string(iMode));
            Reverb v(fs, iMode, 0.5f);
            std::vector<float> e(N, 0.0f), m(N, 0.0f);
            const int iTramesParControle = static_cast<int>(0.1 * fs / N);
            const int nControles = 3000;
            int c = 0;
            for (; c < nControles; ++c) {
                for (int t = 0; t < iTramesParControle; ++t) {
                    e[0] = (c == 0 && t == 0) ? 1.0f : 0.0f;
                    v.r.Traitement(e.data(), m.data());
                }
                const auto& lp = v.r.GetLignePrincipale();
                const auto& lq = v.r.GetLignePre();
                float etats[CSpringReverb::kNbEtats];
                v.r.GetEtats(etats);
                ASSERT_EQ(SousNormaux(lp.pBuffer, lp.iTaille), 0) << "at " << 0.1 * (c + 1) << " s";
                ASSERT_EQ(SousNormaux(lq.pBuffer, lq.iTaille), 0) << "at " << 0.1 * (c + 1) << " s";
                ASSERT_EQ(SousNormaux(etats, CSpringReverb::kNbEtats), 0) << "at " << 0.1 * (c + 1) << " s";
                bool bNul = etats[3] == 0.0f && etats[4] == 0.0f && etats[5] == 0.0f && etats[6] == 0.0f &&
                            etats[7] == 0.0f && etats[8] == 0.0f;
                for (int i = 0; bNul && i < lp.iTaille; ++i) bNul = lp.pBuffer[i] == 0.0f;
                for (int i = 0; bNul && i < lq.iTaille; ++i) bNul = lq.pBuffer[i] == 0.0f;
                if (bNul && c > 0) break;
            }
            // The tail did decay to silence within the 300 s.
            EXPECT_LT(c, nControles);
        }
    }
}

// A reverb destroyed without Fin frees its lines (checked by the leak
// sanitizer of the sanitizer build); Fin stays safe to repeat.
TEST(SpringReverbQueue, DetruiteSansFin) {
    {
        CSpringReverb r;
        r.Init(96000.0f, N);
    }
    CSpringReverb r;
    r.Init(44100.0f, N);
    r.Fin();
    r.Fin();
    EXPECT_EQ(r.GetTailleLignePrincipale(), 0);
}

}  // namespace
