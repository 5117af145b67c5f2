/*
 * A piano keyboard control that lights the keys of notes the plug-in reports and plays notes from
 * mouse presses. The constructor counts the keys between a first and a last octave and note, then
 * lays them out once from a CTypeClavier descriptor. Each key gets a hit zone relative to the
 * control, which is a main rectangle less its notches, and an image rectangle in container
 * coordinates. MiseAJourClavier lights or clears keys by MIDI note; draw paints the background and
 * then every lit key's image. A press, its moves and the release send note-on and note-off through
 * the facade's NoteOnOff, between beginEdit and endEdit.
 */
#include "gui/toolkit/CElementClavier.h"

#include "gui/toolkit/CConventionsSouris.h"
#include "gui/toolkit/CInterfaceEffetVst.h"
#include "gui/toolkit/CTypeClavier.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CDrawContext.h"

#include <cstring>

// Maps a semitone within the octave (0 to 11) to a key kind. The seven white keys get 0 to 6 in
// order, which the notch tests and the image choice read; the five other entries share one value.
const int CElementClavier::stListeImageTouche[12] = {0, 7, 1, 7, 2, 3, 7, 4, 7, 5, 7, 6};

namespace {

// Kinds of white key by the notches they have.
bool DeuxEncoches(int iType) { return iType == 1 || iType == 4 || iType == 5; }  // D, G, A
bool EncocheDroiteSeule(int iType) { return iType == 0 || iType == 3; }          // C, F
bool EncocheGaucheSeule(int iType) { return iType == 2 || iType == 6; }          // E, B

long Largeur(const VSTGUI::CBitmap* p) { return p != nullptr ? p->getWidth() : 0; }
long Hauteur(const VSTGUI::CBitmap* p) { return p != nullptr ? p->getHeight() : 0; }

}  // namespace

CElementClavier::CElementClavier(const VSTGUI::CRect& taille, VSTGUI::CControlListener* listener, int tag,
                                 CInterfaceEffetVst* facade, int octavePremiere, int octaveDerniere,
                                 int notePremiere, int noteDerniere, CTypeClavier* descripteur,
                                 VSTGUI::CBitmap* fond)
    : VSTGUI::CControl(taille, listener, tag, fond),
      pInterfaceEffetVst(facade),
      pDescripteur(descripteur),
      rectTaille(taille),
      lGauche(taille.left),
      lHaut(taille.top),
      pNoire(descripteur != nullptr ? descripteur->pNoire : nullptr),
      pRe(descripteur != nullptr ? descripteur->pRe : nullptr),
      pSol(descripteur != nullptr ? descripteur->pSol : nullptr),
      pLa(descripteur != nullptr ? descripteur->pLa : nullptr),
      pMiSi(descripteur != nullptr ? descripteur->pMiSi : nullptr),
      pDoFa(descripteur != nullptr ? descripteur->pDoFa : nullptr),
      pDoDernier(descripteur != nullptr ? descripteur->pDoDernier : nullptr),
      pFond(fond),
      iOctavePremiere(octavePremiere),
      iOctaveDerniere(octaveDerniere),
      iNotePremiere(notePremiere),
      iNoteDerniere(noteDerniere),
      pointPrecedent(-1, -1) {
    // Example: first octave 2, note 0, to last octave 4, note 11 gives 11 + 2 * 12 - 0 + 1 = 36
    // keys. A last note before the first gives a negative count, which becomes 0. The sum is done
    // in long.
    const long lNombre = static_cast<long>(noteDerniere) +
                         (static_cast<long>(octaveDerniere) - octavePremiere) * 12 - notePremiere + 1;
    iNombreTouches = lNombre > 0 ? static_cast<int>(lNombre) : 0;
    ConstruitGeometrie();
}

int CElementClavier::TypeTouche(int iTouche) const {
    // The double modulo keeps a negative sum in 0..11: -1 gives (-1 % 12 + 12) % 12 = 11.
    const int iDemiTon = ((iTouche + iNotePremiere) % 12 + 12) % 12;
    return stListeImageTouche[iDemiTon];
}

