#pragma once

#include <vector>

#include "dsp/modules/CTablesStatiques.h"
#include "dsp/modules/stEchangeAudio.h"
#include "engine/CSem.h"

// Test bench shared by the voice tests: a voice initialised with the shared
// tables, the settings and built-in connection the engine gives every voice
// at start-up, and hand-made control records standing for the keyboard's.
namespace banc_sem {

constexpr int N = 44;
constexpr float kFrequencesEch[] = {44100.0f, 48000.0f, 96000.0f};

// Patch ids used by the tests.
constexpr int kSrcOsc1Sinus = 1;
constexpr int kSrcAmpli = 18;
constexpr int kSrcEnv1 = 26;
constexpr int kSrcEnv2 = 30;
constexpr int kSrcFiltre = 95;
constexpr int kDstOsc1Pitch = 0;
constexpr int kDstAmpliSignal = 25;
constexpr int kDstAmpliGain2 = 26;
constexpr int kDstEnv1Gate = 60;
constexpr int kDstEnv1Depart = 61;
constexpr int kDstEnv2Gate = 71;
constexpr int kDstEnv2Depart = 72;
constexpr int kDstFiltreAudio = 139;

// A control record written by the test: one value for the whole frame.
struct stSourceEssai {
    float tBuffer[N] = {};
    stEchangeAudio sEchange;
    explicit stSourceEssai(int iCadence = kCadenceTrame) {
        sEchange.iCadence = iCadence;
        sEchange.pBuffer = tBuffer;
    }
    stSourceEssai(const stSourceEssai&) = delete;
    stSourceEssai& operator=(const stSourceEssai&) = delete;
    void Regle(float v) {
        for (float& x : tBuffer) x = v;
    }
    stEchangeAudio* Echange() { return &sEchange; }
};

// The connection the engine makes with matrix code 0: key = source id.
inline void Connecte(CSem& v, int iSource, int iDestination, float fAmount) {
    stEchangeAudio* r = v.RechercheStructureEchange(iSource);
    v.InitStructureEchange(iDestination, iSource, r, 0, 0);
    v.InitAmountStructureEchange(iDestination, iSource, 0, fAmount, 0, 0);
}

// A voice as the engine leaves it after start-up: envelope 1 drives the
// amplifier's second gain control; envelope 1 with a 1 ms attack, no decay,
// full sustain and a 10 ms release; oscillators on range code 11 and width
// 0.5; drift depth 0.5; amplifier gains 1 and 0, output level 1.
struct stVoix {
    CTablesStatiques mTables;
    CSem mVoix;

    explicit stVoix(float fe, bool bPermanente = false) {
        mVoix.Init(fe, 0.0f, mTables.GetPtrTable(kTableSinus), mTables.GetPtrTable(kTableAtan),
                   mTables.GetPtrTable(kTablePow96), mTables.GetPtrTable(kTablePow48));
        Connecte(mVoix, kSrcEnv1, kDstAmpliGain2, 1.0f);
        mVoix.AdsrNiveauSustain(0, 1.0f);
        mVoix.AdsrTempsAttaque(0, 1.0f);
        mVoix.AdsrTempsDecay(0, 0.0f);
        mVoix.AdsrTempsRelease(0, 10.0f);
        mVoix.AdsrOrdre(0, 0, 1, 1, 1, 1);
        for (int n = 0; n < CSem::kNbOscillateurs; ++n) {
            mVoix.OscillateurRange(n, 11);
            mVoix.OscillateurWidth(n, 0.5f, 0, 0);
        }
        mVoix.DetuneVoie(0.5f);
        mVoix.VCA1Level(0, 1.0f, 0);
        mVoix.VCA1Level(0, 0.0f, 3);
        mVoix.VCA1Level(0, 1.0f, 4);
        mVoix.VCA1Version(0, 0);
        if (bPermanente) mVoix.ActivitePermanente(1);
    }
    ~stVoix() { mVoix.Fin(); }
    stVoix(const stVoix&) = delete;
    stVoix& operator=(const stVoix&) = delete;

    // One engine frame as the engine runs a voice.
    void Trame() {
        mVoix.TraitementEnveloppes();
        mVoix.Traitement();
    }
};

// Appends one frame of a record's values to a buffer.
inline void Ajoute(std::vector<float>& v, const stEchangeAudio* r) {
    v.insert(v.end(), r->pBuffer, r->pBuffer + N);
}

}  // namespace banc_sem
