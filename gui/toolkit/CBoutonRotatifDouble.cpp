/*
 * Draws and drives two concentric knobs, an outer ring and a centre knob, each with its own tag
 * and value, from two image strips. A press picks the part by its distance from the centre point
 * and sets the control's tag and value to that part; the drag then turns it by a rebased linear
 * scale, or, for a still click on the ring, the release makes it jump to the angle clicked. The
 * wheel steps the part under the pointer inside its own begin/end edit. Values the plug-in pushes
 * go through MiseAJourComposant; while a part is held, a value from elsewhere rebases the drag
 * instead.
 */
#include "gui/toolkit/CBoutonRotatifDouble.h"

#include "gui/toolkit/CBandeImages.h"
#include "gui/toolkit/CConventionsSouris.h"
#include "gui/toolkit/CInterfaceEffetVst.h"
#include "gui/toolkit/CPresenceVue.h"
#include "platform/vstgui/CBitmap.h"

#include <cmath>
#include <cstring>

using namespace VSTGUI;

namespace {
constexpr double kPi = 3.14159265358979323846;
// Pixels of drag for the whole range: the centre knob, and the ring (whose
// sign sets the direction).
constexpr float kBaseCentre = 200.f;
constexpr float kBaseAnneau = 150.f;
// A drag of this many pixels or more counts as a move: the release no
// longer makes the ring jump.
constexpr int kPixelsMouvement = 2;

// The angle of (dx, dy) (dy up positive), clockwise on the screen from
// straight below (0) through the left (pi/2), the top (pi) and the right
// (3pi/2).
float AngleAppui(long dx, long dy) {
    // Worked case: dx = -10, dy = -10 (below left) gives atan(1) = pi/4, halfway from below to the
    // left; dx = 10, dy = 10 (above right) gives 3pi/2 - pi/4 = 5pi/4, between the top and the
    // right.
    const double x = static_cast<double>(dx), y = static_cast<double>(dy);
    double a;
    if (dx < 0) {
        if (dy < 0)
            a = std::atan(x / y);
        else if (dy == 0)
            a = kPi / 2;
        else
            a = std::atan(-y / x) + kPi / 2;
    } else if (dx == 0) {
        // A press on the centre point itself (dx = dy = 0) lands here and gives pi.
        a = dy < 0 ? 0.0 : kPi;
    } else {
        if (dy < 0)
            a = std::atan(-y / x) + 3 * kPi / 2;
        else if (dy == 0)
            a = 3 * kPi / 2;
        else
            a = 3 * kPi / 2 - std::atan(y / x);
    }
    return static_cast<float>(a);
}
}  // namespace

