/*
 * A pad control that places image elements on a background from pairs of plug-in parameters and
 * lets the pointer drag them. Each element lives at one index across parallel vectors sized to the
 * capacity at construction; AddElement fills a slot. draw reads the X, Y and image-index
 * parameters from the facade, computes each element's rectangle through Course and stores it in
 * vRectCourant, which onMouseDown then hit-tests. A press opens one control gesture plus host
 * gestures for the hit element's two parameters (GestesElement); RegleDeplacement turns pointer
 * positions into 0..1 values and EnvoieValeur sends only changed ones; FermeGeste closes
 * everything on release or lost mouse, except while locked.
 */
#include "gui/toolkit/CComposant2D.h"

#include "gui/toolkit/CBandeImages.h"
#include "gui/toolkit/CConventionsSouris.h"
#include "gui/toolkit/CInterfaceEffetVst.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/CEditeurFrame.h"
#include "platform/vstgui/CFrame.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace VSTGUI;

namespace {

// Locked, the element moves a quarter as far as the pointer.
constexpr float kEchelleVerrou = 4.0f;
// The area a locked control follows the pointer over, in control sizes.
constexpr long kFacteurZoneLarge = 5;

// A value read from the plug-in, as a position: not a number counts as 0,
// then 0..1.
float Position(float v) { return std::isfinite(v) ? std::min(1.0f, std::max(0.0f, v)) : 0.0f; }

// A pixel coordinate from a float computed from positions and sizes.
long Pixel(double v) { return CBandeImages::IndexBorne(v, -1000000, 1000000); }

}  // namespace

// A negative capacity counts as 0, leaving every vector empty and AddElement a no-op; slots
// default to hidden, opaque, one image and tag -1.
CComposant2D::CComposant2D(const CRect& taille, CControlListener* listener, long tag, CInterfaceEffetVst* facade,
                           CBitmap* fond, int capacite)
    : CControl(taille, listener, tag, fond),
      pFacade(facade),
      iLeft(static_cast<int>(taille.left)),
      iTop(static_cast<int>(taille.top)),
      pFond(fond),
      lLargeurFond(fond ? fond->getWidth() : 0),
      lHauteurFond(fond ? fond->getHeight() : 0),
      iCapacite(std::max(0, capacite)),
      rectControle(taille) {
    const size_t n = static_cast<size_t>(iCapacite);
    vAlpha.assign(n, 255);
    vImage1.assign(n, nullptr);
    vImage2.assign(n, nullptr);
    vSourceImage.assign(n, 0);
    vRectCourant.assign(n, CRect());
    vRectInitial.assign(n, CRect());
    vTagX.assign(n, -1);
    vTagY.assign(n, -1);
    vTagIndexImage.assign(n, -1);
    vNbImages.assign(n, 1);
    vHauteurImage.assign(n, 0);
    vReverse.assign(n, 0);
    vActif.assign(n, 0);
    vModeX.assign(n, 0);

    // Five times the control about its centre: the left edge lies two widths
    // left of the control's; left and top do not go below 0.
    const long w = taille.width(), h = taille.height();
    // Worked for w = 40, left = 100: 0.5*40 - 2.5*40 = -80, so gauche = 20 and rectLarge spans
    // 20..220. Right and bottom come from the unclamped gauche and haut, so with left = 30 (gauche
    // = -50) the zone becomes 0..150.
    const long gauche = taille.left + Pixel(0.5 * w - 2.5 * w);
    const long haut = taille.top + Pixel(0.5 * h - 2.5 * h);
    rectLarge = CRect(std::max(0L, gauche), std::max(0L, haut), gauche + kFacteurZoneLarge * w,
                      haut + kFacteurZoneLarge * h);
}

CComposant2D::~CComposant2D() {}

// i must index an allocated slot (0 .. capacity-1); there is no check here.
long CComposant2D::HauteurImage(int i) const { return vHauteurImage[static_cast<size_t>(i)]; }

