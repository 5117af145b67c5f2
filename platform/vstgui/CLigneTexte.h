#pragma once

#include "platform/vstgui/ConstantesGui.h"

namespace VSTGUI {

// One line of typed text with its cursor: the editing rules that the text
// field and the file panel's name field share. At most kLongueurMax
// characters; only printable ASCII (32 to 126) is typed; keys that would
// make the text longer than that are ignored.
class CLigneTexte {
public:
    static constexpr int kLongueurMax = 255;

    CLigneTexte() { sTexte[0] = '\0'; }

    // Replaces the text (cut to kLongueurMax characters; null empties it) and
    // puts the cursor at its end.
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
    char sTexte[kLongueurMax + 1];
    int nLongueur = 0;
    int nCurseur = 0;
};

}  // namespace VSTGUI
