/*
 * Implements the strip helpers: IndexBorne turns a double into a bounded index, ImagesContenues
 * counts the whole frames a bitmap holds, ImageSure clamps a requested frame by that count and the
 * control's own count, and Dessine draws the clamped frame.
 */
#include "gui/toolkit/CBandeImages.h"

#include "platform/vstgui/CBitmap.h"

#include <cmath>

using namespace VSTGUI;

long CBandeImages::IndexBorne(double x, long lMin, long lMax) {
    // An inverted range collapses to lMin, so the answer is then always lMin.
    if (lMax < lMin) lMax = lMin;
    // !(x > lMin) also catches NaN.
    if (!(x > static_cast<double>(lMin))) return lMin;
    if (x >= static_cast<double>(lMax)) return lMax;
    return static_cast<long>(x);
}

long CBandeImages::ImagesContenues(const CBitmap* pBande, long lHauteurImage) {
    if (pBande == nullptr || lHauteurImage <= 0) return 1;
    const long n = pBande->getHeight() / lHauteurImage;
    return n > 0 ? n : 1;
}

long CBandeImages::ImageSure(const CBitmap* pBande, long k, long lNbImages, long lHauteurImage) {
    long lDerniere = ImagesContenues(pBande, lHauteurImage) - 1;
    // Example: a strip five frames tall for a control counting 3 frames gives last frame 2, so k =
    // 4 draws frame 2 and k = -1 draws frame 0.
    if (lNbImages > 0 && lNbImages - 1 < lDerniere) lDerniere = lNbImages - 1;
    if (k > lDerniere) k = lDerniere;
    if (k < 0) k = 0;
    return k;
}

long CBandeImages::Dessine(CBitmap* pBande, CDrawContext* pContexte, const CRect& destination, long k,
                           long lNbImages, long lHauteurImage) {
    if (pBande == nullptr || pContexte == nullptr) return -1;
    const long kSur = ImageSure(pBande, k, lNbImages, lHauteurImage);
    const long lHauteur = lHauteurImage > 0 ? lHauteurImage : 0;
    pBande->draw(pContexte, destination, CPoint(0, kSur * lHauteur));
    return kSur;
}
