#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "dsp/modules/CEnveloppe.h"
#include "support/CompteurAllocations.h"
#include "support/ProtocoleModuleTests.h"
#include "TestCEnveloppeBanc.h"

// The protocol tests watch output 22, the plain envelope.
template <>
struct stBancModule<CEnveloppe> {
    static void Init(CEnveloppe& m, float fFreqEch, int N) { m.Init(fFreqEch, N); }
    static void Traitement(CEnveloppe& m) { m.Traitement(); }
    static stEchangeAudio* Prend(CEnveloppe& m) {
        return m.GetStructureEchangeSortie(CEnveloppe::kSortieEnveloppe);
    }
    static void Libere(CEnveloppe& m) {
        m.LibereStructureEchangeSortie(CEnveloppe::kSortieEnveloppe);
    }
    static void Active(CEnveloppe&) {}
    static constexpr bool kEffacementUnique = true;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Enveloppe, ProtocoleModule, ::testing::Types<CEnveloppe>);

using namespace banc_enveloppe;

namespace {

// ----------------------------------------------------------------- idle

TEST(Enveloppe, SansDeclencheurResteAuReposAvecSesValeursDeRepos) {
    BancEnveloppe b;
    b.env.SetOutLevel(0.7f);
    EXPECT_EQ(b.env.Traitement(), E::kRepos);
    for (int k = 0; k < b.N; ++k) {
        ASSERT_EQ(b.sortie[0]->pBuffer[k], 0.0f);
        ASSERT_EQ(b.sortie[1]->pBuffer[k], 0.0f);
        ASSERT_EQ(b.sortie[2]->pBuffer[k], -1.0f);
        ASSERT_FLOAT_EQ(b.sortie[3]->pBuffer[k], -0.7f);
    }
    // Without SetOutLevel the first frame still publishes the rest values.
    BancEnveloppe c;
    EXPECT_EQ(c.env.Traitement(), E::kRepos);
    EXPECT_EQ(c.sortie[2]->pBuffer[0], -1.0f);
    EXPECT_EQ(c.sortie[3]->pBuffer[c.N - 1], -1.0f);
}

// ----------------------------------------------------------------- states

// Distinct successive states, with one-sample frames so that each sample's
// state is seen.
std::vector<int> Parcours(BancEnveloppe& b, const std::vector<std::pair<int, float>>& gates) {
    std::vector<int> etats{b.env.Etat()};
    for (const auto& [trames, g] : gates) {
        b.gate.Remplit(g);
        for (int i = 0; i < trames; ++i) {
            const int e = b.env.Traitement();
            if (e != etats.back()) etats.push_back(e);
        }
    }
    return etats;
}

TEST(Enveloppe, EtatsDuModeGate) {
    // Gate only: delay, attack, on, decay, sustain held, release on the fall, finished.
    BancEnveloppe b(44100.0f, 1);
    b.BrancheGate();
    b.Reglages(2.0f, 5.0f, 0.5f, 10.0f);
    b.env.TempsOn(1.0f);
    EXPECT_EQ(Parcours(b, {{6000, 1.0f}, {30000, 0.0f}}),
              (std::vector<int>{E::kRepos, E::kDelai, E::kAttaque, E::kOn, E::kDecay, E::kSustain,
                                E::kRelease, E::kFini}));
    // A slope level below 1 adds the slope stage between attack and decay.
    BancEnveloppe c(44100.0f, 1);
    c.BrancheGate();
    c.Reglages(2.0f, 5.0f, 0.2f, 10.0f);
    c.env.NiveauSlop(0.6f);
    c.env.TempsSlop(3.0f);
    EXPECT_EQ(Parcours(c, {{6000, 1.0f}, {30000, 0.0f}}),
              (std::vector<int>{E::kRepos, E::kDelai, E::kAttaque, E::kSlope, E::kDecay,
                                E::kSustain, E::kRelease, E::kFini}));
}

TEST(Enveloppe, EtatsDuModeTriggerAvecLoopEtInactivation) {
    BancEnveloppe b(44100.0f, 1);
    b.BrancheDepart();
    b.BrancheGate();
    b.Reglages(2.0f, 5.0f, 0.5f, 10.0f, 1, 1);
    b.env.TempsOff(3.0f);
    b.depart.Remplit(1.0f);
    b.gate.Remplit(1.0f);
    b.env.Traitement();
    b.depart.Remplit(0.0f);
    const std::vector<int> etats = Parcours(b, {{30000, 1.0f}});
    const std::vector<int> cycle{E::kDelai,   E::kAttaque, E::kDecay,
                                 E::kSustain, E::kRelease, E::kOff};
    ASSERT_GE(etats.size(), 2 * cycle.size());
    // The first cycle, then the loop starts again after the off time.
    for (size_t i = 0; i < 2 * cycle.size(); ++i) EXPECT_EQ(etats[i], cycle[i % cycle.size()]) << i;
    b.env.SetInActif(1);
    EXPECT_EQ(b.env.Etat(), E::kRepos);
    b.env.SetInActif(0);
    EXPECT_EQ(b.env.Etat(), E::kRepos);
}

// ----------------------------------------------------------------- life cycle

TEST(Enveloppe, EtatRenduPourLeSommeilDeLaVoix) {
    BancEnveloppe b;
    b.BrancheGate();
    b.Reglages(1.0f, 1.0f, 0.5f, 20.0f);
    b.gate.Remplit(1.0f);
    EXPECT_EQ(b.Trames(1), E::kDelai);
    EXPECT_EQ(b.env.SortieEtatInterne(), E::kDelai);
    b.gate.Remplit(0.0f);
    const int etat = b.Trames(100);
    EXPECT_EQ(etat, E::kFini);
    // Not in use: the first frame resets it once to 6.
    for (int s = 0; s < E::kNbSorties; ++s)
        b.env.LibereStructureEchangeSortie(E::kSortieEnveloppe + s);
    EXPECT_EQ(b.env.SortieEtatInterne(), E::kRepos);
    b.gate.Remplit(1.0f);
    EXPECT_EQ(b.env.Traitement(), E::kRepos);
    EXPECT_EQ(b.env.Traitement(), E::kRepos);
    EXPECT_EQ(b.env.OnOff(), 0);
}

TEST(Enveloppe, RestartGardeLesLisseurs) {
    BancEnveloppe b;
    b.BrancheGate();
    b.Reglages(1.0f, 1.0f, 0.5f, 20.0f);
    b.gate.Remplit(1.0f);
    EXPECT_EQ(b.Trames(30), E::kSustain);
    b.env.Restart();
    EXPECT_EQ(b.env.Etat(), E::kRepos);
    EXPECT_EQ(b.sortie[1]->pBuffer[0], 0.0f);
    // The next start spends its frame in state 7 at the kept value, then the
    // attack rises from there.
    b.env.NoteOn();
    EXPECT_EQ(b.env.Etat(), E::kDemarrage);
    EXPECT_EQ(b.Trames(1), E::kDelai);
    for (int k = 0; k < b.N; ++k) ASSERT_EQ(b.sortie[0]->pBuffer[k], 0.5f);
    EXPECT_EQ(b.Trames(1), E::kAttaque);
    EXPECT_GT(b.trace.back(), 0.5f);
}

TEST(Enveloppe, SortiesInconnuesEtLiberationsEnTrop) {
    BancEnveloppe b;
    EXPECT_EQ(b.env.GetStructureEchangeSortie(21), nullptr);
    EXPECT_EQ(b.env.GetStructureEchangeSortie(26), nullptr);
    // Releasing outputs that have no user (or do not exist) leaves the
    // module in use while output 22 is still read.
    b.env.LibereStructureEchangeSortie(23);
    b.env.LibereStructureEchangeSortie(23);
    b.env.LibereStructureEchangeSortie(30);
    b.env.LibereStructureEchangeSortie(24);
    b.env.LibereStructureEchangeSortie(25);
    EXPECT_EQ(b.env.OnOff(), 1);
    b.BrancheGate();
    b.gate.Remplit(1.0f);
    EXPECT_EQ(b.Trames(2), E::kAttaque);
    EXPECT_GT(b.trace.back(), 0.0f);
}

TEST(Enveloppe, AucuneAllocationDansLesReglagesEtLeTraitement) {
    BancEnveloppe b;
    b.BrancheGate();
    CCompteurAllocations compteur;
    for (int i = 0; i < 200; ++i) {
        b.env.TempsAttaque(1.0f + i);
        b.env.TempsDecay(2.0f);
        b.env.TempsRelease(30.0f);
        b.env.TempsOn(i * 0.1f);
        b.env.TempsOff(3.0f);
        b.env.TempsDelay(1.0f, -2.0, 130.0f, i & 1);
        b.env.NiveauSustain(0.3f);
        b.env.SetOutLevel(0.9f);
        b.env.SetOrdre(0, 1, 1, i & 1, (i >> 1) & 1);
        b.env.SetReglage(0.5f);
        b.gate.Remplit((i / 20) % 2 ? 1.0f : 0.0f);
        b.env.Traitement();
        b.env.ConnectionTrigg(E::kPortDepart, &b.depart.sEchange, 1);
        b.env.DeconnectionTrigg(E::kPortDepart, 1);
    }
    EXPECT_EQ(compteur.Nombre(), 0u);
}

// The generic removal helper removes every slot holding the key and keeps
// the others in order; huge times saturate their counts instead of overflowing.
TEST(Enveloppe, AideDeRetraitEtComptesSatures) {
    stEntree table[E::kNbSlotsPort];
    int nb = 0;
    for (int cle : {4, 7, 5, 7, 6})
        E::Connection(stEntree{cle, nullptr, 0, 0, 0, 0}, table, &nb, E::kNbSlotsPort);
    EXPECT_EQ(E::Deconnection(table, &nb, 7), 3);
    EXPECT_EQ(nb, 3);
    EXPECT_EQ(table[0].iCle, 4);
    EXPECT_EQ(table[1].iCle, 5);
    EXPECT_EQ(table[2].iCle, 6);
    BancEnveloppe b;
    b.env.TempsOn(1e30f);
    b.env.TempsOff(-1e30f);
    EXPECT_EQ(b.env.NbOn(), 1000000000);
    EXPECT_EQ(b.env.NbOff(), -1000000000);
}

TEST(Enveloppe, ComptageDesInstances) {
    const auto avant = CEnveloppe::NbInstances();
    {
        CEnveloppe a, b;
        EXPECT_EQ(CEnveloppe::NbInstances(), avant + 2);
    }
    EXPECT_EQ(CEnveloppe::NbInstances(), avant);
}

}  // namespace
