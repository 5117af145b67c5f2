#pragma once

#include <atomic>
#include <cstdint>

#include "platform/vst/CRelachementsMidi.h"

// The MIDI events of the host's processEvents calls that came while the
// engine was another thread's (a rate change, or an edit applied while
// processing is suspended that a host calling without its resume met),
// kept as the host sent them (status and two data bytes), in arrival order,
// for the next call the audio thread takes: there they go through the
// intake before that call's own events, at its block's first sample. No
// event a host sent is lost with a block nobody could take: a lost
// note-off would be a stuck note, a lost pedal release too.
//
// Its room is fixed (kTaille events, no allocation). Past it a note-on is
// refused and counted, while a release (note-off, pedal up, all notes off)
// is kept apart (CRelachementsMidi) and handed over after the others, so
// that no note sticks; other controllers past the room are dropped (the
// next one of the kind sets it again). Written and read by the audio
// thread only; any thread may read the count.
class CReportMidi {
public:
    static constexpr int kTaille = 4096;

    // One event as the host sent it.
    void Ajoute(int iStatut, int d1, int d2) {
        // Once a release waits apart, nothing joins the list behind it.
        if (iNombre < kTaille && mRelachements.Nombre() == 0) {
            tEvenements[iNombre++] = {static_cast<unsigned char>(iStatut), static_cast<unsigned char>(d1),
                                      static_cast<unsigned char>(d2)};
            return;
        }
        const int iClasse = iStatut & 0xF0, iCanal = iStatut & 0x0F;
        if (iClasse == 0x80 || (iClasse == 0x90 && d2 == 0)) {
            mRelachements.Ajoute(iCanal, d1 & 0x7F);
        } else if (iClasse == 0xB0 && ((d1 == kPedale && d2 < 64) || d1 >= kToutesNotesOff)) {
            mRelachements.Ajoute(iCanal, CRelachementsMidi::kControleur + (d1 & 0x7F));
        } else if (iClasse == 0x90) {
            uNotesRefusees.store(NotesRefusees() + 1, std::memory_order_relaxed);
        }
    }
    // Hands every event kept to f(status, data 1, data 2) in arrival order,
    // then the releases kept apart; the list is empty afterwards.
    template <class F>
    void Reprend(F&& f) {
        const int n = iNombre;
        iNombre = 0;
        for (int i = 0; i < n; ++i) f(tEvenements[i].iStatut, tEvenements[i].d1, tEvenements[i].d2);
        mRelachements.Vide([&f](int iCanal, int iIndex) {
            if (iIndex < CRelachementsMidi::kControleur)
                f(0x80 | iCanal, iIndex, 0);
            else
                f(0xB0 | iCanal, iIndex - CRelachementsMidi::kControleur, 0);
        });
    }
    bool Vide() const { return iNombre == 0 && mRelachements.Nombre() == 0; }
    // Note-ons refused past the room since the instance was made.
    std::uint32_t NotesRefusees() const { return uNotesRefusees.load(std::memory_order_relaxed); }

private:
    static constexpr int kPedale = 64;
    static constexpr int kToutesNotesOff = 124;
    struct stMidi {
        unsigned char iStatut, d1, d2;
    };
    stMidi tEvenements[kTaille] = {};
    int iNombre = 0;
    std::atomic<std::uint32_t> uNotesRefusees{0};
    CRelachementsMidi mRelachements;
};
