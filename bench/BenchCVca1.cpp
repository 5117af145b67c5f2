#include "FixtureVca.h"

#include "dsp/modules/CVca1.h"

namespace {

// The voice's amplifier: one audio signal, an envelope-like control on port 1.
class FixtureVca1 : public FixtureVca<CVca1> {
public:
    void Branche() override {
        Connecte(CVca1::kPortSignal, &e1, 1);
        Connecte(CVca1::kPortControle2, &ec, 2);
        vca.SetVolume(0.0f, CVca1::kVolumeGain2);
    }
};

BENCHMARK_F(FixtureVca1, Trame)(benchmark::State& state) { Mesure(state); }

}  // namespace
