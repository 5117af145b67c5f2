#pragma once

#include <string>
#include <vector>

// What the render host plays: channel MIDI messages with their times in
// seconds, in time order, from a Standard MIDI File (all tracks merged, the
// file's tempo map applied) or from the built-in demo phrase.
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
    };

    // Answers false, with Erreur() set, when the file cannot be read.
    bool ChargeFichier(const std::string& sChemin);
    // A short phrase at 120 BPM: four rising notes from middle C, then a
    // C major chord.
    void ChargeDemo();

    const std::vector<stMessage>& Messages() const { return tMessages; }
    // Notes paired from their note-on and note-off messages, in start order.
    std::vector<stNote> Notes() const;
    double DureeSecondes() const { return tMessages.empty() ? 0.0 : tMessages.back().dTemps; }
    const std::string& Erreur() const { return sErreur; }
    const std::string& Origine() const { return sOrigine; }

    static std::string NomNote(int iNote);  // "C4" is MIDI note 60

private:
    void Ajoute(double dTemps, int iStatut, int iDonnee1, int iDonnee2);

    std::vector<stMessage> tMessages;
    std::string sErreur;
    std::string sOrigine;
};
