#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>

#include "platform/vst/CVerrouTenu.h"
#include "plugin/CPlace.h"
#include "presets/ParamProgramme.h"

class CBibliothequePresets;

// Whether the program face shows "*": the program differs, in any value
// (knobs, switches, pin matrices, sequencer steps) or in its name, from the
// preset it was loaded from, so an edit moved back (a name typed back)
// clears it (a switch counts by the position it plays, so one clicked away
// and back clears it too, whatever value of that position its preset
// held). The wheel and pitch bend are played, never compared. The stored
// marks of the block stay as the edits set them for the host; the face
// compares.
//
// The comparison renders the program's values (CBibliothequePresets::
// EcartProgramme): it runs on the editor's thread at its idle (Revoit),
// never on the audio thread, and only when the program's bytes or the
// values it took changed since the last one. Between an edit and the next
// idle the face reads the stored mark (so a first edit shows "*" at once),
// then the comparison's answer. The program's bytes are read in a reading
// turn of the face only (the editing threads write them plainly). A program
// restored from a host that claims a preset is compared with that preset's
// files (read at the first comparison after the load); one that claims no
// preset shows its stored mark.
class CFaceModifiee {
public:
    // The place of the program's last load or store the face took
    // (CCanalProgramme::PlaceChargementStockageFace): any thread, lock-free,
    // allocates nothing.
    using tPlace = std::function<CPlace(const ParamProgramme_3_0&)>;
    explicit CFaceModifiee(tPlace fPlace) : fPlaceChargementStockage(std::move(fPlace)) {}

    // Editor's idle: compares again when the program changed since. True
    // when it compared (the caller tells the face to read its text again).
    // tour(f) runs f in a reading turn of the program's face.
    bool Revoit(CBibliothequePresets& bibliotheque, const std::function<void(const std::function<void()>&)>& tour,
                const ParamProgramme_3_0& programme);
    // What the face shows for the program: 1 "*", 0 none. Any thread; reads
    // only the stored mark (a relaxed atomic) and the last comparison, and
    // allocates nothing.
    int Marque(const ParamProgramme_3_0& programme) const;
    // A user's edit of the program (where its stored mark is set): the
    // face shows the stored mark until the next comparison.
    void NoteEdition() { iEditions.fetch_add(1, std::memory_order_acq_rel); }

    // FNV-1a (32 bits) over the program's bytes, read word by word as
    // relaxed atomics (the audio thread may be storing a program into the
    // block).
    static std::uint32_t EmpreinteBrute(const ParamProgramme_3_0& programme);

private:
    // The last comparison: the program (A or B) and the fingerprints it was
    // made on (32-bit words: lock-free on every target), and its answer (-1
    // unknown, 0 same values, 1 differs).
    std::atomic<const ParamProgramme_3_0*> pProgramme{nullptr};
    std::atomic<std::uint32_t> iBrute{0};
    // The place of the program's last load or store when the comparison
    // read it: a load or a Save since (the place moved, whatever preset,
    // stamp or revision it left) makes it stale, and the face reads the
    // stored mark, which that load or store set, until the next comparison.
    tPlace fPlaceChargementStockage;
    std::atomic<std::uint64_t> uPlaceChargementStockage{0};
    std::atomic<std::uint32_t> iPrises{0};
    std::atomic<int> iEcart{-1};
    // User edits noted, and their count when the last comparison began.
    std::atomic<std::uint32_t> iEditions{0};
    std::atomic<std::uint32_t> iEditionsComparees{0};
    // One comparison at a time (the editor's idle, a state restore's): only
    // tried, never waited for (first in the plug-in's lock order,
    // CAccesMoteur.h).
    CVerrouTenu<std::mutex> mRevue;
};
