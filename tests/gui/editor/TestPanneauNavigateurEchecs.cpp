// The panel's browser on the instrument itself: every writer's failure, and
// a restored state that was repaired or damaged, read whole on the bank
// menu's face.
//
// Built twice: headless, and in a window of the test's own on a private X
// server (test_navigateur_fenetre).

#include "platform/vstgui/CNewFileSelector.h"
#include "presets/CEcritureSure.h"
#include "support/DossierLectureSeule.h"
#include "support/OctetsAleatoires.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SuitePanneauNavigateur.h"

#ifdef VORA_MANIFESTE_IMAGES

// The bank menu's file commands on the instrument: an export the disk
// refuses and an import of a file that is no bank show their failure on the
// bank menu's face at the next idle, until the next control change; an
// export and its import that work show the bank's name.
TEST_F(PanneauNavigateur, UnEchecDExportOuDImportSeLitSurLeMenuDesBanques) {
    stInstance x(false);
    ASSERT_TRUE(x.p->EstConstruit());
    x.Fais({eGeste::Groupe, "Lead", 0});
    x.Idle();
    const std::string sBanque = x.Attendue().sBanque;
    ASSERT_EQ(x.Vue().sBanque, sBanque);
    CCommandesPanneau& c = x.edit->Commandes();
    // The entry of the bank menu chosen with the file dialog answering sChemin.
    auto Choisit = [&](CCommandesPanneau::eEntreeBanque e, const std::string& sChemin) {
        CNewFileSelector::setReponseProchaine({sChemin});
        CControl choix(CRect(0, 0, 1, 1), x.edit, MENU_BANQUE);
        choix.setMax(1000.0f);
        choix.setValue(static_cast<float>(c.PositionBanque(e)));
        x.edit->valueChanged(&choix);
        x.Idle();
        return x.Vue().sBanque;
    };
    auto Touche = [&] {
        CControl bouton(CRect(0, 0, 1, 1), x.edit, 14);
        bouton.setValue(0.3f);
        x.edit->valueChanged(&bouton);
        x.Idle();
        return x.Vue().sBanque;
    };
    const std::string sRacine = x.env.sRacine;
    const std::string sPasUneBanque = sRacine + "/notes.zazu";
    std::FILE* f = std::fopen(sPasUneBanque.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("!TYPE_EXPORT#Other#\n", f);
    std::fclose(f);
    const std::string sDossier = sRacine + "/folder.zazu";
    std::filesystem::create_directory(sDossier);
    const struct {
        CCommandesPanneau::eEntreeBanque e;
        std::string sChemin;
        std::string sFace;
    } cas[] = {
        {CCommandesPanneau::kBanqueExport, sRacine + "/missing/live.zazu",
         " No such file or directory: Bank export failed (missing)"},
        {CCommandesPanneau::kBanqueExport, sDossier, " A folder, not a regular file: Bank export failed (folder.zazu)"},
        {CCommandesPanneau::kBanqueImport, sPasUneBanque,
         " A bank file of another product (\"Other\"), not of VORA 3: Bank import failed (notes.zazu)"},
        {CCommandesPanneau::kBanqueImport, sRacine + "/missing.zazu",
         " No such file or directory: Bank import failed (missing.zazu)"},
        {CCommandesPanneau::kBanqueExport, sRacine + "/live.zazu", sBanque},
        {CCommandesPanneau::kBanqueImport, sRacine + "/live.zazu", sBanque},
    };
    const int iAvant = x.p->Bibliotheque().TailleCatalogue();
    for (const auto& k : cas) {
        EXPECT_EQ(Choisit(k.e, k.sChemin), k.sFace) << k.sChemin;
        EXPECT_EQ(MessageEntier(x.Menu(MENU_BANQUE)), k.sFace != sBanque) << k.sChemin;
        EXPECT_EQ(Touche(), sBanque) << k.sChemin;
        EXPECT_FALSE(x.Menu(MENU_BANQUE)->MessageMontre());
    }
    EXPECT_GT(x.p->Bibliotheque().TailleCatalogue(), iAvant) << "the last import landed";
    CNewFileSelector::EffaceReponseProchaine();
    // While the file panel is up (cancelled here) the face names the bank,
    // not the command chosen.
    for (auto e : {CCommandesPanneau::kBanqueExport, CCommandesPanneau::kBanqueImport}) {
        std::string sPendant;
        CNewFileSelector::setFournisseur([&](const CNewFileSelector&, std::vector<std::string>&) {
            sPendant = x.Menu(MENU_BANQUE)->TexteFace();
            return false;
        });
        CControl choix(CRect(0, 0, 1, 1), x.edit, MENU_BANQUE);
        choix.setMax(1000.0f);
        choix.setValue(static_cast<float>(c.PositionBanque(e)));
        x.edit->valueChanged(&choix);
        CNewFileSelector::setFournisseur({});
        EXPECT_EQ(sPendant, sBanque);
    }
}

// Each writer the panel starts, on a read-only user folder and on a full
// disk (injected): nothing is written, and the failure shows on the face of
// its kind's menu (program presets, bank files and settings: the bank menu;
// matrix and sequencer presets: their own), whole: the system's reason
// first, what failed, and the file or folder by its own name; the overlay
// that asked is closed; the preset's face keeps the program's name with its
// "*" (a failed Delete too changes nothing). The next control change gives
// the faces back.
TEST_F(PanneauNavigateur, ChaqueEcrivainDuPanneauMontreSonEchec) {
    // Each round on an instance of its own (a failed delete loads another
    // program, with factory matrix and sequencer presets).
    for (bool bPlein : {true, false}) {
        stInstance x(false);
        ASSERT_TRUE(x.p->EstConstruit());
        CCommandesPanneau& c = x.edit->Commandes();
        const std::string sUtilisateur = x.env.Utilisateur();
        // A user preset, a user matrix and a user sequencer preset, current.
        x.Fais({eGeste::Groupe, "Lead", 0});
        x.Idle();
        x.p->NouveauPreset(0);
        ASSERT_EQ(x.p->NouveauPresetMatrice(0), 0);
        ASSERT_EQ(x.p->NouveauPresetSequencer(0), 0);
        ASSERT_EQ(x.p->RetourneUsineCourant(), 0);
        // A bank file to import, exported from this folder first.
        const std::string sBanque = x.env.sRacine + "/banque.zazu";
        {
            char sChemin[256], sNom[64] = "Bank";
            std::snprintf(sChemin, sizeof sChemin, "%s", sBanque.c_str());
            ASSERT_GT(x.p->ExportBanque(sChemin, sNom), 0);
        }
        auto Controle = [&](int iTag, float v) {
            CControl k(CRect(0, 0, 1, 1), x.edit, iTag);
            k.setMax(1000.0f);
            k.setValue(v);
            x.edit->valueChanged(&k);
        };
        auto Bouton = [&](int iTag) {
            Controle(iTag, 1.0f);
            Controle(iTag, 0.0f);
        };
        auto Texte = [&](int iTag, const char* sTexte) {
            auto* t = dynamic_cast<CTextEdit*>(x.edit->Construction()->Controle(iTag));
            ASSERT_NE(t, nullptr);
            t->setText(sTexte);
            x.edit->valueChanged(t);
        };
        auto Fichier = [&](CCommandesPanneau::eEntreeBanque e, const std::string& sChemin) {
            CNewFileSelector::setReponseProchaine({sChemin});
            Controle(MENU_BANQUE, static_cast<float>(c.PositionBanque(e)));
            CNewFileSelector::EffaceReponseProchaine();
        };
        const int nPresets = x.p->RetourneNombrePreset(7, x.p->RetourneGroupeCourant(7), x.p->RetourneGroupeCourant(8));
        const int nMatrices = x.p->RetourneNombrePresetMatrice();
        const int nSequences = x.p->RetourneNombrePresetSequencer();
        enum eFace { kBanque, kMatrice, kSequence };
        const struct {
            const char* sQuoi;
            eFace eOu;
            bool bMarque;  // the program keeps its "*"
            std::function<void()> fGeste;
        } cas[] = {
            {"Save", kBanque, true, [&] { Bouton(SAUVEGARDE); }},
            {"New preset", kBanque, true, [&] {
                 Bouton(NOUVEAU_PRESET);  // the information overlay
                 Bouton(CREE_PRESET);
             }},
            {"Matrix preset store", kMatrice, true, [&] { Controle(MENU_MATRICE_PAGE, static_cast<float>(nMatrices + 2)); }},
            {"Matrix preset new", kMatrice, true, [&] {
                 Controle(MENU_MATRICE_PAGE, static_cast<float>(nMatrices + 1));
                 Controle(CREE_COPIE, 0.0f);
             }},
            {"Matrix preset rename", kMatrice, true, [&] { Texte(NOM_PRESET_MATRICE, "Renamed"); }},
            {"Matrix preset delete", kMatrice, true, [&] {
                 Controle(MENU_MATRICE_PAGE, static_cast<float>(nMatrices + 4));
                 Controle(BOUTON_OUI, 0.0f);
             }},
            {"Sequencer preset store", kSequence, true, [&] { Controle(MENU_SEQUENCER, static_cast<float>(nSequences + 4)); }},
            {"Sequencer preset new", kSequence, true, [&] {
                 Controle(MENU_SEQUENCER, static_cast<float>(nSequences + 3));
                 Controle(CREE_COPIE, 0.0f);
             }},
            {"Sequencer preset rename", kSequence, true, [&] { Texte(NOM_PRESET_SEQUENCER, "Renamed"); }},
            {"Sequencer preset delete", kSequence, true, [&] {
                 Controle(MENU_SEQUENCER, static_cast<float>(nSequences + 6));
                 Controle(BOUTON_OUI, 0.0f);
             }},
            {"Bank export", kBanque, true, [&] { Fichier(CCommandesPanneau::kBanqueExport, sUtilisateur + "export.zazu"); }},
            {"Bank import", kBanque, true, [&] { Fichier(CCommandesPanneau::kBanqueImport, sBanque); }},
            {"Settings", kBanque, true, [&] { Controle(GAIN_OUT_ON, x.p->getParameter(GAIN_OUT_ON) < 0.5f ? 1.0f : 0.0f); }},
            {"Delete", kBanque, true, [&] {
                 Controle(MENU_PRESET, static_cast<float>(nPresets + 5));
                 Controle(BOUTON_OUI, 0.0f);
             }},
        };
        const std::vector<std::string> dossiers = {sUtilisateur, sUtilisateur + "Matrix", sUtilisateur + "Sequencer"};
        for (const auto& k : cas) {
            SCOPED_TRACE(std::string(k.sQuoi) + (bPlein ? " on a full disk" : " in a read-only folder"));
            // The program modified, as the musician's edit leaves it.
            Controle(14, 0.3f);
            x.Idle();
            const std::string sPreset = x.Vue().sPreset;
            ASSERT_EQ(sPreset.back(), '*');
            std::map<std::string, std::string> avant;
            for (const auto& f : std::filesystem::recursive_directory_iterator(sUtilisateur))
                if (f.is_regular_file()) avant[f.path().string()] = LitFichier(f.path().string());
            const unsigned iEchecs = x.p->RetourneNombreEchecs();
            {
                std::unique_ptr<CDossierLectureSeule> l;
                if (bPlein) CEcritureSure::FixePlein(1);
                else l = std::make_unique<CDossierLectureSeule>(dossiers);
                ASSERT_TRUE(bPlein || l->Tient());
                k.fGeste();
                CEcritureSure::AnnuleEchecs();
            }
            x.Idle();
            EXPECT_GT(x.p->RetourneNombreEchecs(), iEchecs);
            const stVue v = x.Vue();
            const std::string& sFace = k.eOu == kBanque ? v.sBanque : k.eOu == kMatrice ? v.sMatrice : v.sSequence;
            const std::string sDebut = std::string(" ") + (bPlein ? "No space left on device" : "Permission denied") +
                                       ": " + k.sQuoi + " failed (";
            EXPECT_EQ(sFace.compare(0, sDebut.size(), sDebut), 0) << sFace;
            // The file by its own name, never its folders.
            EXPECT_EQ(sFace.back(), ')') << sFace;
            EXPECT_EQ(sFace.find('/', sDebut.size()), std::string::npos) << sFace;
            EXPECT_TRUE(MessageEntier(x.Menu(k.eOu == kBanque ? MENU_BANQUE
                                             : k.eOu == kMatrice ? MENU_MATRICE_PANNEAU
                                                                 : MENU_SEQUENCER)))
                << sFace;
            EXPECT_FALSE(x.edit->EstAffiche(kConteneurChoixNouveauPreset)) << "the overlay that asked is closed";
            EXPECT_FALSE(x.edit->EstAffiche(kConteneurConfirmationPreset)) << "the overlay that asked is closed";
            if (k.bMarque) {
                EXPECT_EQ(v.sPreset, sPreset);
            }
            std::map<std::string, std::string> apres;
            for (const auto& f : std::filesystem::recursive_directory_iterator(sUtilisateur))
                if (f.is_regular_file()) apres[f.path().string()] = LitFichier(f.path().string());
            EXPECT_EQ(apres, avant) << "nothing written";
            // The next control change gives the face back; an overlay kept
            // up by the failure is closed.
            Bouton(BOUTON_NON);
            x.Idle();
            EXPECT_EQ(x.Vue().sBanque.find("failed"), std::string::npos);
        }
    }
}

// A state the host loads corrected or damaged is told on the bank menu's
// face at the panel's next idle, whether the panel was open or closed at
// the load, until the next control change or the next load; a clean state
// tells nothing and takes down the report of the state it replaced.
TEST_F(PanneauNavigateur, UnEtatCorrigeOuEndommageSeLitSurLeMenuDesBanques) {
    stInstance x(false);
    ASSERT_TRUE(x.p->EstConstruit());
    x.Fais({eGeste::Groupe, "Lead", 0});
    x.Idle();
    const std::vector<unsigned char> propre = EtatDe(*x.p);
    std::vector<unsigned char> corrige = propre;
    const float fHors = 1.5f;  // program A's filter frequency
    std::memcpy(corrige.data() + offsetof(ZoneChunk_3_0, mProgrammeA) + 80, &fHors, 4);
    std::vector<unsigned char> endommage(propre.size());
    stOctetsAleatoires alea{88172645u};
    for (unsigned char& o : endommage) o = alea.Octet();
    std::memcpy(endommage.data(), propre.data(), 4);  // the version
    const struct {
        const char* sCas;
        const std::vector<unsigned char>* pEtat;
        bool bFerme;
        const char* sFace;  // nullptr: the browser's own face
        bool bBouton = true;  // a knob turned after
    } cas[] = {
        {"corrected, open", &corrige, false, " State loaded, corrected: A FREQUENCE_FILTRE"},
        {"damaged, closed", &endommage, true, " State damaged ("},
        {"clean, open", &propre, false, nullptr},
        {"damaged, open, left on the face", &endommage, false, " State damaged (", false},
        {"clean after it, open", &propre, false, nullptr, false},
        {"corrected, open, left on the face", &corrige, false, " State loaded, corrected: A FREQUENCE_FILTRE", false},
        {"clean after it, closed", &propre, true, nullptr},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sCas);
        if (c.bFerme) x.e->dispatcher(x.e, effEditClose, 0, 0, nullptr, 0.0f);
        std::vector<unsigned char> copie = *c.pEtat;
        ASSERT_EQ(x.p->setChunk(copie.data(), static_cast<VstInt32>(copie.size()), false), 0);
        if (c.bFerme) x.e->dispatcher(x.e, effEditOpen, 0, 0, x.fenetre.Parent(), 0.0f);
        x.Idle();
        const std::string sFace = x.Vue().sBanque;
        if (c.sFace != nullptr) {
            EXPECT_EQ(sFace.rfind(c.sFace, 0), 0u) << sFace;
        } else {
            EXPECT_EQ(sFace, x.Attendue().sBanque);
        }
        if (!c.bBouton) continue;
        // A knob turned gives the face back.
        CControl bouton(CRect(0, 0, 1, 1), x.edit, 14);
        bouton.setValue(0.3f);
        x.edit->valueChanged(&bouton);
        x.Idle();
        EXPECT_EQ(x.Vue().sBanque, x.Attendue().sBanque);
    }
}

#endif  // VORA_MANIFESTE_IMAGES
