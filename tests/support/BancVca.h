#pragma once

// The test bench of the amplifiers: one amplifier at 44.1 kHz and frame
// length N, its output taken and switched on, with the connection helper its
// tests share.

#include <gtest/gtest.h>

#include "dsp/modules/stEchangeAudio.h"
#include "support/BancModule.h"

template <class tVca, int N, int iAdditifDefaut>
class CBancVca : public ::testing::Test {
protected:
    void SetUp() override {
        vca.Init(44100.0f, N);
        sortie = vca.GetStructureEchangeSortie();
        vca.Actif(1);
    }
    void TearDown() override { vca.Fin(); }
    // Connects with a given amount; a switch-off/on cycle puts every amount
    // and level at its target at once.
    void Connecte(int port, CSourceEssai& s, int cle, float amount, int bip = 0,
                  int add = iAdditifDefaut) {
        ASSERT_EQ(vca.ConnectionEntree(port, &s.sEchange, cle, bip, add), 0);
        vca.AmountConnectionEntree(cle, port, 0, amount);
        Relance();
    }
    void Relance() {
        vca.Actif(0);
        vca.Actif(1);
    }
    tVca vca;
    stEchangeAudio* sortie = nullptr;
};

// A freshly initialised mixer's path `chemin` fed by one signal and one gain
// control (both at amount 1, the control with the additive flag and the given
// bipolar flag), at the given version and path level, switched on and run for
// one frame. Answers the output record.
template <class tVca>
stEchangeAudio* TraiteUnChemin(tVca& v, int N, int chemin, CSourceEssai& signal,
                               CSourceEssai& controle, int bip, int version, float niveau) {
    v.Init(44100.0f, N);
    stEchangeAudio* s = v.GetStructureEchangeSortie();
    v.ConnectionEntree(tVca::kPortSignal0 + chemin, &signal.sEchange, 1, 0, 0);
    v.AmountConnectionEntree(1, tVca::kPortSignal0 + chemin, 0, 1.0f);
    v.ConnectionEntree(tVca::kPortControle0 + chemin, &controle.sEchange, 2, bip, 1);
    v.AmountConnectionEntree(2, tVca::kPortControle0 + chemin, 0, 1.0f);
    v.SetVersion(version);
    v.SetVolume(niveau, chemin);
    v.Actif(1);
    v.Traitement();
    return s;
}
