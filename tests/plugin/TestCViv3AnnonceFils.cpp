// A MIDI program change to the very preset a Save is storing, made while
// the Save's thread is held inside its first file: the change plays what the
// Save stores (the preset goes into the picture program changes load from
// before its files do), and nothing is loaded again when the Save ends: the
// note struck with the change sounds on, the engine is not restarted. A
// Save whose files fail leaves the picture as the folder holds it, and the
// program that took the values it did not write shows "*".

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "LoquetEssai.h"
#include "TestCViv3Essai.h"
#include "plugin/CCommandesViv3.h"
#include "plugin/CViv3.h"
#include "presets/CEcritureSure.h"
#include "presets/CFichierInformation.h"
#include "presets/GroupesPresets.h"
#include "support/AppelsVst.h"

namespace {

constexpr int kBloc = 256;
// A stored value the test edits, and the value the Save stores.
constexpr int kParametre = 5;
constexpr float kValeurSauvee = 0.77f;

// The RMS of n blocks rendered, timer ticks between them unless a writer is
// held (the tick's follow-up of a program change waits for the writers' turn).
double Rms(CViv3& p, int n, bool bTics = true) {
    std::vector<float> g(kBloc), d(kBloc);
    float* s[2] = {g.data(), d.data()};
    double dSomme = 0.0;
    for (int b = 0; b < n; ++b) {
        p.processReplacing(nullptr, s, kBloc);
        for (int i = 0; i < kBloc; ++i) dSomme += double(g[i]) * g[i] + double(d[i]) * d[i];
        if (bTics) p.TicMinuterie();
    }
    return std::sqrt(dSomme / (2.0 * kBloc * n));
}

void Sauve(CViv3& p) {
    p.setParameterAutomated(CCommandesViv3::kSauvegarde, 1.0f);
    p.setParameterAutomated(CCommandesViv3::kSauvegarde, 0.0f);
}

}  // namespace

TEST(Viv3AnnonceFils, UnChangementPendantLaSauvegardeJoueCeQuElleStocke) {
    struct stCas {
        const char* sNom;
        bool bEchec;  // the Save's value file cannot be written
    };
    const stCas tCas[] = {{"stored", false}, {"store failed", true}};
    for (const stCas& c : tCas) {
        SCOPED_TRACE(c.sNom);
        CInstanceEssai p = InstancePrete();
        // Program A a user preset of its own, in the group program changes
        // pick from, at place iPlace; then edited.
        p->NouveauPreset(0);
        ASSERT_EQ(p->Chunk()->mProgrammeA.mInfo.iUsine, 0);
        int s = 0, t = 0, iPlace = 0;
        p->Bibliotheque().PlaceCourante(s, t, iPlace);
        ASSERT_GE(iPlace, 0);
        ASSERT_LT(iPlace, 64);
        const float fStockee = p->getParameter(kParametre);
        ASSERT_NE(fStockee, kValeurSauvee);
        p->setParameterAutomated(kParametre, kValeurSauvee);
        p.EnMarche();
        Rms(*p, 4);

        stPauseEcriture pause;
        CEcritureSure::FixePause(&stPauseEcriture::Pause, &pause);
        if (c.bEchec) CEcritureSure::FixeEchec(CEcritureSure::kEcriture, 1);
        std::atomic<bool> bFini{false};
        std::thread panneau([&] {
            Sauve(*p);
            bFini.store(true, std::memory_order_release);
        });
        while (!pause.bPrise.load(std::memory_order_acquire) && !bFini.load(std::memory_order_acquire))
            std::this_thread::yield();
        ASSERT_TRUE(pause.bPrise.load()) << "the Save wrote no file";
        pause.loquet.AttendsDedans();
        // Over silence: the change to the preset being stored, and a note.
        EnvoieMidi(*p, {Midi(0, 0xC0, iPlace, 0), Midi(0, 0x90, 60, 100)});
        const double dPendant = Rms(*p, 8, false);
        // The change's own load (over silence, from the start) is done.
        const unsigned uRedemarrages = p->RetourneRedemarrages();
        EXPECT_GT(dPendant, 1e-3) << "the note sounds";
        EXPECT_EQ(p->getParameter(kParametre), kValeurSauvee) << "the change plays what the Save stores";
        EXPECT_FALSE(bFini.load()) << "the Save was still held";
        pause.loquet.Libere();
        panneau.join();
        CEcritureSure::FixePause(nullptr, nullptr);
        CEcritureSure::AnnuleEchecs();

        // Nothing loaded again: the same values, the note held on at its level.
        const double dApres = Rms(*p, 8);
        EXPECT_EQ(p->RetourneRedemarrages(), uRedemarrages) << "the engine restarted";
        EXPECT_NEAR(dApres, dPendant, 0.1 * dPendant) << "the held note was cut";
        EXPECT_EQ(p->getParameter(kParametre), kValeurSauvee);
        Rms(*p, 2);
        const int iModifie = p->Chunk()->mProgrammeA.mParametres.iModifie;
        if (!c.bEchec) {
            EXPECT_EQ(iModifie, 0) << "the program is the preset stored";
        } else {
            EXPECT_EQ(iModifie, 1) << "the program holds values its preset's file does not";
            // The picture read back from the folder: a change to the preset
            // now plays what its file holds.
            EnvoieMidi(*p, {Midi(0, 0xB0, 123 + 1, 0)});
            Rms(*p, 40);
            EnvoieMidi(*p, {Midi(0, 0xC0, iPlace, 0)});
            Rms(*p, 4);
            EXPECT_EQ(p->getParameter(kParametre), fStockee);
        }
    }
}

