// The panel records into the sequencer, erases it and switches A/B while the
// host renders and strikes a key again and again without releasing it (a
// host's overlapping notes of one pitch): afterwards a chord that holds that
// key plays on the live instance as on a new instance that loads its saved
// state. Each A/B switch's fade ends in a whole restart of the running
// state, which silences every voice: a key the keyboard kept down through
// it swallowed its next press, and in the stacked modes every key of
// lower priority, so the live instance played the chord without
// that key, or nothing at all, while its state played it.
//
// The new instance's state is the live one's but for each program's last
// values A..F (140..145): a load does not take them (they stay at the reset
// 0.5), and the engine reads them only for an edit of 140..145 on the panel,
// never when a program is applied, so they change nothing that plays.
//
// One process per trial (forked from one instance); the panel's thread
// makes a fixed number of rounds, each once the host's thread has rendered
// the block the round waits for, and the host's thread meets its end after
// its last block.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "RenduEssai.h"
#include "TestCViv3Essai.h"
#include "dsp/modules/CLfo.h"
#include "plugin/CCommandesViv3.h"
#include "plugin/CViv3.h"
#include "presets/ZoneChunk.h"
#include "support/AppelsVst.h"
#include "support/CasReduits.h"

namespace {

constexpr int kBloc = 64;
// 300 ms at 44.1 kHz, the key struck every 50 blocks.
constexpr int kBlocsEdition = 207;
constexpr int kPeriodeNote = 50;
constexpr int kNoteFrappee = 48;
constexpr int kToursPanneau = 60;
// Two seconds for the last switch's fade to end, then 4 bars at the
// host's 120 BPM.
constexpr int kBlocsRepos = 1400;
constexpr int kBlocsAccord = 5513;
constexpr int tAccord[] = {kNoteFrappee, 52, 55};
// Within 2 % RMS; and both play.
constexpr double kToleranceRms = 0.02;
constexpr double kRmsAudible = 0.01;
constexpr int kEssais = cas_reduits::Nombre(4, 1);

// The bytes where two states differ outside the last values A..F of either
// program.
int EcartsHorsDernieresValeurs(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    if (a.size() != b.size()) return -1;
    const std::size_t tDebuts[] = {offsetof(ZoneChunk_3_0, mProgrammeA), offsetof(ZoneChunk_3_0, mProgrammeB)};
    const std::size_t iDernieres = offsetof(ParamProgramme_1_0_Old, fDernieresValeurs);
    const std::size_t iTaille = sizeof(ParamProgramme_1_0_Old::fDernieresValeurs);
    int n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        bool bDernieres = false;
        for (std::size_t d : tDebuts) bDernieres = bDernieres || (i >= d + iDernieres && i < d + iDernieres + iTaille);
        if (!bDernieres && a[i] != b[i]) ++n;
    }
    return n;
}

std::vector<unsigned char> Etat(CViv3& p) {
    void* d = nullptr;
    const VstInt32 n = p.getChunk(&d, false);
    const unsigned char* o = static_cast<const unsigned char*>(d);
    return std::vector<unsigned char>(o, o + n);
}

// Blocks rendered with the timer ticked after each, as a host's timer
// thread paced in real time; the RMS of both channels.
double Blocs(CViv3& p, int iBlocs) {
    std::vector<float> g(kBloc), d(kBloc);
    float* s[2] = {g.data(), d.data()};
    double dSomme = 0.0;
    for (int b = 0; b < iBlocs; ++b) {
        p.processReplacing(nullptr, s, kBloc);
        for (int i = 0; i < kBloc; ++i) dSomme += double(g[i]) * g[i] + double(d[i]) * d[i];
        p.TicMinuterie();
    }
    return std::sqrt(dSomme / (2.0 * kBloc * iBlocs));
}

double Accord(CViv3& p) {
    std::vector<VstMidiEvent> ev;
    for (int n : tAccord) ev.push_back(Midi(0, 0x90, n, 100));
    EnvoieMidi(p, ev);
    return Blocs(p, kBlocsAccord);
}

// One round of the panel: the values at the sequencer's current step, an
// erase of the whole sequence or of the current step, an A/B switch by a
// button or by the selector.
void TourPanneau(CViv3& p, int k) {
    for (int i = 0; i < 6; ++i)
        p.setParameterAutomated(CViv3::kParamValeurSeqA + i, static_cast<float>((k * 7 + i * 3) % 10) / 10.0f);
    if (k % 5 == 2) p.EffaceAllSeq(k % 2);
    if (k % 7 == 3) p.setParameterAutomated(k % 2 != 0 ? CViv3::kParamBoutonB : CViv3::kParamBoutonA, 1.0f);
    if (k % 11 == 5) p.setParameterAutomated(CViv3::kParamSelecteurAB, (k / 11) % 2 != 0 ? 1.0f : 0.0f);
}

