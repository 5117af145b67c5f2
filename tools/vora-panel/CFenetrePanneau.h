#pragma once

#include <string>

typedef struct _XDisplay Display;

// The panel host's own top-level X11 window, on a connection of its own (the
// editor opens another): the editor's parent, the target of the input the
// tool makes through the X server's test extension (pointer moves, buttons,
// keys, as a user's hand would make them) and the source of the screenshots.
// Used from one thread only.
class CFenetrePanneau {
public:
    CFenetrePanneau() = default;
    ~CFenetrePanneau() { Ferme(); }
    CFenetrePanneau(const CFenetrePanneau&) = delete;
    CFenetrePanneau& operator=(const CFenetrePanneau&) = delete;

    // Connects to the display of the environment, checks the test extension,
    // makes, names and maps the window, and waits until it is mapped.
    // Answers false with Erreur() set.
    bool Ouvre(int iLargeur, int iHauteur, const char* pTitre);
    void Ferme();

    unsigned long Id() const { return iFenetre; }
    const std::string& Erreur() const { return sErreur; }

    void Redimensionne(int iLargeur, int iHauteur);
    // Reads the window's own events; answers false once the window was
    // asked to close (its close button).
    bool VideEvenements();
    // Waits until the server has handled every request sent so far.
    void Synchronise();

    // Input through the server, at window coordinates. Buttons 1..5 (4 and 5
    // are the wheel). Touche: a key name as X names them ("Return", "a",
    // "F1"), optionally after modifiers joined by '+' ("ctrl+shift+s",
    // "alt", "super"); answers false for an unknown name.
    void Deplace(int x, int y);
    void Bouton(int iBouton, bool bAppui);
    bool Touche(const std::string& sTouche);
    // Holds down (bAppui) or lets go of, in the reverse order, the modifier
    // keys of a click or drag ("ctrl", "ctrl+super"); false for an unknown
    // name, with nothing pressed.
    bool Modificateurs(const std::string& sModificateurs, bool bAppui);
    // Whether the text names modifiers only ("shift", "ctrl", "alt",
    // "super", joined by '+'); needs no display.
    static bool SontDesModificateurs(const std::string& sModificateurs);

    // The window with what its children drew, as a PNG file.
    bool Capture(const std::string& sFichier);

private:
    Display* pAffichage = nullptr;
    unsigned long iFenetre = 0;
    unsigned long iAtomeFermeture = 0;
    bool bFermetureDemandee = false;
    std::string sErreur;
};
