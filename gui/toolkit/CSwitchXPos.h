#pragma once

#include "gui/toolkit/CReceptionMiseAJourComposant.h"
#include "platform/vstgui/CVerticalSwitch.h"

class CInterfaceEffetVst;

// A multi-position switch of N images (position k holds (2k + 1) / (2N)).
// In position mode a click selects the position under the pointer, counted
// from the bottom (or the left) of the hit area. In cycle mode a left click
// steps up and a right click steps down, wrapping at the ends, and a drag
// steps once per 6 pixels past the last step point, stopping at the ends.
// A two-position switch pressed with the fine modifier returns to its value
// at the release. Each press opens an edit gesture and its release closes it.
//
// Owns nothing: its strips belong to the bitmap cache.
class CSwitchXPos : public VSTGUI::CVerticalSwitch, public CReceptionMiseAJourComposant {
public:
    CSwitchXPos(const VSTGUI::CRect& taille, VSTGUI::CControlListener* pListener, long lTag, long lNbImages,
                long lHauteurImage, long lInverse, VSTGUI::CBitmap* pLook1, VSTGUI::CBitmap* pLook2,
                const VSTGUI::CPoint& decalage, CInterfaceEffetVst* pFacade, int iDemiHauteurZone,
                int iDemiLargeurZone, int iCycle, int iHorizontal, VSTGUI::CViewContainer* pConteneur,
                const VSTGUI::CRect& rectFrame, int iSurvol);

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
    void AddRemoveComposant(int iTag, int iAffiche) override;
    int GetIndexVST(int x, int y) override;
    VSTGUI::CBitmap* GetBackground() override { return getBackground(); }
    int GetTagVST() override { return static_cast<int>(getTag()); }

    // Stores the third and fourth looks (component types 2 and 3).
    void SetBitmap(VSTGUI::CBitmap* pLook3, VSTGUI::CBitmap* pLook4);

    const VSTGUI::CRect& ZoneAppui() const { return etat.zoneAppui; }
    int EstAffiche() const { return etat.iAffiche; }

private:
    struct stEtat {
        CInterfaceEffetVst* pFacade = nullptr;
        long lInverse = 0;
        VSTGUI::CBitmap* pLooks[4] = {nullptr, nullptr, nullptr, nullptr};
        VSTGUI::CViewContainer* pConteneur = nullptr;
        int iAffiche = 1;
        int iCycle = 0;
        int iHorizontal = 0;
        // Container and frame coordinates, every edge included.
        VSTGUI::CRect zoneAppui;
        VSTGUI::CRect zoneAppuiFrame;
        int iSurvol = 0;
        long lFin = 0;
        long lGauche = 0;
        float fHaut = 0.75f;
        float fBas = 0.25f;
        float fPas = 0.5f;
        float fValeurAppui = 0.f;
        VSTGUI::CPoint dernierPointPas;
        int iPasFaits[2] = {0, 0};
        int iTailleCellule = 1;
        bool bAppui = false;
    };
    struct stCopie {};
    CSwitchXPos(const CSwitchXPos& modele, stCopie);

    void BorneValeur();

    stEtat etat;
};
