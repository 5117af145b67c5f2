/*
 * Gives the base behaviour every view inherits. It keeps its rectangle and press area, draws its
 * background bitmap, and answers each input event as not implemented. It asks its frame to redraw
 * it in frame coordinates. Its place in the tree comes from pParent and pFrame, which containers
 * set; isAttached and getFrameOffset both climb pParent. The background is reference-counted:
 * remembered on set, and forgotten on replacement and in the destructor.
 */
#include "platform/vstgui/CView.h"

#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CFrame.h"

#include <cstring>

namespace VSTGUI {

CView::CView(const CRect& taille) : size(taille), mouseableArea(taille) {}

// Drops the reference taken in setBackground.
CView::~CView() {
    if (pBackground) pBackground->forget();
}

void CView::draw(CDrawContext* contexte) {
    // Drawn from the image's top-left: a background offset plays no part.
    if (pBackground) pBackground->draw(contexte, size);
    setDirty(false);
}

void CView::drawRect(CDrawContext* contexte, const CRect& /*zone*/) { draw(contexte); }

long CView::onMouseDown(CPoint&, const long&) { return kSourisNonImplemente; }
long CView::onMouseUp(CPoint&, const long&) { return kSourisNonImplemente; }
long CView::onMouseMoved(CPoint&, const long&) { return kSourisNonImplemente; }
bool CView::onWheel(const CPoint&, const float&, const long&) { return false; }
long CView::onMouseEntered(CPoint&, const long&) { return kSourisNonImplemente; }
long CView::onMouseExited(CPoint&, const long&) { return kSourisNonImplemente; }
bool CView::onKeyDown(const stToucheClavier&) { return false; }
bool CView::onKeyUp(const stToucheClavier&) { return false; }

// The dirty flag is always set; the frame is told only when the view hangs in its tree. Example: a
// view at (10,10)-(20,20) in a container at left 100, top 50 under the frame makes the frame
// redraw (110,60)-(120,70).
void CView::invalid() {
    setDirty(true);
    if (pFrame && isAttached()) {
        const CPoint decalage = getFrameOffset();
        CRect zone = size;
        pFrame->invalidRect(zone.offset(decalage.x, decalage.y));
    }
}

// Invalidating before and after the change redraws both the old and the new area. Any custom press
// area is replaced by the new size.
void CView::setViewSize(const CRect& taille, bool invalide) {
    if (invalide) invalid();
    size = taille;
    mouseableArea = taille;
    if (invalide) invalid();
}

void CView::setBackground(CBitmap* image) {
    // Remember comes before forget, so setting the bitmap already held never drops its last
    // reference.
    if (image) image->remember();
    if (pBackground) pBackground->forget();
    pBackground = image;
    setDirty(true);
}

bool CView::isTypeOf(const char* nom) const { return nom && std::strcmp(nom, "CView") == 0; }

bool CView::isAttached() const {
    if (!pFrame) return false;
    const CView* v = this;
    while (v->pParent) v = v->pParent;
    // Attached only when the topmost ancestor is the frame itself, not merely when pFrame is set.
    return v == static_cast<const CView*>(pFrame);
}

CPoint CView::getFrameOffset() const {
    CPoint decalage;
    // Adds each ancestor container's top-left up to the frame, whose own origin is left out.
    for (const CViewContainer* p = pParent; p && static_cast<const CView*>(p) != static_cast<const CView*>(pFrame);
         p = p->getParentView())
        decalage.offset(p->getViewSize().left, p->getViewSize().top);
    return decalage;
}

CPoint CView::frameToLocal(const CPoint& p) const {
    // Example: an offset of (100,50) turns frame point (130,70) into (30,20).
    const CPoint decalage = getFrameOffset();
    return CPoint(p.x - decalage.x, p.y - decalage.y);
}

}  // namespace VSTGUI
