#pragma once

#include "gui/toolkit/CReceptionMiseAJourComposant.h"
#include "platform/vstgui/CControl.h"

#include <vector>

class CInterfaceEffetVst;

// A bar meter of stacked segments: segment i (0 the lowest) lights when the
// level passes its threshold, 10 ^ (dB_i / 20) on a scale chosen by the
// segment count; a segment the level is inside shows one, two or three
// thirds. A pushed value of 0 halves the level (a falling meter), any other
// value replaces it. It calls nothing on the plug-in.
class CVuMetre : public VSTGUI::CControl, public CReceptionMiseAJourComposant {
public:
    // The images a segment shows, from off to full.
    enum eEtatSegment { kEteint = 0, kTiers = 1, kDeuxTiers = 2, kPlein = 3 };

    CVuMetre(const VSTGUI::CRect& taille, VSTGUI::CControlListener* pEcouteur, long lTag, CInterfaceEffetVst* pFacade,
             VSTGUI::CViewContainer* pConteneur, int iEchelle, int iNbSegments, int iEspacement, int iDecalageX,
             int iDecalageY, int iCorrectionX, int iCorrectionY, VSTGUI::CBitmap* pFond, VSTGUI::CBitmap* pEteint,
             VSTGUI::CBitmap* pTiers, VSTGUI::CBitmap* pDeuxTiers, VSTGUI::CBitmap* pPlein);

    void draw(VSTGUI::CDrawContext* pContexte) override;
    bool isTypeOf(const char* nom) const override;
    VSTGUI::CView* newCopy() const override;

    void MiseAJourComposant(int iTag, float fValeur) override;
    void AddRemoveComposant(int iTag, int iAffiche) override;

    // A new look: the view takes the background's size at its top-left; the
    // tables are made for the count and the level starts again from 0.
    void ModifVuMetre(int iEchelle, int iNbSegments, int iEspacement, int iDecalageX, int iDecalageY,
                      int iCorrectionX, int iCorrectionY, VSTGUI::CBitmap* pFond, VSTGUI::CBitmap* pEteint,
                      VSTGUI::CBitmap* pTiers, VSTGUI::CBitmap* pDeuxTiers, VSTGUI::CBitmap* pPlein);

    // What segment i shows at level L (tests and drawing).
    int EtatSegment(int i, float fNiveau) const;
    float getNiveau() const { return fNiveau; }
    int getNbSegments() const { return iNbSegments; }
    float getSeuil(int i) const { return vSeuils[static_cast<size_t>(i)]; }
    // Segment i's rectangle in container coordinates.
    VSTGUI::CRect RectSegment(int i) const;

    // Fills the decibel table of a segment count (and scale, for 29).
    static void TableDecibels(int iNbSegments, int iEchelle, std::vector<float>& vDecibels);

private:
    CInterfaceEffetVst* pFacade;
    VSTGUI::CViewContainer* pConteneur;
    int iAffiche = 1;
    VSTGUI::CBitmap* pFondVu = nullptr;
    VSTGUI::CBitmap* pImages[4] = {};
    int iDecalageY = 0, iDecalageX = 0, iEspacement = 0, iCorrectionX = 0, iCorrectionY = 0;
    long lHauteurSegment = 0, lLargeurSegment = 0;
    long lGauche = 0, lHaut = 0;
    int iNbSegments = 0;
    int iEchelle = 0;
    float fNiveau = 0.f;
    std::vector<float> vDecibels;
    std::vector<float> vSeuils;
};
