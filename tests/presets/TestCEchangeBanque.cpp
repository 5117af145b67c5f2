#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <thread>

#include "BibliothequeEssai.h"
#include "OutilsPetitsPresets.h"
#include "presets/CControleNoms.h"
#include "presets/CEchangeBanque.h"
#include "presets/CEcritureSure.h"
#include "presets/CRapportImport.h"

namespace {

// The reading stage into memory.
struct stPuitsMemoire : CPuitsImport {
    std::vector<InfoPreset> infos;
    std::vector<std::string> valeurs;
    std::string sCourant;
    int iFinis = 0, iAbandons = 0;
    bool DebutPreset(const InfoPreset& i) override {
        infos.push_back(i);
        sCourant.clear();
        return true;
    }
    void Record(const char* s, std::size_t n) override { sCourant.append(s, n); }
    void FinPreset() override {
        valeurs.push_back(sCourant);
        ++iFinis;
    }
    void Abandon() override { ++iAbandons; }
};

stPuitsMemoire Lit(const std::string& s) {
    stPuitsMemoire p;
    std::FILE* f = Flux(s);
    CEchangeBanque::LitEchange(f, p);
    std::fclose(f);
    return p;
}

std::string Bloc(const std::string& sInfo, const std::string& sValeurs) {
    return "!DEBUT_INFORMATION#\n" + sInfo + "!FIN_INFORMATION#\n!DEBUT_PRESET#\n" + sValeurs + "!FIN_PRESET#\n";
}

class CEchangeEssai : public CBibliothequeEssai {
protected:
    // Factory preset 0 (author "Fac") and user presets 1000..1002 ("Ann").
    void Bibliotheque() {
        EcritPreset(Usine(), 0, {"Init", "Factory", "Fac", "Pad", 1});
        EcritPreset(Utilisateur(), 1000, {"A", "Mine"});
        EcritPreset(Utilisateur(), 1001, {"B", "Mine"});
        EcritPreset(Utilisateur(), 1002, {"C", "Mine"});
        b.InitImageDisquePresets();
        b.MiseAJourIndexCourant(1000);
    }
};

}  // namespace

TEST_F(CEchangeEssai, ExportPuisImportDansUneBibliothequeUsine) {
    Bibliotheque();
    const std::string sFichier = env.sRacine + "/Shared.zazu";
    ASSERT_EQ(CEchangeBanque::ExportBanque(b, sFichier, "Shared.zazu"), 3);
    std::vector<std::string> sources;
    for (int n : {1000, 1001, 1002}) {
        sources.push_back(LitFichier(Fichier(n, ".prt")));
        std::filesystem::remove(Fichier(n, ".prt"));
        std::filesystem::remove(Fichier(n, ".inf"));
    }
    b.InitImageDisquePresets();
    ASSERT_EQ(b.TailleCatalogue(), 1);
    const char* sBanques[] = {"Shared", "Shared1", "Shared2"};
    for (int k = 0; k < 3; ++k) {
        ASSERT_EQ(CEchangeBanque::ImportBanque(b, sFichier), 3);
        for (int i = 0; i < 3; ++i) {
            const int n = 1001 + 3 * k + i;
            EXPECT_EQ(LitFichier(Fichier(n, ".prt")), sources[static_cast<std::size_t>(i)]) << n;
            InfoPreset info;
            ASSERT_EQ(CFichierInformation::LectureInformationPreset(n, &info, Utilisateur()), 0);
            EXPECT_STREQ(info.sNomBanque, sBanques[k]);
            EXPECT_EQ(info.iUsine, 0);
            EXPECT_EQ(b.Catalogue().mCatalogue.count(n), 1u);
        }
    }
    EXPECT_TRUE(SansTemporaire(Utilisateur()));
    // An exported factory preset arrives with flag 0 above 999.
    b.MiseAJourIndexCourant(0);
    ASSERT_EQ(CEchangeBanque::ExportPreset(b, sFichier, "F"), 1);
    ASSERT_EQ(CEchangeBanque::ImportBanque(b, sFichier), 1);
    InfoPreset info;
    ASSERT_EQ(CFichierInformation::LectureInformationPreset(1010, &info, Utilisateur()), 0);
    EXPECT_EQ(info.iUsine, 0);
    EXPECT_STREQ(info.sNomPreset, "Init");
    EXPECT_EQ(LitFichier(Fichier(1010, ".prt")), LitFichier(Fichier(0, ".prt")));
}

