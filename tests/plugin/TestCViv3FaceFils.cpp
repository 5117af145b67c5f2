// No other thread's turn of the face reaches the stream: the audio thread
// never takes the face lock, so a turn held by another thread across whole
// blocks leaves the render equal to the one without it, bit for bit, offline
// and in real time, and a program change over silence is applied at its
// sample; a program asked for inside the turn lands after the change. The
// helpers are in FaceFilsEssai.h; the timer and panel threads beside the
// render, and the calls that never wait, are in TestCViv3FaceFils*.cpp.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "FaceFilsEssai.h"
#include "RenduEssai.h"
#include "TestCViv3Essai.h"
#include "plugin/CViv3.h"
#include "support/AppelsVst.h"

using namespace face_fils_essai;

namespace {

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
