/*
 * Checks how a voice answers patch calls: which source ids give a record, how lookups count a
 * module's users, how keyed connections on a port take amounts and are removed, which destination
 * ids ignore calls, and which source is in force on the LFO trigger ports. Each test builds its
 * own stVoix from the shared bench and patches it through InitStructureEchange,
 * InitAmountStructureEchange and the two release calls. It then compares record pointers, OnOff
 * states or rendered output. The render tests compare complete output buffers for exact equality
 * against a reference render with no extra calls.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/CSem.h"
#include "support/Mesures.h"
#include "tests/engine/TestCSemBanc.h"

using namespace banc_sem;

namespace {

// The source ids a voice answers, everything else gives no record.
const int kSourcesVoix[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                            17, 18, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 67, 68, 69,
                            70, 71, 90, 91, 95};

// Linear scan of kSourcesVoix; true only for an id listed there.
bool EstSourceVoix(int id) {
    for (int s : kSourcesVoix)
        if (s == id) return true;
    return false;
}

// For every id from -3 to 199, a lookup must give a record exactly when the id is in kSourcesVoix.
TEST(CSemPatch, SeulesLesSourcesDeLaVoixRepondent) {
    stVoix b(44100.0f);
    for (int id = -3; id < 200; ++id) {
        stEchangeAudio* r = b.mVoix.RechercheStructureEchange(id);
        EXPECT_EQ(r != nullptr, EstSourceVoix(id)) << "source " << id;
        // A lookup counts a user of the module (see UtilisateursComptesParRecherche), so each hit
        // is released at once and every id is looked up on the same starting state.
        if (r != nullptr) b.mVoix.LibereStructureEchangeSortie(id);
    }
    // Ids far outside the table, on both sides, must also give no record.
    EXPECT_EQ(b.mVoix.RechercheStructureEchange(-1000000), nullptr);
    EXPECT_EQ(b.mVoix.RechercheStructureEchange(1000000), nullptr);
}

// Each id reaches its module's own output (ids 70 and 71: ramp, then triangle).
TEST(CSemPatch, ChaqueSourceAtteintSaSortie) {
    stVoix b(44100.0f);
    CSem& v = b.mVoix;
    // The voice's accessors return const references; the casts let the table below ask each module
    // for its own output records.
    auto& osc2 = const_cast<COscillateur&>(v.Oscillateur(1));
    auto& osc3 = const_cast<COscillateur&>(v.Oscillateur(2));
    auto& env2 = const_cast<CEnveloppe&>(v.Enveloppe(1));
    auto& env3 = const_cast<CEnveloppe&>(v.Enveloppe(2));
    auto& lfo = const_cast<CLfo&>(v.Lfo());
    auto& ampli = const_cast<CVca1&>(v.Amplificateur());
    auto& filtre = const_cast<CFiltreDynamique&>(v.Filtre());
    // Each case pairs a source id with the record its module gives for an output index, e.g. id 6
    // is output 0 of oscillator 2 and id 11 its output 5.
    const struct {
        int id;
        stEchangeAudio* pAttendu;
    } cas[] = {
        {6, osc2.GetStructureEchangeSortie(0)},   {11, osc2.GetStructureEchangeSortie(5)},
        {13, osc3.GetStructureEchangeSortie(1)},  {16, osc3.GetStructureEchangeSortie(4)},
        {18, ampli.GetStructureEchangeSortie()},  {30, env2.GetStructureEchangeSortie(22)},
        {37, env3.GetStructureEchangeSortie(25)}, {67, lfo.GetStructureEchangeSortie(5)},
        {69, lfo.GetStructureEchangeSortie(7)},   {70, lfo.GetStructureEchangeSortie(9)},
        {71, lfo.GetStructureEchangeSortie(8)},   {95, filtre.GetStructureEchangeSortie()},
    };
    // Compared as pointers: the voice must hand back the module's own record, not a copy.
    for (const auto& c : cas) EXPECT_EQ(v.RechercheStructureEchange(c.id), c.pAttendu) << c.id;
    // The record's nature is what the sync input checks in EntreeSynchroNePrendQueLesEvenements.
    EXPECT_EQ(v.RechercheStructureEchange(5)->iNature, kNatureSync);
    EXPECT_EQ(v.RechercheStructureEchange(4)->iNature, kNatureSignal);
}

// Users are counted per lookup: a module stops once every lookup is released,
// and releasing ids the voice does not have changes nothing.
TEST(CSemPatch, UtilisateursComptesParRecherche) {
    stVoix b(44100.0f);
    CSem& v = b.mVoix;
    for (int i = 0; i < 3; ++i) {
        v.RechercheStructureEchange(95);
        v.RechercheStructureEchange(2);
    }
    // None of these ids is a source of the voice, so these releases must not touch any count.
    for (int id : {19, 42, 98, -1, 96, 123}) v.LibereStructureEchangeSortie(id);
    for (int i = 0; i < 2; ++i) {
        v.LibereStructureEchangeSortie(95);
        v.LibereStructureEchangeSortie(2);
    }
    // Three lookups and two releases leave one user on each module, so both still run.
    EXPECT_NE(v.Filtre().OnOff(), 0);
    EXPECT_NE(v.Oscillateur(0).OnOff(), 0);
    // The third release drops the last user and the module stops.
    v.LibereStructureEchangeSortie(95);
    v.LibereStructureEchangeSortie(2);
    EXPECT_EQ(v.Filtre().OnOff(), 0);
    EXPECT_EQ(v.Oscillateur(0).OnOff(), 0);
    // Envelope 1 keeps the user of its built-in link to the amplifier.
    EXPECT_NE(v.Enveloppe(0).OnOff(), 0);
}

// ---------------------------------------------------------------- amounts

// A permanent voice whose amplifier passes its signal port at gain 1: its
// output is the sum of the signal connections times their amounts.
struct stAmpli {
    stVoix b{44100.0f, true};
    // Powers of two, so each sum names the connections in it, e.g. 0.875 = 0.5 + 0.25 + 0.125.
    stSourceEssai x{kCadenceEchantillon}, y{kCadenceEchantillon}, z{kCadenceEchantillon};
    stEchangeAudio* pSortie = nullptr;
    stAmpli() {
        // Removes the built-in envelope 1 link in both directions, the input slot and the user its
        // lookup took, then sets the second gain to 1 so the output depends only on the signal
        // port.
        b.mVoix.LibereStructureEchangeEntree(kDstAmpliGain2, kSrcEnv1);
        b.mVoix.LibereStructureEchangeSortie(kSrcEnv1);
        b.mVoix.VCA1Level(0, 1.0f, 3);
        x.Regle(0.5f);
        y.Regle(0.25f);
        z.Regle(0.125f);
        // Fetched once; Sortie reads this record after each run of frames.
        pSortie = b.mVoix.RechercheStructureEchange(kSrcAmpli);
    }
    // The settled output after the amounts' glide.
    float Sortie() {
        // 200 frames of 44 samples lets the amounts' glide settle before the last sample is read.
        for (int i = 0; i < 200; ++i) b.Trame();
        return pSortie->pBuffer[N - 1];
    }
};

// A key is 124 * n + source; an amount call names the source and the 124 * n part, and reaches
// only the matching key.
TEST(CSemPatch, MontantsParCleEtSilenceAvantMontant) {
    stAmpli a;
    CSem& v = a.b.mVoix;
    constexpr int kSource = 1;
    // Keys 125 and 249 share source 1, so only the offset tells them apart.
    v.InitStructureEchange(kDstAmpliSignal, 124 * 1 + kSource, a.x.Echange(), 0, 0);
    v.InitStructureEchange(kDstAmpliSignal, 124 * 2 + kSource, a.y.Echange(), 0, 0);
    EXPECT_EQ(a.Sortie(), 0.0f) << "a connection without amount is silent";
    // Offset 124 reaches key 125: 0.5 * 1 = 0.5.
    v.InitAmountStructureEchange(kDstAmpliSignal, kSource, 124, 1.0f, 0, 0);
    EXPECT_NEAR(a.Sortie(), 0.5f, 1e-4f);
    // Offset 248 reaches key 249: 0.25 * 2 added, total 1.0.
    v.InitAmountStructureEchange(kDstAmpliSignal, kSource, 248, 2.0f, 0, 0);
    EXPECT_NEAR(a.Sortie(), 1.0f, 1e-4f);
    // Key 125 falls to 0, leaving 0.25 * 2 = 0.5 from key 249.
    v.InitAmountStructureEchange(kDstAmpliSignal, kSource, 124, 0.0f, 0, 0);
    EXPECT_NEAR(a.Sortie(), 0.5f, 1e-4f) << "the other key keeps its own amount";
    // An amount or a removal for a key the port does not hold changes nothing.
    v.InitAmountStructureEchange(kDstAmpliSignal, kSource, 372, 4.0f, 0, 0);
    // 373 = 372 + 1 was never connected, so neither this release nor the amount above alters the
    // sum.
    v.LibereStructureEchangeEntree(kDstAmpliSignal, 372 + kSource);
    EXPECT_NEAR(a.Sortie(), 0.5f, 1e-4f);
}

TEST(CSemPatch, DeconnexionRetireTousLesSlotsDeLaCle) {
    stAmpli a;
    CSem& v = a.b.mVoix;
    // K = 379 and L = 503, both source 7 with offsets 372 and 496.
    const int K = 124 * 3 + 7, L = 124 * 4 + 7;
    v.InitStructureEchange(kDstAmpliSignal, K, a.x.Echange(), 0, 0);
    v.InitStructureEchange(kDstAmpliSignal, L, a.z.Echange(), 0, 0);
    // K gets a second slot with another record; both slots of K take the same amount.
    v.InitStructureEchange(kDstAmpliSignal, K, a.y.Echange(), 0, 0);
    v.InitAmountStructureEchange(kDstAmpliSignal, 7, 124 * 3, 1.0f, 0, 0);
    v.InitAmountStructureEchange(kDstAmpliSignal, 7, 124 * 4, 1.0f, 0, 0);
    EXPECT_NEAR(a.Sortie(), 0.875f, 1e-4f) << "every slot of the key takes the amount";
    // Releasing K removes both its slots, leaving only z: 0.125.
    v.LibereStructureEchangeEntree(kDstAmpliSignal, K);
    EXPECT_NEAR(a.Sortie(), 0.125f, 1e-4f);
    // The remaining slot still answers its own key.
    v.InitAmountStructureEchange(kDstAmpliSignal, 7, 124 * 4, 2.0f, 0, 0);
    // z alone at amount 2: 0.125 * 2 = 0.25.
    EXPECT_NEAR(a.Sortie(), 0.25f, 1e-4f);
}

// A port holds 15 connections; the voice hands on the module's refusal.
TEST(CSemPatch, PortPleinRenvoieUn) {
    stAmpli a;
    // Return 0 means accepted, for each of the 15 distinct keys.
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(a.b.mVoix.InitStructureEchange(kDstAmpliSignal, 1000 + i, a.x.Echange(), 0, 0), 0) << i;
    // The sixteenth connection is refused with 1.
    EXPECT_EQ(a.b.mVoix.InitStructureEchange(kDstAmpliSignal, 2000, a.x.Echange(), 0, 0), 1);
}

// The sync input keeps only an oscillator's sync events.
TEST(CSemPatch, EntreeSynchroNePrendQueLesEvenements) {
    stVoix b(44100.0f);
    CSem& v = b.mVoix;
    // Port 14 accepts the sync record of source 5.
    EXPECT_EQ(v.InitStructureEchange(14, 5, v.RechercheStructureEchange(5), 0, 0), 0);
    // Port 22 refuses the signal record of source 1.
    EXPECT_EQ(v.InitStructureEchange(22, 1, v.RechercheStructureEchange(1), 0, 0), 1);
    EXPECT_EQ(v.InitStructureEchange(6, 11, v.RechercheStructureEchange(11), 0, 0), 0);
}

// ---------------------------------------------------------------- calls that change nothing

// One deterministic patch (no LFO: each LFO draws its own start at
// construction) rendered for 100 frames: the amplifier's, the
// filter's, oscillator 2's and envelope 1's outputs end to end.
std::vector<float> RenduPatch(const std::function<void(CSem&, stSourceEssai&)>& extra) {
    // Same random start for the oscillators in every render; drift is turned off just below, so
    // renders can be compared exactly.
    COscillateur::SetValeurAleatoire(0.37);
    stVoix b(44100.0f, true);
    CSem& v = b.mVoix;
    v.DetuneVoie(0.0f);
    // depart pulses in frame 10 only, gate is high in frames 10 to 59; autre holds 0.3 for the
    // extra calls.
    stSourceEssai depart, gate, autre;
    autre.Regle(0.3f);
    for (int n = 0; n < 3; ++n) v.OscillateurLevel(n, 1.0f, 1);
    // Oscillator 1's sine feeds the filter, the filter the amplifier; source 5 goes to port 14
    // with amount 0, and envelope 2 to oscillator 1's pitch and to port 141.
    Connecte(v, 1, kDstFiltreAudio, 1.0f);
    Connecte(v, kSrcFiltre, kDstAmpliSignal, 1.0f);
    Connecte(v, 5, 14, 0.0f);
    Connecte(v, 30, kDstOsc1Pitch, 2.0f);
    Connecte(v, 30, 141, 0.5f);
    // Keys 53 and 54 carry start and gate to envelope 1, envelope 2's start and the two LFO
    // trigger ports 113 and 112.
    v.InitStructureEchange(kDstEnv1Depart, 53, depart.Echange(), 0, 0);
    v.InitStructureEchange(kDstEnv1Gate, 54, gate.Echange(), 0, 0);
    v.InitStructureEchange(kDstEnv2Depart, 53, depart.Echange(), 0, 0);
    v.InitStructureEchange(113, 53, depart.Echange(), 0, 0);
    v.InitStructureEchange(112, 54, gate.Echange(), 0, 0);
    // Runs after the whole patch and before the first frame, so its calls are the only difference
    // from the reference.
    extra(v, autre);
    std::vector<float> r;
    const stEchangeAudio* sorties[] = {v.RechercheStructureEchange(kSrcAmpli),
                                       v.RechercheStructureEchange(kSrcFiltre),
                                       v.RechercheStructureEchange(7), v.RechercheStructureEchange(26)};
    for (int i = 0; i < 100; ++i) {
        depart.Regle(i == 10 ? 1.0f : 0.0f);
        gate.Regle(i >= 10 && i < 60 ? 1.0f : 0.0f);
        b.Trame();
        // Four outputs of 44 samples each per frame: 176 values a frame, 17600 in all.
        for (const stEchangeAudio* s : sorties) Ajoute(r, s);
    }
    return r;
}

TEST(CSemPatch, MontantSansEffetSurTriggersEtSynchro) {
    const std::vector<float> ref = RenduPatch([](CSem&, stSourceEssai&) {});
    // A silent reference would make every equality below pass trivially.
    ASSERT_GT(mesures::Rms(ref), 0.01);
    const int kSansMontant[] = {6, 14, 22, 60, 61, 62, 71, 72, 73, 82, 83, 84, 112, 113};
    for (int d : kSansMontant) {
        const std::vector<float> r = RenduPatch([d](CSem& v, stSourceEssai&) {
            // Amount 5 on every key these trigger and sync ports could hold must leave the render
            // identical.
            for (int s : {5, 53, 54, 0}) v.InitAmountStructureEchange(d, s, 0, 5.0f, 0, 0);
        });
        EXPECT_EQ(r, ref) << "destination " << d;
    }
}

TEST(CSemPatch, IdsHorsTableSansEffet) {
    const std::vector<float> ref = RenduPatch([](CSem&, stSourceEssai&) {});
    const int kDestinations[] = {-1, 7, 15, 23, 27, 31, 59, 93, 104, 105, 108, 114, 136, 143, 148, 149, 174, 175, 100000};
    for (int d : kDestinations) {
        const std::vector<float> r = RenduPatch([d](CSem& v, stSourceEssai& autre) {
            // Unknown destinations still answer 0 to a connection, and neither the amount nor the
            // releases may change the render.
            EXPECT_EQ(v.InitStructureEchange(d, 42, autre.Echange(), 0, 0), 0);
            v.InitAmountStructureEchange(d, 42, 0, 1.0f, 0, 0);
            for (int k : {1, 5, 26, 53, 54, 68, 30}) v.LibereStructureEchangeEntree(d, k);
        });
        EXPECT_EQ(r, ref) << "destination " << d;
    }
    const std::vector<float> r = RenduPatch([](CSem& v, stSourceEssai&) {
        // Releasing ids with no source must leave every real module's user count as it was.
        for (int s : {19, 42, 98, -1, 21, 24, 96, 97}) v.LibereStructureEchangeSortie(s);
    });
    EXPECT_EQ(r, ref);
}

// ---------------------------------------------------------------- LFO triggers

// The LFO trigger port holds one source, the latest connected; when it goes,
// the latest one still connected takes the port again.
TEST(CSemPatch, DeclencheurLfoRepriseParLaSourceRestante) {
    for (int d : {113, 112}) {
        // 113 drives the LFO reset port and 112 its fade port; both follow the same rules.
        const int iPort = d == 113 ? CLfo::kPortReset : CLfo::kPortFondu;
        stVoix b(44100.0f);
        CSem& v = b.mVoix;
        stSourceEssai A, B, C;
        auto enForce = [&]() { return v.SourceTriggLfo(iPort); };
        auto connecte = [&]() {
            return iPort == CLfo::kPortReset ? v.Lfo().Commandes().ResetConnecte()
                                             : v.Lfo().Commandes().FonduConnecte();
        };
        // A holds 1 and B stays 0, so ResetHaut shows which record drives the reset.
        A.Regle(1.0f);
        v.InitStructureEchange(d, 1, A.Echange(), 0, 0);
        v.InitStructureEchange(d, 2, B.Echange(), 0, 0);
        EXPECT_EQ(enForce(), B.Echange());
        if (iPort == CLfo::kPortReset) {
            EXPECT_FALSE(v.Lfo().Commandes().ResetHaut());
        }
        v.LibereStructureEchangeEntree(d, 2);
        EXPECT_EQ(enForce(), A.Echange());
        if (iPort == CLfo::kPortReset) {
            EXPECT_TRUE(v.Lfo().Commandes().ResetHaut()) << "A drives the port";
        }
        v.LibereStructureEchangeEntree(d, 1);
        EXPECT_EQ(enForce(), nullptr);
        EXPECT_FALSE(connecte());

        // Removing an older source leaves the one in force; a key connected
        // twice goes with both its records.
        v.InitStructureEchange(d, 1, A.Echange(), 0, 0);
        v.InitStructureEchange(d, 3, C.Echange(), 0, 0);
        v.InitStructureEchange(d, 2, B.Echange(), 0, 0);
        v.InitStructureEchange(d, 3, C.Echange(), 0, 0);
        v.LibereStructureEchangeEntree(d, 1);
        // Removing A, an older source, leaves C in force.
        EXPECT_EQ(enForce(), C.Echange());
        v.LibereStructureEchangeEntree(d, 3);
        // Removing key 3 takes both its records, so B, the latest left, takes the port again.
        EXPECT_EQ(enForce(), B.Echange());
        EXPECT_TRUE(connecte());
        // Amounts and unknown keys leave it alone.
        v.InitAmountStructureEchange(d, 2, 0, 0.0f, 0, 0);
        v.LibereStructureEchangeEntree(d, 99);
        EXPECT_EQ(enForce(), B.Echange());
        EXPECT_TRUE(connecte());
    }
}

TEST(CSemPatch, DeclencheurLfoPleinGardeLePlusRecent) {
    stVoix b(44100.0f);
    CSem& v = b.mVoix;
    stSourceEssai s[CSem::kNbTriggLfo + 2];
    // Two more sources than kNbTriggLfo: the newest stays in force.
    for (int i = 0; i < CSem::kNbTriggLfo + 2; ++i) v.InitStructureEchange(113, i, s[i].Echange(), 0, 0);
    EXPECT_EQ(v.SourceTriggLfo(CLfo::kPortReset), s[CSem::kNbTriggLfo + 1].Echange());
    v.LibereStructureEchangeEntree(113, CSem::kNbTriggLfo + 1);
    // After the newest goes, the one connected just before it takes the port.
    EXPECT_EQ(v.SourceTriggLfo(CLfo::kPortReset), s[CSem::kNbTriggLfo].Echange());
    // A connection without a record is refused with 1 and leaves the source in force.
    EXPECT_EQ(v.InitStructureEchange(113, 500, nullptr, 0, 0), 1) << "no record, no source";
    EXPECT_EQ(v.SourceTriggLfo(CLfo::kPortReset), s[CSem::kNbTriggLfo].Echange());
}

}  // namespace
