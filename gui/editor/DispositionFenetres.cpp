#include "gui/editor/DispositionPanneau.h"

// The overlays, each a container at its origin (centred ones at frame
// width / 2 - image width / 2), and the table of every container. Rows
// marked Z pass the background offset (0, 0) although they lie in an
// overlay.

namespace {
constexpr eRegleDecalage O = kDecalageOrigine;
constexpr eRegleDecalage Z = kDecalageZero;

const stPlacement sPlacementsChiffreLed[] = {
    {kGenreSwitchXPos, 105, 0, 264, -1, 4, Z},
    {kGenreSwitchXPos, 90, 0, 265, -1, 4, Z},
    {kGenreSwitchXPos, 75, 0, 266, -1, 4, Z},
    {kGenreSwitchXPos, 30, 0, 267, -1, 4, Z},
    {kGenreSwitchXPos, 15, 0, 268, -1, 4, Z},
    {kGenreSwitchXPos, 0, 0, 269, -1, 4, Z},
};

const stPlacement sPlacementsTexteLed[] = {
    {kGenreEdit, 5, 2, 205, -1, 6, O},
};

const stPlacement sPlacementsInformation[] = {
    {kGenreKick, 367, 35, 236, -1, 4, O},
    {kGenreKick, 400, 75, 199, -1, 13, O},
    {kGenreKick, 400, 115, 201, -1, 10, O},
    {kGenreEdit, 249, 87, 219, 208, 4, O},
    {kGenreMenu, 249, 112, 227, -1, 0, O},
    {kGenreMenu, 249, 137, 228, -1, 0, O},
    {kGenreMenu, 249, 162, 230, -1, 0, O},
    {kGenreMenu, 249, 187, 229, -1, 0, O},
    {kGenreMenu, 249, 212, 231, -1, 0, O},
    {kGenreMenu, 249, 237, 232, -1, 0, O},
    {kGenreTexte, 249, 262, 216, -1, 4, O},
    {kGenreTexte, 249, 287, 217, -1, 4, O},
};

const stPlacement sPlacementsHelp[] = {
    {kGenreKick, 30, 10, 236, -1, 2, O},
};

const stPlacement sPlacementsAbout[] = {
    {kGenreKick, 30, 10, 236, -1, 2, O},
    {kGenreTexte, 62, 90, 249, -1, 3, O},
};

const stPlacement sPlacementsChoixNouveauPreset[] = {
    {kGenreKick, 96, 91, 238, -1, 3, O},
    {kGenreKick, 303, 91, 237, -1, 3, O},
    {kGenreKick, 201, 141, 241, -1, 4, O},
};

const stPlacement sPlacementsEditNom[] = {
    {kGenreEdit, 10, 26, 226, -1, 4, O},
    {kGenreKick, 200, 21, 241, -1, 4, O},
};

const stPlacement sPlacementsConfirmation[] = {
    {kGenreKick, 96, 91, 247, -1, 3, O},
    {kGenreKick, 303, 91, 241, -1, 4, O},
};

const stPlacement sPlacementsMIDI[] = {
    {kGenreTexte, 186, 44, 279, -1, 4, O},
    {kGenreEdit, 186, 76, 277, -1, 5, O},
    {kGenreSwitchXPos, 350, 110, 278, -1, 0, O},
    {kGenreMenu, 70, 38, 280, -1, 8, O},
    {kGenreKick, 420, 15, 236, -1, 2, O},  // close: the cross of the other overlays' close key
};

}  // namespace

const stTablePlacements sTableChiffreLed = TableDe(sPlacementsChiffreLed);
const stTablePlacements sTableTexteLed = TableDe(sPlacementsTexteLed);
const stTablePlacements sTableInformation = TableDe(sPlacementsInformation);
const stTablePlacements sTableHelp = TableDe(sPlacementsHelp);
const stTablePlacements sTableAbout = TableDe(sPlacementsAbout);
const stTablePlacements sTableChoixNouveauPreset = TableDe(sPlacementsChoixNouveauPreset);
const stTablePlacements sTableEditNom = TableDe(sPlacementsEditNom);
const stTablePlacements sTableConfirmation = TableDe(sPlacementsConfirmation);
const stTablePlacements sTableMIDI = TableDe(sPlacementsMIDI);

const stConteneur sTableConteneurs[kNombreConteneurs] = {
    {3003, 33, 59},         // play-mode page
    {3008, 33, 58},         // cover page, one pixel higher than the others
    {3011, 33, 59},         // effects page
    {3009, 33, 59},         // pin-matrix page
    {3010, 33, 59},         // sequencer page
    {3007, 33, 59},         // input page
    {3012, 33, 59},         // modules page
    {2009, 69, 319},        // digit-LED overlay
    {2009, 69, 320},        // sequencer-name overlay
    {2000, kCentre, 100},   // information overlay
    {2008, kCentre, 100},   // Help overlay
    {2006, kCentre, 100},   // About overlay
    {2001, kCentre, 100},   // new-preset choice overlay
    {2014, kCentre, 300},   // name-entry overlay
    {2014, 10, 50},         // rename overlay
    {2005, kCentre, 100},   // delete confirmation, presets
    {2005, kCentre, 100},   // delete confirmation, banks and groups
    {2005, kCentre, 100},   // delete confirmation, all sequences
    {2012, kCentre, 100},   // MIDI settings page
};

const stTablePlacements& TablePlacements(eConteneur eQuel) {
    static const stTablePlacements sVide = {nullptr, 0};
    switch (eQuel) {
        case kConteneurModeJeux: return sTableModeJeux;
        case kConteneurEffets: return sTableEffets;
        case kConteneurMatrice: return sTableMatrice;
        case kConteneurSequencer: return sTableSequencer;
        case kConteneurEntree: return sTableEntree;
        case kConteneurModules: return sTableModules;
        case kConteneurChiffreLed: return sTableChiffreLed;
        case kConteneurTexteLed: return sTableTexteLed;
        case kConteneurInformation: return sTableInformation;
        case kConteneurHelp: return sTableHelp;
        case kConteneurAbout: return sTableAbout;
        case kConteneurChoixNouveauPreset: return sTableChoixNouveauPreset;
        case kConteneurEditNom:
        case kConteneurEditRename: return sTableEditNom;
        case kConteneurConfirmationPreset:
        case kConteneurConfirmationBank:
        case kConteneurConfirmationAllSeq: return sTableConfirmation;
        case kConteneurMIDI: return sTableMIDI;
        case kConteneurCouverture:
        case kNombreConteneurs: break;
    }
    return sVide;
}
