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
// load; before the first block when none came), the same notes at the same
// blocks. What runs free from there (the LFOs, the voices' rotation and the
// pitches released voices keep) is then the same; what the state holds must
// be too.
// The matrix preset the stream and the panel load is one the test stores, a
// static patch: the factory's matrix presets 1 and 2 put the LFO and the
// keyboard's pitch on output levels, and an LFO stands still while nothing
// uses its output, so their note depends on when the preset came, which no
// state holds.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "RenduEssai.h"
#include "dsp/modules/CLfo.h"
#include "TestCViv3Essai.h"
#include "plugin/CCommandesViv3.h"
#include "plugin/CTourFace.h"
#include "plugin/CViv3.h"
#include "presets/CFichierInformation.h"
#include "presets/EnvironnementPresets.h"
#include "support/AppelsVst.h"
#include "support/CasReduits.h"
#include "support/plugin/CEditeurEnregistreur.h"

namespace {

constexpr int kBloc = 256;
constexpr int kBlocMidi = 8;
// The host's thread meets the edit's end there.
constexpr int kBlocRencontre = kBlocMidi + 4;
// Every note released, then, once their release has died away, the test
// note, with nothing applied again before it.
constexpr int kBlocRelache = kBlocMidi + 150;
constexpr int kBlocNoteEssai = kBlocMidi + 332;
constexpr int kBlocsNoteEssai = 40;
// The test note's RMS as heard: within 2 % (0.17 dB).
constexpr double kToleranceRms = 0.02;

// EditionEntre: after the MIDI block, before what the host does right
// after it (fApres).
enum class eOrdre { EditionAvant, EditionApres, EditionEntre, Course };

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

std::vector<unsigned char> Etat(CViv3& p) {
    void* d = nullptr;
    const VstInt32 n = p.getChunk(&d, false);
    const unsigned char* o = static_cast<const unsigned char*>(d);
    return std::vector<unsigned char>(o, o + n);
}

// The state another thread loads: program A another preset of the browser.
std::vector<unsigned char> gEtatCharge;

// The test note's RMS over its blocks, the test note sent at block iDebut.
double NoteEssai(CViv3& p, int iDebut, int iBlocs) {
    std::vector<float> g(kBloc), d(kBloc);
    float* s[2] = {g.data(), d.data()};
    double dSomme = 0.0;
    for (int b = 0; b < iDebut + kBlocsNoteEssai && b < iBlocs; ++b) {
        if (b == iDebut) EnvoieMidi(p, {Midi(0, 0x90, 57, 100)});
        p.processReplacing(nullptr, s, kBloc);
        if (b >= iDebut)
            for (int i = 0; i < kBloc; ++i) dSomme += double(g[i]) * g[i] + double(d[i]) * d[i];
        p.TicMinuterie();
    }
    return std::sqrt(dSomme / (2.0 * kBloc * kBlocsNoteEssai));
}

// The notes the live render plays at block b (its state's own events left out).
std::vector<VstMidiEvent> NotesDuBloc(const stEvenementAudio& m, int b) {
    std::vector<VstMidiEvent> v;
    if (b == 0 && m.bNoteTenue) v.push_back(Midi(0, 0x90, 48, 100));
    if (b == kBlocMidi)
        for (const VstMidiEvent& e : m.ev)
            if ((e.midiData[0] & 0xF0) == 0x90) v.push_back(e);
    if (b == kBlocMidi + 1)
        for (const VstMidiEvent& e : m.evApres) v.push_back(e);
    if (b == kBlocRelache) v.push_back(Midi(0, 0xB0, 123 + 1, 0));
    return v;
}

// The test note on a new instance of the live one's unit (the LFO class
// generator put back to dGraineLfo, where it was when the live one was
// built), same host and folders, that loads the state before its first block
// and again before block iRedemarrage (none: -1), with the live render's notes.
double NoteInstanceNeuve(std::vector<unsigned char> etat, double dGraineLfo, int iRedemarrage,
                         const stEvenementAudio& m) {
    CLfo::sValeurAleat.Remet(dGraineLfo);
    stOptionsViv3 o;
    o.iModeMinuterie = CMinuterie::eMode::Manuel;
    o.pFabriqueEditeur = [](AudioEffect*) -> AEffEditor* { return nullptr; };
    const auto q = std::make_unique<CViv3>(&HoteAuNiveau, o);
    const auto charge = [&] { q->setChunk(etat.data(), static_cast<VstInt32>(etat.size())); };
    charge();
    q->resume();
    std::vector<float> g(kBloc), d(kBloc);
    float* s[2] = {g.data(), d.data()};
    for (int b = 0; b < kBlocNoteEssai; ++b) {
        if (b == iRedemarrage) charge();
        const std::vector<VstMidiEvent> v = NotesDuBloc(m, b);
        if (!v.empty()) EnvoieMidi(*q, v);
        q->processReplacing(nullptr, s, kBloc);
        q->TicMinuterie();
    }
    return NoteEssai(*q, 0, kBlocsNoteEssai);
}

// The user folder's files, each name with its bytes, in name order.
std::string Fichiers(const std::string& sDossier) {
    std::string r;
    for (const std::string& n : Contenu(sDossier)) {
        if (std::filesystem::is_directory(sDossier + n)) continue;
        r += n + '\n' + LitFichier(sDossier + n) + '\n';
    }
    return r;
}

// A result through the child's samples: the RMS, the new instance's, the name's 64 characters,
// the state's size and bytes, then the files' bytes. An edit after the
// event comes after block iBlocApres.
constexpr std::size_t kNom = 64;
// In a render's process: whether it is the race, and the edit's own signal
// to the host's thread (a handshake some races meet by).
bool gCourse = false;
std::atomic<int> gSignalEdition{0};
// A host that renders in real time around the event's block (from the block
// before it to the meeting), as a live host does, and the edit's thread
// released at a skew (microseconds) from the event's block: before it
// (negative: the host renders that block so much later) or after its start.
// The skew is an input of the race, never a meeting: the threads still meet
// by handshakes.
bool gTempsReel = false;
int gDecalageUs = 0;
// Meanwhile (a race in real time) the idle timer ticks on a thread of its
// own, as a host's event loop runs it: a fixed number of ticks, a
// millisecond apart, from the block before the event's.
constexpr int kTicsFil = 24;
stResultat Rendu(CViv3& p, const std::string& sUtilisateur, const stEvenementAudio& m, const stEdition& e, eOrdre o,
                 int iNiveau, double dGraineLfo, int iBlocApres = kBlocMidi) {
    const std::vector<float> v = DansUnProcessus([&] {
        gNiveauHote.store(iNiveau);
        gCourse = o == eOrdre::Course;
        gSignalEdition.store(0);
        p.resume();
        std::vector<float> g(kBloc), d(kBloc);
        float* s[2] = {g.data(), d.data()};
        std::atomic<int> iDepart{0};
        std::thread fil;
        // The block where the running state last started afresh (-1: before the first).
        int iRedemarrage = -1;
        unsigned uRedemarrages = p.RetourneRedemarrages();
        double dTenue = 0.0;
        using tHorloge = std::chrono::steady_clock;
        std::atomic<tHorloge::rep> iDepartEdition{0};
        if (o == eOrdre::Course)
            fil = std::thread([&] {
                while (iDepart.load(std::memory_order_acquire) == 0) std::this_thread::yield();
                const tHorloge::time_point t{tHorloge::duration{iDepartEdition.load(std::memory_order_acquire)}};
                while (tHorloge::now() < t) std::this_thread::yield();
                e.f(p);
            });
        const auto dureeBloc = std::chrono::microseconds(static_cast<long>(1e6 * kBloc / 44100.0));
        tHorloge::time_point tBloc = tHorloge::now();
        const bool bTicsFil = gTempsReel && o == eOrdre::Course;
        std::thread tics;
        for (int b = 0; b < kBlocNoteEssai; ++b) {
            if (gTempsReel && b >= kBlocMidi - 1 && b <= kBlocRencontre) {
                std::this_thread::sleep_until(tBloc);
                tBloc += dureeBloc;
            } else {
                tBloc = tHorloge::now() + dureeBloc;
            }
            if (bTicsFil && b == kBlocMidi - 1)
                tics = std::thread([&p] {
                    for (int k = 0; k < kTicsFil; ++k) {
                        p.TicMinuterie();
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    }
                });
            if (b == kBlocRencontre && tics.joinable()) tics.join();
            if (b == 0 && m.bNoteTenue) EnvoieMidi(p, {Midi(0, 0x90, 48, 100)});
            if (b == kBlocMidi) {
                if (o == eOrdre::EditionAvant) e.f(p);
                if (o == eOrdre::Course) {
                    const tHorloge::time_point t0 = tHorloge::now();
                    const auto d = std::chrono::microseconds(gTempsReel ? gDecalageUs : 0);
                    iDepartEdition.store((t0 + std::max(d, decltype(d){0})).time_since_epoch().count(),
                                         std::memory_order_release);
                    iDepart.store(1, std::memory_order_release);
                    while (tHorloge::now() < t0 - std::min(d, decltype(d){0})) std::this_thread::yield();
                }
                if (m.fHote) m.fHote(p);
                EnvoieMidi(p, m.ev);
            }
            if (b == kBlocRencontre && fil.joinable()) fil.join();
            if (b == kBlocRelache) EnvoieMidi(p, {Midi(0, 0xB0, 123 + 1, 0)});
            p.processReplacing(nullptr, s, kBloc);
            if (b >= kBlocMidi && b < kBlocRelache)
                for (int i = 0; i < kBloc; ++i) dTenue += double(g[i]) * g[i] + double(d[i]) * d[i];
            if (b == kBlocMidi && o == eOrdre::EditionEntre) e.f(p);
            if (b == kBlocMidi && m.fApres) m.fApres(p);
            if (b == kBlocMidi && !m.evApres.empty()) EnvoieMidi(p, m.evApres);
            if (b == iBlocApres && o == eOrdre::EditionApres) e.f(p);
            if (p.RetourneRedemarrages() != uRedemarrages) iRedemarrage = b;
            uRedemarrages = p.RetourneRedemarrages();
            if (!tics.joinable()) p.TicMinuterie();
        }
        const double dRms = NoteEssai(p, 0, kBlocsNoteEssai);
        char sNom[256] = {};
        p.getProgramName(sNom);
        const std::vector<unsigned char> etat = Etat(p);
        const std::string sFichiers = Fichiers(sUtilisateur);
        std::vector<float> r;
        r.push_back(static_cast<float>(dRms));
        r.push_back(static_cast<float>(NoteInstanceNeuve(etat, dGraineLfo, iRedemarrage, m)));
        r.push_back(static_cast<float>(std::sqrt(dTenue / (2.0 * kBloc * (kBlocRelache - kBlocMidi)))));
        for (std::size_t i = 0; i < kNom; ++i) r.push_back(static_cast<float>(static_cast<unsigned char>(sNom[i])));
        r.push_back(static_cast<float>(etat.size()));
        for (unsigned char c : etat) r.push_back(static_cast<float>(c));
        for (unsigned char c : sFichiers) r.push_back(static_cast<float>(c));
        return r;
    });
    stResultat r;
    if (v.size() < 4 + kNom) return r;
    r.dRms = v[0];
    r.dRmsNeuve = v[1];
    r.dRmsTenue = m.bMesureTenue ? v[2] : 0.0;
    for (std::size_t i = 0; i < kNom && v[3 + i] != 0.0f; ++i) r.sNom.push_back(static_cast<char>(v[3 + i]));
    const std::size_t n = static_cast<std::size_t>(v[3 + kNom]);
    std::size_t i = 4 + kNom;
    for (; i < v.size() && r.etat.size() < n; ++i) r.etat.push_back(static_cast<unsigned char>(v[i]));
    for (; i < v.size(); ++i) r.sFichiers.push_back(static_cast<char>(static_cast<unsigned char>(v[i])));
    return r;
}

// The user folder put back as it was before a render (a Save in one
// render's process must not be found by the next one).
void Restaure(const std::string& sDossier, const std::string& sCopie) {
    std::filesystem::remove_all(sDossier);
    std::filesystem::copy(sCopie, sDossier, std::filesystem::copy_options::recursive);
}

// The first byte where two states differ (their size when none does).
std::size_t PremierEcart(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return i;
}

// Eight bytes of a state from i, in hexadecimal.
std::string Octets(const std::vector<unsigned char>& e, std::size_t i) {
    std::string s;
    char t[4];
    for (std::size_t k = i; k < i + 8 && k < e.size(); ++k) {
        std::snprintf(t, sizeof t, "%02x", e[k]);
        s += t;
    }
    return s;
}

bool ProcheRms(double a, double b) { return std::fabs(a - b) <= kToleranceRms * std::max(a, 1e-6); }

bool Egal(const stResultat& a, const stResultat& b) {
    return a.sNom == b.sNom && a.etat == b.etat && a.sFichiers == b.sFichiers && ProcheRms(a.dRms, b.dRms) &&
           ProcheRms(a.dRmsTenue, b.dRmsTenue);
}

// A pin of matrix iMatrice clicked (on or off).
void BasculePin(CViv3& p, int iMatrice = 160) {
    const int n = CCommandesViv3::CellulesMatrice(iMatrice);
    std::vector<float> c(static_cast<std::size_t>(n));
    p.GetMatriceFloat(iMatrice, c.data(), n);
    c[7] = c[7] > 0.5f ? 0.0f : 1.0f;
    p.SetMatriceFloat(iMatrice, c.data(), n);
}

// The panel's Save button: pressed and released.
void Sauve(CViv3& v) {
    v.setParameterAutomated(CCommandesViv3::kSauvegarde, 1.0f);
    v.setParameterAutomated(CCommandesViv3::kSauvegarde, 0.0f);
}

// Under a sanitizer, and in the 32-bit build (run under emulation in CI),
// one race per case at each level (support/CasReduits.h).
constexpr int kCourses = cas_reduits::Nombre(4, 1);
// The races of the real-time tables: kCourses, or VORA3_COURSES (more
// races, by hand).
int CoursesALaMain() {
    const char* s = std::getenv("VORA3_COURSES");
    const int n = s != nullptr ? std::atoi(s) : 0;
    return n > 0 ? n : kCourses;
}
constexpr int tNiveaux[] = {2, 4};

// The parameter a controller is bound to by MIDI learn, and the controller.
constexpr int kParametreAppris = 5;
constexpr int kControleurAppris = 20;

// The matrix preset the test stores (after the factory's 0..2), and the pin
// of matrix 160 it changes from the program's: a static patch, louder.
constexpr int kPresetMatrice = 3;
constexpr int kCelluleMatrice = 1;

const stEvenementAudio tAudio[] = {
    {"program change over silence", false, {Midi(0, 0xC0, 2, 0), Midi(0, 0x90, 60, 100)}},
    {"program change under a note", true, {Midi(0, 0xC0, 2, 0)}},
    {"pitch bend", true, {Midi(0, 0xE0, 0, 20)}},
    {"MIDI matrix preset", true, {Midi(0, 0xC0, 64 + kPresetMatrice, 0)}},
    {"learned controller", true, {Midi(0, 0xB0, kControleurAppris, 90)}},
};

const stEdition tEditions[] = {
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
std::function<std::string(const stResultat&)> gVerification;

// The edit e racing the stream event m at level iNiveau, each race against
// the serial orders: the name, the state, the files and the test note of
// one of them, and a new instance loading the state plays the same note.
void ComparaisonOrdres(CViv3& p, const std::string& sUtilisateur, const std::string& sCopie,
                       const stEvenementAudio& m, const stEdition& e, int iNiveau, double dGraineLfo,
                       int iCourses = kCourses) {
    // The serial edits: the edit itself, or each serial order of its parts.
    std::vector<stEdition> series;
    if (e.tSeries.empty()) series.push_back(e);
    for (const auto& f : e.tSeries) series.push_back({e.sNom, f});
    std::vector<stResultat> avant, apres;
    for (const stEdition& s : series) {
        avant.push_back(Rendu(p, sUtilisateur, m, s, eOrdre::EditionAvant, iNiveau, dGraineLfo));
        Restaure(sUtilisateur, sCopie);
        apres.push_back(Rendu(p, sUtilisateur, m, s, eOrdre::EditionApres, iNiveau, dGraineLfo));
        Restaure(sUtilisateur, sCopie);
        ASSERT_FALSE(avant.back().etat.empty() || apres.back().etat.empty()) << e.sNom;
        if (m.fApres) {
            // The edit may fall between the change's block and what the host does after it.
            avant.push_back(Rendu(p, sUtilisateur, m, s, eOrdre::EditionEntre, iNiveau, dGraineLfo));
            Restaure(sUtilisateur, sCopie);
            apres.push_back(stResultat(apres.back()));
        }
        for (const stResultat* r : {&avant.back(), &apres.back()})
            if (gVerification) {
                EXPECT_EQ(gVerification(*r), "")
                    << "level " << iNiveau << ", " << e.sNom << (r == &avant.back() ? " before" : " after") << " a "
                    << m.sNom;
            }
        for (const stResultat* r : {&avant.back(), &apres.back()})
            EXPECT_TRUE(ProcheRms(r->dRmsNeuve, r->dRms))
                << "level " << iNiveau << ", " << e.sNom << (r == &avant.back() ? " before" : " after") << " a "
                << m.sNom << ": rms " << r->dRms << ", new instance " << r->dRmsNeuve;
    }
    // The skews, drawn the same at every run.
    std::mt19937 generateur(12345u);
    std::uniform_int_distribution<int> decalage(-200, 400);
    for (int k = 0; k < iCourses; ++k) {
        gDecalageUs = decalage(generateur);
        const stResultat c = Rendu(p, sUtilisateur, m, e, eOrdre::Course, iNiveau, dGraineLfo);
        Restaure(sUtilisateur, sCopie);
        if (gVerification) {
            EXPECT_EQ(gVerification(c), "") << "level " << iNiveau << ", " << e.sNom << " racing a " << m.sNom;
        }
        EXPECT_TRUE(ProcheRms(c.dRmsNeuve, c.dRms))
            << "level " << iNiveau << ", " << e.sNom << " racing a " << m.sNom << ": rms " << c.dRms
            << ", new instance " << c.dRmsNeuve;
        // The edit's thread may end a few blocks after the event's: an
        // edit that came after a later block is the serial order with the
        // edit there (a whole load restarts what runs free from there).
        bool bSerie = false;
        for (std::size_t v = 0; v < avant.size(); ++v) bSerie = bSerie || Egal(c, avant[v]) || Egal(c, apres[v]);
        std::string sPlusTard;
        for (const stEdition& s : series)
            for (int b = kBlocMidi + 1; !bSerie && b < kBlocRencontre; ++b) {
                const stResultat r = Rendu(p, sUtilisateur, m, s, eOrdre::EditionApres, iNiveau, dGraineLfo, b);
                Restaure(sUtilisateur, sCopie);
                bSerie = Egal(c, r);
                sPlusTard += " " + std::to_string(r.dRms);
            }
        const stResultat& a = avant[0];
        const stResultat& z = apres[0];
        EXPECT_TRUE(bSerie)
            << "level " << iNiveau << ", " << e.sNom << " racing a " << m.sNom << ": name " << c.sNom
            << " (serial " << a.sNom << " / " << z.sNom << "), state "
            << (c.etat == a.etat ? "= before" : c.etat == z.etat ? "= after" : "neither")
            << " (first byte apart " << PremierEcart(c.etat, a.etat) << " / " << PremierEcart(c.etat, z.etat)
            << ": " << Octets(c.etat, PremierEcart(c.etat, a.etat)) << " / "
            << Octets(a.etat, PremierEcart(c.etat, a.etat)) << " / " << Octets(z.etat, PremierEcart(c.etat, a.etat))
            << "), files "
            << (c.sFichiers == a.sFichiers ? "= before" : c.sFichiers == z.sFichiers ? "= after" : "neither")
            << ", rms " << c.dRms << " (serial " << a.dRms << " / " << z.dRms << ", after later blocks"
            << sPlusTard << "), held notes " << c.dRmsTenue << " (serial " << a.dRmsTenue << " / " << z.dRmsTenue
            << ")";
    }
}

// One case: the level, the stream event.
class Viv3OrdreConcurrent : public ::testing::TestWithParam<std::tuple<int, int>> {};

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
void PrepareTable(CInstanceEssai& p, std::string& sUtilisateur, std::string& sCopie) {
    p->setParameterAutomated(CViv3::kParamBoutonB, 1.0f);
    p->ChangePreset(3);
    p->setParameterAutomated(CViv3::kParamBoutonA, 1.0f);
    {
        const std::vector<unsigned char> avant = Etat(*p);
        const int n = CCommandesViv3::CellulesMatrice(160);
        std::vector<float> c(static_cast<std::size_t>(n));
        p->GetMatriceFloat(160, c.data(), n);
        c[kCelluleMatrice] = c[kCelluleMatrice] > 0.5f ? 0.0f : 1.0f;
        p->SetMatriceFloat(160, c.data(), n);
        p->NouveauPresetMatrice(0);
        ASSERT_EQ(p->Chunk()->mProgrammeA.mParametres.iNumPresetMatrice, kPresetMatrice);
        p->ChangePreset(5);
        gEtatCharge = Etat(*p);
        p->setChunk(const_cast<unsigned char*>(avant.data()), static_cast<VstInt32>(avant.size()));
    }
    p->ApprentissageControlMIDI(kParametreAppris);
    EnvoieMidi(*p, {Midi(0, 0xB0, kControleurAppris, 30)});
    ASSERT_EQ(p->GetControlMidi(kParametreAppris), kControleurAppris);
    // The stamps and revisions a store draws: the generator set going here,
    // so that every render's process draws the same ones.
    (void)CFichierInformation::NouvelleIdentite();
    sUtilisateur = p.env.Utilisateur();
    sCopie = p.env.sRacine + "/copie-utilisateur";
    std::filesystem::copy(sUtilisateur, sCopie, std::filesystem::copy_options::recursive);
}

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

// A writer (Save, New, a new matrix or sequencer preset, two at once)
// racing a MIDI program change that strikes a note with it (or one block
// later) and holds it, or that the host follows at once with a value or the
// A/B switch: the writer never changes what plays beyond its own result:
// the note sounds on as in a serial order, the value set after the change
// stays, the other program is as that order leaves it.
class Viv3OrdreConcurrentNoteTenue : public ::testing::TestWithParam<int> {};

TEST_P(Viv3OrdreConcurrentNoteTenue, UnEcrivainNeCoupePasLaNoteNiLaValeurApresLeChangement) {
    const int iNiveau = GetParam();
    const double dGraineLfo = CLfo::sValeurAleat.Valeur();
    CInstanceEssai p = InstanceAForker();
    std::string sUtilisateur, sCopie;
    PrepareTable(p, sUtilisateur, sCopie);
    if (HasFatalFailure()) return;
    const stEvenementAudio tChangements[] = {
        {"program change over silence, a note struck with it and held", false,
         {Midi(0, 0xC0, 2, 0), Midi(0, 0x90, 60, 100)}, {}, nullptr, true},
        {"program change over silence, a note struck one block later and held", false,
         {Midi(0, 0xC0, 2, 0)}, {Midi(0, 0x90, 60, 100)}, nullptr, true},
        {"program change over silence with a note, then a host value", false,
         {Midi(0, 0xC0, 2, 0), Midi(0, 0x90, 60, 100)}, {}, [](CViv3& v) { v.setParameter(7, 0.333f); }, true},
        {"program change over silence with a note, then the A/B switch", false,
         {Midi(0, 0xC0, 2, 0), Midi(0, 0x90, 60, 100)}, {},
         [](CViv3& v) { v.setParameterAutomated(CViv3::kParamBoutonB, 1.0f); }, true},
    };
    const char* tNoms[] = {"save", "new preset", "new matrix preset", "new sequencer preset", "save and new matrix preset"};
    // A reduced build runs every third pair: each change and each writer once.
    int k = 0;
    for (const stEvenementAudio& m : tChangements)
        for (const stEdition& e : tEditions)
            if (Parmi(e, tNoms) && cas_reduits::Garde(k++, 3))
                ComparaisonOrdres(*p, sUtilisateur, sCopie, m, e, iNiveau, dGraineLfo);
}

// With a panel, which is shown the modified marks: a learned controller
// (which marks the program modified) racing each writer leaves the marks
// and their shown copies of one serial order.
class Viv3OrdreConcurrentPanneau : public ::testing::TestWithParam<int> {};

TEST_P(Viv3OrdreConcurrentPanneau, UnControleurAppriContreUnEcrivainDonneUnOrdreSerie) {
    const int iNiveau = GetParam();
    const double dGraineLfo = CLfo::sValeurAleat.Valeur();
    // Outlives the instance that tells it.
    CEditeurEnregistreur panneau;
    CInstanceEssai p = InstanceAForker();
    p->AttacheEditeur(&panneau);
    std::string sUtilisateur, sCopie;
    PrepareTable(p, sUtilisateur, sCopie);
    if (HasFatalFailure()) return;
    const char* tNoms[] = {"copy", "rename", "save", "new preset", "new matrix preset", "new sequencer preset"};
    const stEvenementAudio& m = tAudio[4];
    for (const stEdition& e : tEditions)
        if (Parmi(e, tNoms))
            ComparaisonOrdres(*p, sUtilisateur, sCopie, m, e, iNiveau, dGraineLfo);
}

INSTANTIATE_TEST_SUITE_P(Niveaux, Viv3OrdreConcurrentPanneau, ::testing::ValuesIn(tNiveaux),
                         [](const ::testing::TestParamInfo<int>& i) { return "Niveau" + std::to_string(i.param); });

INSTANTIATE_TEST_SUITE_P(Niveaux, Viv3OrdreConcurrentNoteTenue, ::testing::ValuesIn(tNiveaux),
                         [](const ::testing::TestParamInfo<int>& i) { return "Niveau" + std::to_string(i.param); });

// A Save of a user preset whose program was edited, racing a MIDI program
// change that selects that very preset (over silence and under a note):
// the order "Save, then change" plays what was saved, with the revision the
// file holds; "change, then Save" plays and stores the preset as it was.
// New, Copy and a pin against the same change too. Save and New (which
// lists its preset at the change's place or beside it) against the change
// striking a note it holds, or followed at once by a host value or the A/B
// switch: nothing is loaded again after the writer, the note sounds on and
// the value stays.
class Viv3OrdreConcurrentPresetSauve : public ::testing::TestWithParam<int> {};

TEST_P(Viv3OrdreConcurrentPresetSauve, UnChangementVersLePresetSauveDonneUnOrdreSerie) {
    const int iNiveau = GetParam();
    const double dGraineLfo = CLfo::sValeurAleat.Valeur();
    CInstanceEssai p = InstanceAForker();
    // Program A a user preset of its own, stored, then edited (parameter
    // kParametreAppris to 0.77); program changes pick in its group, where
    // its place is the change's number.
    p->NouveauPreset(0);
    ASSERT_EQ(p->Chunk()->mProgrammeA.mInfo.iUsine, 0);
    {
        const std::vector<unsigned char> e = Etat(*p);
        p->setChunk(const_cast<unsigned char*>(e.data()), static_cast<VstInt32>(e.size()));
    }
    int s = 0, t = 0, iPlace = 0;
    p->Bibliotheque().PlaceCourante(s, t, iPlace);
    ASSERT_GE(iPlace, 0);
    ASSERT_LT(iPlace, 64);
    p->setParameterAutomated(kParametreAppris, 0.77f);
    (void)CFichierInformation::NouvelleIdentite();
    const std::string sUtilisateur = p.env.Utilisateur();
    const std::string sCopie = p.env.sRacine + "/copie-utilisateur";
    std::filesystem::copy(sUtilisateur, sCopie, std::filesystem::copy_options::recursive);
    const stEvenementAudio tChangements[] = {
        {"program change to the preset saved, over silence", false,
         {Midi(0, 0xC0, iPlace, 0), Midi(0, 0x90, 60, 100)}},
        {"program change to the preset saved, under a note", true, {Midi(0, 0xC0, iPlace, 0)}},
        {"program change to the preset saved, a note struck with it and held", false,
         {Midi(0, 0xC0, iPlace, 0), Midi(0, 0x90, 60, 100)}, {}, nullptr, true},
        {"program change to the preset saved with a note, then a host value", false,
         {Midi(0, 0xC0, iPlace, 0), Midi(0, 0x90, 60, 100)}, {}, [](CViv3& v) { v.setParameter(7, 0.333f); }, true},
        {"program change to the preset saved with a note, then the A/B switch", false,
         {Midi(0, 0xC0, iPlace, 0), Midi(0, 0x90, 60, 100)}, {},
         [](CViv3& v) { v.setParameterAutomated(CViv3::kParamBoutonB, 1.0f); }, true},
    };
    const char* tNoms[] = {"save", "new preset", "copy", "pin"};
    // The held notes, the value and the switch after the change: the writers
    // that store (the others as above). A reduced build runs every other pair.
    const char* tEcrivains[] = {"save", "new preset"};
    int k = 0;
    for (const stEvenementAudio& m : tChangements)
        for (const stEdition& e : tEditions)
            if (m.bMesureTenue ? Parmi(e, tEcrivains) && cas_reduits::Garde(k++, 2) : Parmi(e, tNoms))
                ComparaisonOrdres(*p, sUtilisateur, sCopie, m, e, iNiveau, dGraineLfo);
}

INSTANTIATE_TEST_SUITE_P(Niveaux, Viv3OrdreConcurrentPresetSauve, ::testing::ValuesIn(tNiveaux),
                         [](const ::testing::TestParamInfo<int>& i) { return "Niveau" + std::to_string(i.param); });

// Every stream event at both levels.
INSTANTIATE_TEST_SUITE_P(NiveauxEtEvenements, Viv3OrdreConcurrent,
                         ::testing::Combine(::testing::ValuesIn(tNiveaux),
                                            ::testing::Range(0, static_cast<int>(std::size(tAudio)))),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& i) {
                             return "Niveau" + std::to_string(std::get<0>(i.param)) + "Evenement" +
                                    std::to_string(std::get<1>(i.param));
                         });

namespace {

// What the modified mark decides racing a Save or a load: the state, the
// name, the files and the test note of one serial order.
class Viv3OrdreConcurrentMarques : public ::testing::TestWithParam<int> {};

// The state the host loads in the pin's race: program A its preset with a
// knob moved ("*").
std::vector<unsigned char> gEtatModifie;

const stEdition* Edition(const char* sNom) {
    for (const stEdition& e : tEditions)
        if (std::string(e.sNom) == sNom) return &e;
    return nullptr;
}

// The user folder copied, for each render to start from.
struct stDossiers {
    std::string sUtilisateur, sCopie;
};
stDossiers CopieDossiers(CInstanceEssai& p) {
    (void)CFichierInformation::NouvelleIdentite();
    stDossiers d{p.env.Utilisateur(), p.env.sRacine + "/copie-utilisateur"};
    std::filesystem::copy(d.sUtilisateur, d.sCopie, std::filesystem::copy_options::recursive);
    return d;
}

// Program A a user preset of its own, as a host restores it.
void PresetUtilisateur(CViv3& p) {
    p.NouveauPreset(0);
    const std::vector<unsigned char> e = Etat(p);
    p.setChunk(const_cast<unsigned char*>(e.data()), static_cast<VstInt32>(e.size()));
}

}  // namespace

// The modulation wheel moved while a Save of an edited user preset runs:
// the wheel is played, never stored as an edit, so the program just saved
// shows no "*" whichever came first. A pin clicked away and back while the
// host loads a state whose program shows "*": the mark the pin's comparison
// decided is for the program it compared, never written on the one loaded
// meanwhile.
TEST_P(Viv3OrdreConcurrentMarques, LaMoletteEtUnEtatChargeDonnentUnOrdreSerie) {
    const int iNiveau = GetParam();
    const double dGraineLfo = CLfo::sValeurAleat.Valeur();
    CInstanceEssai p = InstanceAForker();
    PresetUtilisateur(*p);
    const std::vector<unsigned char> sansMarque = Etat(*p);
    p->setParameterAutomated(kParametreAppris, 0.77f);
    ASSERT_EQ(p->Chunk()->mProgrammeA.mParametres.iModifie, 1);
    gEtatModifie = Etat(*p);
    const stDossiers d = CopieDossiers(p);
    const stEvenementAudio molette{"modulation wheel", true, {Midi(0, 0xB0, 1, 90)}};
    ComparaisonOrdres(*p, d.sUtilisateur, d.sCopie, molette, *Edition("save"), iNiveau, dGraineLfo);
    // The program A unmarked, as its preset; the host loads the marked state.
    p->setChunk(const_cast<unsigned char*>(sansMarque.data()), static_cast<VstInt32>(sansMarque.size()));
    ASSERT_EQ(p->Chunk()->mProgrammeA.mParametres.iModifie, 0);
    // In the race the host loads once the pin is away: the load meets the
    // pin put back and the comparison that follows it.
    const stEvenementAudio charge{"state loaded by the host", true, {}, {}, nullptr, false, [](CViv3& v) {
                                      while (gCourse && gSignalEdition.load() == 0) std::this_thread::yield();
                                      v.setChunk(gEtatModifie.data(), static_cast<VstInt32>(gEtatModifie.size()));
                                  }};
    // The pin clicked to the other value, then to the value it had.
    const stEdition allerRetour{"pin away and back", [](CViv3& v) {
                                    const int n = CCommandesViv3::CellulesMatrice(160);
                                    std::vector<float> c(static_cast<std::size_t>(n));
                                    v.GetMatriceFloat(160, c.data(), n);
                                    const float fAvant = c[7];
                                    c[7] = fAvant > 0.5f ? 0.0f : 1.0f;
                                    v.SetMatriceFloat(160, c.data(), n);
                                    gSignalEdition.store(1);
                                    v.GetMatriceFloat(160, c.data(), n);
                                    c[7] = fAvant;
                                    v.SetMatriceFloat(160, c.data(), n);
                                }};
    // The window is short (the comparison after the pin put back): more races.
    constexpr int kCoursesChargement = cas_reduits::Nombre(16, 1);
    ComparaisonOrdres(*p, d.sUtilisateur, d.sCopie, charge, allerRetour, iNiveau, dGraineLfo, kCoursesChargement);
}

// A running sequence through a Save: the sequencer's current values are
// played, never stored, so the program just saved shows no "*".
TEST_P(Viv3OrdreConcurrentMarques, UnSequenceurEnCoursDonneUnOrdreSerie) {
    const int iNiveau = GetParam();
    const double dGraineLfo = CLfo::sValeurAleat.Valeur();
    CInstanceEssai p = InstanceAForker();
    // The factory's sequence, as a user preset, its clock at its fastest
    // (an edit: "*"), so that steps fall within the Save.
    constexpr int kPresetSequence = 10;
    constexpr int kHorlogeSequenceur = 88;
    // Loaded as the panel's preset choice loads it: in a turn of the face.
    {
        CTourFace tour(*p);
        ASSERT_EQ(p->Bibliotheque().LecturePreset(kPresetSequence), 0);
    }
    p->TicMinuterie();
    ASSERT_EQ(p->Chunk()->mProgrammeA.mInfo.iNumeroPreset, kPresetSequence);
    PresetUtilisateur(*p);
    p->setParameterAutomated(kHorlogeSequenceur, 1.0f);
    ASSERT_EQ(p->Chunk()->mProgrammeA.mParametres.iModifie, 1);
    const stDossiers d = CopieDossiers(p);
    // A step the stream makes itself at the event's block: the host's
    // "next step" button, pressed and let go on the thread that renders.
    constexpr int kPasSuivant = 136;
    const stEvenementAudio sequence{"running sequence", true, {Midi(0, 0x90, 60, 100)}, {}, nullptr, false, [](CViv3& v) {
                                        v.setParameter(kPasSuivant, 1.0f);
                                        v.setParameter(kPasSuivant, 0.0f);
                                    }};
    ComparaisonOrdres(*p, d.sUtilisateur, d.sCopie, sequence, *Edition("save"), iNiveau, dGraineLfo);
}

INSTANTIATE_TEST_SUITE_P(Niveaux, Viv3OrdreConcurrentMarques, ::testing::ValuesIn(tNiveaux),
                         [](const ::testing::TestParamInfo<int>& i) { return "Niveau" + std::to_string(i.param); });

namespace {

// The MIDI block rendered (by the host's thread, right after it).
std::atomic<int> gBlocRendu{0};

}  // namespace

// A text typed in the panel's Info (the preset's name, over a name typed
// before: the word of typed texts keeps its value) while the audio thread
// applies a MIDI program change over silence, whose load clears that word:
// the name and the word come from one serial order ("change, then name"
// keeps the typed name with its mark, "name, then change" neither). Free:
// the edit's thread released at the change's block; held: the panel's turn
// taken before the change's block and left after it, so that the name is
// typed on a face that has not seen the load yet.
class Viv3OrdreConcurrentTexteTape : public ::testing::TestWithParam<int> {};

TEST_P(Viv3OrdreConcurrentTexteTape, UnNomTapeContreUnChangementDonneUnOrdreSerie) {
    const int iNiveau = GetParam();
    const double dGraineLfo = CLfo::sValeurAleat.Valeur();
    CInstanceEssai p = InstanceAForker();
    std::string sUtilisateur, sCopie;
    PrepareTable(p, sUtilisateur, sCopie);
    if (HasFatalFailure()) return;
    char sAvant[] = "Typed before";
    p->ChangeNomPreset(sAvant);
    ASSERT_NE(p->Chunk()->mProgrammeA.mParametres.zMatrices.m2.iTextesTapes, 0);
    // The host sends the change once the edit's thread has begun, and says
    // when the change's block is rendered.
    const stEvenementAudio changement{"program change over silence", false, {Midi(0, 0xC0, 2, 0)}, {},
                                      [](CViv3&) { gBlocRendu.store(1); }, false, [](CViv3&) {
                                          while (gCourse && gSignalEdition.load() == 0) std::this_thread::yield();
                                      }};
    const stEdition tEditionsTexte[] = {
        {"typed name",
         [](CViv3& v) {
             gSignalEdition.store(1);
             char s[] = "Typed";
             v.ChangeNomPreset(s);
         }},
        {"typed name, the panel's turn held across the change's block",
         [](CViv3& v) {
             CTourFace tour(v);
             gSignalEdition.store(1);
             while (gCourse && gBlocRendu.load() == 0) std::this_thread::yield();
             char s[] = "Typed";
             v.ChangeNomPreset(s);
         }},
    };
    // A name typed is marked typed, whether the change came before it or
    // not (in "change, then name", before the change's follow-up or after).
    gVerification = [](const stResultat& r) -> std::string {
        constexpr std::size_t kMotTapes = offsetof(ZoneChunk_3_0, mProgrammeA) +
                                          offsetof(ParamProgramme_3_0, mParametres.zMatrices.m2.iTextesTapes);
        if (r.etat.size() <= kMotTapes || r.sNom != "Typed") return "";
        if ((r.etat[kMotTapes] & 1u) != 0) return "";
        return "name " + r.sNom + " without its typed mark (state byte " + std::to_string(kMotTapes) + ")";
    };
    for (const stEdition& e : tEditionsTexte) ComparaisonOrdres(*p, sUtilisateur, sCopie, changement, e, iNiveau, dGraineLfo);
    gVerification = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Niveaux, Viv3OrdreConcurrentTexteTape, ::testing::ValuesIn(tNiveaux),
                         [](const ::testing::TestParamInfo<int>& i) { return "Niveau" + std::to_string(i.param); });

// With a panel, program A unmarked, as its preset loaded: Copy racing a
// learned controller (which marks A, and its shown copy, on the audio
// thread) leaves A's marks of one serial order: the Copy's own comparison of
// the marks it saw, made on a face that had not seen the controller yet,
// never takes back the shown mark. Free: the Copy's thread released at the
// controller's block; held: the panel's turn taken before that block and
// left after it.
class Viv3OrdreConcurrentCopie : public ::testing::TestWithParam<int> {};

TEST_P(Viv3OrdreConcurrentCopie, UneCopieContreUnControleurAppriDonneUnOrdreSerie) {
    const int iNiveau = GetParam();
    const double dGraineLfo = CLfo::sValeurAleat.Valeur();
    CEditeurEnregistreur panneau;
    CInstanceEssai p = InstanceAForker();
    p->AttacheEditeur(&panneau);
    std::string sUtilisateur, sCopie;
    PrepareTable(p, sUtilisateur, sCopie);
    if (HasFatalFailure()) return;
    p->ChangePreset(5);
    p->TicMinuterie();
    ASSERT_EQ(p->Chunk()->mProgrammeA.mParametres.iModifie, 0);
    ASSERT_EQ(p->Chunk()->mProgrammeA.mParametres.iModifieAffiche, 0);
    const stEvenementAudio controleur{"learned controller", true, {Midi(0, 0xB0, kControleurAppris, 90)}, {},
                                      [](CViv3&) { gBlocRendu.store(1); }, false, [](CViv3&) {
                                          while (gCourse && gSignalEdition.load() == 0) std::this_thread::yield();
                                      }};
    auto copie = [](CViv3& v) {
        v.setParameterAutomated(198, 0.75f);
        v.setParameterAutomated(198, 0.25f);
    };
    const stEdition tCopies[] = {
        {"copy",
         [copie](CViv3& v) {
             gSignalEdition.store(1);
             copie(v);
         }},
        {"copy, the panel's turn held across the controller's block",
         [copie](CViv3& v) {
             CTourFace tour(v);
             gSignalEdition.store(1);
             while (gCourse && gBlocRendu.load() == 0) std::this_thread::yield();
             copie(v);
         }},
    };
    for (const stEdition& e : tCopies) ComparaisonOrdres(*p, sUtilisateur, sCopie, controleur, e, iNiveau, dGraineLfo);
}

INSTANTIATE_TEST_SUITE_P(Niveaux, Viv3OrdreConcurrentCopie, ::testing::ValuesIn(tNiveaux),
                         [](const ::testing::TestParamInfo<int>& i) { return "Niveau" + std::to_string(i.param); });

// Two MIDI program changes one block apart, the first to a factory preset
// of the group, the second inside its fade-out (under a held note) to the
// place of program A's own user preset, edited: racing a Save of that
// preset in real time, program A ends as one serial order leaves it, with
// the files of that order ("change, Save, change" stores nothing and plays
// the user preset, never the first change's), and a Save never stores a
// new preset.
class Viv3OrdreConcurrentDeuxChangements : public ::testing::TestWithParam<int> {};

TEST_P(Viv3OrdreConcurrentDeuxChangements, DeuxChangementsContreUneSauvegardeDonnentUnOrdreSerie) {
    const int iNiveau = GetParam();
    const double dGraineLfo = CLfo::sValeurAleat.Valeur();
    CInstanceEssai p = InstanceAForker();
    PresetUtilisateur(*p);
    ASSERT_EQ(p->Chunk()->mProgrammeA.mInfo.iUsine, 0);
    int s = 0, t = 0, iPlace = 0;
    p->Bibliotheque().PlaceCourante(s, t, iPlace);
    ASSERT_GE(iPlace, 0);
    ASSERT_LT(iPlace, 64);
    // The first change's place: a factory preset of the same group.
    const int n = p->Bibliotheque().RetourneNombrePreset(7, s, t);
    int iAutre = -1;
    for (int k = 0; k < n && iAutre < 0; ++k)
        if (p->Bibliotheque().SelectionPreset(s, t, k) < CCataloguePresets::kPremierUtilisateur) iAutre = k;
    ASSERT_GE(iAutre, 0) << "the group holds a factory preset";
    p->setParameterAutomated(kParametreAppris, 0.77f);
    const stDossiers d = CopieDossiers(p);
    const stEvenementAudio changements{"program changes one block apart, the second to the preset saved", true,
                                       {Midi(0, 0xC0, iAutre, 0)}, {Midi(0, 0xC0, iPlace, 0)}};
    const int iCourses = CoursesALaMain();
    gTempsReel = true;
    ComparaisonOrdres(*p, d.sUtilisateur, d.sCopie, changements, *Edition("save"), iNiveau, dGraineLfo, iCourses);
    gTempsReel = false;
}

INSTANTIATE_TEST_SUITE_P(Niveaux, Viv3OrdreConcurrentDeuxChangements, ::testing::ValuesIn(tNiveaux),
                         [](const ::testing::TestParamInfo<int>& i) { return "Niveau" + std::to_string(i.param); });

// A MIDI matrix preset under a held note while another thread renames a
// group, renames the program, stores a new preset or a new matrix preset, or
// saves while storing a new matrix preset: the host renders in real time
// around the change's block, and each race releases the edit's thread at
// its own skew from that block (-200 to +400 microseconds), every race from
// the same prepared instance and folder (one forked copy each). The program
// ends with the cells and the number of one serial order.
class Viv3OrdreConcurrentMatriceMidi : public ::testing::TestWithParam<int> {};

TEST_P(Viv3OrdreConcurrentMatriceMidi, UnPresetDeMatriceMidiContreUnEcrivainDonneUnOrdreSerie) {
    const int iNiveau = GetParam();
    const double dGraineLfo = CLfo::sValeurAleat.Valeur();
    CEditeurEnregistreur panneau;
    CInstanceEssai p = InstanceAForker();
    p->AttacheEditeur(&panneau);
    std::string sUtilisateur, sCopie;
    PrepareTable(p, sUtilisateur, sCopie);
    if (HasFatalFailure()) return;
    const stEdition renommageGroupe{"group rename", [](CViv3& v) {
                                        char s[] = "Renamed group";
                                        v.ChangeAllNomGroupe(7, s);
                                    }};
    const int iCourses = CoursesALaMain();
    gTempsReel = true;
    ComparaisonOrdres(*p, sUtilisateur, sCopie, tAudio[3], renommageGroupe, iNiveau, dGraineLfo, iCourses);
    for (const char* n : {"rename", "new preset", "new matrix preset", "save and new matrix preset"})
        ComparaisonOrdres(*p, sUtilisateur, sCopie, tAudio[3], *Edition(n), iNiveau, dGraineLfo, iCourses);
    gTempsReel = false;
}

INSTANTIATE_TEST_SUITE_P(Niveaux, Viv3OrdreConcurrentMatriceMidi, ::testing::ValuesIn(tNiveaux),
                         [](const ::testing::TestParamInfo<int>& i) { return "Niveau" + std::to_string(i.param); });
