#include "gui/toolkit/CBoutonRotatif.h"

#include "gui/toolkit/CBandeImages.h"
#include "gui/toolkit/CConventionsSouris.h"
#include "gui/toolkit/CInterfaceEffetVst.h"
#include "gui/toolkit/CPresenceVue.h"

#include <cmath>
#include <cstring>

using namespace VSTGUI;

namespace {
// Pixels of drag for the whole value range without the fine modifier.
constexpr float kPixelsCourse = 200.f;
}  // namespace

CBoutonRotatif::CBoutonRotatif(const CRect& taille, CControlListener* pListener, long lTag, long lNbImages,
                               long lHauteurImage, CBitmap* pLook1, CBitmap* pLook2, const CPoint& decalageFond,
                               CInterfaceEffetVst* pFacade, CViewContainer* pConteneur, int iDemiHauteurZone,
                               int iDemiLargeurZone, int iCentreX, int iCentreY, float fFacteurFin,
                               const CRect& rectFrame)
    : CAnimKnob(taille, pListener, lTag, lNbImages, lHauteurImage, pLook1, decalageFond) {
    etat.pConteneur = pConteneur;
    etat.pFacade = pFacade;
    etat.pLook1 = pLook1;
    etat.pLook2 = pLook2;
    if (pFacade != nullptr) {
        value = CConventionsSouris::ValeurFinie(pFacade->getParameter(static_cast<int>(lTag)));
        bounceValue();
    }
    etat.fFacteurFin = fFacteurFin;
    if (pFacade != nullptr) etat.fIncrementMolette = pFacade->RetourneIncrementMolette();
    etat.iAffiche = 1;
    etat.iAppuye = 0;
    etat.zoneAppui = CRect(taille.left + iCentreX - iDemiLargeurZone, taille.top + iCentreY - iDemiHauteurZone,
                           taille.left + iCentreX + iDemiLargeurZone, taille.top + iCentreY + iDemiHauteurZone);
    etat.zoneAppuiFrame =
        CRect(rectFrame.left + iCentreX - iDemiLargeurZone, rectFrame.top + iCentreY - iDemiHauteurZone,
              rectFrame.left + iCentreX + iDemiLargeurZone, rectFrame.top + iCentreY + iDemiHauteurZone);
    if (pFacade != nullptr) {
        const int iType = pFacade->GetTypeComposantGraphique(static_cast<int>(lTag));
        if (iType == 1 && pLook2 != nullptr) setBackground(pLook2);
        if (iType == 0 && pLook1 != nullptr) setBackground(pLook1);
    }
}

CBoutonRotatif::CBoutonRotatif(const CBoutonRotatif& modele, stCopie)
    : CAnimKnob(modele.size, modele.listener, modele.tag, modele.lNbImages, modele.lHauteurImage,
                modele.pBackground, modele.offset) {
    etat = modele.etat;
    value = modele.value;
    CConventionsSouris::CopieReglagesSouris(this, modele);
}

CView* CBoutonRotatif::newCopy() const { return new CBoutonRotatif(*this, stCopie{}); }

bool CBoutonRotatif::isTypeOf(const char* sNom) const {
    return (sNom && std::strcmp(sNom, "CBoutonRotatif") == 0) || CAnimKnob::isTypeOf(sNom);
}

float CBoutonRotatif::Echelle(long lFin) const {
    return lFin ? kPixelsCourse * etat.fFacteurFin : kPixelsCourse;
}

float CBoutonRotatif::Distance(const CPoint& point) const {
    // Right and up increase; a diagonal counts both.
    return static_cast<float>((point.x - etat.pointAppui.x) - (point.y - etat.pointAppui.y));
}

void CBoutonRotatif::SuitValeurJouee() {
    if (!etat.iAppuye || etat.pFacade == nullptr) return;
    const float v = CConventionsSouris::ValeurJouee(etat.pFacade, static_cast<int>(tag));
    if (v == etat.fValeurJouee) return;
    // Someone else's value: it is what plays now, and the distance already
    // dragged counts from it.
    etat.fValeurJouee = v;
    const float d = etat.dernierPoint == CPoint(-1, -1) ? 0.f : Distance(etat.dernierPoint);
    etat.fValeurDepart = v - d * etat.fValeurParPixel;
    CConventionsSouris::MiseAJourCommune(this, v);
}

void CBoutonRotatif::Dit() {
    CConventionsSouris::Dit(this, etat.pFacade, static_cast<int>(tag), etat.bMotEnCours, etat.fValeurJouee);
}

long CBoutonRotatif::ImageAffichee() const {
    return CBandeImages::IndexBorne(std::floor(static_cast<double>(value) * static_cast<double>(lNbImages - 1)), 0,
                                    lNbImages - 1);
}

void CBoutonRotatif::draw(CDrawContext* pContexte) {
    CBandeImages::Dessine(pBackground, pContexte, size, ImageAffichee(), lNbImages, lHauteurImage);
    setDirty(false);
}