void CComposant2D::AddElement(CBitmap* image1, CBitmap* image2, int iTagX, int iTagY, int iTagIndexImage,
                              int iNbImages, int iReverse, int iModeX) {
    if (iCapacite <= 0) return;
    // A full control replaces its last element.
    const int i = iNbElements < iCapacite ? iNbElements++ : iCapacite - 1;
    const size_t k = static_cast<size_t>(i);
    vAlpha[k] = 255;
    vImage1[k] = image1;
    vImage2[k] = image2;
    vSourceImage[k] = 0;
    vTagX[k] = iTagX;
    vTagY[k] = iTagY;
    vTagIndexImage[k] = iTagIndexImage;
    vNbImages[k] = std::max(1, iNbImages);
    // One frame's height: a 300-pixel strip of 5 images gives 60.
    vHauteurImage[k] = image1 ? image1->getHeight() / vNbImages[k] : 0;
    vReverse[k] = iReverse;
    vActif[k] = 1;
    vModeX[k] = iModeX;
    const long w = image1 ? image1->getWidth() : 0, h = vHauteurImage[k];
    // Centred in the background: a 200x200 background and a 40x60 frame give (80,70)-(120,130).
    const long gauche = (lLargeurFond - w) / 2, haut = (lHauteurFond - h) / 2;
    vRectCourant[k] = vRectInitial[k] = CRect(gauche, haut, gauche + w, haut + h);
    setDirty(true);
}

// Every element with both tags is changed; with no match nothing changes but the control still
// becomes dirty.
void CComposant2D::ActifElement(int iTagX, int iTagY, int iActif) {
    for (int i = 0; i < iNbElements; ++i)
        if (vTagX[static_cast<size_t>(i)] == iTagX && vTagY[static_cast<size_t>(i)] == iTagY)
            vActif[static_cast<size_t>(i)] = iActif;
    setDirty(true);
}

void CComposant2D::AlphaElement(int iTagX, int iTagY, int iAlpha) {
    const uint8_t a = static_cast<uint8_t>(std::min(255, std::max(0, iAlpha)));
    for (int i = 0; i < iNbElements; ++i)
        if (vTagX[static_cast<size_t>(i)] == iTagX && vTagY[static_cast<size_t>(i)] == iTagY)
            vAlpha[static_cast<size_t>(i)] = a;
    setDirty(true);
}

// An out-of-range element is ignored; the control is dirtied only on an actual change.
void CComposant2D::ChangementImageSource(int iElement, int iSource) {
    if (iElement < 0 || iElement >= iNbElements) return;
    int& s = vSourceImage[static_cast<size_t>(iElement)];
    if (s != iSource) {
        s = iSource;
        setDirty(true);
    }
}

// Travel of an element's top-left corner: mode 1 the left half, mode 2 the right half, any other
// the whole width. With a 200-wide background and a 40-wide image: default range 160 from 0; modes
// 1 and 2 range 60, from 0 and from 100.
CComposant2D::stCourse CComposant2D::Course(int i, const CBitmap* image) const {
    stCourse c;
    c.lDemiLargeur = image ? image->getWidth() / 2 : 0;
    c.lDemiHauteur = HauteurImage(i) / 2;
    c.lCourseY = lHauteurFond - 2 * c.lDemiHauteur;
    switch (vModeX[static_cast<size_t>(i)]) {
        case 1:
            c.lPlageX = lLargeurFond / 2 - 2 * c.lDemiLargeur;
            c.lDecalageX = 0;
            break;
        case 2:
            c.lPlageX = lLargeurFond / 2 - 2 * c.lDemiLargeur;
            c.lDecalageX = lLargeurFond / 2;
            break;
        default:
            c.lPlageX = lLargeurFond - 2 * c.lDemiLargeur;
            c.lDecalageX = 0;
            break;
    }
    return c;
}

// ---- Drawing ------------------------------------------------------------------

void CComposant2D::draw(CDrawContext* pContexte) {
    if (pFond) pFond->draw(pContexte, rectControle);
    for (int i = 0; i < iNbElements; ++i) {
        const size_t k = static_cast<size_t>(i);
        if (!vActif[k]) continue;
        // A zero source, the value AddElement sets, draws image2; any other value draws image1.
        CBitmap* image = vSourceImage[k] ? vImage1[k] : vImage2[k];
        const float x = pFacade ? Position(pFacade->getParameter(vTagX[k])) : 0.0f;
        const float y = pFacade ? Position(pFacade->getParameter(vTagY[k])) : 0.0f;
        // Y is flipped so that 1 is at the top: y = 0.25 puts the element's top at 0.75 of the
        // vertical travel.
        const float yBas = Position(1.0f - y);
        // Drawn with the half width of the image shown.
        const stCourse c = Course(i, image);
        const double gauche = static_cast<double>(c.lPlageX) * x + c.lDecalageX;
        const double haut = static_cast<double>(c.lCourseY) * yBas;
        // Kept in background coordinates, even when no image is drawn, for the hit test in
        // onMouseDown.
        vRectCourant[k] = CRect(Pixel(gauche), Pixel(haut), Pixel(gauche + 2.0 * c.lDemiLargeur),
                                Pixel(haut + 2.0 * c.lDemiHauteur));

        long lImage = 0;
        if (vTagIndexImage[k] != -1 && pFacade) {
            float v = Position(pFacade->getParameter(vTagIndexImage[k]));
            if (vReverse[k]) v = 1.0f - v;
            // The image-index parameter, possibly reversed, picks a frame clamped to 0 .. count-1.
            lImage = CBandeImages::IndexBorne(static_cast<double>(vNbImages[k] - 1) * v, 0, vNbImages[k] - 1);
        }
        if (image == nullptr) continue;
        lImage = CBandeImages::ImageSure(image, lImage, vNbImages[k], HauteurImage(i));
        CRect dest = vRectCourant[k];
        // Only the drawing is moved to the control's position; vRectCourant stays relative.
        dest.offset(iLeft, iTop);
        image->drawAlphaBlend(pContexte, dest, CPoint(0, lImage * HauteurImage(i)), vAlpha[k]);
    }
    setDirty(false);
}

