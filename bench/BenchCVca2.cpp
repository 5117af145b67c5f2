#include "FixtureVca.h"

#include "dsp/modules/CVca2.h"

namespace {

// Two audio paths, each under a per-sample control, with a master control.
class FixtureVca2 : public FixtureMixeurVca<CVca2> {};

BENCHMARK_F(FixtureVca2, Trame)(benchmark::State& state) { Mesure(state); }

}  // namespace
