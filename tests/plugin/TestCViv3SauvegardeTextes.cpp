// The texts typed into the program (name, type, bank, author, feeling):
// they mark the face, stay what was typed through a group rename and a
// reopened project, and a typed type is the group New or Save stores in and
// MIDI program changes pick in (SauvegardeEssai.h).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SauvegardeEssai.h"
#include "TestCViv3Essai.h"
#include "plugin/IndexParametres.h"
#include "presets/GroupesPresets.h"
#include "support/AppelsVst.h"
#include "support/plugin/CEditeurEnregistreur.h"

using namespace sauvegarde_essai;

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
