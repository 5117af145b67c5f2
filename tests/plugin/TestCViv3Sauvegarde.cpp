// Save through the plug-in object: it writes the program that shows (after
// A/B, after a Copy), under that program's own name and texts and at its
// own number; the face's "*" clears once Save has written what plays,
// whatever way the program came. The helpers are in SauvegardeEssai.h; the
// other Save tests are in TestCViv3Sauvegarde*.cpp.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "PresetsDUneVersionPrecedente.h"
#include "SauvegardeEssai.h"
#include "TestCViv3Essai.h"
#include "plugin/IndexParametres.h"
#include "presets/GroupesPresets.h"
#include "support/plugin/CEditeurEnregistreur.h"

using namespace sauvegarde_essai;

namespace {

// A recording panel that reads the preset face's text whenever it is told
// of it, as the real panel redraws it: what the musician sees.
struct stPanneauFace : CEditeurEnregistreur {
    CViv3* p = nullptr;
    std::string sMontre;
    void MiseAjourComposantGraphique(int t, float v) override {
        if (t == INFO_NOM && p != nullptr) sMontre = p->ParamToValue(INFO_NOM);
        CEditeurEnregistreur::MiseAjourComposantGraphique(t, v);
    }
};

// An edit ("*" shown), then Save: it writes preset iEcrit, under its name,
// and nothing else (preset iAutre keeps its name and files, no preset is
// added, nothing is said: sPourquoi), and the face, the host and the
// information overlay name the program without "*".
void SaveEcritLePreset(stInstrument& m, int iEcrit, const char* sNom, int iAutre, const char* sAutre,
                       const char* sPourquoi) {
    const std::string u = m.Utilisateur();
    const std::map<std::string, std::string> avant = FichiersPresets(u);
    m.v().setParameterAutomated(kParametreSon, 0.5625f);
    EXPECT_EQ(m.Face(), std::string(sNom) + "*");
    m.Save();
    EXPECT_EQ(m.Message(), "") << sPourquoi;
    EXPECT_EQ(m.v().Bibliotheque().NumeroIdentifie(), iEcrit);
    EXPECT_EQ(NomDuFichier(u, iEcrit), sNom);
    EXPECT_EQ(NomDuFichier(u, iAutre), sAutre);
    EXPECT_NE(LitFichier(Fichier(u, iEcrit, ".prt")), avant.at(Fichier(u, iEcrit, ".prt").substr(u.size())))
        << "the preset written";
    for (const char* e : {".inf", ".prt"})
        EXPECT_EQ(LitFichier(Fichier(u, iAutre, e)), avant.at(Fichier(u, iAutre, e).substr(u.size())))
            << "the other preset's files as they were: " << e;
    EXPECT_EQ(FichiersPresets(u).size(), avant.size()) << "no new preset";
    EXPECT_EQ(m.Face(), sNom);
    EXPECT_EQ(m.NomHote(), sNom);
    EXPECT_STREQ(m.v().ParamToValue(COURANT_NOM), sNom);
}

}  // namespace

// Alpha (1001) on program A, Beta (1002) on program B. The program shown
// before is loaded there, then the other one is selected (button A or B
// as the panel presses it, or the host's A/B selector), a knob is turned
// and Save pressed: the program that shows is written, at its own number,
// under its own name; the other preset's files stay byte for byte; the face
// and the host name it, without "*".
TEST(Viv3Sauvegarde, ApresABSaveEcritLeProgrammeQuiSeMontre) {
    const struct {
        const char* sCas;
        int iIndexAvant;  // the program shown first: its button
        int iIndex;       // then: the button (or the selector) pressed
        float fValeur;
        int iEcrit;
        const char* sNom;
        const char* sAutre;
    } cas[] = {
        {"B, then button A", BOUTON_B, BOUTON_A, 1.0f, 1001, "Alpha", "Beta"},
        {"A, then button B", BOUTON_A, BOUTON_B, 1.0f, 1002, "Beta", "Alpha"},
        {"B, then the host's selector to A", BOUTON_B, SELECT_AB, 0.0f, 1001, "Alpha", "Beta"},
        {"A, then the host's selector to B", BOUTON_A, SELECT_AB, 1.0f, 1002, "Beta", "Alpha"},
    };
    for (const bool bEditeur : {true, false})
        for (const auto& c : cas) {
            SCOPED_TRACE(std::string(c.sCas) + (bEditeur ? ", with the panel" : ", without a panel"));
            stInstrument m;
            m.bEditeur = bEditeur;
            m.Attache();
            ASSERT_TRUE(m.AlphaEtBeta());
            m.v().setParameterAutomated(c.iIndexAvant, 1.0f);
            m.Charge(c.iIndexAvant == BOUTON_A ? 1001 : 1002);
            if (c.iIndex == SELECT_AB)
                m.v().setParameter(c.iIndex, c.fValeur);
            else
                m.v().setParameterAutomated(c.iIndex, c.fValeur);
            EXPECT_EQ(m.Face(), c.sNom);
            SaveEcritLePreset(m, c.iEcrit, c.sNom, c.iEcrit == 1001 ? 1002 : 1001, c.sAutre,
                              "Save wrote the loaded preset: nothing to say");
        }
}

