// The panel's commands as the panel sends them (setParameterAutomated, the
// user's path), with and without a panel attached: copy and save latch, new
// preset, zoom, pin kind, options file, MIDI controller field. The helpers
// are in CommandesEssai.h; the A/B switch, the preset steps and the
// sequencer's commands are in TestCViv3Commandes*.cpp.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "CommandesEssai.h"
#include "TestCViv3Essai.h"
#include "presets/UsineEmbarquee.h"
#include "plugin/CViv3.h"
#include "support/AppelsVst.h"
#include "support/plugin/CEditeurEnregistreur.h"

using namespace commandes_essai;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

float Valeur(ParamProgramme_3_0& prog, int i) { return *CTableParametres::AdresseValeur(prog, i); }

}  // namespace

// Copy acts once per press, with a latch of its own: another command's
// press or release never lets a held copy act again. Through the host's
// plain entry nothing is copied.
TEST(Viv3Commandes, CopieUneFoisParAppui) {
    for (bool bEditeur : {false, true}) {
        auto p = Instance();
        CEditeurEnregistreur e;
        if (bEditeur) p->AttacheEditeur(&e);
        p->setParameter(5, 0.125f);
        p->setParameterAutomated(198, 0.75f);
        EXPECT_EQ(std::memcmp(&ProgA(*p), &ProgB(*p), sizeof(ParamProgramme_3_0)), 0) << bEditeur;
        EXPECT_EQ(p->Commandes().Verrou(198), 1);
        // Held: a second press signal copies nothing.
        p->setParameter(5, 0.5f);
        p->setParameterAutomated(198, 0.75f);
        EXPECT_EQ(Valeur(ProgB(*p), 5), 0.125f) << bEditeur;
        // Released, pressed again: copies.
        p->setParameterAutomated(198, 0.25f);
        EXPECT_EQ(p->Commandes().Verrou(198), 0);
        p->setParameterAutomated(198, 0.75f);
        EXPECT_EQ(Valeur(ProgB(*p), 5), 0.5f) << bEditeur;
        // The save's press leaves the copy's latch: held, it copies nothing
        // more; released, its next press copies.
        p->setParameter(5, 0.25f);
        p->setParameterAutomated(199, 1.0f);
        EXPECT_EQ(p->Commandes().Verrou(198), 1);
        EXPECT_EQ(p->Commandes().Verrou(199), 0);
        p->setParameterAutomated(198, 0.75f);
        EXPECT_EQ(Valeur(ProgB(*p), 5), 0.5f) << bEditeur;
        p->setParameterAutomated(198, 0.25f);
        p->setParameterAutomated(198, 0.75f);
        EXPECT_EQ(Valeur(ProgB(*p), 5), 0.25f) << bEditeur;
        // The host's automation runs no command.
        p->setParameterAutomated(198, 0.25f);
        p->setParameter(5, 0.75f);
        p->setParameter(198, 0.75f);
        EXPECT_EQ(Valeur(ProgB(*p), 5), 0.25f) << bEditeur;
        EXPECT_EQ(p->Chunk()->fSelecteurAB, 0.0f) << "the copy selects nothing";
    }
}