CBoutonRotatifDouble::CBoutonRotatifDouble(const CRect& taille, CControlListener* pListener, int iTagAnneau,
                                           int iTagCentre, int iNbImagesAnneau, int iNbImagesCentre,
                                           int iHauteurImageAnneau, int iHauteurImageCentre, CBitmap* pBitmapAnneau,
                                           CBitmap* pBitmapCentre, int iCentreX, int iCentreY, int iRayonCentre,
                                           int iDemiHauteurZone, int iDemiLargeurZone, int iReserve, int iInverse,
                                           const CPoint& decalageFond, CInterfaceEffetVst* pFacade,
                                           CViewContainer* pConteneur, float fFacteurFin, const CRect& rectFrame)
    : CControl(taille, pListener, iTagAnneau, pBitmapAnneau) {
    offset = decalageFond;
    etat.pFacade = pFacade;
    etat.fFacteurFin = fFacteurFin;
    if (pFacade != nullptr) {
        etat.fIncrementMolette = pFacade->RetourneIncrementMolette();
        etat.iModeDualKnob = pFacade->RetourneModeDualKnob();
    }
    etat.iTagCentre = iTagCentre;
    etat.iTagAnneau = iTagAnneau;
    // Image counts are kept at 1 or more, so the last index (count - 1) is never negative in
    // ImageCentre and ImageAnneau.
    etat.iNbImagesAnneau = iNbImagesAnneau > 0 ? iNbImagesAnneau : 1;
    etat.iNbImagesCentre = iNbImagesCentre > 0 ? iNbImagesCentre : 1;
    etat.iHauteurImageAnneau = iHauteurImageAnneau;
    etat.iHauteurImageCentre = iHauteurImageCentre;
    etat.iLargeurAnneau = pBitmapAnneau ? static_cast<int>(pBitmapAnneau->getWidth()) : 0;
    etat.iLargeurCentre = pBitmapCentre ? static_cast<int>(pBitmapCentre->getWidth()) : 0;
    etat.iGauche = static_cast<int>(taille.left);
    etat.iHaut = static_cast<int>(taille.top);
    // A negative centre coordinate means the middle of the ring strip: with a ring 60 pixels wide
    // and iCentreX = -1, the centre is at left + 30.
    etat.iCentreX = etat.iGauche + (iCentreX < 0 ? etat.iLargeurAnneau / 2 : iCentreX);
    etat.iCentreY = etat.iHaut + (iCentreY < 0 ? iHauteurImageAnneau / 2 : iCentreY);
    etat.iRayonCentre = iRayonCentre;
    etat.iReserve = iReserve;
    etat.iInverse = iInverse;
    etat.pBitmapAnneau = pBitmapAnneau;
    etat.pBitmapCentre = pBitmapCentre;
    etat.pConteneur = pConteneur;
    etat.iAffiche = 1;
    // The frame hit areas are centred on the middle of rectFrame, not on iCentreX/iCentreY.
    const long cx = (rectFrame.left + rectFrame.right) / 2, cy = (rectFrame.top + rectFrame.bottom) / 2;
    etat.zoneAppuiFrame = CRect(cx - iDemiLargeurZone, cy - iDemiHauteurZone, cx + iDemiLargeurZone, cy + iDemiHauteurZone);
    etat.zoneCentreFrame = CRect(cx - iRayonCentre, cy - iRayonCentre, cx + iRayonCentre, cy + iRayonCentre);
    if (pFacade != nullptr) {
        etat.fValeurAnneau = CConventionsSouris::ValeurFinie(pFacade->getParameter(iTagAnneau));
        etat.fValeurCentre = CConventionsSouris::ValeurFinie(pFacade->getParameter(iTagCentre));
    }
    etat.iTagActif = iTagAnneau;
    value = etat.fValeurAnneau;
    bounceValue();
}

CBoutonRotatifDouble::CBoutonRotatifDouble(const CBoutonRotatifDouble& modele, stCopie)
    : CControl(modele.size, modele.listener, modele.tag, modele.pBackground) {
    offset = modele.offset;
    etat = modele.etat;
    value = modele.value;
    CConventionsSouris::CopieReglagesSouris(this, modele);
}

CView* CBoutonRotatifDouble::newCopy() const { return new CBoutonRotatifDouble(*this, stCopie{}); }

bool CBoutonRotatifDouble::isTypeOf(const char* sNom) const {
    return (sNom && std::strcmp(sNom, "CBoutonRotatifDouble") == 0) || CControl::isTypeOf(sNom);
}

int CBoutonRotatifDouble::DistanceCentre(long x, long y) const {
    // dy is taken upward positive, as in AngleAppui and Distance.
    const double dx = static_cast<double>(x - etat.iCentreX), dy = static_cast<double>(etat.iCentreY - y);
    return static_cast<int>(CBandeImages::IndexBorne(std::sqrt(dx * dx + dy * dy), 0, 1L << 30));
}

float& CBoutonRotatifDouble::ValeurPartie(int iTag) {
    return iTag == etat.iTagCentre ? etat.fValeurCentre : etat.fValeurAnneau;
}

float CBoutonRotatifDouble::Distance(const CPoint& point) const {
    // Worked case: press at (100, 100), point at (110, 95) gives 10 + 5 = 15 pixels.
    return static_cast<float>((point.x - etat.pointAppui.x) + (etat.pointAppui.y - point.y));
}

void CBoutonRotatifDouble::SuitValeurJouee() {
    if (!etat.bAppuye || etat.pFacade == nullptr) return;
    const float v = CConventionsSouris::ValeurJouee(etat.pFacade, etat.iTagActif);
    if (v == etat.fValeurJouee) return;
    // Someone else's value: what plays now, the distance dragged counting from it.
    etat.fValeurJouee = v;
    // Before the first move the distance counts as 0, since dernierPoint is not yet a drag point.
    const float d = etat.bDeplace ? Distance(etat.dernierPoint) : 0.f;
    // Rebased so the current distance gives v: v = 0.6, d = 15, 1/150 a pixel gives a start of
    // 0.5.
    etat.fValeurDepart = v - d * etat.fValeurParPixel;
    value = v;
    ValeurPartie(etat.iTagActif) = v;
    setDirty(true);
    invalid();
}

void CBoutonRotatifDouble::Dit() {
    CConventionsSouris::Dit(this, etat.pFacade, etat.iTagActif, etat.bMotEnCours, etat.fValeurJouee);
}

