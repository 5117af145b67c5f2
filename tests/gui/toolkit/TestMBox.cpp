// The bank and preset file dialog over the kit's file selector: the title
// the caller gives and the style, a chosen path handed back whole, a save
// name given the extension, a cancel or an overlong path answering -1, and
// a dialog that never holds the thread that opens it: with a window its
// panel waits for the user's answer while the caller's idle goes on, and
// the answer comes back through the callback at the idle that sees it.

#include "gui/toolkit/MBox.h"
#include "platform/vstgui/CFenetreFrame.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CInjecteurEvenements.h"
#include "platform/vstgui/CNewFileSelector.h"
#include "platform/vstgui/CPanneauFichiers.h"
#include "support/vstgui/CadreEssai.h"
#include "support/vstgui/FinBibliothequesGui.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace VSTGUI;

namespace {

// The file panel draws text: cairo's and fontconfig's caches are freed at
// the end of the program, so the leak checker sees only our own leaks.
const ::testing::Environment* const kFinBibliotheques =
    ::testing::AddGlobalTestEnvironment(new EssaisGui::FinBibliothequesGui);

const char* const kTitre = "Export a VORA-lab Preset File";

struct stReponse {
    int iAppels = 0;
    int iReponse = 0;
    std::string sChemin;
};

struct DialogueFichier : ::testing::Test {
    void TearDown() override {
        CNewFileSelector::setFournisseur(nullptr);
        CNewFileSelector::EffaceReponseProchaine();
    }
    // Opens a dialog on its own MBox (or the one given) and keeps the answer.
    void Lance(bool bOuvre, MBox* pBoite = nullptr) {
        MBox* b = pBoite ? pBoite : new MBox();
        b->Ouvre(bOuvre, kTitre, "zazu", [this](int r, const char* s) {
            ++reponse.iAppels;
            reponse.iReponse = r;
            reponse.sChemin = s != nullptr ? s : "(null)";
        });
        if (!pBoite) b->forget();
    }
    stReponse reponse;
};

TEST_F(DialogueFichier, TitreStyleEtCheminChoisiRendus) {
    std::vector<std::string> titres;
    std::vector<CNewFileSelector::eStyle> styles;
    CNewFileSelector::setFournisseur([&](const CNewFileSelector& s, std::vector<std::string>& chemins) {
        titres.push_back(s.getTitle());
        styles.push_back(s.getStyle());
        chemins = {"/banques/premier.zazu", "/banques/dernier.zazu"};
        return true;
    });
    Lance(true);
    EXPECT_EQ(reponse.iAppels, 1);
    EXPECT_EQ(reponse.iReponse, 1);
    EXPECT_EQ(reponse.sChemin, "/banques/dernier.zazu");  // the last file chosen
    Lance(false);
    EXPECT_EQ(reponse.iAppels, 2);
    EXPECT_EQ(titres, (std::vector<std::string>{kTitre, kTitre}));
    EXPECT_EQ(styles, (std::vector<CNewFileSelector::eStyle>{CNewFileSelector::kSelectFile,
                                                             CNewFileSelector::kSelectSaveFile}));
}

// A save name gets the extension unless its own name ends with it (in any
// case); an opened file's path is taken as it is.
TEST_F(DialogueFichier, UnNomSauveSansExtensionLaRecoit) {
    const struct {
        const char* sChoisi;
        bool bOuvre;
        const char* sAttendu;
    } tCas[] = {
        {"/banques/Live", false, "/banques/Live.zazu"},
        {"/banques/Live.zazu", false, "/banques/Live.zazu"},
        {"/banques/Live.ZAZU", false, "/banques/Live.ZAZU"},
        {"/banques/Live.txt", false, "/banques/Live.txt.zazu"},
        {"/dossier.zazu/Live", false, "/dossier.zazu/Live.zazu"},
        {"/banques/.zazu", false, "/banques/.zazu.zazu"},
        {"/banques/Live", true, "/banques/Live"},
    };
    for (const auto& c : tCas) {
        CNewFileSelector::setReponseProchaine({c.sChoisi});
        Lance(c.bOuvre);
        EXPECT_EQ(reponse.iReponse, 1) << c.sChoisi;
        EXPECT_EQ(reponse.sChemin, c.sAttendu) << c.sChoisi;
    }
}

TEST_F(DialogueFichier, AnnulerOuUnCheminTropLongRendMoinsUn) {
    CNewFileSelector::setReponseProchaine({});
    Lance(true);
    EXPECT_EQ(reponse.iAppels, 1);
    EXPECT_EQ(reponse.iReponse, -1);
    EXPECT_EQ(reponse.sChemin, "(null)");
    // No frame and nothing to answer: cancelled at once.
    Lance(false);
    EXPECT_EQ(reponse.iAppels, 2);
    EXPECT_EQ(reponse.iReponse, -1);
    // 255 characters with the NUL fill the 256-byte buffer; a save name
    // that the extension takes past it does not fit.
    const struct {
        size_t longueur;
        bool bOuvre;
        int attendu;
    } tCas[] = {{255, true, 1}, {256, true, -1}, {250, false, 1}, {251, false, -1}};
    for (const auto& k : tCas) {
        CNewFileSelector::setReponseProchaine({"/" + std::string(k.longueur - 1, 'a')});
        Lance(k.bOuvre);
        EXPECT_EQ(reponse.iReponse, k.attendu) << k.longueur;
    }
}

TEST_F(DialogueFichier, UnNomTapeDansLePanneauRecoitLExtension) {
    EssaisGui::CadreEssai c(600, 400, nullptr, kWhiteCColor);
    MBox* b = new MBox();
    b->setFrame(c.frame);
    std::string sTitre;
    c.injecteur.RepondSelecteurFichiers([&](CPanneauFichiers& p) {
        EXPECT_STREQ(p.Nom(), "");
        c.injecteur.Tape("MaBanque", CInjecteurEvenements::kFinRetour);
    });
    Lance(false, b);
    b->forget();
    ASSERT_EQ(reponse.iReponse, 1);
    EXPECT_EQ(reponse.sChemin[0], '/');
    EXPECT_EQ(reponse.sChemin.substr(reponse.sChemin.size() - 14), "/MaBanque.zazu");
}

// A window double whose modal loop must never run: the dialog is driven by
// its owner's idle.
struct stFenetreSansBoucle : CFenetreFrame {
    void Montre(cairo_surface_t*, const CRect&) override {}
    bool BoucleModale(bool (*)(void*), void*) override {
        ++nbBoucles;
        return false;
    }
    static int nbBoucles;
};
int stFenetreSansBoucle::nbBoucles = 0;
CFenetreFrame* FabriqueSansBoucle(CFrame*, void*) { return new stFenetreSansBoucle; }

TEST_F(DialogueFichier, AvecUneFenetreOuvreRendLaMainEtLaReponseVientAuTourQuiLaVoit) {
    CFrame::setFabriqueFenetre(&FabriqueSansBoucle);
    int parent = 0;
    CFrame* frame = new CFrame(CRect(0, 0, 600, 400), &parent, nullptr);
    CFrame::setFabriqueFenetre(nullptr);
    ASSERT_NE(frame->getFenetre(), nullptr);
    CInjecteurEvenements inj(frame);
    for (const bool bAnnule : {false, true}) {
        SCOPED_TRACE(bAnnule ? "cancelled" : "a name typed");
        reponse = stReponse();
        MBox* b = new MBox();
        b->setFrame(frame);
        Lance(false, b);
        // Back at once, the panel up and waiting.
        EXPECT_EQ(reponse.iAppels, 0);
        ASSERT_TRUE(b->EnCours());
        auto* p = dynamic_cast<CPanneauFichiers*>(frame->getModalView());
        ASSERT_NE(p, nullptr);
        // The owner's idle goes on while the user has not answered.
        for (int i = 0; i < 3; ++i) b->Suit();
        EXPECT_EQ(reponse.iAppels, 0);
        EXPECT_TRUE(b->EnCours());
        inj.Tape("Live", bAnnule ? CInjecteurEvenements::kFinEchap : CInjecteurEvenements::kFinRetour);
        EXPECT_EQ(reponse.iAppels, 0) << "the answer waits for the idle";
        b->Suit();
        EXPECT_EQ(reponse.iAppels, 1);
        EXPECT_FALSE(b->EnCours());
        EXPECT_FALSE(frame->isModal());
        if (bAnnule) {
            EXPECT_EQ(reponse.iReponse, -1);
        } else {
            EXPECT_EQ(reponse.iReponse, 1);
            EXPECT_EQ(reponse.sChemin.substr(reponse.sChemin.size() - 10), "/Live.zazu");
        }
        b->forget();
    }
    // Let go while up: the panel goes, nothing is answered.
    reponse = stReponse();
    MBox* b = new MBox();
    b->setFrame(frame);
    Lance(false, b);
    ASSERT_TRUE(b->EnCours());
    b->forget();
    EXPECT_FALSE(frame->isModal());
    EXPECT_EQ(reponse.iAppels, 0);
    EXPECT_EQ(stFenetreSansBoucle::nbBoucles, 0);
    frame->forget();
}

}  // namespace
