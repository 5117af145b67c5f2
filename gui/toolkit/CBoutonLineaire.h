#pragma once

#include "gui/toolkit/CReceptionMiseAJourComposant.h"
#include "platform/vstgui/CVerticalSlider.h"

class CInterfaceEffetVst;

// The panel's fader: a handle bitmap sliding over a background, vertical or
// horizontal. Every press in the control follows the common press rule
// (Command-click resets to the default even away from the handle); only a
// press on the handle starts a drag, which moves the value by the distance
// from the press over the travel (times the fine factor while the fine
// modifier is held; not rebased when it changes, so the value jumps). A
// value set elsewhere while the handle is held is shown at once and the
// drag goes on from it.
//
// Owns nothing: its bitmaps belong to the bitmap cache.
class CBoutonLineaire : public VSTGUI::CVerticalSlider, public CReceptionMiseAJourComposant {
public:
    CBoutonLineaire(const VSTGUI::CRect& taille, VSTGUI::CControlListener* pListener, long lTag, int iPositionMin,
                    int iPositionMax, VSTGUI::CBitmap* pPoignee, VSTGUI::CBitmap* pFond,
                    const VSTGUI::CPoint& decalage, CInterfaceEffetVst* pFacade, VSTGUI::CViewContainer* pConteneur,
                    float fFacteurFin, const VSTGUI::CRect& rectFrame, int iHorizontal);

    void draw(VSTGUI::CDrawContext* pContexte) override;
    long onMouseDown(VSTGUI::CPoint& point, const long& lBoutons) override;
    long onMouseUp(VSTGUI::CPoint& point, const long& lBoutons) override;
    long onMouseMoved(VSTGUI::CPoint& point, const long& lBoutons) override;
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

    // Stores a non-null bitmap as handle look 0, 1 or 2; others are ignored.
    void setImageBouton(int iLook, VSTGUI::CBitmap* pBitmap);

    // The handle's rectangle for the current value (container coordinates).
    VSTGUI::CRect RectPoignee() const;
    int Course() const { return etat.iCourse; }
    int PositionMin() const { return etat.iPositionMin; }
    int EstAffiche() const { return etat.iAffiche; }

private:
    struct stEtat {
        VSTGUI::CViewContainer* pConteneur = nullptr;
        CInterfaceEffetVst* pFacade = nullptr;
        float fFacteurFin = 1.f;
        float fIncrementMolette = 0.f;
        VSTGUI::CRect zoneAppuiFrame;
        int iAffiche = 1;
        int iGauche = 0;
        int iHaut = 0;
        int iDecalageX = 0;
        int iDecalageY = 0;
        int iCourse = 0;
        int iPositionMin = 0;
        int iHorizontal = 0;
        VSTGUI::CBitmap* pLooksPoignee[3] = {nullptr, nullptr, nullptr};
        long lFin = 0;
        long lGauche = 0;
        long lCommande = 0;
        VSTGUI::CRect rectPoignee;
        float fValeurDepart = 0.f;
        // The press position less the control's left (horizontal) or top edge.
        int iDecalageAppui = 0;
        // Between an accepted press and its release.
        bool bGlisse = false;
        // While held: the value the plug-in plays as the fader last knew it,
        // the drag's distance and travel at the last move, and whether the
        // fader is telling its own value (whose echo is not someone else's).
        float fValeurJouee = 0.f;
        long lDistance = 0;
        float fCourse = 0.f;
        bool bMotEnCours = false;
    };
    // While held: a value set elsewhere (the host, an automation) becomes
    // the value and the drag goes on from it, the distance already dragged
    // counting from there, as the knobs do.
    void SuitValeurJouee();
    // Tells the listener the value, then notes what the plug-in plays.
    void Dit();
    struct stCopie {};
    CBoutonLineaire(const CBoutonLineaire& modele, stCopie);

    stEtat etat;
};
