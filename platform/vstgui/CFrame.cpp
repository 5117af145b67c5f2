/*
 * The frame draws its whole view tree into a backing cairo image, keeps a dirty region in frame
 * coordinates, and holds four counted view slots (capture, hover, focus, modal) that it always
 * changes through Remplace, so each held view is remembered once and forgotten once. Each input
 * entry point records the mouse location, then sends the event to the modal view when one is set,
 * else to the capture, the focus view or the container's own hit testing. idle gathers dirty views
 * and invalid rectangles, redraws that zone and hands it to the window. Focus, modal and
 * editor-key changes end in SuitTouches, which tells the window whether to select keys.
 */
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CEditeurFrame.h"

#include "platform/vstgui/CDrawContext.h"

#include <cstring>

namespace VSTGUI {

namespace {
// Shared by every frame made afterwards; while null, new frames stay offscreen.
FabriqueFenetreFrame sFabriqueFenetre = nullptr;

// Adds to the region the rectangle of every dirty view of the tree
// (offset: from the container's coordinates to the frame's).
void CollecteSales(const CViewContainer* conteneur, const CPoint& decalage, CRect& region) {
    for (long i = 0; i < conteneur->getNbViews(); ++i) {
        const CView* vue = conteneur->getView(i);
        CRect zone = vue->getViewSize();
        zone.offset(decalage.x, decalage.y);
        // A container's own flag is read through CView::isDirty, and its children are walked with
        // the offset grown by its top-left: a child at (5,5) in a container at (100,40) lands at
        // (105,45).
        if (vue->isContainer()) {
            if (vue->CView::isDirty()) region.Union(zone);
            CollecteSales(static_cast<const CViewContainer*>(vue),
                          CPoint(decalage.x + vue->getViewSize().left, decalage.y + vue->getViewSize().top), region);
        } else if (vue->isDirty()) {
            region.Union(zone);
        }
    }
}
}  // namespace

void CFrame::setFabriqueFenetre(FabriqueFenetreFrame fabrique) { sFabriqueFenetre = fabrique; }

CFrame::CFrame(const CRect& taille, void* fenetreParent, CEditeurFrame* editeur)
    : CViewContainer(CRect(0, 0, taille.width(), taille.height()), nullptr), pFenetreParent(fenetreParent),
      pEditeur(editeur) {
    // The frame's coordinates start at its top-left corner.
    pFrame = this;
    // A negative width or height is clamped to 0, so cairo is always given a valid size.
    pImage = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(size.width() > 0 ? size.width() : 0),
                                        static_cast<int>(size.height() > 0 ? size.height() : 0));
    // The whole frame starts dirty, so the first idle draws everything.
    regionSale = size;
    if (fenetreParent && sFabriqueFenetre) pFenetre = sFabriqueFenetre(this, fenetreParent);
}

CFrame::~CFrame() {
    // The owner ends a press under way before it lets the frame go
    // (AbandonCapture): here the listeners may be gone already.
    Remplace(pCapture, nullptr);
    Remplace(pSurvol, nullptr);
    Remplace(pModal, nullptr);
    // The focus view is let go without looseFocus or a window request, since the window is deleted
    // just below.
    CView* focus = pFocus;
    pFocus = nullptr;
    if (focus) focus->forget();
    // The window first (it shows the backing image), then the tree.
    delete pFenetre;
    pFenetre = nullptr;
    LibereTout();
    // The image goes last, after the window that shows it and the tree that draws into it.
    cairo_surface_destroy(pImage);
}

void CFrame::invalidRect(const CRect& zone) {
    CRect z = zone;
    // Clipped first, so only the part of the rectangle inside the frame is added.
    z.Intersection(size);
    regionSale.Union(z);
}

void CFrame::setDirty(bool sale) {
    CView::setDirty(sale);
    // Clearing the flag leaves the dirty region as it is.
    if (sale) invalidRect(size);
}

void CFrame::idle() {
    // A call to idle made while idle is drawing returns at once; anything it would have drawn
    // stays in the region for the next idle.
    if (bDansIdle) return;
    bDansIdle = true;
    CollecteSales(this, CPoint(), regionSale);
    if (CView::isDirty()) regionSale = size;
    regionSale.Intersection(size);  // a view outside the frame has nothing to show
    if (!regionSale.isEmpty()) {
        const CRect zone = regionSale;
        // The region is emptied before drawing, so rectangles invalidated by the drawing itself
        // survive for the next idle instead of being wiped.
        regionSale = CRect();
        {
            // The context lives in its own scope so it is destroyed before the image is flushed
            // and shown.
            CDrawContext contexte(pImage);
            contexte.setClipRect(zone);
            drawRect(&contexte, zone);
        }
        cairo_surface_flush(pImage);
        if (pFenetre) pFenetre->Montre(pImage, zone);
    }
    bDansIdle = false;
}

