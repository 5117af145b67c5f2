#include "FixtureVca.h"

#include "dsp/modules/CVca3.h"

namespace {

// Two audio paths, each under a per-sample control, with a master control.
class FixtureVca3 : public FixtureMixeurVca<CVca3> {};

BENCHMARK_F(FixtureVca3, Trame)(benchmark::State& state) { Mesure(state); }

}  // namespace
