/*
 * Draws a playable keyboard key by key and turns presses and drags into note-on and note-off calls
 * on the facade. The constructor derives the key count, each key's hit zone and its draw rectangle
 * once, from the descriptor. MiseAJourClavier stores each key's light in vEtats and marks the
 * control dirty. draw then picks each key's strip row from its own light and its neighbours'
 * lights. The mouse handlers share the current key, the latch and the last two pointer positions,
 * and onMouseDown must run first, since it resets them and begins the edit that onMouseUp ends.
 */
#include "gui/toolkit/CElementClavierNouveau.h"

#include "gui/toolkit/CBandeImages.h"
#include "gui/toolkit/CInterfaceEffetVst.h"
#include "platform/vstgui/CBitmap.h"

#include <cstring>

using namespace VSTGUI;

namespace {
constexpr int kVelociteJeu = 60;
// Notes of the octave drawn first (the black keys), then the others.
constexpr int sOrdreDessin[12] = {1, 3, 6, 8, 10, 0, 2, 4, 5, 7, 9, 11};

// Inside a hit rectangle: x from the left edge (included) to the right edge
// (excluded), y strictly between top and bottom.
bool DansRect(const CRect& r, const CPoint& p) {
    return p.x >= r.left && p.x < r.right && p.y > r.top && p.y < r.bottom;
}
}  // namespace

CElementClavierNouveau::CElementClavierNouveau(const CRect& taille, CControlListener* pEcouteur, long lTag,
                                               CInterfaceEffetVst* facade, int premiereOctave, int derniereOctave,
                                               int premiereTouche, int derniereTouche, CTypeClavierNouveau* type,
                                               CBitmap* fond)
    : CControl(taille, pEcouteur, lTag, fond), pFacade(facade), pType(type), lGauche(taille.left),
      lHaut(taille.top), iPremiereOctave(premiereOctave), iDerniereOctave(derniereOctave),
      iPremiereTouche(premiereTouche), iDerniereTouche(derniereTouche) {
    // Worked out in long: the octaves and keys are the descriptor's ints.
    const long n = static_cast<long>(derniereTouche) + 12L * (static_cast<long>(derniereOctave) - premiereOctave) -
                   premiereTouche + 1;
    // Clamped to 0 .. kNombreMaxTouches. For example, octaves 3 to 5 with first and last key 0
    // give 0 + 12 x 2 - 0 + 1 = 25 keys.
    iNbTouches = static_cast<int>(n < 0 ? 0 : (n > kNombreMaxTouches ? kNombreMaxTouches : n));
    if (type != nullptr) {
        for (int g = 0; g < CTypeClavierNouveau::kNombreGenres; ++g) {
            // A count of 0 or less is taken as 1, so the division below never divides by zero.
            iNbImages[g] = type->iNbImages[g] > 0 ? type->iNbImages[g] : 1;
            pBande[g] = type->pBande[g];
            lHauteurImage[g] = pBande[g] != nullptr ? pBande[g]->getHeight() / iNbImages[g] : 0;
        }
    }
    // Every per-key vector is sized here, even without a descriptor, so the accessors and the
    // mouse scan stay within bounds; with a null descriptor they keep empty rectangles.
    vEtats.assign(static_cast<size_t>(iNbTouches), 0);
    vLignes.assign(static_cast<size_t>(iNbTouches), -1);
    vRectDessin.resize(static_cast<size_t>(iNbTouches));
    vZones.resize(static_cast<size_t>(iNbTouches));
    if (type == nullptr) return;
    long x = type->iDebutX;
    const long y0 = type->iDebutY;
    for (int k = 0; k < iNbTouches; ++k) {
        const int g = GenreTouche(k), d = GenreDessin(k);
        stZoneTouche& z = vZones[static_cast<size_t>(k)];
        // Hit zones are relative to the control's top-left, while the draw rectangle below adds
        // lGauche and lHaut, so it is in the container's coordinates.
        const long gauche = x - type->iDecalageClicX[g], droite = gauche + type->iLargeurClic[g];
        z.principal = CRect(gauche, y0, droite, y0 + type->iHauteurClic[g]);
        z.encocheGauche = CRect(gauche, y0, gauche + type->iLargeurEncocheGauche[g], y0 + type->iHauteurEncocheGauche[g]);
        z.encocheDroite = CRect(droite - type->iLargeurEncocheDroite[g], y0, droite, y0 + type->iHauteurEncocheDroite[g]);
        const long xd = lGauche + x - type->iDecalageDessinX[g], yd = lHaut + y0 - type->iDecalageDessinY[g];
        const long largeur = pBande[d] != nullptr ? pBande[d]->getWidth() : 0;
        vRectDessin[static_cast<size_t>(k)] = CRect(xd, yd, xd + largeur, yd + lHauteurImage[d]);
        // The pen advances by the placing kind's step, so each key's x depends on every key before
        // it.
        x += type->iAvance[g];
    }
}

