/*
 * Holds child views and routes drawing and input to them. Live children sit in enfants; views
 * removed without release sit in misDeCote. addView, removeView and Relache move a view between
 * these lists and keep its keeper pointer in step. Drawing and input convert from the parent's
 * coordinates to the container's own by subtracting size's top-left. Drawing, presses and the
 * wheel walk a copy of enfants and check isChild again, because handlers may remove views.
 * Destruction releases both lists.
 */
#include "platform/vstgui/CViewContainer.h"

#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/CFrame.h"

#include <algorithm>
#include <cstring>

namespace VSTGUI {

CViewContainer::CViewContainer(const CRect& taille, CFrame* frame, CBitmap* fond) : CView(taille) {
    pFrame = frame;
    if (fond) setBackground(fond);
}

CViewContainer::~CViewContainer() { LibereTout(); }

void CViewContainer::LibereTout() {
    // Children go first; swapping out the kept-aside list leaves misDeCote empty before any forget
    // runs, and each view's keeper is cleared.
    removeAll(true);
    // Views taken off without release and never put back end with the
    // container that kept them.
    std::vector<CView*> gardes;
    gardes.swap(misDeCote);
    for (CView* vue : gardes) {
        vue->setKeeper(nullptr);
        vue->forget();
    }
}

bool CViewContainer::addView(CView* vue) {
    // Null, self and duplicates are refused. A view another container keeps aside is first taken
    // from it, so only one container owns it.
    if (!vue || vue == this || isChild(vue)) return false;
    if (CViewContainer* gardien = vue->getKeeper()) gardien->Relache(vue);
    enfants.push_back(vue);
    vue->setParentView(this);
    vue->setFrame(pFrame);
    vue->invalid();
    return true;
}

bool CViewContainer::removeView(CView* vue, bool liberer) {
    auto it = std::find(enfants.begin(), enfants.end(), vue);
    if (it == enfants.end()) return false;
    vue->invalid();
    // The frame hears of the removal while the view is still in the tree.
    if (pFrame) pFrame->VueRetiree(vue);
    // Looked up again: the frame's bookkeeping may have run view code.
    it = std::find(enfants.begin(), enfants.end(), vue);
    if (it != enfants.end()) enfants.erase(it);
    vue->setParentView(nullptr);
    vue->setFrame(nullptr);
    // With release the caller's reference is dropped; otherwise the container keeps ownership
    // until the view is added elsewhere or the container dies.
    if (liberer) {
        vue->forget();
    } else {
        misDeCote.push_back(vue);
        vue->setKeeper(this);
    }
    return true;
}

bool CViewContainer::removeAll(bool liberer) {
    while (!enfants.empty()) removeView(enfants.back(), liberer);
    return true;
}

// No forget here: ownership passes to the container that adds the view.
void CViewContainer::Relache(CView* vue) {
    auto it = std::find(misDeCote.begin(), misDeCote.end(), vue);
    if (it != misDeCote.end()) misDeCote.erase(it);
    vue->setKeeper(nullptr);
}

bool CViewContainer::isKeptAside(const CView* vue) const {
    return std::find(misDeCote.begin(), misDeCote.end(), vue) != misDeCote.end();
}

bool CViewContainer::isChild(const CView* vue) const {
    return std::find(enfants.begin(), enfants.end(), vue) != enfants.end();
}

CView* CViewContainer::getView(long index) const {
    if (index < 0 || index >= getNbViews()) return nullptr;
    return enfants[static_cast<size_t>(index)];
}

CView* CViewContainer::getViewAt(const CPoint& point, bool deep) const {
    // Example: point (150,80) with the container at left 100, top 50 becomes local (50,30). The
    // reverse walk makes the last added child win. With deep set, a child container that finds
    // nothing inside is itself returned.
    const CPoint local(point.x - size.left, point.y - size.top);
    for (auto it = enfants.rbegin(); it != enfants.rend(); ++it) {
        CView* vue = *it;
        if (!vue->getViewSize().Contient(local)) continue;
        if (deep && vue->isContainer()) {
            CView* profonde = static_cast<CViewContainer*>(vue)->getViewAt(local, true);
            if (profonde) return profonde;
        }
        return vue;
    }
    return nullptr;
}

CView* CViewContainer::getViewUnderMouse(const CPoint& point) const {
    const CPoint local(point.x - size.left, point.y - size.top);
    for (auto it = enfants.rbegin(); it != enfants.rend(); ++it) {
        CView* vue = *it;
        // Unlike getViewAt, this uses the press area and skips disabled views. It always descends,
        // returning the container when nothing under it matches.
        if (!vue->getMouseEnabled() || !vue->getMouseableArea().Contient(local)) continue;
        if (vue->isContainer()) {
            CView* dessous = static_cast<CViewContainer*>(vue)->getViewUnderMouse(local);
            return dessous ? dessous : vue;
        }
        return vue;
    }
    return nullptr;
}

void CViewContainer::draw(CDrawContext* contexte) { drawRect(contexte, size); }

void CViewContainer::drawRect(CDrawContext* contexte, const CRect& zone) {
    if (!contexte) return;
    const CPoint origine = contexte->getOffset();
    const CRect clipAvant = contexte->getClipRect();
    // Clip to the container and to the update area, in surface coordinates.
    CRect clip = size;
    clip.offset(origine.x, origine.y);
    CRect zoneAbsolue = zone;
    zoneAbsolue.offset(origine.x, origine.y);
    clip.Intersection(clipAvant).Intersection(zoneAbsolue);
    if (clip.isEmpty()) return;
    contexte->setClipRect(clip);
    drawBackgroundRect(contexte, zone);

    // Children in the container's own coordinates, the last on top.
    contexte->setOffset(CPoint(origine.x + size.left, origine.y + size.top));
    // The update zone moves into the container's own coordinates to be compared with child sizes:
    // (100,50)-(120,60) becomes (0,0)-(20,10).
    CRect zoneLocale = zone;
    zoneLocale.offset(-size.left, -size.top);
    // A child may remove views while drawing: walk a copy.
    const std::vector<CView*> ordre = enfants;
    for (CView* vue : ordre) {
        if (!isChild(vue)) continue;
        CRect zoneEnfant = vue->getViewSize();
        if (!zoneEnfant.Chevauche(zoneLocale)) continue;
        zoneEnfant.Intersection(zoneLocale);
        // The clip is reset before each child, since a child may change it.
        contexte->setClipRect(clip);
        vue->drawRect(contexte, zoneEnfant);
    }
    // The offset and clip go back as found, for the parent's later siblings.
    contexte->setOffset(origine);
    contexte->setClipRect(clipAvant);
    // Only the container's own flag is cleared; children clear theirs as they draw.
    CView::setDirty(false);
}

void CViewContainer::drawBackgroundRect(CDrawContext* contexte, const CRect& /*zone*/) {
    if (pBackground) {
        pBackground->draw(contexte, size);
    } else if (!bTransparent && couleurFond.alpha != 0) {
        contexte->setFillColor(couleurFond);
        contexte->fillRect(size);
    }
}

long CViewContainer::onMouseDown(CPoint& point, const long& boutons) {
    const CPoint local(point.x - size.left, point.y - size.top);
    const std::vector<CView*> ordre = enfants;
    for (auto it = ordre.rbegin(); it != ordre.rend(); ++it) {
        CView* vue = *it;
        if (!isChild(vue) || !vue->getMouseEnabled() || !vue->getMouseableArea().Contient(local)) continue;
        CPoint p = local;
        const long resultat = vue->onMouseDown(p, boutons);
        if (resultat == kSourisTraite) {
            // A child container has already named its own view.
            if (pFrame && !pFrame->getMouseCapture()) pFrame->PrendCapture(vue);
            return resultat;
        }
        if (resultat == kSourisTraiteSansSuite) return resultat;
        // Not handled: a transparent view lets the press through, an opaque
        // one stops it.
        if (!vue->getTransparency()) return resultat;
    }
    return kSourisNonTraite;
}

bool CViewContainer::onWheel(const CPoint& point, const float& distance, const long& boutons) {
    const CPoint local(point.x - size.left, point.y - size.top);
    const std::vector<CView*> ordre = enfants;
    for (auto it = ordre.rbegin(); it != ordre.rend(); ++it) {
        CView* vue = *it;
        if (!isChild(vue) || !vue->getMouseEnabled() || !vue->getMouseableArea().Contient(local)) continue;
        // The first child that takes the wheel ends the walk. Unlike a press, a child that
        // declines never stops the views beneath it.
        if (vue->onWheel(local, distance, boutons)) return true;
    }
    return false;
}

bool CViewContainer::isTypeOf(const char* nom) const {
    return (nom && std::strcmp(nom, "CViewContainer") == 0) || CView::isTypeOf(nom);
}

void CViewContainer::setFrame(CFrame* frame) {
    pFrame = frame;
    // Reaches nested containers, which pass the frame to their own children.
    for (CView* vue : enfants) vue->setFrame(frame);
}

bool CViewContainer::isDirty() const {
    if (CView::isDirty()) return true;
    // Looks only at direct children; a child container's isDirty covers its own descendants.
    for (const CView* vue : enfants)
        if (vue->isDirty()) return true;
    return false;
}

}  // namespace VSTGUI
