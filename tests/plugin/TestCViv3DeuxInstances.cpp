// Two instances sharing one user folder: the library marker a writer leaves
// and the other instance's poll, what the poll's look at the folder finds
// without a marker, and a preset gone from the folder when it is chosen.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#include "MinuterieEssai.h"
#include "plugin/CViv3.h"
#include "plugin/CViv3Fonctions.h"
#include "presets/CFichierInformation.h"
#include "presets/CPublicationPreset.h"
#include "presets/UsineEmbarquee.h"

using namespace minuterie_essai;

// A preset saved by one instance appears in the other's catalogue at its
// poll; the writer answers at its own first poll without scanning and
// deletes the marker at its second.
TEST(Viv3DeuxInstances, PresetEnregistreEtMarqueur) {
    stDeuxInstances d;
    ASSERT_EQ(d.a->EstConstruit(), 1);
    ASSERT_NE(d.a->GetNumInstance(), d.b->GetNumInstance());
    const std::string sMarqueur = d.env.Utilisateur() + "Modif";
    d.a->Bibliotheque().NouveauPreset(0);
    ASSERT_EQ(d.a->Bibliotheque().TailleCatalogue(), NombreProgrammesUsine() + 1);
    ASSERT_TRUE(ExisteFichier(sMarqueur));
    Tics(*d.b, 9);
    EXPECT_EQ(d.b->Bibliotheque().TailleCatalogue(), NombreProgrammesUsine()) << "not before the 10th tick";
    d.b->TicMinuterie();
    EXPECT_EQ(d.b->Bibliotheque().TailleCatalogue(), NombreProgrammesUsine() + 1);
    Tics(*d.a, 10);
    EXPECT_TRUE(ExisteFichier(sMarqueur)) << "the writer answered";
    Tics(*d.a, 10);
    EXPECT_FALSE(ExisteFichier(sMarqueur)) << "and then removed it";
    Tics(*d.b, 10);
    EXPECT_EQ(d.b->Bibliotheque().TailleCatalogue(), NombreProgrammesUsine() + 1);
}

// A bank import's marker names the presets it published: the other
// instance's poll reads those, and of the rest only what its look at the
// folder finds changed (a preset rewritten by hand meanwhile), nothing else.
TEST(Viv3DeuxInstances, UnImportNommeSesPresetsAuMarqueur) {
    stDeuxInstances d;
    ASSERT_EQ(d.a->EstConstruit(), 1);
    const std::string u = d.env.Utilisateur();
    CBibliothequePresets& b = d.b->Bibliotheque();
    // A preset both instances know, then the marker gone.
    ASSERT_EQ(d.a->Bibliotheque().NouveauPreset(0), 0);
    const int iMain = d.a->Bibliotheque().NumeroIdentifie();
    Tics(*d.b, 10);
    Tics(*d.a, 20);
    Tics(*d.b, 10);
    ASSERT_EQ(b.Catalogue().mCatalogue.count(iMain), 1u);
    ASSERT_FALSE(ExisteFichier(u + "Modif"));
    const std::string sNomAvant = b.Catalogue().mCatalogue[iMain].sNomPreset;
    // Its information file rewritten in place, under another name.
    InfoPreset main = b.Catalogue().mCatalogue[iMain];
    std::strcpy(main.sNomPreset, "Rewritten by hand");
    EcritFichier(CFichierInformation::NomFichier(u, iMain, ".inf"), CFichierInformation::Rendu(main));
    // A bank of two presets, imported by a.
    std::string sBanque = "!TYPE_EXPORT#VORA 3#\n!VERSION#1.51#\n";
    for (const char* sNom : {"Guest one", "Guest two"}) {
        InfoPreset info{};
        CFichierInformation::Defauts(&info, 0);
        std::strcpy(info.sNomPreset, sNom);
        std::strcpy(info.sNomBanque, "Guest");
        sBanque += "!DEBUT_INFORMATION#\n" + CFichierInformation::Rendu(info) + "!FIN_INFORMATION#\n!DEBUT_PRESET#\n" +
                   LitFichier(CFichierInformation::NomFichier(d.env.Usine(), 1, ".prt")) + "!FIN_PRESET#\n";
    }
    const std::string sFichier = d.env.sRacine + "/guest.zazu";
    EcritFichier(sFichier, sBanque);
    const int iAvant = b.TailleCatalogue();
    CViv3Fonctions& f = *d.a;
    ASSERT_EQ(f.ImportBanque(const_cast<char*>(sFichier.c_str())), 2);
    std::vector<int> importes;
    for (const auto& e : d.a->Bibliotheque().Catalogue().mCatalogue)
        if (std::strcmp(e.second.sNomBanque, "Guest") == 0) importes.push_back(e.first);
    ASSERT_EQ(importes.size(), 2u);
    const std::string sMarqueur = LitFichier(u + "Modif");
    EXPECT_NE(sMarqueur.find("!PRESETS#LISTE#\n"), std::string::npos) << sMarqueur;
    for (const int n : importes)
        EXPECT_NE(sMarqueur.find("!PRESET#" + std::to_string(n) + "#\n"), std::string::npos) << n << "\n" << sMarqueur;
    EXPECT_EQ(sMarqueur.find("!PRESET#" + std::to_string(iMain) + "#"), std::string::npos) << sMarqueur;
    Tics(*d.b, 10);
    EXPECT_EQ(b.TailleCatalogue(), iAvant + 2) << "the poll read the imported presets";
    for (const int n : importes) EXPECT_EQ(b.Catalogue().mCatalogue.count(n), 1u) << n;
    EXPECT_STREQ(b.Catalogue().mCatalogue[iMain].sNomPreset, "Rewritten by hand") << "the folder's look finds it";
    EXPECT_NE(sNomAvant, "Rewritten by hand");
}

