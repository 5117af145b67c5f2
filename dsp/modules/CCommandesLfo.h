#pragma once

#include "dsp/modules/CPortEntree.h"
#include "dsp/modules/stEchangeAudio.h"

// The control inputs every LFO of a voice shares: the depth value smoothed from
// the depth port, the phase-reset trigger and the fade gate (each one source
// without key, read from its first value once per frame), and the fade-in
// level the gate drives. A module owns one, feeds it its depth port once per
// frame, asks it whether to restart its cycle, and scales its waves by
// Niveau() x Profondeur().
class CCommandesLfo {
public:
    // Trigger thresholds: above kSeuilHaut is high, below kSeuilBas is low,
    // between the two nothing changes.
    static constexpr float kSeuilHaut = 0.4f;
    static constexpr float kSeuilBas = 0.1f;
    // Time constant of the depth smoothing, stepped once per frame.
    static constexpr double kTempsProfondeurMs = 8.0;
    // Shortest fade time: keeps the fade pole inside the unit circle.
    static constexpr float kFonduMinMs = 0.01f;
    // Bipolar flag value that maps a -1..1 depth source onto a one-sided range.
    static constexpr int kBipolaireDemiPlage = 2;

    // Defaults: no trigger source, depth 0, output and current level 1, no
    // delay, fade time 1 ms.
    void Init(float fEchParMs, int N);
    // Depth, fade level and gate count as Init leaves them (settings kept).
    void RepartDuDebut();
    // Recomputes the depth coefficient, the fade coefficient and the delay
    // count from the stored times; keeps levels, sources and counters.
    void ChgtFreq(float fEchParMs);

    // Trigger sources (a new one replaces the previous one).
    void ConnecteReset(stEchangeAudio* pSource) { pReset = pSource; }
    void ConnecteFondu(stEchangeAudio* pSource) { pFondu = pSource; }
    void DeconnecteReset() { pReset = nullptr; }
    void DeconnecteFondu() { pFondu = nullptr; }
    // The owner's trigger-port operations: port iPortReset is the reset
    // trigger, iPortFondu the fade gate; any other port changes nothing.
    void ConnecteTrigg(int iPort, stEchangeAudio* pSource, int iPortReset, int iPortFondu) {
        if (iPort == iPortReset)
            pReset = pSource;
        else if (iPort == iPortFondu)
            pFondu = pSource;
    }
    void DeconnecteTrigg(int iPort, int iPortReset, int iPortFondu) {
        ConnecteTrigg(iPort, nullptr, iPortReset, iPortFondu);
    }
    bool ResetConnecte() const { return pReset != nullptr; }
    bool FonduConnecte() const { return pFondu != nullptr; }

    // Delay before the fade-in and the fade time, in milliseconds. The fade
    // time is raised to 0.01 ms and the delay to 0.
    void SetDelai(float fDelaiMs, float fFonduMs);
    void SetNiveauSortie(float fNiveau) { fNiveauSortie = fNiveau; }

    // True when the reset source's first value of this frame is above 0.4.
    bool ResetHaut() const;

    // Smooths the depth value towards the port's sum (8 ms per frame); 1 when
    // the port has no connection. Never negative.
    template <int NbSlots>
    void PasProfondeur(const CPortEntree<NbSlots>& port) {
        if (port.iNb == 0) {
            fProfondeur = 1.0f;
            return;
        }
        float fSomme = 0.0f;
        for (int i = 0; i < port.iNb; ++i) fSomme += ValeurProfondeur(port.tSlots[i]);
        PasProfondeur(fSomme);
    }
    void PasProfondeur(float fSomme);
    // One connection's share of the depth sum: x a, or with the bipolar flag 2
    // a x (x + 1) / 2 for a non-negative amount and a x (x - 1) / 2 otherwise.
    static float ValeurProfondeur(const stEntree& e);

    // The fade step at the end of a frame (the level it sets is used from the
    // next frame). Without a gate source the level follows the output level at
    // once; a rising gate silences it, holds it silent for the delay count in
    // frames and then fades it in; a falling gate freezes it.
    void PasFondu();

    // The depth or the level that became non-finite (a non-finite output
    // level handed to SetNiveauSortie, say) restarts from 0; called once at
    // the start of each frame.
    void RepareNonFinis();

    float Niveau() const { return fNiveau; }
    float Profondeur() const { return fProfondeur; }
    float NiveauSortie() const { return fNiveauSortie; }
    float CoefProfondeur() const { return fCoefProfondeur; }
    float CoefFondu() const { return fCoefFondu; }
    int NbTramesDelai() const { return iNbTramesDelai; }

private:
    void CalculeFondu();

    int N = 1;
    float fEchParMs = 44.1f;
    stEchangeAudio* pReset = nullptr;
    stEchangeAudio* pFondu = nullptr;

    float fProfondeur = 0.0f;
    float fCoefProfondeur = 0.0f;

    float fNiveauSortie = 1.0f;
    float fNiveau = 1.0f;
    float fDelaiMs = 0.0f;
    float fFonduMs = 1.0f;
    float fCoefFondu = 1.0f;
    int iNbTramesDelai = 0;
    int iGateVue = 0;
    int iCptTrames = 0;
    // 0 until a delay and fade are set: the fade stays immediate (coefficient
    // 1) whatever the rate.
    int iFonduRegle = 0;
};
