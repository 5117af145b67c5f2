#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dsp/modules/COscillateur.h"
#include "dsp/modules/CTablesStatiques.h"
#include "support/BancModule.h"
#include "support/CompteurAllocations.h"
#include "support/Mesures.h"
#include "support/TableSinusEssai.h"
#include "TestCOscillateurBanc.h"

// The protocol tests drive an oscillator that plays all four shapes in its mix.
template <>
struct stBancModule<COscillateur> {
    static void Init(COscillateur& m, float fFreqEch, int) {
        m.Init(fFreqEch, 1, TableSinusEssai());
        m.SetFrequence(220.0f);
        m.SetFormeOnde(1, 1, 0, 1, 1, 0);
    }
    static void Traitement(COscillateur& m) { m.Traitement(); }
    static stEchangeAudio* Prend(COscillateur& m) { return m.GetStructureEchangeSortie(0); }
    static void Libere(COscillateur& m) { m.LibereStructureEchangeSortie(0); }
    static void Active(COscillateur& m) { m.Actif(1); }
    static constexpr bool kEffacementUnique = true;
};

#include "support/ProtocoleModuleTests.h"

INSTANTIATE_TYPED_TEST_SUITE_P(Oscillateur, ProtocoleModule, ::testing::Types<COscillateur>);

using namespace banc_oscillateur;

