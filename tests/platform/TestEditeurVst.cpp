// The editor requests of the plug-in record, without any GUI kit: a plug-in
// without an editor refuses them all and has no editor flag; with an editor
// the flag follows it, the open takes the parent from the pointer and never
// the value argument, a failed open answers 0, and a key is taken (1) only
// when the editor used it.

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/vst/AEffEditor.h"
#include "platform/vst/AudioEffectX.h"

namespace {

class CEffetSimple : public AudioEffectX {
public:
    CEffetSimple() : AudioEffectX(nullptr, 1, 1) {}
    void processReplacing(float**, float**, VstInt32) override {}
    VstIntPtr Dispatch(VstInt32 op, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.f) {
        AEffect* e = getAeffect();
        return e->dispatcher(e, op, index, value, ptr, opt);
    }
};

// Takes the keys while "editing" (as a text field would) and records them.
class CEditeurClavier : public AEffEditor {
public:
    explicit CEditeurClavier(AudioEffect* e) : AEffEditor(e) {}
    bool open(void* ptr) override {
        if (bRefuse) return false;
        return AEffEditor::open(ptr);
    }
    bool onKeyDown(VstInt32 c, VstInt32 v, VstInt32 m) override { return Note(c, v, m, true); }
    bool onKeyUp(VstInt32 c, VstInt32 v, VstInt32 m) override { return Note(c, v, m, false); }
    bool Note(VstInt32 c, VstInt32 v, VstInt32 m, bool bBas) {
        iCaractere = c;
        iVirtuelle = v;
        iModificateurs = m;
        bDernierBas = bBas;
        return bSaisie;
    }
    bool bSaisie = false;
    bool bRefuse = false;
    bool bDernierBas = false;
    VstInt32 iCaractere = -1, iVirtuelle = -1, iModificateurs = -1;
};

}  // namespace

TEST(EditeurVst, SansEditeurToutesLesRequetesRepondentZeroEtPasDeDrapeau) {
    CEffetSimple* p = new CEffetSimple;
    EXPECT_EQ(p->getAeffect()->flags & effFlagsHasEditor, 0);
    ERect* pRect = reinterpret_cast<ERect*>(0x10);  // left as it was
    const struct {
        VstInt32 op;
        void* ptr;
    } tCas[] = {{effEditGetRect, &pRect},
                {effEditOpen, reinterpret_cast<void*>(0x1234)},
                {effEditClose, nullptr},
                {effEditIdle, nullptr},
                {effEditKeyDown, nullptr},
                {effEditKeyUp, nullptr}};
    for (const auto& c : tCas) EXPECT_EQ(p->Dispatch(c.op, 'a', 0, c.ptr), 0) << "opcode " << c.op;
    EXPECT_EQ(pRect, reinterpret_cast<ERect*>(0x10));
    delete p;
}

TEST(EditeurVst, LeDrapeauSuitLEditeurEtLOuvertureSansParentEstUneOuverture) {
    CEffetSimple* p = new CEffetSimple;
    CEditeurClavier* pEd = new CEditeurClavier(p);
    p->setEditor(pEd);
    EXPECT_EQ(p->getAeffect()->flags & effFlagsHasEditor, effFlagsHasEditor);
    // The base editor has no rectangle: the host is told so.
    ERect* pRect = nullptr;
    EXPECT_EQ(p->Dispatch(effEditGetRect, 0, 0, &pRect), 0);
    // The value argument (some hosts put their Display there) is ignored.
    EXPECT_EQ(p->Dispatch(effEditOpen, 0, static_cast<VstIntPtr>(0xDEAD), nullptr), 1);
    EXPECT_TRUE(pEd->isOpen());
    EXPECT_EQ(pEd->getParentWindow(), nullptr);
    EXPECT_EQ(p->Dispatch(effEditOpen, 0, static_cast<VstIntPtr>(0xDEAD), reinterpret_cast<void*>(0x4200007)), 1);
    EXPECT_EQ(pEd->getParentWindow(), reinterpret_cast<void*>(0x4200007));
    EXPECT_EQ(p->Dispatch(effEditClose), 1);
    EXPECT_FALSE(pEd->isOpen());
    // An editor that cannot make its window: the host is told 0.
    pEd->bRefuse = true;
    EXPECT_EQ(p->Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(0x4200007)), 0);
    EXPECT_FALSE(pEd->isOpen());
    p->setEditor(nullptr);
    EXPECT_EQ(p->getAeffect()->flags & effFlagsHasEditor, 0);
    delete p;
}

TEST(EditeurVst, UneToucheNEstPriseQueSiLEditeurLUtilise) {
    CEffetSimple* p = new CEffetSimple;
    CEditeurClavier* pEd = new CEditeurClavier(p);
    p->setEditor(pEd);
    const VstInt32 iMods = AEffEditor::kToucheModShift | AEffEditor::kToucheModCommande;
    for (bool bSaisie : {false, true}) {
        pEd->bSaisie = bSaisie;
        for (VstInt32 op : {effEditKeyDown, effEditKeyUp}) {
            EXPECT_EQ(p->Dispatch(op, 'q', AEffEditor::kToucheGauche, nullptr, static_cast<float>(iMods)),
                      bSaisie ? 1 : 0);
            EXPECT_EQ(pEd->bDernierBas, op == effEditKeyDown);
            EXPECT_EQ(pEd->iCaractere, 'q');
            EXPECT_EQ(pEd->iVirtuelle, AEffEditor::kToucheGauche);
            EXPECT_EQ(pEd->iModificateurs, iMods);
        }
    }
    delete p;
}
