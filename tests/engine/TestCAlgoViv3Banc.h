#pragma once

#include <memory>
#include <vector>

#include "dsp/modules/COscillateur.h"
#include "engine/CAlgoViv3.h"

// Test bench of the engine tests: an engine on the heap (it holds 18 voices
// by value), initialised at a rate, with helpers to patch a voice the way
// the pin matrices will and to render through the host block service.
namespace banc_algo {

constexpr int N = 44;
constexpr float kFrequencesEch[] = {44100.0f, 48000.0f, 96000.0f};

// Patch ids used by the tests.
constexpr int kSrcOsc1Sinus = 1;
constexpr int kSrcAmpli = 18;
constexpr int kSrcTriggerVoie = 53;
constexpr int kSrcGateVoie = 54;
constexpr int kDstAmpliSignal = 25;
constexpr int kDstEnv1Gate = 60;
constexpr int kDstEnv1Depart = 61;
constexpr int kBaseMatrice = 124;  // key base of the main pin matrix

inline std::unique_ptr<CAlgoViv3> Moteur(float fe) {
    COscillateur::SetValeurAleatoire(0.37);
    auto m = std::make_unique<CAlgoViv3>();
    m->RunFine();
    m->Init(fe);
    return m;
}

// One connection for one voice, as a pin of the main matrix makes it.
inline void Connecte(CAlgoViv3& m, int iSource, int iDestination, float fAmount, int iVoie,
                     int iBase = kBaseMatrice) {
    stEchangeAudio* r = m.RechercheStructureEchange(iSource, iVoie);
    m.InitStructureEchange(iDestination, iBase + iSource, r, iVoie);
    m.InitAmountStructureEchange(iDestination, iSource, iBase, fAmount, iVoie);
}

// Every voice plays oscillator 1's sine through its amplifier into output
// channel 1, envelope 1 started and held by the keyboard's trigger and gate.
inline void PatchSinus(CAlgoViv3& m) {
    for (int v = 0; v < CAlgoViv3::kNbVoies; ++v) {
        m.Voie(v).OscillateurLevel(0, 1.0f, 1);
        Connecte(m, kSrcOsc1Sinus, kDstAmpliSignal, 1.0f, v);
        Connecte(m, kSrcTriggerVoie, kDstEnv1Depart, 1.0f, v);
        Connecte(m, kSrcGateVoie, kDstEnv1Gate, 1.0f, v);
        Connecte(m, kSrcAmpli, CAlgoViv3::kDstCanal1, 1.0f, v);
    }
}

// Renders n samples of both outputs in host blocks of `bloc` samples, each
// block served piece by piece as the plug-in does (the count returned says
// how far each piece went).
inline void Rendu(CAlgoViv3& m, int n, int bloc, std::vector<float>& g, std::vector<float>& d) {
    g.assign(n, 0.0f);
    d.assign(n, 0.0f);
    for (int debut = 0; debut < n; debut += bloc) {
        const int fin = std::min(n, debut + bloc);
        int i = debut;
        while (i < fin) i += m.Replace(nullptr, nullptr, &g[i], &d[i], fin - i, 0, 2);
    }
}

}  // namespace banc_algo
