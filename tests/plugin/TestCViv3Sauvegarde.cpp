// Save through the plug-in object: it writes the program that shows (after
// A/B), under that program's own name and texts and at its own number; the
// face's "*" clears once Save has written what plays, whatever way the
// program came; whether a reopened project's Save writes over its preset
// does not depend on the day; a Save that stores a new preset says so, with
// its number and why; the library's number mark never blocks new presets.
// One preset keeps one name: the other A/B slot, a Save right after a MIDI
// program change, a group renamed before a project reopens or in another
// instance never make Save write a second preset or undo the rename.

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "PresetsDUneVersionPrecedente.h"
#include "TestCViv3Essai.h"
#include "plugin/IndexParametres.h"
#include "presets/CCataloguePresets.h"
#include "presets/CFichierInformation.h"
#include "presets/CMarqueNumeros.h"
#include "presets/GroupesPresets.h"
#include "support/AppelsVst.h"
#include "support/plugin/CEditeurEnregistreur.h"

namespace {

constexpr int kParametreSon = 10;  // a knob that makes presets sound apart

std::vector<unsigned char> Bloc(CViv3& v) {
    void* d = nullptr;
    const VstInt32 n = v.getChunk(&d, false);
    const unsigned char* p = static_cast<const unsigned char*>(d);
    return std::vector<unsigned char>(p, p + n);
}

void Charge(CViv3& v, const std::vector<unsigned char>& etat) {
    std::vector<unsigned char> copie = etat;
    EXPECT_EQ(v.setChunk(copie.data(), static_cast<VstInt32>(copie.size()), false), 0);
}

std::string Fichier(const std::string& u, int n, const char* e) { return CFichierInformation::NomFichier(u, n, e); }

// The name an information file holds.
std::string NomDuFichier(const std::string& u, int n) {
    InfoPreset i{};
    if (CFichierInformation::LectureInformationPreset(n, &i, u) != 0) return "(none)";
    return i.sNomPreset;
}

// One musician's instrument over a home of its own, with a recording panel
// attached (the panel's idle compares the program with its preset).
struct stInstrument {
    std::unique_ptr<CInstanceEssai> x = std::make_unique<CInstanceEssai>();
    CEditeurEnregistreur e;
    bool bEditeur = true;

