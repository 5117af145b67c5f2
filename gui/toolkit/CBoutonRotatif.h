#pragma once

#include "gui/toolkit/CReceptionMiseAJourComposant.h"
#include "platform/vstgui/CAnimKnob.h"

class CInterfaceEffetVst;

// The panel's knob: drawn from a strip of images, bound to one control tag.
// A vertical or horizontal drag turns it (right and up increase, 200 pixels
// for the whole range, 200 x the fine factor with the fine modifier); the
// wheel steps it; Command-click sets the parameter's default and
// Command with the fine modifier stores the value as the default. Values the
// plug-in pushes are shown without telling the listener. While the hand
// holds it, a value set elsewhere (the host's automation, a program change)
// is shown and the drag goes on from it; after the release it shows the
// value the plug-in holds.
//
// Owns nothing: its strips belong to the bitmap cache.
class CBoutonRotatif : public VSTGUI::CAnimKnob, public CReceptionMiseAJourComposant {
public:
    CBoutonRotatif(const VSTGUI::CRect& taille, VSTGUI::CControlListener* pListener, long lTag, long lNbImages,
                   long lHauteurImage, VSTGUI::CBitmap* pLook1, VSTGUI::CBitmap* pLook2,
                   const VSTGUI::CPoint& decalageFond, CInterfaceEffetVst* pFacade,
                   VSTGUI::CViewContainer* pConteneur, int iDemiHauteurZone, int iDemiLargeurZone, int iCentreX,
                   int iCentreY, float fFacteurFin, const VSTGUI::CRect& rectFrame);

    void draw(VSTGUI::CDrawContext* pContexte) override;
    long onMouseDown(VSTGUI::CPoint& point, const long& lBoutons) override;
    long onMouseUp(VSTGUI::CPoint& point, const long& lBoutons) override;
    long onMouseMoved(VSTGUI::CPoint& point, const long& lBoutons) override;
    // Only within the hit area, as a press: elsewhere the wheel goes on to
    // what lies beneath.
    bool onWheel(const VSTGUI::CPoint& point, const float& fDistance, const long& lBoutons) override;
    bool SansRepetition() const override { return true; }
    bool isTypeOf(const char* sNom) const override;
    VSTGUI::CView* newCopy() const override;

    void MiseAJourComposant(int iTag, float fValeur) override;
    void ChangementTypeComposant(int iTag, long lStyle) override;
    void AddRemoveComposant(int iTag, int iAffiche) override;
    int GetIndexVST(int x, int y) override;
    VSTGUI::CBitmap* GetBackground() override { return getBackground(); }
    int GetTagVST() override { return static_cast<int>(getTag()); }

    // Does nothing; nothing calls it.
    virtual void setImageSeparee(int /*iImage*/, VSTGUI::CBitmap* /*pBitmap*/) {}

    // The image of the strip shown for the current value.
    long ImageAffichee() const;
    // The hit areas: container and frame coordinates, every edge included.
    const VSTGUI::CRect& ZoneAppui() const { return etat.zoneAppui; }
    const VSTGUI::CRect& ZoneAppuiFrame() const { return etat.zoneAppuiFrame; }
    int EstAffiche() const { return etat.iAffiche; }

private:
    // The control's own fields, copied whole by newCopy.
    struct stEtat {
        VSTGUI::CViewContainer* pConteneur = nullptr;
        CInterfaceEffetVst* pFacade = nullptr;
        float fFacteurFin = 1.f;
        float fIncrementMolette = 0.f;
        VSTGUI::CBitmap* pLook1 = nullptr;
        VSTGUI::CBitmap* pLook2 = nullptr;
        VSTGUI::CRect zoneAppui;
        VSTGUI::CRect zoneAppuiFrame;
        int iAffiche = 1;
        int iAppuye = 0;
        long lFin = 0;
        long lGauche = 0;
        VSTGUI::CPoint pointAppui;
        // Pixels of drag for the whole range, and the value one pixel gives.
        float fEchelle = 200.f;
        float fValeurParPixel = 1.f / 200.f;
        // The word the scale was computed for.
        long lDerniersBoutons = 0;
        // The value a drag distance of 0 gives; not clamped, so an end
        // holds until the pointer comes back past where it was reached.
        float fValeurDepart = 0.f;
        long lCommande = 0;
        VSTGUI::CPoint dernierPoint{-1, -1};
        // While pressed: the value the plug-in held after the drag's last
        // word (or at the press). Another value there is someone else's.
        float fValeurJouee = 0.f;
        // The knob is telling its listener: what the plug-in pushes back
        // meanwhile is the echo of its own word.
        bool bMotEnCours = false;
    };
    struct stCopie {};
    CBoutonRotatif(const CBoutonRotatif& modele, stCopie);

    float Echelle(long lFin) const;
    // The drag distance of a point from the press point.
    float Distance(const VSTGUI::CPoint& point) const;
    // While pressed: a value the plug-in took from elsewhere since the
    // drag's last word is shown, and the drag goes on from it.
    void SuitValeurJouee();
    // Tells the listener, then notes what the plug-in holds after it.
    void Dit();

    stEtat etat;
};
