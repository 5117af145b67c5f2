#include "gui/toolkit/CPopUp.h"

#include "gui/toolkit/CInterfaceEffetVst.h"
#include "gui/toolkit/CPresenceVue.h"
#include "platform/vst/ChainesVst.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/CFontDesc.h"
#include "platform/vstgui/CViewContainer.h"

#include <cstring>

namespace {

// Appends the text after what the buffer holds, cut so that the buffer and
// its NUL never pass its size, and never within a character. A null text
// appends nothing.
void Ajoute(char* tampon, size_t taille, const char* texte) {
    if (texte == nullptr) return;
    const size_t lu = std::strlen(tampon);
    if (lu + 1 >= taille) return;
    vst::CopieBornee(tampon + lu, texte, static_cast<int>(taille - lu));
}

long Largeur(const VSTGUI::CBitmap* p) { return p != nullptr ? p->getWidth() : 0; }

// The pop-up's font, for measuring and drawing alike.
VSTGUI::CPolice const kPolicePopUp = VSTGUI::kNormalFontSmall;

long Hauteur(const VSTGUI::CBitmap* p) { return p != nullptr ? p->getHeight() : 0; }

}  // namespace

CPopUp::CPopUp(const VSTGUI::CRect& taille, VSTGUI::CBitmap* premier, VSTGUI::CBitmap* deuxieme,
               VSTGUI::CBitmap* troisieme, VSTGUI::CBitmap* quatrieme, const VSTGUI::CPoint& /*offset*/,
               CInterfaceEffetVst* facade, VSTGUI::CViewContainer* conteneur)
    : VSTGUI::CView(taille),
      pInterfaceEffetVst(facade),
      pFonds{premier, deuxieme, troisieme, quatrieme},
      pConteneur(conteneur),
      pFondCourant(premier),
      lLargeur(Largeur(premier)) {
    setBackground(premier);
}

VSTGUI::CRect CPopUp::RectanglePosition() const {
    return VSTGUI::CRect(iPositionX, iPositionY, iPositionX + lLargeur, iPositionY + Hauteur(pFondCourant));
}

void CPopUp::SetIndexParametre(int iIndex, int iAvecNom) {
    iIndexParametre = iIndex;
    if (iIndex == -1) return;
    szTexte[0] = '\0';
    // Each text lives in the plug-in's one shared buffer: copied before the
    // next is asked for.
    if (pInterfaceEffetVst != nullptr) {
        if (iAvecNom != 0) {
            Ajoute(szTexte, sizeof szTexte, pInterfaceEffetVst->ParamName(iIndex, 0));
            Ajoute(szTexte, sizeof szTexte, " : ");
        }
        Ajoute(szTexte, sizeof szTexte, pInterfaceEffetVst->ParamToValue(iIndex));
        Ajoute(szTexte, sizeof szTexte, " ");
        Ajoute(szTexte, sizeof szTexte, pInterfaceEffetVst->ParamToUnit(iIndex));
    }
    setViewSize(RectanglePosition());
}

long CPopUp::LargeurNecessaire() const { return VSTGUI::CDrawContext::LargeurTexte(szTexte, kPolicePopUp) + 2 * kMarge; }

void CPopUp::SelectTaille() {
    const long lBesoin = LargeurNecessaire();
    // Each test looks at its own bitmap, whatever the one before chose: with
    // the backgrounds from the widest to the narrowest this gives the
    // narrowest wide enough, and the first when none is.
    VSTGUI::CBitmap* pChoisi = pFonds[3];
    if (Largeur(pFonds[3]) < lBesoin) pChoisi = pFonds[2];
    if (Largeur(pFonds[2]) < lBesoin) pChoisi = pFonds[1];
    if (Largeur(pFonds[1]) < lBesoin) pChoisi = pFonds[0];
    setBackground(pChoisi);
    pFondCourant = pChoisi;
    lLargeur = Largeur(pChoisi);
    if (lLargeur < lBesoin && pChoisi != nullptr) {
        // Wider than the widest: that one stretched, within the container.
        lLargeur = lBesoin;
        const long lMax = pConteneur != nullptr ? pConteneur->getViewSize().width() : 0;
        if (lMax > 0 && lLargeur > lMax) lLargeur = lMax;
    }
    setViewSize(RectanglePosition());
}

void CPopUp::SetPosition(int x, int y) {
    iPositionX = x;
    iPositionY = y;
}

void CPopUp::MiseAJourComposant(int /*iTag*/, float /*fValeur*/) {
    setDirty(true);
    invalid();
}

void CPopUp::AddRemoveComposant(int /*iTag*/, int iAffiche_) {
    CPresenceVue::AfficheOuCache(this, pConteneur, iAffiche, iAffiche_);
}

void CPopUp::draw(VSTGUI::CDrawContext* contexte) {
    const VSTGUI::CRect r = RectanglePosition();
    // Drawing is under way: the frame need not be told again.
    setViewSize(r, false);
    if (contexte != nullptr && pFondCourant != nullptr && lLargeur > Largeur(pFondCourant))
        DessineFondEtire(contexte, r);
    else
        VSTGUI::CView::draw(contexte);
    if (contexte != nullptr) {
        contexte->setFont(kPolicePopUp);
        contexte->setFontColor(VSTGUI::kWhiteCColor);
        contexte->drawString(szTexte, VSTGUI::CRect(r.left, r.top, r.right, r.bottom - 10), false,
                             VSTGUI::kTexteCentre);
    }
    setDirty(false);
}

void CPopUp::DessineFondEtire(VSTGUI::CDrawContext* contexte, const VSTGUI::CRect& r) {
    const long w0 = Largeur(pFondCourant);
    const long bord = w0 / 2 < kBordEtire ? w0 / 2 : kBordEtire;
    const long milieu = w0 - 2 * bord;
    pFondCourant->draw(contexte, VSTGUI::CRect(r.left, r.top, r.left + bord, r.bottom), VSTGUI::CPoint(0, 0));
    if (milieu > 0) {
        for (long x = r.left + bord; x < r.right - bord; x += milieu) {
            const long fin = x + milieu < r.right - bord ? x + milieu : r.right - bord;
            pFondCourant->draw(contexte, VSTGUI::CRect(x, r.top, fin, r.bottom), VSTGUI::CPoint(bord, 0));
        }
    }
    pFondCourant->draw(contexte, VSTGUI::CRect(r.right - bord, r.top, r.right, r.bottom), VSTGUI::CPoint(w0 - bord, 0));
}