long CBoutonRotatifDouble::ImageCentre() const {
    const long n = etat.iNbImagesCentre;
    // Scaled by count - 1, so only a value of 1 reaches the last image: value 0.5 with 10 images
    // gives floor(4.5) = 4.
    return CBandeImages::IndexBorne(std::floor(static_cast<double>(etat.fValeurCentre) * static_cast<double>(n - 1)),
                                    0, n - 1);
}

long CBoutonRotatifDouble::ImageAnneau() const {
    // The first image i with i / count above the value, minus 1: that is
    // floor(value x count), at most the last image.
    const long n = etat.iNbImagesAnneau;
    // Worked case: value 0.5 with 10 images gives image 5; value 1 gives 10, held to image 9.
    return CBandeImages::IndexBorne(std::floor(static_cast<double>(etat.fValeurAnneau) * static_cast<double>(n)), 0,
                                    n - 1);
}

void CBoutonRotatifDouble::draw(CDrawContext* pContexte) {
    const CRect rectCentre(etat.iCentreX - etat.iLargeurCentre / 2, etat.iCentreY - etat.iHauteurImageCentre / 2,
                           etat.iCentreX - etat.iLargeurCentre / 2 + etat.iLargeurCentre,
                           etat.iCentreY - etat.iHauteurImageCentre / 2 + etat.iHauteurImageCentre);
    // The centre strip is drawn first, centred on the centre point, and the ring strip over it at
    // the control's top left.
    CBandeImages::Dessine(etat.pBitmapCentre, pContexte, rectCentre, ImageCentre(), etat.iNbImagesCentre,
                          etat.iHauteurImageCentre);
    const CRect rectAnneau(etat.iGauche, etat.iHaut, etat.iGauche + etat.iLargeurAnneau,
                           etat.iHaut + etat.iHauteurImageAnneau);
    CBandeImages::Dessine(etat.pBitmapAnneau, pContexte, rectAnneau, ImageAnneau(), etat.iNbImagesAnneau,
                          etat.iHauteurImageAnneau);
    setDirty(false);
}

long CBoutonRotatifDouble::onMouseDown(CPoint& point, const long& lBoutons) {
    // iBouge counts as a move from the press on; set here by the fine modifier or later by a drag
    // of kPixelsMouvement pixels.
    etat.iBouge = 0;
    if (etat.pFacade != nullptr) etat.iModeDualKnob = etat.pFacade->RetourneModeDualKnob();
    const stDrapeauxSouris d = CConventionsSouris::Drapeaux(lBoutons);
    etat.lFin = d.lFin;
    etat.lGauche = d.lGauche;
    etat.lGlisse = d.lFin || d.lGauche;
    etat.lCommande = d.lCommande;

    const long dx = point.x - etat.iCentreX, dy = etat.iCentreY - point.y;
    const int iDistance = DistanceCentre(point.x, point.y);
    etat.fAngleAppui = AngleAppui(dx, dy);

    if (iDistance < etat.iRayonCentre) {
        etat.iTagActif = etat.iTagCentre;
        value = etat.fValeurCentre;
        etat.fBaseGlisse = kBaseCentre;
    } else {
        etat.iTagActif = etat.iTagAnneau;
        value = etat.fValeurAnneau;
        // In dual-knob mode 0 a press left of the centre reverses the ring's direction, so a drag
        // feels like turning the rim; iInverse reverses it once more.
        etat.fBaseGlisse = (etat.iModeDualKnob == 0 && point.x < etat.iCentreX) ? -kBaseAnneau : kBaseAnneau;
        if (etat.iInverse) etat.fBaseGlisse = -etat.fBaseGlisse;
    }
    etat.fValeurDepart = value;
    // The fine factor is copied at the press, and every rescale of this gesture uses the copy.
    etat.fFacteurFinCopie = etat.fFacteurFin;
    etat.fEchelle = etat.fBaseGlisse;
    setTag(etat.iTagActif);
    etat.bAppuye = true;
    etat.bDeplace = false;
    // The value the plug-in holds now; SuitValeurJouee compares against it to spot values set
    // elsewhere.
    if (etat.pFacade != nullptr) etat.fValeurJouee = CConventionsSouris::ValeurJouee(etat.pFacade, etat.iTagActif);
    // The gesture of the part pressed, before any of its values; the
    // listener sends each value (once: a repeat is dropped).
    beginEdit();

    if (etat.pFacade != nullptr) {
        // Command with the left modifier resets the part to its stored default, when that default
        // is a finite number.
        if (etat.lCommande && etat.lGauche) {
            const float v = etat.pFacade->GetValeurDefaut(etat.iTagActif);
            if (std::isfinite(v)) {
                value = etat.fValeurDepart = ValeurPartie(etat.iTagActif) = v;
                Dit();
            }
        }
        // Command with the fine modifier stores the current value as the part's default.
        if (etat.lCommande && etat.lFin) {
            ValeurPartie(etat.iTagActif) = value;
            etat.pFacade->SetValeurDefaut(etat.iTagActif, value);
        }
        etat.pFacade->IndiqueBoutons(static_cast<int>(lBoutons), etat.iTagActif);
    }
    // The scale assumes a 0 to 1 range: 1 / 200 a pixel for the centre, 1 / 150 for the ring.
    etat.fValeurParPixel = 1.f / etat.fEchelle;
    etat.lDerniersBoutons = lBoutons;
    if (etat.lGlisse) {
        if (etat.lFin) {
            // A fine press counts as a move, so its release never makes the ring jump.
            etat.iBouge = 1;
            // Worked case: a fine factor of 10 gives the ring 1500 pixels for the whole range.
            etat.fEchelle = etat.fBaseGlisse * etat.fFacteurFinCopie;
        }
        etat.pointAppui = point;
        etat.fValeurParPixel = 1.f / etat.fEchelle;
    }
    if (isDirty()) invalid();
    return kSourisTraite;
}

