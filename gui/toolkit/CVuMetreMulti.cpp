/*
 * Builds the multi-channel bar meter. ModifVuMetreMulti sizes it to the background, derives
 * amplitude thresholds from the segment count, sizes the level array and reads it. The levels come
 * from the facade's GetMatriceFloat under the control's tag, at setup and again at every draw.
 * Each channel is a column whose segments light from the bottom while the level passes their
 * thresholds. A pushed value only marks the view dirty.
 */
#include "gui/toolkit/CVuMetreMulti.h"

#include "gui/toolkit/CInterfaceEffetVst.h"
#include "gui/toolkit/CVuMetre.h"
#include "platform/vstgui/CBitmap.h"

#include <cmath>
#include <cstring>

using namespace VSTGUI;

CVuMetreMulti::CVuMetreMulti(const CRect& taille, CControlListener* pEcouteur, long lTag, CInterfaceEffetVst* facade,
                             int nbVoies, int nbSegments, CBitmap* fond, CBitmap* second, CBitmap* bas, CBitmap* haut,
                             CBitmap* sommet)
    : CControl(taille, pEcouteur, lTag, fond), pFacade(facade) {
    ModifVuMetreMulti(nbVoies, nbSegments, fond, second, bas, haut, sommet);
}

void CVuMetreMulti::ModifVuMetreMulti(int nbVoies, int nbSegments, CBitmap* fond, CBitmap* second, CBitmap* bas,
                                      CBitmap* haut, CBitmap* sommet) {
    // The corner is taken before resizing, so the view keeps its top-left.
    lGauche = size.left;
    lHaut = size.top;
    if (fond != nullptr) setViewSize(CRect(lGauche, lHaut, lGauche + fond->getWidth(), lHaut + fond->getHeight()));
    setBackground(fond);
    pFondVu = fond;
    pSecond = second;
    pBas = bas;
    pHaut = haut;
    pSommet = sommet;
    iNbVoies = nbVoies > 0 ? nbVoies : 0;
    iNbSegments = nbSegments > 0 ? nbSegments : 0;
    // 14 segments take the 14-segment scale, any other count the general
    // row of the bar meter's scales.
    if (iNbSegments == 14) {
        // The general row gives -100 to -50 by tens, then i - 22. With 24 segments, segment 22 is
        // at 0 dB and 23 at +1 dB.
        CVuMetre::TableDecibels(iNbSegments, 0, vDecibels);
    } else {
        vDecibels.assign(static_cast<size_t>(iNbSegments), 0.f);
        for (int i = 0; i < iNbSegments; ++i)
            vDecibels[static_cast<size_t>(i)] = i < 6 ? -100.f + 10.f * static_cast<float>(i)
                                                      : static_cast<float>(i - 22);
    }
    vSeuils.resize(vDecibels.size());
    for (size_t i = 0; i < vDecibels.size(); ++i) vSeuils[i] = std::pow(10.f, vDecibels[i] * 0.05f);
    lColonneGauche = lGauche + 1;
    // Columns start one pixel right of the left edge, and the bottom line is 4 pixels per segment
    // plus 3 below the top: 14 segments at top 100 give 159.
    lLigneBas = lHaut + kHauteurSegment * static_cast<long>(iNbSegments) + 3;
    // The array must hold iNbVoies floats before LitNiveaux writes that many into it.
    vNiveaux.assign(static_cast<size_t>(iNbVoies), 0.f);
    LitNiveaux();
    setDirty(true);
}

void CVuMetreMulti::LitNiveaux() {
    // With no facade or no channels, the levels keep their previous values.
    if (pFacade != nullptr && iNbVoies > 0) pFacade->GetMatriceFloat(static_cast<int>(tag), vNiveaux.data(), iNbVoies);
    for (float& v : vNiveaux)
        if (!std::isfinite(v)) v = 0.f;
}

int CVuMetreMulti::SegmentsAllumes(int c) const {
    const float L = vNiveaux[static_cast<size_t>(c)];
    int s = 0;
    while (s < iNbSegments && L > vSeuils[static_cast<size_t>(s)]) ++s;
    return s;
}

CRect CVuMetreMulti::RectSegment(int c, int s) const {
    // Segment s of column c spans 6 pixels from lColonneGauche + 6c, and 4 pixels up from
    // lLigneBas - 4s. For c = 2 and s = 0, that is offset 12 to 18, on the bottom row.
    return CRect(lColonneGauche + kLargeurVoie * c, lLigneBas - kHauteurSegment * (s + 1),
                 lColonneGauche + kLargeurVoie * (c + 1), lLigneBas - kHauteurSegment * s);
}

void CVuMetreMulti::draw(CDrawContext* pContexte) {
    if (pBackground != nullptr) pBackground->draw(pContexte, size);
    // Levels are read at each drawing, so the picture follows the plug-in even without pushed
    // values.
    LitNiveaux();
    for (int c = 0; c < iNbVoies; ++c) {
        const int n = SegmentsAllumes(c);
        for (int s = 0; s < n; ++s) {
            // With 14 segments, segment 13 uses the top image, 11 and 12 the upper image, and 0 to
            // 10 the lower one.
            CBitmap* pImage = s == iNbSegments - 1 ? pSommet : (s >= iNbSegments - 3 ? pHaut : pBas);
            if (pImage != nullptr) pImage->draw(pContexte, RectSegment(c, s));
        }
    }
    setDirty(false);
}

bool CVuMetreMulti::isTypeOf(const char* nom) const {
    return (nom != nullptr && std::strcmp(nom, "CVuMetreMulti") == 0) || CControl::isTypeOf(nom);
}

CView* CVuMetreMulti::newCopy() const {
    // The copy makes its own arrays (and reads its levels).
    return new CVuMetreMulti(size, listener, tag, pFacade, iNbVoies, iNbSegments, pFondVu, pSecond, pBas, pHaut,
                             pSommet);
}

// The value is ignored; the next draw reads the levels itself.
void CVuMetreMulti::MiseAJourComposant(int, float) { setDirty(true); }
