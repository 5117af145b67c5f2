#pragma once

namespace VSTGUI {

// The mouse-button word handed to mouse and wheel handlers: buttons and
// modifier keys held, as bits.
enum eBoutonsSouris : long {
    kBoutonGauche = 2,
    kBoutonMilieu = 4,
    kBoutonDroit = 8,
    kShift = 16,
    kCommande = 32,  // Ctrl on Linux (the role that resets a control to its default)
    kOption = 64,    // Alt
    kControle = 128  // Super on Linux
};

// Answers of onMouseDown, onMouseUp and onMouseMoved.
enum eResultatSouris : long {
    kSourisNonImplemente = 0,
    kSourisTraite = 1,
    kSourisNonTraite = 2,
    // Handled, and the view wants no move or release for this press.
    kSourisTraiteSansSuite = 3
};

// Horizontal placement of text in its rectangle.
enum eAlignementTexte { kTexteGauche = 0, kTexteCentre = 1, kTexteDroite = 2 };

// Virtual key numbers, the same as the plug-in interface's key requests use.
enum eToucheVirtuelle : long {
    kToucheAucune = 0,
    kToucheRetourArriere = 1,
    kToucheTab = 2,
    kToucheRetour = 4,
    kToucheEchap = 6,
    kToucheEspace = 7,
    kToucheFin = 9,
    kToucheDebut = 10,
    kToucheGauche = 11,
    kToucheHaut = 12,
    kToucheDroite = 13,
    kToucheBas = 14,
    kToucheEntree = 19,
    kToucheSuppr = 22
};

// Modifier bits of a key (the plug-in interface's bits).
enum eModificateursTouche : long { kModShift = 1, kModAlt = 2, kModCommande = 4, kModControle = 8 };

// One key press: the character it types (0 when none), its virtual key
// (0 for a plain character) and the modifier bits.
struct stToucheClavier {
    long lCaractere = 0;
    long lToucheVirtuelle = kToucheAucune;
    long lModificateurs = 0;
};

}  // namespace VSTGUI
