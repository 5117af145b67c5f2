#pragma once

#include "gui/toolkit/CSwitchCommun.h"

// A switch drawn from a strip of N images. Position k holds the value
// (2k + 1) / (2N), so its values lie in [0.5/N, 1 - 0.5/N]. A two-image
// switch flips at each press. Any other count is a switch between its two
// ends: a plain click shows the middle image while held and lands on the
// opposite end; with the fine modifier it shows the opposite end while held
// and comes back at the release. Command + left alone sets 0 (the first
// image). The drawing, the pushed values, the hover looks and the hit test
// are the strip switches' shared ones (CSwitchCommun).
//
// Owns nothing: its strips belong to the bitmap cache.
class CSwitch : public CSwitchCommun {
public:
    CSwitch(const VSTGUI::CRect& taille, VSTGUI::CControlListener* pListener, long lTag, long lNbImages,
            long lHauteurImage, long lInverse, VSTGUI::CBitmap* pLook1, VSTGUI::CBitmap* pLook2,
            VSTGUI::CBitmap* pLook3, VSTGUI::CBitmap* pLook4, const VSTGUI::CPoint& decalage,
            CInterfaceEffetVst* pFacade, const VSTGUI::CRect& rectFrame, int iSurvol);

    long onMouseDown(VSTGUI::CPoint& point, const long& lBoutons) override;
    long onMouseUp(VSTGUI::CPoint& point, const long& lBoutons) override;
    long onMouseMoved(VSTGUI::CPoint& point, const long& lBoutons) override;
    // The wheel over the switch stops here (a press would): the switch
    // takes no wheel, and nothing beneath turns.
    bool onWheel(const VSTGUI::CPoint&, const float&, const long&) override { return getMouseEnabled(); }
    bool isTypeOf(const char* sNom) const override;
    VSTGUI::CView* newCopy() const override;

    void ChangementTypeComposant(int iTag, long lStyle) override;

private:
    CSwitch(const CSwitch& modele, stCopie);
};
