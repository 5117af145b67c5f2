// The matrix and sequencer preset writers as the panel reaches them (the
// plug-in's editor-facing interface): a write that fails at any step of the
// safe write answers 1, and the user folder, the stored state and both
// catalogues stay as they were; the same writers answer 0 when the files
// are written. Every writer's failure is reported for the panel.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "TestCViv3Essai.h"
#include "plugin/CViv3.h"
#include "plugin/CViv3Fonctions.h"
#include "presets/CEcritureSure.h"

namespace {

// Every file under the folder with its bytes.
std::map<std::string, std::string> Photo(const std::string& sDossier) {
    std::map<std::string, std::string> m;
    std::error_code e;
    for (const auto& x : std::filesystem::recursive_directory_iterator(sDossier, e))
        if (x.is_regular_file()) m[x.path().string()] = LitFichier(x.path().string());
    return m;
}

// Both catalogues as the panel lists them, and the current numbers.
std::vector<std::string> Catalogues(CViv3Fonctions& f) {
    std::vector<std::string> v;
    char s[64];
    for (int i = 0; i < f.RetourneNombrePresetMatrice(); ++i)
        v.push_back("M " + std::string(f.RetourneNomPresetMatrice(s, i)));
    for (int i = 0; i < f.RetourneNombrePresetSequencer(); ++i)
        v.push_back("S " + std::string(f.RetourneNomPresetSequencer(s, i)));
    v.push_back("courants " + std::to_string(f.RetournePresetMatriceCourant()) + " " +
                std::to_string(f.RetournePresetSequencerCourant()));
    return v;
}

struct stEcrivain {
    const char* sNom;
    std::function<int(CViv3Fonctions&)> fEcrit;
};

const std::vector<stEcrivain>& Ecrivains() {
    static char sNom[] = "Renamed";
    static const std::vector<stEcrivain> v = {
        {"NouveauPresetMatrice(0)", [](CViv3Fonctions& f) { return f.NouveauPresetMatrice(0); }},
        {"NouveauPresetMatrice(1)", [](CViv3Fonctions& f) { return f.NouveauPresetMatrice(1); }},
        {"ChangeNomPresetMatrice", [](CViv3Fonctions& f) { return f.ChangeNomPresetMatrice(sNom); }},
        {"EcriturePresetMatrice", [](CViv3Fonctions& f) { return f.EcriturePresetMatrice(0, 0); }},
        {"EffacePresetMatrice",
         [](CViv3Fonctions& f) { return f.EffacePresetMatrice(f.RetournePresetMatriceCourant()); }},
        {"NouveauPresetSequencer(0)", [](CViv3Fonctions& f) { return f.NouveauPresetSequencer(0); }},
        {"NouveauPresetSequencer(1)", [](CViv3Fonctions& f) { return f.NouveauPresetSequencer(1); }},
        {"ChangeNomPresetSequencer", [](CViv3Fonctions& f) { return f.ChangeNomPresetSequencer(sNom); }},
        {"EcriturePresetSequencer", [](CViv3Fonctions& f) { return f.EcriturePresetSequencer(0, 0); }},
        {"EffacePresetSequencer",
         [](CViv3Fonctions& f) { return f.EffacePresetSequencer(f.RetournePresetSequencerCourant()); }},
    };
    return v;
}

}  // namespace