TEST(CEchangeBanque, EnteteEtTextes) {
    const std::string sInfo = "!NOM_PRESET#P#\n!NOM_BANQUE#B#\n";
    const std::string sBloc = Bloc(sInfo, "!GLIDE#5.0e-01#\n");
    // Each head with the presets read behind it and what the head is (the
    // product named, when there is one), which an import's refusal says.
    using eEntete = CEchangeBanque::eEntete;
    struct {
        std::string sEntete;
        int iAttendus;
        eEntete eTete;
        const char* sProduit;
    } cas[] = {
        {"!TYPE_EXPORT#VORA 3#\n!VERSION#1.51#\n", 1, eEntete::Banque, "VORA 3"},
        {"!TYPE_EXPORT#VORA 3_LE#\n!VERSION#1.51#\n", 1, eEntete::Banque, "VORA 3_LE"},
        {"!TYPE_EXPORT#VORA 3_SE#\n!VERSION#9#\n", 1, eEntete::Banque, "VORA 3_SE"},
        {"!TYPE_EXPORT#Other synth#\n!VERSION#1.51#\n", 0, eEntete::AutreProduit, "Other synth"},
        {"!TYPE_EXPORT#VORA 3#\n", 0, eEntete::SansVersion, "VORA 3"},
        {"!VERSION#1.51#\n", 0, eEntete::SansEntete, ""},
        {"", 0, eEntete::SansEntete, ""},
        {"MThd\0\0\0\6", 0, eEntete::SansEntete, ""},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(Lit(c.sEntete + sBloc).iFinis, c.iAttendus) << c.sEntete;
        std::FILE* f = Flux(c.sEntete + sBloc);
        std::string sProduit;
        EXPECT_EQ(CEchangeBanque::LitEntete(f, &sProduit), c.eTete) << c.sEntete;
        EXPECT_EQ(sProduit, c.sProduit) << c.sEntete;
        std::fclose(f);
    }
    // UTF-8 texts are kept as written, an empty one takes its default, a
    // long date is cut, a date that fails the rule becomes "-".
    const std::string sEntete = "!TYPE_EXPORT#VORA 3#\n!VERSION#1.51#\n";
    const stPuitsMemoire p = Lit(sEntete + Bloc("!NOM_PRESET#A,b#\n!NOM_AUTEUR#Jos\xc3\xa9#\n!NOM_GENRE##\n"
                                                "!DATE_CREATION#01/01/2026 12-00-000#\n!DATE_MODIFICATION#x\xff#\n",
                                                "!A#1#\n"));
    ASSERT_EQ(p.infos.size(), 1u);
    EXPECT_STREQ(p.infos[0].sNomPreset, "A,b");
    EXPECT_STREQ(p.infos[0].sNomAuteur, "Jos\xc3\xa9");
    EXPECT_STREQ(p.infos[0].sNomGenre, "-Init-");
    EXPECT_EQ(std::string(p.infos[0].sDateCreation).size(), 15u);
    EXPECT_STREQ(p.infos[0].sDateModification, "-");
    // A text the records cannot hold as written (a lone Latin-1 byte, a
    // control byte) refuses its preset whole: it is never renamed, and the
    // next preset is read.
    for (const char* sNom : {"Caf\xe9 Bass", "Caf\x01 Bass"}) {
        const stPuitsMemoire r = Lit(sEntete + Bloc(std::string("!NOM_PRESET#") + sNom + "#\n", "!A#1#\n") +
                                     Bloc("!NOM_PRESET#Caf\xc3\xa9 Bass#\n", "!B#2#\n"));
        ASSERT_EQ(r.infos.size(), 1u) << sNom;
        EXPECT_STREQ(r.infos[0].sNomPreset, "Caf\xc3\xa9 Bass");
        EXPECT_EQ(r.iFinis, 1);
        EXPECT_EQ(r.valeurs, std::vector<std::string>{"!B#2#\n"});
    }
    // An odd token count ends at its "FIN_PRESET" in the value place.
    const stPuitsMemoire q = Lit("!TYPE_EXPORT#VORA 3#\n!VERSION#1.51#\n!DEBUT_INFORMATION#\n!FIN_INFORMATION#\n"
                                 "!DEBUT_PRESET#\n!A#1#\n!B#FIN_PRESET#\n" + sBloc);
    EXPECT_EQ(q.iFinis, 2);
    EXPECT_EQ(q.valeurs[0], "!A#1#\n");
    // A bank name is exported as written, or refused whole (empty).
    EXPECT_EQ(CEchangeBanque::NomBanqueExport("My bank, \xc3\xa9t\xc3\xa9 \xf0\x9f\x8e\xb9"), "My bank, \xc3\xa9t\xc3\xa9 \xf0\x9f\x8e\xb9");
    for (const std::string& sRefuse : {std::string("My bank, \xe9t\xe9"), std::string("B#!"), std::string(64, 'z')})
        EXPECT_EQ(CEchangeBanque::NomBanqueExport(sRefuse.c_str()), "") << sRefuse;
    EXPECT_EQ(CEchangeBanque::NomBanqueExport(std::string(63, 'z').c_str()).size(), 63u);
}

