#include "platform/vstgui/CMenuDeroulant.h"

#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CInjecteurEvenements.h"
#include "platform/vstgui/COptionMenu.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace VSTGUI {

const CColor CMenuDeroulant::kCouleurFond{40, 40, 44, 255};
const CColor CMenuDeroulant::kCouleurCadre{160, 160, 160, 255};
const CColor CMenuDeroulant::kCouleurTexte{255, 255, 255, 255};
const CColor CMenuDeroulant::kCouleurTexteInactif{120, 120, 120, 255};
const CColor CMenuDeroulant::kCouleurSurvol{60, 80, 150, 255};
const CColor CMenuDeroulant::kCouleurSeparateur{110, 110, 110, 255};

namespace {

// The largest stock font smaller than the given one (null: none): a level
// that does not fit the frame in its menu's font tries the smaller ones.
CPolice PoliceSuivante(CPolice police) {
    const CPolice tPolices[] = {kNormalFont, kNormalFontSmall, kNormalFontSmaller, kNormalFontVerySmall};
    CPolice meilleure = nullptr;
    for (CPolice p : tPolices)
        if (p->getSize() < police->getSize() && (meilleure == nullptr || p->getSize() > meilleure->getSize()))
            meilleure = p;
    return meilleure;
}

CPoint Centre(const CRect& r) { return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

}  // namespace

CMenuDeroulant::CMenuDeroulant(COptionMenu* menu, CFrame* frame)
    : CView(frame != nullptr ? CRect(0, 0, frame->getWidth(), frame->getHeight()) : CRect()), pMenu(menu) {
    rectFrame = getViewSize();
    setTransparency(false);
}

CMenuDeroulant::~CMenuDeroulant() {
    for (size_t i = 1; i < niveaux.size(); ++i) niveaux[i].pMenu->forget();
}

COptionMenu* CMenuDeroulant::MenuNiveau(long niveau) const {
    return niveau >= 0 && niveau < NbNiveaux() ? niveaux[niveau].pMenu : nullptr;
}

const char* CMenuDeroulant::TitreDessine(const char* sTitre) {
    if (sTitre == nullptr) return "";
    while (*sTitre == ' ') ++sTitre;
    return sTitre;
}

bool CMenuDeroulant::Mesure(stNiveau& n, long lLargeurUtile, long lHauteurUtile) const {
    COptionMenu* menu = n.pMenu;
    const long nb = std::max(1L, menu->getNbEntries());
    if (lHauteurUtile <= 0) lHauteurUtile = rectFrame.height() - 2 * kBord;
    lHauteurUtile = std::max(1L, lHauteurUtile);
    bool bTient = true;
    // Text widths are measured on a scratch surface in each candidate font.
    cairo_surface_t* pSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    CDrawContext mesure(pSurface);
    CPolice police = menu->getFont() != nullptr ? menu->getFont() : kNormalFont;
    for (;;) {
        mesure.setFont(police);
        long lTexte = 0;
        for (long i = 0; i < menu->getNbEntries(); ++i) {
            const CMenuItem* e = menu->getEntry(i);
            if (!e->isSeparator()) lTexte = std::max(lTexte, mesure.getStringWidth(TitreDessine(e->getTitle())));
        }
        n.police = police;
        n.lHauteurLigne = static_cast<long>(std::ceil(police->getSize())) + kInterligne;
        n.lLargeurColonne = kColonneCoche + kEcartCoche + lTexte + kEspaceTexte + kColonneFleche;
        n.lLignes = std::max(1L, std::min(nb, lHauteurUtile / n.lHauteurLigne));
        n.lColonnes = (nb + n.lLignes - 1) / n.lLignes;
        if (n.lColonnes * n.lLargeurColonne + 2 * kBord <= lLargeurUtile) break;
        CPolice plusPetite = PoliceSuivante(police);
        if (plusPetite == nullptr) {
            // Even the smallest font is too wide: the columns share the
            // room's width and the longest titles are cut at their right.
            n.lLargeurColonne = std::max(1L, (lLargeurUtile - 2 * kBord) / n.lColonnes);
            bTient = false;
            break;
        }
        police = plusPetite;
    }
    cairo_surface_destroy(pSurface);
    return bTient;
}

bool CMenuDeroulant::SousLeParent(stNiveau& n, const CRect& ancre, const std::vector<CRect>& parents, long& x,
                                  long& y) const {
    const CRect& rParent = parents.back();
    y = rParent.bottom - kBord;
    // The columns free below the parent: bounded by the levels before it
    // that reach down there, on the side of the parent each stands.
    long lo = rectFrame.left, hi = rectFrame.right;
    const long xParent = (rParent.left + rParent.right) / 2;
    for (std::size_t i = 0; i + 1 < parents.size(); ++i) {
        const CRect& r = parents[i];
        if (r.bottom <= y + kBord) continue;
        if ((r.left + r.right) / 2 < xParent)
            lo = std::max(lo, r.right - kBord);
        else
            hi = std::min(hi, r.left + kBord);
    }
    const long lHauteur = rectFrame.bottom - y - 2 * kBord;
    if (hi - lo < kLargeurMinSousMenu || lHauteur < kLargeurMinSousMenu / 2 || !Mesure(n, hi - lo, lHauteur))
        return false;
    const long w = n.lColonnes * n.lLargeurColonne + 2 * kBord;
    const long h = n.lLignes * n.lHauteurLigne + 2 * kBord;
    if (y + h > rectFrame.bottom) return false;
    x = std::max(lo, std::min(ancre.left, hi - w));
    return true;
}

CMenuDeroulant::stNiveau CMenuDeroulant::Disposition(COptionMenu* menu, const CRect& ancre,
                                                     const std::vector<CRect>* pParents) const {
    stNiveau n;
    n.pMenu = menu;
    long x = ancre.left, y = ancre.bottom;  // below the face
    if (pParents == nullptr || pParents->empty()) {
        Mesure(n, rectFrame.width());
    } else {
        // Beside the parent's box, at its entry's height, clear of every
        // level it opens from: on the right of them all when the level fits
        // there in its own font, else on their left, else on the roomier
        // side in what that room allows (a smaller font, or past the
        // smallest, columns narrowed to it). With no room for any list
        // beside them, right under its parent (beside the levels before it),
        // in a smaller font if need be. Only when that fails too does it take
        // the roomier side beside its parent alone (over the levels before
        // it), or the whole frame when that side is too narrow for any list.
        // The sub-menu's box meets its parent's on the parent's padding.
        const CRect& rParent = pParents->back();
        long lDroiteParents = rParent.right, lGaucheParents = rParent.left;
        for (const CRect& r : *pParents) {
            lDroiteParents = std::max(lDroiteParents, r.right);
            lGaucheParents = std::min(lGaucheParents, r.left);
        }
        const long xDroite = lDroiteParents - kBord, xGauche = lGaucheParents + kBord;
        const long lDroite = rectFrame.right - xDroite, lGauche = xGauche - rectFrame.left;
        const long yEntree = ancre.top - kBord;
        Mesure(n, rectFrame.width());
        const long wPleine = n.lColonnes * n.lLargeurColonne + 2 * kBord;
        bool bPlace = true;
        if (wPleine <= lDroite) {
            x = xDroite;
        } else if (wPleine <= lGauche) {
            x = xGauche - wPleine;
        } else {
            const bool bDroite = lDroite >= lGauche;
            const long lPlace = bDroite ? lDroite : lGauche;
            if (lPlace >= kLargeurMinSousMenu) {
                Mesure(n, lPlace);
                x = bDroite ? xDroite : xGauche - (n.lColonnes * n.lLargeurColonne + 2 * kBord);
            } else {
                bPlace = false;
            }
        }
        y = yEntree;
        if (!bPlace) {
            // Right under its parent, beside the levels before it.
            stNiveau sous = n;
            if (SousLeParent(sous, ancre, *pParents, x, y)) {
                n = sous;
                bPlace = true;
            }
        }
        if (!bPlace) {
            // Beside the parent alone, on the side with room for the level,
            // else the roomier one in what that room allows.
            y = yEntree;
            const long xD = rParent.right - kBord, xG = rParent.left + kBord;
            const long lD = rectFrame.right - xD, lG = xG - rectFrame.left;
            Mesure(n, rectFrame.width());
            const bool bDroite = wPleine <= lD || (wPleine > lG && lD >= lG);
            const long lPlace = bDroite ? lD : lG;
            if (wPleine > lPlace && lPlace >= kLargeurMinSousMenu) Mesure(n, lPlace);
            const long w = n.lColonnes * n.lLargeurColonne + 2 * kBord;
            x = bDroite ? xD : xG - w;
        }
    }
    const long w = n.lColonnes * n.lLargeurColonne + 2 * kBord;
    const long h = n.lLignes * n.lHauteurLigne + 2 * kBord;
    x = std::max(rectFrame.left, std::min(x, rectFrame.right - w));
    y = std::max(rectFrame.top, std::min(y, rectFrame.bottom - h));
    n.boite = CRect(x, y, x + w, y + h);
    return n;
}

bool CMenuDeroulant::Ouvre() {
    CFrame* frame = pMenu->getFrame();
    if (frame == nullptr || !pMenu->isAttached() || bOuvert) return false;
    CRect face = pMenu->getViewSize();
    const CPoint o = pMenu->getFrameOffset();
    face.offset(o.x, o.y);
    rectFrame = CRect(0, 0, frame->getWidth(), frame->getHeight());
    setViewSize(rectFrame, false);
    setMouseableArea(rectFrame);
    niveaux.clear();
    niveaux.push_back(Disposition(pMenu, face, nullptr));
    remember();  // the frame takes this reference
    if (!frame->addView(this)) {
        forget();
        niveaux.clear();
        return false;
    }
    frame->setModalView(this);
    bOuvert = true;
    Invalide();
    return true;
}

void CMenuDeroulant::Ferme() {
    if (!bOuvert) return;
    bOuvert = false;
    Invalide();
    FermeNiveauxApres(0);
    CFrame* frame = getFrame();
    if (frame != nullptr) {
        if (frame->getModalView() == this) frame->setModalView(nullptr);
        frame->removeView(this, true);  // the menu still holds its own reference
    }
    pMenu->PopUpFerme(this);
}

void CMenuDeroulant::Invalide() {
    CFrame* frame = pMenu->getFrame();
    if (frame == nullptr) return;
    for (const stNiveau& n : niveaux) frame->invalidRect(n.boite);
}

void CMenuDeroulant::FermeNiveauxApres(long niveau) {
    while (NbNiveaux() > niveau + 1) {
        CFrame* frame = getFrame();
        if (frame != nullptr) frame->invalidRect(niveaux.back().boite);
        niveaux.back().pMenu->forget();
        niveaux.pop_back();
    }
    if (niveau >= 0 && niveau < NbNiveaux()) niveaux[niveau].lOuvert = -1;
}

void CMenuDeroulant::AjouteNiveau(long niveauParent, long index) {
    FermeNiveauxApres(niveauParent);
    COptionMenu* sousMenu = niveaux[niveauParent].pMenu->getSubMenu(index);
    if (sousMenu == nullptr) return;
    // A menu already open above (a sub-menu that holds its own parent)
    // is not opened twice.
    for (const stNiveau& n : niveaux)
        if (n.pMenu == sousMenu) return;
    const CRect ancre = RectangleEntree(niveauParent, index);
    std::vector<CRect> parents;
    for (long i = 0; i <= niveauParent; ++i) parents.push_back(niveaux[i].boite);
    stNiveau n = Disposition(sousMenu, ancre, &parents);
    sousMenu->remember();
    niveaux[niveauParent].lOuvert = index;
    niveaux.push_back(n);
    Invalide();
}

CRect CMenuDeroulant::RectangleNiveau(long niveau) const {
    return niveau >= 0 && niveau < NbNiveaux() ? niveaux[niveau].boite : CRect();
}

CRect CMenuDeroulant::RectangleEntree(long niveau, long index) const {
    if (niveau < 0 || niveau >= NbNiveaux()) return CRect();
    const stNiveau& n = niveaux[niveau];
    if (index < 0 || index >= n.pMenu->getNbEntries()) return CRect();
    const long col = index / n.lLignes;
    const long lig = index % n.lLignes;
    const long x = n.boite.left + kBord + col * n.lLargeurColonne;
    const long y = n.boite.top + kBord + lig * n.lHauteurLigne;
    return CRect(x, y, x + n.lLargeurColonne, y + n.lHauteurLigne);
}

CRect CMenuDeroulant::RectangleCoche(long niveau, long index) const {
    CRect r = RectangleEntree(niveau, index);
    if (!r.isEmpty()) r.right = r.left + kColonneCoche;
    return r;
}

long CMenuDeroulant::LignesParColonne(long niveau) const {
    return niveau >= 0 && niveau < NbNiveaux() ? niveaux[niveau].lLignes : 0;
}

long CMenuDeroulant::NbColonnes(long niveau) const {
    return niveau >= 0 && niveau < NbNiveaux() ? niveaux[niveau].lColonnes : 0;
}

CPolice CMenuDeroulant::PoliceNiveau(long niveau) const {
    return niveau >= 0 && niveau < NbNiveaux() ? niveaux[niveau].police : nullptr;
}

std::string CMenuDeroulant::TitreAffiche(long niveau, long index) const {
    if (niveau < 0 || niveau >= NbNiveaux() || index < 0 || index >= niveaux[niveau].pMenu->getNbEntries()) return {};
    const CRect r = RectangleEntree(niveau, index);
    const long lTexte = r.width() - kColonneCoche - kEcartCoche - kColonneFleche - 2 * CDrawContext::kMargeTexte;
    return CDrawContext::CoupeFin(TitreDessine(niveaux[niveau].pMenu->getEntry(index)->getTitle()),
                                  niveaux[niveau].police, lTexte);
}

long CMenuDeroulant::EntreeA(const stNiveau& n, const CPoint& p) const {
    const long x = p.x - (n.boite.left + kBord);
    const long y = p.y - (n.boite.top + kBord);
    if (x < 0 || y < 0) return -1;
    const long col = x / n.lLargeurColonne;
    const long lig = y / n.lHauteurLigne;
    if (col >= n.lColonnes || lig >= n.lLignes) return -1;
    const long index = col * n.lLignes + lig;
    return index < n.pMenu->getNbEntries() ? index : -1;
}

void CMenuDeroulant::DessineNiveau(CDrawContext* contexte, long niveau) const {
    const stNiveau& n = niveaux[niveau];
    contexte->setFillColor(kCouleurFond);
    contexte->fillRect(n.boite);
    contexte->setFrameColor(kCouleurCadre);
    contexte->setLineWidth(1);
    contexte->drawRect(n.boite);
    contexte->setFont(n.police);
    const long nb = n.pMenu->getNbEntries();
    for (long i = 0; i < nb; ++i) {
        const CMenuItem* e = n.pMenu->getEntry(i);
        const CRect r = RectangleEntree(niveau, i);
        if (e->isSeparator()) {
            const long y = (r.top + r.bottom) / 2;
            contexte->setFrameColor(kCouleurSeparateur);
            contexte->setLineWidth(1);
            contexte->moveTo(CPoint(r.left + 2, y));
            contexte->lineTo(CPoint(r.right - 3, y));
            continue;
        }
        if ((i == n.lSurvol && e->isEnabled()) || i == n.lOuvert) {
            contexte->setFillColor(kCouleurSurvol);
            contexte->fillRect(r);
        }
        const CColor couleur = e->isEnabled() ? kCouleurTexte : kCouleurTexteInactif;
        if (n.pMenu->MontreCoche(i)) {
            // A check mark in the tick column.
            contexte->setFrameColor(couleur);
            contexte->setLineWidth(2);
            const long h = r.height();
            contexte->moveTo(CPoint(r.left + 3, r.top + h / 2));
            contexte->lineTo(CPoint(r.left + 6, r.top + h - 4));
            contexte->lineTo(CPoint(r.left + kColonneCoche - 3, r.top + 3));
            contexte->setLineWidth(1);
        }
        CRect rTexte(r.left + kColonneCoche + kEcartCoche, r.top, r.right - kColonneFleche, r.bottom);
        contexte->setFontColor(couleur);
        // In the level's font always: a title longer than its column (the
        // columns narrowed to the frame) is cut with an ellipsis, never
        // drawn smaller.
        const std::string sTitre =
            contexte->CoupeFin(TitreDessine(e->getTitle()), rTexte.width() - 2 * CDrawContext::kMargeTexte);
        contexte->drawString(sTitre.c_str(), rTexte, false, kTexteGauche);
        if (e->getSubmenu() != nullptr) {
            // An arrow pointing to where the sub-menu opens.
            const long xa = r.right - kColonneFleche + 3;
            const long ym = (r.top + r.bottom) / 2;
            contexte->setFrameColor(couleur);
            contexte->setLineWidth(1);
            for (long k = 0; k < 4; ++k) {
                contexte->moveTo(CPoint(xa + k, ym - 3 + k));
                contexte->lineTo(CPoint(xa + k, ym + 3 - k));
            }
        }
    }
}

void CMenuDeroulant::draw(CDrawContext* contexte) {
    for (long niveau = 0; niveau < NbNiveaux(); ++niveau) DessineNiveau(contexte, niveau);
    setDirty(false);
}

long CMenuDeroulant::onMouseDown(CPoint& point, const long& /*boutons*/) {
    if (!bOuvert) return kSourisTraiteSansSuite;
    // The topmost level under the point takes the press.
    for (long niveau = NbNiveaux() - 1; niveau >= 0; --niveau) {
        stNiveau& n = niveaux[niveau];
        if (!n.boite.Contient(point)) continue;
        const long index = EntreeA(n, point);
        if (index < 0) return kSourisTraiteSansSuite;  // the level's padding
        CMenuItem* e = n.pMenu->getEntry(index);
        if (!e->isEnabled() || e->isSeparator()) return kSourisTraiteSansSuite;
        if (e->getSubmenu() != nullptr) {
            AjouteNiveau(niveau, index);
            return kSourisTraiteSansSuite;
        }
        // Closed first, so the listener finds the frame no longer modal. The
        // menu is held while its listener runs (which may rebuild or remove it).
        COptionMenu* choisi = n.pMenu;
        CFrame* frame = getFrame();
        choisi->remember();
        remember();
        Ferme();
        choisi->ChoisitEntree(index, frame);
        choisi->forget();
        forget();
        return kSourisTraiteSansSuite;
    }
    Ferme();  // a press outside the pop-up picks nothing
    return kSourisTraiteSansSuite;
}

long CMenuDeroulant::onMouseUp(CPoint& /*point*/, const long& /*boutons*/) { return kSourisTraite; }

long CMenuDeroulant::onMouseMoved(CPoint& point, const long& /*boutons*/) {
    for (long niveau = 0; niveau < NbNiveaux(); ++niveau) {
        stNiveau& n = niveaux[niveau];
        const long survol = n.boite.Contient(point) ? EntreeA(n, point) : -1;
        if (survol != n.lSurvol) {
            n.lSurvol = survol;
            CFrame* frame = getFrame();
            if (frame != nullptr) frame->invalidRect(n.boite);
        }
    }
    return kSourisTraite;
}

bool CMenuDeroulant::onWheel(const CPoint& /*point*/, const float& /*distance*/, const long& /*boutons*/) {
    return true;  // nothing beneath the pop-up scrolls while it is up
}

bool CMenuDeroulant::onKeyDown(const stToucheClavier& touche) {
    if (touche.lToucheVirtuelle == kToucheEchap) {
        Ferme();
        return true;
    }
    return false;
}

bool CMenuDeroulant::isTypeOf(const char* nom) const {
    return std::strcmp(nom, "CMenuDeroulant") == 0 || CView::isTypeOf(nom);
}

bool CMenuDeroulant::ChoixParChemin(CInjecteurEvenements& injecteur, COptionMenu* menu, const long* chemin,
                                    size_t nbIndices) {
    if (menu == nullptr || nbIndices == 0 || menu->getFrame() != injecteur.getFrame() || !menu->isAttached())
        return false;
    CRect face = menu->getMouseableArea();
    const CPoint o = menu->getFrameOffset();
    face.offset(o.x, o.y);
    const CPoint c = Centre(face);
    if (!menu->isPopUpOpen()) injecteur.Clic(c.x, c.y, kBoutonGauche);
    CMenuDeroulant* popUp = menu->getPopUp();
    if (popUp == nullptr) return false;
    popUp->remember();
    bool bChoisi = false;
    for (size_t k = 0; k < nbIndices; ++k) {
        COptionMenu* m = popUp->MenuNiveau(static_cast<long>(k));
        CMenuItem* e = m != nullptr ? m->getEntry(chemin[k]) : nullptr;
        const bool bDernier = k + 1 == nbIndices;
        // An intermediate step must open a sub-menu; the last must be an
        // entry that can be chosen.
        if (e == nullptr || (!bDernier && (e->getSubmenu() == nullptr || !e->isEnabled())) ||
            (bDernier && (!e->isSelectable() || e->getSubmenu() != nullptr)))
            break;
        const CPoint p = Centre(popUp->RectangleEntree(static_cast<long>(k), chemin[k]));
        injecteur.Clic(p.x, p.y, kBoutonGauche);
        if (bDernier) bChoisi = !popUp->EstOuvert();
    }
    if (popUp->EstOuvert()) injecteur.Touche(0, kToucheEchap);
    popUp->forget();
    return bChoisi;
}

}  // namespace VSTGUI
