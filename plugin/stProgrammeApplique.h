#pragma once

#include <cstdint>

#include "plugin/CPlace.h"

// The program the audio thread last applied from a MIDI program change (or
// bank select and program change), as CViv3::ProgrammeApplique reads it.
struct stProgrammeApplique {
    unsigned iGeneration = 0;  // counted up at each application; 0: nothing applied yet
    int iNumero = -1;          // the program preset's number; -1 none (a matrix preset)
    int s = 0, t = 0, p = 0;   // its place: second-level group, top-level group, position
    int iMatrice = -1;         // the matrix preset's index; -1 none
    // The program's own application: the program it loaded (0 A, 1 B) and
    // the place the load took in the one sequence (CCanalProgramme::
    // PrendPlace), which a matrix preset's publication carries on: a load
    // since is a later place, and a store whose copy held places at or past
    // it stored the program it loaded. mPublication: the place of the load
    // that published this (the program's, or a matrix preset's).
    int iProgramme = 0;
    CPlace mPlace;
    CPlace mPublication;
    // The key of the preset it took as the picture held it (COriginePreset::
    // Cle): the library follows it only while its files are still those.
    std::uint64_t uCle = 0;
};
