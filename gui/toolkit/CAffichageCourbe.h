#pragma once

#include "gui/toolkit/CReceptionMiseAJourComposant.h"
#include "platform/vstgui/CColor.h"
#include "platform/vstgui/CControl.h"

#include <vector>

class CInterfaceEffetVst;

// The curve display's colours: one pair per curve (pairs from the ninth on
// repeat the eighth); the greyed twin has the same red, green and blue at
// alpha 100. Used by this control alone.
inline constexpr VSTGUI::CColor kCouleur1{251, 0, 23, 255};
inline constexpr VSTGUI::CColor kCouleur2{228, 143, 65, 255};
inline constexpr VSTGUI::CColor kCouleur3{255, 0, 255, 255};
inline constexpr VSTGUI::CColor kCouleur4{194, 195, 114, 255};
inline constexpr VSTGUI::CColor kCouleur5{179, 196, 223, 255};
inline constexpr VSTGUI::CColor kCouleur6{71, 190, 202, 255};
inline constexpr VSTGUI::CColor kCouleur7{71, 190, 202, 255};
inline constexpr VSTGUI::CColor kCouleur8{71, 190, 202, 255};
inline constexpr uint8_t kAlphaGrisee = 100;
inline constexpr VSTGUI::CColor kCouleur1grisee{251, 0, 23, kAlphaGrisee};
inline constexpr VSTGUI::CColor kCouleur2grisee{228, 143, 65, kAlphaGrisee};
inline constexpr VSTGUI::CColor kCouleur3grisee{255, 0, 255, kAlphaGrisee};
inline constexpr VSTGUI::CColor kCouleur4grisee{194, 195, 114, kAlphaGrisee};
inline constexpr VSTGUI::CColor kCouleur5grisee{179, 196, 223, kAlphaGrisee};
inline constexpr VSTGUI::CColor kCouleur6grisee{71, 190, 202, kAlphaGrisee};
inline constexpr VSTGUI::CColor kCouleur7grisee{71, 190, 202, kAlphaGrisee};
inline constexpr VSTGUI::CColor kCouleur8grisee{71, 190, 202, kAlphaGrisee};
// Grid lines and the step marker.
inline constexpr VSTGUI::CColor kCouleurNoirClair{55, 55, 55, 255};
inline constexpr VSTGUI::CColor kCouleurNoirMoyen{30, 30, 30, 255};
inline constexpr VSTGUI::CColor kCouleurLight{255, 255, 255, 255};

// The sequencer's curve display: the step values of several curves, grouped
// in layers of two curves (2k and 2k + 1) that share one row of triggers,
// drawn as short bars at the steps that carry a trigger, over a grid of step
// lines, with a marker under the step that is playing. The mouse edits one
// curve (the edit index): a press sets or clears the trigger of the step
// under it, and the drag sets that step's value from the pointer's height.
//
// A trigger row holds 0 (none), 1.0 (a trigger) or 0.5 (a half trigger): any
// value above 0.4 draws a bar, one strictly between 0.4 and 0.6 on the next
// step stretches the bar over its whole step.
//
// Zoom mode 1 draws image 0 (the control's size); modes 2 and 4 draw the
// tall images 1 and 2 scrolled by the zoom position (1 shows the top, 0 the
// bottom). Geometry per mode (plot origin from the control's corner, value
// margin between the plot's top and the height of value 1):
//   mode 1: origin (left margin 1, 3), margin 2, width  = width - left margin 1 - 6,
//           height = image 0's height - 10, no scroll;
//   mode 2: origin (left margin 2, 9), margin 4, width  = width - left margin 2 - 7,
//           height = image 1's height - 21;
//   mode 4: origin (left margin 4, 9), margin 8, width  = width - left margin 4 - 7,
//           height = image 2's height - 25.
// Image 0 is drawn in every mode (its frame, its keyed gutter and the
// marker's rows stay); a tall image, the grid, the guide lines (in every
// mode) and the bars are drawn within the unzoomed plot only, so a zoomed
// plot never reaches the gutter or the controls below the display.
// Nothing is drawn or edited while the step count is 0, the plot height is
// not positive, or the zoom mode's image is missing. The step count stays
// within 0 .. capacity.
//
// Keeps its own copy of the rows (owned); not its bitmaps.
class CAffichageCourbe : public VSTGUI::CControl, public CReceptionMiseAJourComposant {
public:
    CAffichageCourbe(const VSTGUI::CRect& taille, VSTGUI::CControlListener* listener, long tag,
                     CInterfaceEffetVst* pFacade, int iCapacite, int iNbCourbes, int iNbTrigg, int iMargeGauche1,
                     int iMargeGauche2, int iMargeGauche4, int iLegendeX, int iLegendeY, int iEspaceLegende,
                     int iLongueurLegende, VSTGUI::CBitmap* image);
    ~CAffichageCourbe() override;

    // Rows in and out: a curve or trigger row index outside its count
    // changes nothing. Each sets the step count (within 0 .. capacity) and
    // copies at most the capacity of values.
    void MiseAJourCourbe(int iCourbe, const float* pValeurs, int iNombre);
    void MiseAJourTrigg(int iLigne, const float* pValeurs, int iNombre);
    void ExtractionCourbe(int iCourbe, float* pSortie, int iNombre);
    void ExtractionTrigg(int iLigne, float* pSortie, int iNombre);
    void MiseAJourTimeSlotCourant(int iPas);
    // A curve's bar length, in step widths.
    void SetTemps(int iCourbe, float fFacteur);
    void SelectCourbe(int iCourbe, int iAffiche);
    // The curve the mouse edits: too large an index edits the last curve, a
    // negative one none.
    void SelectEdit(int iCourbe);
    // Selector 2: zoom mode 2, 1: zoom mode 4, any other: mode 1 at position 0.
    void SelectZoomOctave(int iSelecteur, float fPosition);
    // Image 0, 1 or 2 (a null image changes nothing).
    void setImageBouton(int iQuelle, VSTGUI::CBitmap* image);
    void DisableSelectVelocite(int iInactif) { iSelectionVelociteInactive = iInactif; }
    void SelectVelocite(int iActif);

