#pragma once

#include "platform/vstgui/CColor.h"

// The panel's control looks as data: for each control kind, one row per
// descriptor in descriptor-index order, with the values the kind's
// descriptor constructor takes, in its argument order. Images are named by
// resource number (0: no image); CViv3InterfaceGUI turns each row into a
// descriptor, fetching the images through the bitmap cache.

// Text colours of the panel's menus and fields.
inline constexpr VSTGUI::CColor kColorAffValue{255, 255, 255, 255};  // white text
inline constexpr VSTGUI::CColor kColorFondValue{0, 0, 0, 255};       // black ground

// Resource number standing for "no image".
inline constexpr int kAucuneImage = 0;

// The kit's four stock fonts, largest first.
enum ePolicePanneau { kPoliceNormale, kPolicePetite, kPolicePlusPetite, kPoliceTresPetite };

struct stLookBoutonRotatif {
    int iLook1, iLook2, iNbImages;
    bool bTransparent;
    int iDemiLargeurZone, iDemiHauteurZone, iCentreX, iCentreY;
    float fFacteurFin;
};

struct stLookBoutonRotatifDouble {
    int iAnneau, iCentre, iNbImagesAnneau, iNbImagesCentre;
    bool bTransparent;
    int iDemiLargeurZone, iDemiHauteurZone, iRayonCentre, iCentreX, iCentreY, iReserve, iInverse;
    float fFacteurFin;
};

struct stLookBoutonLineaire {
    int iPoignee, iFond, iDecalageX, iMargeBas, iMargeHaut;
    bool bTransparent;
    int iReserve;
    float fFacteurFin;
    int iHorizontal;
};

// Switches and momentary buttons share one constructor.
struct stLookSwitch {
    int iLook1, iLook2, iNbImages, iInverse, iSurvol, iReserve, iLook3, iLook4;
};

struct stLookSwitchXPos {
    int iLook1, iLook2, iNbImages, iInverse, iSurvol, iDemiLargeurZone, iDemiHauteurZone, iCycle, iHorizontal;
};

struct stLookLed {
    int iBande, iBande2, iNbImages, iInverse;
    bool bTransparent;
    int iBande3;
};

struct stLookComposant2D {
    int iFond, iCapacite;
    bool bDrapeau;
};

struct stLookAffichageCourbe {
    int iImage, iCapacite, iNbCourbes, iNbTrigg, iMargeGauche1, iMargeGauche2, iMargeGauche4, iLegendeX, iLegendeY,
        iEspaceLegende, iLongueurLegende;
};

struct stLookChoix {
    ePolicePanneau ePolice;
    long lPremier, lStyle;
    VSTGUI::CColor couleurTexte, couleurFond;
    int iFond, iSecond, iAlternatif;
};

struct stLookAfficheTexte {
    int iFond;
    long lStyle;
    ePolicePanneau ePolice;
    VSTGUI::CColor couleurTexte, couleurFond;
    const char* sTexte;  // null: an empty text
};

struct stLookPopUp {
    int iFonds[4];  // widest first
};

// One white key kind: height, advance, image offsets, left notch (width,
// height) and right notch (start, height); the fields a kind's constructor
// arguments do not have stay 0.
struct stLookToucheBlanche {
    int iImage, iHauteur, iAvance, iOffsetX, iOffsetY, iLargeurEncocheGauche, iHauteurEncocheGauche,
        iDebutEncocheDroite, iHauteurEncocheDroite;
};

struct stLookClavier {
    int iFond;
    int iNoire, iHauteurNoire, iLargeurNoire, iOffsetXNoire, iOffsetYNoire;
    stLookToucheBlanche re, sol, la, doFa, miSi;
    int iDoDernier, iInutilise[4];
    int iDebutX, iHautTouches, iOctavePremiere, iOctaveDerniere, iNotePremiere, iNoteDerniere;
    bool bDrapeau;
};

struct stLookMatriceSwitch {
    int iFond;
    int iPins[8];  // 1.0, 0.75, 0.5, 0.25, -1.0, -0.75, -0.5, -0.25
    int iReserve, iLumiereLigne, iLumiereColonne;
    int iNbLignes, iNbColonnes, iCentreCelluleY, iCentreCelluleX, iCentreLumiereLigneY, iDecalageLumiereLigneX,
        iDecalageLumiereColonneY, iCentreLumiereColonneX, iCentrePinY, iCentrePinX, iPasColonne, iPasLigne,
        iHauteurCellule, iLargeurCellule;
    bool bTransparent;
};

struct stLookVuMetreAiguille {
    int iFace, iAiguilles, iNbImages;
    bool bTransparent;
};

// The tables, with their lengths (the descriptor count of each kind).
inline constexpr int kNbLooksBoutonRotatif = 3;
inline constexpr int kNbLooksBoutonRotatifDouble = 3;
inline constexpr int kNbLooksBoutonLineaire = 1;
inline constexpr int kNbLooksSwitch = 19;
inline constexpr int kNbLooksSwitchXPos = 10;
inline constexpr int kNbLooksLed = 1;
inline constexpr int kNbLooksKick = 14;
inline constexpr int kNbLooksComposant2D = 1;
inline constexpr int kNbLooksAffichageCourbe = 1;
inline constexpr int kNbLooksChoix = 13;
inline constexpr int kNbLooksAfficheTexte = 8;
inline constexpr int kNbLooksPopUp = 1;
inline constexpr int kNbLooksClavier = 1;
inline constexpr int kNbLooksMatriceSwitch = 8;
inline constexpr int kNbLooksVuMetreAiguille = 1;

extern const stLookBoutonRotatif sLooksBoutonRotatif[kNbLooksBoutonRotatif];
extern const stLookBoutonRotatifDouble sLooksBoutonRotatifDouble[kNbLooksBoutonRotatifDouble];
extern const stLookBoutonLineaire sLooksBoutonLineaire[kNbLooksBoutonLineaire];
extern const stLookSwitch sLooksSwitch[kNbLooksSwitch];
extern const stLookSwitchXPos sLooksSwitchXPos[kNbLooksSwitchXPos];
extern const stLookLed sLooksLed[kNbLooksLed];
extern const stLookSwitch sLooksKick[kNbLooksKick];
extern const stLookComposant2D sLooksComposant2D[kNbLooksComposant2D];
extern const stLookAffichageCourbe sLooksAffichageCourbe[kNbLooksAffichageCourbe];
extern const stLookChoix sLooksChoix[kNbLooksChoix];
extern const stLookAfficheTexte sLooksAfficheTexte[kNbLooksAfficheTexte];
extern const stLookPopUp sLooksPopUp[kNbLooksPopUp];
extern const stLookClavier sLooksClavier[kNbLooksClavier];
extern const stLookMatriceSwitch sLooksMatriceSwitch[kNbLooksMatriceSwitch];
extern const stLookVuMetreAiguille sLooksVuMetreAiguille[kNbLooksVuMetreAiguille];
