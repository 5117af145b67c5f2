// The race table: every edit of another thread (tEditions) racing each
// event the audio thread applies itself (tAudio), at both levels, ends as
// one of the serial orders (OrdreConcurrentEssai.h tells how a race and its
// serial orders are rendered and compared).

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <tuple>

#include "OrdreConcurrentEssai.h"
#include "RenduEssai.h"
#include "dsp/modules/CLfo.h"

using namespace ordre_concurrent;

namespace {

// One case: the level, the stream event.
class Viv3OrdreConcurrent : public ::testing::TestWithParam<std::tuple<int, int>> {};

}  // namespace

TEST_P(Viv3OrdreConcurrent, UneEditionContreLeFilAudioDonneUnOrdreSerie) {
    const int iNiveau = std::get<0>(GetParam());
    const stEvenementAudio& m = tAudio[std::get<1>(GetParam())];
    const double dGraineLfo = CLfo::sValeurAleat.Valeur();
    CInstanceEssai p = InstanceAForker();
    std::string sUtilisateur, sCopie;
    PrepareTable(p, sUtilisateur, sCopie);
    if (HasFatalFailure()) return;
    for (const stEdition& e : tEditions) ComparaisonOrdres(*p, sUtilisateur, sCopie, m, e, iNiveau, dGraineLfo);
}

// Every stream event at both levels.
INSTANTIATE_TEST_SUITE_P(NiveauxEtEvenements, Viv3OrdreConcurrent,
                         ::testing::Combine(::testing::ValuesIn(tNiveaux),
                                            ::testing::Range(0, static_cast<int>(std::size(tAudio)))),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& i) {
                             return "Niveau" + std::to_string(std::get<0>(i.param)) + "Evenement" +
                                    std::to_string(std::get<1>(i.param));
                         });
