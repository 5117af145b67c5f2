// The panel on the instrument itself, in a host window of the test's own under
// a private Xvfb, the program loaded from the factory preset "Init", a note
// held; clicks, the wheel and keys go through the X server (XTest), as a hand
// gives them. Exports through the file panel: the host goes on while it waits,
// a file that exists is replaced only once confirmed, and a long failure stays
// readable.

#include "gui/toolkit/CEtiquette.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CPanneauFichiers.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>

#include "SuitePanneauFenetreInit.h"

// Export Preset from the preset menu: the file panel comes up in the
// window, titled for what it exports, and the host's idle, its audio and
// its timer go on while it waits for the user; the name typed there
// without an extension is saved with ".zazu", in the folder the panel shows.
TEST_F(PanneauFenetre, LExportDUnPresetNArretePasLHoteEtAjouteLExtension) {
    CChoix* pPreset = edit->Construction()->Menu(kTagMenuPreset);
    ASSERT_NE(pPreset, nullptr);
    const int m = p->RetourneNombrePreset(7, p->RetourneGroupeCourant(7), p->RetourneGroupeCourant(8));
    Choisit(pPreset, static_cast<float>(m + 3));  // "Export Preset"
    // Back at once: the panel is up, waiting.
    auto* pPanneau = dynamic_cast<CPanneauFichiers*>(edit->getFrame()->getModalView());
    ASSERT_NE(pPanneau, nullptr);
    EXPECT_STREQ(pPanneau->Titre(), "Export a VORA-lab Preset File");
    EXPECT_TRUE(edit->Commandes().DialogueFichierOuvert());
    // The host's idle ticks, with audio and the timer between them.
    for (int i = 0; i < 5; ++i) Idle();
    EXPECT_TRUE(edit->Commandes().DialogueFichierOuvert()) << "the panel waits for the user";
    ASSERT_TRUE(pPanneau->VaDans(env.sRacine));
    Tape("Mon Son");
    Frappe(XK_Return);
    XSync(d, False);
    Idle();
    EXPECT_FALSE(edit->Commandes().DialogueFichierOuvert());
    EXPECT_EQ(edit->getFrame()->getModalView(), nullptr);
    const std::string sFichier = env.sRacine + "/Mon Son.zazu";
    std::FILE* f = std::fopen(sFichier.c_str(), "rb");
    EXPECT_NE(f, nullptr) << sFichier;
    if (f != nullptr) std::fclose(f);
    EXPECT_EQ(FacePreset(), " " + NomProgramme());
}