// A factory program is never saved: no file is written and the save's
// latch keeps its value (the copy's is its own); a user program is saved
// once per press, under its own number.
TEST(Viv3Commandes, SauvegardeUsineNEcritRien) {
    auto p = Instance();
    CBibliothequePresets& b = p->Bibliotheque();
    const std::string sUtilisateur = p.env.Utilisateur();
    // Preset 0 (the factory preset) is current.
    p->Bibliotheque().ChangePreset(0);
    ASSERT_NE(ProgA(*p).mInfo.iUsine, 0);
    const std::vector<std::string> avant = Contenu(sUtilisateur);
    p->setParameterAutomated(198, 0.75f);  // the copy's latch 1
    p->setParameterAutomated(199, 0.0f);
    EXPECT_EQ(p->Commandes().Verrou(199), 0) << "the latch keeps its value";
    EXPECT_EQ(p->Commandes().Verrou(198), 1) << "the copy's latch is its own";
    p->setParameterAutomated(198, 0.25f);  // the copy's latch 0
    p->setParameterAutomated(199, 0.0f);
    EXPECT_EQ(p->Commandes().Verrou(199), 0);
    EXPECT_EQ(p->Commandes().Verrou(198), 0);
    EXPECT_EQ(Contenu(sUtilisateur), avant) << "nothing written for a factory program";

    // A user preset: its value file is written again by one press, not by
    // a second release without a press.
    b.ChangeNomPreset("Utilisateur");
    b.NouveauPreset(0);
    const int n = ProgA(*p).mInfo.iNumeroPreset;
    ASSERT_GE(n, 1000);
    ASSERT_EQ(ProgA(*p).mInfo.iUsine, 0);
    char sNom[32];
    std::snprintf(sNom, sizeof sNom, "preset%.4d.prt", n);
    const std::string sValeurs = sUtilisateur + sNom;
    ASSERT_TRUE(ExisteFichier(sValeurs));
    // (The files stay: a store writes over its preset only while they are
    // as they were loaded.)
    const std::string sAvant = LitFichier(sValeurs);
    p->setParameterAutomated(5, 0.125f);
    ProgA(*p).mParametres.iModifie = 1;
    p->setParameterAutomated(199, 1.0f);
    p->setParameterAutomated(199, 0.0f);
    EXPECT_NE(LitFichier(sValeurs), sAvant);
    EXPECT_EQ(ProgA(*p).mInfo.iNumeroPreset, n);
    EXPECT_EQ(ProgA(*p).mParametres.iModifie, 0) << "saved: the mark is cleared";
    EXPECT_EQ(p->Commandes().Verrou(199), 1);
    const std::string sApres = LitFichier(sValeurs);
    p->setParameterAutomated(5, 0.625f);
    p->setParameterAutomated(199, 0.0f);
    EXPECT_EQ(LitFichier(sValeurs), sApres) << "a second release saves nothing";
    // The file bears the number only, whatever the name.
    for (const std::string& s : Contenu(sUtilisateur)) EXPECT_EQ(s.find("Utilisateur"), std::string::npos) << s;
}

// The new preset keeping the name: every release stores a new preset, and
// the current name is the name at the browser place fetched first.
TEST(Viv3Commandes, NouveauPresetGardeLeNom) {
    auto p = Instance();
    CBibliothequePresets& b = p->Bibliotheque();
    const int n0 = b.TailleCatalogue();
    stPlace x = Place(*p);
    char sBas[64], sHaut[64], sNom[64];
    b.RetourneNomPreset(sBas, sHaut, sNom, x.s, x.t, x.p);
    b.ChangeNomPreset("Autre nom");
    p->setParameterAutomated(200, 0.75f);
    EXPECT_EQ(b.TailleCatalogue(), n0);
    p->setParameterAutomated(200, 0.25f);
    EXPECT_EQ(b.TailleCatalogue(), n0 + 1);
    EXPECT_GE(ProgA(*p).mInfo.iNumeroPreset, 1000);
    EXPECT_STREQ(b.TexteCourant(CBibliothequePresets::kTexteNom), sNom);
    p->setParameterAutomated(200, 0.25f);
    EXPECT_EQ(b.TailleCatalogue(), n0 + 2) << "the latch is not consulted";
}

// A shows a user preset; a knob, Save by its button (pressed, released),
// then one press of Copy: B, shown, plays A's program (the knob
// included) under A's name, with and without a panel.
TEST(Viv3Commandes, SaveParSonBoutonPuisUneCopie) {
    for (bool bEditeur : {false, true}) {
        SCOPED_TRACE(bEditeur ? "with the panel" : "without a panel");
        auto p = Instance();
        CEditeurEnregistreur e;
        if (bEditeur) p->AttacheEditeur(&e);
        CBibliothequePresets& b = p->Bibliotheque();
        b.ChangeNomPreset("Beta");
        b.NouveauPreset(0);
        FinDuFondu(*p);
        ASSERT_EQ(ProgA(*p).mInfo.iUsine, 0);
        p->setParameterAutomated(5, 0.6875f);
        p->setParameterAutomated(199, 1.0f);
        p->setParameterAutomated(199, 0.0f);
        ASSERT_EQ(ProgA(*p).mParametres.iModifie, 0) << "saved";
        Appui(*p, 198);
        EXPECT_EQ(std::memcmp(&ProgA(*p), &ProgB(*p), sizeof(ParamProgramme_3_0)), 0) << "the first press copies";
        p->setParameterAutomated(251, 1.0f);
        FinDuFondu(*p);
        EXPECT_EQ(p->getParameter(5), 0.6875f);
        EXPECT_STREQ(p->ProgrammeCourant().mInfo.sNomPreset, "Beta");
        EXPECT_STREQ(p->ParamToValue(208), "Beta");
    }
}

