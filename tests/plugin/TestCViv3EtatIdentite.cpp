// A restored program and the presets of the library: a name typed into it
// never makes a Save write over another preset, and Save writes over a
// preset only when the program certainly came from it (EtatEssai.h).

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "PresetsDUneVersionPrecedente.h"
#include "EtatEssai.h"
#include "TestCViv3Essai.h"
#include "presets/CCataloguePresets.h"
#include "presets/CFichierInformation.h"
#include "presets/GroupesPresets.h"
#include "support/plugin/CEditeurEnregistreur.h"

using namespace etat_essai;

namespace {

// The creation date of a preset's information file replaced, and its name
// and bank when given (as another library's preset at that number would be).
void AutreInformation(const std::string& sDossier, int n, const char* sNom, const char* sBanque) {
    const std::string sChemin = CFichierInformation::NomFichier(sDossier, n, ".inf");
    std::string s = LitFichier(sChemin);
    auto remplace = [&s](const std::string& sCle, const std::string& sValeur) {
        const std::size_t i = s.find("!" + sCle + "#");
        ASSERT_NE(i, std::string::npos) << sCle;
        const std::size_t j = s.find('#', i + sCle.size() + 2);
        s.replace(i, j - i, "!" + sCle + "#" + sValeur);
    };
    remplace("DATE_CREATION", " 01/02/2019");
    if (sNom) remplace("NOM_PRESET", sNom);
    if (sBanque) remplace("NOM_BANQUE", sBanque);
    EcritFichier(sChemin, s);
}

constexpr int kParametreSon = 10;  // a knob that makes presets sound apart

// A musician at one machine: a home of its own (user and factory folders)
// and the plug-in over it.
struct stMachine {
    std::unique_ptr<CInstanceEssai> x = std::make_unique<CInstanceEssai>();

