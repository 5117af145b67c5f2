#pragma once

#include "gui/toolkit/CReceptionMiseAJourComposant.h"
#include "platform/vstgui/CVerticalSwitch.h"

class CInterfaceEffetVst;

// A LED drawn from a strip of N frames. While it follows the plug-in (the
// default) every drawing reads its state from the facade (getEtatLed under
// the tag); otherwise it shows the last value pushed. The value is held in
// [0.5 / N, 1 - 0.5 / N], so frame trunc(value x N) (reversed with invert)
// always lies in the strip. A left click sets the parameter to 0; moves and
// the release keep the switch's own handling.
class CLed : public VSTGUI::CVerticalSwitch, public CReceptionMiseAJourComposant {
public:
    CLed(const VSTGUI::CRect& taille, VSTGUI::CControlListener* pEcouteur, long lTag, int iNbImages,
         int iHauteurImage, int iInverse, VSTGUI::CBitmap* pBande, VSTGUI::CBitmap* pBande2,
         const VSTGUI::CPoint& decalageFond, CInterfaceEffetVst* pFacade, VSTGUI::CViewContainer* pConteneur);

    void draw(VSTGUI::CDrawContext* pContexte) override;
    long onMouseDown(VSTGUI::CPoint& point, const long& lBoutons) override;
    // The switch's release, except that it closes an edit gesture only when
    // one is open: the LED's press opens none, and hosts see balanced pairs.
    long onMouseUp(VSTGUI::CPoint& point, const long& lBoutons) override;
    bool isTypeOf(const char* nom) const override;
    VSTGUI::CView* newCopy() const override;
    // The framework's transparency setting has no effect on the LED.
    void setTransparency(bool) {}

    void MiseAJourComposant(int iTag, float fValeur) override;
    // Type 0, 1 or 2: the strip, second or third strip, when set, becomes the
    // background; the LED is marked clean in every case.
    void ChangementTypeComposant(int iTag, long lStyle) override;
    void AddRemoveComposant(int iTag, int iAffiche) override;
    // The tag inside the frame hit area (every edge included), shown or not.
    int GetIndexVST(int x, int y) override;
    VSTGUI::CBitmap* GetBackground() override { return getBackground(); }
    int GetTagVST() override { return static_cast<int>(getTag()); }

    // 0 stops reading the state from the plug-in at each drawing.
    void setLedParametre(int iSuit) { iSuit_ = iSuit; }
    void SetBitmap2(VSTGUI::CBitmap* pBande) { pBande3 = pBande; }

    int getShown() const { return iAffiche; }
    int getSuit() const { return iSuit_; }
    // The frame the last drawing showed (-1 before the first).
    long getImageDessinee() const { return lImageDessinee; }

private:
    // v held in [0.5 / N, 1 - 0.5 / N].
    float Borne(float v) const;

    CInterfaceEffetVst* pFacade;
    int iInverse;
    int iSuit_ = 1;
    VSTGUI::CBitmap* pBande1;
    VSTGUI::CBitmap* pBande2;
    VSTGUI::CBitmap* pBande3 = nullptr;
    VSTGUI::CViewContainer* pConteneur;
    int iAffiche = 1;
    VSTGUI::CRect rectZoneClic;
    long lImageDessinee = -1;
};