// Each writer with a failure at each step of the safe write: the answer says
// nothing was stored, and nothing changed, on disk or in the instance.
TEST(Viv3PetitsPresetsEchecs, UnEcrivainQuiEchoueLeDitEtNeChangeRien) {
    auto p = InstancePrete();
    CViv3Fonctions& f = *p;
    // A user matrix and sequencer preset, current, so that every writer has
    // a user preset to store over, rename and delete.
    ASSERT_EQ(f.NouveauPresetMatrice(0), 0);
    ASSERT_EQ(f.NouveauPresetSequencer(0), 0);
    ASSERT_EQ(f.RetourneUsineMatriceCourant(), 0);
    ASSERT_EQ(f.RetourneUsineSequencerCourant(), 0);
    const std::string sUtilisateur = p.env.Utilisateur();
    for (const stEcrivain& e : Ecrivains()) {
        for (int iEtape = 0; iEtape < CEcritureSure::kNbEtapes; ++iEtape) {
            SCOPED_TRACE(std::string(e.sNom) + " step " + std::to_string(iEtape));
            const auto avantDisque = Photo(sUtilisateur);
            const auto avantCatalogues = Catalogues(f);
            const ZoneChunk_3_0 avant = *p->Chunk();
            const unsigned iEchecs = f.RetourneNombreEchecs();
            CEcritureSure::FixeEchec(static_cast<CEcritureSure::eEtape>(iEtape), 1);
            EXPECT_EQ(e.fEcrit(f), 1);
            // Reported for the panel: its kind, why first, what, and the
            // file or folder by its own name.
            EXPECT_EQ(f.RetourneNombreEchecs(), iEchecs + 1);
            char sTexte[256];
            const bool bMatrice = std::strstr(e.sNom, "Matrice") != nullptr;
            EXPECT_EQ(f.RetourneEchec(sTexte, sizeof sTexte),
                      bMatrice ? CViv3Fonctions::kEchecMatrices : CViv3Fonctions::kEchecSequences);
            const std::string sDebut =
                std::string("Input/output error: ") + (bMatrice ? "Matrix" : "Sequencer") + " preset ";
            EXPECT_EQ(std::string(sTexte).compare(0, sDebut.size(), sDebut), 0) << sTexte;
            const char* sFichier = std::strstr(sTexte, " failed (");
            ASSERT_NE(sFichier, nullptr) << sTexte;
            EXPECT_EQ(std::strchr(sFichier, '/'), nullptr) << sTexte;
            const bool bEchecAttendu = CEcritureSure::EchecEnAttente();
            CEcritureSure::AnnuleEchecs();
            EXPECT_FALSE(bEchecAttendu) << "the writer never reached the failed step";
            EXPECT_EQ(Photo(sUtilisateur), avantDisque);
            EXPECT_EQ(Catalogues(f), avantCatalogues);
            EXPECT_EQ(std::memcmp(&avant, p->Chunk(), sizeof avant), 0);
        }
    }
    // Without a failure each writer stores (the deleters take the current
    // preset away, after its twin writers).
    for (const stEcrivain& e : Ecrivains()) EXPECT_EQ(e.fEcrit(f), 0) << e.sNom;
}

// The program library's writers, the bank files and the settings as the
// panel reaches them, on a full disk: nothing is written, and each failure
// is reported once with its kind: the system's reason first, what failed,
// and the file or folder by its own name (no folders above it).
TEST(Viv3PetitsPresetsEchecs, LesEcrivainsDuProgrammeDisentLeurEchec) {
    auto p = InstancePrete();
    CViv3Fonctions& f = *p;
    f.NouveauPreset(0);
    ASSERT_EQ(f.RetourneUsineCourant(), 0);
    const std::string sUtilisateur = p.env.Utilisateur();
    static char sNom[] = "Renamed";
    static char sBanque[] = "Bank";
    const std::string sExport = sUtilisateur + "export.zazu";
    const struct {
        const char* sQuoi;
        int iGenre;
        std::function<void()> fEcrit;
    } cas[] = {
        {"New preset", CViv3Fonctions::kEchecProgrammes, [&] { f.NouveauPreset(0); }},
        {"Bank rename", CViv3Fonctions::kEchecProgrammes, [&] { f.ChangeAllNomGroupe(8, sNom); }},
        {"Group rename", CViv3Fonctions::kEchecProgrammes, [&] { f.ChangeAllNomGroupe(7, sNom); }},
        {"Preset export", CViv3Fonctions::kEchecProgrammes,
         [&] {
             std::vector<char> c(sExport.begin(), sExport.end());
             c.push_back(0);
             f.ExportPreset(c.data(), sBanque);
         }},
        {"Default settings", CViv3Fonctions::kEchecReglages, [&] { f.EcritureFichierDefaut(); }},
        {"Settings", CViv3Fonctions::kEchecReglages, [&] { f.EcritureOptions(); }},
        {"Delete", CViv3Fonctions::kEchecProgrammes,
         [&] { f.EffacePreset(f.RetourneGroupeCourant(7), f.RetourneGroupeCourant(8), f.RetournePresetCourant()); }},
        {"Group delete", CViv3Fonctions::kEchecProgrammes,
         [&] { f.EffaceBanque(7, f.RetourneGroupeCourant(7)); }},
        {"Bank delete", CViv3Fonctions::kEchecProgrammes,
         [&] { f.EffaceBanque(8, f.RetourneGroupeCourant(8)); }},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sQuoi);
        const auto avant = Photo(sUtilisateur);
        const unsigned iEchecs = f.RetourneNombreEchecs();
        CEcritureSure::FixePlein(1);
        c.fEcrit();
        CEcritureSure::AnnuleEchecs();
        EXPECT_EQ(Photo(sUtilisateur), avant);
        EXPECT_EQ(f.RetourneNombreEchecs(), iEchecs + 1);
        char sTexte[256];
        EXPECT_EQ(f.RetourneEchec(sTexte, sizeof sTexte), c.iGenre);
        const std::string sDebut = std::string("No space left on device: ") + c.sQuoi + " failed (";
        EXPECT_EQ(std::string(sTexte).compare(0, sDebut.size(), sDebut), 0) << sTexte;
        EXPECT_EQ(std::strchr(sTexte, '/'), nullptr) << sTexte;
    }
}

