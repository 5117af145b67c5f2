#pragma once

#include <map>

// The records of the browser tree: top-level groups (Groupe2) hold
// second-level groups (Groupe1), which hold Preset leaves; ChampElement is
// one distinct value of an information field.

struct Preset {
    char sNom[64];
    int iNumero;        // the preset number
    int iIndexListe;    // the entry's index in the sorted preset list
};

struct Groupe1 {
    char sNom[64];      // the key its presets share at the second level
    int iNbPreset;
    std::map<int, Preset> mPresets;  // by position 0, 1, ...
};

struct Groupe2 {
    char sNom[64];      // the key its presets share at the top level
    int iNbGroupe1;
    int iNbPreset;      // the sum of its second-level groups' counts
    std::map<int, Groupe1> mGroupes;  // by second-level index 0, 1, ...
};

struct ChampElement {
    char sNom[64];
};

// Grouping field codes of a browser level.
enum eChampGroupe {
    kChampBanque = 0,
    kChampAuteur = 1,
    kChampProjet = 2,
    kChampAucun = 3,
    kChampFeeling = 4,
    kChampGenre = 5,
    kChampType = 6,
    kNbChampsGroupe = 7
};

// Level selectors: 8 the top level, any other value (the editor passes 7)
// the second level.
constexpr int kNiveauHaut = 8;
constexpr int kNiveauBas = 7;
