#pragma once

#include "platform/vstgui/ConstantesGui.h"

namespace VSTGUI {

// One line of typed text with its cursor: the editing rules that the text
// field and the file panel's name field share. The text is UTF-8, at most
// kLongueurMax bytes; a typed key gives a Unicode character (any but the
// control characters), stored as its UTF-8 sequence; keys that would make
// the text longer than that are ignored. The cursor, Backspace and Delete
// step over whole characters; the cursor and lengths count bytes.
class CLigneTexte {
public:
    static constexpr int kLongueurMax = 255;

    CLigneTexte() { sTexte[0] = '\0'; }

    // Replaces the text (cut to kLongueurMax bytes between two characters;
    // null empties it) and puts the cursor at its end.
    void SetTexte(const char* s);
    const char* Texte() const { return sTexte; }
    int Longueur() const { return nLongueur; }
    int Curseur() const { return nCurseur; }

    // Applies one key: Backspace, Delete, Left, Right, Home, End, or a
    // printable character. Answers true when the key belongs to line editing
    // (even when it changed nothing, as Backspace at the start), false for
    // any other key (left to the caller).
    bool Touche(const stToucheClavier& touche);

private:
    // The start of the character before i, of the one after the one at i.
    int Precedent(int i) const;
    int Suivant(int i) const;
    // Takes the bytes iDebut..iFin out of the text.
    void Retire(int iDebut, int iFin);

    char sTexte[kLongueurMax + 1];
    int nLongueur = 0;
    int nCurseur = 0;
};

}  // namespace VSTGUI
