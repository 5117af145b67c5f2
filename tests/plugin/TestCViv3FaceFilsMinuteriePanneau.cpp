// The timer and panel threads beside the render: a free-running timer
// thread never moves a program change over silence; the default-value table
// is rewritten by the panel and the host while the timer reads it and the
// audio thread renders; the panel's idle and reads and the timer's ticks
// never keep the audio thread out (FaceFilsEssai.h).

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "FaceFilsEssai.h"
#include "RenduEssai.h"
#include "TestCViv3Essai.h"
#include "plugin/CViv3.h"
#include "support/AppelsVst.h"
#include "support/plugin/CEditeurEnregistreur.h"

using namespace face_fils_essai;

namespace {

// The threads of a test start together: each of the n calls Attends once.
class CDepart {
public:
    explicit CDepart(int n) : iNombre(n) {}
    void Attends() {
        iPrets.fetch_add(1, std::memory_order_acq_rel);
        while (iPrets.load(std::memory_order_acquire) < iNombre) std::this_thread::yield();
    }

private:
    const int iNombre;
    std::atomic<int> iPrets{0};
};

// A program change over silence at iChangement and a chord 441 samples
// later, a quarter of a second from the change on.
std::vector<stEvenementPartition> ChangementSurSilence(long iChangement) {
    std::vector<stEvenementPartition> ev = {{iChangement, Midi(0, 0xC0, 1, 0)}};
    for (const stEvenementPartition& x : AccordA(iChangement + 441)) ev.push_back(x);
    return ev;
}

}  // namespace

// A program change over silence, at the first sample or later in the
// render: with a free-running timer thread, offline and in real time
// rendered as fast as possible, three renders equal the host-ticked one
// sample for sample (the change applied at its own sample, the chord at
// full level).
TEST(Viv3FaceFils, ChangementSurLeSilenceMinuterieLibre) {
    for (int iNiveau : {4, 2})
        for (int iBloc : {64, 512})
            for (long iChangement : {0L, 5000L}) {
                const std::vector<stEvenementPartition> ev = ChangementSurSilence(iChangement);
                const int n = static_cast<int>(iChangement) + kFe / 4;
                const std::vector<float> ref = RenduPartition(ev, iNiveau, iBloc, true, n);
                ASSERT_EQ(ref.size(), 2u * n);
                const std::vector<float> c = Canal1(ref, iBloc, n);
                const std::size_t a = static_cast<std::size_t>(iChangement + 441);
                EXPECT_GT(*std::max_element(c.begin() + a, c.begin() + a + 441), 1e-2f) << "the chord sounds";
                for (int essai = 0; essai < 3; ++essai)
                    EXPECT_TRUE(RenduPartition(ev, iNiveau, iBloc, false, n) == ref)
                        << "level " << iNiveau << ", blocks of " << iBloc << ", change at " << iChangement
                        << ", run " << essai;
            }
}

