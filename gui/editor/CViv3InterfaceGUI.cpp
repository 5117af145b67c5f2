/*
 * Fills the framework's descriptor vectors from the panel's look tables: each creation hook walks
 * one table with Remplit and turns every row into one descriptor, converting resource numbers to
 * cached images through Image and font choices to stock fonts through Police. A descriptor's index
 * is its row's position after whatever the vector already held, so the tables' row order decides
 * which look a control index picks. Switches and kicks share one row layout and so one conversion
 * shape.
 */
#include "gui/editor/CViv3InterfaceGUI.h"

#include "gui/editor/LooksPanneau.h"
#include "gui/toolkit/CGestionBitMap.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CFontDesc.h"

namespace {

// The cached image of a resource number; null for "no image".
VSTGUI::CBitmap* Image(int iNumero) { return iNumero == kAucuneImage ? nullptr : CGestionBitMap::getBitmap(iNumero); }

// Maps the panel's font choice to a stock font; kPoliceNormale, and any value outside the four
// named cases, ends at kNormalFont after the switch.
VSTGUI::CFontDesc* Police(ePolicePanneau e) {
    switch (e) {
        case kPolicePetite: return VSTGUI::kNormalFontSmall;
        case kPolicePlusPetite: return VSTGUI::kNormalFontSmaller;
        case kPoliceTresPetite: return VSTGUI::kNormalFontVerySmall;
        case kPoliceNormale: break;
    }
    return VSTGUI::kNormalFont;
}

// Appends one descriptor per row, in row order; the vector copies each.
template <class TDescripteur, class TLigne, int N, class FConstruction>
void Remplit(std::vector<TDescripteur>& v, const TLigne (&lignes)[N], FConstruction construit) {
    // Reserving N more up front means the pushes never reallocate mid-fill; with 3 descriptors
    // already held and a 5-row table, the rows land at indices 3 to 7.
    v.reserve(v.size() + N);
    for (const TLigne& l : lignes) v.push_back(construit(l));
}

// Switch and Kick read the same stLookSwitch fields in the same order, so the two constructors
// take the same argument order; iReserve goes through Image like the looks, so it is a resource
// number.
CTypeSwitch Switch(const stLookSwitch& l) {
    return CTypeSwitch(Image(l.iLook1), Image(l.iLook2), l.iNbImages, l.iInverse, l.iSurvol, Image(l.iReserve),
                       Image(l.iLook3), Image(l.iLook4));
}

CTypeKick Kick(const stLookSwitch& l) {
    return CTypeKick(Image(l.iLook1), Image(l.iLook2), l.iNbImages, l.iInverse, l.iSurvol, Image(l.iReserve),
                     Image(l.iLook3), Image(l.iLook4));
}

}  // namespace

// Each lambda names every constructor argument from the row, so a field added to a look row does
// nothing until it is passed here, in the constructor's order.
void CViv3InterfaceGUI::CreationTypeBoutonLineaire() {
    Remplit(vTypeBoutonLineaire, sLooksBoutonLineaire, [](const stLookBoutonLineaire& l) {
        return CTypeBoutonLineaire(Image(l.iPoignee), Image(l.iFond), l.iDecalageX, l.iMargeBas, l.iMargeHaut,
                                   l.bTransparent, Image(l.iReserve), l.fFacteurFin, l.iHorizontal);
    });
}

void CViv3InterfaceGUI::CreationTypeBoutonRotatif() {
    Remplit(vTypeBoutonRotatif, sLooksBoutonRotatif, [](const stLookBoutonRotatif& l) {
        return CTypeBoutonRotatif(Image(l.iLook1), Image(l.iLook2), l.iNbImages, l.bTransparent, l.iDemiLargeurZone,
                                  l.iDemiHauteurZone, l.iCentreX, l.iCentreY, l.fFacteurFin);
    });
}