    CViv3& v() { return **x; }
    std::string Utilisateur() const { return x->env.Utilisateur(); }
    // Another instance over the same folders (or this one reopened).
    void AutreInstance() { x->Demarre({}); }
    // Another machine: a fresh home (this one's folders go).
    void AutreMachine() {
        x.reset();
        x = std::make_unique<CInstanceEssai>();
    }
    // New (keep name) from a factory program, its name and bank typed, one
    // knob its own: the new preset's number.
    int Nouveau(const char* sNom, const char* sBanque, float fValeur) {
        EXPECT_EQ(v().Bibliotheque().LecturePreset(1), 0);
        v().setParameter(kParametreSon, fValeur);
        v().ChangeNomPreset(const_cast<char*>(sNom));
        v().ChangeNomBanque(const_cast<char*>(sBanque));
        v().NouveauPreset(0);
        return v().ProgrammeCourant().mInfo.iNumeroPreset;
    }
    void Charge(int n) { EXPECT_EQ(v().Bibliotheque().LecturePreset(n), 0) << n; }
    void Tape(const char* sNom, const char* sBanque = nullptr) {
        v().ChangeNomPreset(const_cast<char*>(sNom));
        if (sBanque) v().ChangeNomBanque(const_cast<char*>(sBanque));
    }
    // The browser place of a preset (the tree as this instance sorts it).
    void Place(int n, int& s, int& t, int& p) {
        v().Bibliotheque().MiseAJourIndexCourant(n);
        v().Bibliotheque().PlaceCourante(s, t, p);
    }
    // The panel's Delete.
    void Efface(int n) {
        int s, t, p;
        Place(n, s, t, p);
        EXPECT_EQ(v().EffacePreset(s, t, p), 0) << n;
        EXPECT_EQ(LitFichier(CFichierInformation::NomFichier(Utilisateur(), n, ".inf")), CFichierInformation::kPierreTombale);
    }
    // The presets tool's delete, in a process of its own.
    void EffaceParOutil(int n) {
        AutreInstance();  // the tree as a fresh start sorts it, as the tool's
        int s, t, p;
        Place(n, s, t, p);
        const std::string sPrefs = x->env.sRacine + "/prefs", sUsine = x->env.Usine();
        const std::string a[] = {std::to_string(s), std::to_string(t), std::to_string(p)};
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (std::freopen("/dev/null", "w", stdout) == nullptr) ::_exit(126);
            if (VORA_EMULATEUR[0] != '\0')
                ::execlp(VORA_EMULATEUR, VORA_EMULATEUR, VORA_OUTIL_PRESETS, "--prefs", sPrefs.c_str(), "--factory",
                         sUsine.c_str(), "delete", a[0].c_str(), a[1].c_str(), a[2].c_str(), static_cast<char*>(nullptr));
            else
                ::execl(VORA_OUTIL_PRESETS, VORA_OUTIL_PRESETS, "--prefs", sPrefs.c_str(), "--factory", sUsine.c_str(),
                        "delete", a[0].c_str(), a[1].c_str(), a[2].c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int iEtat = 0;
        ::waitpid(pid, &iEtat, 0);
        EXPECT_TRUE(WIFEXITED(iEtat) && WEXITSTATUS(iEtat) == 0);
        EXPECT_EQ(LitFichier(CFichierInformation::NomFichier(Utilisateur(), n, ".inf")), CFichierInformation::kPierreTombale);
        AutreInstance();
    }
    // A group rename in another instance: the bank of preset n.
    void RenommeBanqueAilleurs(int n, const char* sBanque) {
        AutreInstance();
        Charge(n);
        v().Bibliotheque().ChangementTriGroupe(kNiveauHaut, 0);  // the top level groups by bank
        EXPECT_GT(v().ChangeAllNomGroupe(kNiveauHaut, const_cast<char*>(sBanque)), 0);
        AutreInstance();
    }
};

// As the previous release left a library and a project, then reopened.
void SansIdentiteRouvert(stMachine& m, std::vector<unsigned char>& projet) {
    ::SansIdentite(m.Utilisateur(), projet);
    m.AutreInstance();
}

}  // namespace

// A name typed into a program never makes a Save write over another
// preset. "Alpha" stored (1001), a different sound stored as "Beta"
// (1002), "Alpha" typed into the Name field: the program is still 1002
// with the name it was given (the face, the overlay's file and the tick
// agree). The project saved and reopened (getChunk, a fresh instance,
// setChunk), a knob turned, Save: the program is the preset its number and
// stamp confirm and the Save writes over that one, Alpha's files untouched.
// A library from elsewhere (the number's creation date differs) holds none
// of the program's presets, whatever their names: Save stores a new one.
TEST(Viv3Etat, UnNomTapeNeFaitPasEcrireSurUnAutrePreset) {
    constexpr int kParametre = 10;
    const struct {
        const char* sCas;
        const char* sTape;  // typed into the Name field
        bool bAilleurs;     // the library copied from elsewhere before the reopen
        int iAttendu;       // the preset the reopened program is (-1 none: stored as new)
    } cas[] = {
        {"the name of another preset", "Alpha", false, 1002},
        {"a name of its own", "Gamma", false, 1002},
        {"the name of another preset, library from elsewhere", "Alpha", true, -1},
        {"a name of its own, library from elsewhere", "Gamma", true, -1},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sCas);
        CInstanceEssai x;
        const std::string u = x.env.Utilisateur();
        auto fichiers = [&u](int n) {
            return LitFichier(CFichierInformation::NomFichier(u, n, ".inf")) + "|" +
                   LitFichier(CFichierInformation::NomFichier(u, n, ".prt"));
        };
        x->ChangeNomPreset(const_cast<char*>("Alpha"));
        x->ChangeNomBanque(const_cast<char*>("Mine"));
        x->NouveauPreset(0);
        ASSERT_EQ(x->ProgrammeCourant().mInfo.iNumeroPreset, 1001);
        x->setParameter(kParametre, 0.8125f);
        x->ChangeNomPreset(const_cast<char*>("Beta"));
        x->NouveauPreset(0);
        ASSERT_EQ(x->ProgrammeCourant().mInfo.iNumeroPreset, 1002);
        x->ChangeNomPreset(const_cast<char*>(c.sTape));
        // Before the reopen: preset 1002 with the typed name.
        EXPECT_EQ(x->Bibliotheque().NumeroIdentifie(), 1002);
        EXPECT_STREQ(x->ParamToValue(208), c.sTape);
        EXPECT_STREQ(x->ParamToValue(218), "preset1002");
        EXPECT_GE(x->RetournePresetCourant(), 0);
        const std::vector<unsigned char> projet = Bloc(*x);
        if (c.bAilleurs) {
            AutreInformation(u, 1001, nullptr, nullptr);
            AutreInformation(u, 1002, "Delta", "Else");
        }
        const std::string sAlpha = fichiers(1001), sAutre = fichiers(1002);

        x.Demarre({});
        Charge(*x, projet);
        EXPECT_EQ(x->Bibliotheque().NumeroIdentifie(), c.iAttendu);
        EXPECT_STREQ(x->ParamToValue(208), c.sTape);
        EXPECT_EQ(x->RetournePresetCourant() >= 0, c.iAttendu >= 0);
        x->setParameterAutomated(kParametre, 0.25f);
        x->setParameterAutomated(199, 1.0f);
        x->setParameterAutomated(199, 0.0f);
        const int iEcrit = c.iAttendu >= 0 ? c.iAttendu : 1003;
        EXPECT_EQ(x->ProgrammeCourant().mInfo.iNumeroPreset, iEcrit);
        const std::string sEcrit = LitFichier(CFichierInformation::NomFichier(u, iEcrit, ".inf"));
        EXPECT_NE(sEcrit.find(std::string("!NOM_PRESET#") + c.sTape + "#"), std::string::npos) << sEcrit;
        // Only the program's own preset changed.
        if (iEcrit != 1001) {
            EXPECT_EQ(fichiers(1001), sAlpha);
        }
        if (iEcrit != 1002) {
            EXPECT_EQ(fichiers(1002), sAutre);
        }
    }
}

