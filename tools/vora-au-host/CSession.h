#pragma once

#include <functional>
#include <string>
#include <vector>

#include "CModeJeu.h"
#include "CPartition.h"

// What the driver does with either mode: initialise, settle, play a score
// block by block (each block's MIDI handed over before that block's render),
// and keep the output for a WAV file and the summary.
//
// The settle step comes first, the same in both modes: the plug-in renders
// past its start-up reprogramming and fade, then gets the engine restart at
// one fixed sample position (the end of the settle time, rounded up to whole
// host blocks). What the session keeps starts right after it.
class CSession {
public:
    struct stReglages {
        double dFreqEch = 44100.0;
        int iTailleBloc = 512;
        bool bEntrelace = false;
        double dStabilisation = 2.0;  // seconds rendered and dropped before the restart
        double dQueueSecondes = 1.0;  // rendered after the last event
        // Run right after a successful initialisation (state, parameters);
        // false stops the session.
        std::function<bool()> apresInitialisation;
        // Stops after that step, rendering nothing (the parameter list).
        bool bSansRendu = false;
    };

    // Audio between two ticks of the plug-in's idle timer.
    static constexpr double kPeriodeTicSecondes = 0.2;

    // False with Erreur() set.
    bool Joue(CModeJeu& mode, const CPartition& partition, const stReglages& reglages);
    // 32-bit float WAV, so that two renders compare sample for sample.
    bool EcritWav(const std::string& sChemin) const;

    const std::vector<float>& Gauche() const { return tGauche; }
    const std::vector<float>& Droite() const { return tDroite; }
    long NombreEchantillons() const { return static_cast<long>(tGauche.size()); }
    double CreteDb() const;  // largest magnitude of both channels, dBFS (-400 for silence)
    double RmsDb() const;    // RMS of both channels together, dBFS
    const std::string& Erreur() const { return sErreur; }

private:
    std::vector<float> tGauche, tDroite;
    double dFreqEch = 44100.0;
    mutable std::string sErreur;
};
