#pragma once

#include <string>

// One way of playing the instrument: through the Audio Unit wrapper, or the
// VST plug-in driven directly with exactly the calls the wrapper sends. The
// session plays both through this interface.
class CModeJeu {
public:
    virtual ~CModeJeu() = default;
    // Loads and initialises at a sample rate; false with Erreur() set.
    virtual bool Initialise(double dFreqEch) = 0;
    // One channel message of the next host block (offset in samples).
    virtual void Midi(unsigned char statut, unsigned char d1, unsigned char d2, long lDecalage) = 0;
    // One host block into the two channels; bEntrelace: one interleaved
    // stereo buffer, else two buffers.
    virtual bool Rends(float* pGauche, float* pDroite, int iTrames, bool bEntrelace) = 0;
    // The engine restart (the unit's Reset, or the private request -4).
    virtual void Redemarre() = 0;
    // One tick of the plug-in's idle timer, which runs without its thread
    // here (effIdle); false when the mode has no way to reach it.
    virtual bool Tic() = 0;
    virtual const std::string& Erreur() const = 0;
};