// The default-value table rewritten by the panel (single values, the whole
// program made the default, the settings file read again) and reset by the
// host's state loads, while the timer thread builds its picture from it and
// the audio thread renders: a fixed amount of work on each thread. The
// threads meet only at their start and end; afterwards the table holds the
// panel's last value and the settings file its copy.
TEST(Viv3FaceFils, TableDefautReecritePendantLeRendu) {
    CInstanceEssai::stReglages reg;
    reg.iMode = CMinuterie::eMode::Fil;
    reg.dPeriode = 1e-5;
    CInstanceEssai p(reg);
    p->resume();
    void* pDonnees = nullptr;
    const VstInt32 nEtat = p->getChunk(&pDonnees, false);
    const unsigned char* o = static_cast<const unsigned char*>(pDonnees);
    const std::vector<unsigned char> etat(o, o + nEtat);
    CDepart depart(3);
    std::thread audio([&] {
        std::vector<float> g(64), d(64);
        float* s[2] = {g.data(), d.data()};
        depart.Attends();
        for (int k = 0; k < 400; ++k) p->processReplacing(nullptr, s, 64);
    });
    std::thread hote([&] {
        depart.Attends();
        for (int k = 0; k < 20; ++k) {
            std::vector<unsigned char> c = etat;
            p->setChunk(c.data(), static_cast<VstInt32>(c.size()), false);
        }
    });
    depart.Attends();
    const long iTics = p->NombreTics();
    for (int k = 0; k < 20; ++k) {
        p->SetValeurDefaut(14, 0.01f * static_cast<float>(k));
        if (k % 5 == 0) p->MiseAJourTableValeurDefaut(0);
        if (k % 7 == 0) p->LectureFichierDefaut();
    }
    audio.join();
    hote.join();
    // The timer ran beside all of it.
    while (p->NombreTics() < iTics + 20) std::this_thread::yield();
    p->SetValeurDefaut(14, 0.625f);
    EXPECT_EQ(p->GetValeurDefaut(14), 0.625f);
    EXPECT_EQ(p->Defauts().LitValeurDefaut(14), 0.625f);
    // The file read back gives the table as it is.
    p->SetValeurDefaut(15, 0.375f);
    ASSERT_EQ(p->LectureFichierDefaut(), 1);
    EXPECT_EQ(p->GetValeurDefaut(14), 0.625f);
    EXPECT_EQ(p->GetValeurDefaut(15), 0.375f);
}

// The panel's idle (meter, sequencer mirror) and its reads of every value
// and text, and the timer thread's ticks, while the audio thread renders
// notes: a fixed amount of work on each thread, which meet at their start
// and end only. None of it keeps the audio thread out: no block is refused.
TEST(Viv3FaceFils, PanneauEtMinuterieNeGardentPasLeFilAudio) {
    CInstanceEssai::stReglages reg;
    reg.iMode = CMinuterie::eMode::Fil;
    reg.dPeriode = 1e-5;
    CInstanceEssai p(reg);
    CEditeurEnregistreur e;
    p->AttacheEditeur(&e);
    p->resume();
    std::vector<float> g(64), d(64);
    float* s[2] = {g.data(), d.data()};
    p->processReplacing(nullptr, s, 64);
    const unsigned iRefus = p->Acces().BlocsRefuses();
    CDepart depart(2);
    std::thread audio([&] {
        std::vector<float> ga(64), da(64);
        float* sa[2] = {ga.data(), da.data()};
        depart.Attends();
        for (int k = 0; k < 600; ++k) {
            if (k % 100 == 0) {
                VstMidiEvent ev[2] = {Midi(0, 0x90, 60, 100), Midi(32, 0xE0, 0, 20 + k / 10)};
                VstEventsN<2> l{};
                l.numEvents = 2;
                l.events[0] = reinterpret_cast<VstEvent*>(&ev[0]);
                l.events[1] = reinterpret_cast<VstEvent*>(&ev[1]);
                p->processEvents(l.Liste());
            }
            p->processReplacing(nullptr, sa, 64);
        }
    });
    depart.Attends();
    const long iTics = p->NombreTics();
    for (int k = 0; k < 100; ++k) {
        p->IdleFunction();
        for (int i = 0; i < CViv3::kNbParametres; ++i) (void)p->getParameter(i);
        for (int i = CViv3::kParamListeBanque; i <= CViv3::kParamListeProjet; ++i) {
            (void)p->getParameter(i);
            (void)p->ParamToValue(i);
        }
        (void)p->ParamToValue(k % CViv3::kNbParametres);
    }
    audio.join();
    while (p->NombreTics() < iTics + 20) std::this_thread::yield();
    EXPECT_EQ(p->Acces().BlocsRefuses(), iRefus);
    EXPECT_GT(e.Nombre("Ctrl"), 0) << "the idle showed the meter";
    p->AttacheEditeur(nullptr);
}
