#pragma once

// The plug-in's note event queue: note, velocity, sample offset and MIDI
// channel of the events of one host block (note -1 with velocity 0: all
// notes off), in the order they arrived. Filled by the MIDI intake and
// drained by rendering, both on the audio thread only; events from other
// threads (the on-screen keyboard, a state load) go straight to the engine's
// multi-writer note queue instead.
//
// The count is kept at kTaille - 1 when the queue fills: the last entry is
// overwritten by every further event and never played, so a block plays at
// most 127 events. Fixed arrays; nothing allocates.
class CFileEvenementsMidi {
public:
    static constexpr int kTaille = 128;
    static constexpr int kNoteToutesOff = -1;

    struct stEvenement {
        int iNote, iVelocite, iDecalage, iCanal;
    };

    CFileEvenementsMidi() { Vide(); }

    // Count and read position 0, every entry zeroed.
    void Vide();
    void Ajoute(int iNote, int iVelocite, int iDecalage, int iCanal);

    // Start of a rendered block: rendering reads from the first event.
    void DebutBloc() { iLecture = 0; }
    // End of a rendered block: the queue is empty for the next block.
    void FinBloc() { iNombre = 0; }

    // Plays, in arrival order, the events whose offset is not past iPosition;
    // an event waits while an earlier one is not due.
    template <typename F>
    void JoueDus(int iPosition, F&& f) {
        while (iLecture < iNombre && tDecalage[iLecture] <= iPosition) Joue(f);
    }
    // Plays every event still queued, whatever its offset.
    template <typename F>
    void JoueTout(F&& f) {
        while (iLecture < iNombre) Joue(f);
    }

    int Nombre() const { return iNombre; }
    int Lecture() const { return iLecture; }
    stEvenement Evenement(int i) const { return {tNote[i], tVelocite[i], tDecalage[i], tCanal[i]}; }

private:
    template <typename F>
    void Joue(F& f) {
        f(tNote[iLecture], tVelocite[iLecture], tCanal[iLecture]);
        ++iLecture;
    }

    int tNote[kTaille];
    int tVelocite[kTaille];
    int tDecalage[kTaille];
    int tCanal[kTaille];
    int iNombre = 0;
    int iLecture = 0;
};