// Export onto a file that exists asks first, with the panel's own
// confirmation naming the file: No leaves the file as it was, Yes replaces
// it. A new name is written at once.
TEST_F(PanneauFenetre, LExportDemandeAvantDeRemplacerUnFichier) {
    CCommandesPanneau& c = edit->Commandes();
    CChoix* pBanque = edit->Construction()->Menu(193);
    CChoix* pPreset = edit->Construction()->Menu(kTagMenuPreset);
    ASSERT_TRUE(pBanque != nullptr && pPreset != nullptr);
    const std::string sGarde = "kept, not a preset file\n";
    auto contenu = [](const std::string& sFichier) {
        std::string s;
        if (std::FILE* f = std::fopen(sFichier.c_str(), "rb")) {
            char t[4096];
            for (std::size_t n; (n = std::fread(t, 1, sizeof t, f)) > 0;) s.append(t, n);
            std::fclose(f);
        }
        return s;
    };
    const struct {
        const char* sQuoi;
        std::function<void()> fExporte;
    } tExports[] = {
        {"Export Preset", [&] {
             const int m = p->RetourneNombrePreset(7, p->RetourneGroupeCourant(7), p->RetourneGroupeCourant(8));
             Choisit(pPreset, static_cast<float>(m + 3));
         }},
        {"Export Bank", [&] { Choisit(pBanque, static_cast<float>(c.PositionBanque(CCommandesPanneau::kBanqueExport))); }},
    };
    // Picks a name in the file panel the export brought up.
    auto nomme = [&](const char* sNom) {
        auto* pPanneau = dynamic_cast<CPanneauFichiers*>(edit->getFrame()->getModalView());
        ASSERT_NE(pPanneau, nullptr);
        ASSERT_TRUE(pPanneau->VaDans(env.sRacine));
        Tape(sNom);
        Frappe(XK_Return);
        XSync(d, False);
        Idle();
        EXPECT_FALSE(edit->Commandes().DialogueFichierOuvert());
    };
    for (const auto& x : tExports) {
        SCOPED_TRACE(x.sQuoi);
        const std::string sFichier = env.sRacine + "/Keep.zazu";
        {
            std::FILE* f = std::fopen(sFichier.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fputs(sGarde.c_str(), f);
            std::fclose(f);
        }
        for (const bool bOui : {false, true}) {
            x.fExporte();
            ASSERT_NO_FATAL_FAILURE(nomme("Keep"));
            ASSERT_TRUE(edit->Construction()->Affiche(kConteneurConfirmationPreset)) << "asked first";
            EXPECT_EQ(edit->IsFenetreOuverte(), 1);
            EXPECT_EQ(contenu(sFichier), sGarde) << "nothing written before the answer";
            CEtiquette* pCible = Dans<CEtiquette>(kConteneurConfirmationPreset);
            ASSERT_NE(pCible, nullptr);
            EXPECT_STREQ(pCible->Texte(), "File: Keep.zazu");
            if (!bOui) Ecran(d, parent, "confirmation_remplacement");
            Clic(Dans<CControl>(kConteneurConfirmationPreset, bOui ? 247 : 241));
            EXPECT_FALSE(edit->Construction()->Affiche(kConteneurConfirmationPreset));
            EXPECT_EQ(edit->IsFenetreOuverte(), 0);
            if (bOui) {
                EXPECT_NE(contenu(sFichier), sGarde) << "replaced once confirmed";
                EXPECT_NE(contenu(sFichier).size(), 0u);
            } else {
                EXPECT_EQ(contenu(sFichier), sGarde) << "No keeps the file";
            }
            EXPECT_EQ(FaceBanque().find("failed"), std::string::npos) << FaceBanque();
            EXPECT_EQ(FacePreset(), " " + NomProgramme());
        }
        // A name no file holds: written at once.
        const std::string sNouveau = env.sRacine + "/Fresh.zazu";
        std::remove(sNouveau.c_str());
        x.fExporte();
        ASSERT_NO_FATAL_FAILURE(nomme("Fresh"));
        EXPECT_FALSE(edit->Construction()->Affiche(kConteneurConfirmationPreset));
        EXPECT_NE(contenu(sNouveau).size(), 0u);
        std::remove(sFichier.c_str());
        std::remove(sNouveau.c_str());
    }
}

// Export Bank onto the name of a folder whose name takes 120 characters:
// the failure's bar says why at a readable size (its font 9 pixels or more,
// drawn at that size: the text's ink as high as such a font makes it), on
// one line within its zone, cut with an ellipsis that keeps the reason
// and the end of the file name.
TEST_F(PanneauFenetre, UnLongEchecResteLisibleEtGardeLaFinDuNom) {
    CCommandesPanneau& c = edit->Commandes();
    CChoix* pBanque = edit->Construction()->Menu(193);
    ASSERT_NE(pBanque, nullptr);
    std::string sNom = "Sounds for the long evening";
    for (int i = 0; sNom.size() < 120; ++i) sNom += " part " + std::to_string(i);
    sNom.resize(120);
    const std::string sDossier = env.sRacine + "/" + sNom + ".zazu";
    ASSERT_EQ(::mkdir(sDossier.c_str(), 0755), 0) << sDossier;
    Choisit(pBanque, static_cast<float>(c.PositionBanque(CCommandesPanneau::kBanqueExport)));
    auto* pPanneau = dynamic_cast<CPanneauFichiers*>(edit->getFrame()->getModalView());
    ASSERT_NE(pPanneau, nullptr);
    ASSERT_TRUE(pPanneau->VaDans(env.sRacine));
    Tape(sNom.c_str());
    Frappe(XK_Return);
    XSync(d, False);
    Idle();
    ASSERT_FALSE(edit->Commandes().DialogueFichierOuvert());
    ASSERT_TRUE(pBanque->MessageMontre());
    Idle();
    const std::string sMessage = pBanque->TexteFace(), sDessine = pBanque->MessageDessine();
    const CRect r = pBanque->RectangleMessage();
    ASSERT_NE(pBanque->PoliceMessage(), nullptr);
    EXPECT_GE(pBanque->PoliceMessage()->getSize(), 9.0) << sMessage;
    EXPECT_LE(r.right, kDroiteMessagesNavigateur);
    // The reason first, the ellipsis, then the end of the file name.
    EXPECT_NE(sMessage.find("failed"), std::string::npos) << sMessage;
    EXPECT_EQ(sDessine.substr(0, sMessage.find(':')), sMessage.substr(0, sMessage.find(':'))) << sDessine;
    EXPECT_NE(sDessine.find("\xE2\x80\xA6"), std::string::npos) << sDessine;
    const std::string sFin = sNom.substr(sNom.size() - 10) + ".zazu)";
    ASSERT_GE(sDessine.size(), sFin.size());
    EXPECT_EQ(sDessine.substr(sDessine.size() - sFin.size()), sFin) << sDessine;
    // What the window shows: the bar's text as high as a 9-pixel font's
    // (its parentheses and slashes reach from above the capitals to below
    // the baseline), and its ink within the bar.
    const stEcran ecran = Ecran(d, parent, "barre_echec_long");
    const CPoint o = pBanque->getFrameOffset();
    long yHaut = -1, yBas = -1, xDroite = -1;
    for (long y = r.top; y < r.bottom; ++y)
        for (long x = r.left; x < r.right; ++x)
            if (Clair(ecran.Pixel(x + o.x, y + o.y))) {
                if (yHaut < 0) yHaut = y;
                yBas = y;
                xDroite = std::max(xDroite, x);
            }
    ASSERT_GE(yHaut, 0) << "text in the bar";
    EXPECT_GE(yBas - yHaut + 1, 8) << "glyphs of a font of 9 pixels or more";
    EXPECT_LT(xDroite, r.right - 2) << "the text ends inside the bar";
    ::rmdir(sDossier.c_str());
}