long CBoutonRotatifDouble::onMouseMoved(CPoint& point, const long& lBoutons) {
    if (lBoutons == 0) return kSourisTraite;
    etat.lFin = CConventionsSouris::Fin(lBoutons);
    etat.lGauche = CConventionsSouris::Gauche(lBoutons);
    etat.lGlisse = etat.lFin || etat.lGauche;
    CConventionsSouris::SignaleDeplacement(etat.pFacade, etat.iTagActif, lBoutons);
    // The first move is always computed, even on the press point, so bDeplace turns true and the
    // button word is checked.
    if (point != etat.dernierPoint || !etat.bDeplace) {
        // A value set elsewhere since the last word: the drag goes on from
        // it, never from one computed before it.
        SuitValeurJouee();
        etat.dernierPoint = point;
        etat.bDeplace = true;
        const long d = (point.x - etat.pointAppui.x) + (etat.pointAppui.y - point.y);
        // A drag of 1 pixel either way still lets the release jump the ring to the clicked angle.
        if (d >= kPixelsMouvement || d <= -kPixelsMouvement) etat.iBouge = 1;
        const float fd = static_cast<float>(d);
        if (lBoutons != etat.lDerniersBoutons) {
            // Rebased so that the value does not jump; without the fine
            // modifier the scale stays as it was.
            if (etat.lFin) etat.fEchelle = etat.fBaseGlisse * etat.fFacteurFinCopie;
            const float fNouvelleValeurParPixel = 1.f / etat.fEchelle;
            // Worked case: d = 30, from 1/150 to 1/1500 a pixel adds 30 x (1/150 - 1/1500) = 0.18
            // to the start, so 0.18 + 30/1500 equals the old 30/150 and the value holds.
            etat.fValeurDepart += fd * (etat.fValeurParPixel - fNouvelleValeurParPixel);
            etat.fValeurParPixel = fNouvelleValeurParPixel;
            etat.lDerniersBoutons = lBoutons;
        }
        const float fNouvelle = etat.fValeurDepart + fd * etat.fValeurParPixel;
        // A zero fine factor makes the per-pixel value infinite; a result that is not a number
        // leaves the value as it was.
        if (std::isfinite(fNouvelle)) value = fNouvelle;
        bounceValue();
        // The part's own value follows the control's value after bounceValue, so the strips draw
        // what was sent.
        ValeurPartie(etat.iTagActif) = value;
        Dit();
        if (isDirty()) invalid();
    }
    // Runs on every move event while Command and the fine modifier are held, even when the point
    // is unchanged.
    if (etat.lCommande && etat.lFin && etat.pFacade != nullptr) etat.pFacade->SetValeurDefaut(etat.iTagActif, value);
    return kSourisTraite;
}

