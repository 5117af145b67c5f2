#pragma once

#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CColor.h"

// Descriptor of the sequencer curve display's look: a plain record held by
// value in the control framework's vector of its kind; its position there is
// its descriptor index. The control is sized to the image.
struct CTypeAffichageCourbe {
    CTypeAffichageCourbe() = default;
    // The image's pure green pixels become transparent.
    CTypeAffichageCourbe(VSTGUI::CBitmap* image, int capacite, int nbCourbes, int nbTrigg, int margeGauche1,
                         int margeGauche2, int margeGauche4, int legendeX, int legendeY, int espaceLegende,
                         int longueurLegende)
        : pImage(image),
          lLargeur(image ? image->getWidth() : 0),
          lHauteur(image ? image->getHeight() : 0),
          iCapacite(capacite),
          iNbTrigg(nbTrigg),
          iNbCourbes(nbCourbes),
          iMargeGauche1(margeGauche1),
          iMargeGauche2(margeGauche2),
          iMargeGauche4(margeGauche4),
          iLegendeX(legendeX),
          iLegendeY(legendeY),
          iEspaceLegende(espaceLegende),
          iLongueurLegende(longueurLegende) {
        if (image) image->setTransparentColor(VSTGUI::CColor{0, 255, 0, 0});
    }

    // The background in zoom mode 1, whose size is the control's (not owned).
    VSTGUI::CBitmap* pImage = nullptr;
    long lLargeur = 0;
    long lHauteur = 0;
    // Steps that every row holds.
    int iCapacite = 0;
    int iNbTrigg = 0;
    int iNbCourbes = 0;
    // From the control's left edge to the first step, in zoom modes 1, 2, 4.
    int iMargeGauche1 = 0;
    int iMargeGauche2 = 0;
    int iMargeGauche4 = 0;
    // Legend marks: left end and first row from the control's corner, rows
    // between two marks, and a mark's length in pixels.
    int iLegendeX = 0;
    int iLegendeY = 0;
    int iEspaceLegende = 0;
    int iLongueurLegende = 0;
};
