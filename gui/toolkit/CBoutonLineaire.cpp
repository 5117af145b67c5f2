/*
 * Implements the fader: the constructor turns the descriptor's positions and offset into a travel
 * and an origin kept in etat, RectPoignee places the handle from value along that travel, and the
 * mouse handlers run a drag that starts on the press, measures its distance from the press point
 * and ends on release. While held, SuitValeurJouee rebases the drag's start whenever the plug-in's
 * played value changes, so onMouseMoved, onMouseUp and MiseAJourComposant all pass through it
 * before showing a value.
 */
#include "gui/toolkit/CBoutonLineaire.h"

#include "gui/toolkit/CBandeImages.h"
#include "gui/toolkit/CConventionsSouris.h"
#include "gui/toolkit/CInterfaceEffetVst.h"
#include "gui/toolkit/CPresenceVue.h"
#include "platform/vstgui/CBitmap.h"

#include <cmath>
#include <cstring>

using namespace VSTGUI;

CBoutonLineaire::CBoutonLineaire(const CRect& taille, CControlListener* pListener, long lTag, int iPositionMin,
                                 int iPositionMax, CBitmap* pPoignee, CBitmap* pFond, const CPoint& decalage,
                                 CInterfaceEffetVst* pFacade, CViewContainer* pConteneur, float fFacteurFin,
                                 const CRect& rectFrame, int iHorizontal)
    : CVerticalSlider(taille, pListener, lTag, iPositionMin, iPositionMax, pPoignee, pFond, decalage) {
    etat.pConteneur = pConteneur;
    etat.pFacade = pFacade;
    etat.fFacteurFin = fFacteurFin;
    if (pFacade != nullptr) {
        // The first value is the plug-in's own value for the tag; without a facade it stays as the
        // base class set it.
        value = CConventionsSouris::ValeurFinie(pFacade->getParameter(static_cast<int>(lTag)));
        etat.fIncrementMolette = pFacade->RetourneIncrementMolette();
    }
    etat.zoneAppuiFrame = rectFrame;
    // The hit zone is shifted by the same offset as the bitmaps, so GetIndexVST tests points in
    // the same coordinates.
    etat.zoneAppuiFrame.offset(decalage.x, decalage.y);
    etat.iAffiche = 1;
    etat.iGauche = static_cast<int>(taille.left);
    etat.iHaut = static_cast<int>(taille.top);
    etat.iDecalageX = static_cast<int>(decalage.x);
    etat.iDecalageY = static_cast<int>(decalage.y);
    // Travel in pixels, e.g. positions 10 and 110 give 100; ChangementTypeComposant recomputes it
    // from the bitmaps.
    etat.iCourse = iPositionMax - iPositionMin;
    etat.iPositionMin = iPositionMin;
    etat.iHorizontal = iHorizontal;
    etat.pLooksPoignee[0] = pPoignee;
}

CBoutonLineaire::CBoutonLineaire(const CBoutonLineaire& modele, stCopie)
    : CVerticalSlider(modele.size, modele.listener, modele.tag, modele.lPositionMin, modele.lPositionMax,
                      modele.pPoignee, modele.pBackground, modele.offset) {
    // The whole state is copied, container, facade and bitmap pointers included; the copy shares
    // them rather than owning them.
    etat = modele.etat;
    value = modele.value;
    CConventionsSouris::CopieReglagesSouris(this, modele);
}

CView* CBoutonLineaire::newCopy() const { return new CBoutonLineaire(*this, stCopie{}); }

bool CBoutonLineaire::isTypeOf(const char* sNom) const {
    return (sNom && std::strcmp(sNom, "CBoutonLineaire") == 0) || CVerticalSlider::isTypeOf(sNom);
}

void CBoutonLineaire::setImageBouton(int iLook, CBitmap* pBitmap) {
    if (iLook >= 0 && iLook < 3 && pBitmap != nullptr) etat.pLooksPoignee[iLook] = pBitmap;
}

