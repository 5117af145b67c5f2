#include <benchmark/benchmark.h>

#include "FixtureMoteur.h"
#include "dsp/filters/CFiltreDynamique.h"

namespace {

// The whole engine with its 18 voices awake, as a full patch plays them:
// per voice three oscillators (saw, square, triangle, detuned apart) into the
// ladder filter, the filter into the amplifier under envelope 1 (started and
// held by the keyboard), envelope 2 on the cutoff, the amplifier onto both
// output channels and the reverb's input; the reverb back onto both channels;
// delay and chorus on. Eighteen held notes keep every voice awake. Items are
// engine frames (Synthese); the second counter is the share of one core's
// real time the engine costs at the fixture's sample rate (the argument).
class FixtureAlgoViv3 : public FixtureMoteur {
public:
    void SetUp(const benchmark::State& state) override {
        FixtureMoteur::SetUp(state);
        const float tCoarse[3] = {1.0f, 1.005f, 0.5f};
        const int tForme[3] = {3, 2, 4};  // saw, square, triangle outputs
        for (int v = 0; v < CAlgoViv3::kNbVoies; ++v) {
            CSem& s = m->Voie(v);
            for (int n = 0; n < 3; ++n) {
                s.OscillateurRange(n, 9);
                s.OscillateurCoarseTune(n, tCoarse[n]);
                s.OscillateurLevel(n, 0.5f, tForme[n]);
                Connecte(6 * n + tForme[n], 139, 0.3f, v);  // into the filter's audio
            }
            s.SetFiltreDynamique(0, 1500.0f, 2.0f, 0.0f, CFiltreDynamique::kTypeLadder, 1.0f, 0.0f, 0);
            s.AdsrNiveauSustain(1, 0.3f);
            s.AdsrTempsDecay(1, 500.0f);
            Connecte(95, 25, 1.0f, v);   // filter into the amplifier
            Connecte(30, 140, 2.0f, v);  // envelope 2 onto the cutoff
            Connecte(53, 61, 1.0f, v);   // keyboard trigger and gate to envelopes 1 and 2
            Connecte(54, 60, 1.0f, v);
            Connecte(53, 72, 1.0f, v);
            Connecte(54, 71, 1.0f, v);
            Connecte(18, CAlgoViv3::kDstCanal1, 0.1f, v);
            Connecte(18, CAlgoViv3::kDstCanal2, 0.1f, v);
            Connecte(18, CAlgoViv3::kDstReverbEntree, 0.1f, v);
        }
        Connecte(CAlgoViv3::kSrcReverb, CAlgoViv3::kDstCanal1, 0.5f, 0);
        Connecte(CAlgoViv3::kSrcReverb, CAlgoViv3::kDstCanal2, 0.5f, 0);
        m->Delai().SetTemps(250.0f, 375.0f, 1.0, 1.0, 120.0f, 0);
        m->Delai().SetLevel(0.5f, 0.5f, 0.1f, 0.1f);
        m->SetDryWetDelai(0.3f, 1);
        m->SetChorus(0.5f, 10.0f, 0.5f, 0.5f, 3, 1);
        for (int k = 0; k < CAlgoViv3::kNbVoies; ++k) m->TraitementNoteMidi(40 + 2 * k, 1, 100);
        for (int i = 0; i < 50; ++i) m->Synthese(tG, tD);
        iEveillees = 0;
        for (int v = 0; v < CAlgoViv3::kNbVoies; ++v) iEveillees += m->Voie(v).Eveillee();
    }
    void Connecte(int iSource, int iDestination, float fAmount, int iVoie) {
        stEchangeAudio* r = m->RechercheStructureEchange(iSource, iVoie);
        m->InitStructureEchange(iDestination, 124 + iSource, r, iVoie);
        m->InitAmountStructureEchange(iDestination, iSource, 124, fAmount, iVoie);
    }

    int iEveillees = 0;
};

BENCHMARK_DEFINE_F(FixtureAlgoViv3, DixHuitVoixEtEffets)(benchmark::State& state) {
    for (auto _ : state) {
        m->Synthese(tG, tD);
        benchmark::DoNotOptimize(tG[0]);
        benchmark::ClobberMemory();
    }
    Compteurs(state);
    state.counters["voix_eveillees"] = iEveillees;
}
BENCHMARK_REGISTER_F(FixtureAlgoViv3, DixHuitVoixEtEffets)->Arg(44100)->Arg(96000);

}  // namespace