void CViv3InterfaceGUI::CreationTypeBoutonRotatifDouble() {
    Remplit(vTypeBoutonRotatifDouble, sLooksBoutonRotatifDouble, [](const stLookBoutonRotatifDouble& l) {
        return CTypeBoutonRotatifDouble(Image(l.iAnneau), Image(l.iCentre), l.iNbImagesAnneau, l.iNbImagesCentre,
                                        l.bTransparent, l.iDemiLargeurZone, l.iDemiHauteurZone, l.iRayonCentre,
                                        l.iCentreX, l.iCentreY, l.iReserve, l.iInverse, l.fFacteurFin);
    });
}

void CViv3InterfaceGUI::CreationTypeSwitch() { Remplit(vTypeSwitch, sLooksSwitch, Switch); }

void CViv3InterfaceGUI::CreationTypeSwitchXPos() {
    Remplit(vTypeSwitchXPos, sLooksSwitchXPos, [](const stLookSwitchXPos& l) {
        return CTypeSwitchXPos(Image(l.iLook1), Image(l.iLook2), l.iNbImages, l.iInverse, l.iSurvol,
                               l.iDemiLargeurZone, l.iDemiHauteurZone, l.iCycle, l.iHorizontal);
    });
}

void CViv3InterfaceGUI::CreationTypeLed() {
    Remplit(vTypeLed, sLooksLed, [](const stLookLed& l) {
        // Three strips are looked up, but the third is passed last after the flags, so it does not
        // follow iBande2 in the argument order.
        return CTypeLed(Image(l.iBande), Image(l.iBande2), l.iNbImages, l.iInverse, l.bTransparent, Image(l.iBande3));
    });
}

void CViv3InterfaceGUI::CreationTypeKick() { Remplit(vTypeKick, sLooksKick, Kick); }

void CViv3InterfaceGUI::CreationTypeComposant2D() {
    Remplit(vTypeComposant2D, sLooksComposant2D, [](const stLookComposant2D& l) {
        return CTypeComposant2D(Image(l.iFond), l.iCapacite, l.bDrapeau);
    });
}

void CViv3InterfaceGUI::CreationTypeAffichageCourbe() {
    Remplit(vTypeAffichageCourbe, sLooksAffichageCourbe, [](const stLookAffichageCourbe& l) {
        // Curve, trigger and margin counts pass through unconverted; only the row's image is
        // looked up.
        return CTypeAffichageCourbe(Image(l.iImage), l.iCapacite, l.iNbCourbes, l.iNbTrigg, l.iMargeGauche1,
                                    l.iMargeGauche2, l.iMargeGauche4, l.iLegendeX, l.iLegendeY, l.iEspaceLegende,
                                    l.iLongueurLegende);
    });
}

void CViv3InterfaceGUI::CreationTypeChoix() {
    Remplit(vTypeChoix, sLooksChoix, [](const stLookChoix& l) {
        // Police turns the row's font choice into a pointer; lPremier and lStyle pass through as
        // stored.
        return CTypeChoix(Police(l.ePolice), l.lPremier, l.lStyle, l.couleurTexte, l.couleurFond, Image(l.iFond),
                          Image(l.iSecond), Image(l.iAlternatif));
    });
}

void CViv3InterfaceGUI::CreationTypeAfficheTexte() {
    Remplit(vTypeAfficheTexte, sLooksAfficheTexte, [](const stLookAfficheTexte& l) {
        return CTypeAfficheTexte(Image(l.iFond), l.lStyle, Police(l.ePolice), l.couleurTexte, l.couleurFond,
                                 l.sTexte);
    });
}

void CViv3InterfaceGUI::CreationTypePopUp() {
    Remplit(vTypePopUp, sLooksPopUp, [](const stLookPopUp& l) {
        // The four backgrounds come from fixed slots 0 to 3 of iFonds; a slot holding kAucuneImage
        // gives a null background.
        return CTypePopUp(Image(l.iFonds[0]), Image(l.iFonds[1]), Image(l.iFonds[2]), Image(l.iFonds[3]));
    });
}

