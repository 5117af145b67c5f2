/*
 * Holds what the strip switches share. Construction derives the value range from the image count
 * and reads the plug-in's current value, and the marked copy constructor duplicates that state for
 * each subclass's newCopy. Drawing clamps the value before picking the strip image, so an
 * out-of-range value still shows an end image. Values pushed by the plug-in pass the same clamp
 * and are compared after it, so a repeated value causes no redraw. Hover swaps between the first
 * two looks, and the hit test reads the frame area each subclass fills in.
 */
#include "gui/toolkit/CSwitchCommun.h"

#include "gui/toolkit/CBandeImages.h"
#include "gui/toolkit/CConventionsSouris.h"
#include "gui/toolkit/CInterfaceEffetVst.h"
#include "platform/vstgui/CBitmap.h"

#include <cmath>

using namespace VSTGUI;

CSwitchCommun::CSwitchCommun(const CRect& taille, CControlListener* pListener, long lTag, long lNbImages,
                             long lHauteurImage, long lInverse, CBitmap* pLook1, CBitmap* pLook2,
                             const CPoint& decalage, CInterfaceEffetVst* pFacade, int iSurvol)
    : CVerticalSwitch(taille, pListener, lTag, lNbImages, lHauteurImage, lNbImages, pLook1, decalage) {
    etat.pFacade = pFacade;
    etat.lInverse = lInverse;
    etat.pLooks[0] = pLook1;
    etat.pLooks[1] = pLook2;
    etat.iSurvol = iSurvol;
    // this->lNbImages is at least 1.
    etat.fBas = 0.5f / static_cast<float>(this->lNbImages);
    // Example with four images: fBas 0.125 and fHaut 0.875, so the positions are 0.125, 0.375,
    // 0.625 and 0.875.
    etat.fHaut = 1.f - etat.fBas;
    if (pFacade != nullptr) value = CConventionsSouris::ValeurFinie(pFacade->getParameter(static_cast<int>(lTag)));
}

CSwitchCommun::CSwitchCommun(const CSwitchCommun& modele, stCopie)
    : CVerticalSwitch(modele.size, modele.listener, modele.tag, modele.lNbImages, modele.lHauteurImage,
                      modele.lNbPositions, modele.pBackground, modele.offset) {
    etat = modele.etat;
    // A copy starts with no press under way, so its moves and its release don't act on the model's
    // gesture.
    etat.bAppui = false;
    value = modele.value;
    CConventionsSouris::CopieReglagesSouris(this, modele);
}

long CSwitchCommun::ImagePourValeur(float fValeur, long lNbImages, long lInverse) {
    const long n = lNbImages > 0 ? lNbImages : 1;
    // Example: value 0.625 with four images gives 2.5, which is image 2; reversed, it is image 1.
    const long k = CBandeImages::IndexBorne(static_cast<double>(fValeur) * static_cast<double>(n), 0, n - 1);
    return lInverse ? n - 1 - k : k;
}

void CSwitchCommun::Survol(CView* pVue, int iSurvol, CBitmap* pLook) {
    if (iSurvol && pLook != nullptr) pVue->setBackground(pLook);
    pVue->invalid();
}

void CSwitchCommun::BorneValeur() { CConventionsSouris::BornePlage(value, etat.fBas, etat.fHaut); }

void CSwitchCommun::draw(CDrawContext* pContexte) {
    if (pBackground) {
        BorneValeur();
        CBandeImages::Dessine(pBackground, pContexte, size, ImagePourValeur(value, lNbImages, etat.lInverse),
                              lNbImages, lHauteurImage);
    }
    setDirty(false);
}

long CSwitchCommun::onMouseEntered(CPoint&, const long&) {
    Survol(this, etat.iSurvol, etat.pLooks[1]);
    return kSourisTraite;
}

long CSwitchCommun::onMouseExited(CPoint&, const long&) {
    Survol(this, etat.iSurvol, etat.pLooks[0]);
    return kSourisTraite;
}

void CSwitchCommun::MiseAJourComposant(int, float fValeur) {
    if (!std::isfinite(fValeur)) return;
    // Compared once held in range: a value read unclamped at construction
    // (0 for a two-position switch) still becomes the position it means when
    // the same value is pushed, so the switch holds (2k + 1) / (2N).
    CConventionsSouris::BornePlage(fValeur, etat.fBas, etat.fHaut);
    if (fValeur == value) return;
    value = fValeur;
    setDirty(true);
    invalid();
}

int CSwitchCommun::GetIndexVST(int x, int y) {
    return CConventionsSouris::DansZone(etat.zoneAppuiFrame, x, y) ? static_cast<int>(tag) : -1;
}