// A group rename held inside its first file, and a MIDI program change meanwhile:
// the change picks from the group the browser shows once the rename is done
// (the program's, which the rename split from the factory presets that
// shared its text) and loads the preset renamed (what its file will hold),
// as after the rename; the program ends with the text its preset's file holds.
TEST(Viv3AnnonceFils, UnChangementPendantLeRenommageChargeLeGroupeRenomme) {
    CInstanceEssai p = InstancePrete();
    // Two user presets of their own in a group of factory presets: program
    // A the second.
    ParamProgramme_3_0& a = p->Chunk()->mProgrammeA;
    p->NouveauPreset(0);
    const int iPremier = a.mInfo.iNumeroPreset;
    p->NouveauPreset(0);
    ASSERT_EQ(a.mInfo.iUsine, 0);
    ASSERT_NE(a.mInfo.iNumeroPreset, iPremier);
    const std::string sAncien = a.mInfo.sNomType;
    int s = 0, t = 0, iPlace = 0;
    p->Bibliotheque().PlaceCourante(s, t, iPlace);
    ASSERT_GT(iPlace, 1) << "the group holds factory presets before the user presets";
    p.EnMarche();
    Rms(*p, 4);

    stPauseEcriture pause;
    CEcritureSure::FixePause(&stPauseEcriture::Pause, &pause);
    std::atomic<bool> bFini{false};
    char sNouveau[] = "Renamed group";
    std::thread panneau([&] {
        p->ChangeAllNomGroupe(kNiveauBas, sNouveau);
        bFini.store(true, std::memory_order_release);
    });
    while (!pause.bPrise.load(std::memory_order_acquire) && !bFini.load(std::memory_order_acquire))
        std::this_thread::yield();
    ASSERT_TRUE(pause.bPrise.load()) << "the rename wrote no file";
    pause.loquet.AttendsDedans();
    // The first of the renamed group (its presets in number order: the same name).
    EnvoieMidi(*p, {Midi(0, 0xC0, 0, 0)});
    Rms(*p, 8, false);
    // A turn of the face: it takes what the engine's owner published.
    p->RetourneUsineCourant();
    EXPECT_EQ(a.mInfo.iNumeroPreset, iPremier) << "the change picks from the renamed group";
    EXPECT_STREQ(a.mInfo.sNomType, sNouveau) << "the change loads the preset renamed";
    EXPECT_FALSE(bFini.load()) << "the rename was still held";
    pause.loquet.Libere();
    panneau.join();
    CEcritureSure::FixePause(nullptr, nullptr);

    Rms(*p, 4);
    EXPECT_EQ(a.mInfo.iNumeroPreset, iPremier);
    EXPECT_STREQ(a.mInfo.sNomType, sNouveau) << "the program holds the text its preset's file holds";
    EXPECT_EQ(a.mParametres.iModifie, 0) << "the program is its preset";
    InfoPreset info;
    ASSERT_EQ(CFichierInformation::LectureInformationPreset(iPremier, &info, p->Bibliotheque().DossierUtilisateur()), 0);
    EXPECT_STREQ(info.sNomType, sNouveau);
    EXPECT_NE(sAncien, sNouveau);
}