namespace {

// The name the catalogue of an instance lists at a number ("(none)" when
// it lists none).
std::string NomListe(CViv3& v, int n) {
    std::lock_guard<CBibliothequePresets::tVerrou> l(v.Bibliotheque().Verrou());
    const auto& c = v.Bibliotheque().Catalogue().mCatalogue;
    const auto it = c.find(n);
    return it == c.end() ? "(none)" : it->second.sNomPreset;
}

// Rewrites a file in place (the same inode) with bytes of the same size,
// then sets its modification time back as it was: no size, time or inode
// tells the change, only the change time.
void RecritSurPlace(const std::string& sChemin, const std::string& sOctets) {
    struct stat avant {};
    ASSERT_EQ(::stat(sChemin.c_str(), &avant), 0);
    ASSERT_EQ(static_cast<std::size_t>(avant.st_size), sOctets.size());
    std::FILE* f = std::fopen(sChemin.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(sOctets.data(), 1, sOctets.size(), f), sOctets.size());
    std::fclose(f);
    const struct timespec t[2] = {avant.st_atim, avant.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, sChemin.c_str(), t, 0), 0);
    struct stat apres {};
    ASSERT_EQ(::stat(sChemin.c_str(), &apres), 0);
    ASSERT_EQ(apres.st_ino, avant.st_ino);
    ASSERT_EQ(apres.st_size, avant.st_size);
    ASSERT_EQ(apres.st_mtim.tv_sec, avant.st_mtim.tv_sec);
    ASSERT_EQ(apres.st_mtim.tv_nsec, avant.st_mtim.tv_nsec);
}

}  // namespace

