// The plug-in object's panel: made by the panel factory in the constructor,
// before the preset libraries are read; the editor flag and the editor
// requests only with an editor; attached as the plug-in's panel interface;
// destroyed with the plug-in object, after its shutdown.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/vst/AEffEditor.h"
#include "plugin/CViv3.h"
#include "plugin/FabriqueEditeur.h"
#include "presets/CDossiersPresets.h"
#include "presets/EnvironnementPresets.h"
#include "support/plugin/CEditeurEnregistreur.h"

namespace {

// A panel for the factory: a VST editor that is also the recording panel.
// The old drawing, mouse and wheel entries exist in both bases under the
// same signatures: one override serves both.
class CEditeurEssai : public AEffEditor, public CEditeurEnregistreur {
public:
    explicit CEditeurEssai(AudioEffect* e) : AEffEditor(e) {}
    ~CEditeurEssai() override;

    bool open(void* p) override {
        ++iOuvertures;
        return AEffEditor::open(p);
    }
    void idle() override { ++iIdles; }
    bool getRect(ERect** pp) override {
        *pp = &rect;
        return true;
    }
    void draw(ERect* r) override { CEditeurEnregistreur::draw(r); }
    int mouse(int x, int y) override { return CEditeurEnregistreur::mouse(x, y); }
    bool onWheel(float d) override { return CEditeurEnregistreur::onWheel(d); }

    int iOuvertures = 0, iIdles = 0;
    ERect rect{0, 0, 630, 980};
};

// What the tests' factories saw and what became of their editors.
struct stTemoin {
    AudioEffect* pPlugin = nullptr;
    // The plug-in's extension interface, reached from the factory by a
    // cross-cast as the panel reaches it.
    CViv3Fonctions* pFonctions = nullptr;
    CEditeurEssai* pEditeur = nullptr;
    int iDetruits = 0;
    // Set by the editor's destructor: the plug-in's shutdown had written
    // the controller map into the user folder by then.
    std::string sCarteMidi;
    bool bCarteEcriteAvant = false;
} sTemoin;

CEditeurEssai::~CEditeurEssai() {
    ++sTemoin.iDetruits;
    sTemoin.bCarteEcriteAvant = !sTemoin.sCarteMidi.empty() && std::filesystem::exists(sTemoin.sCarteMidi);
}

AEffEditor* FabriqueEssai(AudioEffect* p) {
    sTemoin.pPlugin = p;
    sTemoin.pFonctions = dynamic_cast<CViv3Fonctions*>(p);
    sTemoin.pEditeur = new CEditeurEssai(p);
    return sTemoin.pEditeur;
}

AEffEditor* FabriqueNulle(AudioEffect* p) {
    sTemoin.pPlugin = p;
    return nullptr;
}

class FabriqueEditeur : public ::testing::Test {
protected:
    void SetUp() override { sTemoin = stTemoin{}; }

    std::unique_ptr<CViv3> Instance(tFabriqueEditeurViv3 f, bool bUsine) {
        if (bUsine) CDossiersPresets::InstalleUsineEmbarquee(env.Usine());
        stOptionsViv3 o;
        o.iModeMinuterie = CMinuterie::eMode::Manuel;
        o.pFabriqueEditeur = f;
        return std::make_unique<CViv3>(nullptr, o);
    }

