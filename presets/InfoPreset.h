#pragma once

#include <cstddef>

// A preset's information: the seven 64-character texts, the two dates, the
// factory flag and the preset number. It closes every stored program and is
// also the record of the preset catalogue and the contents of an information
// file. A stored format: offsets never move.
struct InfoPreset {
    char sNomPreset[64];         // "NOM_PRESET"
    char sNomBanque[64];         // "NOM_BANQUE"
    char sNomAuteur[64];         // "NOM_AUTEUR"
    char sNomProjet[64];         // "NOM_PROJET"
    char sNomGenre[64];          // "NOM_GENRE"
    char sNomType[64];           // "NOM_TYPE"
    char sNomFeeling[64];        // "NOM_FEELING"
    // "IDENTITE": the preset's identity stamp, a random number above 0
    // given when the preset is first stored in a user library and kept for
    // its life; 0 for none (a factory preset, one an older version stored).
    // Never typed: with the number and the dates it tells a restored
    // program's own preset from another stored at the same number.
    int iIdentite;
    char sDateCreation[16];      // "DATE_CREATION"
    char sDateModification[16];  // "DATE_MODIFICATION", " dd/mm/yyyy"
    int iUsine;                  // "USINE": 1 for a factory preset
    int iNumeroPreset;           // "NUMERO_PRESET": the number of the preset's files
};

static_assert(sizeof(InfoPreset) == 492);
static_assert(offsetof(InfoPreset, sNomPreset) == 0);
static_assert(offsetof(InfoPreset, sNomBanque) == 64);
static_assert(offsetof(InfoPreset, sNomAuteur) == 128);
static_assert(offsetof(InfoPreset, sNomProjet) == 192);
static_assert(offsetof(InfoPreset, sNomGenre) == 256);
static_assert(offsetof(InfoPreset, sNomType) == 320);
static_assert(offsetof(InfoPreset, sNomFeeling) == 384);
static_assert(offsetof(InfoPreset, iIdentite) == 448);
static_assert(offsetof(InfoPreset, sDateCreation) == 452);
static_assert(offsetof(InfoPreset, sDateModification) == 468);
static_assert(offsetof(InfoPreset, iUsine) == 484);
static_assert(offsetof(InfoPreset, iNumeroPreset) == 488);