// ---- Mouse ------------------------------------------------------------------

void CComposant2D::Verrouille(bool bVerrou) {
    // Locked, the mouseable area grows to rectLarge so the pointer keeps reaching the control
    // beyond its own bounds.
    iVerrouille = bVerrou ? 1 : 0;
    setMouseableArea(bVerrou ? rectLarge : rectControle);
}

void CComposant2D::RedessineSiSale() {
    if (isDirty()) invalid();
}

// Positions are kept relative to the control; pointPrecedent is set to (-1,-1) so the first
// RegleDeplacement always applies.
long CComposant2D::onMouseDown(CPoint& point, const long& boutons) {
    pointPrecedent = CPoint(-1, -1);
    pointCourant = CPoint(point.x - iLeft, point.y - iTop);
    lFin = CConventionsSouris::Fin(boutons);
    if (pFacade) pFacade->IndiqueBoutons(static_cast<int>(boutons), static_cast<int>(tag));
    iElementActif = -1;
    if (boutons != 0) {
        for (int i = 0; i < iNbElements; ++i) {
            const size_t k = static_cast<size_t>(i);
            if (!vActif[k]) continue;
            const CRect& z = vRectCourant[k];
            // The hit test includes the left and bottom edges and excludes the right and top.
            if (!(pointCourant.x >= z.left && pointCourant.x < z.right && pointCourant.y > z.top &&
                  pointCourant.y <= z.bottom))
                continue;
            iElementActif = i;
            // Without lock mode the loop runs on, so the last element hit wins.
            if (iModeLock) {
                // The first element hit; the fine modifier locks, its absence unlocks.
                lDernierFin = lFin;
                Verrouille(lFin != 0);
                break;
            }
        }
    }
    invalid();
    // A locked gesture stays open across releases, so a later press does not begin a second one.
    if (!bGesteOuvert) {
        bGesteOuvert = true;
        beginEdit();
    }
    // The values go to the element's two parameters: their gestures are
    // the ones a host records.
    GestesElement(iElementActif);
    RegleDeplacement(point, boutons);
    return kSourisTraite;
}

// Ends the host gestures of the previous element's two parameters before beginning those of k; a
// negative k only ends them.
void CComposant2D::GestesElement(int k) {
    if (k == iElementGeste) return;
    CEditeurFrame* e = pFrame != nullptr ? pFrame->getEditor() : nullptr;
    if (iElementGeste >= 0 && e != nullptr) {
        const size_t j = static_cast<size_t>(iElementGeste);
        e->endEdit(vTagX[j]);
        e->endEdit(vTagY[j]);
    }
    iElementGeste = k;
    if (k < 0) return;
    const size_t j = static_cast<size_t>(k);
    // Each value starts from the plug-in's: the first one sent changes it.
    fEnvoyeX = pFacade != nullptr ? pFacade->getParameter(vTagX[j]) : -1.0f;
    fEnvoyeY = pFacade != nullptr ? pFacade->getParameter(vTagY[j]) : -1.0f;
    if (e != nullptr) {
        e->beginEdit(vTagX[j]);
        e->beginEdit(vTagY[j]);
    }
}

void CComposant2D::EnvoieValeur(int iTag, float fValeur, float& fEnvoye) {
    // Sends only a value that differs from the last one sent for that parameter, so repeated moves
    // to the same place stay silent.
    if (pFacade == nullptr || fValeur == fEnvoye) return;
    fEnvoye = fValeur;
    pFacade->setParameterAutomated(iTag, fValeur);
}

// The element's host gestures end before the control's own gesture.
void CComposant2D::FermeGeste() {
    if (!bGesteOuvert) return;
    bGesteOuvert = false;
    GestesElement(-1);
    endEdit();
}