    CEnvironnementPresets env;
};

TEST_F(FabriqueEditeur, UnEditeurDonneLeDrapeauEtDevientLePanneauDuPlugin) {
    std::unique_ptr<CViv3> p = Instance(&FabriqueEssai, true);
    ASSERT_NE(sTemoin.pEditeur, nullptr);
    EXPECT_EQ(sTemoin.pPlugin, static_cast<AudioEffect*>(p.get()));
    EXPECT_EQ(sTemoin.pFonctions, static_cast<CViv3Fonctions*>(p.get()));
    EXPECT_EQ(p->getAeffect()->flags & effFlagsHasEditor, effFlagsHasEditor);
    EXPECT_EQ(p->getEditor(), static_cast<AEffEditor*>(sTemoin.pEditeur));
    EXPECT_EQ(p->Editeur(), static_cast<CInterfaceEditeurViv3*>(sTemoin.pEditeur));
    // Made before the presets were read: the loading of preset 0 already
    // told it about its controls.
    EXPECT_GT(sTemoin.pEditeur->Nombre("Ctrl"), 0);

    // The host's editor requests reach it, and so does a parameter change.
    AEffect* e = p->getAeffect();
    ERect* r = nullptr;
    EXPECT_EQ(e->dispatcher(e, effEditGetRect, 0, 0, &r, 0.0f), 1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->right, 980);
    EXPECT_EQ(e->dispatcher(e, effEditOpen, 0, 0, nullptr, 0.0f), 1);
    e->dispatcher(e, effEditIdle, 0, 0, nullptr, 0.0f);
    e->dispatcher(e, effEditDraw, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(sTemoin.pEditeur->iOuvertures, 1);
    EXPECT_EQ(sTemoin.pEditeur->iIdles, 1);
    EXPECT_EQ(sTemoin.pEditeur->Nombre("draw"), 1);
    sTemoin.pEditeur->Efface();
    p->setParameter(12, 0.625f);
    EXPECT_EQ(sTemoin.pEditeur->Controle(12), std::vector<float>{0.625f});
    e->dispatcher(e, effEditClose, 0, 0, nullptr, 0.0f);
    EXPECT_FALSE(sTemoin.pEditeur->isOpen());
}

TEST_F(FabriqueEditeur, SansPresetsLeDemarrageSArreteMaisLEditeurExiste) {
    // An empty factory folder stops the start-up after the catalogue scan;
    // the editor was made before it.
    std::unique_ptr<CViv3> p = Instance(&FabriqueEssai, false);
    EXPECT_EQ(p->EstConstruit(), 0);
    ASSERT_NE(sTemoin.pEditeur, nullptr);
    EXPECT_EQ(p->getAeffect()->flags & effFlagsHasEditor, effFlagsHasEditor);
    EXPECT_EQ(p->Editeur(), static_cast<CInterfaceEditeurViv3*>(sTemoin.pEditeur));
}

TEST_F(FabriqueEditeur, LEditeurEstDetruitAvecLePluginApresSonArret) {
    std::unique_ptr<CViv3> p = Instance(&FabriqueEssai, true);
    const std::string sDossier = p->Bibliotheque().DossierUtilisateur();
    ASSERT_FALSE(sDossier.empty());
    sTemoin.sCarteMidi = (std::filesystem::path(sDossier) / "ControlMIDI").string();
    EXPECT_EQ(sTemoin.iDetruits, 0);
    p.reset();
    EXPECT_EQ(sTemoin.iDetruits, 1);
    EXPECT_TRUE(sTemoin.bCarteEcriteAvant);
}

TEST_F(FabriqueEditeur, UneFabriqueSansEditeurLaisseLePluginSansPanneau) {
    std::unique_ptr<CViv3> p = Instance(&FabriqueNulle, true);
    EXPECT_EQ(sTemoin.pPlugin, static_cast<AudioEffect*>(p.get()));
    AEffect* e = p->getAeffect();
    EXPECT_EQ(e->flags & effFlagsHasEditor, 0);
    EXPECT_EQ(p->getEditor(), nullptr);
    EXPECT_EQ(p->Editeur(), nullptr);
    ERect* r = nullptr;
    EXPECT_EQ(e->dispatcher(e, effEditGetRect, 0, 0, &r, 0.0f), 0);
    EXPECT_EQ(e->dispatcher(e, effEditOpen, 0, 0, nullptr, 0.0f), 0);
    // The plug-in plays on without one.
    p->setParameter(12, 0.625f);
    EXPECT_FLOAT_EQ(p->getParameter(12), 0.625f);
}

TEST_F(FabriqueEditeur, LaFabriqueDuBuildDonneLeDrapeauSelonSaReponse) {
    // Whatever the build's factory answers, the flag, the editor and the
    // panel interface agree.
    std::unique_ptr<CViv3> p = Instance(nullptr, true);
    AEffEditor* pEditeur = p->getEditor();
    EXPECT_EQ((p->getAeffect()->flags & effFlagsHasEditor) != 0, pEditeur != nullptr);
    EXPECT_EQ(p->Editeur(), dynamic_cast<CInterfaceEditeurViv3*>(pEditeur));
}

}  // namespace
