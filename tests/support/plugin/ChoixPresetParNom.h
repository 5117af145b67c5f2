#pragma once

#include "plugin/CViv3.h"

#include <cstring>

// The browser place of the preset of that name (the first the tree lists),
// chosen as the browser chooses it (ChangeGroupePreset); false when the
// browser lists none of that name (nothing then changes).
inline bool ChoisitPresetParNom(CViv3& p, const char* sNom) {
    for (int t = 0; t < p.RetourneNombreGroupe(8, -1); ++t)
        for (int s = 0; s < p.RetourneNombreSousGroupe(8, t); ++s)
            for (int i = 0; i < p.RetourneNombrePreset(7, s, t); ++i) {
                char a[64] = {}, b[64] = {}, c[64] = {};
                p.RetourneNomPreset(a, b, c, s, t, i);
                if (std::strcmp(c, sNom) != 0) continue;
                p.ChangeGroupePreset(s, t, i);
                return true;
            }
    return false;
}
