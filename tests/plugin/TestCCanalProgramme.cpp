// The path between the face copy of the block and the engine's: entries in
// order, words rewritten whole, the pool past a few words, the owner's
// publications taken by the face except the words of its own entries still
// on their way, and a full ring kept for the next entry.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <memory>
#include <thread>
#include <vector>

#include "plugin/CCanalProgramme.h"

namespace {

std::uint32_t* Mots(ZoneChunk_3_0& z) { return reinterpret_cast<std::uint32_t*>(&z); }

struct stCanal {
    CCanalProgramme c;
    std::unique_ptr<ZoneChunk_3_0> pFace{new ZoneChunk_3_0()};
    std::unique_ptr<ZoneChunk_3_0> pMoteur{new ZoneChunk_3_0()};
    stCanal() { c.Initialise(*pFace); }
    // Every entry waiting applied; the requests and positions seen, in order.
    std::vector<CCanalProgramme::stEntree> Consomme() {
        std::vector<CCanalProgramme::stEntree> v;
        while (c.Consomme(*pMoteur, [&v](const CCanalProgramme::stEntree& e) { v.push_back(e); })) {
        }
        return v;
    }
    std::uint32_t& Face(std::size_t i) { return Mots(*pFace)[i]; }
    std::uint32_t& Moteur(std::size_t i) { return Mots(*pMoteur)[i]; }
};

}  // namespace

// A few words and requests make one entry, applied whole and in order; an
// edit that changed nothing and asked nothing sends nothing.
TEST(CanalProgramme, UneEditionUneEntreeDansLOrdre) {
    stCanal k;
    EXPECT_TRUE(k.c.Envoie(*k.pFace, 0));
    EXPECT_FALSE(k.c.EntreesEnCours()) << "nothing changed: nothing sent";
    k.Face(10) = 1;
    k.Face(11) = 2;
    k.c.Demande(3, 1);
    k.c.Demande(3, 1);
    k.c.Demande(1, 0);
    ASSERT_TRUE(k.c.Envoie(*k.pFace, 5));
    k.Face(10) = 7;
    ASSERT_TRUE(k.c.Envoie(*k.pFace, 6));
    EXPECT_TRUE(k.c.EntreesEnCours());
    EXPECT_TRUE(k.c.DemandeEnCours(3));
    EXPECT_FALSE(k.c.DemandeEnCours(1)) << "only requests with a positive value count";
    const std::vector<CCanalProgramme::stEntree> v = k.Consomme();
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].uFile, 5u);
    ASSERT_EQ(v[0].iDemandes, 2) << "the same request twice in a row is one";
    EXPECT_EQ(v[0].tDemandes[0].iGenre, 3);
    EXPECT_EQ(v[0].tDemandes[1].iGenre, 1);
    EXPECT_EQ(v[1].iDemandes, 0);
    EXPECT_EQ(k.Moteur(10), 7u);
    EXPECT_EQ(k.Moteur(11), 2u);
    EXPECT_FALSE(k.c.EntreesEnCours());
    EXPECT_FALSE(k.c.DemandeEnCours(3));
}

// What an edit rewrote whole replaces the engine's copy there, the words
// whose value stayed the same included; past a few words the entry carries
// a pooled block, and only its words are applied.
TEST(CanalProgramme, CeQuiEstRecritRemplaceLaCopieDuMoteur) {
    for (std::size_t n : {8u, 400u}) {
        SCOPED_TRACE(n);
        stCanal k;
        // The owner changed the words meanwhile (a MIDI preset).
        for (std::size_t i = 100; i < 100 + n; ++i) k.Moteur(i) = 9;
        k.Moteur(50) = 4;
        k.c.Recrit(*k.pFace, &Mots(*k.pFace)[100], n * 4);
        k.Face(101) = 3;
        EXPECT_TRUE(k.c.Envoie(*k.pFace, 0));
        EXPECT_TRUE(k.c.ProgrammeEnCours());
        k.Consomme();
        EXPECT_FALSE(k.c.ProgrammeEnCours());
        EXPECT_EQ(k.Moteur(100), 0u) << "rewritten with its value unchanged";
        EXPECT_EQ(k.Moteur(101), 3u);
        EXPECT_EQ(k.Moteur(100 + n - 1), 0u);
        EXPECT_EQ(k.Moteur(100 + n), 0u);
        EXPECT_EQ(k.Moteur(50), 4u) << "a word the edit did not touch stays the owner's";
    }
}

