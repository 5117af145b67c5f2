/*
 * Builds a table of factory programs from the embedded files by pairing each top-level ".inf" file
 * with the ".prt" file of the same stem. Each ".inf" file is read through an in-memory stream for
 * its number, name and type, and the table is then sorted by number. Lookups go by number or by a
 * name compared in lower case, and return pointers into that table. Applique reads an entry's
 * value records over a program, then writes the entry's name into the program.
 */
#include "CProgrammesUsine.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "presets/CFichierInformation.h"
#include "presets/CFichierValeurs.h"
#include "presets/UsineEmbarquee.h"

namespace {

// A read-only stream over an embedded file (none when it cannot be opened).
std::FILE* Flux(const char* p, std::size_t n) { return n == 0 ? nullptr : fmemopen(const_cast<char*>(p), n, "r"); }

std::string Minuscules(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

CProgrammesUsine::CProgrammesUsine() {
    // Each program's information file gives its number, name and type; its
    // value file has the same name with ".prt".
    for (int k = 0; k < kNbFichiersUsine; ++k) {
        const stFichierEmbarque& f = sFichiersUsine[k];
        const std::string sNom = f.sNom;
        // Skips names that hold a folder, are under four characters, or do not end in ".inf".
        if (sNom.find('/') != std::string::npos || sNom.size() < 4 || sNom.compare(sNom.size() - 4, 4, ".inf") != 0)
            continue;
        const std::string sValeurs = sNom.substr(0, sNom.size() - 4) + ".prt";
        const stFichierEmbarque* v = nullptr;
        // When several files carry the value file's name, the last one in the table wins.
        for (int j = 0; j < kNbFichiersUsine; ++j)
            if (sValeurs == sFichiersUsine[j].sNom) v = &sFichiersUsine[j];
        std::FILE* e = Flux(f.pDonnees, f.iTaille);
        if (v == nullptr || e == nullptr) {
            if (e != nullptr) std::fclose(e);
            continue;
        }
        // The digits after the "preset" prefix give the number: "preset12.inf" yields 12, since
        // atoi stops at the point.
        const int iNumero = std::atoi(sNom.c_str() + std::strlen("preset"));
        InfoPreset i{};
        CFichierInformation::Defauts(&i, iNumero);
        const int r = CFichierInformation::LectureInformationFlux(e, iNumero, &i);
        std::fclose(e);
        if (r != 0) continue;
        // Forces a terminator so that a name filling its whole array still ends inside it before
        // it becomes a std::string.
        i.sNomPreset[sizeof i.sNomPreset - 1] = '\0';
        i.sNomType[sizeof i.sNomType - 1] = '\0';
        entrees.push_back({i.iNumeroPreset, i.sNomPreset, i.sNomType, v->pDonnees, v->iTaille});
    }
    // std::sort is not stable, so entries with equal numbers come in no set order, and ParNumero
    // answers the first of them.
    std::sort(entrees.begin(), entrees.end(), [](const stEntree& a, const stEntree& b) { return a.iNumero < b.iNumero; });
}

const CProgrammesUsine::stEntree* CProgrammesUsine::ParNumero(int iNumero) const {
    for (const stEntree& e : entrees)
        if (e.iNumero == iNumero) return &e;
    return nullptr;
}

const CProgrammesUsine::stEntree* CProgrammesUsine::ParNom(const std::string& s) const {
    for (const stEntree& e : entrees)
        if (Minuscules(e.sNom) == Minuscules(s)) return &e;
    return nullptr;
}

bool CProgrammesUsine::Applique(const stEntree& e, ParamProgramme_3_0& p) {
    std::FILE* f = Flux(e.pValeurs, e.iTaille);
    if (f == nullptr) return false;
    CFichierValeurs::LitEnregistrements(f, &p, 0);
    std::fclose(f);
    // Clearing the whole field and copying at most size minus one bytes keeps a terminator; a
    // longer name is cut.
    std::memset(p.mInfo.sNomPreset, 0, sizeof p.mInfo.sNomPreset);
    std::strncpy(p.mInfo.sNomPreset, e.sNom.c_str(), sizeof p.mInfo.sNomPreset - 1);
    return true;
}