// A project saved with an edit on Alpha reopens as "Alpha*"; each Save
// writes Alpha and clears the "*", after another edit as well; a fresh
// instance then loads what was saved. The same for a project saved without
// an edit whose Alpha another project stored since: reopened, it is no
// longer Alpha (a new preset at its Save, which the face then shows
// without "*").
TEST(Viv3Sauvegarde, LEtoileSEfaceQuandSaveAEcritCeQuiJoue) {
    const struct {
        const char* sCas;
        bool bEditeAvant;      // the project saved with an unsaved edit
        bool bEcritAilleurs;   // Alpha stored by another project before the reopen
        const char* sFaceRouvert;
        int iEcrit;            // the preset each Save writes
    } cas[] = {
        {"edited project", true, false, "Alpha*", 1001},
        {"unedited project, Alpha stored elsewhere since", false, true, "Alpha", 1002},
        {"edited project, Alpha stored elsewhere since", true, true, "Alpha*", 1002},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sCas);
        stInstrument m;
        m.Attache();
        ASSERT_EQ(m.Nouveau("Alpha", 0.8125f), 1001);
        m.Charge(1001);
        if (c.bEditeAvant) m.v().setParameterAutomated(kParametreSon, 0.25f);
        const std::vector<unsigned char> projet = Bloc(m.v());
        if (c.bEcritAilleurs) {
            // Another project on Alpha, edited and saved.
            m.AutreInstance();
            m.Charge(1001);
            m.v().setParameterAutomated(kParametreSon, 0.6875f);
            m.Save();
            ASSERT_EQ(m.v().Bibliotheque().NumeroIdentifie(), 1001);
        }
        m.AutreInstance();
        Charge(m.v(), projet);
        EXPECT_EQ(m.Face(), c.sFaceRouvert);
        for (float fValeur : {0.375f, 0.4375f}) {
            m.Save();
            EXPECT_EQ(m.v().Bibliotheque().NumeroIdentifie(), c.iEcrit) << fValeur;
            EXPECT_EQ(m.Face(), "Alpha") << "after Save";
            m.v().setParameterAutomated(kParametreSon, fValeur);
            EXPECT_EQ(m.Face(), "Alpha*") << "after an edit";
        }
        m.Save();
        EXPECT_EQ(m.Face(), "Alpha");
        // What was saved is what a fresh instance loads.
        const float fJoue = m.v().getParameter(kParametreSon);
        m.AutreInstance();
        m.Charge(c.iEcrit);
        EXPECT_EQ(m.v().getParameter(kParametreSon), fJoue);
        EXPECT_EQ(m.Face(), "Alpha");
    }
}

// Alpha (1001) on program A, Beta (1002) on program B, the target slot's
// preset loaded last (the current texts its own). The source slot shown,
// Copy, the target shown: it is a copy of the source's preset and is named
// so; a knob, then Save writes that preset, under that name, at its own
// number: the other preset keeps its name and files, no preset is added,
// nothing is said, and the face and the host name it without "*". With or
// without a panel, either way round.
TEST(Viv3Sauvegarde, UneCopieEstLeProgrammeQuElleCopie) {
    const struct {
        const char* sCas;
        int iSource, iCible;  // the buttons of the two slots
        int iEcrit, iAutre;   // the preset the Save writes, the other one
        const char* sNom;
        const char* sAutre;
    } cas[] = {
        {"A (Alpha) copied over B", BOUTON_A, BOUTON_B, 1001, 1002, "Alpha", "Beta"},
        {"B (Beta) copied over A", BOUTON_B, BOUTON_A, 1002, 1001, "Beta", "Alpha"},
    };
    for (const bool bEditeur : {true, false})
        for (const auto& c : cas) {
            SCOPED_TRACE(std::string(c.sCas) + (bEditeur ? ", with the panel" : ", without a panel"));
            stInstrument m;
            m.bEditeur = bEditeur;
            m.Attache();
            ASSERT_TRUE(m.AlphaEtBeta());
            m.v().setParameterAutomated(c.iCible, 1.0f);
            m.Charge(c.iAutre);
            m.v().setParameterAutomated(c.iSource, 1.0f);
            EXPECT_EQ(m.Face(), c.sNom);
            // Copy, as the panel's button sends it.
            m.v().setParameterAutomated(COPIE_A_B, 1.0f);
            m.v().setParameterAutomated(COPIE_A_B, 0.0f);
            m.v().setParameterAutomated(c.iCible, 1.0f);
            EXPECT_EQ(m.Face(), c.sNom) << "the copy shown";
            EXPECT_EQ(m.v().Bibliotheque().NumeroIdentifie(), c.iEcrit) << "the copy is the preset it copies";
            SaveEcritLePreset(m, c.iEcrit, c.sNom, c.iAutre, c.sAutre, "Save wrote the preset the copy is");
            int iNomme = 0;
            for (const auto& [n, info] : m.v().Bibliotheque().Catalogue().mCatalogue) iNomme += c.sNom == std::string(info.sNomPreset) ? 1 : 0;
            EXPECT_EQ(iNomme, 1) << "one preset of that name";
            // What was saved is the copy's sound.
            const float fJoue = m.v().getParameter(kParametreSon);
            m.AutreInstance();
            m.Charge(c.iEcrit);
            EXPECT_EQ(m.v().getParameter(kParametreSon), fJoue);
        }
}

