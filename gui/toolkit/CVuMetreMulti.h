#pragma once

#include "gui/toolkit/CReceptionMiseAJourComposant.h"
#include "platform/vstgui/CControl.h"

#include <vector>

class CInterfaceEffetVst;

// A meter of several channels side by side, each a column 6 pixels wide of
// segments 4 pixels high. Its levels are read from the plug-in as one array
// under its tag (GetMatriceFloat) at every drawing; each channel lights its
// segments from the lowest while the level passes their thresholds. A level
// that is not a number counts as 0. A pushed value only asks for a redraw.
class CVuMetreMulti : public VSTGUI::CControl, public CReceptionMiseAJourComposant {
public:
    static constexpr int kLargeurVoie = 6;
    static constexpr int kHauteurSegment = 4;

    CVuMetreMulti(const VSTGUI::CRect& taille, VSTGUI::CControlListener* pEcouteur, long lTag,
                  CInterfaceEffetVst* pFacade, int iNbVoies, int iNbSegments, VSTGUI::CBitmap* pFond,
                  VSTGUI::CBitmap* pSecond, VSTGUI::CBitmap* pBas, VSTGUI::CBitmap* pHaut, VSTGUI::CBitmap* pSommet);

    void draw(VSTGUI::CDrawContext* pContexte) override;
    bool isTypeOf(const char* nom) const override;
    VSTGUI::CView* newCopy() const override;

    void MiseAJourComposant(int iTag, float fValeur) override;

    // A new look: the view takes the background's size; levels cleared and
    // read again from the plug-in.
    void ModifVuMetreMulti(int iNbVoies, int iNbSegments, VSTGUI::CBitmap* pFond, VSTGUI::CBitmap* pSecond,
                           VSTGUI::CBitmap* pBas, VSTGUI::CBitmap* pHaut, VSTGUI::CBitmap* pSommet);

    // Segments channel c lights at its current level.
    int SegmentsAllumes(int c) const;
    // Segment s of channel c in container coordinates.
    VSTGUI::CRect RectSegment(int c, int s) const;
    float getNiveau(int c) const { return vNiveaux[static_cast<size_t>(c)]; }

private:
    // Reads the levels; values that are not numbers count as 0.
    void LitNiveaux();

    CInterfaceEffetVst* pFacade;
    VSTGUI::CBitmap* pFondVu = nullptr;
    VSTGUI::CBitmap* pSecond = nullptr;
    VSTGUI::CBitmap* pBas = nullptr;
    VSTGUI::CBitmap* pHaut = nullptr;
    VSTGUI::CBitmap* pSommet = nullptr;
    long lLigneBas = 0, lColonneGauche = 0;
    long lGauche = 0, lHaut = 0;
    int iNbVoies = 0, iNbSegments = 0;
    std::vector<float> vNiveaux;
    std::vector<float> vDecibels;
    std::vector<float> vSeuils;
};
