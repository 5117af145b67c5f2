/*
 * Lays out, draws and drives the file panel. Every zone (the buttons, the toggle, the name field,
 * the list) is worked out again from the box, the save style and the filter each time it is asked
 * for, so draw, onMouseDown and onWheel always agree on where things are. The list's state is
 * lPremier (first row shown) and lSelection (selected file), both indices into folders-then-files,
 * and both reset whenever the listing changes. Valide turns the selection or the typed name into a
 * path, runs the caller's check, and only then moves etat from kEnCours to kChoisi; Annule moves
 * it to kAnnule. Once etat leaves kEnCours, presses and keys no longer change anything.
 */
#include "platform/vstgui/CPanneauFichiers.h"

#include "platform/vst/ChainesVst.h"
#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/CFrame.h"

#include <algorithm>
#include <cstring>

namespace VSTGUI {

const CColor CPanneauFichiers::kCouleurVoile{0, 0, 0, 128};
const CColor CPanneauFichiers::kCouleurFond{48, 48, 52, 255};
const CColor CPanneauFichiers::kCouleurMessage{255, 150, 110, 255};
const CColor CPanneauFichiers::kCouleurCadre{170, 170, 170, 255};
const CColor CPanneauFichiers::kCouleurTexte{255, 255, 255, 255};
const CColor CPanneauFichiers::kCouleurDossier{150, 200, 255, 255};
const CColor CPanneauFichiers::kCouleurSelection{60, 80, 150, 255};
const CColor CPanneauFichiers::kCouleurChamp{20, 20, 20, 255};

namespace {

// The panel's box: centred in the frame, at most 460 x 360, 10 pixels off
// the frame's edges when the frame is smaller.
CRect BoitePanneau(const CRect& frame) {
    // Worked: a frame 300 high gives h = min(360, 280) = 280 and y = top + 10; a frame under 20
    // pixels gives a size of 0, never a negative one.
    const long w = std::max(0L, std::min(460L, frame.width() - 20));
    const long h = std::max(0L, std::min(360L, frame.height() - 20));
    const long x = frame.left + (frame.width() - w) / 2;
    const long y = frame.top + (frame.height() - h) / 2;
    return CRect(x, y, x + w, y + h);
}

}  // namespace

CPanneauFichiers::CPanneauFichiers(const CRect& rectFrame, bool sauvegarde, const char* titre,
                                   const std::string& sDossier, const std::string& sFiltre)
    : CView(rectFrame), bSauvegarde(sauvegarde), boite(BoitePanneau(rectFrame)) {
    vst::CopieDansTableau(szTitre, titre);
    liste.SetFiltre(sFiltre);
    // Falls back to the home folder, then to the root, when the given folder cannot be read.
    if (!liste.Lis(sDossier) && !liste.Lis(CListeDossier::DossierMaison())) liste.Lis("/");
}

void CPanneauFichiers::Invalide() {
    // The redraw is requested only while the panel has a frame.
    CFrame* frame = getFrame();
    if (frame != nullptr) frame->invalidRect(getViewSize());
}

void CPanneauFichiers::Annule() {
    // Only a running panel can be cancelled, so an answer already chosen is never cleared.
    if (etat != kEnCours) return;
    etat = kAnnule;
    sReponse.clear();
}

bool CPanneauFichiers::VaDans(const std::string& sDossier) {
    // Scroll and selection are reset only after a successful read; they index the new listing.
    if (!liste.Lis(sDossier)) return false;
    lPremier = 0;
    lSelection = -1;
    Invalide();
    return true;
}

long CPanneauFichiers::NbEntrees() const {
    return static_cast<long>(liste.Dossiers().size() + liste.Fichiers().size());
}

const std::string& CPanneauFichiers::NomEntree(long i) const {
    const long nd = static_cast<long>(liste.Dossiers().size());
    // Folders come first: with 3 folders, i = 4 names file 1. The caller keeps i in
    // 0..NbEntrees()-1.
    return i < nd ? liste.Dossiers()[static_cast<size_t>(i)] : liste.Fichiers()[static_cast<size_t>(i - nd)];
}

CRect CPanneauFichiers::RectangleZone(eZone zone) const {
    // Zones are stacked from the bottom up: the button row, then the name field in save style,
    // then the toggle when there is a filter. The list takes whatever height is left.
    const long L = boite.left + kMarge, R = boite.right - kMarge;
    const CRect boutons(L, boite.bottom - kMarge - kHauteurBouton, R, boite.bottom - kMarge);
    long bas = boutons.top - kMarge;
    CRect champNom, tous;
    if (bSauvegarde) {
        // Starts 40 pixels in, leaving room for the "Name:" label that draw puts to its left.
        champNom = CRect(L + 40, bas - kHauteurLigne - 2, R, bas);
        bas = champNom.top - kMarge;
    }
    if (liste.AFiltre()) {
        tous = CRect(L, bas - kHauteurLigne, L + 100, bas);
        bas = tous.top - kMarge;
    }
    switch (zone) {
        case kZoneValider:
            return CRect(R - kLargeurBouton, boutons.top, R, boutons.bottom);
        case kZoneAnnuler:
            return CRect(R - 2 * kLargeurBouton - kMarge, boutons.top, R - kLargeurBouton - kMarge, boutons.bottom);
        case kZoneTousFichiers:
            return tous;
        case kZoneNom:
            return champNom;
        case kZoneListe: {
            // Below the title and folder lines plus 4 pixels. Worked: box top 100 gives 100 + 6 +
            // 32 + 4 = 142. When the stack above reaches this, the list is empty and draw skips
            // it.
            const long haut = boite.top + kMarge + 2 * kHauteurLigne + 4;
            return bas > haut ? CRect(L, haut, R, bas) : CRect();
        }
    }
    return CRect();
}

long CPanneauFichiers::NbLignesListe() const {
    // At least one row even when the list has no room. Worked: a 100-pixel list shows 100 / 16 = 6
    // rows.
    return std::max(1L, RectangleZone(kZoneListe).height() / kHauteurLigne);
}

void CPanneauFichiers::Defile(long nbLignes) {
    // Worked: 20 entries and 6 rows clamp lPremier to 0..14, so the last page is always full.
    const long maxi = std::max(0L, NbEntrees() - NbLignesListe());
    const long nouveau = std::max(0L, std::min(maxi, lPremier + nbLignes));
    if (nouveau != lPremier) {
        lPremier = nouveau;
        Invalide();
    }
}

CRect CPanneauFichiers::RectangleEntree(const std::string& sNom) {
    long i = 0;
    for (; i < NbEntrees(); ++i)
        if (NomEntree(i) == sNom) break;
    // An unknown name answers an empty rectangle and scrolls nothing.
    if (i == NbEntrees()) return CRect();
    // Scrolled into view, as a user would scroll to it.
    const long n = NbLignesListe();
    // Worked: entry 2 with lPremier 5 scrolls up by 3. Entry 12 with lPremier 5 and 6 rows scrolls
    // down by 12 - 11 + 1 = 2, so it becomes the last row shown.
    if (i < lPremier) Defile(i - lPremier);
    if (i >= lPremier + n) Defile(i - (lPremier + n) + 1);
    const CRect zl = RectangleZone(kZoneListe);
    const long y = zl.top + (i - lPremier) * kHauteurLigne;
    return CRect(zl.left, y, zl.right, y + kHauteurLigne);
}

void CPanneauFichiers::Valide() {
    if (etat != kEnCours) return;
    std::string sChemin;
    if (bSauvegarde) {
        // An empty name gives no answer and no message; the panel stays up.
        if (nom.Longueur() == 0) return;
        // The name as typed, joined to the folder (an absolute name as it is).
        sChemin = liste.Chemin(nom.Texte());
    } else {
        // Open needs a selected file. Folders are entered by a press and are never answered.
        if (lSelection < 0 || lSelection >= NbEntrees() || EstDossier(lSelection)) return;
        sChemin = liste.Chemin(NomEntree(lSelection));
    }
    // Without a check every path is accepted. A refusal is kept in sMessage for draw, and etat
    // stays kEnCours.
    sMessage = fControle ? fControle(sChemin) : std::string();
    if (!sMessage.empty()) {
        Invalide();
        return;
    }
    sReponse = sChemin;
    etat = kChoisi;
    Invalide();
}

void CPanneauFichiers::draw(CDrawContext* contexte) {
    // The veil covers the whole frame first, then the box is drawn over it.
    contexte->setFillColor(kCouleurVoile);
    contexte->fillRect(getViewSize());
    contexte->setFillColor(kCouleurFond);
    contexte->fillRect(boite);
    contexte->setFrameColor(kCouleurCadre);
    contexte->setLineWidth(1);
    contexte->drawRect(boite);
    contexte->setFont(kNormalFontSmall);

    const long L = boite.left + kMarge, R = boite.right - kMarge;
    long y = boite.top + kMarge;
    contexte->setFontColor(kCouleurTexte);
    contexte->drawString(szTitre, CRect(L, y, R, y + kHauteurLigne), false, kTexteGauche);
    y += kHauteurLigne;
    contexte->setFontColor(kCouleurDossier);
    contexte->drawString(liste.Dossier().c_str(), CRect(L, y, R, y + kHauteurLigne), false, kTexteGauche);

    const CRect zl = RectangleZone(kZoneListe);
    if (!zl.isEmpty()) {
        contexte->setFillColor(kCouleurChamp);
        contexte->fillRect(zl);
        const long n = NbLignesListe();
        // Stops at whichever comes first, the row count or the end of the listing.
        for (long k = 0; k < n && lPremier + k < NbEntrees(); ++k) {
            const long i = lPremier + k;
            const CRect r(zl.left, zl.top + k * kHauteurLigne, zl.right, zl.top + (k + 1) * kHauteurLigne);
            if (i == lSelection) {
                contexte->setFillColor(kCouleurSelection);
                contexte->fillRect(r);
            }
            const bool bDossier = EstDossier(i);
            std::string s = NomEntree(i);
            if (bDossier) s += "/";
            contexte->setFontColor(bDossier ? kCouleurDossier : kCouleurTexte);
            contexte->drawString(s.c_str(), CRect(r.left + 4, r.top, r.right - 6, r.bottom), false, kTexteGauche);
        }
        if (NbEntrees() > n) {
            // Where the rows shown sit in the whole list: a thin bar on the right.
            const long h = zl.height();
            // Multiplying before dividing keeps the integer result exact enough. Worked: h 96, 20
            // entries, lPremier 7 and 6 rows give a bar from top + 33 to top + 62. It is never
            // less than 4 pixels tall.
            const long haut = zl.top + h * lPremier / NbEntrees();
            const long bas = zl.top + h * std::min(NbEntrees(), lPremier + n) / NbEntrees();
            contexte->setFillColor(kCouleurCadre);
            contexte->fillRect(CRect(zl.right - 4, haut, zl.right - 1, std::max(bas, haut + 4)));
        }
    }

    if (liste.AFiltre()) {
        // The toggle: a box, ticked when every file is shown.
        const CRect t = RectangleZone(kZoneTousFichiers);
        const CRect caseACocher(t.left, t.top + 3, t.left + 10, t.top + 13);
        contexte->setFrameColor(kCouleurCadre);
        contexte->drawRect(caseACocher);
        if (liste.GetTousFichiers()) {
            contexte->setFillColor(kCouleurTexte);
            contexte->fillRect(CRect(caseACocher.left + 2, caseACocher.top + 2, caseACocher.right - 2,
                                     caseACocher.bottom - 2));
        }
        contexte->setFontColor(kCouleurTexte);
        contexte->drawString("All files", CRect(t.left + 14, t.top, t.right, t.bottom), false, kTexteGauche);
    }

    if (bSauvegarde) {
        const CRect c = RectangleZone(kZoneNom);
        contexte->setFontColor(kCouleurTexte);
        contexte->drawString("Name:", CRect(L, c.top, c.left, c.bottom), false, kTexteGauche);
        contexte->setFillColor(kCouleurChamp);
        contexte->fillRect(c);
        contexte->setFrameColor(kCouleurCadre);
        contexte->drawRect(c);
        contexte->drawString(nom.Texte(), CRect(c.left + 3, c.top, c.right - 3, c.bottom), false, kTexteGauche);
    }

    if (!sMessage.empty()) {
        // Why the last answer was refused, left of the buttons.
        const CRect a = RectangleZone(kZoneAnnuler);
        contexte->setFontColor(kCouleurMessage);
        contexte->drawString(sMessage.c_str(), CRect(L, a.top, a.left - kMarge, a.bottom), false, kTexteGauche);
    }

    const eZone tBoutons[] = {kZoneAnnuler, kZoneValider};
    for (eZone z : tBoutons) {
        const CRect b = RectangleZone(z);
        contexte->setFillColor(kCouleurChamp);
        contexte->fillRect(b);
        contexte->setFrameColor(kCouleurCadre);
        contexte->drawRect(b);
        contexte->setFontColor(kCouleurTexte);
        const char* s = z == kZoneAnnuler ? "Cancel" : (bSauvegarde ? "Save" : "Open");
        contexte->drawString(s, b, false, kTexteCentre);
    }
    // Clears the dirty flag once the whole panel is drawn.
    setDirty(false);
}

long CPanneauFichiers::onMouseDown(CPoint& point, const long& boutons) {
    // Presses other than a left press, and any press after the answer, are still answered as
    // handled.
    if (etat != kEnCours || (boutons & kBoutonGauche) == 0) return kSourisTraiteSansSuite;
    if (RectangleZone(kZoneAnnuler).Contient(point)) {
        Annule();
        // Annule does not invalidate, so the redraw is requested here, as in onKeyDown.
        Invalide();
    } else if (RectangleZone(kZoneValider).Contient(point)) {
        Valide();
    } else if (liste.AFiltre() && RectangleZone(kZoneTousFichiers).Contient(point)) {
        liste.SetTousFichiers(!liste.GetTousFichiers());
        // The folder is read again under the new filter; the old indices no longer apply, so
        // scroll and selection reset.
        liste.Relis();
        lPremier = 0;
        lSelection = -1;
        Invalide();
    } else if (RectangleZone(kZoneListe).Contient(point)) {
        // Worked: a press 40 pixels below the list top with lPremier 3 is row 2, so entry 5. A
        // press on the blank rows past the end does nothing.
        const long i = lPremier + (point.y - RectangleZone(kZoneListe).top) / kHauteurLigne;
        if (i < NbEntrees()) {
            if (EstDossier(i)) {
                VaDans(liste.Chemin(NomEntree(i)));
            } else {
                lSelection = i;
                // In save style the file's name goes into the field, so Save answers that name.
                if (bSauvegarde) nom.SetTexte(NomEntree(i).c_str());
                Invalide();
            }
        }
    }
    return kSourisTraiteSansSuite;
}

// Releases and moves are answered as handled and change nothing.
long CPanneauFichiers::onMouseUp(CPoint& /*point*/, const long& /*boutons*/) { return kSourisTraite; }

long CPanneauFichiers::onMouseMoved(CPoint& /*point*/, const long& /*boutons*/) { return kSourisTraite; }

bool CPanneauFichiers::onWheel(const CPoint& point, const float& distance, const long& /*boutons*/) {
    // Only the sign of the distance counts: three rows per event, whatever the distance's size.
    if (RectangleZone(kZoneListe).Contient(point)) Defile(distance > 0.f ? -3 : 3);  // wheel up scrolls up
    // The wheel is taken even outside the list.
    return true;
}

bool CPanneauFichiers::onKeyDown(const stToucheClavier& touche) {
    // Once answered, the panel takes no more keys.
    if (etat != kEnCours) return false;
    switch (touche.lToucheVirtuelle) {
        case kToucheEchap:
            Annule();
            Invalide();
            return true;
        case kToucheRetour:
        case kToucheEntree:
            Valide();
            return true;
        default:
            break;
    }
    // Any other key goes to the name field, and only in save style; otherwise it is not taken.
    if (bSauvegarde && nom.Touche(touche)) {
        Invalide();
        return true;
    }
    return false;
}

bool CPanneauFichiers::isTypeOf(const char* n) const {
    return std::strcmp(n, "CPanneauFichiers") == 0 || CView::isTypeOf(n);
}

}  // namespace VSTGUI