// A panel open when a project saved with an unsaved edit on Alpha is
// loaded (the state restored under it), then a few idle ticks: "Alpha*".
// Each step after it (Save, an edit, Save, another user preset, a factory
// one; the group of the playing preset deleted, which leaves the program
// no preset of the library: "*", then Save) shows, once the panel's idle
// ran, what the program is, and the panel was told so;
// the same project into another instance or into the one it was saved
// from. The group delete's Save stores the program under its own name.
TEST(Viv3Sauvegarde, UnEtatChargeSousLePanneauSuitSesSauvegardes) {
    using tEtape = std::function<void(stInstrument&)>;
    const struct {
        const char* sQuoi;
        tEtape fEtape;
        const char* sFace;  // nullptr: the factory program's own name
    } etapes[] = {
        {"Save", [](stInstrument& m) { m.Save(); }, "Alpha"},
        {"an edit", [](stInstrument& m) { m.v().setParameterAutomated(kParametreSon, 0.4375f); }, "Alpha*"},
        {"Save again", [](stInstrument& m) { m.Save(); }, "Alpha"},
        {"Beta loaded", [](stInstrument& m) { m.Charge(1002); }, "Beta"},
        {"a factory program loaded", [](stInstrument& m) { m.Charge(1); }, nullptr},
        {"Alpha loaded, its group deleted",
         [](stInstrument& m) {
             m.Charge(1001);
             ASSERT_EQ(m.v().EffaceBanque(kNiveauBas, m.v().RetourneGroupeCourant(kNiveauBas)), 2);
         },
         "Alpha*"},
        {"Save of the program whose preset went with its group", [](stInstrument& m) { m.Save(); }, "Alpha"},
    };
    for (const bool bAutreInstance : {false, true}) {
        SCOPED_TRACE(bAutreInstance ? "into another instance" : "into the instance it was saved from");
        stInstrument m;
        m.bEditeur = false;
        ASSERT_EQ(m.Nouveau("Alpha", 0.8125f), 1001);
        ASSERT_EQ(m.Nouveau("Beta", 0.3125f), 1002);
        m.Charge(1001);
        m.v().setParameterAutomated(kParametreSon, 0.25f);
        const std::vector<unsigned char> projet = Bloc(m.v());
        if (bAutreInstance) m.AutreInstance();
        stPanneauFace panneau;
        panneau.p = &m.v();
        m.v().AttacheEditeur(&panneau);
        auto idle = [&] {
            for (int i = 0; i < 3; ++i) {
                m.v().TicMinuterie();
                m.v().IdleFunction();
            }
        };
        Charge(m.v(), projet);
        idle();
        EXPECT_EQ(panneau.sMontre, "Alpha*");
        EXPECT_STREQ(m.v().ParamToValue(INFO_NOM), "Alpha*");
        for (const auto& e : etapes) {
            SCOPED_TRACE(e.sQuoi);
            e.fEtape(m);
            idle();
            const std::string sFace = e.sFace != nullptr ? e.sFace : m.v().ProgrammeCourant().mInfo.sNomPreset;
            EXPECT_EQ(panneau.sMontre, sFace) << "what the panel shows";
            EXPECT_EQ(m.v().ParamToValue(INFO_NOM), sFace);
        }
        // The last Save stored the program as a new preset, under its own name.
        const int n = m.v().Bibliotheque().NumeroIdentifie();
        EXPECT_GT(n, 1002);
        EXPECT_EQ(NomDuFichier(m.Utilisateur(), n), "Alpha");
        EXPECT_EQ(m.Message(), "Saved as new preset " + std::to_string(n) + " \"Alpha\": the preset it came from was deleted");
        m.v().AttacheEditeur(nullptr);
    }
}
