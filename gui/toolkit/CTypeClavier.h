#pragma once

namespace VSTGUI {
class CBitmap;
}

// Descriptor of the on-screen keyboard's look: a plain record held by value
// in the control framework's vector of its kind; its position there is its
// descriptor index. It gives the background, the lit image of each key kind
// and the geometry of the keys, all ints in pixels relative to the control's
// top-left corner. Bitmaps are not owned.
//
// A white key's advance is its width and the distance to the next white key.
// Its notches are the parts of its area that a neighbouring black key covers:
// the left notch from its left edge, notch width wide; the right notch from
// x = right notch start within the key to its right edge; each reaches from
// the key top down by its notch height.
struct CTypeClavier {
    // Geometry of one white key kind; the notch fields a kind has no notch
    // for stay 0.
    struct stToucheBlanche {
        int iAvance = 0;
        int iHauteur = 0;
        int iOffsetImageX = 0;
        int iOffsetImageY = 0;
        int iLargeurEncocheGauche = 0;
        int iHauteurEncocheGauche = 0;
        int iDebutEncocheDroite = 0;
        int iHauteurEncocheDroite = 0;
    };

    CTypeClavier() = default;
    // The arguments in the order the panel's tables give them: for each key
    // kind its height comes before its advance (or width). The four ints
    // after the last-C image and the closing flag are not used.
    CTypeClavier(VSTGUI::CBitmap* fond,
                 VSTGUI::CBitmap* noire, int hauteurNoire, int largeurNoire, int offsetXNoire, int offsetYNoire,
                 VSTGUI::CBitmap* re, int hauteurRe, int avanceRe, int offsetXRe, int offsetYRe,
                 int largeurEncocheGaucheRe, int hauteurEncocheGaucheRe, int debutEncocheDroiteRe,
                 int hauteurEncocheDroiteRe,
                 VSTGUI::CBitmap* sol, int hauteurSol, int avanceSol, int offsetXSol, int offsetYSol,
                 int largeurEncocheGaucheSol, int hauteurEncocheGaucheSol, int debutEncocheDroiteSol,
                 int hauteurEncocheDroiteSol,
                 VSTGUI::CBitmap* la, int hauteurLa, int avanceLa, int offsetXLa, int offsetYLa,
                 int largeurEncocheGaucheLa, int hauteurEncocheGaucheLa, int debutEncocheDroiteLa,
                 int hauteurEncocheDroiteLa,
                 VSTGUI::CBitmap* doFa, int hauteurDoFa, int avanceDoFa, int offsetXDoFa, int offsetYDoFa,
                 int debutEncocheDroiteDoFa, int hauteurEncocheDroiteDoFa,
                 VSTGUI::CBitmap* miSi, int hauteurMiSi, int avanceMiSi, int offsetXMiSi, int offsetYMiSi,
                 int largeurEncocheGaucheMiSi, int hauteurEncocheGaucheMiSi,
                 VSTGUI::CBitmap* doDernier, int inutilise1, int inutilise2, int inutilise3, int inutilise4,
                 int debutX, int hautTouches, int octavePremiere, int octaveDerniere, int notePremiere,
                 int noteDerniere, bool drapeau);

    VSTGUI::CBitmap* pFond = nullptr;
    VSTGUI::CBitmap* pNoire = nullptr;
    VSTGUI::CBitmap* pRe = nullptr;
    VSTGUI::CBitmap* pSol = nullptr;
    VSTGUI::CBitmap* pLa = nullptr;
    VSTGUI::CBitmap* pDoFa = nullptr;
    VSTGUI::CBitmap* pMiSi = nullptr;
    // The lit image of the top key when it is a C.
    VSTGUI::CBitmap* pDoDernier = nullptr;
    // Where the first key starts, and the top of every key.
    int iDebutX = 0;
    int iHautTouches = 0;
    int iLargeurNoire = 0;
    int iHauteurNoire = 0;
    int iOffsetImageXNoire = 0;
    int iOffsetImageYNoire = 0;
    stToucheBlanche re, sol, la, doFa, miSi;
    // The background's size: the control rectangle's.
    int iLargeur = 0;
    int iHauteur = 0;
    // The range: from note iNotePremiere of octave iOctavePremiere to note
    // iNoteDerniere of octave iOctaveDerniere (MIDI note = octave x 12 + note).
    int iOctavePremiere = 0;
    int iOctaveDerniere = 0;
    int iNotePremiere = 0;
    int iNoteDerniere = 0;
    bool bDrapeau = false;
};