// Every command acts at its own press, whatever command was pressed and
// released before: each ordered pair of copy, save, new preset keeping
// the name and zoom, pressed in turn as the panel sends them, acts twice.
TEST(Viv3Commandes, ChaqueCommandeAgitASonAppui) {
    struct stCommande {
        const char* sNom;
        std::function<bool(CViv3&, float)> fAppui;  // pressed and released; true when it acted
    };
    auto sauvegarde = [](CViv3& p, float v) {
        p.setParameterAutomated(5, v);
        const std::string sFichier = p.Bibliotheque().CheminPreset(p.ProgrammeCourant().mInfo.iNumeroPreset, ".prt");
        const std::string sAvant = LitFichier(sFichier);
        p.setParameterAutomated(199, 1.0f);
        p.setParameterAutomated(199, 0.0f);
        return LitFichier(sFichier) != sAvant;
    };
    const stCommande tCommandes[] = {
        {"copy",
         [](CViv3& p, float v) {
             p.setParameterAutomated(5, v);
             Appui(p, 198);
             return Valeur(ProgB(p), 5) == v;
         }},
        {"save", sauvegarde},
        {"new preset keeping the name",
         [](CViv3& p, float) {
             const int n = p.Bibliotheque().TailleCatalogue();
             Appui(p, 200);
             return p.Bibliotheque().TailleCatalogue() == n + 1;
         }},
        {"zoom in",
         [](CViv3& p, float) {
             p.setParameter(174, 5.0f / 6.0f);
             Appui(p, 285);
             return p.getParameter(174) == 0.5f;
         }},
    };
    for (bool bEditeur : {false, true}) {
        auto p = Instance();
        CEditeurEnregistreur e;
        if (bEditeur) p->AttacheEditeur(&e);
        // A user preset shows (Save writes it).
        p->Bibliotheque().ChangeNomPreset("Utilisateur");
        p->Bibliotheque().NouveauPreset(0);
        ASSERT_EQ(ProgA(*p).mInfo.iUsine, 0);
        int k = 0;  // a value no press used before
        for (const stCommande& x : tCommandes)
            for (const stCommande& y : tCommandes) {
                SCOPED_TRACE(std::string(x.sNom) + ", then " + y.sNom + (bEditeur ? ", with the panel" : ""));
                EXPECT_TRUE(x.fAppui(*p, 0.0625f + 0.0078125f * static_cast<float>(k++))) << "the first";
                EXPECT_TRUE(y.fAppui(*p, 0.0625f + 0.0078125f * static_cast<float>(k++))) << "the second";
            }
    }
}

// Zoom: one position per press, the fader's look follows; the display's
// magnification only with a panel.
TEST(Viv3Commandes, ZoomParPositions) {
    auto p = Instance();
    CEditeurEnregistreur e;
    p->AttacheEditeur(&e);
    struct {
        int iIndex;
        float depart;
        float positions[3];
        int types[3], zooms[3];
    } const cas[] = {{285, 5.0f / 6.0f, {0.5f, 1.0f / 6.0f, 1.0f / 6.0f}, {2, 1, 1}, {2, 1, 1}},
                     {286, 1.0f / 6.0f, {0.5f, 5.0f / 6.0f, 5.0f / 6.0f}, {2, 0, 0}, {2, 4, 4}}};
    for (const auto& c : cas) {
        p->setParameter(174, c.depart);
        p->setParameter(173, 0.25f);
        for (int k = 0; k < 3; ++k) {
            e.Efface();
            p->setParameterAutomated(c.iIndex, 0.75f);
            EXPECT_EQ(p->getParameter(174), c.positions[k]) << c.iIndex << " press " << k;
            const auto types = e.Appels("Type");
            ASSERT_EQ(types.size(), 1u);
            EXPECT_EQ(types[0].a, 173);
            EXPECT_EQ(types[0].b, c.types[k]);
            const auto zooms = e.Appels("Zoom");
            ASSERT_EQ(zooms.size(), 1u);
            EXPECT_EQ(zooms[0].a, c.zooms[k]);
            EXPECT_EQ(zooms[0].v, 0.25f) << "from the window position 173";
            p->setParameterAutomated(c.iIndex, 0.25f);
            EXPECT_EQ(p->getParameter(174), c.positions[k]) << "the release only shows";
        }
    }
    // Without a panel the store still moves.
    p->AttacheEditeur(nullptr);
    p->setParameter(174, 5.0f / 6.0f);
    p->setParameterAutomated(285, 0.75f);
    EXPECT_EQ(p->getParameter(174), 0.5f);
}

