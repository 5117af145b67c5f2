#include "gui/toolkit/CChoix.h"

#include "gui/toolkit/CBandeImages.h"
#include "platform/vst/ChainesVst.h"
#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/CMenuItem.h"
#include "platform/vstgui/CViewContainer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const kPoints = VSTGUI::CDrawContext::kPoints;

bool Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The text cut at its end to a width in a font, an ellipsis closing it.
std::string CoupeFin(const std::string& sTexte, VSTGUI::CPolice police, long lLargeur) {
    return VSTGUI::CDrawContext::CoupeFin(sTexte.c_str(), police, lLargeur);
}

// The text cut at its end to a width in a font keeping its words whole
// (whole when it fits, unless bSuite: a part after it was left out): it
// ends with a word, the blanks and the , ; : after it left out, an
// ellipsis closing it. Where even its first word is wider, that word is
// cut between two characters (CoupeFin).
std::string CoupeMots(const std::string& s, VSTGUI::CPolice police, long lLargeur, bool bSuite) {
    auto tient = [&](const std::string& t) { return VSTGUI::CDrawContext::LargeurTexte(t.c_str(), police) <= lLargeur; };
    if (!bSuite && tient(s)) return s;
    // The ends of its words, from the last one on.
    std::size_t iFin = s.size();
    while (iFin > 0) {
        std::size_t i = iFin;
        while (i > 0 && std::strchr(" ,;:", s[i - 1]) != nullptr) --i;
        if (i == 0) break;
        if (tient(s.substr(0, i) + kPoints)) return s.substr(0, i) + kPoints;
        // The blank before that word ends the word before it.
        iFin = s.rfind(' ', i - 1);
        if (iFin == std::string::npos) break;
    }
    return CoupeFin(s, police, lLargeur);
}

// A message cut to a width in a font (whole when it fits), keeping its
// words whole. One that names its file in closing parentheses ("<why>:
// <what> failed (<file>)") loses the start of the file name first: its
// reason, all before them, then an ellipsis and the end of the name (cut
// between two characters: a file name is no sentence); where even the name's
// last character takes too much, the name is left out and the reason
// cut at its words. Any other loses its last words.
std::string CoupeMessage(const std::string& s, VSTGUI::CPolice police, long lLargeur) {
    auto tient = [&](const std::string& t) { return VSTGUI::CDrawContext::LargeurTexte(t.c_str(), police) <= lLargeur; };
    if (tient(s)) return s;
    const std::size_t iOuvre = s.rfind(" (");
    if (iOuvre != std::string::npos && s.back() == ')') {
        const std::string sTete = s.substr(0, iOuvre + 2) + kPoints;
        // The starts of the characters of the name, the closing one last:
        // the earliest whose end fits, searched by halves (the width grows
        // with what is kept).
        std::vector<std::size_t> tDebuts;
        for (std::size_t i = iOuvre + 2; i < s.size(); ++i)
            if (!Continuation(s[i])) tDebuts.push_back(i);
        std::size_t a = 0, b = tDebuts.size();  // tDebuts[b - 1] is ")"
        if (b > 1 && tient(sTete + s.substr(tDebuts[b - 2]))) {
            b -= 2;  // the last character of the name and ")" fit
            while (a < b) {
                const std::size_t m = (a + b) / 2;
                if (tient(sTete + s.substr(tDebuts[m])))
                    b = m;
                else
                    a = m + 1;
            }
            return sTete + s.substr(tDebuts[b]);
        }
        return CoupeMots(s.substr(0, iOuvre), police, lLargeur, true);
    }
    return CoupeMots(s, police, lLargeur, false);
}

}  // namespace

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
    bTexteFace = texte != nullptr;
    vst::CopieDansTableau(szTexteFace, texte);
    setDirty(true);
    invalid();
}

void CChoix::FinMessage() {
    if (!bMessage) return;
    bMessage = false;
    szMessage[0] = '\0';
    sMessageDessine.clear();
    invalid();
    rectMessage = VSTGUI::CRect();
    setViewSize(rectConstruction);
    setMouseableArea(rectConstruction);
    setDirty(true);
    invalid();
}

