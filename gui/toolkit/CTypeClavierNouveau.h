#pragma once

namespace VSTGUI {
class CBitmap;
}

// Descriptor of the per-key keyboard's look: a plain record held by value in
// the control framework's vector of its kind; its position there is its
// descriptor index. The keyboard is built on the background's size.
//
// Thirteen key kinds: kinds 0..11 are the notes of the octave from C, kind 12
// a C that is the keyboard's last key (its strip and image count serve only
// to draw that key; it is placed with kind 0's integers). Each kind has a
// strip of 2, 3 or 8 images and the integers that place it: hit area
// (height, width, x offset back from the key's x), advance to the next key,
// draw offsets back from the key's x and the top, and the two notches where
// neighbouring keys cover it. Bitmaps are not owned.
struct CTypeClavierNouveau {
    static constexpr int kNombreGenres = 13;
    static constexpr int kGenreDernierDo = 12;

    // One key kind as the constructor takes it.
    struct stGenreTouche {
        VSTGUI::CBitmap* pBande = nullptr;
        int iNbImages = 2;
        int iHauteurClic = 0;
        int iLargeurClic = 0;
        int iDecalageClicX = 0;
        int iAvance = 0;
        int iDecalageDessinX = 0;
        int iDecalageDessinY = 0;
        int iLargeurEncocheGauche = 0;
        int iHauteurEncocheGauche = 0;
        int iLargeurEncocheDroite = 0;
        int iHauteurEncocheDroite = 0;
    };

    CTypeClavierNouveau() = default;
    CTypeClavierNouveau(VSTGUI::CBitmap* pFond, const stGenreTouche (&genres)[kNombreGenres], int iDebutX, int iDebutY,
                        int iPremiereOctave, int iDerniereOctave, int iPremiereTouche, int iDerniereTouche,
                        bool bTransparent);

    VSTGUI::CBitmap* pFond = nullptr;
    int iNbImages[kNombreGenres] = {};
    VSTGUI::CBitmap* pBande[kNombreGenres] = {};
    int iAvance[kNombreGenres] = {};
    int iLargeurClic[kNombreGenres] = {};
    int iHauteurClic[kNombreGenres] = {};
    int iDecalageClicX[kNombreGenres] = {};
    int iDecalageDessinX[kNombreGenres] = {};
    int iDecalageDessinY[kNombreGenres] = {};
    int iLargeurEncocheGauche[kNombreGenres] = {};
    int iHauteurEncocheGauche[kNombreGenres] = {};
    int iLargeurEncocheDroite[kNombreGenres] = {};
    int iHauteurEncocheDroite[kNombreGenres] = {};
    // Where the first key starts, from the keyboard's top-left.
    int iDebutX = 0;
    int iDebutY = 0;
    // The background's size.
    int iLargeurFond = 0;
    int iHauteurFond = 0;
    // The keys run from note iPremiereTouche of octave iPremiereOctave to note
    // iDerniereTouche of octave iDerniereOctave (MIDI note 12 x octave + note).
    int iPremiereOctave = 0;
    int iDerniereOctave = 0;
    int iPremiereTouche = 0;
    int iDerniereTouche = 0;
    bool bTransparent = false;
};