// The owner's publication: the face takes its words, except those of its
// own entries the owner has not applied yet and those written since its
// last entry; nothing new, nothing taken.
TEST(CanalProgramme, LaFacePrendLaPublicationSaufSesPropresEditions) {
    stCanal k;
    EXPECT_FALSE(k.c.Publie(*k.pMoteur)) << "no change: no publication";
    k.Face(20) = 1;
    ASSERT_TRUE(k.c.Envoie(*k.pFace, 0));
    k.Moteur(20) = 5;  // the owner's own change of the same word, before the entry
    k.Moteur(21) = 6;
    ASSERT_TRUE(k.c.Publie(*k.pMoteur));
    k.Face(22) = 8;  // written, not yet sent
    k.c.Prend(*k.pFace);
    EXPECT_EQ(k.Face(20), 1u) << "its entry comes after the owner's change";
    EXPECT_EQ(k.Face(21), 6u);
    EXPECT_EQ(k.Face(22), 8u);
    ASSERT_TRUE(k.c.Envoie(*k.pFace, 0));
    k.Consomme();
    ASSERT_TRUE(k.c.Publie(*k.pMoteur));
    k.c.Prend(*k.pFace);
    EXPECT_EQ(std::memcmp(k.pFace.get(), k.pMoteur.get(), sizeof(ZoneChunk_3_0)), 0) << "one order on both sides";
}

// A full ring: each edit waits past it, in order behind the others, and the
// owner takes them after the ring's with nothing else to do: none is lost,
// merged or reordered, and the requests keep their order; a whole block
// goes the same way.
TEST(CanalProgramme, UnAnneauPleinGardeChaqueEditionDansLOrdre) {
    stCanal k;
    for (int e = 0; e < CCanalProgramme::kEntrees; ++e) {
        k.Face(1) = static_cast<std::uint32_t>(e + 1);
        ASSERT_TRUE(k.c.Envoie(*k.pFace, 0));
    }
    k.Face(2) = 1;
    k.c.Demande(2, 1);
    EXPECT_FALSE(k.c.Envoie(*k.pFace, 0));
    EXPECT_TRUE(k.c.EnvoiEnAttente());
    // A value, a whole block and another word, all waiting.
    CCanalProgramme::stValeur v;
    v.iIndex = 12;
    v.fValeur = 0.5f;
    k.Face(5) = 3;  // the value's own word
    EXPECT_FALSE(k.c.EnvoieValeur(*k.pFace, 0, v));
    for (std::size_t i = 100; i < 500; ++i) k.Face(i) = 4;
    k.c.Recrit(*k.pFace, &Mots(*k.pFace)[100], 400 * 4);
    EXPECT_FALSE(k.c.Envoie(*k.pFace, 0));
    k.Face(2) = 9;
    EXPECT_FALSE(k.c.Envoie(*k.pFace, 0));
    // The owner takes the ring's entries, then those past it, in one go.
    const std::vector<CCanalProgramme::stEntree> toutes = k.Consomme();
    ASSERT_EQ(toutes.size(), static_cast<std::size_t>(CCanalProgramme::kEntrees) + 4) << "each edit its own entry";
    for (std::size_t i = 1; i < toutes.size(); ++i) ASSERT_EQ(toutes[i].uSequence, toutes[i - 1].uSequence + 1);
    k.c.Vide();
    EXPECT_FALSE(k.c.EnvoiEnAttente());
    const std::vector<CCanalProgramme::stEntree> w(toutes.end() - 4, toutes.end());
    ASSERT_EQ(w[0].iDemandes, 1);
    EXPECT_EQ(w[1].mValeur.iIndex, 12);
    EXPECT_EQ(w[1].mValeur.fValeur, 0.5f);
    EXPECT_EQ(k.Moteur(5), 0u) << "a value's words are the owner's replay";
    EXPECT_EQ(k.Moteur(2), 9u);
    EXPECT_EQ(k.Moteur(499), 4u);
    EXPECT_EQ(k.Moteur(1), static_cast<std::uint32_t>(CCanalProgramme::kEntrees));
    // Room again: the next edit goes into the ring.
    k.Face(3) = 5;
    EXPECT_TRUE(k.c.Envoie(*k.pFace, 0));
    ASSERT_EQ(k.Consomme().size(), 1u);
    EXPECT_EQ(k.Moteur(3), 5u);
}