CRect CBoutonLineaire::RectPoignee() const {
    const long lLargeur = pPoignee ? pPoignee->getWidth() : 0;
    const long lHauteur = pPoignee ? pPoignee->getHeight() : 0;
    // A negative travel counts as 0, which pins the handle at iPositionMin.
    const long lCourse = etat.iCourse > 0 ? etat.iCourse : 0;
    // The pixel offset along the travel, from a finite value inside 0..1.
    const double v = static_cast<double>(value);
    if (etat.iHorizontal) {
        const long lCentre = etat.iGauche + etat.iDecalageX + etat.iPositionMin +
                             CBandeImages::IndexBorne(static_cast<double>(lCourse) * v, 0, lCourse);
        const long lGauche = lCentre - lLargeur / 2;
        return CRect(lGauche, etat.iHaut, lGauche + lLargeur, etat.iHaut + lHauteur);
    }
    // Vertical runs the other way: value 1 is the top. Travel 100 and value 0.25 put the centre 75
    // px below top + iPositionMin, then half the handle height is taken off.
    const long lCentre = etat.iHaut + etat.iPositionMin +
                         CBandeImages::IndexBorne(static_cast<double>(lCourse) * (1.0 - v), 0, lCourse);
    const long lHaut = lCentre - lHauteur / 2;
    const long lGauche = etat.iGauche + etat.iDecalageX;
    return CRect(lGauche, lHaut, lGauche + lLargeur, lHaut + lHauteur);
}

void CBoutonLineaire::draw(CDrawContext* pContexte) {
    if (pBackground) pBackground->draw(pContexte, size);
    if (pPoignee) pPoignee->draw(pContexte, RectPoignee());
    setDirty(false);
}

long CBoutonLineaire::onMouseDown(CPoint& point, const long& lBoutons) {
    // The gesture first, when the press takes the handle or resets the
    // default: a reset is then its first value.
    const stDrapeauxSouris d0 = CConventionsSouris::Drapeaux(lBoutons);
    // Decided before AppuiCommun so that a Command-click reset it performs already falls inside an
    // open edit.
    const bool bGeste = CConventionsSouris::DansZone(RectPoignee(), point.x, point.y) || (d0.lCommande && d0.lGauche);
    if (bGeste) beginEdit();
    const stDrapeauxSouris d = CConventionsSouris::AppuiCommun(this, etat.pFacade, static_cast<int>(tag), lBoutons);
    etat.lFin = d.lFin;
    etat.lGauche = d.lGauche;
    etat.lCommande = d.lCommande;
    etat.rectPoignee = RectPoignee();
    // A press off the handle is not a drag; the edit opened only for a reset is closed here.
    if (!CConventionsSouris::DansZone(etat.rectPoignee, point.x, point.y)) {
        // The reset to the default may have moved the handle.
        if (isDirty()) invalid();
        if (bGeste) endEdit();
        return kSourisNonTraite;
    }
    // The press offset from the control's edge fixes the origin every later move measures its
    // distance from.
    etat.iDecalageAppui = static_cast<int>(etat.iHorizontal ? point.x - etat.iGauche : point.y - etat.iHaut);
    etat.fValeurDepart = value;
    etat.bGlisse = true;
    etat.lDistance = 0;
    etat.fCourse = static_cast<float>(etat.iCourse);
    etat.fValeurJouee = CConventionsSouris::ValeurJouee(etat.pFacade, static_cast<int>(tag));
    invalid();
    return kSourisTraite;
}

void CBoutonLineaire::SuitValeurJouee() {
    if (!etat.bGlisse || etat.pFacade == nullptr) return;
    const float v = CConventionsSouris::ValeurJouee(etat.pFacade, static_cast<int>(tag));
    if (v == etat.fValeurJouee) return;
    etat.fValeurJouee = v;
    // value = start - distance / travel: the start that gives v for the
    // distance already dragged.
    if (etat.fCourse > 0.f && std::isfinite(etat.fCourse))
        etat.fValeurDepart = v + static_cast<float>(etat.lDistance) / etat.fCourse;
    else
        etat.fValeurDepart = v;
    CConventionsSouris::MiseAJourCommune(this, v);
}

void CBoutonLineaire::Dit() {
    CConventionsSouris::Dit(this, etat.pFacade, static_cast<int>(tag), etat.bMotEnCours, etat.fValeurJouee);
}