void CElementClavier::ConstruitGeometrie() {
    const size_t n = static_cast<size_t>(iNombreTouches);
    // The tables are sized to the key count before the descriptor is checked, so lookups by key
    // index stay in range even when the layout below is skipped.
    vAllumees.assign(n, 0);
    vRectImages.assign(n, VSTGUI::CRect());
    vZones.assign(n, stZoneTouche());
    if (pDescripteur == nullptr) return;
    const CTypeClavier& d = *pDescripteur;
    const long x0 = d.iDebutX, y0 = d.iHautTouches;
    long a = 0;  // running x offset: the left edge of the next white key
    long v = 0;  // how far the last white key's right notch reaches into it
    int k = 0;
    // Semitones are walked in order and k counts only the keys kept, so key k is the k-th shown
    // key from the left. The k bound ends the walk once every counted key is placed.
    for (int iOctave = iOctavePremiere; iOctave <= iOctaveDerniere && k < iNombreTouches; ++iOctave) {
        for (int s = 0; s < 12 && k < iNombreTouches; ++s) {
            if (iOctave == iOctavePremiere && s < iNotePremiere) continue;
            if (iOctave == iOctaveDerniere && s > iNoteDerniere) continue;
            const int iType = stListeImageTouche[s];
            stZoneTouche& zone = vZones[static_cast<size_t>(k)];
            if (iType == kNoire) {
                // A black key starts where the right notch of the white key
                // before it starts; the running offset does not grow.
                zone.principal = VSTGUI::CRect(x0 + a - v, y0, x0 + a - v + d.iLargeurNoire, y0 + d.iHauteurNoire);
                // The zone is relative to the control's corner, while the image rectangle adds the
                // corner to be in container coordinates; the descriptor's offsets move the image
                // up and to the left of its zone.
                const long l = lGauche + x0 + a - v - d.iOffsetImageXNoire, t = lHaut + y0 - d.iOffsetImageYNoire;
                vRectImages[static_cast<size_t>(k)] = VSTGUI::CRect(l, t, l + Largeur(pNoire), t + Hauteur(pNoire));
            } else {
                const CTypeClavier::stToucheBlanche& b = iType == 1   ? d.re
                                                         : iType == 4 ? d.sol
                                                         : iType == 5 ? d.la
                                                         : EncocheDroiteSeule(iType) ? d.doFa
                                                                                     : d.miSi;
                const long l = x0 + a, r = x0 + a + b.iAvance;
                zone.principal = VSTGUI::CRect(l, y0, r, y0 + b.iHauteur);
                const VSTGUI::CRect gauche(l, y0, l + b.iLargeurEncocheGauche, y0 + b.iHauteurEncocheGauche);
                const VSTGUI::CRect droite(l + b.iDebutEncocheDroite, y0, r, y0 + b.iHauteurEncocheDroite);
                if (DeuxEncoches(iType)) {
                    zone.iNbExclusions = 2;
                    zone.exclusions[0] = gauche;
                    zone.exclusions[1] = droite;
                } else if (EncocheDroiteSeule(iType)) {
                    zone.iNbExclusions = 1;
                    zone.exclusions[0] = droite;
                } else if (EncocheGaucheSeule(iType)) {
                    zone.iNbExclusions = 1;
                    zone.exclusions[0] = gauche;
                }
                const VSTGUI::CBitmap* pImage = iType == 1   ? pRe
                                                : iType == 4 ? pSol
                                                : iType == 5 ? pLa
                                                : EncocheDroiteSeule(iType) ? pDoFa
                                                                            : pMiSi;
                const long li = lGauche + x0 + a - b.iOffsetImageX, ti = lHaut + y0 - b.iOffsetImageY;
                vRectImages[static_cast<size_t>(k)] =
                    VSTGUI::CRect(li, ti, li + Largeur(pImage), ti + Hauteur(pImage));
                a += b.iAvance;
                // v is the width of the right notch just laid: an advance of 20 with the notch
                // starting at 14 gives 6, so the next black key starts 6 back from the running
                // offset. A key with a left notch only has no black key after it, so v becomes 0.
                v = EncocheGaucheSeule(iType) ? 0 : b.iAvance - b.iDebutEncocheDroite;
            }
            ++k;
        }
    }
}

bool CElementClavier::Dans(const VSTGUI::CRect& r, const VSTGUI::CPoint& p) {
    // The left edge is included and the right edge excluded, so a point on the border between two
    // white keys belongs only to the key on the right. The top and bottom edges are both excluded.
    return r.left <= p.x && p.x < r.right && r.top < p.y && p.y < r.bottom;
}

