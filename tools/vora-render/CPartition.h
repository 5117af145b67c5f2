#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

// What the render host plays: channel MIDI messages with their times in
// seconds, in time order, from a Standard MIDI File (all tracks merged, the
// file's tempo map applied; at one tick, the releases of notes pressed
// before it come first) or from the built-in demo phrase.
//
// A file is read whole and checked before anything is played: its header,
// every chunk's length against the file's end, every event against its
// track's end, the variable-length numbers and the data bytes. A file that
// fails any check is refused as a whole, with one line naming the first
// fault and where it lies.
class CPartition {
public:
    struct stMessage {
        double dTemps;            // seconds from the start
        unsigned char tOctets[3];
        int iTaille;              // 2 or 3 bytes
    };
    struct stNote {
        int iNote;
        int iCanal;
        int iVelocite;
        double dDebut;            // seconds
        double dDuree;            // seconds (to the end when never released)
        bool bTenue = false;      // never released: sounds to the end
    };
    // What a cut left out.
    struct stCoupe {
        std::size_t uEvenements = 0;     // messages at or after the cut
        std::size_t uNotesNonJouees = 0; // of them, note-ons
        std::size_t uNotesTenues = 0;    // notes started before the cut and released after it
    };

    // Files larger than this are refused before they are read.
    static constexpr long kTailleMaxFichier = 8L * 1024 * 1024;

    // Answers false, with Erreur() set to one line, when the file cannot be
    // read or is not a sound Standard MIDI File; nothing is kept then.
    bool ChargeFichier(const std::string& sChemin);
    // Checks and reads a file's bytes (sOrigine names it in the messages).
    bool ChargeOctets(const std::vector<unsigned char>& tOctets, const std::string& sOrigine);
    // A short phrase at 120 BPM: four rising notes from middle C, then a
    // C major chord.
    void ChargeDemo();
    // Keeps the messages that sound before dSecondes at the rate dFreqEch
    // (their sample, rounded, before the cut's, rounded up) and, when any
    // was dropped, makes dSecondes the score's end, so that a note released
    // after it is held to it. Answers what was dropped.
    stCoupe CoupeA(double dSecondes, double dFreqEch);
    // Leaves out the program changes; answers how many there were.
    std::size_t RetireChangementsProgramme();

    const std::vector<stMessage>& Messages() const { return tMessages; }
    // Notes paired from their note-on and note-off messages, in start order.
    std::vector<stNote> Notes() const;
    // The note-ons that press a key that is down by the instrument's rule
    // (one state per key for all channels; any release of the key, on any
    // channel, lets it up; the sustain pedal keeps released keys down until
    // it is raised; controllers 124 to 127 let every key up): the
    // instrument plays no new note for them.
    std::size_t AppuisSurToucheTenue() const;
    // The last message's time, or the cut's when a cut dropped messages.
    double DureeSecondes() const { return std::max(dFin, tMessages.empty() ? 0.0 : tMessages.back().dTemps); }
    const std::string& Erreur() const { return sErreur; }
    const std::string& Origine() const { return sOrigine; }

    static std::string NomNote(int iNote);  // "C4" is MIDI note 60

private:
    void Ajoute(double dTemps, int iStatut, int iDonnee1, int iDonnee2);
    bool Refuse(const std::string& sMotif);

    std::vector<stMessage> tMessages;
    double dFin = 0.0;  // the end set by a cut
    std::string sErreur;
    std::string sOrigine;
};
