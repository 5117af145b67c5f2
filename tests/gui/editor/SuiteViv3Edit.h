#pragma once

// What the tests of the editor window share: the window opened offscreen
// (null parent) on the generated images over a plug-in double that is the
// recording fake, and the suite with its readings of the panel built at open.

#include "gui/editor/CConstructionPanneau.h"
#include "gui/editor/Viv3Edit.h"
#include "platform/vst/AudioEffect.h"
#include "platform/vstgui/CControl.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CViewContainer.h"
#include "support/toolkit/CFauxViv3Fonctions.h"
#include "support/vstgui/SuiteRessourcesPanneau.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <thread>

#ifdef VORA_MANIFESTE_IMAGES

using namespace VSTGUI;

// A plug-in object that is also the recording fake of its extension
// interface, as the instrument is both (the window reaches the interface by
// a cross-cast).
class CPluginFaux : public AudioEffect, public EssaisGui::CFauxViv3Fonctions {
public:
    CPluginFaux() : AudioEffect(nullptr, 1, 152) {}
    void processReplacing(float**, float**, VstInt32) override {}
    void setParameter(VstInt32 i, float v) override { CFauxViv3Fonctions::setParameter(i, v); }
    float getParameter(VstInt32 i) override { return CFauxViv3Fonctions::getParameter(i); }
    void setParameterAutomated(VstInt32 i, float v) override { CFauxViv3Fonctions::setParameterAutomated(i, v); }

    // Position of a line in the record (-1 absent), from a place on.
    int Cherche(const std::string& sLigne, int iDepuis = 0) const {
        for (int i = iDepuis; i < static_cast<int>(vAppels.size()); ++i)
            if (vAppels[i].sLigne == sLigne) return i;
        return -1;
    }
};

inline constexpr int kTagBouton = 14;  // a knob of the main panel

class FenetreViv3 : public CSuiteRessourcesPanneau {
protected:
    FenetreViv3() : edit(new Viv3Edit(&plugin)) {}

    void Ouvre() {
        ASSERT_TRUE(edit->open(nullptr));
        ASSERT_NE(edit->getFrame(), nullptr);
    }
    CFrame* Cadre() { return edit->getFrame(); }
    CConstructionPanneau& Cp() { return *edit->Construction(); }
    float Valeur(int iTag) {
        CControl* c = dynamic_cast<CControl*>(Cp().Controle(iTag));
        return c != nullptr ? c->getValue() : NAN;
    }
    bool SurCadre(eConteneur e) { return Cadre()->isChild(Cp().Conteneur(e)); }
    // The pages on the frame (one bit per page).
    int PagesSurCadre() {
        int n = 0;
        for (int k = 0; k < Viv3Edit::kNombrePages; ++k)
            if (edit->PageAffichee(static_cast<Viv3Edit::ePage>(k))) {
                n |= 1 << k;
                EXPECT_TRUE(Cadre()->isChild(Cp().Conteneur(PageConteneur(k)))) << k;
            }
        return n;
    }
    static eConteneur PageConteneur(int k) {
        static const eConteneur t[] = {kConteneurCouverture, kConteneurModules, kConteneurMatrice, kConteneurModeJeux,
                                       kConteneurSequencer,  kConteneurEntree,  kConteneurEffets};
        return t[k];
    }
    // The centre of the control of a tag, in frame coordinates.
    CPoint Centre(int iTag) {
        CView* v = Cp().Controle(iTag);
        EXPECT_NE(v, nullptr) << iTag;
        if (v == nullptr) return CPoint();
        const CRect& r = v->getViewSize();
        CPoint p((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        if (CViewContainer* c = v->getParentView(); c != nullptr && c != Cadre())
            p.offset(c->getViewSize().left, c->getViewSize().top);
        return p;
    }
    // The page holding a tag's control (-1 for the main panel).
    int PageDe(int iTag) {
        CView* v = Cp().Controle(iTag);
        for (int k = 0; k < Viv3Edit::kNombrePages; ++k)
            if (v != nullptr && v->getParentView() == Cp().Conteneur(PageConteneur(k))) return k;
        return -1;
    }
    void MontrePageDe(int iTag) {
        const int k = PageDe(iTag);
        if (k >= 0) edit->SelectionAffichage((2.0f * k + 1.0f) / 14.0f);
    }
    template <class F>
    static void AutreThread(F f) {
        std::thread t(f);
        t.join();
    }

    CPluginFaux plugin;
    std::unique_ptr<Viv3Edit> edit;
};

#endif  // VORA_MANIFESTE_IMAGES