    CViv3& v() { return **x; }
    std::string Utilisateur() const { return x->env.Utilisateur(); }
    void Attache() {
        if (bEditeur) v().AttacheEditeur(&e);
    }
    // Another instance over the same folders (a project reopened).
    void AutreInstance() {
        if (bEditeur) v().AttacheEditeur(nullptr);
        x->Demarre({});
        Attache();
    }
    // A press of the panel's Save, as its button sends it.
    void Save() {
        v().setParameterAutomated(SAUVEGARDE, 1.0f);
        v().setParameterAutomated(SAUVEGARDE, 0.0f);
    }
    // New keeping its typed name and bank, from factory program 1, one knob its own.
    int Nouveau(const char* sNom, float fValeur) {
        EXPECT_EQ(v().Bibliotheque().LecturePreset(1), 0);
        v().setParameterAutomated(kParametreSon, fValeur);
        v().ChangeNomPreset(const_cast<char*>(sNom));
        v().ChangeNomBanque(const_cast<char*>("Mine"));
        v().NouveauPreset(0);
        return v().Bibliotheque().NumeroIdentifie();
    }
    void Charge(int n) { EXPECT_EQ(v().Bibliotheque().LecturePreset(n), 0) << n; }
    // Alpha (1001) in program A, Beta (1002) in program B, B selected: true
    // when both took their numbers.
    bool AlphaEtBeta() {
        const int a = Nouveau("Alpha", 0.8125f);
        v().setParameterAutomated(BOUTON_B, 1.0f);
        const int b = Nouveau("Beta", 0.3125f);
        EXPECT_EQ(a, 1001);
        EXPECT_EQ(b, 1002);
        return a == 1001 && b == 1002;
    }
    // What the preset face shows (name, and "*" while modified) after the
    // panel's idle.
    std::string Face() {
        v().IdleFunction();
        char s[64] = {};
        v().TexteAffichageNavigateur(INFO_NOM, s, sizeof s);
        return s;
    }
    std::string Message() {
        char s[512] = {};
        v().RetourneEchec(s, sizeof s);
        return s;
    }
    std::string NomHote() {
        char s[64] = {};
        v().getProgramName(s);
        return s;
    }
};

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

// A project is on Alpha; another project then stores Alpha, the same day
// or another day. Reopened, the first project's program is no longer
// Alpha either way: its Save stores a new preset (Alpha keeps the other
// project's store) and says so, with the new number and why.
TEST(Viv3Sauvegarde, LIdentiteNeDependPasDuJour) {
    for (const bool bAutreJour : {false, true}) {
        SCOPED_TRACE(bAutreJour ? "another day" : "the same day");
        stInstrument m;
        m.Attache();
        ASSERT_EQ(m.Nouveau("Alpha", 0.8125f), 1001);
        m.Charge(1001);
        m.v().setParameterAutomated(kParametreSon, 0.25f);
        const std::vector<unsigned char> projet = Bloc(m.v());
        if (bAutreJour) CFichierInformation::FixeDateDuJour(13, 12, 2026);
        m.AutreInstance();
        m.Charge(1001);
        m.v().setParameterAutomated(kParametreSon, 0.6875f);
        m.Save();
        const std::string u = m.Utilisateur();
        const std::string sInfo = LitFichier(Fichier(u, 1001, ".inf"));
        const std::string sValeurs = LitFichier(Fichier(u, 1001, ".prt"));
        m.AutreInstance();
        Charge(m.v(), projet);
        EXPECT_EQ(m.v().Bibliotheque().NumeroIdentifie(), -1);
        EXPECT_LT(m.v().RetournePresetCourant(), 0) << "the browser ticks no preset";
        m.Save();
        EXPECT_EQ(m.v().Bibliotheque().NumeroIdentifie(), 1002);
        EXPECT_EQ(m.Message(), "Saved as new preset 1002 \"Alpha\": the preset it came from was changed elsewhere");
        EXPECT_EQ(LitFichier(Fichier(u, 1001, ".inf")), sInfo);
        EXPECT_EQ(LitFichier(Fichier(u, 1001, ".prt")), sValeurs);
        EXPECT_EQ(NomDuFichier(u, 1002), "Alpha");
        EXPECT_EQ(m.Face(), "Alpha");
        // Its own preset now: the next Save writes it and says nothing.
        m.v().setParameterAutomated(kParametreSon, 0.125f);
        m.Save();
        EXPECT_EQ(m.v().Bibliotheque().NumeroIdentifie(), 1002);
        EXPECT_EQ(m.Message(), "Saved as new preset 1002 \"Alpha\": the preset it came from was changed elsewhere")
            << "no new message";
        CFichierInformation::FixeDateDuJour(12, 12, 2026);
    }
}

// Whenever Save stores a new preset instead of the loaded one, it says
// which and why: the preset deleted, stored elsewhere, or stamped by
// another project's Save (a project of an earlier version), a program no
// preset of the library holds, one restored with corrections. A project
// of an earlier version whose preset nothing stored since is still it.
TEST(Viv3Sauvegarde, SaveDitCeQuIlAFait) {
    // As the previous release left a library and projects: no stamp nor
    // revision in the files or in the block's programs.
    auto ancien = [](stInstrument& m, std::vector<unsigned char>& projet) { SansIdentite(m.Utilisateur(), projet); };
    using tEtape = std::function<void(stInstrument&, std::vector<unsigned char>&)>;
    const struct {
        const char* sCas;
        tEtape fEntre;   // between the project's save and its reopen
        int iEcrit;      // the preset Save writes
        const char* sMessage;
    } cas[] = {
        {"nothing happened", [](stInstrument&, std::vector<unsigned char>&) {}, 1001, ""},
        {"Alpha deleted",
         [](stInstrument& m, std::vector<unsigned char>&) {
             m.AutreInstance();
             m.v().Bibliotheque().MiseAJourIndexCourant(1001);
             int s, t, p;
             m.v().Bibliotheque().PlaceCourante(s, t, p);
             ASSERT_EQ(m.v().EffacePreset(s, t, p), 0);
         },
         1002, "Saved as new preset 1002 \"Alpha\": the preset it came from was deleted"},
        {"another machine's library", [](stInstrument& m, std::vector<unsigned char>&) {
             // This home goes first (its folders' hook with it), then the other one's.
             m.v().AttacheEditeur(nullptr);
             m.x.reset();
             m.x = std::make_unique<CInstanceEssai>();
             m.Attache();
             ASSERT_EQ(m.Nouveau("Gamma", 0.5625f), 1001);
         },
         1002, "Saved as new preset 1002 \"Alpha\": the library holds no preset it came from"},
        {"corrected when restored",
         [](stInstrument&, std::vector<unsigned char>& projet) {
             // One costly value out of range in each program.
             for (std::size_t d : {offsetof(ZoneChunk_3_0, mProgrammeA), offsetof(ZoneChunk_3_0, mProgrammeB)}) {
                 const float f = 7.5f;
                 std::memcpy(projet.data() + d + 8, &f, 4);
             }
         },
         1002, "Saved as new preset 1002 \"Alpha\": the project's program was corrected when it was loaded"},
        {"an earlier version's project", ancien, 1001, ""},
        // A rename here, another day: it restamps Alpha's date and gives it
        // its first revision, yet Alpha is what it was.
        {"an earlier version's project, Alpha's type group renamed here",
         [&](stInstrument& m, std::vector<unsigned char>& projet) {
             ancien(m, projet);
             m.AutreInstance();
             CFichierInformation::FixeDateDuJour(14, 12, 2026);
             m.Charge(1001);
             ASSERT_EQ(m.v().ChangeAllNomGroupe(kNiveauBas, const_cast<char*>("Solo")), 1);
         },
         1001, ""},
        {"an earlier version's project, Alpha's bank group renamed here",
         [&](stInstrument& m, std::vector<unsigned char>& projet) {
             ancien(m, projet);
             m.AutreInstance();
             CFichierInformation::FixeDateDuJour(14, 12, 2026);
             m.Charge(1001);
             m.v().Bibliotheque().ChangementTriGroupe(kNiveauHaut, 0);  // the top level by bank
             ASSERT_EQ(m.v().ChangeAllNomGroupe(kNiveauHaut, const_cast<char*>("Ours")), 1);
         },
         1001, ""},
        // A store of Alpha after the rename is a store all the same.
        {"an earlier version's project, Alpha renamed then stored here",
         [&](stInstrument& m, std::vector<unsigned char>& projet) {
             ancien(m, projet);
             m.AutreInstance();
             CFichierInformation::FixeDateDuJour(14, 12, 2026);
             m.Charge(1001);
             ASSERT_EQ(m.v().ChangeAllNomGroupe(kNiveauBas, const_cast<char*>("Solo")), 1);
             m.v().setParameterAutomated(kParametreSon, 0.125f);
             m.Save();
             ASSERT_EQ(m.Message(), "");
         },
         1002,
         "Saved as new preset 1002 \"Alpha\": the preset it came from was saved from another project since (this "
         "project is from an earlier version)"},
        {"an earlier version's project, Alpha stamped by another one's Save",
         [&](stInstrument& m, std::vector<unsigned char>& projet) {
             ancien(m, projet);
             // The first old project reopened and saved: Alpha takes its stamp.
             m.AutreInstance();
             Charge(m.v(), projet);
             ASSERT_EQ(m.v().Bibliotheque().NumeroIdentifie(), 1001);
             m.Save();
             ASSERT_EQ(m.Message(), "");
         },
         1002,
         "Saved as new preset 1002 \"Alpha\": the preset it came from was saved from another project since (this "
         "project is from an earlier version)"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sCas);
        stInstrument m;
        m.Attache();
        ASSERT_EQ(m.Nouveau("Alpha", 0.8125f), 1001);
        m.Charge(1001);
        std::vector<unsigned char> projet = Bloc(m.v());
        c.fEntre(m, projet);
        m.AutreInstance();
        Charge(m.v(), projet);
        m.v().setParameterAutomated(kParametreSon, 0.375f);
        m.Save();
        EXPECT_EQ(m.v().Bibliotheque().NumeroIdentifie(), c.iEcrit);
        EXPECT_EQ(NomDuFichier(m.Utilisateur(), c.iEcrit), "Alpha");
        EXPECT_EQ(m.Message(), c.sMessage);
        EXPECT_EQ(m.Face(), "Alpha");
    }
}

// The library's number mark never blocks new presets: at 99999 or 100000
// (a damaged file, a mark once used) a new preset takes a number nothing
// ever held; a garbled mark counts for nothing; a byte-order mark before it
// is read past; a mark that cannot be written stops the new preset with
// its true reason, nothing written. The presets Alpha (1001) and Beta
// (1002) are there each time; New stores "Gamma", then "Delta".
TEST(Viv3Sauvegarde, LaMarqueDesNumerosNeBloqueJamais) {
    const struct {
        const char* sCas;
        const char* sMarque;  // the file "Numeros" (nullptr: a folder in its place)
        int iGamma, iDelta;   // the numbers given (-1: refused)
        const char* sMessage;
    } cas[] = {
        {"the mark at 99999", "!NUMERO_MAX#99999#\n", 100000, 1003, ""},
        {"the mark at 100000", "!NUMERO_MAX#100000#\n", 1003, 1004, ""},
        {"a garbled mark", "!NUMERO_MAX#9x#\n\x01\x02", 1003, 1004, ""},
        {"a byte-order mark first", "\xEF\xBB\xBF!NUMERO_MAX#1500#\n", 1501, 1502, ""},
        {"a mark that cannot be written", nullptr, -1, -1, "A folder, not a regular file: New preset failed (Numeros)"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sCas);
        stInstrument m;
        m.Attache();
        ASSERT_EQ(m.Nouveau("Alpha", 0.8125f), 1001);
        ASSERT_EQ(m.Nouveau("Beta", 0.3125f), 1002);
        const std::string u = m.Utilisateur();
        const std::string sMarque = u + CMarqueNumeros::kNomFichier;
        std::filesystem::remove(sMarque);
        if (c.sMarque != nullptr) EcritFichier(sMarque, c.sMarque);
        else std::filesystem::create_directory(sMarque);
        m.AutreInstance();
        const std::map<std::string, std::string> avant = FichiersPresets(u);
        for (const auto& [sNom, iAttendu] : {std::pair<const char*, int>{"Gamma", c.iGamma}, {"Delta", c.iDelta}}) {
            const int n = m.Nouveau(sNom, 0.5f);
            if (iAttendu < 0) {
                EXPECT_EQ(m.Message(), c.sMessage);
                EXPECT_EQ(FichiersPresets(u), avant) << "nothing written";
                continue;
            }
            EXPECT_EQ(n, iAttendu) << sNom;
            EXPECT_EQ(NomDuFichier(u, n), sNom);
            EXPECT_EQ(m.Message(), "");
        }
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

namespace {

// The user presets of the folder named sNom (their information files).
int PresetsNommes(const std::string& u, const char* sNom) {
    int n = 0;
    for (int i = CCataloguePresets::kPremierUtilisateur; i < CCataloguePresets::kPremierUtilisateur + 100; ++i)
        n += NomDuFichier(u, i) == sNom ? 1 : 0;
    return n;
}

// A press of Copy, as the panel's button sends it.
void Copie(stInstrument& m) {
    m.v().setParameterAutomated(COPIE_A_B, 1.0f);
    m.v().setParameterAutomated(COPIE_A_B, 0.0f);
}

// Alpha (1001) loaded from the preset menu into the program shown.
void AlphaDuMenu(stInstrument& m) {
    m.v().Bibliotheque().MiseAJourIndexCourant(1001);
    int s, t, p;
    m.v().Bibliotheque().PlaceCourante(s, t, p);
    m.v().ChangePreset(p);
    ASSERT_EQ(m.v().Bibliotheque().NumeroIdentifie(), 1001);
}

// A group face of the panel (GROUPE_BAS, GROUPE_HAUT) after its idle.
std::string FaceGroupe(CViv3& v, int iTag) {
    v.IdleFunction();
    char s[64] = {};
    v.TexteAffichageNavigateur(iTag, s, sizeof s);
    return s;
}

// Another instance over the same folders (its timer driven by hand), the
// recording panel e attached.
std::unique_ptr<CViv3> InstanceSurLesMemesDossiers(CEditeurEnregistreur& e) {
    stOptionsViv3 o;
    o.iModeMinuterie = CMinuterie::eMode::Manuel;
    o.pFabriqueEditeur = [](AudioEffect*) -> AEffEditor* { return nullptr; };
    auto y = std::make_unique<CViv3>(nullptr, o);
    y->AttacheEditeur(&e);
    return y;
}

// A text of a preset's information file.
std::string TexteDuFichier(const std::string& u, int n, char (InfoPreset::*pChamp)[64]) {
    InfoPreset i{};
    if (CFichierInformation::LectureInformationPreset(n, &i, u) != 0) return "(none)";
    return i.*pChamp;
}

}  // namespace

// Alpha (1001) saved from program A. In each flow one slot stores Alpha
// (or renames its group) while the other slot claims it too (a Copy, the
// preset menu, a host's state reopened): the other slot follows. Shown, it
// is still Alpha, in Alpha's group as the library names it, with "*"
// exactly where it differs from the file; a knob and its Save then write
// 1001 too: one preset "Alpha", never a new one, nothing said. With or
// without a panel.
TEST(Viv3Sauvegarde, LAutreEmplacementSuitLeStockage) {
    using tEtape = std::function<void(stInstrument&)>;
    auto bouton = [](int i) { return [i](stInstrument& m) { m.v().setParameterAutomated(i, 1.0f); }; };
    auto son = [](float f) { return [f](stInstrument& m) { m.v().setParameterAutomated(kParametreSon, f); }; };
    const tEtape A = bouton(BOUTON_A), B = bouton(BOUTON_B);
    const tEtape edite = son(0.25f), retouche = son(0.375f);
    const tEtape copie = Copie, save = [](stInstrument& m) { m.Save(); }, menu = AlphaDuMenu;
    const tEtape rouvre = [](stInstrument& m) {
        const std::vector<unsigned char> projet = Bloc(m.v());
        m.AutreInstance();
        Charge(m.v(), projet);
    };
    const tEtape renomme = [](stInstrument& m) {
        ASSERT_EQ(m.v().ChangeAllNomGroupe(kNiveauBas, const_cast<char*>("Sub")), 1);
    };
    const struct {
        const char* sCas;
        std::vector<tEtape> etapes;  // ending on the other slot shown
        const char* sFace;           // its face then
        const char* sGroupe = nullptr;  // its group face then (nullptr: Alpha's, unchanged)
    } cas[] = {
        {"edit A, Copy, show B, tweak B, Save B, back to A", {edite, copie, B, retouche, save, A}, "Alpha*"},
        {"edit A, Copy, show B, Save B, back to A", {edite, copie, B, save, A}, "Alpha"},
        {"edit A, Copy, tweak B, Copy B to A, Save A, then B", {edite, copie, B, retouche, copie, A, save, B}, "Alpha"},
        {"edit A, Copy, Save A, then B", {edite, copie, save, B}, "Alpha"},
        {"both on Alpha from the menu, tweak B, Save B, back to A", {menu, B, menu, retouche, save, A}, "Alpha*"},
        {"both on Alpha, A edited, the host state reopened, Save A, then B",
         {menu, B, menu, A, edite, rouvre, save, B},
         "Alpha*"},
        {"both on Alpha, its type group renamed from A, then B", {menu, B, menu, A, renomme, B}, "Alpha", "Sub"},
    };
    for (const bool bEditeur : {true, false})
        for (const auto& c : cas) {
            SCOPED_TRACE(std::string(c.sCas) + (bEditeur ? ", with the panel" : ", without a panel"));
            stInstrument m;
            m.bEditeur = bEditeur;
            m.Attache();
            ASSERT_EQ(m.Nouveau("Alpha", 0.8125f), 1001);
            const std::string u = m.Utilisateur();
            const std::size_t iFichiers = FichiersPresets(u).size();
            const std::string sGroupe = c.sGroupe != nullptr ? c.sGroupe : FaceGroupe(m.v(), GROUPE_BAS);
            for (const tEtape& e : c.etapes) {
                e(m);
                m.Face();
            }
            EXPECT_EQ(m.Face(), c.sFace) << "the other slot, as the file holds Alpha";
            EXPECT_EQ(FaceGroupe(m.v(), GROUPE_BAS), sGroupe);
            EXPECT_EQ(m.v().Bibliotheque().NumeroIdentifie(), 1001);
            m.v().setParameterAutomated(kParametreSon, 0.5625f);
            EXPECT_EQ(m.Face(), "Alpha*");
            m.Save();
            EXPECT_EQ(m.Message(), "") << "no new preset";
            EXPECT_EQ(m.v().Bibliotheque().NumeroIdentifie(), 1001);
            EXPECT_EQ(m.Face(), "Alpha");
            EXPECT_EQ(FichiersPresets(u).size(), iFichiers) << "no new preset";
            EXPECT_EQ(PresetsNommes(u, "Alpha"), 1);
            EXPECT_EQ(TexteDuFichier(u, 1001, &InfoPreset::sNomType), sGroupe);
            // What the last Save wrote is this slot's sound.
            m.AutreInstance();
            m.Charge(1001);
            EXPECT_EQ(m.v().getParameter(kParametreSon), 0.5625f);
        }
}

// A MIDI program change selects Alpha (1001); a Save follows before the
// timer's follow-up of the change (or just after it), then a second Save
// once the timer ran (after a matrix preset's program change too, which
// publishes the application again): both write 1001, one preset "Alpha",
// nothing said.
TEST(Viv3Sauvegarde, SaveJusteApresUnChangementDeProgramme) {
    const struct {
        const char* sCas;
        bool bTicAvant;  // the timer's tick before the first Save
        bool bMatrice;   // a matrix preset's program change between the Saves
    } cas[] = {
        {"Save before the timer's tick", false, false},
        {"the timer's tick before the first Save", true, false},
        {"Save before the timer's tick, a matrix preset's change after it", false, true},
        {"the timer's tick first, a matrix preset's change after the Save", true, true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sCas);
        const bool bTicAvant = c.bTicAvant;
        stInstrument m;
        m.Attache();
        ASSERT_EQ(m.Nouveau("Alpha", 0.8125f), 1001);
        ASSERT_EQ(m.Nouveau("Beta", 0.3125f), 1002);
        const std::string u = m.Utilisateur();
        // Beta from the browser: program changes pick in its group.
        CViv3& v = m.v();
        v.Bibliotheque().MiseAJourIndexCourant(1001);
        int s, t, pAlpha;
        v.Bibliotheque().PlaceCourante(s, t, pAlpha);
        v.Bibliotheque().MiseAJourIndexCourant(1002);
        int s2, t2, pBeta;
        v.Bibliotheque().PlaceCourante(s2, t2, pBeta);
        ASSERT_EQ(s2, s);
        ASSERT_EQ(t2, t);
        v.ChangeGroupePreset(s, t, pBeta);
        ASSERT_EQ(v.Bibliotheque().NumeroIdentifie(), 1002);
        const std::size_t iFichiers = FichiersPresets(u).size();
        v.resume();
        EnvoieMidi(v, {Midi(0, 0xC0, pAlpha, 0)});
        std::vector<float> g(64), d(64);
        float* sb[2] = {g.data(), d.data()};
        for (int b = 0; b < 4 && v.ProgrammeApplique().iNumero != 1001; ++b) v.processReplacing(nullptr, sb, 64);
        ASSERT_EQ(v.ProgrammeApplique().iNumero, 1001);
        if (bTicAvant) v.TicMinuterie();
        v.setParameterAutomated(kParametreSon, 0.4375f);
        m.Save();
        EXPECT_EQ(m.Message(), "");
        EXPECT_EQ(v.Bibliotheque().NumeroIdentifie(), 1001);
        if (c.bMatrice) EnvoieMidi(v, {Midi(0, 0xC0, 64, 0)});
        for (int k = 0; k < 3; ++k) {
            v.processReplacing(nullptr, sb, 64);
            v.TicMinuterie();
        }
        v.setParameterAutomated(kParametreSon, 0.5f);
        m.Save();
        EXPECT_EQ(m.Message(), "") << "the second Save";
        EXPECT_EQ(v.Bibliotheque().NumeroIdentifie(), 1001);
        EXPECT_EQ(FichiersPresets(u).size(), iFichiers) << "no new preset";
        EXPECT_EQ(PresetsNommes(u, "Alpha"), 1);
        EXPECT_EQ(NomDuFichier(u, 1002), "Beta");
        v.suspend();
    }
}

// A project saved on Alpha; Alpha's two groups (its type, its top-level
// group) renamed; the project reopened: the faces show the new names; a
// knob and Save write 1001 in the renamed groups, the faces keep them.
TEST(Viv3Sauvegarde, UnProjetDAvantUnRenommageGardeLesGroupes) {
    stInstrument m;
    m.Attache();
    ASSERT_EQ(m.Nouveau("Alpha", 0.8125f), 1001);
    m.Charge(1001);
    const std::vector<unsigned char> projet = Bloc(m.v());
    const std::string sBas = FaceGroupe(m.v(), GROUPE_BAS), sHaut = FaceGroupe(m.v(), GROUPE_HAUT);
    ASSERT_EQ(m.v().ChangeAllNomGroupe(kNiveauBas, const_cast<char*>("Sub")), 1);
    ASSERT_EQ(m.v().ChangeAllNomGroupe(kNiveauHaut, const_cast<char*>("Ours")), 1);
    m.AutreInstance();
    Charge(m.v(), projet);
    EXPECT_EQ(m.v().Bibliotheque().NumeroIdentifie(), 1001);
    EXPECT_EQ(FaceGroupe(m.v(), GROUPE_BAS), "Sub") << "was " << sBas;
    EXPECT_EQ(FaceGroupe(m.v(), GROUPE_HAUT), "Ours") << "was " << sHaut;
    m.v().setParameterAutomated(kParametreSon, 0.375f);
    m.Save();
    EXPECT_EQ(m.Message(), "");
    EXPECT_EQ(m.v().Bibliotheque().NumeroIdentifie(), 1001);
    EXPECT_EQ(FaceGroupe(m.v(), GROUPE_BAS), "Sub");
    EXPECT_EQ(FaceGroupe(m.v(), GROUPE_HAUT), "Ours");
    m.AutreInstance();
    m.Charge(1001);
    EXPECT_EQ(m.v().getParameter(kParametreSon), 0.375f);
    EXPECT_EQ(FaceGroupe(m.v(), GROUPE_BAS), "Sub");
    EXPECT_EQ(FaceGroupe(m.v(), GROUPE_HAUT), "Ours");
}

// Two instances on one library, both on Alpha (1001). X renames Alpha's
// type group; Y turns a knob and saves: at once, after its marker poll,
// before the rename, or released together with it. Either way one preset
// "Alpha", in the renamed group, with Y's values, nothing said; Y's group
// face shows the new name once it polled the marker.
TEST(Viv3Sauvegarde, UnRenommageAilleursNeDoublePasLePreset) {
    enum class eOrdre { RenommeEtSaveAussitot, RenommeSondeEtSave, SaveEtRenomme, Ensemble };
    const struct {
        const char* sCas;
        eOrdre iOrdre;
    } cas[] = {
        {"the rename, then Y's Save at once", eOrdre::RenommeEtSaveAussitot},
        {"the rename, Y's marker poll, then its Save", eOrdre::RenommeSondeEtSave},
        {"Y's Save, then the rename", eOrdre::SaveEtRenomme},
        {"released together", eOrdre::Ensemble},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sCas);
        stInstrument x;
        x.Attache();
        ASSERT_EQ(x.Nouveau("Alpha", 0.8125f), 1001);
        x.Charge(1001);
        const std::string u = x.Utilisateur();
        // Y over the same folders, Alpha loaded, a panel attached.
        CEditeurEnregistreur ey;
        auto y = InstanceSurLesMemesDossiers(ey);
        ASSERT_EQ(y->Bibliotheque().LecturePreset(1001), 0);
        const std::size_t iFichiers = FichiersPresets(u).size();
        auto renomme = [&] { EXPECT_EQ(x.v().ChangeAllNomGroupe(kNiveauBas, const_cast<char*>("Sub")), 1); };
        auto save = [&] {
            y->setParameterAutomated(kParametreSon, 0.6875f);
            y->setParameterAutomated(SAUVEGARDE, 1.0f);
            y->setParameterAutomated(SAUVEGARDE, 0.0f);
        };
        auto sonde = [&] {
            for (int k = 0; k < 10; ++k) y->TicMinuterie();
        };
        switch (c.iOrdre) {
            case eOrdre::RenommeEtSaveAussitot: renomme(); save(); break;
            case eOrdre::RenommeSondeEtSave: renomme(); sonde(); save(); break;
            case eOrdre::SaveEtRenomme: save(); renomme(); break;
            case eOrdre::Ensemble: {
                // Both threads wait for the one signal, then run.
                std::mutex mu;
                std::condition_variable cv;
                int iPrets = 0;
                bool bPart = false;
                auto fil = [&](const std::function<void()>& f) {
                    return std::thread([&, f] {
                        {
                            std::unique_lock<std::mutex> l(mu);
                            ++iPrets;
                            cv.notify_all();
                            cv.wait(l, [&] { return bPart; });
                        }
                        f();
                    });
                };
                std::thread a = fil(renomme), b = fil(save);
                {
                    std::unique_lock<std::mutex> l(mu);
                    cv.wait(l, [&] { return iPrets == 2; });
                    bPart = true;
                }
                cv.notify_all();
                a.join();
                b.join();
                break;
            }
        }
        char sMessage[512] = {};
        y->RetourneEchec(sMessage, sizeof sMessage);
        EXPECT_STREQ(sMessage, "");
        EXPECT_EQ(y->Bibliotheque().NumeroIdentifie(), 1001);
        EXPECT_EQ(FichiersPresets(u).size(), iFichiers) << "no new preset";
        EXPECT_EQ(PresetsNommes(u, "Alpha"), 1);
        EXPECT_EQ(TexteDuFichier(u, 1001, &InfoPreset::sNomType), "Sub");
        sonde();
        EXPECT_EQ(FaceGroupe(*y, GROUPE_BAS), "Sub");
        y->AttacheEditeur(nullptr);
        y.reset();
        // What 1001 holds is Y's sound.
        x.AutreInstance();
        x.Charge(1001);
        EXPECT_EQ(x.v().getParameter(kParametreSon), 0.6875f);
    }
}

namespace {

// A text typed into the program shown, as the information overlay sends it.
using tTape = char* (CViv3::*)(char*);
void Tape(CViv3& v, tTape f, const char* s) { (v.*f)(const_cast<char*>(s)); }

}  // namespace

// Alpha (1001, bank "Mine") from the preset menu; the musician types a
// text (the name "NX", a bank, an author) and stores nothing; Alpha's
// type group is renamed to "Sub", here or in another instance (this one
// then polls the marker). What was typed stays: the face still names the
// program as typed, with "*"; New then stores the program under its typed
// texts (the renamed type when renamed here), and "Alpha" stays one
// preset unless its name was kept.
TEST(Viv3Sauvegarde, UnRenommageDeGroupeGardeCeQuiEstTape) {
    const struct {
        const char* sCas;
        tTape fTape;
        const char* sTape;
        bool bAilleurs;  // the rename in another instance
        const char* sNom;
        const char* sBanque;
        const char* sAuteur;
    } cas[] = {
        {"the name, renamed here", &CViv3::ChangeNomPreset, "NX", false, "NX", "Mine", nullptr},
        {"the name, renamed in another instance", &CViv3::ChangeNomPreset, "NX", true, "NX", "Mine", nullptr},
        {"the bank, renamed here", &CViv3::ChangeNomBanque, "Own", false, "Alpha", "Own", nullptr},
        {"the author, renamed here", &CViv3::ChangeNomAuteur, "Someone", false, "Alpha", "Mine", "Someone"},
        {"the author, renamed in another instance", &CViv3::ChangeNomAuteur, "Someone", true, "Alpha", "Mine",
         "Someone"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sCas);
        stInstrument m;
        m.Attache();
        ASSERT_EQ(m.Nouveau("Alpha", 0.8125f), 1001);
        AlphaDuMenu(m);
        const std::string u = m.Utilisateur();
        const std::string sType = TexteDuFichier(u, 1001, &InfoPreset::sNomType);
        const std::string sAuteur = c.sAuteur != nullptr ? c.sAuteur : TexteDuFichier(u, 1001, &InfoPreset::sNomAuteur);
        Tape(m.v(), c.fTape, c.sTape);
        ASSERT_EQ(m.Face(), std::string(c.sNom) + "*");
        std::unique_ptr<CViv3> y;
        CEditeurEnregistreur ey;
        if (c.bAilleurs) {
            y = InstanceSurLesMemesDossiers(ey);
            ASSERT_EQ(y->Bibliotheque().LecturePreset(1001), 0);
            y->Bibliotheque().MiseAJourIndexCourant(1001);
            ASSERT_EQ(y->ChangeAllNomGroupe(kNiveauBas, const_cast<char*>("Sub")), 1);
            for (int k = 0; k < 10; ++k) m.v().TicMinuterie();
        } else {
            ASSERT_EQ(m.v().ChangeAllNomGroupe(kNiveauBas, const_cast<char*>("Sub")), 1);
        }
        ASSERT_EQ(TexteDuFichier(u, 1001, &InfoPreset::sNomType), "Sub") << "was " << sType;
        EXPECT_EQ(NomDuFichier(u, 1001), "Alpha");
        EXPECT_EQ(m.Face(), std::string(c.sNom) + "*") << "what was typed";
        EXPECT_STREQ(m.v().ParamToValue(COURANT_NOM), c.sNom);
        EXPECT_EQ(m.v().Bibliotheque().NumeroIdentifie(), 1001);

        m.v().NouveauPreset(0);
        EXPECT_EQ(m.Message(), "");
        const int n = m.v().Bibliotheque().NumeroIdentifie();
        ASSERT_EQ(n, 1002);
        EXPECT_EQ(NomDuFichier(u, n), c.sNom);
        EXPECT_EQ(TexteDuFichier(u, n, &InfoPreset::sNomBanque), c.sBanque);
        EXPECT_EQ(TexteDuFichier(u, n, &InfoPreset::sNomAuteur), sAuteur);
        if (!c.bAilleurs) {
            EXPECT_EQ(TexteDuFichier(u, n, &InfoPreset::sNomType), "Sub");
        }
        EXPECT_EQ(PresetsNommes(u, "Alpha"), std::string(c.sNom) == "Alpha" ? 2 : 1);
        EXPECT_EQ(m.Face(), c.sNom);
        if (y) y->AttacheEditeur(nullptr);
    }
}

// Alpha (1001, bank "Mine") from the preset menu; a group text typed into
// the program (its type, its bank) or none; the project saved; Alpha's
// type group renamed in the library (or not); the project reopened. The
// face shows "*" exactly where a text was typed; a knob and Save write
// 1001: a text typed into the project stays what was typed, one not typed
// takes the library's rename.
TEST(Viv3Sauvegarde, UnTexteTapeDansUnProjetResteAuSave) {
    const struct {
        const char* sCas;
        tTape fTape;  // nullptr: nothing typed
        const char* sTape;
        bool bRenomme;
        const char* sType;  // expected after the Save (nullptr: the type as stored)
        const char* sBanque;
    } cas[] = {
        {"a type typed, no rename", &CViv3::ChangeNomType, "Mytype", false, "Mytype", "Mine"},
        {"a bank typed, no rename", &CViv3::ChangeNomBanque, "Own", false, nullptr, "Own"},
        {"nothing typed, the type group renamed", nullptr, nullptr, true, "Sub", "Mine"},
        {"a bank typed, the type group renamed", &CViv3::ChangeNomBanque, "Own", true, "Sub", "Own"},
        {"a type typed, the type group renamed", &CViv3::ChangeNomType, "Mytype", true, "Mytype", "Mine"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sCas);
        stInstrument m;
        m.Attache();
        ASSERT_EQ(m.Nouveau("Alpha", 0.8125f), 1001);
        AlphaDuMenu(m);
        const std::string u = m.Utilisateur();
        const std::string sType = c.sType != nullptr ? c.sType : TexteDuFichier(u, 1001, &InfoPreset::sNomType);
        if (c.fTape != nullptr) Tape(m.v(), c.fTape, c.sTape);
        const std::string sFace = c.fTape != nullptr ? "Alpha*" : "Alpha";
        EXPECT_EQ(m.Face(), sFace);
        const std::vector<unsigned char> projet = Bloc(m.v());
        if (c.bRenomme) {
            m.AutreInstance();
            AlphaDuMenu(m);
            ASSERT_EQ(m.v().ChangeAllNomGroupe(kNiveauBas, const_cast<char*>("Sub")), 1);
        }
        m.AutreInstance();
        Charge(m.v(), projet);
        EXPECT_EQ(m.v().Bibliotheque().NumeroIdentifie(), 1001);
        EXPECT_EQ(m.Face(), sFace) << "the reopened project";
        m.v().setParameterAutomated(kParametreSon, 0.375f);
        m.Save();
        EXPECT_EQ(m.Message(), "");
        EXPECT_EQ(m.v().Bibliotheque().NumeroIdentifie(), 1001);
        EXPECT_EQ(PresetsNommes(u, "Alpha"), 1);
        EXPECT_EQ(TexteDuFichier(u, 1001, &InfoPreset::sNomType), sType);
        EXPECT_EQ(TexteDuFichier(u, 1001, &InfoPreset::sNomBanque), c.sBanque);
        EXPECT_EQ(m.Face(), "Alpha");
        // A second reopening of what the Save left: the same texts, no "*".
        const std::vector<unsigned char> apres = Bloc(m.v());
        m.AutreInstance();
        Charge(m.v(), apres);
        EXPECT_EQ(m.Face(), "Alpha");
        m.Save();
        EXPECT_EQ(TexteDuFichier(u, 1001, &InfoPreset::sNomType), sType);
        EXPECT_EQ(TexteDuFichier(u, 1001, &InfoPreset::sNomBanque), c.sBanque);
    }
}

// In the information overlay a text typed over the preset's shows "*" on
// the face, whichever text it is; typed back, the "*" goes.
TEST(Viv3Sauvegarde, UnTexteTapeMarqueLaFace) {
    const struct {
        const char* sCas;
        tTape fTape;
        char (InfoPreset::*pChamp)[64];
    } cas[] = {
        {"the name", &CViv3::ChangeNomPreset, &InfoPreset::sNomPreset},
        {"the type", &CViv3::ChangeNomType, &InfoPreset::sNomType},
        {"the bank", &CViv3::ChangeNomBanque, &InfoPreset::sNomBanque},
        {"the feeling", &CViv3::ChangeNomFeeling, &InfoPreset::sNomFeeling},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sCas);
        stInstrument m;
        m.Attache();
        ASSERT_EQ(m.Nouveau("Alpha", 0.8125f), 1001);
        AlphaDuMenu(m);
        const std::string sAvant = TexteDuFichier(m.Utilisateur(), 1001, c.pChamp);
        ASSERT_EQ(m.Face(), "Alpha");
        Tape(m.v(), c.fTape, "Other");
        EXPECT_NE(m.Face().find('*'), std::string::npos);
        Tape(m.v(), c.fTape, sAvant.c_str());
        EXPECT_EQ(m.Face(), "Alpha");
    }
}

// Cross Lead (factory, type Lead) or Alpha (a user preset in Lead) from
// the browser; Info → Type "Mytype", then New or Save: the browser shows
// the preset in Mytype, its only preset, and MIDI program changes 0 and 1
// (through the plug-in as a host sends them) pick in Mytype: both play the
// preset stored, never Lead's presets.
TEST(Viv3Sauvegarde, UnNouveauGroupeEstCeluiDesChangementsDeProgramme) {
    constexpr int kCrossLead = 11;
    const struct {
        const char* sCas;
        bool bSave;  // Save over Alpha rather than New from Cross Lead
    } cas[] = {
        {"New from Cross Lead", false},
        {"Save of Alpha", true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sCas);
        stInstrument m;
        m.Attache();
        CViv3& v = m.v();
        v.Bibliotheque().MiseAJourIndexCourant(kCrossLead);
        int s, t, p;
        v.Bibliotheque().PlaceCourante(s, t, p);
        v.ChangeGroupePreset(s, t, p);
        ASSERT_EQ(v.Bibliotheque().NumeroIdentifie(), kCrossLead);
        ASSERT_EQ(FaceGroupe(v, GROUPE_BAS), "Lead");
        if (c.bSave) {
            Tape(v, &CViv3::ChangeNomPreset, "Alpha");
            v.NouveauPreset(0);
            ASSERT_EQ(v.Bibliotheque().NumeroIdentifie(), 1001);
            v.Bibliotheque().PlaceCourante(s, t, p);
            v.ChangeGroupePreset(s, t, p);
            ASSERT_EQ(v.Bibliotheque().NumeroIdentifie(), 1001);
        }
        Tape(v, &CViv3::ChangeNomType, "Mytype");
        if (c.bSave) m.Save();
        else v.NouveauPreset(0);
        EXPECT_EQ(m.Message(), "");
        const int n = v.Bibliotheque().NumeroIdentifie();
        ASSERT_EQ(n, 1001);
        EXPECT_EQ(FaceGroupe(v, GROUPE_BAS), "Mytype");
        v.Bibliotheque().PlaceCourante(s, t, p);
        EXPECT_EQ(v.RetourneNombrePreset(kNiveauBas, s, t), 1);
        v.resume();
        std::vector<float> g(64), d(64);
        float* sb[2] = {g.data(), d.data()};
        for (int iProgramme : {0, 1}) {
            EnvoieMidi(v, {Midi(0, 0xC0, iProgramme, 0)});
            for (int b = 0; b < 4; ++b) {
                v.processReplacing(nullptr, sb, 64);
                v.TicMinuterie();
            }
            EXPECT_EQ(v.ProgrammeApplique().iNumero, n) << "program change " << iProgramme;
            EXPECT_EQ(FaceGroupe(v, GROUPE_BAS), "Mytype");
        }
        v.suspend();
    }
}

namespace {

// How many user presets' information files hold s as their type.
int PresetsDuType(const std::string& u, const std::string& s) {
    int n = 0;
    for (int k = 1000; k < 1010; ++k) n += TexteDuFichier(u, k, &InfoPreset::sNomType) == s ? 1 : 0;
    return n;
}

}  // namespace

// Two instances X and Y on one library, both on Alpha (1001); Alpha's
// type group renamed while the other instance has not polled the marker.
// (a) Y saves Alpha again, then X renames the group: Alpha goes with its
// group and X says so; X's group face names the new group at once and
// after each of three polls, and X's next Save stores nothing into the
// group it renamed away. (b) X renames the group and saves, then Y renames
// the same group: refused (the files hold X's name); Y's group face names
// X's group after each of three polls. Either way no file keeps the old
// group.
TEST(Viv3Sauvegarde, DeuxInstancesLesFacesNommentCeQueTiennentLesFichiers) {
    for (const bool bCasA : {true, false}) {
        SCOPED_TRACE(bCasA ? "(a) Y saves, X renames" : "(b) X renames and saves, Y renames");
        stInstrument x;
        x.Attache();
        ASSERT_EQ(x.Nouveau("Alpha", 0.8125f), 1001);
        x.Charge(1001);
        const std::string u = x.Utilisateur();
        const std::string sAncien = FaceGroupe(x.v(), GROUPE_BAS);
        CEditeurEnregistreur ey;
        auto y = InstanceSurLesMemesDossiers(ey);
        ASSERT_EQ(y->Bibliotheque().LecturePreset(1001), 0);
        ASSERT_EQ(FaceGroupe(*y, GROUPE_BAS), sAncien);
        auto sonde = [](CViv3& v) {
            for (int k = 0; k < 10; ++k) v.TicMinuterie();
        };
        const char* sNouveau = bCasA ? "T1" : "X9";
        CViv3& w = bCasA ? x.v() : *y;  // the instance that did not rename first
        if (bCasA) {
            y->setParameterAutomated(kParametreSon, 0.6875f);
            y->setParameterAutomated(SAUVEGARDE, 1.0f);
            y->setParameterAutomated(SAUVEGARDE, 0.0f);
            EXPECT_EQ(x.v().ChangeAllNomGroupe(kNiveauBas, const_cast<char*>(sNouveau)), 1);
            EXPECT_EQ(x.Message(), "1 preset was stored elsewhere since the browser listed it: Group rename renamed it too");
        } else {
            EXPECT_EQ(x.v().ChangeAllNomGroupe(kNiveauBas, const_cast<char*>(sNouveau)), 1);
            x.v().setParameterAutomated(kParametreSon, 0.6875f);
            x.Save();
            EXPECT_EQ(x.Message(), "");
            EXPECT_EQ(y->ChangeAllNomGroupe(kNiveauBas, const_cast<char*>("Y7")), 0);
        }
        EXPECT_EQ(TexteDuFichier(u, 1001, &InfoPreset::sNomType), sNouveau);
        EXPECT_EQ(FaceGroupe(w, GROUPE_BAS), sNouveau) << "at once";
        for (int k = 1; k <= 3; ++k) {
            sonde(x.v());
            sonde(*y);
            EXPECT_EQ(FaceGroupe(*y, GROUPE_BAS), sNouveau) << "Y, after " << k << " polls";
            EXPECT_EQ(FaceGroupe(x.v(), GROUPE_BAS), sNouveau) << "X, after " << k << " polls";
        }
        if (bCasA) {
            // X's program is no longer the preset Y stored: its Save stores
            // a new one, in the group as renamed.
            x.v().setParameterAutomated(kParametreSon, 0.125f);
            x.Save();
        }
        EXPECT_EQ(PresetsDuType(u, sAncien), 0) << "nothing brings back " << sAncien;
        EXPECT_EQ(PresetsDuType(u, sNouveau), bCasA ? 2 : 1);
        y->AttacheEditeur(nullptr);
    }
}