// A value travels as itself: its entry carries the index, the value and
// the call's flags with the requests its dispatch made, never the words
// the face's dispatch wrote; the face keeps those words until the owner
// has applied the entry, then takes what the owner's replay wrote.
TEST(CanalProgramme, UneValeurVoyageCommeElleMeme) {
    stCanal k;
    k.Face(60) = 5;  // written before the value, in the same turn
    ASSERT_TRUE(k.c.Envoie(*k.pFace, 3));
    CCanalProgramme::stValeur v;
    v.iIndex = 7;
    v.fValeur = 0.25f;
    v.iAppelDirect = 0;
    k.Face(61) = 1;  // the face's own dispatch of the value
    k.c.Demande(4, 1);
    ASSERT_TRUE(k.c.EnvoieValeur(*k.pFace, 3, v));
    k.Moteur(61) = 2;  // the owner's replay writes its own
    ASSERT_TRUE(k.c.Publie(*k.pMoteur));
    k.c.Prend(*k.pFace);
    EXPECT_EQ(k.Face(61), 1u) << "kept until the owner applied it";
    const std::vector<CCanalProgramme::stEntree> e = k.Consomme();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].mValeur.iIndex, -1);
    EXPECT_EQ(k.Moteur(60), 5u);
    EXPECT_EQ(e[1].mValeur.iIndex, 7);
    EXPECT_EQ(e[1].mValeur.iAppelDirect, 0);
    ASSERT_EQ(e[1].iDemandes, 1);
    EXPECT_EQ(e[1].tDemandes[0].iGenre, 4);
    EXPECT_EQ(k.Moteur(61), 2u) << "never the face's words";
    ASSERT_TRUE(k.c.Publie(*k.pMoteur));
    k.c.Prend(*k.pFace);
    EXPECT_EQ(k.Face(61), 2u);
}

// A text changed anywhere in its field goes whole: a rename over a name
// the owner replaced meanwhile never leaves the tail of the other name.
TEST(CanalProgramme, UnTexteVaEntier) {
    stCanal k;
    char* pNom = k.pMoteur->mProgrammeA.mParametres.sNomProgramme;
    std::snprintf(pNom, 32, "%s", "Round Bass");  // the owner's change
    char* pFace = k.pFace->mProgrammeA.mParametres.sNomProgramme;
    std::snprintf(pFace, 32, "%s", "Renamed");
    ASSERT_TRUE(k.c.Envoie(*k.pFace, 0));
    k.Consomme();
    EXPECT_EQ(std::memcmp(pNom, pFace, 32), 0) << std::string(pNom, 32);
}

