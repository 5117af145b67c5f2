#pragma once

#include <mutex>

class CViv3;

// A turn of the plug-in's face lock: the face copy of the stored-state block
// edited or read by one thread at a time, the engine's newest publication
// taken at its start, and at the end of the outermost turn what it changed
// sent to the engine's owner as one entry (applied there at once while
// processing is suspended). Turns of one thread nest. Nothing on the
// engine's owner, which reads its own copy, nor for a writer working on its
// copy of the face (CEcrivainHorsFace). The writers a command deferred
// (CViv3::DiffereEcriture) run once the outermost turn has let the lock go.
//
// The host's values deposited by threads that found the lock held
// (CValeursHote) go through the dispatch at the outermost turn's start and
// end; the face's host values are shown for lock-free reads at its end; and
// a thread that lets the lock go looks again for values deposited meanwhile.
class CTourFace {
public:
    explicit CTourFace(CViv3& p);
    // Only tried, never waited for: Tenu() is false when another thread
    // holds the lock (nothing is done then).
    CTourFace(CViv3& p, std::try_to_lock_t);
    ~CTourFace();
    CTourFace(const CTourFace&) = delete;
    CTourFace& operator=(const CTourFace&) = delete;

    bool Tenu() const { return pPlugin != nullptr; }
    // How many turns the calling thread has taken (tests count those of the
    // thread that renders: none).
    static unsigned ToursDuFil() { return sTours; }
    // The host values still waiting, taken in turns only tried, until none
    // waits or another thread holds the lock (which then takes them).
    static void ReprendValeursHote(CViv3& p);

private:
    void Debut();
    static void VideValeursHote(CViv3& p);
    CViv3* pPlugin;
    inline static thread_local unsigned sTours = 0;
};