// A bank file cut anywhere imports exactly the presets whose "!FIN_PRESET#"
// lies before the cut; the library publishes nothing else. The cuts: every
// byte around each record of the file's frame (header, information and
// preset markers: where the reader changes state), plus a stride through
// the value records between them.
TEST_F(CEchangeEssai, FichierCoupe) {
    Bibliotheque();
    const std::string sFichier = env.sRacine + "/cut.zazu";
    ASSERT_EQ(CEchangeBanque::ExportBanque(b, sFichier, "Cut"), 3);
    const std::string s = LitFichier(sFichier);
    std::vector<std::size_t> fins;
    for (std::size_t i = s.find("!FIN_PRESET#"); i != std::string::npos; i = s.find("!FIN_PRESET#", i + 1))
        fins.push_back(i + 12);
    ASSERT_EQ(fins.size(), 3u);
    auto attendus = [&](std::size_t iCoupe) {
        int n = 0;
        for (std::size_t f : fins) n += f <= iCoupe ? 1 : 0;
        return n;
    };
    std::vector<std::size_t> coupes;
    for (std::size_t i = 0; i < s.size(); i = s.find('\n', i) + 1) {
        const std::size_t j = std::min(s.find('\n', i), s.size());
        const bool bCadre = s.compare(i, 7, "!DEBUT_") == 0 || s.compare(i, 5, "!FIN_") == 0 ||
                            s.compare(i, 6, "!TYPE_") == 0 || s.compare(i, 9, "!VERSION#") == 0;
        if (bCadre)
            for (std::size_t c = i - std::min<std::size_t>(i, 2); c <= std::min(s.size(), j + 2); ++c) coupes.push_back(c);
        if (j == s.size()) break;
    }
    for (std::size_t c = 0; c <= s.size(); c += 61) coupes.push_back(c);
    coupes.push_back(s.size());
    ASSERT_LT(coupes.size(), s.size() / 20) << "a fraction of the bytes";
    for (std::size_t c : coupes) ASSERT_EQ(Lit(s.substr(0, c)).iFinis, attendus(c)) << c;
    const int iAvant = b.TailleCatalogue();
    int iTotal = 0;
    // Imports (each writes presets safely, so fewer): on either side of each
    // preset's end and at a stride through the file.
    std::vector<std::size_t> coupesImport;
    for (std::size_t f : fins) coupesImport.insert(coupesImport.end(), {f - 1, f});
    for (std::size_t c = 0; c <= s.size(); c += s.size() / 10) coupesImport.push_back(c);
    for (std::size_t c : coupesImport) {
        EcritFichier(sFichier, s.substr(0, c));
        ASSERT_EQ(CEchangeBanque::ImportBanque(b, sFichier), attendus(c)) << c;
        iTotal += attendus(c);
    }
    EXPECT_TRUE(SansTemporaire(Utilisateur()));
    EXPECT_EQ(b.TailleCatalogue(), iAvant + iTotal);
    b.InitImageDisquePresets();
    EXPECT_EQ(b.TailleCatalogue(), iAvant + iTotal);
}