// One face thread edits (a word of its own and a shared one, loads rewrite
// a range) while the owner applies the entries, changes the shared word
// itself and publishes: the two copies end equal, each entry was applied
// once and in order. A fixed amount of work; the threads meet at the end.
TEST(CanalProgrammeFils, UneFaceEtUnProprietaireSuiventUnSeulOrdre) {
    constexpr unsigned kEditions = 3000;
    stCanal k;
    std::atomic<int> iFini{0};
    std::thread proprietaire([&] {
        unsigned uAttendue = 1;
        std::uint32_t n = 0;
        bool bFin = false;
        while (!bFin) {
            bFin = iFini.load(std::memory_order_acquire) != 0;
            while (k.c.Consomme(*k.pMoteur, [&](const CCanalProgramme::stEntree& e) {
                EXPECT_EQ(e.uSequence, uAttendue);
                ++uAttendue;
            })) {
            }
            k.Moteur(30) = ++n;
            k.c.Publie(*k.pMoteur);
        }
        // The last entries, after the face's last edit.
        while (k.c.Consomme(*k.pMoteur, [](const CCanalProgramme::stEntree&) {})) {
        }
        k.c.Publie(*k.pMoteur);
    });
    for (unsigned e = 1; e <= kEditions; ++e) {
        k.c.Prend(*k.pFace);
        k.Face(40) = e;
        if (e % 7 == 0) k.Face(30) = 1000000 + e;
        if (e % 50 == 0) {
            for (std::size_t i = 200; i < 600; ++i) k.Face(i) = e;
            k.c.Recrit(*k.pFace, &Mots(*k.pFace)[200], 400 * 4);
        }
        while (!k.c.Envoie(*k.pFace, 0)) std::this_thread::yield();
    }
    iFini.store(1, std::memory_order_release);
    proprietaire.join();
    k.c.Prend(*k.pFace);
    EXPECT_EQ(k.Moteur(40), kEditions);
    EXPECT_EQ(k.Moteur(599), kEditions - kEditions % 50);
    EXPECT_EQ(std::memcmp(k.pFace.get(), k.pMoteur.get(), sizeof(ZoneChunk_3_0)), 0);
}

namespace {

// A writer's result through the channel, as the plug-in runs one: its copy
// taken from the face (with the places of the loads it holds), its words written
// at its end with the turn's publication taken first.
struct stEcrivain {
    stCanal& k;
    std::unique_ptr<ZoneChunk_3_0> pApres{new ZoneChunk_3_0()};
    explicit stEcrivain(stCanal& c) : k(c) {
        k.c.Prend(*k.pFace);
        std::memcpy(pApres.get(), k.pFace.get(), sizeof(ZoneChunk_3_0));
        k.c.DebutEcrivain();
    }
    std::uint32_t& Mot(std::size_t i) { return Mots(*pApres)[i]; }
    void Fin(const std::vector<std::size_t>& tMots) {
        k.c.Prend(*k.pFace);
        k.c.Ecrivain(pApres.get(), nullptr);
        for (std::size_t i : tMots) k.c.EcritEcrivain(*k.pFace, i, Mot(i));
        ASSERT_TRUE(k.c.Envoie(*k.pFace, 0));
    }
};

constexpr std::size_t MotProgramme(int iProgramme, std::size_t uOctet) {
    return ((iProgramme == 0 ? offsetof(ZoneChunk_3_0, mProgrammeA) : offsetof(ZoneChunk_3_0, mProgrammeB)) + uOctet) / 4;
}
constexpr std::size_t kValeur = 3;  // a parameter's float, in words
constexpr std::size_t kMatrice = offsetof(ParamProgramme_3_0, mParametres.zMatrices) / 4 + 5;
constexpr std::size_t kMarque = offsetof(ParamProgramme_3_0, mParametres.iModifie) / 4;

}  // namespace