// A group rename that leaves alone presets another writer changed since the
// browser listed them says how many and why; one that changed them all says
// nothing.
TEST(Viv3PetitsPresetsEchecs, UnRenommageDitCeQuIlALaisse) {
    auto p = InstancePrete();
    CViv3Fonctions& f = *p;
    static char sAnn[] = "Ann";
    f.ChangeNomAuteur(sAnn);
    f.NouveauPreset(0);
    f.NouveauPreset(0);
    const int n = p->ProgrammeCourant().mInfo.iNumeroPreset;
    ASSERT_GE(n, 1001);
    // Another writer stores over the preset before this one (same author).
    const std::string sAutre = p->Bibliotheque().CheminPreset(n - 1, ".inf");
    std::string sTexte = LitFichier(sAutre);
    const std::size_t k = sTexte.find("#Ann#");
    ASSERT_NE(k, std::string::npos);
    sTexte.insert(k + 1, "Z");  // "ZAnn": another author, changed elsewhere
    EcritFichier(sAutre, sTexte);
    const unsigned iEchecs = f.RetourneNombreEchecs();
    static char sBob[] = "Bob";
    EXPECT_EQ(f.ChangeAllNomGroupe(8, sBob), 1);
    ASSERT_EQ(f.RetourneNombreEchecs(), iEchecs + 1);
    char sMessage[256];
    EXPECT_EQ(f.RetourneEchec(sMessage, sizeof sMessage), CViv3Fonctions::kEchecProgrammes);
    EXPECT_STREQ(sMessage, "1 preset was changed elsewhere since the browser listed it: Bank rename left it as it is");
    static char sCarl[] = "Carl";
    EXPECT_EQ(f.ChangeAllNomGroupe(8, sCarl), 1);
    EXPECT_EQ(f.RetourneNombreEchecs(), iEchecs + 1);
}