void CComposant2D::PerteSouris() {
    FermeGeste();
    CControl::PerteSouris();
}

long CComposant2D::onMouseMoved(CPoint& point, const long& boutons) {
    // A locked control follows the pointer even with no button held.
    if (boutons != 0 || iVerrouille) RegleDeplacement(point, boutons);
    return kSourisTraite;
}

void CComposant2D::RegleDeplacement(const CPoint& point, long lBoutons) {
    // The value comes from the point stored by the previous call (or the press); the new point is
    // stored after it.
    if (pointCourant != pointPrecedent && iElementActif >= 0) {
        const size_t k = static_cast<size_t>(iElementActif);
        const stCourse c = Course(iElementActif, vImage1[k]);
        // A range or travel of less than a pixel (an element as large as the
        // background) counts as one where it divides.
        float fPlage = static_cast<float>(std::max(1L, c.lPlageX));
        float fCourse = static_cast<float>(std::max(1L, c.lCourseY));
        if (iModeLock && iVerrouille) {
            fPlage *= kEchelleVerrou;
            fCourse *= kEchelleVerrou;
        }
        // Worked: default mode, range 160, half width 20, pointer x 100 gives dx = 80, so X = 0.5;
        // locked, the range is 640 and X = 0.125.
        const float dx = static_cast<float>(pointCourant.x - c.lDecalageX - c.lDemiLargeur);
        const float dy = static_cast<float>(pointCourant.y - c.lDemiHauteur);
        fDernierX = Position(dx / fPlage);
        fDernierY = Position(dy / fCourse);
        // A change of element reopens host gestures only while the control's gesture is open.
        if (iElementActif != iElementGeste) GestesElement(bGesteOuvert ? iElementActif : -1);
        EnvoieValeur(vTagX[k], fDernierX, fEnvoyeX);
        // Y is sent flipped: the pointer at the top sends 1.
        EnvoieValeur(vTagY[k], 1.0f - fDernierY, fEnvoyeY);
        setDirty(true);
        pointPrecedent = pointCourant;
    }
    pointCourant = CPoint(point.x - iLeft, point.y - iTop);
    lFin = CConventionsSouris::Fin(lBoutons);
    // In lock mode the modifier state is tracked on every move so that only a newly held fine
    // modifier unlocks.
    if (iModeLock) {
        if (iVerrouille) {
            if (lFin != lDernierFin) {
                lDernierFin = lFin;
                // The fine modifier newly held unlocks.
                if (lFin) Verrouille(false);
            }
        } else {
            lDernierFin = lFin;
        }
    }
    RedessineSiSale();
}

long CComposant2D::onMouseUp(CPoint& point, const long& boutons) {
    // The release is signalled to the facade in every case, locked or not.
    CConventionsSouris::SignaleRelachement(pFacade, static_cast<int>(tag));
    if (iVerrouille) {
        // Locked: the element keeps following the pointer; the gesture stays open.
        RegleDeplacement(point, boutons);
        return kSourisTraite;
    }
    RedessineSiSale();
    FermeGeste();
    return kSourisTraite;
}

// ---- Updates and copies ----------------------------------------------------------

void CComposant2D::MiseAJourComposant(int, float) { setDirty(true); }

bool CComposant2D::isTypeOf(const char* nom) const {
    return (nom && std::strcmp(nom, "CComposant2D") == 0) || CControl::isTypeOf(nom);
}

// Built from size, not rectControle, so the copy's rectLarge comes from the current size. Lock and
// gesture states are not carried over; the bitmaps are shared through the copied pointers.
CView* CComposant2D::newCopy() const {
    auto* copie = new CComposant2D(size, listener, tag, pFacade, pFond, iCapacite);
    // Its own arrays, with this control's elements.
    copie->iNbElements = iNbElements;
    copie->vAlpha = vAlpha;
    copie->vImage1 = vImage1;
    copie->vImage2 = vImage2;
    copie->vSourceImage = vSourceImage;
    copie->vRectCourant = vRectCourant;
    copie->vRectInitial = vRectInitial;
    copie->vTagX = vTagX;
    copie->vTagY = vTagY;
    copie->vTagIndexImage = vTagIndexImage;
    copie->vNbImages = vNbImages;
    copie->vHauteurImage = vHauteurImage;
    copie->vReverse = vReverse;
    copie->vActif = vActif;
    copie->vModeX = vModeX;
    copie->iModeLock = iModeLock;
    copie->setTransparency(getTransparency());
    return copie;
}
