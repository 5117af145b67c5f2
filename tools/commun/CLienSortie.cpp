/*
 * Resolves an output path with CEcritureSure::ResoutLien; on failure, returns the path itself and
 * sets the refusal text.
 */
#include "tools/commun/CLienSortie.h"

#include "presets/CEcritureSure.h"

std::string CLienSortie::Resout(const std::string& sChemin, std::string& sRefus) {
    sRefus.clear();
    std::string sCible;
    if (CEcritureSure::ResoutLien(sChemin, sCible)) return sCible;
    sRefus = sChemin + ": " + CEcritureSure::kLienPendant;
    return sChemin;
}