CElementClavierNouveau::CElementClavierNouveau(const CElementClavierNouveau& a, int)
    : CControl(a.size, a.listener, a.tag, a.pBackground), pFacade(a.pFacade), pType(a.pType), vEtats(a.vEtats),
      vRectDessin(a.vRectDessin), vZones(a.vZones), vLignes(a.vLignes), lGauche(a.lGauche), lHaut(a.lHaut),
      iPremiereOctave(a.iPremiereOctave), iDerniereOctave(a.iDerniereOctave), iPremiereTouche(a.iPremiereTouche),
      iDerniereTouche(a.iDerniereTouche), iNbTouches(a.iNbTouches) {
    for (int g = 0; g < CTypeClavierNouveau::kNombreGenres; ++g) {
        iNbImages[g] = a.iNbImages[g];
        pBande[g] = a.pBande[g];
        lHauteurImage[g] = a.lHauteurImage[g];
    }
}

int CElementClavierNouveau::GenreTouche(int k) const {
    // The remainder is lifted into 0 .. 11 when the sum is negative. For example, first key 9 and
    // k = 3 give 12 % 12 = 0, which is a C.
    const int n = (iPremiereTouche + k) % 12;
    return n < 0 ? n + 12 : n;
}

int CElementClavierNouveau::GenreDessin(int k) const {
    const int g = GenreTouche(k);
    return g == 0 && k == iNbTouches - 1 ? CTypeClavierNouveau::kGenreDernierDo : g;
}

int CElementClavierNouveau::NoteMidiToNoteAffiche(int iNote) const {
    // The index is relative to the first key and is not range-checked. For example, note 62 with
    // first octave 3 and first key 0 gives 12 x 2 + 2 - 0 = 26, and NoteAfficheToNoteMidi(26)
    // gives 36 + 0 + 26 = 62.
    if (iNote < 0) return -1;
    const int octave = iNote / 12;
    if (octave < iPremiereOctave || octave > iDerniereOctave) return -1;
    return 12 * (octave - iPremiereOctave) + iNote % 12 - iPremiereTouche;
}

int CElementClavierNouveau::NoteAfficheToNoteMidi(int iTouche) const {
    return 12 * iPremiereOctave + iPremiereTouche + iTouche;
}

int CElementClavierNouveau::ToucheSous(const CPoint& p) const {
    int trouve = -1;
    // Every key is tested and the last match is kept, so where zones overlap the higher index
    // wins. A point inside a notch of a key does not count for that key.
    for (int k = 0; k < iNbTouches; ++k) {
        const stZoneTouche& z = vZones[static_cast<size_t>(k)];
        if (DansRect(z.principal, p) && !DansRect(z.encocheGauche, p) && !DansRect(z.encocheDroite, p)) trouve = k;
    }
    return trouve;
}

void CElementClavierNouveau::DessinImage(CDrawContext* pContexte, CBitmap* pImage, const CRect& rect,
                                         const CPoint& decalage) {
    if (pImage != nullptr) pImage->draw(pContexte, rect, decalage);
}

void CElementClavierNouveau::RechercheImageTouche(CDrawContext* pContexte, int, int k) {
    if (k < 0 || k >= iNbTouches) return;
    const int d = GenreDessin(k);
    const int s = EtatBool(k);
    long r;
    switch (iNbImages[d]) {
        case 3:
            // For three images, row 0 is unlit, row 1 is lit with the left neighbour unlit or
            // absent, and row 2 is lit with the left neighbour lit.
            r = s == 0 ? 0 : (k == 0 ? 1 : (EtatBool(k - 1) != 0 ? 2 : 1));
            break;
        case 8:
            // For eight images, the row packs the key's own light and its two left neighbours'
            // lights into bits 4, 2 and 1. For example, a lit key whose k-2 is lit and whose k-1
            // is unlit gets row 6.
            if (k >= 2)
                r = 4 * s + 2 * EtatBool(k - 2) + EtatBool(k - 1);
            else if (k == 1)
                r = 4 * s + EtatBool(0);
            else
                r = 1;
            break;
        default:
            r = s;
            break;
    }
    // The row is kept inside the strip (a kind of another image count).
    r = CBandeImages::ImageSure(pBande[d], r, iNbImages[d], lHauteurImage[d]);
    // The chosen row is kept per key for getLigneDessinee, even when the strip is missing.
    vLignes[static_cast<size_t>(k)] = static_cast<int>(r);
    if (pBande[d] != nullptr)
        DessinImage(pContexte, pBande[d], vRectDessin[static_cast<size_t>(k)], CPoint(0, r * lHauteurImage[d]));
}

