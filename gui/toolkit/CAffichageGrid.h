#pragma once

#include "gui/toolkit/CReceptionMiseAJourComposant.h"
#include "platform/vstgui/CColor.h"
#include "platform/vstgui/CControl.h"

#include <vector>

namespace VSTGUI {
class COffscreenContext;
}

class CInterfaceEffetVst;

// A zoomable grid of timed segments. Each element is a span of time with a
// level (and optionally a second level), bound to plug-in parameters by
// their indices: start, end, active, level, second level, all 0..1 (start
// and end across the width W, levels up the height H). Elements are edited
// with the mouse: a handle moves an edge, a level bar sets the level, the
// body moves the whole element, a press on empty ground creates one and its
// drag sets the length; with the fine modifier a press deactivates the
// element under it. The grid shows measure, beat and subdivision lines, can
// snap edges to the subdivision and zoom horizontally, and marks the play
// position. The image is drawn into an offscreen image of its own and copied
// into the view; it is drawn anew only when something changed.
//
// Points are in grid coordinates inside: x from 0 to W (before the zoom), y
// from the grid's top.
class CAffichageGrid : public VSTGUI::CControl, public CReceptionMiseAJourComposant {
public:
    static constexpr int kTaillePoignee = 4;
    static constexpr int kNombreCouleurs = 15;
    static constexpr int kNombreJeuxCouleurs = 3;
    // What lies under the pointer (GetIndiqueCurseur).
    enum eCurseur { kCurseurAucun = 0, kCurseurPoignee = 2, kCurseurNiveau = 3, kCurseurCorps = 9 };
    // The colours of a set, by role.
    enum eCouleur {
        kCouleurMesure, kCouleurTemps, kCouleurSubdivision, kCouleurHorizontale, kCouleurMilieu,
        kCouleurCorps, kCouleurCorpsSurligne, kCouleurPoigneeDebut, kCouleurPoigneeFin, kCouleurNiveau,
        kCouleurNiveau2, kCouleurPosition, kCouleurFond, kCouleurBordCorps, kCouleurReserve
    };

    CAffichageGrid(const VSTGUI::CRect& taille, VSTGUI::CControlListener* pEcouteur, long lTag,
                   CInterfaceEffetVst* pFacade, VSTGUI::CBitmap* pImage, int iCapacite, int iCouleurs);
    ~CAffichageGrid() override;

    void draw(VSTGUI::CDrawContext* pContexte) override;
    long onMouseDown(VSTGUI::CPoint& point, const long& lBoutons) override;
    long onMouseMoved(VSTGUI::CPoint& point, const long& lBoutons) override;
    long onMouseUp(VSTGUI::CPoint& point, const long& lBoutons) override;
    bool isTypeOf(const char* nom) const override;
    VSTGUI::CView* newCopy() const override;

    // Any tag and value: every element is read again from the plug-in
    // (unless a press is creating one).
    void MiseAJourComposant(int iTag, float fValeur) override;
    int GetIndexVST(int x, int y) override;
    int GetTagVST() override { return static_cast<int>(getTag()); }

    // Appends an inactive element bound to these parameter indices (-1: no
    // second level); nothing beyond the capacity.
    void AddElement(int iIndexDebut, int iIndexFin, int iIndexActif, int iIndexNiveau, int iIndexNiveau2);
    // Every element whose active index is iIndex takes the active flag.
    void ActifElement(int iIndex, int iActif);
    // Snap unit := W / (subdivisions x measures x beats); counts below 1 count as 1.
    void SetMesure(int iMesures, int iSubdivisions, int iTemps, int iAimante);
    // 0: level bars, no play line; 2: both; other non-zero: the line only.
    void setOnlyRefresh(int iMode, int iInutilise);
    // zoom := max(zoom, 1); position 0 shows the left end, 1 the right end.
    // Values that are not finite are ignored.
    void setZoom(float fZoom, float fPosition);
    // One of the three colour sets (any other value changes nothing).
    void setColorMasque(int iJeu);
    // The play position (0..1): highlights the active element under it.
    void MajPositionCourante(float fPosition);
    int GetIndiqueCurseur() const { return iCurseur; }
    // Grid x to screen x and back, both limited to 0..W.
    int TraiteZoomInH(int x) const;
    int TraiteZoomOutH(int x) const;
    // The move rule at a point in grid coordinates.
    void traiteMouse(int x, int y);

    // State seen from outside (tests).
    int getNombreElements() const { return iNbElements; }
    bool getActif(int e) const { return vElements[static_cast<size_t>(e)].bActif; }
    int getXDebut(int e) const { return vElements[static_cast<size_t>(e)].xDebut; }
    int getXFin(int e) const { return vElements[static_cast<size_t>(e)].xFin; }
    int getSurligne() const { return iSurligne; }
    int getUniteAimant() const { return iUniteAimant; }
    double getZoom() const { return dZoom; }
    double getDecalageZoom() const { return dDecalageZoom; }
    const VSTGUI::CColor& getCouleur(int i) const { return couleurs[i]; }

private:
    enum ePartie { kPartieAucune, kPartieDebut, kPartieFin, kPartieNiveau, kPartieNiveau2, kPartieCorps };
    struct stElement {
        VSTGUI::CRect rectDebut, rectFin, rectNiveau, rectCorps, rectNiveau2;
        int iIndexDebut = -1, iIndexFin = -1, iIndexActif = -1, iIndexNiveau = -1, iIndexNiveau2 = -1;
        bool bActif = false;
        int xDebut = 0, xFin = 0, yNiveau = 0, yNiveau2 = 0;
    };

    // The element's rectangles from its edges and levels.
    void CalculeRects(stElement& e) const;
    // Every element from the plug-in's values.
    void LitElements();
    // A value read from the plug-in: not a number counts as 0, held in 0..1.
    float LitValeur(int iIndex);
    int XDeValeur(float v) const;
    int YDeNiveau(float v) const;
    int Aimante(int x) const;
    void Envoie(int iIndex, float v);
    void EnvoieBords(const stElement& e);
    // What lies under a grid point, and which element (-1 none).
    int Cherche(int x, int y, ePartie& partie) const;
    void DessineImage();
    void Redessine();

    CInterfaceEffetVst* pFacade;
    int W, H;
    VSTGUI::CBitmap* pImage;
    long lGauche, lHaut;
    VSTGUI::CRect rectCopie;
    int iCurseur = kCurseurAucun;
    int iCapacite;
    int iNbElements = 0;
    std::vector<stElement> vElements;
    bool bNiveau2 = false;
    int iMesures = 1, iTempsParMesure = 4, iSubdivisions = 2, iAimante = 0, iUniteAimant = 1;
    bool bRafraichir = true;
    bool bPremierDessin = true;
    int iModeRafraichi = 0;
    int iXPosition = -1, iXPositionPrec = -1;
    int iSurligne = -1;
    int iSaisi = -1;
    ePartie partieSaisie = kPartieAucune;
    int iDecalageSaisie = 0;
    bool bCreation = false;
    bool bGesteOuvert = false;
    double dZoom = 1.0;
    double dDecalageZoom = 0.0;
    int iCouleursConstruction;
    VSTGUI::COffscreenContext* pHorsEcran = nullptr;
    VSTGUI::CColor couleurs[kNombreCouleurs];
};
