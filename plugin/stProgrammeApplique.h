#pragma once

// The program the audio thread last applied from a MIDI program change (or
// bank select and program change), as CViv3::ProgrammeApplique reads it.
struct stProgrammeApplique {
    unsigned iGeneration = 0;  // counted up at each application; 0: nothing applied yet
    int iNumero = -1;          // the program preset's number; -1 none (a matrix preset)
    int s = 0, t = 0, p = 0;   // its place: second-level group, top-level group, position
    int iMatrice = -1;         // the matrix preset's index; -1 none
};