TEST_F(CEchangeEssai, EchecsExportEtImport) {
    Bibliotheque();
    const std::string sFichier = Utilisateur() + "bank.zazu";
    ASSERT_EQ(CEchangeBanque::ExportBanque(b, sFichier, "Old"), 3);
    EcritFichier(env.sRacine + "/copy.zazu", LitFichier(sFichier));
    const std::string sAvant = LitFichier(sFichier);
    const int iTaille = b.TailleCatalogue();
    for (int e = 0; e < CEcritureSure::kNbEtapes; ++e) {
        const auto etape = static_cast<CEcritureSure::eEtape>(e);
        // The export: the exchange file is its first write (the scratch
        // information file comes only after it).
        CEcritureSure::FixeEchec(etape, 1);
        EXPECT_EQ(CEchangeBanque::ExportBanque(b, sFichier, "New"), -1) << e;
        CEcritureSure::AnnuleEchecs();
        EXPECT_EQ(LitFichier(sFichier), sAvant) << e;
        EXPECT_TRUE(SansTemporaire(Utilisateur()));
    }
    for (int e = 0; e < CEcritureSure::kNbEtapes; ++e) {
        const auto etape = static_cast<CEcritureSure::eEtape>(e);
        // The import: every step of every preset fails in turn.
        for (int iRang = 1; iRang <= 6; ++iRang) {
            CEcritureSure::FixeEchec(etape, iRang);
            const int n = CEchangeBanque::ImportBanque(b, env.sRacine + "/copy.zazu");
            CEcritureSure::AnnuleEchecs();
            EXPECT_TRUE(SansTemporaire(Utilisateur()));
            // Whatever was published is whole: each listed preset has both files.
            for (const auto& x : b.Catalogue().mCatalogue)
                if (x.first >= 1000) {
                    EXPECT_TRUE(ExisteFichier(Fichier(x.first, ".prt"))) << x.first;
                    EXPECT_TRUE(ExisteFichier(Fichier(x.first, ".inf"))) << x.first;
                }
            EXPECT_LE(n, 3);
            EXPECT_LT(n, 3) << "one step failed: " << e << " " << iRang;
        }
    }
    b.InitImageDisquePresets();
    EXPECT_GE(b.TailleCatalogue(), iTaille);
}

// A preset of the bank whose value or information file is gone is left out
// of the export; the bank's total tells it.
TEST_F(CEchangeEssai, ExportSansUnPresetIllisible) {
    Bibliotheque();
    const std::string sFichier = env.sRacine + "/bank.zazu";
    int iTotal = -1;
    ASSERT_EQ(CEchangeBanque::ExportBanque(b, sFichier, "Mine", &iTotal), 3);
    EXPECT_EQ(iTotal, 3);
    std::filesystem::remove(Fichier(1001, ".prt"));
    EXPECT_EQ(CEchangeBanque::ExportBanque(b, sFichier, "Mine", &iTotal), 2);
    EXPECT_EQ(iTotal, 3);
    std::filesystem::remove(Fichier(1002, ".inf"));
    EXPECT_EQ(CEchangeBanque::ExportBanque(b, sFichier, "Mine", &iTotal), 1);
    EXPECT_EQ(iTotal, 3);
    EXPECT_EQ(Lit(LitFichier(sFichier)).iFinis, 1);
}

// With nothing left to write (every preset of the bank unreadable, no
// preset at the browser's place) an export answers 0 and the file the user
// chose keeps what it held.
TEST_F(CEchangeEssai, ExportSansRienAEcrireGardeLeFichier) {
    Bibliotheque();
    const std::string sFichier = env.sRacine + "/bank.zazu";
    ASSERT_EQ(CEchangeBanque::ExportBanque(b, sFichier, "Mine"), 3);
    const std::string sAvant = LitFichier(sFichier);
    for (int n : {1000, 1001, 1002}) std::filesystem::remove(Fichier(n, ".prt"));
    int iTotal = -1;
    EXPECT_EQ(CEchangeBanque::ExportBanque(b, sFichier, "Mine", &iTotal), 0);
    EXPECT_EQ(iTotal, 3);
    EXPECT_EQ(LitFichier(sFichier), sAvant);
    b.MiseAJourIndexCourant(-1);
    EXPECT_EQ(CEchangeBanque::ExportPreset(b, sFichier, "Mine"), 0);
    EXPECT_EQ(LitFichier(sFichier), sAvant);
}