// Pin kind ladder: eighths of the value from kind 7 (-0.25) down to kind 0 (1.0).
TEST(Viv3Commandes, EchelleDesPins) {
    auto p = Instance();
    CEditeurEnregistreur e;
    p->AttacheEditeur(&e);
    struct {
        float v;
        int iType;
    } const cas[] = {{0.06f, 7}, {0.0f, 7},  {-1.0f, 7}, {0.124f, 7}, {0.125f, 6}, {0.3f, 5},
                     {0.45f, 4}, {0.55f, 3}, {0.7f, 2},  {0.8f, 1},   {0.875f, 0}, {0.95f, 0}, {kNaN, 0}};
    for (const auto& c : cas) {
        e.Efface();
        p->setParameterAutomated(276, c.v);
        EXPECT_EQ(p->Commandes().TypePin(), c.iType) << c.v;
        const auto a = e.Appels("Pin");
        ASSERT_EQ(a.size(), 1u);
        EXPECT_EQ(a[0].a, c.iType);
    }
}

// The matrix, play-mode and mark commands set the modified mark and ask
// the panel for a redraw; the options (not 183) rewrite the options file.
TEST(Viv3Commandes, MarquesEtFichierDOptions) {
    auto p = Instance();
    ParamProgramme_1_0_Old& m = ProgA(*p).mParametres;
    for (int i : {160, 161, 162, 163, 164, 175, 294, 295}) {
        m.iModifie = 0;
        p->setParameter(i, 0.0f);
        EXPECT_EQ(m.iModifie, 0) << i << " from the host";
        p->setParameterAutomated(i, 0.0f);
        EXPECT_EQ(m.iModifie, 1) << i;
    }
    EXPECT_EQ(p->RafraichissementDemande(), 1);
    const std::string sOptions = p.env.Utilisateur() + "options";
    for (int i = 179; i <= 187; ++i) {
        std::filesystem::remove(sOptions);
        p->setParameter(i, 0.0f);
        EXPECT_FALSE(ExisteFichier(sOptions)) << i << " from the host";
        p->setParameterAutomated(i, 0.0f);
        EXPECT_EQ(ExisteFichier(sOptions), i != 183) << i;
    }
}

// The MIDI page's controller field binds the page's parameter; a value that
// is no number binds nothing.
TEST(Viv3Commandes, ChampDuControleurMidi) {
    auto p = Instance();
    CEditeurEnregistreur e;
    p->AttacheEditeur(&e);
    p->SetParametreMidi(14);
    p->setParameter(277, 20.0f);
    EXPECT_EQ(p->GetControlMidi(14), 20);
    p->setParameter(277, kNaN);
    EXPECT_EQ(p->GetControlMidi(14), 20);
    p->setParameter(277, -1.0f);
    EXPECT_EQ(p->GetControlMidi(14), -1);
    p->setParameterAutomated(278, 1.0f);
    EXPECT_EQ(p->Controleurs().NombreApprentissage(), 1);
    EXPECT_EQ(p->Controleurs().ApprentissageEnAttente(), 1);
    p->setParameterAutomated(278, 0.0f);
    EXPECT_EQ(p->Controleurs().NombreApprentissage(), 0);
    EXPECT_EQ(p->Controleurs().ApprentissageEnAttente(), 0);
}
