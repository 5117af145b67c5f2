#pragma once

// The names printed beside the rows (sources) and above the columns
// (destinations) of the five pin matrices, by control tag, in the short
// forms the pin-matrix page's source and destination menus use. A null name
// marks a row or column that a menu routes: the menu beside it names it.

struct stNomsMatrice {
    int iTag;
    int iNbLignes, iNbColonnes;
    const char* const* pLignes;
    const char* const* pColonnes;
};

inline constexpr int kNbNomsMatrices = 5;
extern const stNomsMatrice sNomsMatrices[kNbNomsMatrices];

// The names of a matrix's control tag, nullptr for another tag.
const stNomsMatrice* NomsMatrice(int iTag);