// Save writes over a preset only when the program certainly came from it.
// Each case in a fresh home: presets made, a program the host saves with
// its project, what happens to the library before the project is reopened
// (deletes, new presets, renames in another instance, another machine),
// then the reopen, a knob and Save. The reopened program is the preset its
// number names only while every mark it was not typed (stamp, dates, kind)
// agrees; else it is none (nothing ticked) and Save stores a new preset.
// Every preset the musician did not load keeps its files byte for byte (a
// factory program's Save writes nothing).
TEST(Viv3Etat, SaveNEcritQueSurLePresetCertain) {
    using tEtape = std::function<void(stMachine&, std::vector<unsigned char>&)>;
    auto rien = [](stMachine&, std::vector<unsigned char>&) {};
    // Alpha (1001) and Beta (1002), made with New from a factory program in
    // its bank the same day; the program loaded is Alpha.
    auto alphaBeta = [](const char* sBanqueBeta) {
        return [sBanqueBeta](stMachine& m) {
            EXPECT_EQ(m.Nouveau("Alpha", "Factory", 0.8125f), 1001);
            EXPECT_EQ(m.Nouveau("Beta", sBanqueBeta, 0.3125f), 1002);
            m.Charge(1001);
        };
    };
    const struct {
        const char* sCas;
        std::function<void(stMachine&)> fAvant;  // up to the host's save
        tEtape fEntre;                           // between the save and the reopen
        int iAttendu;  // the preset the reopened program is (-1 none: Save stores a new one)
    } cas[] = {
        // Finding 1: a deleted preset's number reused the same day.
        {"own preset deleted, Delta made", alphaBeta("Factory"),
         [](stMachine& m, std::vector<unsigned char>&) {
             m.Efface(1001);
             EXPECT_GT(m.Nouveau("Delta", "Factory", 0.5625f), 1002);
         },
         -1},
        {"own preset deleted by the presets tool, Delta made", alphaBeta("Factory"),
         [](stMachine& m, std::vector<unsigned char>&) {
             m.EffaceParOutil(1001);
             EXPECT_GT(m.Nouveau("Delta", "Factory", 0.5625f), 1002);
         },
         -1},
        {"every user preset deleted, Delta made", alphaBeta("Factory"),
         [](stMachine& m, std::vector<unsigned char>&) {
             m.Efface(1001);
             m.Efface(1002);
             m.AutreInstance();
             EXPECT_GT(m.Nouveau("Delta", "Factory", 0.5625f), 1002);
         },
         -1},
        // Finding 2: another machine, its 1001 another preset of the same day and bank.
        {"another machine's Gamma at 1001", alphaBeta("Factory"),
         [](stMachine& m, std::vector<unsigned char>&) {
             m.AutreMachine();
             EXPECT_EQ(m.Nouveau("Gamma", "Factory", 0.5625f), 1001);
         },
         -1},
        {"a copy of the library on another machine",
         alphaBeta("Factory"),
         [](stMachine& m, std::vector<unsigned char>&) {
             const std::map<std::string, std::string> copie = FichiersPresets(m.Utilisateur());
             m.AutreMachine();
             for (const auto& f : copie) EcritFichier(m.Utilisateur() + f.first, f.second);
             m.AutreInstance();
         },
         1001},
        // Finding 3: typed texts.
        {"another preset's name typed, own preset deleted",
         [&](stMachine& m) {
             alphaBeta("Other")(m);
             m.Tape("Beta");
         },
         [](stMachine& m, std::vector<unsigned char>&) { m.Efface(1001); }, -1},
        {"another preset's name typed, own bank renamed elsewhere",
         [&](stMachine& m) {
             alphaBeta("Other")(m);
             m.Tape("Beta");
         },
         [](stMachine& m, std::vector<unsigned char>&) { m.RenommeBanqueAilleurs(1001, "Renamed"); }, 1001},
        {"another preset's name and bank typed",
         [&](stMachine& m) {
             alphaBeta("Other")(m);
             m.Tape("Beta", "Other");
         },
         rien, 1001},
        {"another preset's name and bank typed, own preset deleted",
         [&](stMachine& m) {
             alphaBeta("Other")(m);
             m.Tape("Beta", "Other");
         },
         [](stMachine& m, std::vector<unsigned char>&) { m.Efface(1001); }, -1},
        // What held before.
        {"Alpha typed into Beta",
         [&](stMachine& m) {
             alphaBeta("Factory")(m);
             m.Charge(1002);
             m.Tape("Alpha");
         },
         rien, 1002},
        {"own preset renamed in another instance", alphaBeta("Other"),
         [](stMachine& m, std::vector<unsigned char>&) { m.RenommeBanqueAilleurs(1001, "Renamed"); }, 1001},
        {"factory program with a typed name",
         [&](stMachine& m) {
             alphaBeta("Factory")(m);
             m.Charge(3);
             m.Tape("Alpha", "Factory");
         },
         rien, 3},
        {"a state of the previous release", alphaBeta("Factory"), SansIdentiteRouvert, 1001},
        {"a state of the previous release, its number reused since", alphaBeta("Factory"),
         [](stMachine& m, std::vector<unsigned char>& projet) {
             SansIdentiteRouvert(m, projet);
             m.Efface(1001);
             EXPECT_GT(m.Nouveau("Delta", "Factory", 0.5625f), 1002);
         },
         -1},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sCas);
        stMachine m;
        c.fAvant(m);
        std::vector<unsigned char> projet = Bloc(m.v());
        c.fEntre(m, projet);
        const std::map<std::string, std::string> avant = FichiersPresets(m.Utilisateur());

        m.AutreInstance();
        Charge(m.v(), projet);
        EXPECT_EQ(m.v().Bibliotheque().NumeroIdentifie(), c.iAttendu);
        EXPECT_EQ(m.v().RetournePresetCourant() >= 0, c.iAttendu >= 0);
        m.v().setParameterAutomated(kParametreSon, 0.9375f);
        m.v().setParameterAutomated(199, 1.0f);
        m.v().setParameterAutomated(199, 0.0f);
        const int iEcrit = m.v().ProgrammeCourant().mInfo.iNumeroPreset;
        const std::map<std::string, std::string> apres = FichiersPresets(m.Utilisateur());
        char sPropre[32];
        std::snprintf(sPropre, sizeof sPropre, "preset%.4d.", iEcrit);
        if (c.iAttendu >= CCataloguePresets::kPremierUtilisateur) {
            // Its own preset, written.
            EXPECT_EQ(iEcrit, c.iAttendu);
            EXPECT_NE(apres.at(std::string(sPropre) + "prt"), avant.at(std::string(sPropre) + "prt"));
        } else if (c.iAttendu >= 0) {
            // A factory program: Save stores nothing over it.
            EXPECT_EQ(iEcrit, c.iAttendu);
            EXPECT_EQ(apres, avant);
        } else {
            // A new preset: a number no file of the library held.
            EXPECT_EQ(avant.count(std::string(sPropre) + "inf"), 0u) << iEcrit;
            EXPECT_EQ(apres.count(std::string(sPropre) + "prt"), 1u) << iEcrit;
        }
        for (const auto& f : avant) {
            if (f.first.rfind(sPropre, 0) == 0 && c.iAttendu >= CCataloguePresets::kPremierUtilisateur) continue;
            EXPECT_EQ(apres.count(f.first) ? apres.at(f.first) : std::string("(gone)"), f.second) << f.first;
        }
    }
}
