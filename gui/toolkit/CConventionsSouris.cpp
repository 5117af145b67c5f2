/*
 * Stateless static helpers that hold the mouse and update rules the panel's controls share. A
 * control calls AppuiCommun at a press, SignaleDeplacement on each move and SignaleRelachement at
 * the release, and all three report the button word to the facade through IndiqueBoutons. A
 * control calls MoletteCommune for the wheel, and MiseAJourCommune or ValeurJouee when the plug-in
 * pushes or holds a value. Nothing is kept between calls: the control owns the state and passes it
 * by reference where a helper must write it back.
 */
#include "gui/toolkit/CConventionsSouris.h"

#include "gui/toolkit/CInterfaceEffetVst.h"
#include "platform/vstgui/CControl.h"
#include "platform/vstgui/ConstantesGui.h"

#include <cmath>

using namespace VSTGUI;

// The result is the word masked by the right-button and Shift bits, so any nonzero answer means
// fine; callers test it only as a truth value.
long CConventionsSouris::Fin(long lBoutons) { return lBoutons & (kBoutonDroit | kShift); }

// A left press with Shift or the right button also down counts as fine, not as left, so Gauche
// answers 0 then.
long CConventionsSouris::Gauche(long lBoutons) { return Fin(lBoutons) ? 0 : lBoutons & kBoutonGauche; }

// With Ctrl held as well the answer is 0, so AppuiCommun neither resets nor stores a default for
// that press.
long CConventionsSouris::Commande(long lBoutons) { return (lBoutons & kControle) ? 0 : lBoutons & kCommande; }

stDrapeauxSouris CConventionsSouris::Drapeaux(long lBoutons) {
    stDrapeauxSouris d;
    d.lFin = Fin(lBoutons);
    d.lGauche = Gauche(lBoutons);
    d.lCommande = Commande(lBoutons);
    return d;
}

stDrapeauxSouris CConventionsSouris::AppuiCommun(CControl* pControle, CInterfaceEffetVst* pFacade, int iTag,
                                                 long lBoutons) {
    const stDrapeauxSouris d = Drapeaux(lBoutons);
    if (pFacade != nullptr) {
        if (d.lCommande && d.lGauche) {
            const float fDefaut = pFacade->GetValeurDefaut(iTag);
            // A default that is not a number would reach the drag and the
            // drawing: the control keeps its value instead.
            if (std::isfinite(fDefaut)) pControle->setValue(fDefaut);
            // The listener is told even when a non-finite default was refused; it then gets the
            // value the control kept.
            pControle->valueChanged();
        }
        // Gauche is 0 whenever the fine flag is set, so one press never both resets to the default
        // and stores a new one.
        if (d.lCommande && d.lFin) pFacade->SetValeurDefaut(iTag, pControle->getValue());
        // The word is reported at every press, with or without Command, after any default change.
        pFacade->IndiqueBoutons(static_cast<int>(lBoutons), iTag);
    }
    return d;
}

void CConventionsSouris::SignaleDeplacement(CInterfaceEffetVst* pFacade, int iTag, long lBoutons) {
    if (pFacade != nullptr && lBoutons != 0) pFacade->IndiqueBoutons(static_cast<int>(lBoutons), iTag);
}

void CConventionsSouris::SignaleRelachement(CInterfaceEffetVst* pFacade, int iTag) {
    if (pFacade != nullptr) pFacade->IndiqueBoutons(0, iTag);
}

bool CConventionsSouris::MoletteCommune(CControl* pControle, CInterfaceEffetVst* pFacade, int iTag, float fDistance,
                                        long lBoutons, float fFacteurFin, float& fIncrement) {
    if (!pControle->getMouseEnabled()) return false;
    // Without a facade the wheel event is taken but changes nothing.
    if (pFacade == nullptr) return true;
    if (lBoutons != 0) pFacade->IndiqueBoutons(static_cast<int>(lBoutons), iTag);
    fIncrement = pFacade->RetourneIncrementMolette();
    float fPas = fIncrement * fDistance;
    // Example: an increment of 0.01, a distance of 2 and a fine factor of 10 give a step of 0.002;
    // a zero factor makes the step infinite or not a number, which the test below drops.
    if (lBoutons & kShift) fPas /= fFacteurFin;
    const float fAvant = pControle->getValue();
    if (std::isfinite(fPas)) {
        pControle->setValue(fAvant + fPas);
        pControle->bounceValue();
    }
    if (pControle->isDirty() && pControle->getListener() != nullptr) {
        // The gesture opens on the value before the turn: the turn's value
        // is told unless it is the same.
        const float fApres = pControle->getValue();
        pControle->setValue(fAvant);
        pControle->beginEdit();
        pControle->setValue(fApres);
        pControle->valueChanged();
        pControle->endEdit();
    }
    return true;
}

void CConventionsSouris::Dit(CControl* pControle, CInterfaceEffetVst* pFacade, int iTag, bool& bMotEnCours,
                             float& fValeurJouee) {
    bMotEnCours = true;
    pControle->valueChanged();
    bMotEnCours = false;
    if (pFacade != nullptr) fValeurJouee = ValeurJouee(pFacade, iTag);
}

bool CConventionsSouris::MiseAJourCommune(CControl* pControle, float fValeur) {
    if (!std::isfinite(fValeur)) return false;
    if (fValeur < 0.f) fValeur = 0.f;
    if (fValeur > 1.f) fValeur = 1.f;
    // The comparison is exact: a pushed value that differs from the shown one only by rounding
    // still causes a redraw.
    if (fValeur == pControle->getValue()) return false;
    pControle->setValue(fValeur);
    pControle->setDirty(true);
    pControle->invalid();
    return true;
}

float CConventionsSouris::ValeurFinie(float fValeur) { return std::isfinite(fValeur) ? fValeur : 0.f; }

float CConventionsSouris::ValeurJouee(CInterfaceEffetVst* pFacade, int iTag) {
    if (pFacade == nullptr) return 0.f;
    float v = pFacade->getParameter(iTag);
    BornePlage(v, 0.f, 1.f);
    return v;
}

void CConventionsSouris::ChangementLook(CView* pVue, CBitmap* const* pLooks, int nbLooks, long lType) {
    if (lType >= 0 && lType < nbLooks && pLooks[lType] != nullptr) pVue->setBackground(pLooks[lType]);
    pVue->setDirty(true);
}

bool CConventionsSouris::DansZone(const CRect& zone, long x, long y) {
    // A zone from 0 to 10 accepts x = 10.
    return x >= zone.left && x <= zone.right && y >= zone.top && y <= zone.bottom;
}

void CConventionsSouris::CopieReglagesSouris(CView* pCopie, const CView& modele) {
    pCopie->setTransparency(modele.getTransparency());
    pCopie->setMouseableArea(modele.getMouseableArea());
    pCopie->setMouseEnabled(modele.getMouseEnabled());
}

void CConventionsSouris::BornePlage(float& fValeur, float fBas, float fHaut) {
    // !(v >= low) also catches a value that is not a number.
    if (!(fValeur >= fBas)) fValeur = fBas;
    if (fValeur > fHaut) fValeur = fHaut;
}