// Both exports onto a file the user named through a symbolic link: a link
// to a file is written through (the file it names replaced whole, its
// temporary made beside that file, the link kept); a link that names no
// file (its target missing, a folder on the way missing) and a link to a
// folder are refused before anything is written, the refusal naming the
// link, and nothing is made where they point.
TEST_F(CEchangeEssai, ExportParUnLienSymbolique) {
    Bibliotheque();
    namespace fs = std::filesystem;
    const std::string d = env.sRacine + "/liens/";
    fs::create_directories(d + "vrais/dossier");
    EcritFichier(d + "vrais/bank.zazu", "old");
    fs::create_symlink("vrais/bank.zazu", d + "bank.zazu");
    fs::create_symlink("vrais/absent.zazu", d + "pendant.zazu");
    fs::create_symlink("nulle_part/x.zazu", d + "sans_dossier.zazu");
    fs::create_symlink("vrais/dossier", d + "dossier.zazu");
    const struct {
        const char* sNom;
        const char* sRefus;  // nullptr: written through
    } cas[] = {{"bank.zazu", nullptr},
               {"pendant.zazu", CEcritureSure::kLienPendant},
               {"sans_dossier.zazu", CEcritureSure::kLienPendant},
               {"dossier.zazu", "a folder, not a regular file"}};
    for (const bool bUn : {false, true})
        for (const auto& c : cas) {
            SCOPED_TRACE(std::string(c.sNom) + (bUn ? ", one preset" : ", the bank"));
            EcritFichier(d + "vrais/bank.zazu", "old");
            const std::string sLien = d + c.sNom;
            CEcritureSure::OublieEchec();
            const int r = bUn ? CEchangeBanque::ExportPreset(b, sLien, "Mine") : CEchangeBanque::ExportBanque(b, sLien, "Mine");
            EXPECT_TRUE(fs::is_symlink(sLien));
            if (c.sRefus == nullptr) {
                EXPECT_EQ(r, bUn ? 1 : 3);
                EXPECT_EQ(Lit(LitFichier(d + "vrais/bank.zazu")).iFinis, r);
            } else {
                EXPECT_EQ(r, -1);
                EXPECT_EQ(CEcritureSure::Raison(""), sLien + ": " + c.sRefus);
                EXPECT_EQ(LitFichier(d + "vrais/bank.zazu"), "old");
            }
            EXPECT_EQ(Contenu(d + "vrais"), (std::vector<std::string>{"bank.zazu", "dossier"}));
            EXPECT_TRUE(Contenu(d + "vrais/dossier").empty());
            EXPECT_FALSE(fs::exists(d + "nulle_part"));
        }
    CEcritureSure::OublieEchec();
}

// Two exports at once, two library objects over the same user folder, each
// carrying its own bank name.
TEST_F(CEchangeEssai, DeuxExportsFils) {
    Bibliotheque();
    CServicesPresetsFactice s2(2);
    CBibliothequePresets b2(s2);
    b2.LectureRepertoireInstall();
    b2.InitImageDisquePresets();
    b2.MiseAJourIndexCourant(1000);
    for (int k = 0; k < 20; ++k) {
        std::thread t1([&] { CEchangeBanque::ExportBanque(b, env.sRacine + "/one.zazu", "One"); });
        std::thread t2([&] { CEchangeBanque::ExportBanque(b2, env.sRacine + "/two.zazu", "Two"); });
        t1.join();
        t2.join();
        for (const char* sNom : {"one", "two"}) {
            const stPuitsMemoire p = Lit(LitFichier(env.sRacine + "/" + sNom + ".zazu"));
            ASSERT_EQ(p.infos.size(), 3u);
            for (const InfoPreset& i : p.infos) EXPECT_STREQ(i.sNomBanque, sNom[0] == 'o' ? "One" : "Two");
        }
    }
}

