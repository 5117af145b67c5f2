#pragma once

class CAlgoViv3;

// A state loaded under sounding notes, or a note that cuts a MIDI program
// change's fade-out short: what the engine would have played next,
// rendered before the program is applied and faded to 0 over a few
// milliseconds (from the gain the fade had reached), added to the first
// samples after it (no step). Audio thread only; its room is fixed (no
// allocation).
class CRampeChargement {
public:
    static constexpr int kMaxRampe = 4096;
    static constexpr float kDureeSecondes = 0.005f;

    // Its length at a rate.
    static int Longueur(float fFreqEch);
    // Before the program is applied, from gain fGain down: nothing when the
    // last piece was silent (bSilence).
    void Prepare(CAlgoViv3& moteur, float fFreqEch, bool bSilence, float fGain = 1.0f);
    // Each piece after it: the rest of the ramp added, as far as it goes.
    void Ajoute(float* p1, float* p2, int n);

private:
    float tRampe[2][kMaxRampe] = {};
    int iLongueur = 0, iPosition = 0;
};