long CBoutonRotatif::onMouseDown(CPoint& point, const long& lBoutons) {
    if (!CConventionsSouris::DansZone(etat.zoneAppui, point.x, point.y)) return kSourisNonTraite;
    etat.iAppuye = 1;
    // The gesture first: a reset to the default is its first value.
    beginEdit();
    etat.bMotEnCours = true;
    const stDrapeauxSouris d = CConventionsSouris::AppuiCommun(this, etat.pFacade, static_cast<int>(tag), lBoutons);
    etat.bMotEnCours = false;
    etat.lFin = d.lFin;
    etat.lGauche = d.lGauche;
    etat.lCommande = d.lCommande;
    etat.fValeurDepart = value;
    etat.fEchelle = Echelle(etat.lFin);
    etat.fValeurParPixel = (vmax - vmin) / etat.fEchelle;
    etat.lDerniersBoutons = lBoutons;
    etat.pointAppui = point;
    etat.dernierPoint = CPoint(-1, -1);
    if (etat.pFacade != nullptr) etat.fValeurJouee = CConventionsSouris::ValeurJouee(etat.pFacade, static_cast<int>(tag));
    if (isDirty()) invalid();
    return kSourisTraite;
}

long CBoutonRotatif::onMouseMoved(CPoint& point, const long& lBoutons) {
    if (!etat.iAppuye || lBoutons == 0) return kSourisTraite;
    etat.lFin = CConventionsSouris::Fin(lBoutons);
    etat.lGauche = CConventionsSouris::Gauche(lBoutons);
    CConventionsSouris::SignaleDeplacement(etat.pFacade, static_cast<int>(tag), lBoutons);
    if (point == etat.dernierPoint) {
        if (lBoutons != etat.lDerniersBoutons) Dit();
        return kSourisTraite;
    }
    // A value set elsewhere since the last word: the drag goes on from it,
    // never from one computed before it.
    SuitValeurJouee();
    etat.dernierPoint = point;
    const float d = Distance(point);
    if (lBoutons != etat.lDerniersBoutons) {
        // A modifier or button changed: rebase so that the value does not jump.
        etat.fEchelle = Echelle(etat.lFin);
        const float fNouvelleValeurParPixel = (vmax - vmin) / etat.fEchelle;
        etat.fValeurDepart += d * (etat.fValeurParPixel - fNouvelleValeurParPixel);
        etat.fValeurParPixel = fNouvelleValeurParPixel;
        etat.lDerniersBoutons = lBoutons;
    }
    const float fNouvelle = etat.fValeurDepart + d * etat.fValeurParPixel;
    // A zero or wild fine factor gives no number: the knob stays.
    if (std::isfinite(fNouvelle)) value = fNouvelle;
    bounceValue();
    Dit();
    if (isDirty()) invalid();
    return kSourisTraite;
}

long CBoutonRotatif::onMouseUp(CPoint&, const long&) {
    if (etat.lCommande && etat.lFin && etat.pFacade != nullptr)
        etat.pFacade->SetValeurDefaut(static_cast<int>(tag), value);
    CConventionsSouris::SignaleRelachement(etat.pFacade, static_cast<int>(tag));
    etat.iAppuye = 0;
    endEdit();
    // The hand gone, the knob shows what plays (a value another set during
    // the gesture included).
    if (etat.pFacade != nullptr)
        CConventionsSouris::MiseAJourCommune(this, CConventionsSouris::ValeurJouee(etat.pFacade, static_cast<int>(tag)));
    if (isDirty()) invalid();
    return kSourisTraite;
}

bool CBoutonRotatif::onWheel(const CPoint& point, const float& fDistance, const long& lBoutons) {
    if (!CConventionsSouris::DansZone(etat.zoneAppui, point.x, point.y)) return false;
    return CConventionsSouris::MoletteCommune(this, etat.pFacade, static_cast<int>(tag), fDistance, lBoutons,
                                              etat.fFacteurFin, etat.fIncrementMolette);
}

void CBoutonRotatif::MiseAJourComposant(int, float fValeur) {
    // Held: a value set elsewhere is shown as the plug-in holds it (a pushed
    // one may be older than the drag's last word), and the drag follows it;
    // the echo of the knob's own word is shown as it comes.
    if (etat.iAppuye && !etat.bMotEnCours && etat.pFacade != nullptr) {
        SuitValeurJouee();
        return;
    }
    CConventionsSouris::MiseAJourCommune(this, fValeur);
}

void CBoutonRotatif::ChangementTypeComposant(int, long lStyle) {
    CBitmap* const looks[2] = {etat.pLook1, etat.pLook2};
    CConventionsSouris::ChangementLook(this, looks, 2, lStyle);
}

void CBoutonRotatif::AddRemoveComposant(int, int iAffiche) {
    CPresenceVue::AfficheOuCache(this, etat.pConteneur, etat.iAffiche, iAffiche);
}

int CBoutonRotatif::GetIndexVST(int x, int y) {
    return etat.iAffiche && CConventionsSouris::DansZone(etat.zoneAppuiFrame, x, y) ? static_cast<int>(tag) : -1;
}