// A writer's result is one operation: the owner applies it whole to a
// program nothing loaded since the writer took its copy, whatever the owner
// changed meanwhile (a value moved away and back included: places decide,
// never values), and none of it to a program (or the part of one) loaded
// since, by the owner itself or by an entry the face sent after the
// writer's start; a load sent before that start, not yet applied, was in
// the writer's copy and counts for nothing, even over a load the owner made
// before applying it and had not published (the copy holds what replaced it).
TEST(CanalProgramme, UnEcrivainSAppliqueEntierOuPasDuTout) {
    enum class eCharge { Aucun, ProprietaireEntier, ProprietaireMatrices, FaceApres, FaceAvant, ProprietairePuisFaceAvant };
    const struct {
        const char* sNom;
        eCharge e;
        bool bValeursPrises, bMatricePrise, bAutrePrise;
    } tCas[] = {
        {"nothing loaded: the owner's back-and-forth does not matter", eCharge::Aucun, true, true, true},
        {"the owner loaded program A", eCharge::ProprietaireEntier, false, false, true},
        {"the owner loaded A's matrices", eCharge::ProprietaireMatrices, true, false, true},
        {"the face loaded A after the writer's start", eCharge::FaceApres, false, false, true},
        {"the face loaded A before the writer's start", eCharge::FaceAvant, true, true, true},
        {"the owner loaded A, then the face's load sent before the writer's start replaced it",
         eCharge::ProprietairePuisFaceAvant, true, true, true},
    };
    const std::size_t x = MotProgramme(0, kValeur * 4), y = x + 1, m = MotProgramme(0, kMatrice * 4),
                      b = MotProgramme(1, kValeur * 4);
    for (const auto& c : tCas) {
        SCOPED_TRACE(c.sNom);
        stCanal k;
        for (std::size_t i : {x, y, m, b}) k.Face(i) = k.Moteur(i) = 2;
        ASSERT_TRUE(k.c.Envoie(*k.pFace, 0));
        k.Consomme();
        if (c.e == eCharge::ProprietairePuisFaceAvant) k.c.NoteChargement(0, CCanalProgramme::kProgrammeEntier, k.c.PrendPlace());
        if (c.e == eCharge::FaceAvant || c.e == eCharge::ProprietairePuisFaceAvant) {
            k.c.Recrit(*k.pFace, &k.pFace->mProgrammeA, sizeof(ParamProgramme_3_0));
            ASSERT_TRUE(k.c.Envoie(*k.pFace, 0));
        }
        stEcrivain w(k);
        // Meanwhile the owner moves X away and back, Y away.
        k.Consomme();
        k.Moteur(x) = 7;
        k.Moteur(x) = 2;
        k.Moteur(y) = 6;
        if (c.e == eCharge::ProprietaireEntier) k.c.NoteChargement(0, CCanalProgramme::kProgrammeEntier, k.c.PrendPlace());
        if (c.e == eCharge::ProprietaireMatrices) k.c.NoteChargement(0, CCanalProgramme::kMatrices, k.c.PrendPlace());
        k.c.Publie(*k.pMoteur);
        if (c.e == eCharge::FaceApres) {
            k.c.Prend(*k.pFace);
            k.Face(x) = 4;
            k.c.Recrit(*k.pFace, &k.pFace->mProgrammeA, sizeof(ParamProgramme_3_0));
            ASSERT_TRUE(k.c.Envoie(*k.pFace, 0));
        }
        for (std::size_t i : {x, y, m, b}) w.Mot(i) = 9;
        w.Fin({x, y, m, b});
        k.Consomme();
        const std::uint32_t xAvant = c.e == eCharge::FaceApres ? 4u : 2u;
        EXPECT_EQ(k.Moteur(x), c.bValeursPrises ? 9u : xAvant);
        EXPECT_EQ(k.Moteur(y), c.bValeursPrises ? 9u : 6u);
        EXPECT_EQ(k.Moteur(m), c.bMatricePrise ? 9u : 2u);
        EXPECT_EQ(k.Moteur(b), c.bAutrePrise ? 9u : 2u) << "the other program takes its part";
        // What the face shows once the owner published is what plays.
        k.c.Publie(*k.pMoteur);
        k.c.Prend(*k.pFace);
        EXPECT_EQ(std::memcmp(k.pFace.get(), k.pMoteur.get(), sizeof(ZoneChunk_3_0)), 0);
    }
}

