/*
 * Builds the needle meter's level and threshold tables once, at construction, from the image
 * count. ImagePourNiveau maps the stored level to a strip image by searching threshold intervals
 * in blocks of ten. draw paints the face, then hands that image index, the strip and the face
 * height to CBandeImages. MiseAJourComposant only stores a new level and marks the view dirty.
 */
#include "gui/toolkit/CVuMetreAiguille.h"

#include "gui/toolkit/CBandeImages.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CDrawContext.h"

#include <cmath>
#include <cstring>

using namespace VSTGUI;

namespace {

// The 64-image scale in decibels. There is no step at 2.75 dB.
constexpr float kDecibels64[CVuMetreAiguille::kNbImages64] = {
    -100.0f, -80.0f, -60.0f,                                                   // 0..2
    -55.0f,  -50.0f, -45.0f, -40.0f, -35.0f, -30.0f, -25.0f,                   // 3..9
    -21.0f,  -20.0f, -19.0f, -18.0f, -17.0f, -16.0f, -15.0f, -14.0f,           // 10..17
    -13.0f,  -12.0f, -11.0f, -10.0f, -9.0f,  -8.0f,  -7.0f,  -6.0f,            // 18..25
    -5.5f,   -5.0f,  -4.5f,  -4.0f,  -3.5f,  -3.0f,  -2.5f,                    // 26..32
    -2.25f,  -2.0f,  -1.75f, -1.5f,  -1.25f, -1.0f,  -0.75f, -0.5f,  -0.25f,   // 33..41
    0.0f,    0.25f,  0.5f,   0.75f,  1.0f,   1.25f,  1.5f,   1.75f,  2.0f,     // 42..50
    2.25f,   2.5f,                                                             // 51..52
    3.0f,    3.25f,  3.5f,   3.75f,  4.0f,   4.25f,  4.5f,   4.75f,  5.0f,     // 53..61
    5.5f,    6.0f};                                                            // 62..63

// The 27-image scale: half-unit steps up to image 20, then 10.
constexpr int kDernierPas27 = 20;
// Image i stands for 0.5 x i below image 20; images 20 to 26 all stand for 10.
constexpr float kPas27 = 0.5f;

}  // namespace

CVuMetreAiguille::CVuMetreAiguille(const CRect& taille, CControlListener* listener, long tag,
                                   CInterfaceEffetVst* facade, int nbImages, CBitmap* face, CBitmap* aiguilles)
    : CControl(taille, listener, tag, face),
      pFacade(facade),
      pFace(face),
      lHauteurFace(face ? face->getHeight() : 0),
      pAiguilles(aiguilles),
      iNbImages(nbImages),
      iLeft(static_cast<int>(taille.left)),
      iTop(static_cast<int>(taille.top)) {
    // A negative count gives empty tables.
    const size_t n = nbImages > 0 ? static_cast<size_t>(nbImages) : 0;
    vNiveaux.assign(n, 0.0f);
    vSeuils.assign(n, 0.0f);
    if (nbImages == kNbImages27) {
        for (int i = 0; i < nbImages; ++i)
            vNiveaux[static_cast<size_t>(i)] = kPas27 * static_cast<float>(i < kDernierPas27 ? i : kDernierPas27);
        // On the 27-image scale the thresholds are the levels themselves, not amplitudes.
        vSeuils = vNiveaux;
    } else if (nbImages == kNbImages64) {
        for (int i = 0; i < nbImages; ++i) {
            vNiveaux[static_cast<size_t>(i)] = kDecibels64[i];
            // 10^(dB/20): -100 dB gives 0.00001, 0 dB gives 1, and +6 dB gives about 1.995.
            vSeuils[static_cast<size_t>(i)] = static_cast<float>(std::pow(10.0, kDecibels64[i] * 0.05));
        }
    }
}

// The bitmaps are not released here.
CVuMetreAiguille::~CVuMetreAiguille() {}

int CVuMetreAiguille::Cherche(float L, int debut, int fin, bool bStrict) const {
    // The bound i + 1 < iNbImages keeps the read of T[i + 1] in range, whatever fin asks.
    for (int i = debut; i <= fin && i + 1 < iNbImages; ++i) {
        const float bas = vSeuils[static_cast<size_t>(i)], haut = vSeuils[static_cast<size_t>(i + 1)];
        if ((bStrict ? bas < L : bas <= L) && L < haut) return i;
    }
    return -1;
}

int CVuMetreAiguille::ImagePourNiveau(float L) const {
    int n = -1;
    if (iNbImages == kNbImages64) {
        const auto& T = vSeuils;
        // The comparisons narrow the search to one block. L = 0.5 lies between T[20] (-11 dB,
        // 0.282) and T[30] (-3.5 dB, 0.668), and the search finds T[24] (0.447) < 0.5 < T[25]
        // (0.501), so it returns image 24. A level equal to a threshold, or below T[0], finds
        // nothing and shows image 0.
        if (L < T[10]) n = Cherche(L, 0, 9, true);
        else if (L < T[20]) n = Cherche(L, 10, 19, true);
        else if (L < T[30]) n = Cherche(L, 20, 29, true);
        else if (L < T[40]) n = Cherche(L, 30, 39, true);
        else if (L < T[50]) n = Cherche(L, 40, 49, true);
        else if (L > T[63]) n = 63;
        else n = Cherche(L, 50, 62, true);
    } else if (iNbImages == kNbImages27) {
        // Non-strict search: L = 3.2 finds T[6] = 3 <= 3.2 < 3.5 and returns image 6. Since T[20]
        // and T[26] are both 10, any L from 10 up takes the last image, and a negative L takes
        // image 0.
        const auto& T = vSeuils;
        if (L < T[10]) n = Cherche(L, 0, 9, false);
        else if (L < T[20]) n = Cherche(L, 10, 19, false);
        else if (L >= T[static_cast<size_t>(iNbImages - 1)]) n = iNbImages - 1;
        else n = Cherche(L, 20, iNbImages - 2, false);
    }
    // Another count has no table: image 0, as when nothing is found.
    return n < 0 ? 0 : n;
}

void CVuMetreAiguille::draw(CDrawContext* pContexte) {
    if (pFace) pFace->draw(pContexte, size);
    // The image is chosen again at each drawing from the stored level.
    CBandeImages::Dessine(pAiguilles, pContexte, size, ImagePourNiveau(fNiveau), iNbImages, lHauteurFace);
    setDirty(false);
}

void CVuMetreAiguille::MiseAJourComposant(int, float fValeur) {
    // Any finite value replaces the level as is; there is no decay here.
    if (!std::isfinite(fValeur)) return;
    fNiveau = fValeur;
    setDirty(true);
}

bool CVuMetreAiguille::isTypeOf(const char* nom) const {
    return (nom && std::strcmp(nom, "CVuMetreAiguille") == 0) || CControl::isTypeOf(nom);
}

CView* CVuMetreAiguille::newCopy() const {
    // The copy builds its own tables.
    auto* copie = new CVuMetreAiguille(size, listener, tag, pFacade, iNbImages, pFace, pAiguilles);
    copie->fNiveau = fNiveau;
    // Transparency is not a constructor argument, so it is copied separately.
    copie->setTransparency(getTransparency());
    return copie;
}