// Changes made on disk without a marker (by hand, or by a writer killed
// once its files were in place and before its marker) are seen by the
// other instance's next poll, and by nothing before it.
TEST(Viv3DeuxInstances, LaSondeVoitCeQuAucunMarqueurNeDit) {
    enum eCas { kSurPlace, kEfface, kAjoute, kTueApresNouveau, kTueApresEcrase };
    const struct {
        const char* sCas;
        eCas e;
    } cas[] = {
        {"rewritten in place, the same size and modification time", kSurPlace},
        {"deleted by hand", kEfface},
        {"added by hand", kAjoute},
        {"a writer killed before its marker: a new preset", kTueApresNouveau},
        {"a writer killed before its marker: a preset stored over", kTueApresEcrase},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sCas);
        stDeuxInstances d;
        ASSERT_EQ(d.a->EstConstruit(), 1);
        const std::string u = d.env.Utilisateur();
        // A preset both instances list, the marker served and gone.
        ASSERT_EQ(d.a->Bibliotheque().NouveauPreset(0), 0);
        const int n = d.a->Bibliotheque().NumeroIdentifie();
        Tics(*d.b, 10);
        Tics(*d.a, 20);
        Tics(*d.b, 10);
        ASSERT_FALSE(ExisteFichier(u + "Modif"));
        const std::string sNom = NomListe(*d.b, n);
        ASSERT_NE(sNom, "(none)");
        InfoPreset info{};
        ASSERT_EQ(CFichierInformation::LectureInformationPreset(n, &info, u), 0);
        const std::string sValeurs = LitFichier(CFichierInformation::NomFichier(u, n, ".prt"));
        int iAttendu = n;
        std::string sAttendu;
        switch (c.e) {
        case kSurPlace: {
            // The name's letters changed, its length kept.
            std::string sAutre = sNom;
            for (char& x : sAutre) x = x == 'Q' ? 'R' : 'Q';
            std::strcpy(info.sNomPreset, sAutre.c_str());
            const std::string sChemin = CFichierInformation::NomFichier(u, n, ".inf");
            const std::string sTexte = LitFichier(sChemin);
            std::string sNouveau = sTexte;
            sNouveau.replace(sNouveau.find(sNom), sNom.size(), sAutre);
            RecritSurPlace(sChemin, sNouveau);
            sAttendu = sAutre;
            break;
        }
        case kEfface:
            ASSERT_EQ(std::remove(CFichierInformation::NomFichier(u, n, ".inf").c_str()), 0);
            ASSERT_EQ(std::remove(CFichierInformation::NomFichier(u, n, ".prt").c_str()), 0);
            sAttendu = "(none)";
            break;
        case kAjoute:
            iAttendu = n + 7;
            PresetUtilisateur(u, iAttendu, "Hand", "Added by hand");
            sAttendu = "Added by hand";
            break;
        case kTueApresNouveau:
        case kTueApresEcrase: {
            const bool bNouveau = c.e == kTueApresNouveau;
            iAttendu = bNouveau ? n + 1 : n;
            CFichierInformation::Defauts(&info, iAttendu);
            std::strcpy(info.sNomPreset, "Killed writer");
            const std::string sInfo = CFichierInformation::Rendu(info);
            ASSERT_EQ(bNouveau ? CPublicationPreset::Nouveau(u, iAttendu, sInfo, sValeurs)
                               : CPublicationPreset::Ecrase(u, iAttendu, sInfo, sValeurs),
                      0);
            sAttendu = "Killed writer";
            break;
        }
        }
        ASSERT_FALSE(ExisteFichier(u + "Modif")) << "no marker tells it";
        Tics(*d.b, 9);
        EXPECT_NE(NomListe(*d.b, iAttendu), sAttendu) << "not before the poll";
        d.b->TicMinuterie();
        EXPECT_EQ(NomListe(*d.b, iAttendu), sAttendu) << "the next poll";
        // What a program change would load: the files as they are.
        const bool bListe = sAttendu != "(none)";
        ParamProgramme_3_0 prog{};
        COriginePreset o;
        EXPECT_EQ(d.b->Bibliotheque().LectureImagePreset(iAttendu, prog, o), bListe ? 0 : 1);
        if (bListe) {
            EXPECT_STREQ(prog.mInfo.sNomPreset, sAttendu.c_str());
        }
    }
}

// A preset deleted by hand is chosen before any poll: the load says so on
// the message line, loads nothing, and the browser lists the folder again
// (the preset is no longer offered).
TEST(Viv3DeuxInstances, UnPresetDisparuChoisiLeDit) {
    stDeuxInstances d;
    ASSERT_EQ(d.a->EstConstruit(), 1);
    const std::string u = d.env.Utilisateur();
    ASSERT_EQ(d.a->Bibliotheque().NouveauPreset(0), 0);
    const int n = d.a->Bibliotheque().NumeroIdentifie();
    Tics(*d.b, 10);
    ASSERT_NE(NomListe(*d.b, n), "(none)");
    CBibliothequePresets& b = d.b->Bibliotheque();
    b.MiseAJourIndexCourant(n);
    int s = 0, t = 0, p = 0;
    b.PlaceCourante(s, t, p);
    ASSERT_EQ(b.SelectionPreset(s, t, p), n);
    const int iAvant = NumeroCourant(*d.b);
    ASSERT_EQ(std::remove(CFichierInformation::NomFichier(u, n, ".inf").c_str()), 0);
    ASSERT_EQ(std::remove(CFichierInformation::NomFichier(u, n, ".prt").c_str()), 0);
    d.b->ChangeGroupePreset(s, t, p);
    EXPECT_EQ(NumeroCourant(*d.b), iAvant) << "nothing loaded";
    char sMessage[512] = {};
    d.b->RetourneEchec(sMessage, sizeof sMessage);
    char sNomFichier[32];
    std::snprintf(sNomFichier, sizeof sNomFichier, "preset%.4d.inf", n);
    EXPECT_EQ(std::string(sMessage),
              std::string("The preset's files are gone from the folder: Load failed (") + sNomFichier + ")");
    EXPECT_EQ(NomListe(*d.b, n), "(none)") << "the folder listed again";
    for (int k = 0; k < b.RetourneNombrePreset(kNiveauBas, s, t); ++k) EXPECT_NE(b.SelectionPreset(s, t, k), n);
}