struct stMode {
    const char* sNom;
    float fModeJeu;  // the play-mode menu's entry (parameter 175)
};
const stMode tModes[] = {{"circular poly", 0.0f}, {"mono", 2.0f}};
constexpr int tNiveaux[] = {2, 4};

class Viv3SequenceurEnCourse : public ::testing::TestWithParam<std::tuple<int, int>> {};

}  // namespace

TEST_P(Viv3SequenceurEnCourse, LInstanceVivanteJoueCommeSonEtat) {
    const int iNiveau = std::get<0>(GetParam());
    const stMode& mode = tModes[std::get<1>(GetParam())];
    const double dGraineLfo = CLfo::sValeurAleat.Valeur();
    CInstanceEssai p = InstanceAForker();
    // Both programs in the play mode.
    p->setParameterAutomated(CCommandesViv3::kModeJeu, mode.fModeJeu);
    p->setParameterAutomated(CCommandesViv3::kCopieAB, 0.75f);
    p->setParameterAutomated(CCommandesViv3::kCopieAB, 0.25f);
    p->TicMinuterie();
    for (int e = 0; e < kEssais; ++e) {
        const std::vector<float> r = DansUnProcessus([&] {
            gNiveauHote.store(iNiveau);
            p->resume();
            std::vector<float> g(kBloc), d(kBloc);
            float* s[2] = {g.data(), d.data()};
            // The last block rendered (the panel's rounds wait for theirs).
            std::atomic<int> iBloc{-1};
            std::thread panneau([&] {
                for (int k = 0; k < kToursPanneau; ++k) {
                    while (iBloc.load(std::memory_order_acquire) < k * kBlocsEdition / kToursPanneau)
                        std::this_thread::yield();
                    TourPanneau(*p, k);
                }
            });
            for (int b = 0; b < kBlocsEdition; ++b) {
                if (b % kPeriodeNote == 0) EnvoieMidi(*p, {Midi(0, 0x90, kNoteFrappee, 100)});
                p->processReplacing(nullptr, s, kBloc);
                p->TicMinuterie();
                iBloc.store(b, std::memory_order_release);
            }
            panneau.join();
            Blocs(*p, kBlocsRepos);
            std::vector<unsigned char> etat = Etat(*p);
            const double dVive = Accord(*p);
            // A new instance of the same unit (its LFOs' draws where the
            // live one's started), same host and folders.
            CLfo::sValeurAleat.Remet(dGraineLfo);
            stOptionsViv3 o;
            o.iModeMinuterie = CMinuterie::eMode::Manuel;
            o.pFabriqueEditeur = [](AudioEffect*) -> AEffEditor* { return nullptr; };
            const auto q = std::make_unique<CViv3>(&HoteAuNiveau, o);
            std::vector<unsigned char> charge = etat;
            q->setChunk(charge.data(), static_cast<VstInt32>(charge.size()));
            q->resume();
            Blocs(*q, kBlocsRepos);
            const int iEcarts = EcartsHorsDernieresValeurs(etat, Etat(*q));
            const double dNeuve = Accord(*q);
            return std::vector<float>{static_cast<float>(dVive), static_cast<float>(dNeuve), static_cast<float>(iEcarts)};
        });
        ASSERT_EQ(r.size(), 3u) << "trial " << e;
        const std::string ou = std::string(mode.sNom) + ", level " + std::to_string(iNiveau) + ", trial " +
                               std::to_string(e) + ": live " + std::to_string(r[0]) + ", new instance " +
                               std::to_string(r[1]);
        EXPECT_GT(r[1], kRmsAudible) << ou;
        EXPECT_GT(r[0], kRmsAudible) << ou;
        EXPECT_NEAR(r[0], r[1], kToleranceRms * r[1]) << ou;
        EXPECT_EQ(r[2], 0.0f) << ou << ": state bytes apart besides the last values A..F";
    }
}

INSTANTIATE_TEST_SUITE_P(NiveauxEtModes, Viv3SequenceurEnCourse,
                         ::testing::Combine(::testing::ValuesIn(tNiveaux),
                                            ::testing::Range(0, static_cast<int>(std::size(tModes)))),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& i) {
                             return "Niveau" + std::to_string(std::get<0>(i.param)) + "Mode" +
                                    std::to_string(std::get<1>(i.param));
                         });
