// The path between the face copy of the block and the engine's: entries in
// order, words rewritten whole, the pool past a few words, the owner's
// publications taken by the face except the words of its own entries still
// on their way, and a full ring kept for the next entry.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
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

// A full ring keeps the edits on the face side, merged, until there is
// room: none is lost and the requests keep their order.
TEST(CanalProgramme, UnAnneauPleinGardeLesEditionsPourLaSuivante) {
    stCanal k;
    for (int e = 0; e < CCanalProgramme::kEntrees; ++e) {
        k.Face(1) = static_cast<std::uint32_t>(e + 1);
        ASSERT_TRUE(k.c.Envoie(*k.pFace, 0));
    }
    k.Face(2) = 1;
    k.c.Demande(2, 1);
    EXPECT_FALSE(k.c.Envoie(*k.pFace, 0));
    EXPECT_TRUE(k.c.EnvoiEnAttente());
    k.Face(3) = 1;
    EXPECT_FALSE(k.c.Envoie(*k.pFace, 0));
    EXPECT_EQ(k.Consomme().size(), static_cast<std::size_t>(CCanalProgramme::kEntrees));
    ASSERT_TRUE(k.c.Envoie(*k.pFace, 0));
    EXPECT_FALSE(k.c.EnvoiEnAttente());
    const std::vector<CCanalProgramme::stEntree> v = k.Consomme();
    ASSERT_EQ(v.size(), 1u);
    ASSERT_EQ(v[0].iDemandes, 1);
    EXPECT_EQ(std::memcmp(k.pFace.get(), k.pMoteur.get(), sizeof(ZoneChunk_3_0)), 0);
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