void CViv3InterfaceGUI::CreationTypeClavier() {
    Remplit(vTypeClavier, sLooksClavier, [](const stLookClavier& l) {
        // Short references to the five white-key shapes keep the argument list readable; the order
        // below must match CTypeClavier's parameters exactly.
        const stLookToucheBlanche &re = l.re, &sol = l.sol, &la = l.la, &df = l.doFa, &ms = l.miSi;
        // The shapes differ in notch fields: re, sol and la pass both notches, doFa passes only
        // the right notch and miSi only the left, so a left-notch value in doFa's row, or a
        // right-notch value in miSi's, is never passed.
        return CTypeClavier(
            Image(l.iFond), Image(l.iNoire), l.iHauteurNoire, l.iLargeurNoire, l.iOffsetXNoire, l.iOffsetYNoire,
            Image(re.iImage), re.iHauteur, re.iAvance, re.iOffsetX, re.iOffsetY, re.iLargeurEncocheGauche,
            re.iHauteurEncocheGauche, re.iDebutEncocheDroite, re.iHauteurEncocheDroite,
            Image(sol.iImage), sol.iHauteur, sol.iAvance, sol.iOffsetX, sol.iOffsetY, sol.iLargeurEncocheGauche,
            sol.iHauteurEncocheGauche, sol.iDebutEncocheDroite, sol.iHauteurEncocheDroite,
            Image(la.iImage), la.iHauteur, la.iAvance, la.iOffsetX, la.iOffsetY, la.iLargeurEncocheGauche,
            la.iHauteurEncocheGauche, la.iDebutEncocheDroite, la.iHauteurEncocheDroite,
            Image(df.iImage), df.iHauteur, df.iAvance, df.iOffsetX, df.iOffsetY, df.iDebutEncocheDroite,
            df.iHauteurEncocheDroite,
            Image(ms.iImage), ms.iHauteur, ms.iAvance, ms.iOffsetX, ms.iOffsetY, ms.iLargeurEncocheGauche,
            ms.iHauteurEncocheGauche,
            Image(l.iDoDernier), l.iInutilise[0], l.iInutilise[1], l.iInutilise[2], l.iInutilise[3],
            l.iDebutX, l.iHautTouches, l.iOctavePremiere, l.iOctaveDerniere, l.iNotePremiere, l.iNoteDerniere,
            l.bDrapeau);
    });
}

void CViv3InterfaceGUI::CreationTypeMatriceSwitch() {
    Remplit(vTypeMatriceSwitch, sLooksMatriceSwitch, [](const stLookMatriceSwitch& l) {
        // Eight pin images are passed from iPins[0] to iPins[7], then the reserve and the two
        // lights; the cell centre goes Y before X, while the column light's centre goes after its
        // Y offset.
        return CTypeMatriceSwitch(Image(l.iFond), Image(l.iPins[0]), Image(l.iPins[1]), Image(l.iPins[2]),
                                  Image(l.iPins[3]), Image(l.iPins[4]), Image(l.iPins[5]), Image(l.iPins[6]),
                                  Image(l.iPins[7]), Image(l.iReserve), Image(l.iLumiereLigne),
                                  Image(l.iLumiereColonne), l.iNbLignes, l.iNbColonnes, l.iCentreCelluleY,
                                  l.iCentreCelluleX, l.iCentreLumiereLigneY, l.iDecalageLumiereLigneX,
                                  l.iDecalageLumiereColonneY, l.iCentreLumiereColonneX, l.iCentrePinY,
                                  l.iCentrePinX, l.iPasColonne, l.iPasLigne, l.iHauteurCellule, l.iLargeurCellule,
                                  l.bTransparent);
    });
}

void CViv3InterfaceGUI::CreationTypeVuMetreAiguille() {
    Remplit(vTypeVuMetreAiguille, sLooksVuMetreAiguille, [](const stLookVuMetreAiguille& l) {
        // Both the face and the needles are looked up by resource number; the frame count and
        // transparency pass through.
        return CTypeVuMetreAiguille(Image(l.iFace), Image(l.iAiguilles), l.iNbImages, l.bTransparent);
    });
}
