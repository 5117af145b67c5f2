#pragma once

#include "gui/toolkit/CReceptionMiseAJourComposant.h"
#include "platform/vstgui/CControl.h"

#include <cstdint>
#include <vector>

class CInterfaceEffetVst;

// A 2-D control (the panel's joystick): draggable elements over a
// background, each bound to an X and a Y control tag whose values it sends
// to the plug-in (0..1; X = 0 at the left of its range, Y = 1 at the top).
// Drawing reads both values back from the plug-in, so an update only asks
// for a redraw.
//
// Lock mode: a press with the fine modifier (right button or Shift) that
// grabs an element locks the control; it then follows the pointer at a
// quarter of the scale, without buttons too, over a rectangle five times the
// control's size, until a move is made with the fine modifier newly held or
// a press grabs an element without it.
//
// Owns its element arrays, not its bitmaps.
class CComposant2D : public VSTGUI::CControl, public CReceptionMiseAJourComposant {
public:
    CComposant2D(const VSTGUI::CRect& taille, VSTGUI::CControlListener* listener, long tag,
                 CInterfaceEffetVst* pFacade, VSTGUI::CBitmap* fond, int iCapacite);
    ~CComposant2D() override;

    // Adds an element centred in the control (alpha 255, image source 0,
    // active); when the control is full it replaces the last one. The image
    // count divides the first image into sub-images stacked vertically,
    // picked by the image-index tag's value (reversed when reverse is set);
    // x range mode 0 uses the whole width, 1 the left half, 2 the right half.
    void AddElement(VSTGUI::CBitmap* image1, VSTGUI::CBitmap* image2, int iTagX, int iTagY, int iTagIndexImage,
                    int iNbImages, int iReverse, int iModeX);
    void SetLockMouse(int iDrapeau) { iModeLock = iDrapeau; }
    // Active flag or alpha of every element bound to both tags.
    void ActifElement(int iTagX, int iTagY, int iActif);
    void AlphaElement(int iTagX, int iTagY, int iAlpha);
    // Source 0 draws the second image, non-zero the first.
    void ChangementImageSource(int iElement, int iSource);

    int GetNbElements() const { return iNbElements; }
    int GetElementActif() const { return iElementActif; }
    // The two parameters an element sets.
    int TagX(int i) const { return vTagX[static_cast<size_t>(i)]; }
    int TagY(int i) const { return vTagY[static_cast<size_t>(i)]; }
    bool EstVerrouille() const { return iVerrouille != 0; }
    // The element's rectangle as last drawn or laid out (container coordinates
    // less the control's corner).
    const VSTGUI::CRect& GetRectElement(int i) const { return vRectCourant[static_cast<size_t>(i)]; }
    const VSTGUI::CRect& GetRectLarge() const { return rectLarge; }

    // VSTGUI
    void draw(VSTGUI::CDrawContext* pContexte) override;
    long onMouseDown(VSTGUI::CPoint& point, const long& boutons) override;
    long onMouseUp(VSTGUI::CPoint& point, const long& boutons) override;
    long onMouseMoved(VSTGUI::CPoint& point, const long& boutons) override;
    bool isTypeOf(const char* nom) const override;
    VSTGUI::CView* newCopy() const override;

    // The press ended without its release: the open gesture is closed.
    void PerteSouris() override;

    // Marks the control dirty: drawing reads the values itself.
    void MiseAJourComposant(int iTag, float fValeur) override;
    int GetTagVST() override { return static_cast<int>(tag); }

private:
    // Half sizes, horizontal range and offset and vertical travel of an
    // element drawn with this image (the ranges may be below one pixel).
    struct stCourse {
        long lDemiLargeur, lDemiHauteur, lPlageX, lDecalageX, lCourseY;
    };
    stCourse Course(int i, const VSTGUI::CBitmap* image) const;
    long HauteurImage(int i) const;
    void RegleDeplacement(const VSTGUI::CPoint& point, long lBoutons);
    void Verrouille(bool bVerrou);
    void RedessineSiSale();

    CInterfaceEffetVst* pFacade;
    int iLeft = 0;
    int iTop = 0;
    VSTGUI::CBitmap* pFond = nullptr;
    long lLargeurFond = 0;
    long lHauteurFond = 0;
    int iCapacite = 0;
    int iNbElements = 0;

    std::vector<uint8_t> vAlpha;
    std::vector<VSTGUI::CBitmap*> vImage1;
    std::vector<VSTGUI::CBitmap*> vImage2;
    std::vector<int> vSourceImage;
    std::vector<VSTGUI::CRect> vRectCourant;
    std::vector<VSTGUI::CRect> vRectInitial;
    std::vector<int> vTagX;
    std::vector<int> vTagY;
    std::vector<int> vTagIndexImage;
    std::vector<int> vNbImages;
    std::vector<long> vHauteurImage;
    std::vector<int> vReverse;
    std::vector<int> vActif;
    std::vector<int> vModeX;

    VSTGUI::CRect rectControle;
    VSTGUI::CRect rectLarge;
    int iModeLock = 0;
    int iVerrouille = 0;
    long lDernierFin = 0;
    long lFin = 0;
    VSTGUI::CPoint pointPrecedent{-1, -1};
    VSTGUI::CPoint pointCourant{-1, -1};
    int iElementActif = -1;
    float fDernierX = 0.0f;
    float fDernierY = 0.0f;
    // A gesture opened by a press and not yet closed (a locked control keeps
    // it open across releases; a later press does not open a second one).
    bool bGesteOuvert = false;
    // The element whose two parameters have their host gestures open (-1
    // none), and the values last sent for them in the gesture.
    int iElementGeste = -1;
    float fEnvoyeX = 0.0f, fEnvoyeY = 0.0f;
    // Opens the host gestures of element k's two parameters, closing those
    // of another element first; k < 0 closes them only.
    void GestesElement(int k);
    // Sends a value of one of the element's parameters unless it was the
    // last one sent.
    void EnvoieValeur(int iTag, float fValeur, float& fEnvoye);
    // Closes the whole gesture (the control's and its element's).
    void FermeGeste();
};
