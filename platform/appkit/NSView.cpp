/*
 * Keeps a tree of retained subviews with unretained superview and window links, and mirrors it
 * onto X windows when a display is open. addSubview and removeFromSuperview send the will-move
 * callbacks before changing links, then reparent or detach the X window; ChangeFenetre carries a
 * window change down the subtree. subviews re-reads the X window's children, so X windows made
 * inside a view by someone else appear as adopted views, which never destroy their window. dealloc
 * detaches those foreign children, releases its subviews, then destroys its own X window.
 */
#include "platform/appkit/NSView.h"

#include <algorithm>

#include "platform/appkit/FenetresX.h"
#include "platform/appkit/NSWindow.h"

NSView* NSView::initWithFrame(NSRect nouveau) {
    cadre = nouveau;
    if (fenetres_x::Active() && iFenetreX == 0) {
        // Unmapped until the view is added to a superview or a window.
        iFenetreX = fenetres_x::CreeFenetre(cadre, false);
        bFenetrePropre = iFenetreX != 0;
    }
    return this;
}

NSRect NSView::frame() {
    // An adopted view's geometry belongs to whoever made its X window, so it is re-read on each
    // call; if the query fails the cached frame is answered.
    if (!bFenetrePropre && iFenetreX != 0) fenetres_x::Geometrie(iFenetreX, cadre);
    return cadre;
}

void NSView::setFrame(NSRect nouveau) {
    cadre = nouveau;
    if (iFenetreX != 0) fenetres_x::Deplace(iFenetreX, cadre);
}

NSView* NSView::AdopteEnfantX(unsigned long fenetre, NSView* parent) {
    // Starts at count 1, which becomes the list's reference once SuitEnfantsX puts it into
    // tSousVues.
    auto* v = new NSView;
    v->iFenetreX = fenetre;
    v->bFenetrePropre = false;
    v->pSuperVue = parent;
    v->pFenetre = parent->pFenetre;
    fenetres_x::Geometrie(fenetre, v->cadre);
    return v;
}

void NSView::SuitEnfantsX() {
    if (iFenetreX == 0 || !fenetres_x::Active()) return;
    const std::vector<unsigned long> tEnfants = fenetres_x::Enfants(iFenetreX);
    std::vector<NSView*> tNouvelles;
    tNouvelles.reserve(tEnfants.size() + tSousVues.size());
    // Our own subviews without a window in the tree stay first.
    for (NSView* v : tSousVues)
        if (std::find(tEnfants.begin(), tEnfants.end(), v->iFenetreX) == tEnfants.end() && v->bFenetrePropre)
            tNouvelles.push_back(v);
    // Each X child keeps its existing view when one carries its id, else gets a new adopted one.
    // For example, children [A, B] with only B known give [own views outside the tree..., new view
    // for A, B].
    for (unsigned long w : tEnfants) {
        auto it = std::find_if(tSousVues.begin(), tSousVues.end(), [w](NSView* v) { return v->iFenetreX == w; });
        tNouvelles.push_back(it != tSousVues.end() ? *it : AdopteEnfantX(w, this));
    }
    // Stand-ins of children that are gone are dropped without a word.
    for (NSView* v : tSousVues)
        if (std::find(tNouvelles.begin(), tNouvelles.end(), v) == tNouvelles.end()) {
            v->pSuperVue = nullptr;
            v->pFenetre = nullptr;
            v->release();
        }
    tSousVues.swap(tNouvelles);
}

std::vector<NSView*> NSView::subviews() {
    SuitEnfantsX();
    return tSousVues;
}

void NSView::ChangeFenetre(NSWindow* fenetre) {
    if (pFenetre != fenetre) viewWillMoveToWindow(fenetre);
    pFenetre = fenetre;
    // A copy, each retained: a callback may detach views of the subtree.
    std::vector<NSView*> t = tSousVues;
    for (NSView* v : t) v->retain();
    for (NSView* v : t) {
        // Skips a child that a callback has meanwhile moved under another view.
        if (v->pSuperVue == this) v->ChangeFenetre(fenetre);
        v->release();
    }
}

void NSView::addSubview(NSView* vue) {
    if (vue == nullptr || vue == this) return;
    // The new list's reference is taken before removeFromSuperview releases the old one, which
    // could otherwise free the view.
    vue->retain();
    if (vue->pSuperVue != nullptr) vue->removeFromSuperview();
    vue->viewWillMoveToSuperview(this);
    vue->pSuperVue = this;
    tSousVues.push_back(vue);
    if (vue->iFenetreX != 0 && iFenetreX != 0) fenetres_x::PlaceDans(vue->iFenetreX, iFenetreX, vue->cadre);
    vue->ChangeFenetre(pFenetre);
}

void NSView::removeFromSuperview() {
    NSView* parent = pSuperVue;
    if (parent == nullptr) return;
    retain();  // kept alive through the callbacks
    viewWillMoveToSuperview(nullptr);
    // The subtree hears it is leaving its window before its X window is detached.
    if (pFenetre != nullptr) ChangeFenetre(nullptr);
    if (iFenetreX != 0) fenetres_x::Detache(iFenetreX);
    auto it = std::find(parent->tSousVues.begin(), parent->tSousVues.end(), this);
    if (it != parent->tSousVues.end()) {
        parent->tSousVues.erase(it);
        pSuperVue = nullptr;
        release();  // the superview's reference
    }
    pSuperVue = nullptr;
    // Balances the retain above; when nothing else holds the view, it is deallocated here.
    release();
}

void NSView::DetacheEnfantsEtrangers() {
    // Before our own window goes: an X window made by someone else inside
    // it must not be destroyed with it.
    SuitEnfantsX();
    // With its id cleared, the adopted view no longer reads or moves that X window.
    for (NSView* v : tSousVues)
        if (!v->bFenetrePropre && v->iFenetreX != 0) {
            fenetres_x::Detache(v->iFenetreX);
            v->iFenetreX = 0;
        }
}

void NSView::dealloc() {
    // Runs first, while the X tree still holds the foreign children to find.
    if (bFenetrePropre) DetacheEnfantsEtrangers();
    std::vector<NSView*> t;
    t.swap(tSousVues);
    // Links are cleared before the release, so a subview kept alive elsewhere no longer points at
    // this view.
    for (NSView* v : t) {
        v->pSuperVue = nullptr;
        v->release();
    }
    if (bFenetrePropre) fenetres_x::Detruit(iFenetreX);
    iFenetreX = 0;
    NSObject::dealloc();
}