namespace {

// ---------------------------------------------------------------------------

TEST(Oscillateur, TrameEtSilenceAvantNiveauEtActivation) {
    for (float fe : kFrequencesEch) {
        Banc b(fe);
        EXPECT_EQ(b.osc.GetNbrEchTraitement(), 44);
        EXPECT_EQ(b.osc.GetAvance(), 88);
        // Handed out at level 0: silent. Not switched on: untouched.
        stEchangeAudio* sinus = b.osc.GetStructureEchangeSortie(COscillateur::kSortieSinus);
        stEchangeAudio* mix = b.osc.GetStructureEchangeSortie(COscillateur::kSortieMix);
        EXPECT_EQ(b.osc.OnOff(), 1);
        for (int k = 0; k < N; ++k) sinus->pBuffer[k] = 5.0f;
        b.osc.Traitement();
        for (int k = 0; k < N; ++k) ASSERT_EQ(sinus->pBuffer[k], 5.0f);
        b.osc.Actif(1);
        b.osc.SetLevel(0.9f, 0);  // index 0 changes nothing
        for (int t = 0; t < 5; ++t) {
            b.osc.Traitement();
            for (int k = 0; k < N; ++k) {
                ASSERT_EQ(sinus->pBuffer[k], 0.0f);
                ASSERT_EQ(mix->pBuffer[k], 0.0f);  // mix levels never set
            }
        }
        // The output-level glide: more than 0.01 away glides with the 50 ms coefficient.
        b.osc.SetLevel(1.0f, COscillateur::kSortieSinus);
        b.osc.Traitement();
        EXPECT_LT(mesures::Crete(sinus->pBuffer, N), 0.03);
        EXPECT_GT(mesures::Crete(sinus->pBuffer, N), 0.0);
    }
}

// Output levels: handed out at its target, a level starts there without
// glide; a change of 0.01 or less is taken at the next frame; a larger one
// glides with the 50 ms per-sample coefficient.
TEST(Oscillateur, GlissementDesNiveauxDeSortie) {
    Banc a(44100.0f, 150.0f, 0.71), b(44100.0f, 150.0f, 0.71);
    a.Prend(COscillateur::kSortieSinus, 1.0f);
    b.Prend(COscillateur::kSortieSinus, 0.7f);
    COscillateur::SetValeurAleatoire(0.71);
    a.Rend(40);
    COscillateur::SetValeurAleatoire(0.71);
    b.Rend(20);
    b.osc.SetLevel(0.708f, COscillateur::kSortieSinus);
    b.Rend(1);
    b.osc.SetLevel(0.2f, COscillateur::kSortieSinus);
    b.Rend(19);
    const double c = 1.0 - std::exp(-1.0 / (50.0 * 44.1));  // 0.000453412
    double niveau = 0.708;
    for (std::size_t i = 0; i < a.rendu[1].size(); ++i) {
        double attendu;
        if (i < 20 * N) {
            attendu = 0.7;
        } else if (i < 21 * N) {
            attendu = 0.708;
        } else {
            niveau -= (niveau - 0.2) * c;
            attendu = niveau;
        }
        ASSERT_NEAR(b.rendu[1][i], a.rendu[1][i] * attendu, 2e-5) << i;
    }
}

// Switched off, outputs 0..4 are zeroed once and the generator waits; switched
// on again it continues the waveform where it stopped.
TEST(Oscillateur, ActifArreteEtReprend) {
    Banc a(48000.0f, 180.0f, 0.33), b(48000.0f, 180.0f, 0.33);
    for (Banc* x : {&a, &b}) x->Prend(COscillateur::kSortieScie);
    COscillateur::SetValeurAleatoire(0.33);
    a.Rend(30);
    COscillateur::SetValeurAleatoire(0.33);
    b.Rend(12);
    b.osc.Actif(0);
    for (int k = 0; k < N; ++k) ASSERT_EQ(b.sorties[3]->pBuffer[k], 0.0f);
    const double r = COscillateur::GetValeurAleatoire();
    for (int t = 0; t < 5; ++t) b.osc.Traitement();
    EXPECT_EQ(COscillateur::GetValeurAleatoire(), r);  // nothing generated
    for (int k = 0; k < N; ++k) ASSERT_EQ(b.sorties[3]->pBuffer[k], 0.0f);
    b.osc.Actif(1);
    // Same frames generated in the same order of the shared random state: the
    // waveform goes on sample for sample as if never stopped.
    b.Rend(18);
    for (std::size_t i = 0; i < a.rendu[3].size(); ++i) ASSERT_EQ(b.rendu[3][i], a.rendu[3][i]) << i;
}

// A level set while the oscillator is off is taken whole when it is switched
// on again (the voice that wakes plays what was set while it slept), on every
// shape's output; while it runs, a level set glides as ever. Checked against
// the same oscillator at unity level, never stopped: the waveform goes on
// where it stopped, so each sample is that oscillator's times the level.
TEST(Oscillateur, ActifPrendLesNiveauxPosesALArret) {
    constexpr float kAvant = 0.8f, kPose = 0.12f, kEnMarche = 0.5f;
    const double c = 1.0 - std::exp(-1.0 / (50.0 * 44.1));  // 50 ms per-sample glide
    for (int s = COscillateur::kSortieSinus; s <= COscillateur::kSortieTriangle; ++s) {
        SCOPED_TRACE("output " + std::to_string(s));
        Banc a(44100.0f, 180.0f, 0.33), b(44100.0f, 180.0f, 0.33);
        a.Prend(s, 1.0f);
        b.Prend(s, kAvant);
        COscillateur::SetValeurAleatoire(0.33);
        a.Rend(40);
        COscillateur::SetValeurAleatoire(0.33);
        b.Rend(12);
        b.osc.Actif(0);
        b.osc.SetLevel(kPose, s);
        b.osc.Traitement();
        b.osc.Actif(1);
        b.Rend(18);
        b.osc.SetLevel(kEnMarche, s);
        b.Rend(10);
        ASSERT_EQ(b.rendu[s].size(), a.rendu[s].size());
        double niveau = kPose;
        for (std::size_t i = 0; i < a.rendu[s].size(); ++i) {
            double attendu;
            if (i < 12 * N) {
                attendu = kAvant;
            } else if (i < 30 * N) {
                attendu = kPose;  // from the first sample after the switch-on
            } else {
                niveau -= (niveau - kEnMarche) * c;
                attendu = niveau;
            }
            ASSERT_NEAR(b.rendu[s][i], a.rendu[s][i] * attendu, 2e-5) << i;
        }
    }
}

// A change of sample rate keeps the waveform going and its pitch right at the
// new rate, with nothing else changed.
TEST(Oscillateur, ChangementDeFrequenceDEchantillonnage) {
    const float f = 523.25f;
    for (float depart : {44100.0f, 96000.0f}) {
        for (float arrivee : kFrequencesEch) {
            if (arrivee == depart) continue;
            Banc b(depart, f);
            for (int s = 1; s <= 4; ++s) b.Prend(s);
            b.Rend(20);
            b.osc.ChgtFreq(arrivee);
            b.fFreqEch = arrivee;
            b.Rend(2);
            const std::size_t debut = b.rendu[1].size();
            b.RendSecondes(0.1);
            for (int s = 1; s <= 4; ++s) {
                const std::vector<float> x = b.Apres(s, debut);
                const double m = mesures::FrequenceParPassagesZero(x.data(), x.size(), arrivee,
                                                                   mesures::Moyenne(x.data(), x.size()));
                EXPECT_NEAR(mesures::EcartCents(m, f), 0.0, 1.0) << depart << " -> " << arrivee << " " << s;
            }
        }
    }
}

// Level ports multiply their output by 1 + sum of amount x value, never by a
// negative factor, and leave the other outputs alone.
TEST(Oscillateur, PortsDeNiveau) {
    struct Cas {
        int port;
        float a1, v1, a2, v2;
        double facteur;
    };
    const Cas cas[] = {
        {COscillateur::kPortNiveauSinus, 0.5f, 1.0f, 0.0f, 0.0f, 1.5},
        {COscillateur::kPortNiveauCarre, -0.25f, 2.0f, 0.3f, 1.0f, 0.8},
        {COscillateur::kPortNiveauScie, 1.0f, -3.0f, 0.0f, 0.0f, 0.0},
        {COscillateur::kPortNiveauTriangle, 2.0f, 0.5f, 1.0f, -0.5f, 1.5},
    };
    for (const Cas& c : cas) {
        Banc a(44100.0f, 250.0f, 0.37), b(44100.0f, 250.0f, 0.37);
        std::vector<float> v1(N, c.v1), v2(N, c.v2);
        v1[1] = 100.0f;  // only the first value of a source counts
        stEchangeAudio s1, s2;
        s1.pBuffer = v1.data();
        s2.pBuffer = v2.data();
        b.osc.ConnectionEntree(c.port, &s1, 1, 0, 0);
        b.osc.AmountConnectionEntree(1, c.port, 0, c.a1);
        if (c.a2 != 0.0f) {
            b.osc.ConnectionEntree(c.port, &s2, 2, 0, 0);
            b.osc.AmountConnectionEntree(2, c.port, 0, c.a2);
        }
        for (Banc* x : {&a, &b})
            for (int s = 1; s <= 4; ++s) x->Prend(s, 0.7f);
        COscillateur::SetValeurAleatoire(0.37);
        a.Rend(60);
        COscillateur::SetValeurAleatoire(0.37);
        b.Rend(60);
        const int sortieVisee = c.port - COscillateur::kPortNiveauSinus + 1;
        for (int s = 1; s <= 4; ++s) {
            const double f = (s == sortieVisee) ? c.facteur : 1.0;
            for (std::size_t i = 40 * N; i < a.rendu[s].size(); ++i)
                ASSERT_NEAR(b.rendu[s][i], a.rendu[s][i] * f, 1e-5) << c.port << " output " << s << " " << i;
        }
    }
}

// A record without value buffer (a sync output) patched to a modulation port
// counts as 0 instead of being read.
TEST(Oscillateur, SourceSansValeursSurUnPortDeModulation) {
    Banc b(44100.0f, 440.0f);
    stEchangeAudio evenements;
    evenements.iNature = kNatureSync;
    ASSERT_EQ(b.osc.ConnectionEntree(COscillateur::kPortPitch, &evenements, 9, 0, 0), 0);
    b.osc.AmountConnectionEntree(9, COscillateur::kPortPitch, 0, 12.0f);
    stEchangeAudio* sync = b.Prend(COscillateur::kSortieSynchro);
    b.Prend(COscillateur::kSortieSinus);
    b.Rend(10);
    EXPECT_NEAR(sync->fEchelleA, 1.0f / 440.0f, 1e-8f);
}

// Setters, connection changes and a rate change allocate nothing.
TEST(Oscillateur, SansAllocationAvecSynchroEtSetters) {
    CTablesStatiques tables;
    COscillateur maitre, esclave;
    maitre.Init(44100.0f, 1, tables.GetPtrTable(kTableSinus));
    esclave.Init(44100.0f, 2, tables.GetPtrTable(kTableSinus));
    stEchangeAudio* sync = maitre.GetStructureEchangeSortie(COscillateur::kSortieSynchro);
    maitre.SetLevel(1.0f, COscillateur::kSortieScie);
    maitre.GetStructureEchangeSortie(COscillateur::kSortieScie);
    maitre.Actif(1);
    std::vector<float> valeur(N, 0.3f);
    stEchangeAudio source;
    source.pBuffer = valeur.data();
    for (int s = 0; s < 6; ++s) esclave.GetStructureEchangeSortie(s);
    esclave.Actif(1);
    CCompteurAllocations compteur;
    for (int t = 0; t < 300; ++t) {
        esclave.SetFrequence(100.0f + t);
        esclave.SetWidth(0.2f + 0.002f * t, 0, 0);
        esclave.SetLevel(0.5f, 1 + t % 4);
        esclave.DeTuneFreq(0.01f, 0.0001f);
        esclave.SetFormeOnde(t & 1, 1, 0, (t >> 1) & 1, 1, t % 3);
        esclave.SetSynchro(t % 3);
        if (t % 50 == 0) esclave.ConnectionEntree(COscillateur::kPortSynchro, sync, 1, 0, 0);
        if (t % 50 == 25) esclave.DeconnectionEntree(COscillateur::kPortSynchro, 1);
        esclave.ConnectionEntree(7 + t % 6, &source, t % 5, 0, 0);
        esclave.AmountConnectionEntree(t % 5, 7 + t % 6, 0, 0.5f);
        if (t % 7 == 0) esclave.DeconnectionEntree(7 + t % 6, t % 5);
        if (t == 150) esclave.ChgtFreq(192000.0f);
        if (t == 200) esclave.ChgtFreq(48000.0f);
        if (t == 250) esclave.LibereStructureEchangeSortie(0);
        maitre.Traitement();
        esclave.Traitement();
    }
    EXPECT_EQ(compteur.Nombre(), 0u);
    maitre.Fin();
    esclave.Fin();
}

}  // namespace
