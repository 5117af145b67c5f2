#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// A command-line option that takes a text (a path): its name and where the
// text goes. An option last on the line, without its text, is refused on one
// line. Shared by the render host and the Audio Unit driver.
struct COptionTexte {
    const char* sNom;      // "--out"
    std::string* pValeur;  // where the text goes

    // Reads the option of a table that argument a names, with its text v
    // (nullptr: a was last): 1 read, 0 refused (refusal printed after
    // sProgramme), -1 a names none of them.
    template <std::size_t N>
    static int LitDans(const COptionTexte (&t)[N], const char* sProgramme, const std::string& a, const char* v) {
        for (const COptionTexte& o : t) {
            if (a != o.sNom) continue;
            if (v == nullptr) {
                std::fprintf(stderr, "%s: %s needs a value\n", sProgramme, o.sNom);
                return 0;
            }
            *o.pValeur = v;
            return 1;
        }
        return -1;
    }
};
