#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "plugin/CCanalProgramme.h"
#include "presets/ZoneChunk.h"

// What the source files of CCanalProgramme share (its face's half and its
// writer's half): the block read and written word by word, a program's
// place in the block, its modified marks and the parts a load rewrites.
// Included by those files only.
namespace canal_programme {

inline const std::uint32_t* Mots(const ZoneChunk_3_0& z) { return reinterpret_cast<const std::uint32_t*>(&z); }
inline std::uint32_t* Mots(ZoneChunk_3_0& z) { return reinterpret_cast<std::uint32_t*>(&z); }

// The face is read by other threads outside its lock for a few single
// values (as relaxed atomics): its words are written the same way.
inline void EcritMot(std::uint32_t* p, std::uint32_t v) { __atomic_store_n(p, v, __ATOMIC_RELAXED); }
inline std::uint32_t LitMot(const std::uint32_t* p) { return __atomic_load_n(p, __ATOMIC_RELAXED); }

static_assert(sizeof(ZoneChunk_3_0) % sizeof(std::uint32_t) == 0, "words of the block");

// A program's place in the block, in words, and the spans of its values
// the matrix and sequencer marks speak for. The modified mark ("*") is the
// one rule's (CEcartPreset): DiffereDuStocke.
constexpr std::size_t kMotsProgramme = sizeof(ParamProgramme_3_0) / 4;
constexpr std::size_t tProgrammes[2] = {offsetof(ZoneChunk_3_0, mProgrammeA) / 4,
                                        offsetof(ZoneChunk_3_0, mProgrammeB) / 4};
struct stPlage {
    std::size_t uDebut, uFin;  // bytes in the program
};
#define VORA_CHAMP(c) offsetof(ParamProgramme_3_0, mParametres.c)
#define VORA_PLAGE(c) {VORA_CHAMP(c), VORA_CHAMP(c) + sizeof(ParamProgramme_1_0_Old::c)}
// The matrix area up to the word of typed texts: that word lies in the
// area's tail but is the program's texts' (a typed text sets it, a store or
// a whole load clears it), never loaded with the matrices nor compared for
// their mark.
#define VORA_PLAGE_MATRICES {VORA_CHAMP(zMatrices), VORA_CHAMP(zMatrices.m2.iTextesTapes)}
inline const stPlage sValeursMatrice[] = {VORA_PLAGE_MATRICES};
inline const stPlage sValeursSequencer[] = {VORA_PLAGE(fSequenceur)};
struct stMarque {
    std::size_t uMot;  // bytes in the program
    std::size_t uAffiche;  // its shown copy
    const stPlage* pPlages;
    std::size_t uPlages;
};
inline const stMarque sMarques[] = {
    {VORA_CHAMP(iModifie), VORA_CHAMP(iModifieAffiche), nullptr, 0},
    {VORA_CHAMP(iModifieMatrice), VORA_CHAMP(iModifieMatriceAffiche), sValeursMatrice, std::size(sValeursMatrice)},
    {VORA_CHAMP(iModifieSequencer), VORA_CHAMP(iModifieSequencerAffiche), sValeursSequencer,
     std::size(sValeursSequencer)},
};
// The parts a MIDI matrix preset (or a sequence) loads, in the program.
struct stPartie {
    CCanalProgramme::ePartie e;
    stPlage mValeurs;
    std::size_t tMots[3];  // its number and its marks
    bool Contient(std::size_t o) const {
        if (o >= mValeurs.uDebut && o < mValeurs.uFin) return true;
        for (std::size_t m : tMots)
            if (o == m) return true;
        return false;
    }
};
inline const stPartie sParties[] = {
    {CCanalProgramme::kMatrices, VORA_PLAGE_MATRICES,
     {VORA_CHAMP(iNumPresetMatrice), VORA_CHAMP(iModifieMatrice), VORA_CHAMP(iModifieMatriceAffiche)}},
    {CCanalProgramme::kSequence, VORA_PLAGE(fSequenceur),
     {VORA_CHAMP(iNumPresetSequencer), VORA_CHAMP(iModifieSequencer), VORA_CHAMP(iModifieSequencerAffiche)}},
};

#undef VORA_PLAGE_MATRICES
#undef VORA_PLAGE
#undef VORA_CHAMP

// The program a word of the block lies in (-1: none), and its byte there.
inline int ProgrammeDuMot(std::size_t iMot, std::size_t& o) {
    for (int k = 0; k < 2; ++k)
        if (iMot >= tProgrammes[k] && iMot < tProgrammes[k] + kMotsProgramme) {
            o = (iMot - tProgrammes[k]) * 4;
            return k;
        }
    return -1;
}

}  // namespace canal_programme