// The modified mark a writer cleared (a Save) is the owner's: set when what
// it holds differs from what the writer stored, clear when it is the same;
// a part the owner loaded since marks nothing.
TEST(CanalProgramme, LaMarqueDUnEcrivainEstCelleDuProprietaire) {
    const std::size_t x = MotProgramme(0, kValeur * 4), m = MotProgramme(0, kMatrice * 4),
                      iMarque = MotProgramme(0, kMarque * 4);
    const struct {
        const char* sNom;
        bool bValeurChangee, bMatricesChargees;
        std::uint32_t uMarque;
    } tCas[] = {
        {"nothing changed since", false, false, 0},
        {"a value the owner changed since", true, false, 1},
        {"matrices the owner loaded since", false, true, 0},
    };
    for (const auto& c : tCas) {
        SCOPED_TRACE(c.sNom);
        stCanal k;
        k.Face(iMarque) = k.Moteur(iMarque) = 1;
        k.Face(x) = k.Moteur(x) = 2;
        ASSERT_TRUE(k.c.Envoie(*k.pFace, 0));
        k.Consomme();
        stEcrivain w(k);
        if (c.bValeurChangee) k.Moteur(x) = 5;
        if (c.bMatricesChargees) {
            k.Moteur(m) = 8;
            k.c.NoteChargement(0, CCanalProgramme::kMatrices, k.c.PrendPlace());
        }
        k.c.Publie(*k.pMoteur);
        w.Mot(iMarque) = 0;
        w.Fin({iMarque});
        k.Consomme();
        EXPECT_EQ(k.Moteur(iMarque), c.uMarque);
    }
}

// A writer's result on its way while the owner publishes a part it loaded
// after the writer's start (a MIDI matrix preset): the owner will leave the
// result's words there alone, so the face takes the owner's at once, and a
// writer that starts then copies the part whole as the owner holds it
// (never the new number over the old cells); with nothing loaded, the
// result's words stay on the face until the owner applies them.
TEST(CanalProgramme, LesMotsDUnEcrivainQueLeProprietaireLaisseNeRestentPasALaFace) {
    const std::size_t c = MotProgramme(0, kMatrice * 4),
                      n = MotProgramme(0, offsetof(ParamProgramme_3_0, mParametres.iNumPresetMatrice));
    for (const bool bCharge : {true, false}) {
        SCOPED_TRACE(bCharge ? "matrices loaded since the writer's start" : "nothing loaded");
        stCanal k;
        k.Face(c) = k.Moteur(c) = 2;
        ASSERT_TRUE(k.c.Envoie(*k.pFace, 0));
        k.Consomme();
        stEcrivain w(k);
        if (bCharge) {
            k.Moteur(c) = 8;
            k.Moteur(n) = 3;
            k.c.NoteChargement(0, CCanalProgramme::kMatrices, k.c.PrendPlace());
        }
        w.Mot(n) = 5;
        w.Fin({n});
        // Published before the owner takes the result.
        k.c.Publie(*k.pMoteur);
        k.c.Prend(*k.pFace);
        EXPECT_EQ(k.Face(c), bCharge ? 8u : 2u);
        EXPECT_EQ(k.Face(n), bCharge ? 3u : 5u);
        k.Consomme();
        EXPECT_EQ(k.Moteur(n), bCharge ? 3u : 5u);
        k.c.Publie(*k.pMoteur);
        k.c.Prend(*k.pFace);
        EXPECT_EQ(std::memcmp(k.pFace.get(), k.pMoteur.get(), sizeof(ZoneChunk_3_0)), 0);
    }
}

// Cells the caller changed from what it last saw (a pin), with the marks it
// set: the owner sets those marks only when the cells changed what it holds;
// a program it loaded meanwhile that holds them already stays unmarked.
TEST(CanalProgramme, LesMarquesDUnPinVontAvecSonEffet) {
    const std::size_t m = MotProgramme(0, kMatrice * 4), iMarque = MotProgramme(0, kMarque * 4);
    for (const bool bMemeCellule : {false, true}) {
        SCOPED_TRACE(bMemeCellule ? "the owner holds the cell already" : "the cell changes");
        stCanal k;
        // The owner loaded a program meanwhile, its cell as the pin sets it or not.
        k.Moteur(m) = bMemeCellule ? 1u : 0u;
        k.Face(m) = 1;
        k.Face(iMarque) = 1;
        k.c.MarquesSelonEffet();
        ASSERT_TRUE(k.c.Envoie(*k.pFace, 0));
        k.Consomme();
        EXPECT_EQ(k.Moteur(m), 1u);
        EXPECT_EQ(k.Moteur(iMarque), bMemeCellule ? 0u : 1u);
    }
}

