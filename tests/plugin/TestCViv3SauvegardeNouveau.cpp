// When Save stores a new preset rather than the loaded one: whether a
// reopened project's Save writes over its preset does not depend on the
// day; a Save that stores a new preset says so, with its number and why;
// the library's number mark never blocks new presets (SauvegardeEssai.h).

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "PresetsDUneVersionPrecedente.h"
#include "SauvegardeEssai.h"
#include "TestCViv3Essai.h"
#include "presets/CFichierInformation.h"
#include "presets/CMarqueNumeros.h"
#include "presets/GroupesPresets.h"

using namespace sauvegarde_essai;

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
        // Its own preset now: the next Save writes it and says nothing, the
        // earlier Save's message taken down (the line tells the last
        // Save's result).
        m.v().setParameterAutomated(kParametreSon, 0.125f);
        m.Save();
        EXPECT_EQ(m.v().Bibliotheque().NumeroIdentifie(), 1002);
        EXPECT_EQ(m.Message(), "") << "the earlier Save's message taken down";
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
