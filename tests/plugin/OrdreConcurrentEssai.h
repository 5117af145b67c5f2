#pragma once

// The race tables' shared parts: what a race and its serial orders render
// and how their results are compared (OrdreConcurrentEssai.cpp).
//
// An edit of another thread racing what the audio thread changes itself (a
// MIDI program change over silence and under a note, pitch bend, a MIDI
// matrix preset, a learned controller): afterwards the program's name, the
// saved state, the user folder's files and the sound of a test note equal
// those of one of the serial orders (the edit before the block of the MIDI
// event, or after it or after a later block the edit's thread may end in),
// all the same one. The test note is played with
// nothing applied again: it is what a host hears. The edit's thread starts
// at that block by a handshake; the host's thread waits for it to end a few
// blocks later, so what must hold does not depend on the threads' speed.
// A new instance that loads the saved state plays the test note as the live
// one does, on the same timeline: the same unit (its LFOs' own start phases
// and calibrations, drawn as the live instance's were), the state loaded
// where the live instance last started its running state afresh (a whole
// load, or the bottom of a program change's fade; before the first block
// when none came), at that sample of its block, the same notes at the same
// blocks. What runs free from there (the LFOs, the voices' rotation and the
// pitches released voices keep) is then the same; what the state holds must
// be too.
// The matrix preset the stream and the panel load is one the test stores, a
// static patch: the factory's matrix presets 1 and 2 put the LFO and the
// keyboard's pitch on output levels, and an LFO stands still while nothing
// uses its output, so their note depends on when the preset came, which no
// state holds.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "TestCViv3Essai.h"
#include "plugin/CViv3.h"
#include "support/AppelsVst.h"
#include "support/CasReduits.h"