void CElementClavierNouveau::draw(CDrawContext* pContexte) {
    if (pBackground != nullptr) pBackground->draw(pContexte, size);
    for (int octave = iPremiereOctave; octave <= iDerniereOctave; ++octave) {
        // For the first octave, base is minus the first key. For example, first key 9 gives base
        // -9, and note 9 becomes key 0.
        const int base = 12 * (octave - iPremiereOctave) - iPremiereTouche;
        if (base >= iNbTouches) break;
        for (int n : sOrdreDessin) {
            if (octave == iPremiereOctave && n < iPremiereTouche) continue;
            if (octave == iDerniereOctave && n > iDerniereTouche) continue;
            RechercheImageTouche(pContexte, n, base + n);
        }
    }
    // Clearing the dirty flag here keeps Redessine from invalidating again until a new update.
    setDirty(false);
}

void CElementClavierNouveau::Redessine() {
    // MiseAJourClavier only sets the dirty flag, so lights that change during a drag are shown
    // from here.
    if (isDirty()) invalid();
}

long CElementClavierNouveau::onMouseDown(CPoint& point, const long& lBoutons) {
    // The impossible point makes the first scan run, and onMouseMoved then plays the key under the
    // press.
    pointDernier = CPoint(-1, -1);
    iToucheCourante = -1;
    pointCourant = CPoint(point.x - lGauche, point.y - lHaut);
    // Only these bits of the mouse word decide whether the facade's answer to a note-on latches
    // the key.
    lFin = lBoutons & 24;
    iVerrou = 0;
    beginEdit();
    invalid();
    onMouseMoved(point, lBoutons);
    return kSourisTraite;
}

long CElementClavierNouveau::onMouseMoved(CPoint& point, const long& lBoutons) {
    // Motion with no button pressed plays nothing.
    if (lBoutons == 0) return kSourisTraite;
    const int iTag = static_cast<int>(tag);
    if (pFacade != nullptr) pFacade->IndiqueBoutons(static_cast<int>(lBoutons), iTag);
    if (pointCourant != pointDernier) {
        // The scan uses the point of the event before this one.
        const int k = ToucheSous(pointCourant);
        if (k != -1 && k != iToucheCourante) {
            // A latched key gets no note-off when the drag leaves it.
            if (iToucheCourante != -1 && iVerrou == 0 && pFacade != nullptr)
                pFacade->NoteOnOff(NoteAfficheToNoteMidi(iToucheCourante), 0, -1, static_cast<int>(lBoutons));
            iVerrou = 0;
            iToucheCourante = k;
            const int reponse = pFacade != nullptr ? pFacade->NoteOnOff(NoteAfficheToNoteMidi(k), kVelociteJeu, -1,
                                                                        static_cast<int>(lBoutons))
                                                   : 0;
            // Without those bits the latch stays 0, so the key is released on leaving it or at
            // mouse-up.
            if (lFin != 0) iVerrou = reponse;
        }
    }
    pointDernier = pointCourant;
    pointCourant = CPoint(point.x - lGauche, point.y - lHaut);
    lFin = lBoutons & 24;
    Redessine();
    return kSourisTraite;
}

long CElementClavierNouveau::onMouseUp(CPoint&, const long& lBoutons) {
    if (pFacade != nullptr) {
        pFacade->IndiqueBoutons(0, static_cast<int>(tag));
        // Closes the edit that onMouseDown opened, after the last key's note-off unless it is
        // latched.
        if (iVerrou == 0 && iToucheCourante != -1)
            pFacade->NoteOnOff(NoteAfficheToNoteMidi(iToucheCourante), 0, -1, static_cast<int>(lBoutons));
    }
    Redessine();
    endEdit();
    return kSourisTraite;
}

bool CElementClavierNouveau::isTypeOf(const char* nom) const {
    return (nom != nullptr && std::strcmp(nom, "CElementClavierNouveau") == 0) || CControl::isTypeOf(nom);
}

// The int-tagged constructor copies the geometry, lights and strip pointers, so the copy shares
// the same bitmaps and facade.
CView* CElementClavierNouveau::newCopy() const { return new CElementClavierNouveau(*this, 0); }

void CElementClavierNouveau::MiseAJourComposant(int, float) {
    setDirty(true);
    invalid();
}

// A negative note darkens every key. A note whose index falls outside the keys changes nothing,
// but the control is still marked dirty.
void CElementClavierNouveau::MiseAJourClavier(int, int iNote, int iEtat) {
    if (iNote < 0) {
        for (int& e : vEtats) e = 0;
    } else {
        const int k = NoteMidiToNoteAffiche(iNote);
        if (k >= 0 && k < iNbTouches) vEtats[static_cast<size_t>(k)] = iEtat;
    }
    setDirty(true);
}