void CFrame::drawRect(CDrawContext* contexte, const CRect& zone) { CViewContainer::drawRect(contexte, zone); }

void CFrame::draw(CDrawContext* contexte) { drawRect(contexte, size); }

// The new view is remembered before the old one is forgotten, and the slot already holds the new
// view when forget runs.
void CFrame::Remplace(CView*& place, CView* vue) {
    if (place == vue) return;
    if (vue) vue->remember();
    CView* ancienne = place;
    place = vue;
    if (ancienne) ancienne->forget();
}

// A view counts as inside itself.
bool CFrame::EstDans(const CView* vue, const CView* ancetre) {
    for (const CView* v = vue; v; v = v->getParentView())
        if (v == ancetre) return true;
    return false;
}

void CFrame::PrendCapture(CView* vue) { Remplace(pCapture, vue); }

// The slot is emptied before PerteSouris, and the extra remember keeps the view alive through that
// call even though the slot no longer holds it.
void CFrame::AbandonCapture() {
    if (!pCapture) return;
    CView* cible = pCapture;
    cible->remember();
    Remplace(pCapture, nullptr);
    cible->PerteSouris();
    cible->forget();
}

void CFrame::TraiteAppui(const CPoint& point, long boutons) {
    positionSouris = point;
    // Every press first ends a capture left by a press whose release never came.
    AbandonCapture();
    if (pEditeur) pEditeur->AppuiCadre();
    if (pModal) {
        CView* modale = pModal;
        // A detached modal view still swallows the press.
        if (!modale->isAttached()) return;
        CPoint p = modale->frameToLocal(point);
        const long resultat = modale->onMouseDown(p, boutons);
        // A modal view that handled the press, with no view of its own taking the capture, takes
        // it itself and so gets the moves and the release.
        if (resultat == kSourisTraite && !pCapture) PrendCapture(modale);
        return;
    }
    // A press outside the focus view ends its edit.
    if (pFocus) {
        CRect zone = pFocus->getMouseableArea();
        // The focus view's mouseable area is moved into frame coordinates before the test.
        const CPoint decalage = pFocus->getFrameOffset();
        zone.offset(decalage.x, decalage.y);
        if (!pFocus->isAttached() || !zone.Contient(point)) setFocusView(nullptr);
    }
    CPoint p = point;
    CViewContainer::onMouseDown(p, boutons);
}

void CFrame::TraiteDeplacement(const CPoint& point, long boutons) {
    positionSouris = point;
    if (pCapture) {
        CView* cible = pCapture;
        if (cible->isAttached()) {
            cible->remember();
            CPoint p = cible->frameToLocal(point);
            cible->onMouseMoved(p, boutons);
            cible->forget();
            return;
        }
        // A capture whose view left the tree is dropped, and the move is then handled as a plain
        // hover.
        Remplace(pCapture, nullptr);
    }
    MetAJourSurvol(point, boutons);
}

void CFrame::MetAJourSurvol(const CPoint& point, long boutons) {
    CView* vue = nullptr;
    // With a modal view, hit testing stays inside its subtree in its local coordinates; the modal
    // view itself is the hover view when no child is hit but its own area holds the point.
    if (pModal) {
        if (pModal->isAttached()) {
            const CPoint local = pModal->frameToLocal(point);
            if (pModal->isContainer())
                vue = static_cast<CViewContainer*>(pModal)->getViewUnderMouse(local);
            if (!vue && pModal->getMouseableArea().Contient(local)) vue = pModal;
        }
    } else {
        vue = getViewUnderMouse(point);
    }
    if (vue != pSurvol) {
        // The old view gets onMouseExited before the slot changes; the new one gets onMouseEntered
        // after.
        if (pSurvol && pSurvol->isAttached()) {
            CPoint p = pSurvol->frameToLocal(point);
            pSurvol->onMouseExited(p, boutons);
        }
        Remplace(pSurvol, vue);
        if (vue) {
            CPoint p = vue->frameToLocal(point);
            vue->onMouseEntered(p, boutons);
        }
    }
    if (pSurvol && pSurvol->isAttached()) {
        CView* cible = pSurvol;
        cible->remember();
        CPoint p = cible->frameToLocal(point);
        cible->onMouseMoved(p, boutons);
        cible->forget();
    } else if (pModal && pModal->isAttached() && pModal != pSurvol) {
        // The modal view follows the pointer even outside its area.
        CPoint p = pModal->frameToLocal(point);
        pModal->onMouseMoved(p, boutons);
    }
}

