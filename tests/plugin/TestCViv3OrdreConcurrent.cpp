// The race table: every edit of another thread (tEditions) racing each
// event the audio thread applies itself (tAudio), at both levels, ends as
// one of the serial orders (OrdreConcurrentEssai.h tells how a race and its
// serial orders are rendered and compared).

#include <gtest/gtest.h>

#include <cmath>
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

namespace {

// One case: the rate.
class Viv3OrdreConcurrentFondDuFondu : public ::testing::TestWithParam<float> {};

}  // namespace

// A program change's fade ends inside a block, where the running state
// starts afresh as a whole load starts it: a new instance that loads the
// saved state at that sample of that block plays the test note as the live
// one does, to the last bit. setProgram after each block from the event's
// to the meeting, under a MIDI program change (its own fade too) and under
// the MIDI matrix preset, whose test note beats against what still sounds,
// so that a load even a few samples apart is heard (up to 2 % apart). At
// 96 kHz the program's fade-in outlasts the test note's blocks.
TEST_P(Viv3OrdreConcurrentFondDuFondu, UneNouvelleInstanceChargeeAuMemeEchantillonJoueLaMemeNote) {
    const float fFreqEch = GetParam();
    const double dGraineLfo = CLfo::sValeurAleat.Valeur();
    CInstanceEssai p = InstanceAForker();
    std::string sUtilisateur, sCopie;
    PrepareTable(p, sUtilisateur, sCopie);
    if (HasFatalFailure()) return;
    for (int iEvenement : {1, 3})
        for (int k = 0; k < kBlocsAvantRencontre; ++k) {
            const stResultat r = RenduEditionApres(*p, sUtilisateur, sCopie, tAudio[iEvenement],
                                                   *Edition("setProgram"), tNiveaux[0], dGraineLfo, k, fFreqEch);
            ASSERT_GT(r.dRms, 0.01) << tAudio[iEvenement].sNom;
            EXPECT_NEAR(r.dRmsNeuve, r.dRms, 1e-6 * r.dRms)
                << fFreqEch << " Hz, setProgram " << k << " blocks after a " << tAudio[iEvenement].sNom;
        }
}

INSTANTIATE_TEST_SUITE_P(Frequences, Viv3OrdreConcurrentFondDuFondu, ::testing::Values(44100.0f, 48000.0f),
                         [](const ::testing::TestParamInfo<float>& i) {
                             return std::to_string(static_cast<int>(i.param)) + "Hz";
                         });