// A bank file another program wrote may hold in a name what no record of
// ours keeps as written: the import keeps what the records give, and its
// report says which text changed and why; a name it takes as written is
// not named. The bank of the first preset names the bank of all: a bank
// the library holds already takes a number, and the report says so.
TEST_F(CEchangeEssai, UnImportQuiCoupeOuRemplaceUnNomLeDit) {
    Bibliotheque();
    const std::string sEntete = "!TYPE_EXPORT#VORA 3#\n!VERSION#1.51#\n";
    const std::string sLong(70, 'a');
    // 62 bytes, then a two-byte character the 63-byte field would cut.
    const std::string sAccent = std::string(62, 'b') + "\xc3\xa9xx";
    const struct {
        const char* sCas;
        std::string sEcrit;  // the name record's value as the file holds it
        std::string sImporte;
        std::string sRapport;  // "" when nothing is said
    } cas[] = {
        {"'#'", "A#B", "A", "1 name changed: name \"A\" (cut at '#', which a preset file cannot keep)"},
        {"'#' last", "AB#", "AB", "1 name changed: name \"AB\" (cut at '#', which a preset file cannot keep)"},
        {"'!'", "Hey!", "Hey", "1 name changed: name \"Hey\" ('!' dropped, which a preset file cannot keep)"},
        {"LF", "Hey\nthere", "Hey", "1 name changed: name \"Hey\" (cut at a line break, which a preset file cannot keep)"},
        {"CR", "Hey\rthere", "Hey", "1 name changed: name \"Hey\" (cut at a line break, which a preset file cannot keep)"},
        {"CR LF", "Hey\r\nthere", "Hey",
         "1 name changed: name \"Hey\" (cut at a line break, which a preset file cannot keep)"},
        {"empty", "", "PresetDefault", "1 name changed: name \"PresetDefault\" (empty in the file, the default given)"},
        {"'#' first", "#A", "PresetDefault",
         "1 name changed: name \"PresetDefault\" (cut at '#', which a preset file cannot keep)"},
        {"70 bytes", sLong, std::string(63, 'a'), "1 name changed: name \"" + std::string(63, 'a') + "\" (cut to 63 bytes)"},
        {"cut in a character", sAccent, std::string(62, 'b'),
         "1 name changed: name \"" + std::string(62, 'b') + "\" (cut to 63 bytes)"},
        {"as written", "Pad (soft) 2", "Pad (soft) 2", ""},
        {"UTF-8 as written", "\xc3\x89t\xc3\xa9", "\xc3\x89t\xc3\xa9", ""},
    };
    int k = 0;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sCas);
        // A bank of its own per case, so that no number is added to it.
        const std::string sBanque = "Case" + std::to_string(k++);
        const std::string sFichier = env.sRacine + "/" + sBanque + ".zazu";
        EcritFichier(sFichier, sEntete + Bloc("!NOM_PRESET#" + c.sEcrit + "#\n!NOM_BANQUE#" + sBanque + "#\n", "!GLIDE#5.0e-01#\n"));
        int iTotal = 0;
        std::string sRapport = "unchanged";
        ASSERT_EQ(CEchangeBanque::ImportBanque(b, sFichier, &iTotal, &sRapport), 1);
        EXPECT_EQ(iTotal, 1);
        const int n = b.Catalogue().mCatalogue.rbegin()->first;  // the new one, past the others
        InfoPreset info;
        ASSERT_EQ(CFichierInformation::LectureInformationPreset(n, &info, Utilisateur()), 0);
        EXPECT_EQ(std::string(info.sNomPreset), c.sImporte);
        EXPECT_STREQ(info.sNomBanque, sBanque.c_str());
        EXPECT_EQ(sRapport, c.sRapport);
    }
    // Another text than the name, and the bank: the first preset's bank
    // cut at '#' is the bank of all, which the library holds already.
    const std::string sFichier = env.sRacine + "/two.zazu";
    EcritFichier(sFichier, sEntete +
                               Bloc("!NOM_PRESET#One#\n!NOM_BANQUE#Mine#2#\n!NOM_AUTEUR#Ann\n#\n", "!GLIDE#5.0e-01#\n") +
                               Bloc("!NOM_PRESET#Two#\n!NOM_BANQUE##\n", "!GLIDE#5.0e-01#\n"));
    std::string sRapport;
    ASSERT_EQ(CEchangeBanque::ImportBanque(b, sFichier, nullptr, &sRapport), 2);
    EXPECT_EQ(sRapport,
              "3 names changed: bank \"Mine\" (cut at '#', which a preset file cannot keep); author \"Ann\" (cut at a line "
              "break, which a preset file cannot keep); bank \"Mine1\" (the library holds that bank already, a number "
              "added)");
    // Past four changes, the rest are counted.
    std::string sBlocs;
    for (int i = 0; i < 6; ++i) sBlocs += Bloc("!NOM_PRESET#P" + std::to_string(i) + "!#\n!NOM_BANQUE#Many#\n", "!A#1#\n");
    EcritFichier(sFichier, sEntete + sBlocs);
    ASSERT_EQ(CEchangeBanque::ImportBanque(b, sFichier, nullptr, &sRapport), 6);
    EXPECT_EQ(sRapport.compare(0, 16, "6 names changed:"), 0) << sRapport;
    EXPECT_NE(sRapport.find("name \"P3\" ('!' dropped"), std::string::npos) << sRapport;
    EXPECT_EQ(sRapport.find("\"P4\""), std::string::npos) << sRapport;
    EXPECT_EQ(sRapport.substr(sRapport.size() - 12), "; and 2 more") << sRapport;
}

