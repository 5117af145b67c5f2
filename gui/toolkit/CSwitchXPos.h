#pragma once

#include "gui/toolkit/CSwitchCommun.h"

// A multi-position switch of N images (position k holds (2k + 1) / (2N)).
// In position mode a click selects the position under the pointer, counted
// from the bottom (or the left) of the hit area. In cycle mode a left click
// steps up and a right click steps down, wrapping at the ends, and a drag
// steps once per 6 pixels past the last step point, stopping at the ends.
// A two-position switch pressed with the fine modifier returns to its value
// at the release. Each press opens an edit gesture and its release closes it.
// The drawing, the pushed values, the hover looks and the hit test are the
// strip switches' shared ones (CSwitchCommun).
//
// Owns nothing: its strips belong to the bitmap cache.
class CSwitchXPos : public CSwitchCommun {
public:
    CSwitchXPos(const VSTGUI::CRect& taille, VSTGUI::CControlListener* pListener, long lTag, long lNbImages,
                long lHauteurImage, long lInverse, VSTGUI::CBitmap* pLook1, VSTGUI::CBitmap* pLook2,
                const VSTGUI::CPoint& decalage, CInterfaceEffetVst* pFacade, int iDemiHauteurZone,
                int iDemiLargeurZone, int iCycle, int iHorizontal, VSTGUI::CViewContainer* pConteneur,
                const VSTGUI::CRect& rectFrame, int iSurvol);

    long onMouseDown(VSTGUI::CPoint& point, const long& lBoutons) override;
    long onMouseUp(VSTGUI::CPoint& point, const long& lBoutons) override;
    long onMouseMoved(VSTGUI::CPoint& point, const long& lBoutons) override;
    // Within the hit area the wheel stops here (a press would): the switch
    // takes no wheel, and the knob beneath does not turn.
    bool onWheel(const VSTGUI::CPoint& point, const float& fDistance, const long& lBoutons) override;
    bool isTypeOf(const char* sNom) const override;
    VSTGUI::CView* newCopy() const override;

    void ChangementTypeComposant(int iTag, long lStyle) override;
    void AddRemoveComposant(int iTag, int iAffiche) override;

    // Stores the third and fourth looks (component types 2 and 3).
    void SetBitmap(VSTGUI::CBitmap* pLook3, VSTGUI::CBitmap* pLook4);

    const VSTGUI::CRect& ZoneAppui() const { return etatXPos.zoneAppui; }
    int EstAffiche() const { return etatXPos.iAffiche; }

private:
    // The state beyond the shared one.
    struct stEtatXPos {
        VSTGUI::CViewContainer* pConteneur = nullptr;
        int iAffiche = 1;
        int iCycle = 0;
        int iHorizontal = 0;
        // The hit area in container coordinates, every edge included.
        VSTGUI::CRect zoneAppui;
        long lGauche = 0;
        float fPas = 0.5f;
        VSTGUI::CPoint dernierPointPas;
        int iPasFaits[2] = {0, 0};
        int iTailleCellule = 1;
    };
    CSwitchXPos(const CSwitchXPos& modele, stCopie);

    stEtatXPos etatXPos;
};
