#pragma once

#include "dsp/modules/CTrameAudio.h"
#include "dsp/modules/stEntree.h"

// How the sources of a gain-control port combine into one control value.
enum class eFormeControle {
    ParConnexion,  // each connection's additive flag chooses product or sum (bipolar read on sums)
    Produit,       // every source multiplies; neither flag is read
    Somme          // every source adds; the bipolar flag is honoured
};

// How a path's control value Q and its level L make the path gain.
enum class eFormeGain {
    Somme,    // Q + L
    Produit,  // (Q + 1) x L, in double precision
    Bornee    // max(0, Q + 1) x L: a control below -1 silences rather than inverts
};

// One gain control of an amplifier: the per-sample control buffer of the
// frame, whether its port had connections, and the per-sample glide state of
// its single-valued (per-frame) part. Shared by the one-, two- and three-path
// amplifiers.
class CControleGain {
public:
    void Init(int N);
    void Fin() { mTrame.Fin(); }
    void Efface() { mTrame.Efface(); }

    // Combines the connections in force of a port (target amounts, no glide)
    // into the control buffer for one frame of N samples. Per-frame sources
    // form a single value that the control follows sample by sample with the
    // per-sample coefficient fCoef.
    void Combine(const stEntree* pSlots, int iNb, int N, float fCoef, eFormeControle forme);

    // Applies the gain of level fNiveau (and this control, when connected) to
    // the first n values of a path buffer.
    void Applique(float* pChemin, int n, float fNiveau, eFormeGain forme) const;

    // The master stage of a mixer: when connected, each of the first n values
    // of the mix is scaled by (master level fMaitre + this control) x fSortie.
    void AppliqueMaitre(float* pMix, int n, float fMaitre, float fSortie) const;

    const float* Buffer() const { return mTrame.sEchange.pBuffer; }

    int iConnecte = 0;
    float fEtat = 0.0f;

private:
    CTrameAudio mTrame;
};
