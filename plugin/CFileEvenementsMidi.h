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
// It is the one place that keeps what a block the engine was taken for did
// not play: the notes of a block not rendered stay (FinBloc), and the events
// of a processEvents call refused are kept as the host sent them (Reporte),
// behind the notes, until the next call taken hands them to the intake
// (Reprend). Either way they play at the next rendered block's first
// sample, in arrival order, and no release is lost: a lost note-off would be
// a stuck note, a lost pedal release too.
//
// It holds every event a host hands in one block: its room is one event per
// sample of the host's largest block, kTailleMin at least, set by
// Dimensionne off the audio thread. Past that bound a note-on is refused
// (and counted), while a release (note-off, pedal up, all notes off) is kept
// apart (CRelachementsMidi) and played after everything queued, so that no
// note sticks; other controllers past it are dropped (the next one of the
// kind sets it again). Adding and playing allocate nothing.
class CFileEvenementsMidi {
public:
    static constexpr int kTailleMin = 4096;
    static constexpr int kTailleMax = 65536;
    static constexpr int kNoteToutesOff = -1;

    // A note taken in has iStatut 0; an event kept as sent has its status,
    // its two data bytes in iNote and iVelocite.
    struct stEvenement {
        int iNote, iVelocite, iDecalage, iCanal, iStatut;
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
    // One event of a call the engine was taken for, as the host sent it
    // (status and two data bytes), behind everything queued.
    void Reporte(int iStatut, int d1, int d2);
    // Hands the events kept by Reporte to f(status, data 1, data 2) in
    // arrival order, then every release kept apart; the intake f queues the
    // notes among them again, at the next block's first sample.
    template <typename F>
    void Reprend(F&& f) {
        if (iReportes == 0 && mRelachements.Nombre() == 0) return;
        // The releases leave first, so that the notes handed back find the
        // queue open; they are handed after them.
        CRelachementsMidi relachements;
        mRelachements.Vide([&relachements](int iCanal, int iIndex) { relachements.Ajoute(iCanal, iIndex); });
        // Each event handed back queues one note at most, never past the one
        // being read.
        const int iFin = iNombre;
        iNombre -= iReportes;
        iReportes = 0;
        for (int i = iNombre; i < iFin; ++i) {
            const stEvenement e = tEvenements[i];
            f(e.iStatut, e.iNote, e.iVelocite);
        }
        relachements.Vide([&f](int iCanal, int iIndex) {
            if (iIndex < CRelachementsMidi::kControleur)
                f(0x80 | iCanal, iIndex, 0);
            else
                f(0xB0 | iCanal, iIndex - CRelachementsMidi::kControleur, 0);
        });
    }

    // Start of a rendered block: rendering reads from the first event.
    void DebutBloc() { iLecture = 0; }
    // End of a block: the events it did not play (a block the plug-in
    // could not render) are kept, in their order, for the next block at its
    // first sample; the rest of the queue is emptied.
    void FinBloc();
    // A block dropped without playing: its note-ons not yet played count as
    // refused and go; the events kept by Reporte and the releases kept apart
    // stay.
    void Abandonne();

    // Plays, in arrival order, the events whose offset is not past iPosition;
    // an event waits while an earlier one is not due.
    template <typename F>
    void JoueDus(int iPosition, F&& f) {
        while (iLecture < Notes() && tEvenements[iLecture].iDecalage <= iPosition) Joue(f);
    }
    // Plays every event still queued, whatever its offset, then the releases
    // kept apart.
    template <typename F>
    void JoueTout(F&& f) {
        while (iLecture < Notes()) Joue(f);
        if (iReportes > 0) return;
        mRelachements.Vide([&f](int iCanal, int iIndex) {
            f(iIndex < CRelachementsMidi::kControleur ? iIndex : kNoteToutesOff, 0, iCanal);
        });
    }

    // True when a note-on is among the events JoueDus(iPosition) would play
    // (kToutes: among those JoueTout would).
    static constexpr int kToutes = 0x7FFFFFFF;
    bool NoteOnDue(int iPosition) const {
        for (int i = iLecture; i < Notes() && tEvenements[i].iDecalage <= iPosition; ++i)
            if (tEvenements[i].iNote >= 0 && tEvenements[i].iVelocite > 0) return true;
        return false;
    }

    int Nombre() const { return iNombre; }
    int Reportes() const { return iReportes; }
    int Lecture() const { return iLecture; }
    int RelachementsEnAttente() const { return mRelachements.Nombre(); }
    stEvenement Evenement(int i) const { return tEvenements[i]; }
    // Note-ons refused since the last Vide (past the bound, or in a dropped
    // block); any thread may read it.
    std::uint32_t NotesRefusees() const { return uNotesRefusees.load(std::memory_order_relaxed); }

private:
    static constexpr int kPedale = 64;
    static constexpr int kToutesNotesOff = 124;
    // The notes taken in, before the events kept as sent.
    int Notes() const { return iNombre - iReportes; }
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
    int iReportes = 0;
    void CompteRefus() { uNotesRefusees.store(NotesRefusees() + 1, std::memory_order_relaxed); }

    std::atomic<std::uint32_t> uNotesRefusees{0};  // written by the audio thread only
    CRelachementsMidi mRelachements;
};