void CFrame::TraiteRelachement(const CPoint& point, long boutons) {
    positionSouris = point;
    // A release without a capture is dropped.
    if (!pCapture) return;
    CView* cible = pCapture;
    cible->remember();
    // The slot is cleared before onMouseUp, so the handler already sees no capture.
    Remplace(pCapture, nullptr);
    if (cible->isAttached()) {
        CPoint p = cible->frameToLocal(point);
        cible->onMouseUp(p, boutons);
    }
    cible->forget();
}

bool CFrame::TraiteMolette(const CPoint& point, float distance, long boutons) {
    positionSouris = point;
    if (pModal) {
        // With a detached modal view the wheel is reported as not taken.
        if (!pModal->isAttached()) return false;
        const CPoint p = pModal->frameToLocal(point);
        return pModal->onWheel(p, distance, boutons);
    }
    return CViewContainer::onWheel(point, distance, boutons);
}

bool CFrame::TraiteToucheEnfoncee(const stToucheClavier& touche) {
    CView* cible = pModal ? pModal : pFocus;
    bool prise = false;
    if (cible && cible->isAttached()) {
        cible->remember();
        prise = cible->onKeyDown(touche);
        cible->forget();
    }
    // Left by the views, and no modal view up: the editor's own keys.
    if (!prise && !pModal && pEditeur) prise = pEditeur->ToucheCadre(touche);
    return prise;
}

bool CFrame::TraiteToucheRelachee(const stToucheClavier& touche) {
    CView* cible = pModal ? pModal : pFocus;
    // Releases never reach the editor's own keys.
    if (!cible || !cible->isAttached()) return false;
    cible->remember();
    const bool prise = cible->onKeyUp(touche);
    cible->forget();
    return prise;
}

void CFrame::TraiteFocusFenetre(bool aFocus) {
    // Gaining the focus changes nothing.
    if (!aFocus) setFocusView(nullptr);
}

void CFrame::TraiteSortieFenetre() {
    // (-1,-1) is the location that means outside, the same as the initial value.
    positionSouris = CPoint(-1, -1);
    if (pSurvol) {
        CView* vue = pSurvol;
        vue->remember();
        Remplace(pSurvol, nullptr);
        if (vue->isAttached()) {
            CPoint p = vue->frameToLocal(positionSouris);
            vue->onMouseExited(p, 0);
        }
        vue->forget();
    }
}

void CFrame::setFocusView(CView* vue) {
    if (vue == pFocus) return;
    CView* ancienne = pFocus;
    if (vue) vue->remember();
    pFocus = vue;
    if (ancienne) {
        ancienne->looseFocus();
        ancienne->forget();
    }
    // looseFocus runs after pFocus already names the new view; if it changed the focus view,
    // takeFocus is skipped.
    if (pFocus == vue && vue) vue->takeFocus();
    // The window is asked only when going from no focus view to one or back; switching from one
    // text field to another asks nothing.
    if (pFenetre && (ancienne != nullptr) != (pFocus != nullptr)) pFenetre->DemandeFocus(pFocus != nullptr);
    SuitTouches();
}

void CFrame::setModalView(CView* vue) {
    // A pop-up that takes the mouse ends the press under way elsewhere.
    if (vue && pCapture && !EstDans(pCapture, vue)) AbandonCapture();
    Remplace(pModal, vue);
    SuitTouches();
}

void CFrame::SetTouchesEditeur(bool bPrend) {
    bTouchesEditeur = bPrend;
    SuitTouches();
}

void CFrame::SuitTouches() {
    const bool bPrend = pFocus != nullptr || pModal != nullptr || bTouchesEditeur;
    // The window is told only when the answer changes.
    if (pFenetre && bPrend != bTouchesPrises) pFenetre->PrendTouches(bPrend);
    bTouchesPrises = bPrend;
}

bool CFrame::isTypeOf(const char* nom) const {
    return (nom && std::strcmp(nom, "CFrame") == 0) || CViewContainer::isTypeOf(nom);
}

void CFrame::VueRetiree(CView* vue) {
    // Each slot that holds the removed view or one of its descendants is cleared, focus through
    // setFocusView and capture through AbandonCapture, so looseFocus, the window and PerteSouris
    // are told.
    if (!vue) return;
    if (pFocus && EstDans(pFocus, vue)) setFocusView(nullptr);
    if (pCapture && EstDans(pCapture, vue)) AbandonCapture();
    if (pSurvol && EstDans(pSurvol, vue)) Remplace(pSurvol, nullptr);
    if (pModal && EstDans(pModal, vue)) Remplace(pModal, nullptr);
    SuitTouches();
}

}  // namespace VSTGUI
