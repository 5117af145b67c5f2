#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/modules/CLfo.h"
#include "dsp/modules/CTablesStatiques.h"
#include "support/CompteurAllocations.h"
#include "support/Mesures.h"
#include "support/ProtocoleModuleTests.h"
#include "support/TableSinusEssai.h"

// The LFO's Init takes the sine table and the voice's two flags (both 0); the
// protocol tests watch the mix output.
template <>
struct stBancModule<CLfo> {
    static void Init(CLfo& m, float fFreqEch, int N) { m.Init(fFreqEch, TableSinusEssai(), N, 0, 0); }
    static void Traitement(CLfo& m) { m.Traitement(); }
    static stEchangeAudio* Prend(CLfo& m) { return m.GetStructureEchangeSortie(CLfo::kSortieMix); }
    static void Libere(CLfo& m) { m.LibereStructureEchangeSortie(CLfo::kSortieMix); }
    static void Active(CLfo&) {}
    static constexpr bool kEffacementUnique = true;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Lfo, ProtocoleModule, ::testing::Types<CLfo>);

namespace {

constexpr double kPi = 3.14159265358979323846;

// An LFO initialised with the engine's shared sine table.
class BancLfo {
public:
    explicit BancLfo(float fs = 44100.0f, int n = 44) : N(n), fFreqEch(fs) {
        lfo.Init(fs, tables.GetPtrTable(kTableSinus), N, 0, 0);
    }
    ~BancLfo() { lfo.Fin(); }
    stEchangeAudio* Prend(int s) {
        stEchangeAudio* e = lfo.GetStructureEchangeSortie(s);
        sorties.push_back(e);
        return e;
    }
    // Runs frames and answers one value per frame of the given output. Every
    // frame is checked to publish one value in all N samples.
    std::vector<float> Rend(stEchangeAudio* s, int nbTrames) {
        std::vector<float> v;
        for (int i = 0; i < nbTrames; ++i) {
            lfo.Traitement();
            for (int k = 1; k < N; ++k) EXPECT_EQ(s->pBuffer[k], s->pBuffer[0]);
            EXPECT_EQ(s->iCadence, kCadenceTrame);
            v.push_back(s->pBuffer[0]);
        }
        return v;
    }
    int Trames(double secondes) const { return static_cast<int>(secondes * fFreqEch / N); }
    double CadenceTrames() const { return fFreqEch / N; }