namespace ordre_concurrent {

struct stResultat {
    std::string sNom;
    std::vector<unsigned char> etat;
    double dRms = 0.0;
    // The notes held from the MIDI block to their release, as heard live
    // (measured for the events that hold one).
    double dRmsTenue = 0.0;
    // The test note on a new instance that loaded the state.
    double dRmsNeuve = 0.0;
    // The user folder's files, names and contents.
    std::string sFichiers;
};

struct stEvenementAudio {
    const char* sNom;
    bool bNoteTenue;  // a note sounds from the first block
    std::vector<VstMidiEvent> ev;  // at the MIDI block's first sample
    // Notes at the next block's first sample.
    std::vector<VstMidiEvent> evApres = {};
    // What the host does on the rendering thread right after the MIDI block
    // (a value, the A/B switch), in every order.
    std::function<void(CViv3&)> fApres = nullptr;
    // The notes held from the MIDI block to their release are compared too.
    bool bMesureTenue = false;
    // What the host's thread does itself before the MIDI block (none: null).
    std::function<void(CViv3&)> fHote = nullptr;
};

struct stEdition {
    const char* sNom;
    std::function<void(CViv3&)> f;
    // Edits made of several at once (two writers on two threads): the
    // serial orders of its parts, each one whole; none: f is one edit.
    std::vector<std::function<void(CViv3&)>> tSeries = {};
};

std::vector<unsigned char> Etat(CViv3& p);

// The state another thread loads: program A another preset of the browser.
extern std::vector<unsigned char> gEtatCharge;

// In a render's process: whether it is the race, and the edit's own signal
// to the host's thread (a handshake some races meet by).
extern bool gCourse;
extern std::atomic<int> gSignalEdition;
// A host that renders in real time around the event's block (from the block
// before it to the meeting), as a live host does, and the edit's thread
// released at a skew (microseconds) from the event's block: before it
// (negative: the host renders that block so much later) or after its start.
// The skew is an input of the race, never a meeting: the threads still meet
// by handshakes.
extern bool gTempsReel;

// A pin of matrix iMatrice clicked (on or off).
void BasculePin(CViv3& p, int iMatrice = 160);

// The panel's Save button: pressed and released.
void Sauve(CViv3& v);

// Under a sanitizer, and in the 32-bit build (run under emulation in CI),
// one race per case at each level (support/CasReduits.h).
inline constexpr int kCourses = cas_reduits::Nombre(4, 1);
// The races of the real-time tables: kCourses, or VORA3_COURSES (more
// races, by hand).
int CoursesALaMain();
inline constexpr int tNiveaux[] = {2, 4};
// The blocks from the event's to the one where the host's thread meets the
// edit's end: the edit's thread may end after any of them.
inline constexpr int kBlocsAvantRencontre = 4;

// The parameter a controller is bound to by MIDI learn, and the controller.
inline constexpr int kParametreAppris = 5;
inline constexpr int kControleurAppris = 20;

// The matrix preset the test stores (after the factory's 0..2), and the pin
// of matrix 160 it changes from the program's: a static patch, louder.
inline constexpr int kPresetMatrice = 3;
inline constexpr int kCelluleMatrice = 1;

inline const stEvenementAudio tAudio[] = {
    {"program change over silence", false, {Midi(0, 0xC0, 2, 0), Midi(0, 0x90, 60, 100)}},
    {"program change under a note", true, {Midi(0, 0xC0, 2, 0)}},
    {"pitch bend", true, {Midi(0, 0xE0, 0, 20)}},
    {"MIDI matrix preset", true, {Midi(0, 0xC0, 64 + kPresetMatrice, 0)}},
    {"learned controller", true, {Midi(0, 0xB0, kControleurAppris, 90)}},
};

inline const stEdition tEditions[] = {
    {"copy", [](CViv3& v) { v.setParameterAutomated(198, 0.75f); v.setParameterAutomated(198, 0.25f); }},
    {"A/B", [](CViv3& v) { v.setParameterAutomated(CViv3::kParamBoutonB, 1.0f); }},
    {"setChunk", [](CViv3& v) { v.setChunk(gEtatCharge.data(), static_cast<VstInt32>(gEtatCharge.size())); }},
    {"setProgram", [](CViv3& v) { v.setProgram(3); }},
    {"knob", [](CViv3& v) { v.setParameterAutomated(0, 0.8f); }},
    {"pin", [](CViv3& v) { BasculePin(v); }},
    {"matrix preset", [](CViv3& v) { v.ChangePresetMatrice(kPresetMatrice); }},
    {"sequencer preset", [](CViv3& v) { v.ChangePresetSequencer(2); }},
    {"browser preset", [](CViv3& v) { v.ChangePreset(7); }},
    {"rename", [](CViv3& v) { char s[] = "Renamed"; v.ChangeNomPreset(s); }},
    {"save", [](CViv3& v) { Sauve(v); }},
    {"new preset", [](CViv3& v) { v.NouveauPreset(0); }},
    {"new matrix preset", [](CViv3& v) { v.NouveauPresetMatrice(0); }},
    {"new sequencer preset", [](CViv3& v) { v.NouveauPresetSequencer(0); }},
    {"sequencer pin", [](CViv3& v) { BasculePin(v, 163); }},
    {"save and new matrix preset",
     [](CViv3& v) {
         std::thread t([&v] { Sauve(v); });
         v.NouveauPresetMatrice(0);
         t.join();
     },
     {[](CViv3& v) {
          Sauve(v);
          v.NouveauPresetMatrice(0);
      },
      [](CViv3& v) {
          v.NouveauPresetMatrice(0);
          Sauve(v);
      }}},
};

// What must hold of every result of a table, serial or raced, besides one
// serial order (none: null): an empty text, or what is wrong.
extern std::function<std::string(const stResultat&)> gVerification;

// The edit e racing the stream event m at level iNiveau, each race against
// the serial orders: the name, the state, the files and the test note of
// one of them, and a new instance loading the state plays the same note.
void ComparaisonOrdres(CViv3& p, const std::string& sUtilisateur, const std::string& sCopie,
                       const stEvenementAudio& m, const stEdition& e, int iNiveau, double dGraineLfo,
                       int iCourses = kCourses);

// Whether the edit is one of those named.
template <std::size_t N>
bool Parmi(const stEdition& e, const char* const (&tNoms)[N]) {
    return std::find_if(std::begin(tNoms), std::end(tNoms), [&e](const char* n) { return std::string(n) == e.sNom; }) !=
           std::end(tNoms);
}

// The instance every race of the table starts from: program B another
// preset, so that the A/B switch and the copy change what plays; the matrix
// preset stored; a state of its own for setChunk; a controller learned.
// Then the user folder as it is, copied aside.
void PrepareTable(CInstanceEssai& p, std::string& sUtilisateur, std::string& sCopie);

// The serial order with the edit after the iBlocsApres-th block past the
// event's (0: right after the event's own), at rate fFreqEch (0: the
// instance's): its name, state, files, the test note as heard (dRms) and on
// a new instance that loads the state (dRmsNeuve). The user folder put back.
stResultat RenduEditionApres(CViv3& p, const std::string& sUtilisateur, const std::string& sCopie,
                             const stEvenementAudio& m, const stEdition& e, int iNiveau, double dGraineLfo,
                             int iBlocsApres, float fFreqEch = 0.0f);

// The edit of tEditions named sNom.
const stEdition* Edition(const char* sNom);

// The user folder copied, for each render to start from.
struct stDossiers {
    std::string sUtilisateur, sCopie;
};
stDossiers CopieDossiers(CInstanceEssai& p);

// Program A a user preset of its own, as a host restores it.
void PresetUtilisateur(CViv3& p);

}  // namespace ordre_concurrent