// Random names made of letters, UTF-8 characters and what records cannot
// keep ('#', '!', CR, LF, long runs), each in a file's name record: the
// name taken is one a record keeps (or the default), and a name taken
// otherwise than written is always in the report. (A '!' right after a
// '#' or a line break starts the next record in any reader: left out.)
TEST(CEchangeBanque, NomsAleatoiresToujoursDitsQuandChanges) {
    std::mt19937 g(60);
    const char* const morceaux[] = {"a", "Z", "7", " ", "(", "\xc3\xa9", "\xe2\x82\xac", "#", "!", "\r", "\n",
                                    "abcdefghijklmnopqrstuvwxyz0123456789"};
    std::uniform_int_distribution<int> nombre(0, 12), morceau(0, sizeof morceaux / sizeof morceaux[0] - 1);
    const std::string sEntete = "!TYPE_EXPORT#VORA 3#\n!VERSION#1.51#\n";
    for (int k = 0; k < 400; ++k) {
        std::string sNom;
        for (int n = nombre(g); n > 0; --n) {
            const std::string m = morceaux[morceau(g)];
            const bool bFinValeur = !sNom.empty() && (sNom.back() == '#' || sNom.back() == '\r' || sNom.back() == '\n');
            if (m == "!" && bFinValeur) continue;
            sNom += m;
        }
        // "!NOM_PRESET" first: the name never ends the file.
        const std::string sFichier = sEntete + Bloc("!NOM_PRESET#" + sNom + "#\n!NOM_BANQUE#B#\n", "!A#1#\n");
        stPuitsMemoire p;
        CRapportImport r;
        std::FILE* f = Flux(sFichier);
        CEchangeBanque::LitEchange(f, p, &r);
        std::fclose(f);
        ASSERT_EQ(p.infos.size(), 1u) << k;
        const char* sPris = p.infos[0].sNomPreset;
        EXPECT_TRUE(CControleNoms::TexteStockable(sPris) && sPris[0] != 0) << k;
        if (sNom != sPris) {
            EXPECT_EQ(r.Nombre(), 1) << k << ": \"" << sNom << "\" taken as \"" << sPris << "\"";
            EXPECT_NE(r.Ligne().find(std::string("name \"") + sPris + "\""), std::string::npos) << r.Ligne();
        } else {
            EXPECT_EQ(r.Nombre(), 0) << k << ": " << r.Ligne();
        }
    }
}
