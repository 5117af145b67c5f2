#pragma once

#include "platform/vst/AEffEditor.h"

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

// Virtual key numbers: the plug-in interface's own, which the editor hands
// on unchanged (numbers defined there once).
enum eToucheVirtuelle : long {
    kToucheAucune = 0,
    kToucheRetourArriere = AEffEditor::kToucheRetourArriere,
    kToucheTab = AEffEditor::kToucheTabulation,
    kToucheRetour = AEffEditor::kToucheRetour,
    kToucheEchap = AEffEditor::kToucheEchappement,
    kToucheEspace = AEffEditor::kToucheEspace,
    kToucheFin = AEffEditor::kToucheFin,
    kToucheDebut = AEffEditor::kToucheDebut,
    kToucheGauche = AEffEditor::kToucheGauche,
    kToucheHaut = AEffEditor::kToucheHaut,
    kToucheDroite = AEffEditor::kToucheDroite,
    kToucheBas = AEffEditor::kToucheBas,
    kToucheEntree = AEffEditor::kToucheEntree,
    kToucheSuppr = AEffEditor::kToucheSuppression
};

// Modifier bits of a key: the plug-in interface's bits.
enum eModificateursTouche : long {
    kModShift = AEffEditor::kToucheModShift,
    kModAlt = AEffEditor::kToucheModAlt,
    kModCommande = AEffEditor::kToucheModCommande,
    kModControle = AEffEditor::kToucheModControle
};

// One key press: the character it types (0 when none), its virtual key
// (0 for a plain character) and the modifier bits.
struct stToucheClavier {
    long lCaractere = 0;
    long lToucheVirtuelle = kToucheAucune;
    long lModificateurs = 0;
};

}  // namespace VSTGUI
