/*
 * Implements an option menu control: a list of entries it holds by reference count, a current
 * entry index kept in step with the float value, and a CMenuDeroulant pop-up that shows the
 * entries in the frame. A left press opens the pop-up. ChoisitEntree commits a choice as an edit
 * gesture. PopUpFerme clears the open flag when its own pop-up closes. value is -1 while no entry
 * is current, and vmax is the last index. The menu holds one reference on each entry, on the
 * clicked background and on the last pop-up it created.
 */
#include "platform/vstgui/COptionMenu.h"

#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/CEditeurFrame.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CMenuDeroulant.h"

#include <algorithm>
#include <cstring>

namespace VSTGUI {

COptionMenu::COptionMenu(const CRect& taille, CControlListener* listener, long tag, CBitmap* fond,
                         CBitmap* fondClique, long style)
    : CParamDisplay(taille, fond, style) {
    setListener(listener);
    setTag(tag);
    setBackgroundWhenClicked(fondClique);
    value = -1.f;  // no entry yet
    vmax = 0.f;
}

// The pop-up is closed first, so the frame is no longer modal and drops it before this menu
// releases its reference.
COptionMenu::~COptionMenu() {
    if (pPopUp != nullptr) {
        pPopUp->Ferme();
        pPopUp->forget();
        pPopUp = nullptr;
    }
    for (CMenuItem* e : vEntrees) e->forget();
    vEntrees.clear();
    setBackgroundWhenClicked(nullptr);
}

CMenuItem* COptionMenu::addEntry(const char* titre, bool actif) {
    CMenuItem* e = new CMenuItem(titre, actif);
    vEntrees.push_back(e);
    // vmax follows the last index: three entries give 2.
    vmax = static_cast<float>(vEntrees.size() - 1);
    return e;
}

CMenuItem* COptionMenu::addEntry(COptionMenu* sousMenu, const char* titre) {
    // A menu cannot be its own sub-menu; null or self adds nothing and answers null.
    if (sousMenu == nullptr || sousMenu == this) return nullptr;
    CMenuItem* e = addEntry(titre, true);
    e->setSubmenu(sousMenu);
    return e;
}

void COptionMenu::removeAllEntry() {
    looseFocus();  // an open pop-up shows these entries
    for (CMenuItem* e : vEntrees) e->forget();
    vEntrees.clear();
    lCourant = -1;
    value = -1.f;
    vmax = 0.f;
    invalid();
}

CMenuItem* COptionMenu::getEntry(long index) const {
    return index >= 0 && index < getNbEntries() ? vEntrees[static_cast<size_t>(index)] : nullptr;
}

bool COptionMenu::setEntryTitle(long index, const char* titre) {
    CMenuItem* e = getEntry(index);
    if (e == nullptr) return false;
    e->setTitle(titre);
    invalid();
    return true;
}

bool COptionMenu::setEntryEnabled(long index, bool actif) {
    CMenuItem* e = getEntry(index);
    if (e == nullptr) return false;
    e->setEnabled(actif);
    return true;
}

bool COptionMenu::checkEntry(long index, bool coche) {
    CMenuItem* e = getEntry(index);
    if (e == nullptr) return false;
    e->setChecked(coche);
    return true;
}

bool COptionMenu::isCheckedEntry(long index) const {
    const CMenuItem* e = getEntry(index);
    return e != nullptr && e->isChecked();
}

COptionMenu* COptionMenu::getSubMenu(long index) const {
    const CMenuItem* e = getEntry(index);
    return e != nullptr ? e->getSubmenu() : nullptr;
}

bool COptionMenu::setCurrent(long index, bool countSeparators) {
    if (!countSeparators) {
        // The index-th entry that is not a separator.
        long n = -1;
        long trouve = -1;
        for (long i = 0; i < getNbEntries() && trouve < 0; ++i)
            if (!vEntrees[static_cast<size_t>(i)]->isSeparator() && ++n == index) trouve = i;
        if (trouve < 0) return false;
        index = trouve;
    }
    if (getEntry(index) == nullptr) return false;
    lCourant = index;
    // A value that already names this entry (2.9 for entry 2) is kept.
    if (value < 0.f || static_cast<long>(value) != index) value = static_cast<float>(index);
    invalid();
    return true;
}

void COptionMenu::setValue(float v) {
    value = v;
    // The value is truncated, so 1.7 selects entry 1. A negative or out-of-range value leaves no
    // current entry but is kept in value as given.
    const long index = v >= 0.f ? static_cast<long>(v) : -1;
    lCourant = getEntry(index) != nullptr ? index : -1;
    invalid();
}

void COptionMenu::setBackgroundWhenClicked(CBitmap* image) {
    if (image == pFondClique) return;
    if (image != nullptr) image->remember();
    if (pFondClique != nullptr) pFondClique->forget();
    pFondClique = image;
}

bool COptionMenu::MontreCoche(long index) const {
    const CMenuItem* e = getEntry(index);
    if (e == nullptr || e->isSeparator()) return false;
    // Only when every bit of kStyleCocheMultiple is set does each entry show its own checked
    // state; otherwise kStyleCoche ticks only the current entry.
    if ((lStyle & kStyleCocheMultiple) == kStyleCocheMultiple) return e->isChecked();
    if (lStyle & kStyleCoche) return index == lCourant;
    return false;
}

void COptionMenu::draw(CDrawContext* contexte) {
    if ((lStyle & kStyleSansDessin) == 0) {
        const CMenuItem* e = getCurrentEntry();
        const char* titre = (lStyle & kStyleSansTexte) == 0 && e != nullptr ? e->getTitle() : "";
        // The clicked background is passed only while the pop-up is open; otherwise the face is
        // null.
        CBitmap* face = bPopUpOuvert && pFondClique != nullptr ? pFondClique : nullptr;
        drawText(contexte, titre, face);
    }
    // The dirty flag is cleared even when kStyleSansDessin skips the drawing.
    setDirty(false);
}

long COptionMenu::onMouseDown(CPoint& /*point*/, const long& boutons) {
    if ((boutons & kBoutonGauche) == 0) return kSourisNonTraite;
    ouvrePopUp();
    // The release of this press does not matter: the pop-up takes the next.
    return kSourisTraiteSansSuite;
}

bool COptionMenu::ouvrePopUp() {
    if (isPopUpOpen()) return true;
    CFrame* frame = getFrame();
    // No pop-up opens without a frame, an attached menu and at least one entry, or while another
    // modal view holds the frame.
    if (frame == nullptr || !isAttached() || vEntrees.empty() || frame->isModal()) return false;
    if (pPopUp != nullptr) {
        // The one of an earlier opening (closed, or taken off the frame by
        // someone else while open).
        pPopUp->Ferme();
        pPopUp->forget();
        pPopUp = nullptr;
    }
    pPopUp = new CMenuDeroulant(this, frame);
    // On failure pPopUp stays set; the next opening or the destructor closes and releases it.
    if (!pPopUp->Ouvre()) return false;
    bPopUpOuvert = true;
    invalid();
    return true;
}

// A pop-up taken off the frame counts as closed even while bPopUpOuvert is still true.
bool COptionMenu::isPopUpOpen() const { return bPopUpOuvert && pPopUp != nullptr && pPopUp->isAttached(); }

CMenuDeroulant* COptionMenu::getPopUp() const { return isPopUpOpen() ? pPopUp : nullptr; }

void COptionMenu::PopUpFerme(CMenuDeroulant* popUp) {
    // A call from an earlier pop-up than the current one is ignored.
    if (popUp != pPopUp) return;
    bPopUpOuvert = false;
    invalid();
}

void COptionMenu::looseFocus() {
    if (pPopUp != nullptr) pPopUp->Ferme();
}

bool COptionMenu::ChoisitEntree(long index, CFrame* frameGeste) {
    CMenuItem* e = getEntry(index);
    // Disabled entries, separators and entries that open a sub-menu are refused.
    if (e == nullptr || !e->isSelectable() || e->getSubmenu() != nullptr) return false;
    // A sub-menu outside the tree has no frame of its own: its gesture goes to
    // the editor of the frame it was shown in.
    CEditeurFrame* editeurHors = getFrame() == nullptr && frameGeste != nullptr ? frameGeste->getEditor() : nullptr;
    // The editor's gesture, for a menu outside the tree, is nested inside the control's own.
    // valueChanged runs between them, so the listener sees the new value inside the edit.
    beginEdit();
    if (editeurHors != nullptr) editeurHors->beginEdit(tag);
    lCourant = index;
    value = static_cast<float>(index);
    invalid();
    valueChanged();
    endEdit();
    if (editeurHors != nullptr) editeurHors->endEdit(tag);
    return true;
}

bool COptionMenu::isTypeOf(const char* nom) const {
    return std::strcmp(nom, "COptionMenu") == 0 || CParamDisplay::isTypeOf(nom);
}

CView* COptionMenu::newCopy() const {
    COptionMenu* copie = new COptionMenu(size, listener, tag, pBackground, pFondClique, lStyle);
    copie->CopieApparenceTexte(*this);
    copie->setMouseableArea(getMouseableArea());
    for (const CMenuItem* e : vEntrees) {
        CMenuItem* c = copie->addEntry(e->getTitle(), e->isEnabled());
        c->setChecked(e->isChecked());
        // The copy shares sub-menus: each copied entry remembers the same sub-menu, so both menus
        // hold references to it.
        c->setSubmenu(e->getSubmenu());
    }
    // These are set directly rather than through setCurrent or setValue, so a fractional value
    // such as 2.9 is copied unchanged.
    copie->lCourant = lCourant;
    copie->value = value;
    return copie;
}

}  // namespace VSTGUI
