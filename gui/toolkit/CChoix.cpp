#include "gui/toolkit/CChoix.h"

#include "gui/toolkit/CBandeImages.h"
#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/CMenuItem.h"
#include "platform/vstgui/CViewContainer.h"

#include <cmath>
#include <cstdio>
#include <cstring>

CChoix::CChoix(const VSTGUI::CRect& taille, VSTGUI::CControlListener* listener, int tag, VSTGUI::CBitmap* fond,
               VSTGUI::CBitmap* alternatif, VSTGUI::CBitmap* second, long style, long premier,
               CInterfaceEffetVst* facade)
    : VSTGUI::COptionMenu(taille, listener, tag, fond, alternatif, style),
      pInterfaceEffetVst(facade),
      lPremier(premier),
      pFond(fond),
      pSecond(second),
      pAlternatif(alternatif),
      rectConstruction(taille),
      iTagGlobal(tag) {
    setTextTransparency(true);
}

void CChoix::AjoutMenu(const char* texte, int iActif) { addEntry(texte, iActif != 0); }

void CChoix::setEntry(int index, const char* texte, int iActif) {
    if (getEntry(index) == nullptr) return;
    setEntryEnabled(index, iActif != 0);
    setEntryTitle(index, texte);
}

void CChoix::AjoutSousMenu(CChoix* pMenu, const char* titre) { addEntry(pMenu, titre); }

void CChoix::Selectionne(float fValeur) {
    const float fBornee = std::fmin(std::fmax(fValeur, -1.0f), static_cast<float>(getNbEntries()));
    setValue(fBornee);
    setCurrent(CBandeImages::IndexBorne(fBornee, -1, getNbEntries()), true);
}

void CChoix::MiseAJourComposant(int /*iTag*/, float fValeur) {
    if (!std::isfinite(fValeur)) return;
    if (fValeur != getValue()) Selectionne(fValeur);
    looseFocus();
    invalid();
}

void CChoix::MiseAJourMenuSousMenu(int /*iTag*/, float fEntree, float fSousEntree) {
    if (!std::isfinite(fEntree) || !std::isfinite(fSousEntree)) return;
    Selectionne(fEntree);
    VSTGUI::COptionMenu* pSousMenu = getSubMenu(getCurrent());
    if (pSousMenu != nullptr)
        pSousMenu->setCurrent(CBandeImages::IndexBorne(fSousEntree, -1, pSousMenu->getNbEntries()), true);
    looseFocus();
    invalid();
}

void CChoix::ChangementTypeComposant(int /*iTag*/, long lLook) {
    VSTGUI::CBitmap* pFace = lLook != 0 ? pFond : pAlternatif;
    if (pFace != nullptr) setBackground(pFace);
    setDirty(true);
    invalid();
}

int CChoix::GetIndexVST(int x, int y) {
    // The rectangle is in the container's coordinates, the point in the
    // frame's: the container's origin brings them together.
    const VSTGUI::CPoint origine = getFrameOffset();
    const long px = x - origine.x, py = y - origine.y;
    const bool bDedans = px >= rectConstruction.left && px <= rectConstruction.right && py >= rectConstruction.top &&
                         py <= rectConstruction.bottom;
    return bDedans ? static_cast<int>(getTag()) : -1;
}

void CChoix::SetTexteFace(const char* texte) {
    FinMessage();
    bTexteFace = texte != nullptr;
    std::snprintf(szTexteFace, sizeof szTexteFace, "%s", texte != nullptr ? texte : "");
    setDirty(true);
    invalid();
}

void CChoix::FinMessage() {
    if (!bMessage) return;
    bMessage = false;
    invalid();
    setViewSize(rectConstruction);
    setMouseableArea(rectConstruction);
    invalid();
}

