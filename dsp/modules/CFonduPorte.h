#pragma once

#include "dsp/modules/stEchangeAudio.h"

// The delayed fade-in of a modulation source driven by a gate trigger, stepped
// once per engine frame. A rising gate (first value above 0.4) silences the
// level, holds it for the delay in frames and lets it approach the goal level
// with the fade time as time constant; a falling gate (below 0.1) freezes it;
// a value in between changes nothing. Without a gate source the level follows
// the goal at once.
class CFonduPorte {
public:
    static constexpr float kSeuilHaut = 0.4f;
    static constexpr float kSeuilBas = 0.1f;
    static constexpr float kTempsFonduMinMs = 0.01f;

    // Defaults: level 1, no delay, fade time 1 ms but a coefficient of 1 (a
    // jump) until the times are set or the rate changes.
    void Init(float fEchParMs, int N);
    // Stores the times (fade time at least 0.01 ms, delay at least 0) and
    // derives the per-frame coefficient and the delay in frames.
    void SetTemps(float fDelaiMs, float fFonduMs);
    // Recomputes the coefficient and the delay in frames for a new rate.
    void ChgtFreq(float fEchParMs);

    // One frame: pPorte is the gate source (null when none is connected),
    // fCible the level the fade approaches.
    void Pas(const stEchangeAudio* pPorte, float fCible);

    float Niveau() const { return fNiveau; }
    float Coefficient() const { return fCoef; }
    int TramesDelai() const { return iTramesDelai; }

private:
    void Calcule();

    float fEchParMs = 44.1f;
    int N = 1;
    float fDelaiMs = 0.0f;
    float fFonduMs = 1.0f;
    float fCoef = 1.0f;
    int iTramesDelai = 0;
    float fNiveau = 1.0f;
    int iPorteVue = 0;
    int iCompteur = 0;
};
