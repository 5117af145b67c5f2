/*
 * Builds the per-key keyboard descriptor by spreading the thirteen key-kind records into per-field
 * arrays indexed by kind, then reads the keyboard's size from the background.
 */
#include "gui/toolkit/CTypeClavierNouveau.h"

#include "platform/vstgui/CBitmap.h"

CTypeClavierNouveau::CTypeClavierNouveau(VSTGUI::CBitmap* fond, const stGenreTouche (&genres)[kNombreGenres],
                                         int debutX, int debutY, int premiereOctave, int derniereOctave,
                                         int premiereTouche, int derniereTouche, bool transparent)
    : pFond(fond), iDebutX(debutX), iDebutY(debutY), iPremiereOctave(premiereOctave),
      iDerniereOctave(derniereOctave), iPremiereTouche(premiereTouche), iDerniereTouche(derniereTouche),
      bTransparent(transparent) {
    // Slot n of each array takes kind n's field (0..11 the octave's notes from C, 12 the last C),
    // so a control reads, for example, iAvance[3] for kind 3.
    for (int n = 0; n < kNombreGenres; ++n) {
        const stGenreTouche& g = genres[n];
        iNbImages[n] = g.iNbImages;
        pBande[n] = g.pBande;
        iAvance[n] = g.iAvance;
        iLargeurClic[n] = g.iLargeurClic;
        iHauteurClic[n] = g.iHauteurClic;
        iDecalageClicX[n] = g.iDecalageClicX;
        iDecalageDessinX[n] = g.iDecalageDessinX;
        iDecalageDessinY[n] = g.iDecalageDessinY;
        iLargeurEncocheGauche[n] = g.iLargeurEncocheGauche;
        iHauteurEncocheGauche[n] = g.iHauteurEncocheGauche;
        iLargeurEncocheDroite[n] = g.iLargeurEncocheDroite;
        iHauteurEncocheDroite[n] = g.iHauteurEncocheDroite;
    }
    // Without a background the size stays 0 by 0.
    if (pFond != nullptr) {
        iLargeurFond = static_cast<int>(pFond->getWidth());
        iHauteurFond = static_cast<int>(pFond->getHeight());
    }
}
