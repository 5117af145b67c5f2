#pragma once

#include "gui/toolkit/CReceptionMiseAJourComposant.h"
#include "gui/toolkit/CTypeMatriceSwitch.h"
#include "platform/vstgui/CControl.h"

#include <vector>

class CInterfaceEffetVst;

// A pin matrix: rows x columns cells, each empty (0) or holding the value of
// a pin kind, edited by clicking and sent to the plug-in as one whole
// row-major array (index = row x columns + column). The editor lights the
// row and column under the pointer.
//
// Geometry (pixels from the control's top-left corner, half sizes halved
// toward zero separately, each rectangle extending half its size on either
// side of its centre):
//   hit cell (r, c):   centre (first cell centre x + c x column pitch,
//                              first cell centre y + r x row pitch),
//                      cell width x cell height;
//   pin (r, c):        centre (first pin centre x + c x column pitch,
//                              first pin centre y + r x row pitch),
//                      the size of the 1.0 pin image;
//   row light r:       centre (row-light x offset + ((columns - 1) x column pitch) / 2,
//                              first row-light centre y + r x row pitch);
//   column light c:    centre (first column-light centre x + c x column pitch,
//                              column-light y offset + (rows x row pitch) / 2),
//                      each the size of its bitmap (zero when absent).
// Mouse points are taken as (x - left - 2, y - top - 4) and a cell holds a
// point when left <= x < right and top < y <= bottom.
//
// A press toggles the cell under it once (an empty cell takes the selected
// pin, any other value is cleared) and sends the whole array once; moves
// while the button is held toggle nothing: cells are a few pixels apart,
// and re-testing each move would flip one cell back and forth during a
// slow drag. Disabled rows and columns take no clicks and no lights, but
// their pins are still drawn.
//
// Owns its arrays, not its bitmaps (the bitmap cache holds them).
class CMatriceSwitch : public VSTGUI::CControl, public CReceptionMiseAJourComposant, private stGeometrieMatrice {
public:
    // The fourteen ints in the descriptor's order: rows, columns, first
    // row-light centre y, row-light x offset, column-light y offset, first
    // column-light centre x, first pin centre y and x, first cell centre y
    // and x, column pitch, row pitch, cell height, cell width. Then the
    // pins 1.0, 0.75, 0.5, 0.25, -1.0, -0.75, -0.5, -0.25, the spare image,
    // the background, the row light and the column light.
    CMatriceSwitch(const VSTGUI::CRect& taille, VSTGUI::CControlListener* listener, long tag,
                   CInterfaceEffetVst* pFacade, int nbLignes, int nbColonnes, int centreLumiereLigneY,
                   int decalageLumiereLigneX, int decalageLumiereColonneY, int centreLumiereColonneX, int centrePinY,
                   int centrePinX, int centreCelluleY, int centreCelluleX, int pasColonne, int pasLigne,
                   int hauteurCellule, int largeurCellule, VSTGUI::CBitmap* pin10, VSTGUI::CBitmap* pin075,
                   VSTGUI::CBitmap* pin05, VSTGUI::CBitmap* pin025, VSTGUI::CBitmap* pinM10,
                   VSTGUI::CBitmap* pinM075, VSTGUI::CBitmap* pinM05, VSTGUI::CBitmap* pinM025,
                   VSTGUI::CBitmap* reserve, VSTGUI::CBitmap* fond, VSTGUI::CBitmap* lumiereLigne,
                   VSTGUI::CBitmap* lumiereColonne);
    ~CMatriceSwitch() override;

    // Lays the matrix out again at (left, top) of its container: the view
    // takes the background's size, every rectangle is recomputed, the values
    // are fetched again from the plug-in (zeroed first) and no row or column
    // stays disabled.
    void ModifMatriceSwitch(int left, int top, int nbLignes, int nbColonnes, int centreLumiereLigneY,
                            int decalageLumiereLigneX, int decalageLumiereColonneY, int centreLumiereColonneX,
                            int centrePinY, int centrePinX, int centreCelluleY, int centreCelluleX, int pasColonne,
                            int pasLigne, int hauteurCellule, int largeurCellule, VSTGUI::CBitmap* pin10,
                            VSTGUI::CBitmap* pin075, VSTGUI::CBitmap* pin05, VSTGUI::CBitmap* pin025,
                            VSTGUI::CBitmap* pinM10, VSTGUI::CBitmap* pinM075, VSTGUI::CBitmap* pinM05,
                            VSTGUI::CBitmap* pinM025, VSTGUI::CBitmap* reserve, VSTGUI::CBitmap* fond,
                            VSTGUI::CBitmap* lumiereLigne, VSTGUI::CBitmap* lumiereColonne);

