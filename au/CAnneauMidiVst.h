#pragma once

#include <atomic>
#include <climits>
#include <memory>

#include "platform/vst/CRelachementsMidi.h"
#include "platform/vst/EvenementsVst.h"

// The wrapper's MIDI ring: MIDI events wait here until the processing call
// they belong to, which hands them to the plug-in one effProcessEvents each.
// One producer (the thread by which the host delivers MIDI) and one consumer
// (the render thread), lock-free and without allocation after construction.
//
// A host block may reach the plug-in as several processing calls (interleaved
// output is rendered in chunks). Each call takes the events whose offset
// falls inside its frames, in queue order; later events stay, their offsets
// lowered by the call's length; the last call of a host block takes every
// event left, its offset clamped to the call's last frame.
//
// The ring holds kTaille - 1 waiting events, more than a host hands in one
// block. Past that bound no waiting event is overwritten and no note is left
// sounding: a release (note-off, zero-velocity note-on, sustain pedal up,
// controllers 120..127) is kept apart (CRelachementsMidi) and sent after
// the ring's events at the end of the block, while a note-on (or another
// message) is refused; note-ons stay refused while a release waits apart,
// so that none overtakes it.
class CAnneauMidiVst {
public:
    static constexpr int kTaille = 4096;
    static constexpr int kOctetsEvenement = 24;  // the byte size the wrapper announces

    CAnneauMidiVst() : tEvenements(new VstMidiEvent[kTaille]()) {}
    CAnneauMidiVst(const CAnneauMidiVst&) = delete;
    CAnneauMidiVst& operator=(const CAnneauMidiVst&) = delete;

    // Producer. Appends one event (status, data 1, data 2, 0) at an offset
    // from the start of the next processing call. False when it is refused
    // (see above).
    bool Ajoute(unsigned char statut, unsigned char d1, unsigned char d2, long lDecalage) {
        const int iRelache = IndexRelachement(statut, d1, d2);
        const bool bNoteOn = (statut & 0xF0) == 0x90 && d2 != 0;
        const int e = iEcriture.load(std::memory_order_relaxed);
        const int suivant = (e + 1) % kTaille;
        if (suivant == iLecture.load(std::memory_order_acquire) || (bNoteOn && mRelachements.Nombre() > 0)) {
            if (iRelache < 0) return false;
            mRelachements.Ajoute(statut & 0x0F, iRelache);
            return true;
        }
        VstMidiEvent& ev = tEvenements[e];
        ev = VstMidiEvent{};
        ev.type = kVstMidiType;
        ev.byteSize = kOctetsEvenement;
        ev.deltaFrames = lDecalage < 0 ? 0 : (lDecalage > INT_MAX ? INT_MAX : static_cast<VstInt32>(lDecalage));
        ev.midiData[0] = static_cast<char>(statut);
        ev.midiData[1] = static_cast<char>(d1);
        ev.midiData[2] = static_cast<char>(d2);
        iEcriture.store(suivant, std::memory_order_release);
        return true;
    }

    // Consumer. Hands the events of a processing call of iTrames frames to
    // envoie(const VstMidiEvent&), as described above.
    template <class F>
    void Draine(int iTrames, bool bFinBloc, F&& envoie) {
        if (iTrames <= 0) return;
        // Read before the write position: every event written before a
        // release kept apart is then seen below.
        const int iAparte = mRelachements.Nombre();
        const int l = iLecture.load(std::memory_order_relaxed);
        const int e = iEcriture.load(std::memory_order_acquire);
        if (l == e && !(bFinBloc && iAparte > 0)) return;
        // Events inside the call, in queue order; each sent one is marked.
        for (int i = l; i != e; i = (i + 1) % kTaille) {
            VstMidiEvent& ev = tEvenements[i];
            if (ev.deltaFrames < iTrames) {
                envoie(static_cast<const VstMidiEvent&>(ev));
                ev.type = kMarqueEnvoye;
            }
        }
        // The last call of a host block: the rest, at its last frame.
        if (bFinBloc) {
            for (int i = l; i != e; i = (i + 1) % kTaille) {
                VstMidiEvent& ev = tEvenements[i];
                if (ev.type == kMarqueEnvoye) continue;
                ev.deltaFrames = iTrames - 1;
                envoie(static_cast<const VstMidiEvent&>(ev));
                ev.type = kMarqueEnvoye;
            }
            iLecture.store(e, std::memory_order_release);
            // The releases kept apart came after every event sent above,
            // unless the producer has written more since (they wait then
            // for the next block, and note-ons with them).
            if (iAparte > 0 && iEcriture.load(std::memory_order_acquire) == e)
                mRelachements.Vide([&](int iCanal, int iIndex) {
                    VstMidiEvent ev = Evenement(iCanal, iIndex, iTrames - 1);
                    envoie(static_cast<const VstMidiEvent&>(ev));
                });
            return;
        }
        // The events that stay are packed towards the write position, in
        // their order, with their offsets lowered by the call's length.
        int k = e;
        for (int i = e; i != l;) {
            i = (i + kTaille - 1) % kTaille;
            if (tEvenements[i].type == kMarqueEnvoye) continue;
            k = (k + kTaille - 1) % kTaille;
            if (k != i) tEvenements[k] = tEvenements[i];
            tEvenements[k].deltaFrames -= iTrames;
        }
        iLecture.store(k, std::memory_order_release);
    }

    // Consumer. Drops every waiting event, releases kept apart included.
    void Vide() {
        iLecture.store(iEcriture.load(std::memory_order_acquire), std::memory_order_release);
        mRelachements.Vide([](int, int) {});
    }

    // Releases kept apart, waiting for the end of a block.
    int RelachementsEnAttente() const { return mRelachements.Nombre(); }

    // Waiting events (exact from either side when the other is idle).
    int EnAttente() const {
        return (iEcriture.load(std::memory_order_acquire) - iLecture.load(std::memory_order_acquire) + kTaille) %
               kTaille;
    }

private:
    // Never a real event type: marks a slot already handed over.
    static constexpr VstInt32 kMarqueEnvoye = -1;

    // The index of a release in CRelachementsMidi, or -1 for any other message.
    static int IndexRelachement(unsigned char statut, unsigned char d1, unsigned char d2) {
        const int iClasse = statut & 0xF0;
        if (iClasse == 0x80 || (iClasse == 0x90 && d2 == 0)) return d1 & 0x7F;
        if (iClasse == 0xB0 && ((d1 == kPedale && d2 < 64) || d1 >= kPremierControleModes))
            return CRelachementsMidi::kControleur + (d1 & 0x7F);
        return -1;
    }
    // A kept release as an event: note-off, or the controller at 0.
    static VstMidiEvent Evenement(int iCanal, int iIndex, int iDecalage) {
        VstMidiEvent ev{};
        ev.type = kVstMidiType;
        ev.byteSize = kOctetsEvenement;
        ev.deltaFrames = iDecalage;
        const bool bNote = iIndex < CRelachementsMidi::kControleur;
        ev.midiData[0] = static_cast<char>((bNote ? 0x80 : 0xB0) | iCanal);
        ev.midiData[1] = static_cast<char>(iIndex & 0x7F);
        return ev;
    }
    static constexpr int kPedale = 64;                // sustain
    static constexpr int kPremierControleModes = 120; // all sound off .. poly on

    CRelachementsMidi mRelachements;

    std::unique_ptr<VstMidiEvent[]> tEvenements;
    std::atomic<int> iLecture{0};
    std::atomic<int> iEcriture{0};
};
