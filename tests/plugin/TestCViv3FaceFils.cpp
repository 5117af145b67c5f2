// No other thread's turn of the face reaches the stream: the audio thread
// never takes the face lock, so a turn held by another thread across whole
// blocks leaves the render equal to the one without it, bit for bit, offline
// and in real time, and a program change over silence is applied at its
// sample; a free-running timer thread never moves a program change over
// silence; the default-value table is rewritten by the panel and the host
// while the timer reads it and the audio thread renders.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "RenduEssai.h"
#include "LoquetEssai.h"
#include "TestCViv3Essai.h"
#include "plugin/CViv3.h"
#include "plugin/RequeteTenues.h"
#include "presets/CEcritureSure.h"
#include "support/AppelsVst.h"
#include "support/plugin/CEditeurEnregistreur.h"

namespace {

constexpr int kFe = 44100;

std::vector<stEvenementPartition> AccordA(long t) {
    return {{t, Midi(0, 0x90, 57, 100)}, {t, Midi(0, 0x90, 60, 100)}, {t, Midi(0, 0x90, 64, 100)}};
}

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

// Another thread (the panel's, say) holding a turn of the face: built, the
// turn is held; Libere lets it go, after fDansLeTour has run inside it, and
// waits for the thread's end. The test renders whole blocks in between: the
// hold spans them by the handshakes alone.
class CTeneurFace {
public:
    explicit CTeneurFace(CViv3& p, std::function<void()> fDansLeTour = {})
        : mFil([this, &p, f = std::move(fDansLeTour)] {
              CTourFace tour(p);
              mLoquet.Dedans();
              if (f) f();
          }) {
        mLoquet.AttendsDedans();
    }
    ~CTeneurFace() { Libere(); }
    void Libere() {
        mLoquet.Libere();
        if (mFil.joinable()) mFil.join();
    }

private:
    CLoquet mLoquet;
    std::thread mFil;
};

// What is done before the held blocks' first block: nothing, a host value
// set on the rendering thread, the same value set on a thread of its own
// (the panel's), or the host's setProgram.
enum class eAvant { Rien, ValeurHote, ValeurPanneau, SetProgram };

// One case: the score, what comes before the held blocks, their first
// block, and whether a change over silence plays its note at full level
// from its sample (the first held block).
struct stCasTenu {
    const char* sNom;
    std::vector<stEvenementPartition> ev;
    int iBlocTenu;
    eAvant avant = eAvant::Rien;
    bool bSurSilence = false;
};

constexpr int kBloc = 256;
constexpr int kBlocsTenus = 3;

// Renders a case over n samples at a process level in a fresh process; the
// host ticks the timer after each block, except between the held blocks
// (a tick may take a turn of the face) and the same in the render without
// the hold.
std::vector<float> RenduTenu(const stCasTenu& c, int iNiveau, bool bTenue, int n) {
    return DansUnProcessus([&] {
        gNiveauHote.store(iNiveau);
        CInstanceEssai::stReglages reg;
        reg.hote = &HoteAuNiveau;
        reg.bPatch = false;
        CInstanceEssai p(reg);
        p->resume();
        std::unique_ptr<CTeneurFace> pTeneur;
        stCrochetsRendu crochets;
        crochets.avant = [&](CViv3& v, int b) {
            if (b != c.iBlocTenu) return;
            if (c.avant == eAvant::ValeurHote) v.setParameter(0, 0.8f);
            if (c.avant == eAvant::ValeurPanneau) std::thread([&v] { v.setParameter(0, 0.8f); }).join();
            if (c.avant == eAvant::SetProgram) v.setProgram(1);
            if (bTenue) pTeneur.reset(new CTeneurFace(v));
        };
        crochets.apres = [&](CViv3& v, int b) {
            if (b == c.iBlocTenu + kBlocsTenus - 1) pTeneur.reset();
            if (b < c.iBlocTenu || b >= c.iBlocTenu + kBlocsTenus - 1) v.TicMinuterie();
            return true;
        };
        return RenduSurInstance(*p, c.ev, kBloc, false, n, crochets);
    });
}

// Every render of a case (offline and in real time, the face free and held)
// equals the offline one with the face free, bit for bit; that one is
// returned.
std::vector<float> RendusEgaux(const stCasTenu& c, int n) {
    const std::vector<float> ref = RenduTenu(c, 4, false, n);
    EXPECT_EQ(ref.size(), 2u * n) << c.sNom;
    for (int iNiveau : {4, 2})
        for (bool bTenue : {false, true})
            EXPECT_TRUE(RenduTenu(c, iNiveau, bTenue, n) == ref)
                << c.sNom << ", level " << iNiveau << (bTenue ? ", the face held" : ", the face free");
    return ref;
}

}  // namespace

