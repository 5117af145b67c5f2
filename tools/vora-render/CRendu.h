#pragma once

#include <string>
#include <vector>

#include "CPartition.h"
#include "platform/hote/CHoteVst.h"

// Renders a score through a loaded plug-in into stereo samples, block by
// block as a host does: each block first gets the events that fall inside
// it (offsets in samples from the block start), then processReplacing.
// Writes the result as a 24-bit WAV file.
class CRendu {
public:
    struct stReglages {
        double dFreqEch = 44100.0;
        int iTailleBloc = 512;
        double dQueueSecondes = 1.0;  // rendered after the last event
        double dTempo = 120.0;        // the host's transport tempo
    };

    // Renders the whole score plus the tail; the host must hold a loaded
    // plug-in. Answers false with Erreur() set.
    bool Rends(CHoteVst& hote, const CPartition& partition, const stReglages& reglages);
    bool EcritWav(const std::string& sChemin) const;

    const std::vector<float>& Gauche() const { return tGauche; }
    const std::vector<float>& Droite() const { return tDroite; }
    long NombreEchantillons() const { return static_cast<long>(tGauche.size()); }
    double FreqEch() const { return dFreqEch; }
    double CreteDb() const;  // largest magnitude of both channels, dBFS
    double RmsDb() const;    // RMS of both channels together, dBFS
    const std::string& Erreur() const { return sErreur; }

    // Audio between two ticks of the instrument's timer-less idle.
    static constexpr double kPeriodeTicSecondes = 0.2;

private:
    // The tick of the block starting at lPosition, when one falls there.
    static void TicMinuterie(CHoteVst& hote, long lPosition, const stReglages& r);

    std::vector<float> tGauche, tDroite;
    double dFreqEch = 44100.0;
    mutable std::string sErreur;
};
