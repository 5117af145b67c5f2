#pragma once

#include "gui/toolkit/CReceptionMiseAJourComposant.h"
#include "platform/vstgui/CControl.h"

#include <vector>

class CInterfaceEffetVst;
struct CTypeClavier;

// The panel's playable keyboard: a background image of the keys, over which
// a key is drawn in its lit look while its note sounds. Pressing and dragging
// plays notes through the facade (note-on velocity 60, note-off velocity 0);
// the plug-in lights and clears keys through MiseAJourClavier. The key
// geometry is computed once, at construction, from the descriptor and the
// kind of each semitone (stListeImageTouche).
//
// Keys are numbered from 0, the lowest; key k plays the MIDI note
// first octave x 12 + k + first note.
class CElementClavier : public VSTGUI::CControl, public CReceptionMiseAJourComposant {
public:
    // Key kind of each semitone of an octave, C to B: 0 C, 1 D, 2 E, 3 F,
    // 4 G, 5 A, 6 B, 7 a black key.
    static constexpr int kNoire = 7;
    static const int stListeImageTouche[12];

    CElementClavier(const VSTGUI::CRect& taille, VSTGUI::CControlListener* listener, int tag,
                    CInterfaceEffetVst* facade, int octavePremiere, int octaveDerniere, int notePremiere,
                    int noteDerniere, CTypeClavier* pDescripteur, VSTGUI::CBitmap* fond);

    // Lights (state non-zero) or darkens the key of a MIDI note; a negative
    // note darkens every key, a note without a key changes nothing.
    void MiseAJourClavier(int iTag, int iNote, int iEtat) override;
    // The value is not looked at: the keyboard redraws.
    void MiseAJourComposant(int iTag, float fValeur) override;

    // The key of a MIDI note, -1 when it has none.
    int NoteMidiToNoteAffiche(int iNote) const;
    int NoteAfficheToNoteMidi(int iTouche) const;
    // The lit image of a key of that kind (also kept as the current image).
    VSTGUI::CBitmap* RechercheImageTouche(int iType, int iTouche);
    // Draws the bitmap into the rectangle from its top-left corner.
    void DessinImage(VSTGUI::CDrawContext* contexte, VSTGUI::CBitmap* pImage, VSTGUI::CRect rect);

    void draw(VSTGUI::CDrawContext* contexte) override;
    long onMouseDown(VSTGUI::CPoint& point, const long& boutons) override;
    long onMouseUp(VSTGUI::CPoint& point, const long& boutons) override;
    long onMouseMoved(VSTGUI::CPoint& point, const long& boutons) override;
    bool isTypeOf(const char* nom) const override;
    VSTGUI::CView* newCopy() const override;

    int GetNombreTouches() const { return iNombreTouches; }
    bool EstAllumee(int iTouche) const;
    // Where key k's lit image is drawn (the control's container coordinates).
    VSTGUI::CRect GetRectImage(int iTouche) const;
    // The key under a point relative to the control's top-left corner, -1 none.
    int ToucheSous(const VSTGUI::CPoint& p) const;
    int GetTouchePressee() const { return iTouchePressee; }

private:
    // Where a press reaches a key: the main rectangle less its notches
    // (exclusion rectangles), all relative to the control's top-left corner.
    struct stZoneTouche {
        VSTGUI::CRect principal;
        int iNbExclusions = 0;
        VSTGUI::CRect exclusions[2];
    };

    void ConstruitGeometrie();
    // The key kind (stListeImageTouche) of key k.
    int TypeTouche(int iTouche) const;
    // Left and top bounds are inside only for x: main.left <= x < main.right,
    // main.top < y < main.bottom, the same for the notches.
    static bool Dans(const VSTGUI::CRect& r, const VSTGUI::CPoint& p);
    void EnvoieNote(int iTouche, int iVelocite, long boutons);

    CInterfaceEffetVst* pInterfaceEffetVst;
    CTypeClavier* pDescripteur;
    std::vector<int> vAllumees;
    std::vector<VSTGUI::CRect> vRectImages;
    std::vector<stZoneTouche> vZones;
    VSTGUI::CRect rectTaille;
    long lGauche, lHaut;
    VSTGUI::CBitmap* pNoire;
    VSTGUI::CBitmap* pRe;
    VSTGUI::CBitmap* pSol;
    VSTGUI::CBitmap* pLa;
    VSTGUI::CBitmap* pMiSi;
    VSTGUI::CBitmap* pDoFa;
    VSTGUI::CBitmap* pDoDernier;
    VSTGUI::CBitmap* pFond;
    int iOctavePremiere, iOctaveDerniere, iNotePremiere, iNoteDerniere;
    int iNombreTouches = 0;
    int iTouchePressee = -1;
    int iVerrou = 0;
    VSTGUI::CBitmap* pImageCourante = nullptr;
    long lLarge = 0, lGaucheBouton = 0, lBoutons = 0;
    int iToucheTrouvee = -1;
    VSTGUI::CPoint pointPrecedent, pointCourant;
    int iDerniereReponse = 0;
};
