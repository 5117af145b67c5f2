#pragma once

#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CInjecteurEvenements.h"

namespace EssaisGui {

// A small offscreen frame with its injector. The frame is released with the
// fixture (and every view in it).
struct CadreEssai {
    explicit CadreEssai(long largeur = 200, long hauteur = 150, VSTGUI::CEditeurFrame* editeur = nullptr,
                        const VSTGUI::CColor& fond = VSTGUI::kBlackCColor)
        : frame(new VSTGUI::CFrame(VSTGUI::CRect(0, 0, largeur, hauteur), nullptr, editeur)), injecteur(frame) {
        frame->setBackgroundColor(fond);
        frame->idle();
    }
    ~CadreEssai() { frame->forget(); }
    CadreEssai(const CadreEssai&) = delete;
    CadreEssai& operator=(const CadreEssai&) = delete;

    VSTGUI::CFrame* frame;
    VSTGUI::CInjecteurEvenements injecteur;
};

}  // namespace EssaisGui
