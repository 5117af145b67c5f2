#pragma once

#include <cstdio>
#include <cstring>

#include "presets/CBibliothequePresets.h"
#include "presets/CFichierInformation.h"
#include "presets/UsineEmbarquee.h"

// What the rooms of the program preset library (CBibliothequePresets and
// its files by job) share: the editor's control tags the library tells,
// the copy of a text into a field, the block's information read and
// written as relaxed atomics, and the embedded factory set's files.
namespace bibliotheque {

using Garde = CBibliothequePresets::tGarde;
using tChamp = CBibliothequePresets::tChamp;

// Control tags of the editor that the library tells.
constexpr int kTagPlaceHaut = 193, kTagPlaceBas = 194, kTagPosition = 195;
constexpr int kTagMenuInfo1 = 202, kTagMenuInfo2 = 203, kTagModifie = 208;
constexpr int kTagPresetMatrice = 204, kTagPresetSequencer = 205;
constexpr int kStyleUtilisateur = 0, kStyleUsine = 1;
constexpr int kLongueurTexte = 63;

template <std::size_t N>
void CopieTexte(char (&d)[N], const char* s) {
    const std::size_t n = strnlen(s, N - 1);
    std::memcpy(d, s, n);
    std::memset(d + n, 0, N - n);
}

// The block's information replaced word by word as relaxed atomics: the
// audio thread may be applying a program into the block meanwhile (it
// writes it so), the library only keeping the other editing threads out.
inline void EcritInfoBloc(InfoPreset& d, const InfoPreset& s) {
    static_assert(sizeof(InfoPreset) % sizeof(int) == 0 && alignof(InfoPreset) >= alignof(int), "words");
    int* pd = reinterpret_cast<int*>(&d);
    const int* ps = reinterpret_cast<const int*>(&s);
    for (std::size_t i = 0; i < sizeof(InfoPreset) / sizeof(int); ++i) __atomic_store_n(pd + i, ps[i], __ATOMIC_RELAXED);
}

// The block's information read word by word as relaxed atomics (the
// counterpart of EcritInfoBloc).
inline void LitInfoBloc(InfoPreset& d, const InfoPreset& s) {
    int* pd = reinterpret_cast<int*>(&d);
    const int* ps = reinterpret_cast<const int*>(&s);
    for (std::size_t i = 0; i < sizeof(InfoPreset) / sizeof(int); ++i) pd[i] = __atomic_load_n(ps + i, __ATOMIC_RELAXED);
}

// A file of the embedded factory set as a read-only stream (nullptr when
// the set has no such file).
inline std::FILE* OuvreEmbarque(const char* sNom) {
    for (int i = 0; i < kNbFichiersUsine; ++i)
        if (std::strcmp(sFichiersUsine[i].sNom, sNom) == 0)
            return ::fmemopen(const_cast<char*>(sFichiersUsine[i].pDonnees), sFichiersUsine[i].iTaille, "rb");
    return nullptr;
}

// The embedded Init program's information, its bank saying that the
// factory set is missing on disk (shown wherever the bank is).
inline bool InfoEmbarquee(InfoPreset* pInfo) {
    std::FILE* f = OuvreEmbarque("preset0000.inf");
    if (f == nullptr) return false;
    const int r = CFichierInformation::LectureInformationFlux(f, 0, pInfo);
    std::fclose(f);
    if (r != 0) return false;
    CopieTexte(pInfo->sNomBanque, CBibliothequePresets::kBanqueUsineNonEcrite);
    return true;
}

// A load or a store: the program is its preset's files as read or written,
// so its marks clear without comparing; the face counts the load or store
// (CCanalProgramme::ChargementsStockagesFace).
inline void EffaceMarques(ParamProgramme_3_0& p) {
    p.mParametres.iModifie = 0;
    p.mParametres.iModifieAffiche = 0;
}

}  // namespace bibliotheque