// Another thread holds a turn of the face across three whole blocks, from
// the pitch bend of a held note, from a host value sent to the engine just
// before, from a program change over silence and from the end of a program
// change's fade: the audio thread renders them from its own copy of the
// block, never kept out, and the render equals the render without the hold
// bit for bit, offline and in real time alike.
TEST(Viv3FaceFils, UnTourTenuNeChangePasLeRendu) {
    constexpr int kLongueur = 120 * kBloc;
    std::vector<stEvenementPartition> bend = {{0, Midi(0, 0x90, 48, 100)}, {20 * kBloc, Midi(0, 0xE0, 0, 100)}};
    std::vector<stEvenementPartition> note = {{0, Midi(0, 0x90, 48, 100)}};
    std::vector<stEvenementPartition> silence = {{20 * kBloc, Midi(0, 0xC0, 1, 0)}};
    for (const stEvenementPartition& x : AccordA(21 * kBloc)) silence.push_back(x);
    // A change whose half-second fade ends where block 96 starts.
    constexpr int kFinFondu = 96;
    std::vector<stEvenementPartition> fondu = {{0, Midi(0, 0x90, 48, 100)},
                                               {kFinFondu * kBloc - kFe / 2, Midi(0, 0xC0, 1, 0)}};
    for (const stEvenementPartition& x : AccordA(100 * kBloc)) fondu.push_back(x);
    const stCasTenu tCas[] = {
        {"pitch bend", bend, 20},
        {"host value sent to the engine", note, 20, eAvant::ValeurHote},
        {"program change over silence", silence, 20},
        {"end of a fade", fondu, kFinFondu},
    };
    for (const stCasTenu& c : tCas) RendusEgaux(c, kLongueur);
}

// A MIDI program change and the host's setProgram over silence, each with
// a note at its sample, a MIDI program change and a matrix preset under a
// sounding note, and a program change over silence just after a host value
// set on the rendering thread or on the panel's, rendered with the face
// free and with a turn of it held by another thread across the change's
// block and the two after it. What another thread holds never changes what
// plays: over silence there is no fade and the note plays the new program
// at full level from its sample; under a note the fade starts at the
// change's sample; offline and in real time, bit for bit.
TEST(Viv3FaceFils, UnTourTenuNeChangePasLaDecision) {
    constexpr int kBlocTenu = 20;
    constexpr long t = kBlocTenu * kBloc;
    // Whole blocks: the renders are laid out block by block, both channels.
    const int n = static_cast<int>(t) + 86 * kBloc;
    const std::vector<stEvenementPartition> changement = {{t, Midi(0, 0xC0, 1, 0)}, {t, Midi(0, 0x90, 60, 100)}};
    const stCasTenu tCas[] = {
        {"MIDI program change over silence", changement, kBlocTenu, eAvant::Rien, true},
        {"setProgram over silence", {{t, Midi(0, 0x90, 60, 100)}}, kBlocTenu, eAvant::SetProgram, true},
        {"MIDI program change under a note",
         {{0, Midi(0, 0x90, 48, 100)}, {t, Midi(0, 0xC0, 1, 0)}, {t, Midi(0, 0x90, 60, 100)}},
         kBlocTenu},
        {"MIDI matrix preset under a note",
         {{0, Midi(0, 0x90, 48, 100)}, {t, Midi(0, 0xC0, 64 + 1, 0)}, {t, Midi(0, 0x90, 60, 100)}},
         kBlocTenu},
        {"MIDI program change over silence after a host value", changement, kBlocTenu, eAvant::ValeurHote, true},
        {"MIDI program change over silence after a panel value", changement, kBlocTenu, eAvant::ValeurPanneau,
         true},
    };
    const std::size_t a = 2u * static_cast<std::size_t>(t), B = 2u * kBloc;
    for (const stCasTenu& c : tCas) {
        const std::vector<float> ref = RendusEgaux(c, n);
        if (!c.bSurSilence || ref.size() != 2u * n) continue;
        // The note at full level from the change on, not faded.
        EXPECT_GT(std::fabs(*std::max_element(ref.begin() + a, ref.begin() + a + B,
                                              [](float x, float y) { return std::fabs(x) < std::fabs(y); })),
                  1e-2f)
            << c.sNom;
    }
}