long CBoutonLineaire::onMouseMoved(CPoint& point, const long& lBoutons) {
    // Moves with no button pressed are left to others; moves without an accepted press are
    // swallowed.
    if (lBoutons == 0) return kSourisNonTraite;
    if (!etat.bGlisse) return kSourisTraite;
    etat.lFin = CConventionsSouris::Fin(lBoutons);
    etat.lGauche = CConventionsSouris::Gauche(lBoutons);
    CConventionsSouris::SignaleDeplacement(etat.pFacade, static_cast<int>(tag), lBoutons);
    // A value set elsewhere since the last move is where the drag goes on from.
    SuitValeurJouee();
    if (etat.iCourse > 0) {
        // Measured from the press position: up and right increase.
        const long d = etat.iHorizontal ? (etat.iGauche + etat.iDecalageAppui) - point.x
                                        : point.y - (etat.iHaut + etat.iDecalageAppui);
        // With the fine modifier the travel is stretched, e.g. 100 px and factor 4 need 400 px for
        // the full range.
        const float fCourse = static_cast<float>(etat.iCourse) * (etat.lFin ? etat.fFacteurFin : 1.f);
        etat.lDistance = d;
        etat.fCourse = fCourse;
        const float fNouvelle = etat.fValeurDepart - static_cast<float>(d) / fCourse;
        // A non-finite result leaves the value unchanged; bounceValue then holds it in range.
        if (std::isfinite(fNouvelle)) value = fNouvelle;
        bounceValue();
    }
    Dit();
    // Command and the fine modifier together make the dragged value the new default.
    if (etat.lCommande && etat.lFin && etat.pFacade != nullptr)
        etat.pFacade->SetValeurDefaut(static_cast<int>(tag), value);
    if (isDirty()) invalid();
    return kSourisTraite;
}

long CBoutonLineaire::onMouseUp(CPoint&, const long&) {
    CConventionsSouris::SignaleRelachement(etat.pFacade, static_cast<int>(tag));
    // Set elsewhere since the last move: shown as the plug-in holds it.
    SuitValeurJouee();
    etat.bGlisse = false;
    if (isDirty()) invalid();
    endEdit();
    return kSourisTraite;
}

bool CBoutonLineaire::onWheel(const CPoint&, const float& fDistance, const long& lBoutons) {
    return CConventionsSouris::MoletteCommune(this, etat.pFacade, static_cast<int>(tag), fDistance, lBoutons,
                                              etat.fFacteurFin, etat.fIncrementMolette);
}

void CBoutonLineaire::MiseAJourComposant(int, float fValeur) {
    // Held: a value set elsewhere is shown as the plug-in holds it, and the
    // drag follows it; the echo of the fader's own word is shown as it comes.
    if (etat.bGlisse && !etat.bMotEnCours && etat.pFacade != nullptr) {
        SuitValeurJouee();
        return;
    }
    CConventionsSouris::MiseAJourCommune(this, fValeur);
}

void CBoutonLineaire::ChangementTypeComposant(int, long lStyle) {
    if (lStyle >= 0 && lStyle < 3 && etat.pLooksPoignee[lStyle] != nullptr) setHandle(etat.pLooksPoignee[lStyle]);
    // The geometry follows the handle now in use: it runs the whole
    // background, without the descriptor's margins.
    const long lTaillePoignee = pPoignee ? (etat.iHorizontal ? pPoignee->getWidth() : pPoignee->getHeight()) : 0;
    const long lTailleFond =
        pBackground ? (etat.iHorizontal ? pBackground->getWidth() : pBackground->getHeight()) : 0;
    // Example: a 20 px handle on a 120 px background gives iPositionMin 10 and travel 100, so the
    // handle centre runs 10..110.
    etat.iPositionMin = static_cast<int>(lTaillePoignee / 2);
    etat.iCourse = static_cast<int>(lTailleFond - 2 * etat.iPositionMin);
    setDirty(true);
}

void CBoutonLineaire::AddRemoveComposant(int, int iAffiche) {
    CPresenceVue::AfficheOuCache(this, etat.pConteneur, etat.iAffiche, iAffiche);
}

int CBoutonLineaire::GetIndexVST(int x, int y) {
    // Answers the tag only for points inside the offset hit zone, otherwise -1.
    return CConventionsSouris::DansZone(etat.zoneAppuiFrame, x, y) ? static_cast<int>(tag) : -1;
}
