// The bank-file dialog over the kit's file selector: its title and style,
// a chosen path copied whole, a cancel or an overlong path leaving the
// caller's buffer untouched, and a name typed without extension returned as
// typed (through the selector's own panel driven by the injector).

#include "gui/toolkit/MBox.h"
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

char sExtension[] = "zazu";
char sFiltre[] = "*.zazu";
char sDescription[] = "VORA 3 Files (*.zazu)|*.zazu|All Files (*.*)|*.*||";
char sDossier[] = "/usine/";

struct DialogueFichier : ::testing::Test {
    void SetUp() override { std::memset(sChemin, 'x', sizeof sChemin), sChemin[sizeof sChemin - 1] = 0; }
    void TearDown() override {
        CNewFileSelector::setFournisseur(nullptr);
        CNewFileSelector::EffaceReponseProchaine();
    }
    int Lance(bool ouvre, MBox* boite = nullptr) {
        MBox* b = boite ? boite : new MBox();
        const int r = b->FichierDialogue(sChemin, ouvre, sExtension, sFiltre, sDescription, sDossier);
        if (!boite) b->forget();
        return r;
    }
    bool Intact() const {
        for (size_t i = 0; i + 1 < sizeof sChemin; ++i)
            if (sChemin[i] != 'x') return false;
        return true;
    }
    char sChemin[MBox::kTailleChemin];
};

TEST_F(DialogueFichier, TitreStyleEtCheminChoisiCopieEntier) {
    std::vector<std::string> titres;
    std::vector<CNewFileSelector::eStyle> styles;
    CNewFileSelector::setFournisseur([&](const CNewFileSelector& s, std::vector<std::string>& chemins) {
        titres.push_back(s.getTitle());
        styles.push_back(s.getStyle());
        // The filter and the start folder passed in are not applied.
        EXPECT_EQ(s.GetFiltre(), "");
        EXPECT_EQ(s.GetDossierDepart(), "");
        chemins = {"/banques/premier.zazu", "/banques/dernier.zazu"};
        return true;
    });
    EXPECT_EQ(Lance(true), 1);
    EXPECT_STREQ(sChemin, "/banques/dernier.zazu");  // the last file chosen
    EXPECT_EQ(Lance(false), 1);
    EXPECT_EQ(titres, (std::vector<std::string>{"Choose a Vora-lab Bank File", "Choose a Vora-lab Bank File"}));
    EXPECT_EQ(styles, (std::vector<CNewFileSelector::eStyle>{CNewFileSelector::kSelectFile,
                                                             CNewFileSelector::kSelectSaveFile}));
}

TEST_F(DialogueFichier, AnnulerRendMoinsUnEtLaisseLeChemin) {
    CNewFileSelector::setReponseProchaine({});
    EXPECT_EQ(Lance(true), -1);
    EXPECT_TRUE(Intact());
    // No frame and nothing to answer: cancelled too.
    EXPECT_EQ(Lance(false), -1);
    EXPECT_TRUE(Intact());
    // No buffer: nothing is run.
    int appels = 0;
    CNewFileSelector::setFournisseur([&](const CNewFileSelector&, std::vector<std::string>&) {
        ++appels;
        return false;
    });
    MBox b;
    EXPECT_EQ(b.FichierDialogue(nullptr, true, sExtension, sFiltre, sDescription, sDossier), -1);
    EXPECT_EQ(appels, 0);
}

TEST_F(DialogueFichier, UnCheminQuiNeTientPasAvecSonZeroRendMoinsUnSansTronquer) {
    struct stCas {
        size_t longueur;
        int attendu;
    };
    // 255 characters and the NUL fill the 256-byte buffer exactly; 256 and
    // 300 do not fit.
    for (const stCas k : {stCas{255, 1}, stCas{256, -1}, stCas{300, -1}}) {
        SetUp();
        const std::string chemin = "/" + std::string(k.longueur - 1, 'a');
        CNewFileSelector::setReponseProchaine({chemin});
        EXPECT_EQ(Lance(true), k.attendu) << k.longueur;
        if (k.attendu == 1)
            EXPECT_EQ(std::string(sChemin), chemin);
        else
            EXPECT_TRUE(Intact()) << k.longueur;
    }
}

TEST_F(DialogueFichier, UnNomTapeSansExtensionRevientTelQuel) {
    EssaisGui::CadreEssai c(600, 400, nullptr, kWhiteCColor);
    MBox* b = new MBox();
    b->setFrame(c.frame);
    c.injecteur.RepondSelecteurFichiers([&](CPanneauFichiers& p) {
        EXPECT_STREQ(p.Nom(), "");
        c.injecteur.Tape("MaBanque", CInjecteurEvenements::kFinRetour);
    });
    EXPECT_EQ(Lance(false, b), 1);
    b->forget();
    const std::string s(sChemin);
    ASSERT_GE(s.size(), 9u);
    EXPECT_EQ(s[0], '/');
    EXPECT_EQ(s.substr(s.size() - 9), "/MaBanque");
}

}  // namespace
