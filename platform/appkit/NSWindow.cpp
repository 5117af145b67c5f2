/*
 * Gives a window a mapped top-level X window and one retained content view, placed at 0,0 at the
 * view's own size. setContentView detaches and releases the old view before attaching the new one.
 */
#include "platform/appkit/NSWindow.h"

#include "platform/appkit/FenetresX.h"

NSWindow* NSWindow::initWithContentRect(NSRect nouveau) {
    cadre = nouveau;
    if (fenetres_x::Active() && iFenetreX == 0) iFenetreX = fenetres_x::CreeFenetre(cadre, true);
    return this;
}

void NSWindow::setContentView(NSView* vue) {
    if (vue == pVueContenu) return;
    if (vue != nullptr) {
        // Retained before being removed from a superview, whose release could otherwise free it.
        vue->retain();
        if (vue->superview() != nullptr) vue->removeFromSuperview();
    }
    if (NSView* ancienne = pVueContenu) {
        pVueContenu = nullptr;
        ancienne->ChangeFenetre(nullptr);
        if (ancienne->FenetreX() != 0) fenetres_x::Detache(ancienne->FenetreX());
        ancienne->release();
    }
    if (vue == nullptr) return;
    pVueContenu = vue;
    if (vue->FenetreX() != 0 && iFenetreX != 0)
        fenetres_x::PlaceDans(vue->FenetreX(), iFenetreX, NSMakeRect(0, 0, vue->frame().size.width, vue->frame().size.height));
    vue->ChangeFenetre(this);
}

void NSWindow::dealloc() {
    // Nil runs the detach path, so the content's subtree hears viewWillMoveToWindow nil before the
    // X window is destroyed.
    setContentView(nullptr);
    if (iFenetreX != 0) fenetres_x::Detruit(iFenetreX);
    iFenetreX = 0;
    NSObject::dealloc();
}