void CChoix::MontreMessage(const char* texte) {
    if (texte == nullptr) {
        SetTexteFace(nullptr);
        return;
    }
    std::snprintf(szTexteFace, sizeof szTexteFace, "%s", texte);
    bTexteFace = true;
    invalid();
    VSTGUI::CRect r = rectConstruction;
    const long lBesoin = VSTGUI::CDrawContext::LargeurTexte(szTexteFace, getFont()) + 2 * kMargeMessage;
    if (lBesoin > r.width()) r.right = r.left + lBesoin;
    // Within the container: moved left where it would pass its right edge.
    if (VSTGUI::CViewContainer* parent = getParentView()) {
        const long lLargeur = parent->getViewSize().width();
        if (r.right > lLargeur) r.offset(-(r.right - lLargeur < r.left ? r.right - lLargeur : r.left), 0);
        if (r.right > lLargeur) r.right = lLargeur;
        // Drawn after the views beside it (the last child is on top).
        if (!bMessage && parent->getView(parent->getNbViews() - 1) != this) {
            remember();
            parent->removeView(this, false);
            parent->addView(this);
            forget();
        }
    }
    bMessage = true;
    setViewSize(r);
    // Drawn over the faces beside it, never in their way: a press there is
    // theirs.
    setMouseableArea(rectConstruction);
    setDirty(true);
    invalid();
}

const char* CChoix::TexteFace() const {
    if (bTexteFace) return szTexteFace;
    const VSTGUI::CMenuItem* pEntree = getCurrentEntry();
    return pEntree != nullptr ? pEntree->getTitle() : "";
}

void CChoix::draw(VSTGUI::CDrawContext* contexte) {
    VSTGUI::COptionMenu* pSousMenu = getSubMenu(getCurrent());
    if (bMessage) {
        // On a plain background: the face's image is narrower than the text.
        contexte->setFillColor(getBackColor());
        contexte->fillRect(size);
        VSTGUI::CRect r = size;
        r.inset(kMargeMessage, 0);
        contexte->setFont(getFont());
        contexte->setFontColor(getFontColor());
        contexte->drawString(szTexteFace, r, false, VSTGUI::kTexteGauche);
        setDirty(false);
        return;
    }
    if (bTexteFace && (lStyle & (VSTGUI::kStyleSansTexte | VSTGUI::kStyleSansDessin)) == 0) {
        drawText(contexte, szTexteFace, isPopUpOpen() ? getBackgroundWhenClicked() : nullptr);
        setDirty(false);
        return;
    }
    if (iModeAffichageSousMenu == 0 || pSousMenu == nullptr) {
        VSTGUI::COptionMenu::draw(contexte);
        return;
    }
    // Sub-menu display mode: the title of the sub-menu's current entry only.
    const VSTGUI::CMenuItem* pEntree = pSousMenu->getCurrentEntry();
    drawText(contexte, pEntree != nullptr ? pEntree->getTitle() : "");
}

void CChoix::looseFocus() { VSTGUI::COptionMenu::looseFocus(); }

bool CChoix::isTypeOf(const char* nom) const {
    return (nom != nullptr && std::strcmp(nom, "CChoix") == 0) || VSTGUI::COptionMenu::isTypeOf(nom);
}

VSTGUI::CView* CChoix::newCopy() const {
    CChoix* pCopie = new CChoix(rectConstruction, listener, static_cast<int>(tag), pFond, pAlternatif, pSecond,
                                lStyle, lPremier, pInterfaceEffetVst);
    pCopie->setViewSize(size);
    pCopie->setBackground(pBackground);
    pCopie->CopieApparenceTexte(*this);
    pCopie->setMouseableArea(getMouseableArea());
    pCopie->setTransparency(getTransparency());
    // The entries are the copy's own; sub-menus are shared as the entries
    // remember them.
    for (long i = 0; i < getNbEntries(); ++i) {
        const VSTGUI::CMenuItem* pEntree = getEntry(i);
        VSTGUI::CMenuItem* pNouvelle = pCopie->addEntry(pEntree->getTitle(), pEntree->isEnabled());
        pNouvelle->setChecked(pEntree->isChecked());
        pNouvelle->setSubmenu(pEntree->getSubmenu());
    }
    pCopie->value = value;
    pCopie->setCurrent(getCurrent(), true);
    pCopie->iModeAffichageSousMenu = iModeAffichageSousMenu;
    pCopie->iTagGlobal = iTagGlobal;
    pCopie->bTexteFace = bTexteFace;
    std::memcpy(pCopie->szTexteFace, szTexteFace, sizeof szTexteFace);
    return pCopie;
}