int CElementClavier::ToucheSous(const VSTGUI::CPoint& p) const {
    // The last candidate that none of its own notches rejects: a black key
    // comes after the white key on its left and wins over it, and the white
    // key on its right rejects the point in its left notch.
    int iTrouvee = -1;
    for (int k = 0; k < iNombreTouches; ++k) {
        const stZoneTouche& zone = vZones[static_cast<size_t>(k)];
        if (!Dans(zone.principal, p)) continue;
        bool bRejetee = false;
        for (int e = 0; e < zone.iNbExclusions; ++e) bRejetee = bRejetee || Dans(zone.exclusions[e], p);
        if (!bRejetee) iTrouvee = k;
    }
    return iTrouvee;
}

int CElementClavier::NoteMidiToNoteAffiche(int iNote) const {
    if (iNote < 0) return -1;
    // Example with first octave 4 and first note 0: note 60 is octave 5 and key (5 - 4) * 12 + 0 -
    // 0 = 12. NoteAfficheToNoteMidi turns that back into 4 * 12 + 12 + 0 = 60. A note of the first
    // octave below the first note gives a negative index, hence -1.
    const int iOctave = iNote / 12;
    if (iOctave < iOctavePremiere || iOctave > iOctaveDerniere) return -1;
    const int iTouche = (iOctave - iOctavePremiere) * 12 + (iNote - iOctave * 12) - iNotePremiere;
    return iTouche >= 0 && iTouche < iNombreTouches ? iTouche : -1;
}

int CElementClavier::NoteAfficheToNoteMidi(int iTouche) const { return iOctavePremiere * 12 + iTouche + iNotePremiere; }

VSTGUI::CBitmap* CElementClavier::RechercheImageTouche(int iType, int iTouche) {
    VSTGUI::CBitmap* pImage;
    // A C that is the last key takes its own image, and every other key takes the image of its
    // kind. The choice is also kept in pImageCourante.
    if (iTouche == iNombreTouches - 1 && iType == 0)
        pImage = pDoDernier;
    else if (iType == kNoire)
        pImage = pNoire;
    else if (iType == 1)
        pImage = pRe;
    else if (iType == 4)
        pImage = pSol;
    else if (iType == 5)
        pImage = pLa;
    else if (EncocheDroiteSeule(iType))
        pImage = pDoFa;
    else
        pImage = pMiSi;
    pImageCourante = pImage;
    return pImage;
}

void CElementClavier::DessinImage(VSTGUI::CDrawContext* contexte, VSTGUI::CBitmap* pImage, VSTGUI::CRect rect) {
    if (contexte != nullptr && pImage != nullptr) pImage->draw(contexte, rect);
}

bool CElementClavier::EstAllumee(int iTouche) const {
    return iTouche >= 0 && iTouche < iNombreTouches && vAllumees[static_cast<size_t>(iTouche)] != 0;
}

VSTGUI::CRect CElementClavier::GetRectImage(int iTouche) const {
    return iTouche >= 0 && iTouche < iNombreTouches ? vRectImages[static_cast<size_t>(iTouche)] : VSTGUI::CRect();
}

void CElementClavier::draw(VSTGUI::CDrawContext* contexte) {
    if (contexte != nullptr) {
        if (pFond != nullptr) pFond->draw(contexte, size);
        // Only lit keys are drawn over the background; unlit keys leave the background as it is.
        for (int k = 0; k < iNombreTouches; ++k)
            if (vAllumees[static_cast<size_t>(k)] != 0)
                DessinImage(contexte, RechercheImageTouche(TypeTouche(k), k), vRectImages[static_cast<size_t>(k)]);
    }
    setDirty(false);
}

void CElementClavier::MiseAJourClavier(int /*iTag*/, int iNote, int iEtat) {
    // A negative note clears every key, and a note outside the shown range is ignored. Otherwise
    // the state is stored as given, and any nonzero value lights the key.
    if (iNote < 0) {
        for (int& i : vAllumees) i = 0;
    } else {
        const int iTouche = NoteMidiToNoteAffiche(iNote);
        if (iTouche >= 0) vAllumees[static_cast<size_t>(iTouche)] = iEtat;
    }
    setDirty(true);
    invalid();
}

void CElementClavier::MiseAJourComposant(int /*iTag*/, float /*fValeur*/) {
    setDirty(true);
    invalid();
}