long CBoutonRotatifDouble::onMouseUp(CPoint&, const long&) {
    // Only a still, plain click on the ring jumps; the centre knob and any Command click never do.
    if (etat.iBouge == 0 && etat.lCommande == 0 && etat.iTagActif == etat.iTagAnneau) {
        // The ring jumps to the angle clicked.
        const float v = static_cast<float>(etat.fAngleAppui / (2 * kPi));
        etat.fValeurAnneau = etat.iInverse ? 1.f - v : v;
        // The control's value follows the active part, so the ring redraws.
        value = etat.fValeurAnneau;
        Dit();
    }
    CConventionsSouris::SignaleRelachement(etat.pFacade, etat.iTagActif);
    etat.bAppuye = false;
    endEdit();
    // The hand gone, both parts show what plays.
    if (etat.pFacade != nullptr) {
        // With bAppuye already false, these calls take the clamped update path rather than the
        // drag's rebase.
        MiseAJourComposant(etat.iTagAnneau, CConventionsSouris::ValeurJouee(etat.pFacade, etat.iTagAnneau));
        MiseAJourComposant(etat.iTagCentre, CConventionsSouris::ValeurJouee(etat.pFacade, etat.iTagCentre));
        // MiseAJourComposant sets only the part values, so the control's value is brought back to
        // the active part here.
        value = ValeurPartie(etat.iTagActif);
    }
    if (isDirty()) invalid();
    return kSourisTraite;
}

bool CBoutonRotatifDouble::onWheel(const CPoint& point, const float& fDistance, const long& lBoutons) {
    if (!getMouseEnabled()) return false;
    // Without the plug-in interface the wheel is taken but changes nothing.
    if (etat.pFacade == nullptr) return true;
    etat.fIncrementMolette = etat.pFacade->RetourneIncrementMolette();
    const bool bCentre = DistanceCentre(point.x, point.y) < etat.iRayonCentre;
    const int iTagPartie = bCentre ? etat.iTagCentre : etat.iTagAnneau;
    // Only the centre knob's steps are made fine with Shift.
    const float fDiviseur = bCentre ? etat.fFacteurFin : 1.f;
    // The gesture and the listener name the part under the pointer, as a press does.
    setTag(iTagPartie);
    if (lBoutons != 0) etat.pFacade->IndiqueBoutons(static_cast<int>(lBoutons), iTagPartie);
    float fPas = etat.fIncrementMolette * fDistance;
    // Worked case: increment 0.01, distance 3 and a fine factor of 10 give a step of 0.003 on the
    // centre knob.
    if (lBoutons & kShift) fPas /= fDiviseur;
    float& fPartie = ValeurPartie(iTagPartie);
    float v = fPartie;
    if (std::isfinite(fPas)) v += fPas;
    // The part value is clamped to 0 to 1, unlike a drag, whose range comes from bounceValue.
    if (v < 0.f) v = 0.f;
    if (v > 1.f) v = 1.f;
    // The part's value starts the gesture; a step that leaves it (the end
    // of travel) sends nothing.
    value = fPartie;
    beginEdit();
    fPartie = v;
    value = v;
    valueChanged();
    endEdit();
    if (isDirty()) invalid();
    return true;
}

void CBoutonRotatifDouble::MiseAJourComposant(int iTag, float fValeur) {
    // Held: a value set elsewhere for the active part is shown as the
    // plug-in holds it, and the drag follows it; the echo of the knob's own
    // word is shown as it comes.
    if (etat.bAppuye && !etat.bMotEnCours && iTag == etat.iTagActif && etat.pFacade != nullptr) {
        SuitValeurJouee();
        return;
    }
    // A value that is not a number is ignored; others are clamped to 0 to 1.
    if (!std::isfinite(fValeur)) return;
    if (fValeur < 0.f) fValeur = 0.f;
    if (fValeur > 1.f) fValeur = 1.f;
    // Any tag other than the centre's updates the ring.
    float& fPartie = iTag == etat.iTagCentre ? etat.fValeurCentre : etat.fValeurAnneau;
    // An unchanged value causes no redraw.
    if (fPartie == fValeur) return;
    fPartie = fValeur;
    setDirty(true);
    invalid();
}

void CBoutonRotatifDouble::AddRemoveComposant(int, int iAffiche) {
    CPresenceVue::AfficheOuCache(this, etat.pConteneur, etat.iAffiche, iAffiche);
}

int CBoutonRotatifDouble::GetIndexVST(int x, int y) {
    // The centre zone is checked first, so a point inside both zones names the centre knob.
    if (CConventionsSouris::DansZone(etat.zoneCentreFrame, x, y)) return etat.iTagCentre;
    if (CConventionsSouris::DansZone(etat.zoneAppuiFrame, x, y)) return etat.iTagAnneau;
    return -1;
}
