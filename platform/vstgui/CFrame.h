#pragma once

#include "platform/vstgui/CFenetreFrame.h"
#include "platform/vstgui/CViewContainer.h"

#include <cairo.h>

namespace VSTGUI {

class CEditeurFrame;

// The top container of an editor: draws the tree into its backing image,
// keeps a dirty region and dispatches the mouse and the keys.
//
// Mouse rules. A press goes to the topmost view whose mouseable area holds
// the point, with the point in that view's container coordinates; a view
// that answers not handled (or not implemented) and is transparent passes it
// on to the views beneath, an opaque one stops it. The view that handled a
// press gets every move and the release until the release, wherever the
// pointer goes; the answer kSourisTraiteSansSuite ends the press at once.
// Moves without a press go to the view under the pointer, with
// onMouseExited / onMouseEntered when that view changes. The wheel goes to
// the topmost view under the pointer that takes the mouse and answers true.
// A modal view, while set, receives all mouse and key input. Keys reach the
// panel only while a focus or a modal view is set, or while the editor has
// keys of its own to take (SetTouchesEditeur); the window leaves every key
// nobody takes to the host.
class CFrame : public CViewContainer {
public:
    // With a parent window and a window backend installed, the frame shows
    // itself in a child window of the parent; otherwise it stays offscreen.
    CFrame(const CRect& taille, void* fenetreParent, CEditeurFrame* editeur);
    ~CFrame() override;

    CEditeurFrame* getEditor() const { return pEditeur; }
    void* getParentWindow() const { return pFenetreParent; }
    CFenetreFrame* getFenetre() const { return pFenetre; }
    bool isOffscreen() const { return pFenetre == nullptr; }
    // The window backend used by frames made with a parent window.
    static void setFabriqueFenetre(FabriqueFenetreFrame fabrique);

    // Redraws what is dirty into the backing image (the whole tree clipped
    // to the dirty region) and shows it in the window.
    virtual void idle();
    // Draws that rectangle of the frame into the context (whole tree,
    // clipped to it).
    void drawRect(CDrawContext* contexte, const CRect& zone) override;
    void draw(CDrawContext* contexte) override;
    // Redraws the whole frame into the backing image.
    void draw() { invalidRect(size); idle(); }
    // Adds a rectangle (frame coordinates) to the dirty region.
    void invalidRect(const CRect& zone);
    void setDirty(bool sale = true) override;
    const CRect& getDirtyRegion() const { return regionSale; }
    // The backing image (ARGB32, the frame's size).
    cairo_surface_t* getBackingImage() const { return pImage; }

    // Input from the window or the injector (frame coordinates).
    void TraiteAppui(const CPoint& point, long boutons);
    void TraiteDeplacement(const CPoint& point, long boutons);
    void TraiteRelachement(const CPoint& point, long boutons);
    bool TraiteMolette(const CPoint& point, float distance, long boutons);
    // A key for the modal view, else the focus view: true when used.
    bool TraiteToucheEnfoncee(const stToucheClavier& touche);
    bool TraiteToucheRelachee(const stToucheClavier& touche);
    // The window gained or lost the keyboard focus (a loss takes it from the
    // focus view).
    void TraiteFocusFenetre(bool aFocus);
    // The pointer left the window: the mouse location goes outside.
    void TraiteSortieFenetre();

    void setCurrentMouseLocation(const CPoint& p) { positionSouris = p; }
    CPoint& getCurrentMouseLocation(CPoint& p) const { return p = positionSouris; }
    CPoint getCurrentMouseLocation() const { return positionSouris; }
    // The view holding the press now (null between presses).
    CView* getMouseCapture() const { return pCapture; }
    // Called by containers for the view that handled a press.
    void PrendCapture(CView* vue);
    // The view holding the press loses it without a release (PerteSouris):
    // called by the editor before it lets the frame go, and by the frame
    // itself when a new press comes, a modal view takes the mouse or the
    // view leaves the tree.
    void AbandonCapture();

    // The focus view (a text field being edited): a change tells the old one
    // looseFocus and the new one takeFocus, after the change is made (so
    // looseFocus must not set the focus view itself). With a window, the
    // window is asked for the keyboard focus while a focus view is set and
    // gives it back when none is.
    void setFocusView(CView* vue);
    CView* getFocusView() const { return pFocus; }
    // The modal view: all mouse and key input goes to it while set.
    void setModalView(CView* vue);
    CView* getModalView() const { return pModal; }
    bool isModal() const { return pModal != nullptr; }

    bool isTypeOf(const char* nom) const override;
    // Called by containers when a view leaves the tree.
    void VueRetiree(CView* vue);
    // Whether the editor has keys of its own to take now (an overlay it
    // closes with Escape is up): the window then selects keys as for a focus
    // view, and the keys no view takes go to CEditeurFrame::ToucheCadre.
    void SetTouchesEditeur(bool bPrend);

private:
    void Remplace(CView*& place, CView* vue);
    static bool EstDans(const CView* vue, const CView* ancetre);
    void MetAJourSurvol(const CPoint& point, long boutons);
    // Tells the window whether the panel uses keys now (a focus or a modal
    // view is set, or the editor wants keys), when that changed.
    void SuitTouches();

    void* pFenetreParent;
    CEditeurFrame* pEditeur;
    CFenetreFrame* pFenetre = nullptr;
    cairo_surface_t* pImage = nullptr;
    CRect regionSale;
    CPoint positionSouris{-1, -1};
    CView* pCapture = nullptr;
    CView* pSurvol = nullptr;
    CView* pFocus = nullptr;
    CView* pModal = nullptr;
    bool bDansIdle = false;
    bool bTouchesPrises = false;
    bool bTouchesEditeur = false;
};

}  // namespace VSTGUI