    int GetNbPas() const { return iNbPas; }
    int GetEditIndex() const { return iEditIndex; }
    int GetPasCourant() const { return iPasCourant; }
    int GetModeZoom() const { return iModeZoom; }
    float GetPositionZoom() const { return fPositionZoom; }
    int GetAffiche(int iCourbe) const { return vAffiche[static_cast<size_t>(iCourbe)]; }
    float GetValeurCourbe(int iCourbe, int iPas) const {
        return vCourbes[static_cast<size_t>(iCourbe)][static_cast<size_t>(iPas)];
    }
    float GetValeurTrigg(int iLigne, int iPas) const {
        return vTriggs[static_cast<size_t>(iLigne)][static_cast<size_t>(iPas)];
    }
    const VSTGUI::CColor& GetCouleur(int iCourbe) const { return vCouleurs[static_cast<size_t>(iCourbe)]; }
    const VSTGUI::CColor& GetCouleurGrisee(int iCourbe) const {
        return vCouleursGrisees[static_cast<size_t>(iCourbe)];
    }

    // The geometry of the current zoom mode, computed as drawing and presses
    // do (container coordinates). bEditable is false where nothing is drawn
    // or edited.
    struct stGeometrie {
        int iOrigineX = 0;
        int iOrigineY = 0;
        int iMargeValeur = 0;
        int iLargeurTrace = 0;
        int iHauteurTrace = 0;
        float fScroll = 0.0f;
        float fLargeurPas = 0.0f;
        bool bEditable = false;
    };
    stGeometrie Geometrie() const;

    // VSTGUI
    void draw(VSTGUI::CDrawContext* pContexte) override;
    long onMouseDown(VSTGUI::CPoint& point, const long& boutons) override;
    long onMouseUp(VSTGUI::CPoint& point, const long& boutons) override;
    long onMouseMoved(VSTGUI::CPoint& point, const long& boutons) override;
    bool isTypeOf(const char* nom) const override;
    VSTGUI::CView* newCopy() const override;

    // The value is ignored: the display redraws.
    void MiseAJourComposant(int iTag, float fValeur) override;
    // Type 0, 1 or 2 makes that image the view's background (drawing does
    // not use it: only a redraw follows).
    void ChangementTypeComposant(int iTag, long lType) override;
    int GetTagVST() override { return static_cast<int>(tag); }

    // The display's rectangle and its plot (the unzoomed plot's box, which
    // every mode draws its grid and bars within), container coordinates.
    VSTGUI::CRect RectangleAffichage() const;
    VSTGUI::CRect RectangleTrace() const;
    // The inside of the unzoomed plot's border: the window a zoomed plot is
    // seen through (its tall image, grid, guide lines and bars stay within
    // it, the border and the gutter below it as image 0 draws them).
    VSTGUI::CRect RectangleFenetreZoom() const;

private:
    // Copies the geometry into the fields the drag reads.
    void AppliqueGeometrie(const stGeometrie& g);
    // The index mapping of SelectCourbe and SelectEdit.
    int MappeIndex(int i) const;
    int LigneValeur(float v) const;
    // The context clipped to r (container coordinates) within rClip (the
    // clip the container gave, surface coordinates).
    static void Coupe(VSTGUI::CDrawContext* pContexte, const VSTGUI::CRect& rClip, const VSTGUI::CRect& r);
    void DessineFond(VSTGUI::CDrawContext* pContexte, const VSTGUI::CRect& rClip);
    void Ligne(VSTGUI::CDrawContext* pContexte, long x0, long y0, long x1, long y1, const VSTGUI::CColor& c);
    void RedessineSiSale();

    CInterfaceEffetVst* pFacade;
    int iLeft;
    int iTop;
    VSTGUI::CBitmap* pImages[3] = {};
    long lLargeurFond = 0;
    long lHauteurFond = 0;
    int iLargeurTrace = 0;
    int iHauteurTrace = 0;
    int iMargeGauche1, iMargeGauche2, iMargeGauche4;
    int iLegendeX, iLegendeY, iEspaceLegende, iLongueurLegende;
    int iMargeValeur = 2;
    int iCapacite;
    int iNbPas = 0;
    int iPasCourant = 0;
    int iModeZoom = 1;
    float fPositionZoom = 0.0f;
    int iNbCourbes;
    int iNbTrigg;
    std::vector<std::vector<float>> vCourbes;
    std::vector<std::vector<float>> vTriggs;
    std::vector<VSTGUI::CColor> vCouleurs;
    std::vector<VSTGUI::CColor> vCouleursGrisees;
    std::vector<int> vAffiche;
    std::vector<float> vFacteurLongueur;
    float fLargeurPas = 10.0f;
    int iEditIndex = -1;
    int iModeVelocite = 0;
    int iSelectionVelociteInactive = 0;
    long lFin = 0;
    long lCommande = 0;
    long lOption = 0;
    VSTGUI::CPoint dernierPoint{-1, -1};
    int iPasAppui = -1;
    int iOrigineX = 0;
    int iOrigineY = 0;
    float fScroll = 0.0f;
};
