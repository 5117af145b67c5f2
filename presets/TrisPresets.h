#pragma once

#include <cstring>

#include "presets/GroupesPresets.h"
#include "presets/InfoPreset.h"

// The comparators of the preset list and the field value lists: each
// answers whether its first argument's text sorts before the second's, byte
// by byte as unsigned numbers, a text that begins another sorting first.

inline bool TexteAvant(const char* a, const char* b, std::size_t n) { return std::strncmp(a, b, n) < 0; }

struct TriBanque {
    bool operator()(const InfoPreset& a, const InfoPreset& b) const { return TexteAvant(a.sNomBanque, b.sNomBanque, 64); }
};
struct TriAuteur {
    bool operator()(const InfoPreset& a, const InfoPreset& b) const { return TexteAvant(a.sNomAuteur, b.sNomAuteur, 64); }
};
struct TriProjet {
    bool operator()(const InfoPreset& a, const InfoPreset& b) const { return TexteAvant(a.sNomProjet, b.sNomProjet, 64); }
};
struct TriGenre {
    bool operator()(const InfoPreset& a, const InfoPreset& b) const { return TexteAvant(a.sNomGenre, b.sNomGenre, 64); }
};
struct TriType {
    bool operator()(const InfoPreset& a, const InfoPreset& b) const { return TexteAvant(a.sNomType, b.sNomType, 64); }
};
struct TriFeeling {
    bool operator()(const InfoPreset& a, const InfoPreset& b) const {
        return TexteAvant(a.sNomFeeling, b.sNomFeeling, 64);
    }
};
struct TriPreset {
    bool operator()(const InfoPreset& a, const InfoPreset& b) const { return TexteAvant(a.sNomPreset, b.sNomPreset, 64); }
};
struct TriElement {
    bool operator()(const ChampElement& a, const ChampElement& b) const { return TexteAvant(a.sNom, b.sNom, 64); }
};