    // The pin kind later clicks place: 0..7 for 1.0, 0.75, 0.5, 0.25, -1.0,
    // -0.75, -0.5, -0.25; any other kind places 1.0.
    void SelectPin(int iType) { iTypePin = iType; }
    // The value a pin kind stands for.
    static float ValeurPin(int iType);

    // Lights the row and column under the point (container coordinates):
    // -1 with the lights off when the point lies outside the control (bounds
    // included), else 1; between cells the lit row and column stay as they
    // were. A non-zero noRow / noColonne clears the lit row / column.
    int EclaireLigneColonne(int noRow, int noColonne, VSTGUI::CPoint& point);
    int GetLigneEclairee() const { return iLigneEclairee; }
    int GetColonneEclairee() const { return iColonneEclairee; }
    int GetEtatEclaire() const { return iEtatEclaire; }
    void SetLigneColonneEclairee(int iLigne, int iColonne, int iEtat);
    void DisableLigne(int iLigne, int iDrapeau);
    void DisableColonne(int iColonne, int iDrapeau);

    // The cell values (rows x columns, row-major).
    const float* GetValeurs() const { return vValeurs.data(); }
    int GetNbCellules() const { return iNbCellules; }
    int GetNbLignes() const { return iNbLignes; }
    int GetNbColonnes() const { return iNbColonnes; }
    // The rectangles, in the control's own coordinates (tests and the editor).
    const VSTGUI::CRect& GetRectCellule(int r, int c) const { return vCellules[Index(r, c)]; }
    const VSTGUI::CRect& GetRectPin(int r, int c) const { return vPins[Index(r, c)]; }
    const VSTGUI::CRect& GetRectLumiereLigne(int r) const { return vLumieresLignes[static_cast<size_t>(r)]; }
    const VSTGUI::CRect& GetRectLumiereColonne(int c) const { return vLumieresColonnes[static_cast<size_t>(c)]; }

    // VSTGUI
    void draw(VSTGUI::CDrawContext* pContexte) override;
    long onMouseDown(VSTGUI::CPoint& point, const long& boutons) override;
    long onMouseUp(VSTGUI::CPoint& point, const long& boutons) override;
    long onMouseMoved(VSTGUI::CPoint& point, const long& boutons) override;
    bool isTypeOf(const char* nom) const override;
    VSTGUI::CView* newCopy() const override;

    // The plug-in changed the matrix: every cell is read again (the value
    // pushed is not used); the listener is not told.
    void MiseAJourComposant(int iTag, float fValeur) override;

private:
    size_t Index(int r, int c) const { return static_cast<size_t>(r * iNbColonnes + c); }
    // Reads the cells from the plug-in; a value that is not a number counts as 0.
    void LectureValeurs();
    // The first enabled cell holding the point (own coordinates), -1 none.
    int CelluleSous(const VSTGUI::CPoint& p) const;
    // The move rule (the press runs it once): reports the word and, during
    // the press's own run, toggles the cell under the recorded point.
    void RegleDeplacement(const VSTGUI::CPoint& point, long lBoutons, bool bAppui);
    void RedessineSiSale();

    CInterfaceEffetVst* pFacade;
    int iLeft = 0;
    int iTop = 0;
    VSTGUI::CBitmap* pFond = nullptr;
    long lLargeurFond = 0;
    long lHauteurFond = 0;
    // Pins 1.0, 0.75, 0.5, 0.25, -1.0, -0.75, -0.5, -0.25.
    VSTGUI::CBitmap* pPins[8] = {};
    VSTGUI::CBitmap* pReserve = nullptr;
    VSTGUI::CBitmap* pLumiereLigne = nullptr;
    VSTGUI::CBitmap* pLumiereColonne = nullptr;

    int iColonneEclairee = -1;
    int iLigneEclairee = -1;
    int iEtatEclaire = -1;  // -1 off, otherwise on

    std::vector<VSTGUI::CRect> vCellules;
    std::vector<VSTGUI::CRect> vPins;
    std::vector<VSTGUI::CRect> vLumieresLignes;
    std::vector<VSTGUI::CRect> vLumieresColonnes;
    VSTGUI::CRect rectControle;
    std::vector<float> vValeurs;
    std::vector<int> vLignesInactives;
    std::vector<int> vColonnesInactives;

    int iNbCellules = 0;
    // The geometry (stGeometrieMatrice) is the private base's.

    int iTypePin = 0;
    VSTGUI::CPoint pointPrecedent{-1, -1};
    VSTGUI::CPoint pointCourant{-1, -1};
    int iDragToggle = 0;
    int iToggle = 0;
    int iChange = 0;
    float fValeurPin = 1.0f;
};
