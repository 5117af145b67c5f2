#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

#include "plugin/CPlace.h"
#include "presets/ZoneChunk.h"

// The stored-state block handed from one thread to another without either
// waiting: the engine's copy published for the face (CCanalProgramme).
//
// Three copies, one each for the writer, the reader and the one between
// them (a triple buffer): the writer (the engine's owner, one at a time)
// publishes a copy, and the reader (the face lock's holder, one at a time)
// takes the newest one.
class CZonePubliee {
public:
    // What a copy holds beside the block: the sequence of the last edit
    // entry the writer had applied.
    struct stMarques {
        unsigned uSequence = 0;
        // The places of the last loads the owner applied, by program (A, B)
        // and part (the whole program, its matrices, its sequence).
        CPlace tPlaces[2][3] = {};
    };

    CZonePubliee();
    CZonePubliee(const CZonePubliee&) = delete;
    CZonePubliee& operator=(const CZonePubliee&) = delete;

    // Writer: the block copied word by word and handed over.
    void Publie(const ZoneChunk_3_0& z, const stMarques& m);
    // Reader: takes the newest copy published, if one came since (true then).
    bool Prend();
    // Reader: the copy it took, and the marks of it.
    const ZoneChunk_3_0& Copie() const { return tZones[iAvant]; }
    const stMarques& Marques() const { return tMarques[iAvant]; }

private:
    static constexpr unsigned kFrais = 4;
    std::unique_ptr<ZoneChunk_3_0[]> tZones;
    stMarques tMarques[3];
    // The copy between the two sides, and kFrais when the writer left a
    // new one there.
    std::atomic<unsigned> iMilieu{1};
    unsigned iArriere = 0;
    unsigned iAvant = 2;
};