// A group or bank rename to a text that cannot be stored renames nothing
// and says the true reason (never that the group holds no user preset,
// while it holds three); the same rename to a text that can be stored
// renames the three and says nothing. A bank file whose names the records
// cut or replace is imported, and the message line says which and why.
TEST(Viv3PetitsPresetsEchecs, UnRefusDeNomDitLaVraieRaison) {
    auto p = InstancePrete();
    CViv3Fonctions& f = *p;
    static char sPads[] = "Pads";
    f.ChangeNomBanque(sPads);
    for (int i = 0; i < 3; ++i) f.NouveauPreset(0);
    const std::string sUtilisateur = p.env.Utilisateur();
    const auto avant = Photo(sUtilisateur);
    const struct {
        const char* sCas;
        std::string sNom;
        const char* sPourquoi;
    } cas[] = {
        {"'!'", "Pads!", "the name holds '!', which a preset file cannot keep"},
        {"'#'", "#", "the name holds '#', which a preset file cannot keep"},
        {"line feed", "Pa\nds", "the name holds a control character (line feed, tab...)"},
        {"carriage return", "Pads\r", "the name holds a control character (line feed, tab...)"},
        {"tab", "Pa\tds", "the name holds a control character (line feed, tab...)"},
        {"invalid UTF-8", "Pa\xc3(ds", "the name is not valid UTF-8 text"},
        {"64 bytes", std::string(64, 'P'), "the name is longer than 63 bytes"},
        {"empty", "", "the name is empty"},
    };
    for (int iNiveau : {7, 8})
        for (const auto& c : cas) {
            SCOPED_TRACE(std::string(c.sCas) + (iNiveau == 8 ? ", bank" : ", group"));
            std::vector<char> sNom(c.sNom.begin(), c.sNom.end());
            sNom.push_back(0);
            const unsigned iEchecs = f.RetourneNombreEchecs();
            EXPECT_EQ(f.ChangeAllNomGroupe(iNiveau, sNom.data()), 0);
            ASSERT_EQ(f.RetourneNombreEchecs(), iEchecs + 1);
            char sMessage[256];
            EXPECT_EQ(f.RetourneEchec(sMessage, sizeof sMessage), CViv3Fonctions::kEchecProgrammes);
            EXPECT_EQ(std::string(sMessage),
                      std::string(iNiveau == 8 ? "Bank not renamed: " : "Group not renamed: ") + c.sPourquoi);
            EXPECT_EQ(Photo(sUtilisateur), avant);
        }
    const unsigned iEchecs = f.RetourneNombreEchecs();
    static char sPads2[] = "Pads 2";
    EXPECT_EQ(f.ChangeAllNomGroupe(8, sPads2), 3);
    EXPECT_EQ(f.RetourneNombreEchecs(), iEchecs);

    // A bank file another program wrote: a name cut at '#', one emptied.
    const std::string sFichier = sUtilisateur + "../outside.zazu";
    EcritFichier(sFichier, "!TYPE_EXPORT#VORA 3#\n!VERSION#1.51#\n"
                           "!DEBUT_INFORMATION#\n!NOM_PRESET#Lead #1#\n!NOM_BANQUE#Outside#\n!FIN_INFORMATION#\n"
                           "!DEBUT_PRESET#\n!GLIDE#5.0e-01#\n!FIN_PRESET#\n"
                           "!DEBUT_INFORMATION#\n!NOM_PRESET##\n!FIN_INFORMATION#\n"
                           "!DEBUT_PRESET#\n!GLIDE#5.0e-01#\n!FIN_PRESET#\n");
    std::vector<char> sChemin(sFichier.begin(), sFichier.end());
    sChemin.push_back(0);
    EXPECT_EQ(f.ImportBanque(sChemin.data()), 2);
    ASSERT_EQ(f.RetourneNombreEchecs(), iEchecs + 1);
    char sMessage[256];
    EXPECT_EQ(f.RetourneEchec(sMessage, sizeof sMessage), CViv3Fonctions::kEchecProgrammes);
    EXPECT_STREQ(sMessage, "Bank import (outside.zazu): 2 names changed: name \"Lead \" (cut at '#', which a preset "
                           "file cannot keep); name \"PresetDefault\" (empty in the file, the default given)");
    std::filesystem::remove(sFichier);
}

// A Delete of the program's preset after another writer changed it deletes
// nothing and says why; the face keeps the program's name and the browser
// ticks no preset for it, so no Delete of another preset is offered.
TEST(Viv3PetitsPresetsEchecs, UneSuppressionPerimeeLeDitEtNeCocheRien) {
    auto p = InstancePrete();
    CViv3Fonctions& f = *p;
    static char sKeep[] = "Keep2";
    f.ChangeNomPreset(sKeep);
    f.NouveauPreset(0);
    const int n = p->ProgrammeCourant().mInfo.iNumeroPreset;
    ASSERT_GE(n, 1000);
    const std::string sInfo = p->Bibliotheque().CheminPreset(n, ".inf");
    std::string sTexte = LitFichier(sInfo);
    const std::size_t k = sTexte.find("#Keep2#");
    ASSERT_NE(k, std::string::npos);
    sTexte.replace(k, 7, "#Brand New#");
    EcritFichier(sInfo, sTexte);
    const unsigned iEchecs = f.RetourneNombreEchecs();
    EXPECT_EQ(f.EffacePreset(f.RetourneGroupeCourant(7), f.RetourneGroupeCourant(8), f.RetournePresetCourant()),
              CBibliothequePresets::kEffacePerime);
    ASSERT_EQ(f.RetourneNombreEchecs(), iEchecs + 1);
    char sMessage[256];
    EXPECT_EQ(f.RetourneEchec(sMessage, sizeof sMessage), CViv3Fonctions::kEchecProgrammes);
    EXPECT_STREQ(sMessage, "Changed elsewhere since the browser listed it (it shows it now): Delete failed");
    EXPECT_EQ(LitFichier(sInfo), sTexte);
    EXPECT_STREQ(p->ParamToValue(INFO_NOM), "Keep2");
    EXPECT_LT(f.RetournePresetCourant(), 0);
}
