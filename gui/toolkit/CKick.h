#pragma once

#include "gui/toolkit/CReceptionMiseAJourComposant.h"
#include "platform/vstgui/CKickButton.h"

class CInterfaceEffetVst;

// A momentary button: 0.75 while pressed, 0.25 once released, each told to
// the listener once. Drawn from a two-image strip (released, pressed); a
// one-image strip shows its only image in both states.
//
// Owns nothing: its strips belong to the bitmap cache.
class CKick : public VSTGUI::CKickButton, public CReceptionMiseAJourComposant {
public:
    // iInutilise is kept for the constructor's shape and not used;
    // iIndexVST non-zero lets GetIndexVST answer the tag.
    CKick(const VSTGUI::CRect& taille, VSTGUI::CControlListener* pListener, long lTag, int iInutilise,
          long lHauteurImage, long lInverse, VSTGUI::CBitmap* pLook1, VSTGUI::CBitmap* pLook2,
          VSTGUI::CBitmap* pLook3, VSTGUI::CBitmap* pLook4, const VSTGUI::CPoint& decalage, int iIndexVST,
          CInterfaceEffetVst* pFacade, const VSTGUI::CRect& rectFrame, int iSurvol);

    void draw(VSTGUI::CDrawContext* pContexte) override;
    long onMouseDown(VSTGUI::CPoint& point, const long& lBoutons) override;
    long onMouseUp(VSTGUI::CPoint& point, const long& lBoutons) override;
    long onMouseMoved(VSTGUI::CPoint& point, const long& lBoutons) override;
    long onMouseEntered(VSTGUI::CPoint& point, const long& lBoutons) override;
    long onMouseExited(VSTGUI::CPoint& point, const long& lBoutons) override;
    bool isTypeOf(const char* sNom) const override;
    VSTGUI::CView* newCopy() const override;

    void MiseAJourComposant(int iTag, float fValeur) override;
    void ChangementTypeComposant(int iTag, long lStyle) override;
    int GetIndexVST(int x, int y) override;
    VSTGUI::CBitmap* GetBackground() override { return getBackground(); }
    int GetTagVST() override { return static_cast<int>(getTag()); }

private:
    struct stEtat {
        CInterfaceEffetVst* pFacade = nullptr;
        long lInverse = 0;
        VSTGUI::CRect zoneAppuiFrame;
        int iIndexVST = 0;
        int iSurvol = 0;
        VSTGUI::CBitmap* pLooks[4] = {nullptr, nullptr, nullptr, nullptr};
        int iAppuye = 0;
    };
    struct stCopie {};
    CKick(const CKick& modele, stCopie);

    stEtat etat;
};
