// Save and the library's groups renamed: before a project reopens, in
// another instance before or while it saves, or by two instances in turn;
// Save never writes a second preset nor undoes the rename, and the group
// faces name what the files hold (SauvegardeEssai.h).

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "PresetsDUneVersionPrecedente.h"
#include "SauvegardeEssai.h"
#include "TestCViv3Essai.h"
#include "plugin/IndexParametres.h"
#include "presets/GroupesPresets.h"
#include "support/plugin/CEditeurEnregistreur.h"

using namespace sauvegarde_essai;

namespace {

// How many user presets' information files hold s as their type.
int PresetsDuType(const std::string& u, const std::string& s) {
    int n = 0;
    for (int k = 1000; k < 1010; ++k) n += TexteDuFichier(u, k, &InfoPreset::sNomType) == s ? 1 : 0;
    return n;
}

}  // namespace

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
