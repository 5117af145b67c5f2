#pragma once

#include "gui/toolkit/CReceptionMiseAJourComposant.h"
#include "gui/toolkit/CTypeClavierNouveau.h"
#include "platform/vstgui/CControl.h"

#include <vector>

class CInterfaceEffetVst;

// A playable keyboard drawn key by key, each key from the strip of its kind
// (the note within the octave) at a row chosen by its own light and, for 3-
// and 8-image kinds, its neighbours' lights. Clicking and dragging plays
// notes through the facade (note-on with velocity 60, note-off with 0, third
// argument -1, fourth the mouse word); lights come back through
// MiseAJourClavier. With the fine modifier (right button or Shift) a key
// whose note-on the plug-in answered non-zero stays held (latched).
//
// The key geometry is worked out once at construction from the descriptor;
// the control keeps its own copy of what it needs. At most kNombreMaxTouches
// keys.
class CElementClavierNouveau : public VSTGUI::CControl, public CReceptionMiseAJourComposant {
public:
    static constexpr int kNombreMaxTouches = 256;

    CElementClavierNouveau(const VSTGUI::CRect& taille, VSTGUI::CControlListener* pEcouteur, long lTag,
                           CInterfaceEffetVst* pFacade, int iPremiereOctave, int iDerniereOctave, int iPremiereTouche,
                           int iDerniereTouche, CTypeClavierNouveau* pType, VSTGUI::CBitmap* pFond);

    void draw(VSTGUI::CDrawContext* pContexte) override;
    long onMouseDown(VSTGUI::CPoint& point, const long& lBoutons) override;
    long onMouseMoved(VSTGUI::CPoint& point, const long& lBoutons) override;
    long onMouseUp(VSTGUI::CPoint& point, const long& lBoutons) override;
    bool isTypeOf(const char* nom) const override;
    VSTGUI::CView* newCopy() const override;

    void MiseAJourComposant(int iTag, float fValeur) override;
    void MiseAJourClavier(int iTag, int iNote, int iEtat) override;

    // Draws the part of the strip from the offset into the rectangle.
    void DessinImage(VSTGUI::CDrawContext* pContexte, VSTGUI::CBitmap* pImage, const VSTGUI::CRect& rect,
                     const VSTGUI::CPoint& decalage);
    // Draws key k (of note n within the octave) at the row its lights give.
    void RechercheImageTouche(VSTGUI::CDrawContext* pContexte, int n, int k);
    // The key index of a MIDI note: -1 for a negative note or one outside the
    // octaves; notes before the first key or after the last one give indices
    // outside 0 .. key count - 1.
    int NoteMidiToNoteAffiche(int iNote) const;
    int NoteAfficheToNoteMidi(int iTouche) const;

    int getNombreTouches() const { return iNbTouches; }
    int getEtat(int k) const { return vEtats[static_cast<size_t>(k)]; }
    // The key under a point relative to the keyboard's top-left (-1 none).
    int ToucheSous(const VSTGUI::CPoint& p) const;
    // Key k's draw rectangle (container coordinates) and the row last drawn.
    const VSTGUI::CRect& getRectDessin(int k) const { return vRectDessin[static_cast<size_t>(k)]; }
    int getLigneDessinee(int k) const { return vLignes[static_cast<size_t>(k)]; }

private:
    struct stZoneTouche {
        VSTGUI::CRect principal, encocheGauche, encocheDroite;
    };

    CElementClavierNouveau(const CElementClavierNouveau& autre, int);
    // The kind a key is placed with (its note within the octave).
    int GenreTouche(int k) const;
    // The kind a key is drawn with: kind 12 for a last key that is a C.
    int GenreDessin(int k) const;
    int EtatBool(int k) const { return k >= 0 && k < iNbTouches && vEtats[static_cast<size_t>(k)] != 0 ? 1 : 0; }
    void Redessine();

    CInterfaceEffetVst* pFacade;
    CTypeClavierNouveau* pType;
    std::vector<int> vEtats;
    std::vector<VSTGUI::CRect> vRectDessin;
    std::vector<stZoneTouche> vZones;
    std::vector<int> vLignes;
    long lGauche, lHaut;
    int iNbImages[CTypeClavierNouveau::kNombreGenres] = {};
    VSTGUI::CBitmap* pBande[CTypeClavierNouveau::kNombreGenres] = {};
    long lHauteurImage[CTypeClavierNouveau::kNombreGenres] = {};
    int iPremiereOctave, iDerniereOctave, iPremiereTouche, iDerniereTouche;
    int iNbTouches = 0;
    int iToucheCourante = -1;
    int iVerrou = 0;
    long lFin = 0;
    VSTGUI::CPoint pointDernier{-1, -1};
    VSTGUI::CPoint pointCourant{-1, -1};
};