// The word of typed texts lies in the matrix area's tail, but it is the
// program's texts' (a Save clears it, a typed text sets it), never the
// matrices': matrices the owner loaded since a writer's start leave the
// writer's word applied there, on the face at once and in the engine; and a
// matrix mark the writer cleared is decided by the cells alone.
TEST(CanalProgramme, LeMotDesTextesTapesVaAvecLesTextes) {
    const std::size_t t = MotProgramme(0, offsetof(ParamProgramme_3_0, mParametres.zMatrices.m2.iTextesTapes)),
                      c = MotProgramme(0, kMatrice * 4),
                      mm = MotProgramme(0, offsetof(ParamProgramme_3_0, mParametres.iModifieMatrice));
    {
        SCOPED_TRACE("a Save's clearing, matrices loaded since its start");
        stCanal k;
        k.Face(t) = k.Moteur(t) = 1;
        k.Face(c) = k.Moteur(c) = 2;
        ASSERT_TRUE(k.c.Envoie(*k.pFace, 0));
        k.Consomme();
        stEcrivain w(k);
        k.Moteur(c) = 8;
        k.c.NoteChargement(0, CCanalProgramme::kMatrices, k.c.PrendPlace());
        w.Mot(t) = 0;
        w.Fin({t});
        k.c.Publie(*k.pMoteur);
        k.c.Prend(*k.pFace);
        EXPECT_EQ(k.Face(t), 0u) << "the face shows the writer's word";
        k.Consomme();
        EXPECT_EQ(k.Moteur(t), 0u) << "the owner applies it";
        EXPECT_EQ(k.Moteur(c), 8u) << "the cells loaded since stay";
        k.c.Publie(*k.pMoteur);
        k.c.Prend(*k.pFace);
        EXPECT_EQ(std::memcmp(k.pFace.get(), k.pMoteur.get(), sizeof(ZoneChunk_3_0)), 0);
    }
    {
        SCOPED_TRACE("a matrix mark cleared, a text typed since");
        stCanal k;
        k.Face(mm) = k.Moteur(mm) = 1;
        ASSERT_TRUE(k.c.Envoie(*k.pFace, 0));
        k.Consomme();
        stEcrivain w(k);
        k.Moteur(t) = 1;
        k.c.Publie(*k.pMoteur);
        w.Mot(mm) = 0;
        w.Fin({mm});
        k.Consomme();
        EXPECT_EQ(k.Moteur(mm), 0u) << "the cells are what the writer stored";
    }
}

// Places follow the order of application: an entry after every own change
// before it, own changes after the entry they follow, across the numbers'
// wrap; the lowest bit stays free for a flag and is dropped when read back.
TEST(Place, LOrdreDesPlacesEstCeluiDeLApplication) {
    const struct {
        unsigned uEntree;
        int iPropres;
    } tOrdre[] = {{0u, 0}, {0u, 1}, {0u, 2}, {1u, 0}, {1u, 1}, {0xFFFFFFFEu, 0}, {0xFFFFFFFFu, 3}, {0u, 0}, {2u, 1}};
    // Each span is compared within itself (the wrap breaks the whole list
    // into two runs that do not see each other's far end).
    for (std::size_t d : {std::size_t{0}, std::size_t{5}}) {
        const std::size_t n = d == 0 ? 5 : 4;
        for (std::size_t i = d; i < d + n; ++i)
            for (std::size_t j = d; j < d + n; ++j) {
                CPlace a = CPlace::Entree(tOrdre[i].uEntree), b = CPlace::Entree(tOrdre[j].uEntree);
                for (int k = 0; k < tOrdre[i].iPropres; ++k) a = a.Suivante();
                for (int k = 0; k < tOrdre[j].iPropres; ++k) b = b.Suivante();
                EXPECT_EQ(a < b, i < j) << i << " " << j;
                EXPECT_EQ(a == b, i == j) << i << " " << j;
                EXPECT_EQ(a.Mot() & CPlace::kDrapeau, 0u);
                EXPECT_EQ(CPlace::DuMot(a.Mot() | CPlace::kDrapeau), a);
                EXPECT_EQ(CPlace::Plus(a, b), i < j ? b : a);
            }
    }
}