void CChoix::MontreMessage(const char* texte) {
    if (texte == nullptr) {
        FinMessage();
        return;
    }
    vst::CopieDansTableau(szMessage, texte);
    invalid();
    // The bar right under the face, as wide as the text (at least the face),
    // within its zone (the container without one).
    VSTGUI::CViewContainer* parent = getParentView();
    VSTGUI::CRect zone = rectZoneMessage;
    constexpr long kSansBord = 1L << 20;
    if (zone.isEmpty())
        zone = VSTGUI::CRect(0, 0, parent != nullptr ? static_cast<long>(parent->getViewSize().width()) : kSansBord,
                             kSansBord);
    VSTGUI::CRect r = rectConstruction;
    r.offset(0, rectConstruction.height() + kEcartMessage);
    // The menu's font, else the largest stock font in which the text fits
    // the zone; in the smallest, a text still too wide is cut to the zone
    // (CoupeMessage), never drawn smaller than that font.
    pPoliceMessage = getFont() != nullptr ? getFont() : VSTGUI::kNormalFont;
    long lBesoin = VSTGUI::CDrawContext::LargeurTexte(szMessage, pPoliceMessage) + kBordsMessage;
    for (VSTGUI::CPolice p : {VSTGUI::kNormalFontSmall, VSTGUI::kNormalFontSmaller, VSTGUI::kNormalFontVerySmall}) {
        if (lBesoin <= zone.width() || p->getSize() >= pPoliceMessage->getSize()) continue;
        pPoliceMessage = p;
        lBesoin = VSTGUI::CDrawContext::LargeurTexte(szMessage, pPoliceMessage) + kBordsMessage;
    }
    sMessageDessine = CoupeMessage(szMessage, pPoliceMessage, zone.width() - kBordsMessage);
    lBesoin = VSTGUI::CDrawContext::LargeurTexte(sMessageDessine.c_str(), pPoliceMessage) + kBordsMessage;
    if (lBesoin > r.width()) r.right = r.left + lBesoin;
    // Moved left where it would pass the zone's right edge, never past its
    // left edge (cut there when wider still).
    if (r.right > zone.right) r.offset(zone.right - r.right, 0);
    if (r.left < zone.left) r.offset(zone.left - r.left, 0);
    if (r.right > zone.right) r.right = zone.right;
    if (parent != nullptr) {
        // Drawn after the views beside it (the last child is on top).
        if (!bMessage && parent->getView(parent->getNbViews() - 1) != this) {
            remember();
            parent->removeView(this, false);
            parent->addView(this);
            forget();
        }
    }
    bMessage = true;
    rectMessage = r;
    // The view holds the face and the bar; it draws those two only, so the
    // faces beside them show through.
    VSTGUI::CRect vue = rectConstruction;
    vue.left = std::min(vue.left, r.left);
    vue.right = std::max(vue.right, r.right);
    vue.bottom = std::max(vue.bottom, r.bottom);
    setViewSize(vue);
    // Only the face takes presses: the bar is never in the way.
    setMouseableArea(rectConstruction);
    setDirty(true);
    invalid();
}

const char* CChoix::TexteFace() const { return bMessage ? szMessage : TexteFacePropre(); }

const char* CChoix::TexteFacePropre() const {
    if (bTexteFace) return szTexteFace;
    const VSTGUI::CMenuItem* pEntree = getCurrentEntry();
    return pEntree != nullptr ? pEntree->getTitle() : "";
}

std::string CChoix::Coupe(const char* texte, long lLargeur) const {
    return CoupeFin(texte != nullptr ? texte : "", getFont(), lLargeur);
}

void CChoix::DessineFace(VSTGUI::CDrawContext* contexte) {
    if (lStyle & VSTGUI::kStyleSansDessin) return;
    VSTGUI::CBitmap* pClique = isPopUpOpen() ? getBackgroundWhenClicked() : nullptr;
    const char* sTitre = "";
    VSTGUI::COptionMenu* pSousMenu = getSubMenu(getCurrent());
    if (bTexteFace) {
        sTitre = szTexteFace;
    } else if (iModeAffichageSousMenu != 0 && pSousMenu != nullptr) {
        // Sub-menu display mode: the title of the sub-menu's current entry.
        const VSTGUI::CMenuItem* pEntree = pSousMenu->getCurrentEntry();
        sTitre = pEntree != nullptr ? pEntree->getTitle() : "";
        pClique = nullptr;
    } else if (const VSTGUI::CMenuItem* pEntree = getCurrentEntry()) {
        sTitre = pEntree->getTitle();
    }
    if (lStyle & VSTGUI::kStyleSansTexte) sTitre = "";
    // The face's background and frame, then its text.
    drawText(contexte, "", pClique);
    sDessine.clear();
    if (sTitre[0] == '\0') return;
    // A face with an image keeps the square at its right for its arrow: a
    // text that would reach it is drawn left of it, cut to fit.
    const long lFleche = getBackground() != nullptr ? size.height() : 0;
    VSTGUI::CRect r = size;
    const bool bCentre = getHoriAlign() == VSTGUI::kTexteCentre;
    const long lTexte = VSTGUI::CDrawContext::LargeurTexte(sTitre, getFont());
    if (!bCentre || lTexte > size.width() - 2 * lFleche) {
        if (bCentre) r.left += 2;
        r.right -= lFleche;
    }
    sDessine = Coupe(sTitre, r.width());
    contexte->setFont(getFont());
    contexte->setFontColor(getFontColor());
    contexte->drawString(sDessine.c_str(), r, false, getHoriAlign());
}

void CChoix::draw(VSTGUI::CDrawContext* contexte) {
    // The face at the place it was built in, whatever the view's size.
    const VSTGUI::CRect vue = size;
    size = rectConstruction;
    DessineFace(contexte);
    size = vue;
    if (bMessage) {
        // The bar, on a plain background: the face's image is narrower.
        contexte->setFillColor(getBackColor());
        contexte->fillRect(rectMessage);
        VSTGUI::CRect r = rectMessage;
        r.inset(kMargeMessage, 0);
        contexte->setFont(pPoliceMessage != nullptr ? pPoliceMessage : getFont());
        contexte->setFontColor(getFontColor());
        contexte->drawString(sMessageDessine.c_str(), r, false, VSTGUI::kTexteGauche);
    }
    setDirty(false);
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
    std::memcpy(pCopie->szMessage, szMessage, sizeof szMessage);
    pCopie->bMessage = bMessage;
    pCopie->rectMessage = rectMessage;
    pCopie->rectZoneMessage = rectZoneMessage;
    pCopie->pPoliceMessage = pPoliceMessage;
    pCopie->sMessageDessine = sMessageDessine;
    return pCopie;
}