    int N;
    float fFreqEch;
    CTablesStatiques tables;
    CLfo lfo;
    std::vector<stEchangeAudio*> sorties;
};

// Frequency of a per-frame wave by its rising crossings of a centre level.
double Frequence(const std::vector<float>& v, double cadence, double centre = 0.0) {
    return mesures::FrequenceParPassagesZero(v.data(), v.size(), cadence, centre);
}

// The triangle under the voice's flags is (t + 0.5) x 0.8: centred on 0.4.
constexpr double kCentreTriangle = 0.4;

// ----------------------------------------------------------------- frequency

struct stCasOnde {
    int sortie;
    double facteur;  // wave frequency / ramp-integrator frequency f
    double centre;
};
const stCasOnde kOndes[] = {{CLfo::kSortieSinus, 2.0, 0.0},
                            {CLfo::kSortieRampe, 2.0, 0.0},
                            {CLfo::kSortieTriangle, 1.0, kCentreTriangle},
                            {CLfo::kSortieCarre, 1.0, 0.0}};

class FrequenceLfo : public ::testing::TestWithParam<float> {};

// Free rate R: f = R / 2, the sine and the ramp run at R, the triangle and the
// square at R / 2.
TEST_P(FrequenceLfo, OndesLibres) {
    for (const stCasOnde& c : kOndes) {
        BancLfo b(GetParam());
        stEchangeAudio* s = b.Prend(c.sortie);
        b.lfo.LfoFrequence(3.0f, 1.0);
        const auto v = b.Rend(s, b.Trames(6.0));
        EXPECT_NEAR(Frequence(v, b.CadenceTrames(), c.centre), 1.5 * c.facteur, 0.004 * c.facteur)
            << "output " << c.sortie;
    }
}

// Synced: f = tempo x ratio / 60, a negative ratio divides the beat rate.
TEST_P(FrequenceLfo, OndesSynchronisees) {
    struct stSync {
        double ratio, f;
    };
    for (const stSync sy : {stSync{1.0, 1.5}, stSync{2.0, 3.0}, stSync{-4.0, 0.375}}) {
        for (const stCasOnde& c : kOndes) {
            BancLfo b(GetParam());
            stEchangeAudio* s = b.Prend(c.sortie);
            b.lfo.LfoFrequence(7.0f, sy.ratio);
            b.lfo.LfoFrequenceSynchro(1, 90.0f);
            const auto v = b.Rend(s, b.Trames(sy.f < 1.0 ? 12.0 : 5.0));
            const double attendue = sy.f * c.facteur;
            EXPECT_NEAR(Frequence(v, b.CadenceTrames(), c.centre), attendue, 0.004 * attendue)
                << "ratio " << sy.ratio << " output " << c.sortie;
        }
    }
}

// After a switch from 44.1 kHz the frame step follows the new rate: the LFO
// keeps its frequency in Hz.
TEST_P(FrequenceLfo, ChgtFreqGardeLaFrequenceEnHertz) {
    BancLfo b(44100.0f);
    stEchangeAudio* s = b.Prend(CLfo::kSortieCarre);
    b.lfo.LfoFrequence(4.0f, 1.0);
    b.Rend(s, 10);
    b.lfo.ChgtFreq(GetParam());
    b.fFreqEch = GetParam();
    EXPECT_FLOAT_EQ(b.lfo.PasTrame(), b.N / GetParam());
    const auto v = b.Rend(s, b.Trames(5.0));
    EXPECT_NEAR(Frequence(v, b.CadenceTrames()), 2.0, 0.008);
}

INSTANTIATE_TEST_SUITE_P(Cadences, FrequenceLfo, ::testing::Values(44100.0f, 48000.0f, 96000.0f));

TEST(Lfo, ModulationDeLaFrequenceEnDemiTons) {
    BancLfo b;
    stEchangeAudio* s = b.Prend(CLfo::kSortieCarre);
    CSourceEssai mod(b.N, 12.0f);
    b.lfo.LfoFrequence(2.0f, 1.0);
    ASSERT_EQ(b.lfo.ConnectionEntree(CLfo::kPortFrequence, &mod.sEchange, 1, 0, 0), 0);
    b.lfo.AmountConnectionEntree(1, CLfo::kPortFrequence, 0, 1.0f);
    b.Rend(s, 1);
    EXPECT_NEAR(b.lfo.Frequence(), 1.0 * 2.0000011, 1e-6);  // q^12
    const auto v = b.Rend(s, b.Trames(5.0));
    EXPECT_NEAR(Frequence(v, b.CadenceTrames()), 2.0, 0.01);
    // A modulated rate never exceeds 50 Hz...
    mod.Remplit(200.0f);
    b.Rend(s, 1);
    EXPECT_EQ(b.lfo.Frequence(), 50.0f);
    // ...nor falls below 1e-5 Hz.
    mod.Remplit(-400.0f);
    b.Rend(s, 1);
    EXPECT_EQ(b.lfo.Frequence(), 1e-5f);
    // Removing the connection goes back to the setting.
    b.lfo.DeconnectionEntree(CLfo::kPortFrequence, 1);
    b.Rend(s, 1);
    EXPECT_FLOAT_EQ(b.lfo.Frequence(), 1.0f);
    // An unmodulated synced rate can exceed 50 Hz: 600 bpm x 8 / 60 = 80 Hz.
    b.lfo.LfoFrequence(1.0f, 8.0);
    b.lfo.LfoFrequenceSynchro(1, 600.0f);
    b.Rend(s, 1);
    EXPECT_FLOAT_EQ(b.lfo.Frequence(), 80.0f);
}

// ----------------------------------------------------------------- width

double FractionPositive(const std::vector<float>& v) {
    double n = 0;
    for (float x : v) n += x > 0.0f;
    return n / v.size();
}
double FractionMontante(const std::vector<float>& v) {
    double n = 0;
    for (size_t i = 1; i < v.size(); ++i) n += v[i] > v[i - 1];
    return n / (v.size() - 1);
}

TEST(Lfo, LargeurFaconneTriangleEtCarre) {
    struct stCas {
        float largeur, modulation, effective;
    };
    // Width 0.25; 0.25 modulated by +1 gives 0.5; 0.75 by +1 holds at 0.99.
    for (const stCas c : {stCas{0.25f, 0.0f, 0.25f}, stCas{0.25f, 1.0f, 0.5f},
                          stCas{0.75f, 0.0f, 0.75f}, stCas{0.75f, 1.0f, 0.99f}}) {
        BancLfo b;
        stEchangeAudio* carre = b.Prend(CLfo::kSortieCarre);
        stEchangeAudio* tri = b.Prend(CLfo::kSortieTriangle);
        CSourceEssai mod(b.N, c.modulation);
        b.lfo.LfoFrequence(4.0f, 1.0);
        b.lfo.LfoWidth(c.largeur);
        if (c.modulation != 0.0f) {
            b.lfo.ConnectionEntree(CLfo::kPortLargeur, &mod.sEchange, 1, 0, 0);
            b.lfo.AmountConnectionEntree(1, CLfo::kPortLargeur, 0, 1.0f);
        }
        std::vector<float> vc, vt;
        for (int i = 0; i < b.Trames(10.0); ++i) {
            b.lfo.Traitement();
            vc.push_back(carre->pBuffer[0]);
            vt.push_back(tri->pBuffer[0]);
        }
        EXPECT_FLOAT_EQ(b.lfo.LargeurEffective(), c.effective);
        // The triangle rises for w of the period; the square is +level while it falls.
        EXPECT_NEAR(FractionMontante(vt), c.effective, 0.01) << c.largeur << " " << c.modulation;
        EXPECT_NEAR(FractionPositive(vc), 1.0 - c.effective, 0.01)
            << c.largeur << " " << c.modulation;
        EXPECT_NEAR(Frequence(vc, b.CadenceTrames()), 2.0, 0.01);
    }
    BancLfo b;
    b.lfo.LfoWidth(2.0f);
    b.lfo.LfoWidth(-1.0f);
    stEchangeAudio* s = b.Prend(CLfo::kSortieCarre);
    b.Rend(s, 1);
    EXPECT_FLOAT_EQ(b.lfo.LargeurEffective(), 0.01f);
}

// Above the width 0.5 the integrator falls below -1 in the rising half (to
// -197 at 0.99); the ramp output is held at -1 there, its timing unchanged.
TEST(Lfo, RampeTenueEntreMoinsUnEtUn) {
    for (float w : {0.5f, 0.75f, 0.99f}) {
        BancLfo b;
        stEchangeAudio* rampe = b.Prend(CLfo::kSortieRampe);
        stEchangeAudio* carre = b.Prend(CLfo::kSortieCarre);
        b.lfo.LfoFrequence(2.0f, 1.0);
        b.lfo.LfoWidth(w);
        std::vector<float> vr, vc;
        for (int i = 0; i < b.Trames(5.0); ++i) {
            b.lfo.Traitement();
            vr.push_back(rampe->pBuffer[0]);
            vc.push_back(carre->pBuffer[0]);
        }
        EXPECT_LE(mesures::Crete(vr), 1.0) << w;
        long nbAMoinsUn = 0;
        for (float x : vr) nbAMoinsUn += x == -1.0f;
        if (w > 0.5f) {
            // Held at -1 for most of the rising half.
            EXPECT_GT(nbAMoinsUn, 0.5 * w * vr.size() * (1.0 - (1.0 - w) / w)) << w;
        } else {
            EXPECT_EQ(nbAMoinsUn, 0);
            EXPECT_NEAR(Frequence(vr, b.CadenceTrames()), 2.0, 0.01);
        }
        EXPECT_NEAR(FractionPositive(vc), 1.0 - w, 0.01) << w;
        EXPECT_NEAR(Frequence(vc, b.CadenceTrames()), 1.0, 0.005) << w;
    }
}

// ----------------------------------------------------------------- depth

class ProfondeurLfo : public ::testing::TestWithParam<float> {};

// One depth connection of 0.5: the depth approaches it by the 8 ms smoothing
// stepped once per frame, and every wave follows.
TEST_P(ProfondeurLfo, LissageDeHuitMs) {
    BancLfo b(GetParam());
    stEchangeAudio* carre = b.Prend(CLfo::kSortieCarre);
    CSourceEssai prof(b.N, 0.5f);
    b.lfo.LfoFrequence(0.01f, 1.0);
    b.lfo.ConnectionEntree(CLfo::kPortProfondeur, &prof.sEchange, 1, 0, 0);
    b.lfo.AmountConnectionEntree(1, CLfo::kPortProfondeur, 0, 1.0f);
    const double c8 = 1.0 - std::exp(-b.N / (8.0 * GetParam() * 0.001));
    if (GetParam() == 44100.0f) {
        EXPECT_NEAR(c8, 0.117253, 1e-6);
    }
    EXPECT_NEAR(b.lfo.Commandes().CoefProfondeur(), c8, 1e-6);
    for (int k = 1; k <= 40; ++k) {
        b.lfo.Traitement();
        const double attendue = 0.5 * (1.0 - std::pow(1.0 - c8, k));
        ASSERT_NEAR(b.lfo.Profondeur(), attendue, 1e-5) << k;
        ASSERT_NEAR(std::fabs(carre->pBuffer[0]), attendue, 1e-5) << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Cadences, ProfondeurLfo, ::testing::Values(44100.0f, 48000.0f, 96000.0f));

TEST(Lfo, ProfondeurNegativeEtDemiPlage) {
    struct stCas {
        int bip;
        float amount, source, profondeur;
    };
    // A negative sum silences; with the bipolar flag 2 and amount -1 a source
    // at +1 gives 0 and a source at -1 gives 1; with amount 1, (x + 1) / 2.
    for (const stCas c :
         {stCas{0, 1.0f, -0.5f, 0.0f}, stCas{2, -1.0f, 1.0f, 0.0f}, stCas{2, -1.0f, -1.0f, 1.0f},
          stCas{2, 1.0f, 0.0f, 0.5f}, stCas{1, 1.0f, 0.3f, 0.3f}}) {
        BancLfo b;
        stEchangeAudio* s = b.Prend(CLfo::kSortieCarre);
        CSourceEssai prof(b.N, c.source);
        b.lfo.ConnectionEntree(CLfo::kPortProfondeur, &prof.sEchange, 1, c.bip, 0);
        b.lfo.AmountConnectionEntree(1, CLfo::kPortProfondeur, 0, c.amount);
        const auto v = b.Rend(s, 300);
        EXPECT_NEAR(b.lfo.Profondeur(), c.profondeur, 1e-5)
            << c.bip << " " << c.amount << " " << c.source;
        EXPECT_NEAR(std::fabs(v.back()), c.profondeur, 1e-5);
        EXPECT_GE(*std::min_element(v.begin(), v.end()), -1.0f);
    }
}

// ----------------------------------------------------------------- reset, start

TEST(Lfo, ResetMaintenuRedemarreLeCycleAChaqueTrame) {
    BancLfo b;
    stEchangeAudio* sinus = b.Prend(CLfo::kSortieSinus);
    stEchangeAudio* tri = b.Prend(CLfo::kSortieTriangle);
    stEchangeAudio* carre = b.Prend(CLfo::kSortieCarre);
    CSourceEssai reset(b.N, 1.0f);
    const float R = 2.0f;  // f = 1 Hz
    b.lfo.LfoFrequence(R, 1.0);
    b.Rend(sinus, 37);
    b.lfo.ConnectionTrigg(CLfo::kPortReset, &reset.sEchange);
    const double dt = b.N / 44100.0;
    for (int i = 0; i < 5; ++i) {
        b.lfo.Traitement();
        // One frame's advance past entry 0 (the sine runs at 2f).
        EXPECT_NEAR(sinus->pBuffer[0], std::sin(2.0 * kPi * 2.0 * dt), 1e-5);
        // One frame's fall below +1 (the slope 2f / (1 - 0.5) = 4f).
        EXPECT_NEAR(tri->pBuffer[0], (1.0 - 4.0 * dt + 0.5) * 0.8, 1e-6);
        EXPECT_EQ(carre->pBuffer[0], 1.0f);
    }
    // Between the thresholds is not high: the cycle runs on.
    reset.Remplit(0.39f);
    b.lfo.Traitement();
    EXPECT_NEAR(sinus->pBuffer[0], std::sin(2.0 * kPi * 2.0 * 2.0 * dt), 1e-5);
    b.lfo.DeconnectionTrigg(CLfo::kPortReset);
    reset.Remplit(1.0f);
    b.lfo.Traitement();
    EXPECT_NEAR(sinus->pBuffer[0], std::sin(2.0 * kPi * 2.0 * 3.0 * dt), 1e-5);
}

TEST(Lfo, PhaseDeDepartDansLePremierQuartEtPropreAChaqueInstance) {
    BancLfo a, b;
    stEchangeAudio* sa = a.Prend(CLfo::kSortieMix);
    stEchangeAudio* sb = b.Prend(CLfo::kSortieMix);
    for (BancLfo* x : {&a, &b}) {
        x->lfo.LfoFrequence(2.0f, 1.0);
        x->lfo.LfoWave(1, 0, 0, 0, 0, 0);
    }
    EXPECT_NE(a.lfo.AleatInstance(), b.lfo.AleatInstance());
    const auto va = a.Rend(sa, 1), vb = b.Rend(sb, 1);
    EXPECT_NE(va[0], vb[0]);
    // Starting within the first quarter: the first value lies at
    // sin(2 pi (r / 4) + one frame's advance), r the instance random.
    const double avance = 2.0 * kPi * 2.0 * a.N / 44100.0;
    EXPECT_NEAR(va[0], std::sin(2.0 * kPi * a.lfo.AleatInstance() * 0.25 + avance), 1e-4);
    EXPECT_NEAR(vb[0], std::sin(2.0 * kPi * b.lfo.AleatInstance() * 0.25 + avance), 1e-4);
    // The 2 Hz sine of the mix.
    const auto v = a.Rend(sa, a.Trames(5.0));
    EXPECT_NEAR(Frequence(v, a.CadenceTrames()), 2.0, 0.01);
    EXPECT_NEAR(mesures::Crete(v), 1.0, 1e-3);
}

// ----------------------------------------------------------------- fade

class FonduLfo : public ::testing::TestWithParam<float> {};

// A rising gate silences the LFO at the end of its frame, holds it silent for
// the delay count in frames, then fades it in with the fade time constant; a
// falling gate freezes the level.
TEST_P(FonduLfo, DelaiPuisMonteeAvecLaConstanteDeFondu) {
    const float fs = GetParam();
    BancLfo b(fs);
    stEchangeAudio* carre = b.Prend(CLfo::kSortieCarre);
    CSourceEssai gate(b.N, 0.0f);
    b.lfo.LfoFrequence(0.01f, 1.0);  // the square stays +level for 100 s
    b.lfo.LfoOutLevel(0.8f);
    b.lfo.LfoDelay(100.0f, 50.0f);
    const int D = static_cast<int>(fs * 0.001f * 100.0f / b.N);
    EXPECT_EQ(b.lfo.Commandes().NbTramesDelai(), D);
    const double coef = 1.0 - std::exp(-1.0 / (50.0 * fs * 0.001 / b.N));
    EXPECT_NEAR(b.lfo.Commandes().CoefFondu(), coef, 1e-6);
    b.lfo.ConnectionTrigg(CLfo::kPortFondu, &gate.sEchange);
    auto v = b.Rend(carre, 3);
    EXPECT_FLOAT_EQ(v.back(), 1.0f);  // level 1 until the gate: the fade has not run yet
    gate.Remplit(1.0f);
    v = b.Rend(carre, 1);  // frame k: the level falls to 0 at its end
    EXPECT_FLOAT_EQ(v[0], 1.0f);
    v = b.Rend(carre, D + 40);
    for (int j = 0; j < D; ++j) ASSERT_EQ(v[j], 0.0f) << j;
    for (int j = D; j < D + 40; ++j)
        ASSERT_NEAR(v[j], 0.8 * (1.0 - std::pow(1.0 - coef, j - D + 1)), 1e-5) << j;
    // The gate falls: the level stays where it is.
    gate.Remplit(0.05f);
    const float fige = b.Rend(carre, 1)[0];
    v = b.Rend(carre, 50);
    for (float x : v) ASSERT_EQ(x, v[0]);
    EXPECT_GT(v[0], fige - 1e-6f);
    // A new rising gate silences again.
    gate.Remplit(0.9f);
    b.Rend(carre, 1);
    EXPECT_EQ(b.Rend(carre, 1)[0], 0.0f);
    // Removing the gate source: the level follows the output level at once.
    b.lfo.DeconnectionTrigg(CLfo::kPortFondu);
    b.Rend(carre, 1);
    EXPECT_FLOAT_EQ(b.Rend(carre, 1)[0], 0.8f);
}

INSTANTIATE_TEST_SUITE_P(Cadences, FonduLfo, ::testing::Values(44100.0f, 48000.0f, 96000.0f));

TEST(Lfo, FonduSansDelai) {
    BancLfo b;
    stEchangeAudio* carre = b.Prend(CLfo::kSortieCarre);
    CSourceEssai gate(b.N, 0.0f);
    b.lfo.LfoFrequence(0.01f, 1.0);
    b.lfo.LfoDelay(0.0f, -3.0f);  // the fade time is raised to 0.01 ms
    const double coef = 1.0 - std::exp(-1.0 / (0.01 * 44.1 / b.N));
    b.lfo.LfoDelay(0.0f, 20.0f);
    const double coef20 = 1.0 - std::exp(-1.0 / (20.0 * 44.1 / b.N));
    EXPECT_GT(coef, 0.999);
    b.lfo.ConnectionTrigg(CLfo::kPortFondu, &gate.sEchange);
    b.Rend(carre, 2);
    gate.Remplit(1.0f);
    const auto v = b.Rend(carre, 3);
    EXPECT_FLOAT_EQ(v[0], 1.0f);
    // D = 0: the approach begins in the gate's own frame.
    EXPECT_NEAR(v[1], coef20, 1e-6);
    EXPECT_NEAR(v[2], 1.0 - std::pow(1.0 - coef20, 2), 1e-6);
}

// ----------------------------------------------------------------- selection

// A wave whose own output is patched keeps moving whatever LfoWave selects,
// and enters the mix.
TEST(Lfo, UneSortieUtiliseeResteCalculee) {
    BancLfo b;
    stEchangeAudio* mix = b.Prend(CLfo::kSortieMix);
    b.lfo.LfoFrequence(4.0f, 1.0);
    b.lfo.LfoWave(1, 0, 0, 0, 0, 0);
    stEchangeAudio* carre = b.Prend(CLfo::kSortieCarre);
    stEchangeAudio* sinus = b.Prend(CLfo::kSortieSinus);
    for (int i = 0; i < 3; ++i) {
        // Any parameter applied again reselects the sine only.
        b.lfo.LfoWave(1, 0, 0, 0, 0, 0);
        b.lfo.LfoWidth(0.5f);
        std::vector<float> vc, vm, vs;
        for (int t = 0; t < b.Trames(1.0); ++t) {
            b.lfo.Traitement();
            vc.push_back(carre->pBuffer[0]);
            vm.push_back(mix->pBuffer[0]);
            vs.push_back(sinus->pBuffer[0]);
            ASSERT_FLOAT_EQ(vm.back(), vc.back() + vs.back());
        }
        EXPECT_NEAR(FractionPositive(vc), 0.5, 0.05);
    }
    // Selecting the triangle with the sine output patched: the sine stays in the mix.
    b.lfo.LibereStructureEchangeSortie(CLfo::kSortieCarre);
    b.lfo.LfoWave(0, 1, 0, 0, 0, 0);
    stEchangeAudio* tri = b.Prend(CLfo::kSortieTriangle);
    b.lfo.Traitement();
    EXPECT_FLOAT_EQ(mix->pBuffer[0], sinus->pBuffer[0] + tri->pBuffer[0]);
    // Released and unselected, the sine leaves the mix.
    b.lfo.LibereStructureEchangeSortie(CLfo::kSortieSinus);
    b.lfo.Traitement();
    EXPECT_FLOAT_EQ(mix->pBuffer[0], tri->pBuffer[0]);
}

TEST(Lfo, PolariteDeLaRampeEtOndeAleatoire) {
    BancLfo b;
    stEchangeAudio* mix = b.Prend(CLfo::kSortieMix);
    b.lfo.LfoFrequence(4.0f, 1.0);
    b.lfo.LfoWave(0, 0, 1, 0, 0, 0);
    const auto up = b.Rend(mix, 100);
    BancLfo c;
    stEchangeAudio* mixc = c.Prend(CLfo::kSortieMix);
    c.lfo.LfoFrequence(4.0f, 1.0);
    c.lfo.LfoWave(0, 0, 0, 1, 0, 0);
    const auto down = c.Rend(mixc, 100);
    // Same integrator start (the instance random differs): opposite slopes.
    EXPECT_LT(up[1] - up[0], 0.0f);
    EXPECT_GT(down[1] - down[0], 0.0f);
    // Random wave: a new value once per cycle of f (2 Hz), within +-level.
    BancLfo r;
    stEchangeAudio* mixr = r.Prend(CLfo::kSortieMix);
    r.lfo.LfoFrequence(4.0f, 1.0);
    r.lfo.LfoWave(0, 0, 0, 0, 0, 1);
    const auto v = r.Rend(mixr, r.Trames(5.0));
    long nbSauts = 0;
    for (size_t i = 1; i < v.size(); ++i) nbSauts += v[i] != v[i - 1];
    EXPECT_NEAR(nbSauts, 10, 1);
    EXPECT_LE(mesures::Crete(v), 1.0);
    EXPECT_GT(mesures::Crete(v), 0.0);
}

// ----------------------------------------------------------------- faults

// Zero or negative rates, tempi and ratios, and calibrations that would turn
// the rate negative, keep the LFO finite and bounded.
TEST(Lfo, AucunReglageNeFaitDiverger) {
    struct stCas {
        float rate;
        double ratio;
        int sync;
        float tempo, reglage;
    };
    for (const stCas c : {stCas{-5.0f, 1.0, 0, 120.0f, 0.0f}, stCas{2.0f, 0.0, 1, 120.0f, 0.0f},
                          stCas{2.0f, 1.0, 1, -120.0f, 0.0f}, stCas{2.0f, -1.0, 1, 0.0f, 0.0f},
                          stCas{2.0f, 1.0, 0, 120.0f, 1e6f}}) {
        BancLfo b;
        stEchangeAudio* s[5];
        for (int o = 0; o < 5; ++o) s[o] = b.Prend(CLfo::kSortieMix + o);
        b.lfo.LfoWave(1, 1, 1, 0, 1, 1);
        b.lfo.LfoFrequence(c.rate, c.ratio);
        b.lfo.LfoFrequenceSynchro(c.sync, c.tempo);
        if (c.reglage != 0.0f) b.lfo.SetReglage(c.reglage);
        for (int i = 0; i < 2000; ++i) {
            b.lfo.Traitement();
            for (int o = 0; o < 5; ++o) {
                ASSERT_TRUE(std::isfinite(s[o]->pBuffer[0])) << o;
                ASSERT_LE(std::fabs(s[o]->pBuffer[0]), 5.0f) << o;
            }
        }
        EXPECT_GE(b.lfo.Frequence(), 1e-5f);
    }
}

TEST(Lfo, SortiesInconnuesEtLiberationsEnTrop) {
    BancLfo b;
    EXPECT_EQ(b.lfo.GetStructureEchangeSortie(4), nullptr);
    EXPECT_EQ(b.lfo.GetStructureEchangeSortie(10), nullptr);
    stEchangeAudio* mix = b.Prend(CLfo::kSortieMix);
    b.lfo.LfoWave(1, 0, 0, 0, 0, 0);
    b.lfo.LibereStructureEchangeSortie(12);
    b.lfo.LibereStructureEchangeSortie(CLfo::kSortieCarre);
    EXPECT_EQ(b.lfo.OnOff(), 1);
    b.Rend(mix, 3);
    EXPECT_NE(mix->pBuffer[0], 0.0f);
    // Connecting the trigger ports through the input operations is refused.
    CSourceEssai src(b.N, 1.0f);
    EXPECT_EQ(b.lfo.ConnectionEntree(CLfo::kPortReset, &src.sEchange, 1, 0, 0), 1);
}

TEST(Lfo, AucuneAllocationDansLesReglagesEtLeTraitement) {
    BancLfo b;
    stEchangeAudio* mix = b.Prend(CLfo::kSortieMix);
    CSourceEssai gate(b.N, 1.0f), reset(b.N, 0.0f), mod(b.N, 0.3f);
    CCompteurAllocations compteur;
    for (int i = 0; i < 300; ++i) {
        b.lfo.LfoFrequence(1.0f + (i % 7), (i % 3) - 1.0);
        b.lfo.LfoFrequenceSynchro(i & 1, 100.0f + i);
        b.lfo.LfoWidth(0.1f * (i % 10));
        b.lfo.LfoOutLevel(0.5f);
        b.lfo.LfoWave(i % 2, (i / 2) % 2, (i / 4) % 2, (i / 8) % 2, (i / 16) % 2, (i / 32) % 2);
        b.lfo.LfoDelay(5.0f, 10.0f);
        b.lfo.ConnectionTrigg(CLfo::kPortFondu, &gate.sEchange);
        b.lfo.ConnectionTrigg(CLfo::kPortReset, &reset.sEchange);
        b.lfo.ConnectionEntree(CLfo::kPortLargeur, &mod.sEchange, 1, 0, 0);
        if (i % 5 == 0) b.lfo.DeconnectionEntree(CLfo::kPortLargeur, 1);
        gate.Remplit((i / 10) % 2 ? 1.0f : 0.0f);
        b.lfo.Traitement();
        ASSERT_TRUE(std::isfinite(mix->pBuffer[0]));
    }
    EXPECT_EQ(compteur.Nombre(), 0u);
}

TEST(Lfo, SortiesParTrameDesLInitEtAideDeRetrait) {
    BancLfo b;
    for (int o = CLfo::kSortieMix; o <= CLfo::kSortieRampe; ++o)
        EXPECT_EQ(b.Prend(o)->iCadence, kCadenceTrame) << o;
    stEntree table[CLfo::kNbSlotsPort];
    int nb = 0;
    for (int cle : {3, 9, 3, 8})
        CLfo::Connection(stEntree{cle, nullptr, 0, 0, 0, 0}, table, &nb, CLfo::kNbSlotsPort);
    EXPECT_EQ(nb, 4);
    EXPECT_EQ(CLfo::Deconnection(table, &nb, 3), 2);
    EXPECT_EQ(table[0].iCle, 9);
    EXPECT_EQ(table[1].iCle, 8);
}

TEST(Lfo, ComptageDesInstances) {
    const auto avant = CLfo::NbInstances();
    {
        CLfo a, b;
        EXPECT_EQ(CLfo::NbInstances(), avant + 2);
    }
    EXPECT_EQ(CLfo::NbInstances(), avant);
}

}  // namespace
