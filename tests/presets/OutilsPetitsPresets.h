#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "EnvironnementPresets.h"
#include "ProgrammesEssai.h"

// Shared helpers of the small-library, settings and exchange tests.

inline std::vector<std::string> LignesDe(const std::string& s) {
    std::vector<std::string> v;
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t j = s.find('\n', i);
        if (j == std::string::npos) j = s.size();
        v.push_back(s.substr(i, j - i));
        i = j + 1;
    }
    return v;
}

// The rendering against tests/presets/golden/<name> (rewritten under the
// regeneration switch); a difference names its first line.
inline void CompareGolden(const std::string& sNom, const std::string& sRendu) {
    const std::string sChemin = DossierGoldenPresets() + sNom;
    if (RegenereGolden()) {
        std::filesystem::create_directories(DossierGoldenPresets());
        EcritFichier(sChemin, sRendu);
    }
    const std::string sAttendu = LitFichier(sChemin);
    ASSERT_FALSE(sAttendu.empty()) << sChemin << " missing";
    if (sRendu == sAttendu) return;
    const std::vector<std::string> a = LignesDe(sRendu), b = LignesDe(sAttendu);
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) {
            ADD_FAILURE() << sNom << " line " << i + 1 << ": " << a[i] << " vs " << b[i];
            return;
        }
    ADD_FAILURE() << sNom << ": " << a.size() << " lines vs " << b.size();
}

// No temporary of the safe writer left in a folder.
inline bool SansTemporaire(const std::string& sDossier) {
    for (const std::string& s : Contenu(sDossier))
        if (s.rfind(".vora-ecriture-", 0) == 0) return false;
    return true;
}

// Every file of a folder with the size and a hash of its bytes (subfolders
// left out): two equal pictures mean byte-identical files.
inline std::vector<std::string> Photo(const std::string& sDossier) {
    std::vector<std::string> v;
    for (const std::string& s : Contenu(sDossier))
        if (std::filesystem::is_regular_file(sDossier + s)) {
            const std::string c = LitFichier(sDossier + s);
            v.push_back(s + " " + std::to_string(c.size()) + " " + std::to_string(std::hash<std::string>()(c)));
        }
    return v;
}

// Runs f under a locale whose decimal separator is a comma (skipped where
// it is not generated, unless CI says it must be).
template <typename F>
void SousLocaleVirgule(F f) {
    const locale_t l = newlocale(LC_ALL_MASK, "de_DE.UTF-8", static_cast<locale_t>(0));
    if (l == static_cast<locale_t>(0)) {
        if (std::getenv("VORA_LOCALE_OBLIGATOIRE") != nullptr) FAIL() << "locale de_DE.UTF-8 missing";
        GTEST_SKIP() << "locale de_DE.UTF-8 not generated here";
    }
    const locale_t avant = uselocale(l);
    f();
    uselocale(avant);
    freelocale(l);
}
