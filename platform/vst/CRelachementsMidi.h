#pragma once

#include <atomic>
#include <cstdint>

// MIDI releases that found a full queue: note-offs (by channel and note) and
// controllers that let go of notes (sustain pedal up, all notes off), each
// kept as one bit, so that none is lost and no note sticks. A queue that is
// full refuses new note-ons from then on, so the releases kept here come
// after everything it holds: they are handed over once it is emptied.
// Repeats of one release fold into one bit, which changes nothing (a second
// note-off of the same note has nothing left to release).
//
// One writer and one reader, on one thread or two; lock-free, no allocation.
class CRelachementsMidi {
public:
    static constexpr int kNbCanaux = 16;
    // Index of a release on its channel: a note 0..127, or kControleur + the
    // controller number 0..127 (sent with the value 0).
    static constexpr int kControleur = 128;
    static constexpr int kNbIndex = 256;

    // Writer. A channel or index out of range is ignored.
    void Ajoute(int iCanal, int iIndex) {
        if (iCanal < 0 || iCanal >= kNbCanaux || iIndex < 0 || iIndex >= kNbIndex) return;
        const std::uint32_t b = 1u << (iIndex & 31);
        const std::uint32_t avant = tBits[iCanal][iIndex >> 5].fetch_or(b, std::memory_order_acq_rel);
        if ((avant & b) == 0) iNombre.fetch_add(1, std::memory_order_release);
    }

    // Either side: releases kept and not yet handed over.
    int Nombre() const { return iNombre.load(std::memory_order_acquire); }

    // Reader. Hands every kept release to f(channel, index), channel by
    // channel, notes before controllers. They are counted out together once
    // all have been handed over: until then a writer that waits for none
    // to be kept (before it queues a note-on) still sees them.
    template <class F>
    void Vide(F&& f) {
        if (Nombre() == 0) return;
        int n = 0;
        for (int c = 0; c < kNbCanaux; ++c)
            for (int m = 0; m < kNbMots; ++m)
                for (std::uint32_t w = tBits[c][m].exchange(0, std::memory_order_acq_rel); w != 0; w &= w - 1, ++n)
                    f(c, m * 32 + PremierBit(w));
        if (n > 0) iNombre.fetch_sub(n, std::memory_order_release);
    }

private:
    static constexpr int kNbMots = kNbIndex / 32;
    static int PremierBit(std::uint32_t w) {
        int i = 0;
        while ((w & 1u) == 0) {
            w >>= 1;
            ++i;
        }
        return i;
    }

    std::atomic<std::uint32_t> tBits[kNbCanaux][kNbMots] = {};
    std::atomic<int> iNombre{0};
};
