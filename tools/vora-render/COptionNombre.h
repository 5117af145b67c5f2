#pragma once

#include <cstddef>
#include <string>

// A command-line option that takes a number: its name, its range, whether
// only whole numbers are allowed, and its unit, kept as data so that every
// tool refuses a bad value the same way: on one line naming the option, the
// value, what is wrong with it and the allowed range. Shared by the render host, the Audio Unit
// driver and the panel host.
struct COptionNombre {
    const char* sNom;    // "--rate"
    double dMin, dMax;   // the allowed range, both ends included
    bool bEntier;        // whole numbers only
    const char* sUnite;  // "Hz"
    double* pValeur;     // where a good value goes
    const char* sPermis = nullptr;  // the allowed values in words, when the range says too much

    // "22050 to 384000 Hz", "a whole number from 1 to 65536 samples", or sPermis.
    std::string Permis() const;
    // The whole argument s (nullptr: the option was last on the line) as a
    // number in range into *pValeur; else false, with the one-line refusal
    // printed to stderr after sProgramme.
    bool Lit(const char* sProgramme, const char* s) const;
    // The one-line refusal of the value s, with what is wrong with it
    // ("out of range"), to stderr after sProgramme.
    void Refuse(const char* sProgramme, const char* s, const char* sFaute) const;
    // Reads the option of a table that argument a names, with its value v:
    // 1 read, 0 refused (refusal printed), -1 a names none of them.
    template <std::size_t N>
    static int LitDans(const COptionNombre (&t)[N], const char* sProgramme, const std::string& a, const char* v) {
        for (const COptionNombre& o : t)
            if (a == o.sNom) return o.Lit(sProgramme, v) ? 1 : 0;
        return -1;
    }
};
