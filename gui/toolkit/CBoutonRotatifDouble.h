#pragma once

#include "gui/toolkit/CReceptionMiseAJourComposant.h"
#include "platform/vstgui/CControl.h"

class CInterfaceEffetVst;

// Two concentric knobs in one control: an outer ring and a centre knob, each
// bound to its own control tag. A press nearer to the centre point than the
// centre radius works the centre knob, any other press the ring; the
// control's own tag follows the part pressed, so the listener reads it. A
// plain click on the ring that does not move makes the ring jump to the
// angle clicked (clockwise from straight below). Drags and the wheel send
// values to the plug-in themselves (setParameterAutomated), and drags tell
// the listener as well. While the hand holds a part, a value set elsewhere
// (the host's automation, a program change) is shown and the drag goes on
// from it; after the release both parts show what the plug-in holds.
//
// Owns nothing: its strips belong to the bitmap cache.
class CBoutonRotatifDouble : public VSTGUI::CControl, public CReceptionMiseAJourComposant {
public:
    CBoutonRotatifDouble(const VSTGUI::CRect& taille, VSTGUI::CControlListener* pListener, int iTagAnneau,
                         int iTagCentre, int iNbImagesAnneau, int iNbImagesCentre, int iHauteurImageAnneau,
                         int iHauteurImageCentre, VSTGUI::CBitmap* pBitmapAnneau, VSTGUI::CBitmap* pBitmapCentre,
                         int iCentreX, int iCentreY, int iRayonCentre, int iDemiHauteurZone, int iDemiLargeurZone,
                         int iReserve, int iInverse, const VSTGUI::CPoint& decalageFond, CInterfaceEffetVst* pFacade,
                         VSTGUI::CViewContainer* pConteneur, float fFacteurFin, const VSTGUI::CRect& rectFrame);

    void draw(VSTGUI::CDrawContext* pContexte) override;
    long onMouseDown(VSTGUI::CPoint& point, const long& lBoutons) override;
    long onMouseUp(VSTGUI::CPoint& point, const long& lBoutons) override;
    long onMouseMoved(VSTGUI::CPoint& point, const long& lBoutons) override;
    bool onWheel(const VSTGUI::CPoint& point, const float& fDistance, const long& lBoutons) override;
    bool SansRepetition() const override { return true; }
    bool isTypeOf(const char* sNom) const override;
    VSTGUI::CView* newCopy() const override;

    void MiseAJourComposant(int iTag, float fValeur) override;
    void AddRemoveComposant(int iTag, int iAffiche) override;
    int GetIndexVST(int x, int y) override;
    VSTGUI::CBitmap* GetBackground() override { return getBackground(); }
    int GetTagVST() override { return static_cast<int>(getTag()); }

    float ValeurCentre() const { return etat.fValeurCentre; }
    float ValeurAnneau() const { return etat.fValeurAnneau; }
    // The images shown for the current values.
    long ImageCentre() const;
    long ImageAnneau() const;
    // The centre point in container coordinates.
    VSTGUI::CPoint PointCentre() const { return VSTGUI::CPoint(etat.iCentreX, etat.iCentreY); }
    int TagCentre() const { return etat.iTagCentre; }
    int EstAffiche() const { return etat.iAffiche; }

private:
    struct stEtat {
        CInterfaceEffetVst* pFacade = nullptr;
        float fFacteurFin = 1.f;
        float fIncrementMolette = 0.f;
        int iModeDualKnob = 0;
        int iTagCentre = 0;
        int iTagAnneau = 0;
        int iNbImagesAnneau = 1;
        int iNbImagesCentre = 1;
        int iHauteurImageAnneau = 0;
        int iHauteurImageCentre = 0;
        int iLargeurAnneau = 0;
        int iLargeurCentre = 0;
        int iGauche = 0;
        int iHaut = 0;
        // The centre point, container coordinates.
        int iCentreX = 0;
        int iCentreY = 0;
        int iRayonCentre = 0;
        int iReserve = 0;
        int iInverse = 0;
        VSTGUI::CBitmap* pBitmapAnneau = nullptr;
        VSTGUI::CBitmap* pBitmapCentre = nullptr;
        float fValeurCentre = 0.f;
        float fValeurAnneau = 0.f;
        VSTGUI::CViewContainer* pConteneur = nullptr;
        int iAffiche = 1;
        VSTGUI::CRect zoneAppuiFrame;
        VSTGUI::CRect zoneCentreFrame;
        long lFin = 0;
        long lGauche = 0;
        long lGlisse = 0;
        VSTGUI::CPoint pointAppui;
        VSTGUI::CPoint dernierPoint;
        float fEchelle = 200.f;
        float fValeurParPixel = 1.f / 200.f;
        float fValeurDepart = 0.f;
        // 200 for the centre knob, +150 or -150 for the ring.
        float fBaseGlisse = 200.f;
        float fFacteurFinCopie = 1.f;
        long lDerniersBoutons = 0;
        long lCommande = 0;
        // Radians, clockwise from straight below the centre.
        float fAngleAppui = 0.f;
        int iBouge = 0;
        int iTagActif = 0;
        // From the press to the release; bDeplace once a move was computed.
        bool bAppuye = false;
        bool bDeplace = false;
        // While pressed: the value the plug-in held for the active part after
        // the drag's last word (or at the press); another is someone else's.
        float fValeurJouee = 0.f;
        // Telling the listener: what the plug-in pushes back is the echo.
        bool bMotEnCours = false;
    };
    struct stCopie {};
    CBoutonRotatifDouble(const CBoutonRotatifDouble& modele, stCopie);

    // Whole pixels from the centre point.
    int DistanceCentre(long x, long y) const;
    // The value of the part named by the tag.
    float& ValeurPartie(int iTag);
    // The drag distance of a point from the press point.
    float Distance(const VSTGUI::CPoint& point) const;
    // While pressed: a value the plug-in took from elsewhere for the active
    // part is shown, and the drag goes on from it.
    void SuitValeurJouee();
    // Tells the listener, then notes what the plug-in holds after it.
    void Dit();

    stEtat etat;
};