namespace {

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

namespace {

// The host's display calls, and how many came while the calling thread held
// a lock or a turn of the plug-in's (a host may answer the call by reading
// the plug-in back at once, or only between its blocks).
CViv3* pHoteAffichage = nullptr;
int iAffichages = 0, iAffichagesSousEdition = 0;
VstIntPtr HoteAffichage(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    if (opcode == audioMasterUpdateDisplay && pHoteAffichage != nullptr) {
        ++iAffichages;
        if (pHoteAffichage->vendorSpecific(kCodeVendeurCompte, kCodeTenues, nullptr, 0.0f) != 0)
            ++iAffichagesSousEdition;
    }
    return opcode == audioMasterVersion ? 2400 : 0;
}

}  // namespace

// A preset stored from the panel and a state loaded by the host tell the
// host its display changed, once their edit of the stored state is over.
TEST(Viv3Face, AffichageAnnonceApresLEdition) {
    CInstanceEssai p = InstancePrete(HoteAffichage);
    pHoteAffichage = p.get();
    struct {
        const char* sNom;
        std::function<void(CViv3&)> action;
    } const cas[] = {
        {"new preset", [](CViv3& v) { v.NouveauPreset(0); }},
        {"state load",
         [](CViv3& v) {
             void* pDonnees = nullptr;
             const VstInt32 n = v.getChunk(&pDonnees, false);
             std::vector<unsigned char> etat(static_cast<const unsigned char*>(pDonnees),
                                             static_cast<const unsigned char*>(pDonnees) + n);
             v.setChunk(etat.data(), n, false);
         }},
    };
    for (const auto& c : cas) {
        iAffichages = iAffichagesSousEdition = 0;
        c.action(*p);
        EXPECT_GE(iAffichages, 1) << c.sNom;
        EXPECT_EQ(iAffichagesSousEdition, 0) << c.sNom;
    }
    pHoteAffichage = nullptr;
}

namespace {

// A panel double that holds the first call it gets on a thread that owns
// the engine while processing is suspended (the re-application of an edit
// applied while suspended tells the panel every value): the application
// stays open until the test lets it go.
class CEditeurRetenant : public CEditeurEnregistreur {
public:
    CEditeurRetenant(const CAccesMoteur& acces, CLoquet& loquet) : mAcces(acces), mLoquet(loquet) {}
    void MiseAjourComposantGraphique(int t, float v) override {
        if (bArme.load(std::memory_order_acquire) && mAcces.PossedeMoteur() && bArme.exchange(false))
            mLoquet.Dedans();
        CEditeurEnregistreur::MiseAjourComposantGraphique(t, v);
    }
    std::atomic<bool> bArme{false};

private:
    const CAccesMoteur& mAcces;
    CLoquet& mLoquet;
};

void EnvoieEvenements(CViv3& p, std::vector<VstMidiEvent> ev) {
    VstEventsN<8> l{};
    l.numEvents = static_cast<VstInt32>(ev.size());
    for (std::size_t i = 0; i < ev.size(); ++i) l.events[i] = reinterpret_cast<VstEvent*>(&ev[i]);
    p.processEvents(l.Liste());
}

stCompteNotesMidi CompteNotes(CViv3& p) {
    stCompteNotesMidi c;
    EXPECT_EQ(p.vendorSpecific(kCodeVendeurCompte, kCodeCompteNotes, &c, 0.0f), 1);
    return c;
}

}  // namespace

// The blocks a host hands while the engine is another thread's come out
// silent, and their events are kept: a host that calls process without
// its resume while another thread's setChunk applies the state (held open
// by the panel), and a host that sends events during a rate change. Once
// the engine is free, the next block plays every note-on and note-off sent,
// in the order sent, and the note count drops none.
TEST(Viv3FaceFils, EvenementsDesBlocsRefusesJouesAuBlocSuivant) {
    struct stCas {
        const char* sNom;
        // Run on another thread: keeps the engine from the audio thread
        // until the latch is let go.
        std::function<void(CViv3&, CEditeurRetenant&, CLoquet&, const std::vector<unsigned char>&)> tient;
        // The host's calls counted as refused (a rate change's are not).
        unsigned uRefuses;
    };
    const stCas tCas[] = {
        {"setChunk applied while suspended",
         [](CViv3& p, CEditeurRetenant& e, CLoquet&, const std::vector<unsigned char>& etat) {
             std::vector<unsigned char> c = etat;
             e.bArme.store(true);
             p.setChunk(c.data(), static_cast<VstInt32>(c.size()), false);
         },
         4},
        {"rate change",
         [](CViv3& p, CEditeurRetenant&, CLoquet& l, const std::vector<unsigned char>&) {
             CAccesMoteur::CChangementFreq changement(p.Acces());
             l.Dedans();
         },
         0},
    };
    for (const stCas& c : tCas) {
        CInstanceEssai p;
        CLoquet loquet;
        CEditeurRetenant e(p->Acces(), loquet);
        p->AttacheEditeur(&e);
        p->resume();
        std::vector<float> g(kBloc), d(kBloc);
        float* s[2] = {g.data(), d.data()};
        p->processReplacing(nullptr, s, kBloc);
        void* pDonnees = nullptr;
        const VstInt32 nEtat = p->getChunk(&pDonnees, false);
        const std::vector<unsigned char> etat(static_cast<unsigned char*>(pDonnees),
                                              static_cast<unsigned char*>(pDonnees) + nEtat);
        p->suspend();
        const stCompteNotesMidi avant = CompteNotes(*p);
        const unsigned iRefusesAvant = p->Acces().BlocsRefuses();
        std::thread fil([&] { c.tient(*p, e, loquet, etat); });
        loquet.AttendsDedans();
        e.Efface();
        // The host's calls, without its resume: two blocks, events in both.
        EnvoieEvenements(*p, {Midi(0, 0x90, 60, 100), Midi(10, 0x90, 64, 100), Midi(20, 0x80, 60, 0)});
        std::fill(g.begin(), g.end(), 1.0f);
        p->processReplacing(nullptr, s, kBloc);
        EXPECT_TRUE(std::all_of(g.begin(), g.end(), [](float x) { return x == 0.0f; })) << c.sNom << ": silent";
        EnvoieEvenements(*p, {Midi(5, 0x91, 67, 90), Midi(30, 0x80, 64, 0)});
        p->processReplacing(nullptr, s, kBloc);
        EXPECT_EQ(p->Acces().BlocsRefuses() - iRefusesAvant, c.uRefuses) << c.sNom;
        EXPECT_EQ(e.Nombre("Clavier"), 0) << c.sNom << ": nothing played while the engine is taken";
        loquet.Libere();
        fil.join();
        e.Efface();
        // The next block plays them all, in order.
        EnvoieEvenements(*p, {Midi(40, 0x81, 67, 0)});
        p->processReplacing(nullptr, s, kBloc);
        std::vector<std::pair<int, int>> joues;
        for (const CEditeurEnregistreur::stAppel& x : e.Appels("Clavier"))
            if (x.a >= 0) joues.push_back({x.a, static_cast<int>(x.v)});
        const std::vector<std::pair<int, int>> attendus = {{60, 1}, {64, 1}, {60, 0}, {67, 1}, {64, 0}, {67, 0}};
        EXPECT_EQ(joues, attendus) << c.sNom;
        const stCompteNotesMidi apres = CompteNotes(*p);
        EXPECT_EQ(apres.uJouees - avant.uJouees, 3u) << c.sNom;
        EXPECT_EQ(apres.uPerdues - avant.uPerdues, 0u) << c.sNom;
        p->AttacheEditeur(nullptr);
    }
}

namespace {

// The calls of one run: 20 blocks, then block 20, another thread holding a
// turn of the face across it or not, with a MIDI program change over
// silence and a note at its sample (bMidi), or under a note held from the
// start; a setProgram(2) made by the holder inside its turn once the block
// is rendered, or by the host after that block; 20 blocks more. The output
// of block 20 on, the state saved at the end and the program applied.
struct stSortieTenue {
    std::vector<float> rendu;
    std::vector<unsigned char> etat;
    int iApplique = 0;
};

stSortieTenue RenduChangementTenu(bool bTenue, bool bProgramme, bool bMidi) {
    CInstanceEssai p;
    p->resume();
    std::vector<float> g(kBloc), d(kBloc);
    float* s[2] = {g.data(), d.data()};
    if (!bMidi) EnvoieEvenements(*p, {Midi(0, 0x90, 48, 100)});
    for (int b = 0; b < 20; ++b) p->processReplacing(nullptr, s, kBloc);
    std::unique_ptr<CTeneurFace> pTeneur;
    if (bTenue)
        pTeneur.reset(new CTeneurFace(*p, [&] {
            if (!bProgramme) return;
            p->setProgram(2);
            // Asked for inside the turn: not the audio thread's before the
            // turn ends.
            EXPECT_FALSE(p->Fondu().Demandee());
        }));
    stSortieTenue r;
    if (bMidi) EnvoieEvenements(*p, {Midi(0, 0xC0, 1, 0), Midi(0, 0x90, 60, 100)});
    for (int b = 0; b < 21; ++b) {
        p->processReplacing(nullptr, s, kBloc);
        if (b == 0) {
            pTeneur.reset();
            if (!bTenue && bProgramme) p->setProgram(2);
        }
        r.rendu.insert(r.rendu.end(), g.begin(), g.end());
        r.rendu.insert(r.rendu.end(), d.begin(), d.end());
    }
    void* pDonnees = nullptr;
    const VstInt32 n = p->getChunk(&pDonnees, false);
    const unsigned char* o = static_cast<const unsigned char*>(pDonnees);
    r.etat.assign(o, o + n);
    // The programs' default names carry the instance's number.
    for (std::size_t z : {offsetof(ZoneChunk_3_0, mProgrammeA), offsetof(ZoneChunk_3_0, mProgrammeB)}) {
        const std::size_t k = z + offsetof(ParamProgramme_3_0, mParametres) + offsetof(ParamProgramme_1_0_Old, sNomProgramme);
        std::fill(r.etat.begin() + k, r.etat.begin() + k + sizeof(ParamProgramme_1_0_Old::sNomProgramme), 0);
    }
    r.iApplique = p->ProgrammeApplique().iNumero;
    return r;
}

}  // namespace

// A MIDI program change over silence, with a note at its sample, rendered
// while another thread holds a turn of the face: the change is applied at
// its sample from the audio thread's copy of the block, and what plays and
// what is saved equal the run without the hold. A program the holder asks
// for inside its turn (the host's setProgram) lands after the change, as
// one asked for after the block, and under a sounding note its fade starts
// after the turn, not in the block rendered during it: the same render and
// state again.
TEST(Viv3FaceFils, UnProgrammeDemandePendantLaTenueVientApresLeChangement) {
    struct stCasTenue {
        const char* sNom;
        bool bProgramme, bMidi;
    };
    const stCasTenue tCas[] = {
        {"MIDI change, the hold alone", false, true},
        {"MIDI change, setProgram in the hold", true, true},
        {"under a note, setProgram in the hold", true, false},
    };
    for (const stCasTenue& c : tCas) {
        const stSortieTenue libre = RenduChangementTenu(false, c.bProgramme, c.bMidi);
        const stSortieTenue tenu = RenduChangementTenu(true, c.bProgramme, c.bMidi);
        EXPECT_GT(std::fabs(*std::max_element(libre.rendu.begin(), libre.rendu.begin() + 2 * kBloc,
                                              [](float x, float y) { return std::fabs(x) < std::fabs(y); })),
                  1e-2f)
            << c.sNom << ": a note at full level in the held block";
        EXPECT_TRUE(tenu.rendu == libre.rendu) << c.sNom;
        EXPECT_TRUE(tenu.etat == libre.etat) << c.sNom;
        EXPECT_EQ(tenu.iApplique, libre.iApplique) << c.sNom;
    }
}

namespace {

// A writer held inside its first file: the pause hook says it is inside,
// then waits to be let go.
}  // namespace

// Host automation on the thread that renders, between two blocks, while the
// panel's thread is inside each of its disk operations (held in its first
// file by a hook): every setParameter and getParameter returns without
// waiting for it, the value plays from the next block, and a block renders.
// The writer holds no lock the other threads edit under: a host's thread
// reads and sets values meanwhile too.
TEST(Viv3FaceFils, UneValeurDuFilAudioNAttendPasLesEcritures) {
    struct stOperation {
        const char* sNom;
        std::function<void(CViv3&, const std::string&)> f;
        std::function<void(CViv3&)> fAvant = {};
    };
    const stOperation tOperations[] = {
        {"save",
         [](CViv3& p, const std::string&) {
             p.setParameterAutomated(SAUVEGARDE, 1.0f);
             p.setParameterAutomated(SAUVEGARDE, 0.0f);
         },
         [](CViv3& p) { p.NouveauPreset(0); }},
        {"new preset", [](CViv3& p, const std::string&) { p.NouveauPreset(0); }},
        {"new matrix preset", [](CViv3& p, const std::string&) { p.NouveauPresetMatrice(0); }},
        {"new sequencer preset", [](CViv3& p, const std::string&) { p.NouveauPresetSequencer(0); }},
        {"default settings", [](CViv3& p, const std::string&) { p.EcritureFichierDefaut(); }},
        {"options", [](CViv3& p, const std::string&) { p.EcritureOptions(); }},
        {"bank export",
         [](CViv3& p, const std::string& d) {
             std::string s = d + "/banque.zazu", b = "VORA-lab";
             p.ExportBanque(s.data(), b.data());
         }},
    };
    int k = 0;
    for (const stOperation& o : tOperations) {
        SCOPED_TRACE(o.sNom);
        CInstanceEssai p = InstancePrete();
        if (o.fAvant) o.fAvant(*p);
        p->resume();
        std::vector<float> g(kBloc), d(kBloc);
        float* s[2] = {g.data(), d.data()};
        p->processReplacing(nullptr, s, kBloc);
        stPauseEcriture pause;
        CEcritureSure::FixePause(&stPauseEcriture::Pause, &pause);
        std::atomic<bool> bFini{false};
        const std::string sDossier = p.env.Utilisateur();
        std::thread panneau([&] {
            o.f(*p, sDossier);
            bFini.store(true, std::memory_order_release);
        });
        while (!pause.bPrise.load(std::memory_order_acquire) && !bFini.load(std::memory_order_acquire))
            std::this_thread::yield();
        ASSERT_TRUE(pause.bPrise.load()) << "the operation wrote no file";
        pause.loquet.AttendsDedans();
        // The writer is held inside its file: the rendering thread's calls.
        const float v = 0.25f + 0.05f * static_cast<float>(k++);
        p->setParameter(0, v);
        EXPECT_EQ(p->getParameter(0), v);
        p->processReplacing(nullptr, s, kBloc);
        // A host's other thread: a value read and one set, through the face.
        std::thread([&] {
            EXPECT_EQ(p->getParameter(0), v);
            p->setParameter(1, 0.5f);
        }).join();
        EXPECT_FALSE(bFini.load()) << "the writer was still held";
        pause.loquet.Libere();
        panneau.join();
        CEcritureSure::FixePause(nullptr, nullptr);
        p->processReplacing(nullptr, s, kBloc);
        EXPECT_EQ(p->getParameter(0), v) << "the value stays what plays";
    }
}

// A host's thread sets and reads values while the panel's thread holds a
// turn of the face across blocks: every call returns at once (the host's
// thread is joined while the turn is held: a call that waited for the lock
// would never end), a value set reads back at once, one not set reads as
// the face showed it, and the values go through the dispatch when the turn
// ends, after the panel's edit made in it, in the order they were set. The
// sound, and every host value afterwards, equal those of the same calls
// made with the face free at the same block. Processing running, and
// suspended around the hold (the turn's end applies them then).
TEST(Viv3FaceFils, LesValeursDUnAutreFilNAttendentPasLaFace) {
    constexpr int kBlocTenu = 6, kLongueur = 40 * kBloc;
    const std::vector<stEvenementPartition> ev = AccordA(0);
    const auto panneau = [](CViv3& v) { v.setParameter(FREQUENCE_FILTRE, 0.5f); };
    const auto hote = [](CViv3& v) {
        std::thread([&v] {
            const float fAutre = v.getParameter(LEVEL_SAW_OSCILLATEUR1);
            v.setParameter(FREQUENCE_FILTRE, 0.2f);
            EXPECT_EQ(v.getParameter(FREQUENCE_FILTRE), 0.2f);
            v.setParameter(FREQUENCE_FILTRE, 0.7f);
            v.setParameter(LEVEL_NOISE, 0.3f);
            EXPECT_EQ(v.getParameter(FREQUENCE_FILTRE), 0.7f);
            EXPECT_EQ(v.getParameter(LEVEL_NOISE), 0.3f);
            EXPECT_EQ(v.getParameter(LEVEL_SAW_OSCILLATEUR1), fAutre);
        }).join();
    };
    for (bool bSuspendu : {false, true}) {
        SCOPED_TRACE(bSuspendu ? "suspended around the hold" : "processing running");
        std::vector<float> tRendus[2], tValeurs[2];
        for (bool bTenue : {false, true}) {
            CInstanceEssai p = InstancePrete();
            p->resume();
            std::unique_ptr<CTeneurFace> pTeneur;
            stCrochetsRendu crochets;
            // Held over block kBlocTenu + 1 while processing runs; while
            // suspended, the hold, the calls and the release in one pause.
            const int kFin = bSuspendu ? kBlocTenu : kBlocTenu + 1;
            crochets.apres = [&](CViv3& v, int b) {
                if (b == kBlocTenu && bSuspendu) v.suspend();
                if (b == kBlocTenu && bTenue) {
                    pTeneur.reset(new CTeneurFace(v, [&v, &panneau] { panneau(v); }));
                    hote(v);
                }
                if (b == kFin && bTenue) pTeneur.reset();
                if (b == kFin && !bTenue) {
                    std::thread([&v, &panneau] { panneau(v); }).join();
                    hote(v);
                }
                if (b == kFin && bSuspendu) v.resume();
                return true;
            };
            tRendus[bTenue] = RenduSurInstance(*p, ev, kBloc, false, kLongueur, crochets);
            std::thread([&] {
                for (int i = 0; i < kNbParametresHote; ++i) tValeurs[bTenue].push_back(p->getParameter(i));
            }).join();
            EXPECT_EQ(tValeurs[bTenue][FREQUENCE_FILTRE], 0.7f) << (bTenue ? "held" : "free");
        }
        EXPECT_TRUE(tRendus[0] == tRendus[1]) << "the sound";
        EXPECT_TRUE(tValeurs[0] == tValeurs[1]) << "the values";
    }
}
