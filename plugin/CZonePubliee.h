#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

#include "presets/ZoneChunk.h"

// The stored-state block as the audio thread may read it without the
// program gate: the block as the last whole edit left it, for the pieces
// that must apply a program over silence while another thread's edit holds
// the gate (CViv3SansPorte.cpp).
//
// Three copies, one each for the writer, the reader and the one between
// them (a triple buffer): an editing thread publishes a copy at the end of
// its edit (inside it, the audio thread kept out; edits take turns, so one
// writer at a time), and the audio thread takes the newest one. Neither
// side ever waits. The copy the audio thread holds is its own: it writes
// its own changes of the block into it, so that it stays the block as the
// audio thread last saw it.
class CZonePubliee {
public:
    // What a copy holds beside the block: the program-request count, the
    // change queue's write position and the edit count it includes.
    struct stMarques {
        unsigned uDemandes = 0;
        std::size_t uFile = 0;
        unsigned uEditions = 0;
    };

    CZonePubliee();
    CZonePubliee(const CZonePubliee&) = delete;
    CZonePubliee& operator=(const CZonePubliee&) = delete;

    // Editing thread, inside its edit: the block copied word by word and
    // handed to the audio thread.
    void Publie(const ZoneChunk_3_0& z, const stMarques& m);
    // Audio thread: takes the newest copy published, if one came since
    // (true then). What it wrote into the one it held is dropped: the new
    // one was read from the block after those writes.
    bool Prend();
    // Audio thread: its copy, and the marks of it.
    ZoneChunk_3_0& Copie() { return tZones[iAvant]; }
    stMarques& Marques() { return tMarques[iAvant]; }

private:
    static constexpr unsigned kFrais = 4;
    std::unique_ptr<ZoneChunk_3_0[]> tZones;
    stMarques tMarques[3];
    // The copy between the two sides, and kFrais when the writer left a
    // new one there.
    std::atomic<unsigned> iMilieu{1};
    // The writer's (one edit at a time: the gate's turns order them) and
    // the reader's.
    unsigned iArriere = 0;
    unsigned iAvant = 2;
};