void CElementClavier::EnvoieNote(int iTouche, int iVelocite, long boutons) {
    if (pInterfaceEffetVst == nullptr) return;
    const int iReponse =
        pInterfaceEffetVst->NoteOnOff(NoteAfficheToNoteMidi(iTouche), iVelocite, -1, static_cast<int>(boutons));
    // Only a note-on's answer is kept, because a fine press reads it to decide whether the key
    // stays held (iVerrou); a note-off's answer must not overwrite it.
    if (iVelocite > 0) iDerniereReponse = iReponse;
}

long CElementClavier::onMouseDown(VSTGUI::CPoint& point, const long& boutons) {
    // Resetting the previous point to (-1, -1) lets the scan in onMouseMoved run on the press's
    // own point, stored just below. The press then takes the same path as a move.
    pointPrecedent = VSTGUI::CPoint(-1, -1);
    iTouchePressee = -1;
    pointCourant = VSTGUI::CPoint(point.x - lGauche, point.y - lHaut);
    lLarge = CConventionsSouris::Fin(boutons);
    lGaucheBouton = boutons & VSTGUI::kBoutonGauche;
    lBoutons = boutons;
    iVerrou = 0;
    beginEdit();
    invalid();
    onMouseMoved(point, boutons);
    return VSTGUI::kSourisTraite;
}

long CElementClavier::onMouseMoved(VSTGUI::CPoint& point, const long& boutons) {
    // A move with no button held does nothing and keeps the stored points, so no key changes.
    if (boutons == 0) return VSTGUI::kSourisTraite;
    CConventionsSouris::SignaleDeplacement(pInterfaceEffetVst, static_cast<int>(tag), boutons);
    if (pointCourant.x != pointPrecedent.x || pointCourant.y != pointPrecedent.y) {
        // The point scanned is the one the event before left: the press
        // scans its own point, each move the point of the move before it.
        iToucheTrouvee = ToucheSous(pointCourant);
        // A new key under the point releases the key pressed before, unless it is held, and then
        // sends the new key's note-on at velocity 60. A point over no key, or over the same key,
        // sends nothing, so the last key keeps sounding until the release.
        if (iToucheTrouvee >= 0 && iToucheTrouvee != iTouchePressee) {
            if (iTouchePressee >= 0 && iVerrou == 0) EnvoieNote(iTouchePressee, 0, boutons);
            iVerrou = 0;
            iTouchePressee = iToucheTrouvee;
            EnvoieNote(iTouchePressee, 60, boutons);
            // Shift or the right button holds the key when the plug-in says so.
            if (lLarge != 0) iVerrou = iDerniereReponse;
        }
        pointPrecedent = pointCourant;
    }
    // The point and flags are stored after the scan, so the next event scans this move's point
    // with this move's fine flag.
    lBoutons = boutons;
    pointCourant = VSTGUI::CPoint(point.x - lGauche, point.y - lHaut);
    lLarge = CConventionsSouris::Fin(boutons);
    lGaucheBouton = boutons & VSTGUI::kBoutonGauche;
    if (isDirty()) invalid();
    return VSTGUI::kSourisTraite;
}

long CElementClavier::onMouseUp(VSTGUI::CPoint& /*point*/, const long& boutons) {
    // A key held through iVerrou gets no note-off at the release.
    if (iTouchePressee >= 0 && iVerrou == 0) EnvoieNote(iTouchePressee, 0, boutons);
    if (isDirty()) invalid();
    endEdit();
    return VSTGUI::kSourisTraite;
}

bool CElementClavier::isTypeOf(const char* nom) const {
    return (nom != nullptr && std::strcmp(nom, "CElementClavier") == 0) || VSTGUI::CControl::isTypeOf(nom);
}

VSTGUI::CView* CElementClavier::newCopy() const {
    // The copy builds its own key tables from the same descriptor, then takes
    // the lights: nothing is shared.
    CElementClavier* pCopie =
        new CElementClavier(rectTaille, listener, static_cast<int>(tag), pInterfaceEffetVst, iOctavePremiere,
                            iOctaveDerniere, iNotePremiere, iNoteDerniere, pDescripteur, pFond);
    pCopie->vAllumees = vAllumees;
    pCopie->setTransparency(getTransparency());
    pCopie->setValue(value);
    return pCopie;
}
