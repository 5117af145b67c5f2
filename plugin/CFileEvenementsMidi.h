#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/vst/CRelachementsMidi.h"

// The plug-in's note event queue: note, velocity, sample offset and MIDI
// channel of the events of one host block (note -1 with velocity 0: all
// notes off), in the order they arrived. Filled by the MIDI intake and
// drained by rendering, both on the audio thread only; events from other
// threads (the on-screen keyboard, a state load) go straight to the engine's
// multi-writer note queue instead.
//
// Events a block did not play stay for the next one (FinBloc).
//
// It holds every event a host hands in one block: its room is one event per
// sample of the host's largest block, kTailleMin at least, set by
// Dimensionne off the audio thread. Past that bound a note-on is refused
// (and counted), while a release is kept apart (CRelachementsMidi) and
// played after the queue at the block's end, so that no note sticks. Adding
// and playing allocate nothing.
class CFileEvenementsMidi {
public:
    static constexpr int kTailleMin = 4096;
    static constexpr int kTailleMax = 65536;
    static constexpr int kNoteToutesOff = -1;

    struct stEvenement {
        int iNote, iVelocite, iDecalage, iCanal;
    };

    CFileEvenementsMidi() { Dimensionne(0); }
    CFileEvenementsMidi(const CFileEvenementsMidi&) = delete;
    CFileEvenementsMidi& operator=(const CFileEvenementsMidi&) = delete;

    // Off the audio thread, while no block is processed: room for the events
    // of blocks of up to iTailleBloc samples (kTailleMin..kTailleMax). Events
    // already queued are kept. Answers the room.
    int Dimensionne(int iTailleBloc);
    int Capacite() const { return iCapacite; }

    // Count, read position, releases kept apart and refusal count 0.
    void Vide();
    // False when a note-on was refused (the queue full).
    bool Ajoute(int iNote, int iVelocite, int iDecalage, int iCanal);

    // Start of a rendered block: rendering reads from the first event.
    void DebutBloc() { iLecture = 0; }
    // End of a block: the events it did not play (a block the plug-in
    // could not render, or pieces held while a program change waited for
    // the program gate) are kept, in their order, for the next block at its
    // first sample; the rest of the queue is emptied.
    void FinBloc();
    // A block dropped without playing: its note-ons not yet played count as
    // refused, then the queue is emptied (releases kept apart included).
    void Abandonne();

    // Plays, in arrival order, the events whose offset is not past iPosition;
    // an event waits while an earlier one is not due.
    template <typename F>
    void JoueDus(int iPosition, F&& f) {
        while (iLecture < iNombre && tEvenements[iLecture].iDecalage <= iPosition) Joue(f);
    }
    // Plays every event still queued, whatever its offset, then the releases
    // kept apart.
    template <typename F>
    void JoueTout(F&& f) {
        while (iLecture < iNombre) Joue(f);
        mRelachements.Vide([&f](int iCanal, int iIndex) {
            f(iIndex < CRelachementsMidi::kControleur ? iIndex : kNoteToutesOff, 0, iCanal);
        });
    }

    // True when a note-on is among the events JoueDus(iPosition) would play
    // (kToutes: among those JoueTout would).
    static constexpr int kToutes = 0x7FFFFFFF;
    bool NoteOnDue(int iPosition) const {
        for (int i = iLecture; i < iNombre && tEvenements[i].iDecalage <= iPosition; ++i)
            if (tEvenements[i].iNote >= 0 && tEvenements[i].iVelocite > 0) return true;
        return false;
    }

    int Nombre() const { return iNombre; }
    int Lecture() const { return iLecture; }
    int RelachementsEnAttente() const { return mRelachements.Nombre(); }
    stEvenement Evenement(int i) const { return tEvenements[i]; }
    // Note-ons refused since the last Vide (past the bound, or in a dropped
    // block); any thread may read it.
    std::uint32_t NotesRefusees() const { return uNotesRefusees.load(std::memory_order_relaxed); }

private:
    template <typename F>
    void Joue(F& f) {
        const stEvenement& e = tEvenements[iLecture];
        f(e.iNote, e.iVelocite, e.iCanal);
        ++iLecture;
    }

    std::unique_ptr<stEvenement[]> tEvenements;
    int iCapacite = 0;
    int iNombre = 0;
    int iLecture = 0;
    void CompteRefus() { uNotesRefusees.store(NotesRefusees() + 1, std::memory_order_relaxed); }

    std::atomic<std::uint32_t> uNotesRefusees{0};  // written by the audio thread only
    CRelachementsMidi mRelachements;
};
