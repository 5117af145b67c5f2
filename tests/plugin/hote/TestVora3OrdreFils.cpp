// Writers of the panel racing what the audio thread changes itself, with
// the instrument reached only as a host reaches it: the built module loaded
// with dlopen, its record and dispatcher, and the panel's interface behind
// the record's object (the calls the editor makes). Each case prepares one
// instance; every run (a serial order or a race) is a forked copy of it, so
// that every run starts from the same program and the same folder. In each
// copy the host's thread renders (real time around the event's block), the
// host's event loop ticks the idle timer on a thread of its own during the
// race, and another thread makes the edit, released at its own skew from
// the event's block (-200 to +400 microseconds; the skew is an input, the
// threads still meet by handshakes). Busy processes load the machine
// meanwhile.
// Each race ends as one serial order of the edit and the stream's events
// leaves the instrument: the program's name, the state the host saves, the
// user folder's files and the test note as heard (nothing applied again
// before it), and the test note of a new instance that loaded the state.
// Cases:
// - two program changes one block apart (the second inside the first's
//   fade, to the place of program A's own user preset, edited) against a
//   Save;
// - a MIDI matrix preset under a held note against a group rename, a New, a
//   new matrix preset, and a Save with a new matrix preset;
// - a Save and a state loaded by the host at once (program A its edited
//   user preset; the state that preset's, or the edited program's).
// VORA3_COURSES gives more races per case (by hand); VORA3_CHARGE the busy
// processes (0: none; 4 by default, 1 in a reduced build); VORA3_PANNEAU=0
// leaves the panel closed.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BancVora3.h"
#include "platform/vst/AudioEffect.h"
#include "plugin/CCommandesViv3.h"
#include "plugin/CViv3Fonctions.h"
#include "plugin/IndexParametres.h"
#include "presets/ZoneChunk.h"
#include "support/CasReduits.h"
#include "support/DansUnProcessus.h"

#ifdef VORA3_AVEC_FENETRE
#include <X11/Xlib.h>

#include "platform/vst/AEffEditor.h"
#include "support/vstgui/CServeurXEssai.h"
#endif

using namespace banc_vora3;

// Under ThreadSanitizer, its reports in a run's copy: a copy ends without
// the runtime's own exit status, so the copy hands the count back.
std::atomic<int> gRapportsTsan{0};
#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_on_report(void*) { gRapportsTsan.fetch_add(1); }
#endif

namespace {

constexpr double kFreqEch = 44100.0;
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
// The idle timer's ticks on the event loop's thread during a race: a fixed
// number, a millisecond apart, from the block before the event's.
constexpr int kTicsFil = 24;
// A stored value edited before the Save, and its value.
constexpr int kParametre = 5;
constexpr float kValeurEditee = 0.77f;
// The matrix preset the test stores (after the factory's 0..2), and the
// cell of matrix 160 it changes from the program's: a static patch, louder.
constexpr int kPresetMatrice = 3;
constexpr int kMatrice = 160;
constexpr int kCelluleMatrice = 1;

// The process level the host answers on its rendering thread; every other
// thread is the user's (1).
std::atomic<int> gNiveau{2};
thread_local bool tlRendu = false;

class CHoteNiveau : public CHoteVst {
protected:
    VstIntPtr RepondHote(AEffect* effet, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                         float opt) override {
        if (opcode == audioMasterGetCurrentProcessLevel) return tlRendu ? gNiveau.load() : 1;
        return CHoteVst::RepondHote(effet, opcode, index, value, ptr, opt);
    }
};

// One loaded and started instance in its own folders, its idle timer
// ticked by the host (effIdle), and the panel's interface behind its record.
struct stInstance {
    stInstance() {
        std::filesystem::create_directories(racine.Utilisateur() + "Matrix");
        std::filesystem::create_directories(racine.Utilisateur() + "Sequencer");
        setenv("VORA3_MINUTERIE_MANUELLE", "1", 1);
        if (!hote.Charge(kModule)) return;
        hote.Demarre(kFreqEch, kBloc);
        f = dynamic_cast<CViv3Fonctions*>(static_cast<AudioEffect*>(hote.Effet()->object));
    }
    std::vector<unsigned char> Etat() { return hote.Chunk(); }
    void ChargeEtat(const std::vector<unsigned char>& e) {
        std::vector<unsigned char> b = e;
        hote.Dispatch(effSetChunk, 0, static_cast<VstIntPtr>(b.size()), b.data());
    }
    void Evenements(const std::vector<VstMidiEvent>& e) {
        if (!e.empty()) hote.EnvoieEvenements(e.data(), static_cast<int>(e.size()));
    }
    // Declared first: the folders outlive the module's shutdown.
    CRacine racine;
    CHoteNiveau hote;
    CViv3Fonctions* f = nullptr;
};

// The panel opened in a run's own copy (a private X server started once,
// each copy its own connection, so that no copy shares another's), and
// idled with the timer. Without a window system: no panel.
#ifdef VORA3_AVEC_FENETRE
CServeurXEssai* gServeur = nullptr;
#endif
class CPanneau {
public:
    explicit CPanneau(stInstance& p) : instance(p) {
#ifdef VORA3_AVEC_FENETRE
        pAffichage = gServeur != nullptr ? XOpenDisplay(gServeur->Nom().c_str()) : nullptr;
        if (pAffichage == nullptr) return;
        fenetre = XCreateSimpleWindow(pAffichage, DefaultRootWindow(pAffichage), 0, 0, 1000, 700, 0, 0, 0);
        XMapWindow(pAffichage, fenetre);
        XSync(pAffichage, False);
        ERect* r = nullptr;
        instance.hote.Dispatch(effEditGetRect, 0, 0, &r);
        bOuvert = instance.hote.Dispatch(effEditOpen, 0, 0,
                                         reinterpret_cast<void*>(static_cast<std::uintptr_t>(fenetre))) != 0;
#endif
    }
    ~CPanneau() {
#ifdef VORA3_AVEC_FENETRE
        if (bOuvert) instance.hote.Dispatch(effEditClose);
        if (pAffichage != nullptr) {
            XDestroyWindow(pAffichage, fenetre);
            XCloseDisplay(pAffichage);
        }
#endif
    }
    CPanneau(const CPanneau&) = delete;
    CPanneau& operator=(const CPanneau&) = delete;
    bool Ouvert() const { return bOuvert; }
    // The host's event loop: the timer, and the panel when open.
    void Idle() {
        instance.hote.Dispatch(effIdle);
        if (bOuvert) instance.hote.Dispatch(effEditIdle);
    }

private:
    stInstance& instance;
    bool bOuvert = false;
#ifdef VORA3_AVEC_FENETRE
    Display* pAffichage = nullptr;
    unsigned long fenetre = 0;
#endif
};

// The panel's Save button: pressed and released.
void Sauve(CViv3Fonctions& f) {
    f.setParameterAutomated(SAUVEGARDE, 1.0f);
    f.setParameterAutomated(SAUVEGARDE, 0.0f);
}

// An edit: what another thread does; for an edit made of two writers on two
// threads at once, the serial orders of its parts too.
using tEdition = std::function<void(stInstance&)>;
struct stEdition {
    std::string sNom;
    tEdition f;
    // The parts, one after the other in either order, the stream's events
    // possibly between them; empty: f is one edit.
    std::vector<tEdition> tParties = {};
};

// Two writers at once: the first on a thread of its own.
stEdition DeuxEcrivains(const std::string& sNom, tEdition a, tEdition b) {
    return {sNom,
            [a, b](stInstance& v) {
                std::thread t([&] { a(v); });
                b(v);
                t.join();
            },
            {a, b}};
}

// A serial order: what is done before the event's block, and what after
// block iBloc (null: nothing).
struct stSerie {
    std::string sNom;
    tEdition fAvant, fApres;
    int iBloc = kBlocMidi;
};

tEdition Suite(tEdition a, tEdition b) {
    return [a, b](stInstance& v) {
        a(v);
        b(v);
    };
}

// Every serial order of an edit and the stream's events: the edit (or
// each order of its parts) before the event's block, or after it or a
// later block the edit's thread may end in before the meeting; for two
// parts, the first before the event and the other after such a block.
std::vector<stSerie> Series(const stEdition& e) {
    std::vector<stSerie> v;
    std::vector<std::pair<std::string, tEdition>> tEntiers;
    if (e.tParties.empty()) tEntiers.push_back({"edit", e.f});
    for (std::size_t i = 0; i < e.tParties.size(); ++i)
        for (std::size_t j = 0; j < e.tParties.size(); ++j)
            if (i != j)
                tEntiers.push_back({"parts " + std::to_string(i) + ", " + std::to_string(j),
                                    Suite(e.tParties[i], e.tParties[j])});
    // The likeliest first (they are rendered when first needed): the
    // edit whole before the event, then whole or cut by the event at each
    // block from the event's on.
    for (const auto& [n, f] : tEntiers) v.push_back({n + " before", f, nullptr});
    for (int b = kBlocMidi; b < kBlocRencontre; ++b) {
        for (const auto& [n, f] : tEntiers) v.push_back({n + " after block " + std::to_string(b), nullptr, f, b});
        for (std::size_t i = 0; i < e.tParties.size(); ++i)
            for (std::size_t j = 0; j < e.tParties.size(); ++j)
                if (i != j)
                    v.push_back({"part " + std::to_string(i) + " before, part " + std::to_string(j) + " after block " +
                                     std::to_string(b),
                                 e.tParties[i], e.tParties[j], b});
    }
    return v;
}

// What the stream does: a note held from the first block, the events of
// the event's block and of the next one.
struct stFlux {
    std::vector<VstMidiEvent> ev, evApres;
};

struct stResultat {
    std::string sNom;
    std::vector<unsigned char> etat;
    std::string sFichiers;
    double dRms = 0.0;
    double dRmsNeuve = 0.0;
    bool bPanneau = false;
    int iRapportsTsan = 0;
    // The panel's message line (told, not compared).
    std::string sMessage;
};

// The user folder's files (sub-folders too), each relative name with its
// bytes, in name order.
std::string Fichiers(const std::string& sDossier) {
    std::map<std::string, std::string> m;
    std::error_code e;
    for (auto it = std::filesystem::recursive_directory_iterator(sDossier, e);
         !e && it != std::filesystem::recursive_directory_iterator(); it.increment(e)) {
        if (!it->is_regular_file()) continue;
        std::ifstream f(it->path(), std::ios::binary);
        std::ostringstream o;
        o << f.rdbuf();
        m[std::filesystem::relative(it->path(), sDossier).string()] = o.str();
    }
    std::string r;
    for (const auto& [n, c] : m) r += n + '\n' + c + '\n';
    return r;
}

// The notes of every render at block b (the event's own in stFlux).
std::vector<VstMidiEvent> Notes(int b) {
    if (b == 0) return {Midi(0, 0x90, 48, 100)};
    if (b == kBlocRelache) return {Midi(0, 0xB0, 123 + 1, 0)};
    return {};
}

// The test note's RMS over its blocks.
double NoteEssai(stInstance& p) {
    std::vector<float> g(kBloc), d(kBloc);
    float* s[2] = {g.data(), d.data()};
    double dSomme = 0.0;
    for (int b = 0; b < kBlocsNoteEssai; ++b) {
        if (b == 0) p.Evenements({Midi(0, 0x90, 57, 100)});
        p.hote.Traite(nullptr, s, kBloc);
        for (int i = 0; i < kBloc; ++i) dSomme += double(g[i]) * g[i] + double(d[i]) * d[i];
        p.hote.Dispatch(effIdle);
    }
    return std::sqrt(dSomme / (2.0 * kBloc * kBlocsNoteEssai));
}

// The test note on a new instance (same folders) that loaded the state
// before its first block, with the same notes and stream events.
double NoteInstanceNeuve(const std::vector<unsigned char>& etat, const stFlux& flux) {
    stInstance q;
    if (q.f == nullptr) return -1.0;
    q.ChargeEtat(etat);
    std::vector<float> g(kBloc), d(kBloc);
    float* s[2] = {g.data(), d.data()};
    for (int b = 0; b < kBlocNoteEssai; ++b) {
        q.Evenements(Notes(b));
        if (b == kBlocMidi) q.Evenements(flux.ev);
        if (b == kBlocMidi + 1) q.Evenements(flux.evApres);
        q.hote.Traite(nullptr, s, kBloc);
        q.hote.Dispatch(effIdle);
    }
    return NoteEssai(q);
}

using tHorloge = std::chrono::steady_clock;

// One run in a forked copy of p: a serial order (pSerie), or the edit
// racing the stream, released at iDecalageUs from the event's block.
stResultat Rendu(stInstance& p, const stFlux& flux, const stSerie* pSerie, const tEdition& edition, int iNiveau,
                 int iDecalageUs = 0) {
    const bool bCourse = pSerie == nullptr;
    const std::vector<float> v = DansUnProcessus([&] {
        CPanneau panneau(p);
        tlRendu = true;
        gNiveau.store(iNiveau);
        std::vector<float> g(kBloc), d(kBloc);
        float* s[2] = {g.data(), d.data()};
        std::atomic<int> iDepart{0};
        std::atomic<tHorloge::rep> iDepartEdition{0};
        std::thread fil, tics;
        if (bCourse)
            fil = std::thread([&] {
                while (iDepart.load(std::memory_order_acquire) == 0) std::this_thread::yield();
                const tHorloge::time_point t{tHorloge::duration{iDepartEdition.load(std::memory_order_acquire)}};
                while (tHorloge::now() < t) std::this_thread::yield();
                edition(p);
            });
        const auto dureeBloc = std::chrono::microseconds(static_cast<long>(1e6 * kBloc / kFreqEch));
        tHorloge::time_point tBloc = tHorloge::now();
        for (int b = 0; b < kBlocNoteEssai; ++b) {
            // Live around the event's block, as fast as it comes elsewhere.
            if (b >= kBlocMidi - 1 && b <= kBlocRencontre) {
                std::this_thread::sleep_until(tBloc);
                tBloc += dureeBloc;
            } else {
                tBloc = tHorloge::now() + dureeBloc;
            }
            if (bCourse && b == kBlocMidi - 1)
                tics = std::thread([&panneau] {
                    for (int k = 0; k < kTicsFil; ++k) {
                        panneau.Idle();
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    }
                });
            if (b == kBlocRencontre && tics.joinable()) tics.join();
            p.Evenements(Notes(b));
            if (b == kBlocMidi) {
                if (!bCourse && pSerie->fAvant) pSerie->fAvant(p);
                if (bCourse) {
                    const tHorloge::time_point t0 = tHorloge::now();
                    const auto dec = std::chrono::microseconds(iDecalageUs);
                    iDepartEdition.store((t0 + std::max(dec, decltype(dec){0})).time_since_epoch().count(),
                                         std::memory_order_release);
                    iDepart.store(1, std::memory_order_release);
                    while (tHorloge::now() < t0 - std::min(dec, decltype(dec){0})) std::this_thread::yield();
                }
                p.Evenements(flux.ev);
            }
            if (b == kBlocMidi + 1) p.Evenements(flux.evApres);
            if (b == kBlocRencontre && fil.joinable()) fil.join();
            p.hote.Traite(nullptr, s, kBloc);
            if (!bCourse && pSerie->fApres && b == pSerie->iBloc) pSerie->fApres(p);
            if (!tics.joinable()) panneau.Idle();
        }
        const double dRms = NoteEssai(p);
        char sNom[256] = {};
        p.hote.Dispatch(effGetProgramName, 0, 0, sNom);
        const std::vector<unsigned char> etat = p.Etat();
        const std::string sFichiers = Fichiers(p.racine.Utilisateur());
        char sMessage[512] = {};
        p.f->RetourneEchec(sMessage, sizeof sMessage);
        std::vector<float> r;
        r.push_back(static_cast<float>(dRms));
        r.push_back(static_cast<float>(NoteInstanceNeuve(etat, flux)));
        r.push_back(panneau.Ouvert() ? 1.0f : 0.0f);
        r.push_back(static_cast<float>(gRapportsTsan.load()));
        r.push_back(static_cast<float>(std::strlen(sNom)));
        for (const char* c = sNom; *c != 0; ++c) r.push_back(static_cast<float>(static_cast<unsigned char>(*c)));
        r.push_back(static_cast<float>(etat.size()));
        for (unsigned char c : etat) r.push_back(static_cast<float>(c));
        r.push_back(static_cast<float>(std::strlen(sMessage)));
        for (const char* c = sMessage; *c != 0; ++c) r.push_back(static_cast<float>(static_cast<unsigned char>(*c)));
        for (unsigned char c : sFichiers) r.push_back(static_cast<float>(c));
        return r;
    });
    stResultat r;
    if (v.size() < 6) return r;
    r.dRms = v[0];
    r.dRmsNeuve = v[1];
    r.bPanneau = v[2] != 0.0f;
    r.iRapportsTsan = static_cast<int>(v[3]);
    std::size_t i = 5;
    const std::size_t nNom = static_cast<std::size_t>(v[4]);
    for (; i < v.size() && r.sNom.size() < nNom; ++i) r.sNom.push_back(static_cast<char>(static_cast<unsigned char>(v[i])));
    if (i >= v.size()) return r;
    const std::size_t n = static_cast<std::size_t>(v[i++]);
    for (; i < v.size() && r.etat.size() < n; ++i) r.etat.push_back(static_cast<unsigned char>(v[i]));
    if (i >= v.size()) return r;
    const std::size_t nMessage = static_cast<std::size_t>(v[i++]);
    for (; i < v.size() && r.sMessage.size() < nMessage; ++i)
        r.sMessage.push_back(static_cast<char>(static_cast<unsigned char>(v[i])));
    for (; i < v.size(); ++i) r.sFichiers.push_back(static_cast<char>(static_cast<unsigned char>(v[i])));
    return r;
}

bool ProcheRms(double a, double b) { return std::fabs(a - b) <= kToleranceRms * std::max(a, 1e-6); }

bool Egal(const stResultat& a, const stResultat& b) {
    return a.sNom == b.sNom && a.etat == b.etat && a.sFichiers == b.sFichiers && ProcheRms(a.dRms, b.dRms) &&
           ProcheRms(a.dRmsNeuve, b.dRmsNeuve);
}

std::size_t PremierEcart(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return i;
}

// The information files' names in a listing of files (the presets stored).
std::string Presets(const std::string& sFichiers) {
    std::string r;
    std::istringstream in(sFichiers);
    for (std::string l; std::getline(in, l);)
        if (l.size() > 4 && l.compare(0, 6, "preset") == 0 && l.compare(l.size() - 4, 4, ".inf") == 0) r += l + " ";
    return r;
}

// The first line where two listings of files differ, with the file it is in.
std::string EcartFichiers(const std::string& a, const std::string& b) {
    std::istringstream ia(a), ib(b);
    std::string la, lb, sFichier;
    while (true) {
        const bool ba = static_cast<bool>(std::getline(ia, la));
        const bool bb = static_cast<bool>(std::getline(ib, lb));
        if (!ba && !bb) return "";
        if (!ba || !bb || la != lb) return "in " + sFichier + ": \"" + (ba ? la : "") + "\" / \"" + (bb ? lb : "") + "\"";
        if (la.compare(0, 6, "preset") == 0 || la.compare(0, 6, "Matrix") == 0 || la.compare(0, 9, "Sequencer") == 0)
            sFichier = la;
    }
}

std::string Decrit(const stResultat& r) {
    return "name \"" + r.sNom + "\", message \"" + r.sMessage + "\", presets " + Presets(r.sFichiers) + "rms " + std::to_string(r.dRms) +
           ", new instance " + std::to_string(r.dRmsNeuve);
}

// Busy processes that keep the cores loaded while they live.
class CChargeMachine {
public:
    CChargeMachine() {
        const char* s = std::getenv("VORA3_CHARGE");
        const int n = s != nullptr ? std::atoi(s) : cas_reduits::Nombre(4, 1);
        for (int i = 0; i < n; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                volatile unsigned long long x = 0;
                for (;;) x = x * 6364136223846793005ull + 1;
            }
            if (pid > 0) tPid.push_back(pid);
        }
    }
    ~CChargeMachine() {
        for (pid_t pid : tPid) kill(pid, SIGKILL);
        for (pid_t pid : tPid) waitpid(pid, nullptr, 0);
    }
    CChargeMachine(const CChargeMachine&) = delete;
    CChargeMachine& operator=(const CChargeMachine&) = delete;

private:
    std::vector<pid_t> tPid;
};

// Races per case: a few in the normal build, one in a reduced one;
// VORA3_COURSES by hand.
int Courses() {
    const char* s = std::getenv("VORA3_COURSES");
    const int n = s != nullptr ? std::atoi(s) : 0;
    return n > 0 ? n : cas_reduits::Nombre(3, 1);
}

// What a case prepares its instance as.
enum class ePreparation {
    // Program A a user preset of its own (as a host restores it), parameter
    // 5 edited.
    PresetUtilisateurEdite,
    // Matrix preset 3 stored with a cell program A does not have.
    PresetMatrice,
};

// What the prepared instance tells the case: the stream's events and the
// states a host loads.
struct stPrepare {
    int iPlace = -1;
    std::vector<unsigned char> etatPreset, etatEdite;
};

void Prepare(stInstance& p, ePreparation e, stPrepare& r) {
    ASSERT_NE(p.f, nullptr) << "the panel's interface behind the record";
    CViv3Fonctions& f = *p.f;
    // The stamps and revisions a store draws come from a generator set
    // going here: every run's process draws the same ones.
    f.NouveauPreset(0);
    if (e == ePreparation::PresetUtilisateurEdite) {
        ASSERT_EQ(f.RetourneUsineCourant(), 0);
        r.etatPreset = p.Etat();
        p.ChargeEtat(r.etatPreset);
        r.iPlace = f.RetournePresetCourant();
        ASSERT_GE(r.iPlace, 0);
        ASSERT_LT(r.iPlace, 64);
        f.setParameterAutomated(kParametre, kValeurEditee);
        r.etatEdite = p.Etat();
        ASSERT_NE(r.etatEdite, r.etatPreset);
    } else {
        const std::vector<unsigned char> avant = p.Etat();
        const int n = CCommandesViv3::CellulesMatrice(kMatrice);
        std::vector<float> c(static_cast<std::size_t>(n));
        f.GetMatriceFloat(kMatrice, c.data(), n);
        c[kCelluleMatrice] = c[kCelluleMatrice] > 0.5f ? 0.0f : 1.0f;
        f.SetMatriceFloat(kMatrice, c.data(), n);
        f.NouveauPresetMatrice(0);
        ASSERT_EQ(f.RetournePresetMatriceCourant(), kPresetMatrice);
        p.ChargeEtat(avant);
    }
    // A few blocks and ticks: the follow-ups of the loads done.
    std::vector<float> g(kBloc), d(kBloc);
    float* s[2] = {g.data(), d.data()};
    for (int b = 0; b < 8; ++b) {
        p.hote.Traite(nullptr, s, kBloc);
        p.hote.Dispatch(effIdle);
    }
}

// A word of program A in a state (0 when the state is too short).
int MotProgrammeA(const std::vector<unsigned char>& e, std::size_t iDecalage) {
    const std::size_t i = offsetof(ZoneChunk_3_0, mProgrammeA) + iDecalage;
    int v = 0;
    if (e.size() >= i + sizeof v) std::memcpy(&v, e.data() + i, sizeof v);
    return v;
}

struct stCas {
    const char* sNom;
    int iNiveau;
    ePreparation ePrep;
    // The stream's events and the edit, from what the preparation found.
    std::function<stFlux(const stPrepare&)> fFlux;
    std::function<stEdition(const stPrepare&)> fEdition;
};

stFlux DeuxChangements(const stPrepare& r) {
    // The first to place 2 (a factory preset of the group), the second
    // inside its fade to program A's own preset.
    const int iPremier = r.iPlace == 2 ? 1 : 2;
    return {{Midi(0, 0xC0, iPremier, 0)}, {Midi(0, 0xC0, r.iPlace, 0)}};
}
stFlux MatriceMidi(const stPrepare&) { return {{Midi(0, 0xC0, 64 + kPresetMatrice, 0)}, {}}; }
stFlux NoteSeule(const stPrepare&) { return {}; }

stEdition Sauvegarde(const stPrepare&) {
    return {"save", [](stInstance& v) { Sauve(*v.f); }};
}
stEdition RenommageGroupe(const stPrepare&) {
    return {"group rename", [](stInstance& v) {
                char s[] = "Renamed group";
                v.f->ChangeAllNomGroupe(7, s);
            }};
}
stEdition Nouveau(const stPrepare&) {
    return {"new preset", [](stInstance& v) { v.f->NouveauPreset(0); }};
}
stEdition NouveauMatrice(const stPrepare&) {
    return {"new matrix preset", [](stInstance& v) { v.f->NouveauPresetMatrice(0); }};
}
stEdition SauvegardeEtNouveauMatrice(const stPrepare&) {
    return DeuxEcrivains(
        "save and new matrix preset", [](stInstance& v) { Sauve(*v.f); },
        [](stInstance& v) { v.f->NouveauPresetMatrice(0); });
}
stEdition SauvegardeEtEtatPreset(const stPrepare& r) {
    const std::vector<unsigned char> e = r.etatPreset;
    return DeuxEcrivains(
        "save and setChunk of the preset's state", [](stInstance& v) { Sauve(*v.f); },
        [e](stInstance& v) { v.ChargeEtat(e); });
}
stEdition SauvegardeEtEtatEdite(const stPrepare& r) {
    const std::vector<unsigned char> e = r.etatEdite;
    return DeuxEcrivains(
        "save and setChunk of the edited program's state", [](stInstance& v) { Sauve(*v.f); },
        [e](stInstance& v) { v.ChargeEtat(e); });
}

const stCas tCas[] = {
    {"DeuxChangementsSauvegardeNiveau2", 2, ePreparation::PresetUtilisateurEdite, DeuxChangements, Sauvegarde},
    {"DeuxChangementsSauvegardeNiveau4", 4, ePreparation::PresetUtilisateurEdite, DeuxChangements, Sauvegarde},
    {"MatriceMidiRenommageGroupeNiveau2", 2, ePreparation::PresetMatrice, MatriceMidi, RenommageGroupe},
    {"MatriceMidiNouveauNiveau4", 4, ePreparation::PresetMatrice, MatriceMidi, Nouveau},
    {"MatriceMidiNouveauMatriceNiveau4", 4, ePreparation::PresetMatrice, MatriceMidi, NouveauMatrice},
    {"MatriceMidiSauvegardeEtNouveauMatriceNiveau2", 2, ePreparation::PresetMatrice, MatriceMidi,
     SauvegardeEtNouveauMatrice},
    {"SauvegardeEtEtatDuPresetNiveau2", 2, ePreparation::PresetUtilisateurEdite, NoteSeule, SauvegardeEtEtatPreset},
    {"SauvegardeEtEtatEditeNiveau2", 2, ePreparation::PresetUtilisateurEdite, NoteSeule, SauvegardeEtEtatEdite},
};

void PrintTo(const stCas& c, std::ostream* o) { *o << c.sNom; }

class Vora3OrdreSerieFils : public ::testing::TestWithParam<stCas> {};

TEST_P(Vora3OrdreSerieFils, UneCourseDonneUnOrdreSerie) {
    const stCas& c = GetParam();
    stInstance p;
    ASSERT_NE(p.f, nullptr) << p.hote.Erreur();
    stPrepare prep;
    Prepare(p, c.ePrep, prep);
    if (HasFatalFailure()) return;
    const stFlux flux = c.fFlux(prep);
    const stEdition e = c.fEdition(prep);
    const std::string sUtilisateur = p.racine.Utilisateur();
    const std::string sCopie = p.racine.sRacine + "/copie-utilisateur";
    std::filesystem::copy(sUtilisateur, sCopie, std::filesystem::copy_options::recursive);
    const auto restaure = [&] {
        std::filesystem::remove_all(sUtilisateur);
        std::filesystem::copy(sCopie, sUtilisateur, std::filesystem::copy_options::recursive);
    };
#ifdef VORA3_AVEC_FENETRE
    // The panel open in every run, unless VORA3_PANNEAU=0.
    CServeurXEssai serveur;
    const char* sPanneau = std::getenv("VORA3_PANNEAU");
    if ((sPanneau == nullptr || std::atoi(sPanneau) != 0) && serveur.Demarre()) {
        setenv("DISPLAY", serveur.Nom().c_str(), 1);
        gServeur = &serveur;
    }
    struct stFin {
        ~stFin() { gServeur = nullptr; }
    } fin;
#endif
    CChargeMachine charge;
    // The serial orders' results, each rendered when first needed (most
    // races end as the first few).
    const std::vector<stSerie> series = Series(e);
    std::vector<stResultat> tSerie(series.size());
    std::vector<bool> tFaits(series.size(), false);
    const auto serie = [&](std::size_t k) -> const stResultat& {
        if (!tFaits[k]) {
            tSerie[k] = Rendu(p, flux, &series[k], nullptr, c.iNiveau);
            restaure();
            tFaits[k] = true;
            EXPECT_FALSE(tSerie[k].etat.empty()) << e.sNom << ", " << series[k].sNom;
            EXPECT_EQ(tSerie[k].iRapportsTsan, 0) << series[k].sNom << ": ThreadSanitizer's reports (above)";
        }
        return tSerie[k];
    };
    // The stream's events do what the case is about: in the first serial
    // order (the edit before them) program A ends on its own user preset,
    // or on the matrix preset the stream chose.
    if (c.ePrep == ePreparation::PresetUtilisateurEdite) {
        EXPECT_GE(MotProgrammeA(serie(0).etat, offsetof(ParamProgramme_3_0, mInfo.iNumeroPreset)), 1000);
    } else {
        EXPECT_EQ(MotProgrammeA(serie(0).etat, offsetof(ParamProgramme_3_0, mParametres.iNumPresetMatrice)),
                  kPresetMatrice);
    }
    // A serial run is the same every time: checked in the runs by hand
    // (VORA3_COURSES), which count races.
    if (std::getenv("VORA3_COURSES") != nullptr) {
        const stResultat r = Rendu(p, flux, &series[0], nullptr, c.iNiveau);
        restaure();
        ASSERT_TRUE(Egal(r, serie(0))) << "a serial order run twice: " << Decrit(r) << " / " << Decrit(serie(0))
                                       << ", first byte apart " << PremierEcart(r.etat, serie(0).etat);
    }
    std::mt19937 generateur(12345u);
    std::uniform_int_distribution<int> decalage(-200, 400);
    const int n = Courses();
    int iFautes = 0;
    for (int k = 0; k < n; ++k) {
        const int iDecalage = decalage(generateur);
        const stResultat r = Rendu(p, flux, nullptr, e.f, c.iNiveau, iDecalage);
        restaure();
        EXPECT_EQ(r.iRapportsTsan, 0) << "race " << k << ": ThreadSanitizer's reports (above)";
        bool bSerie = false;
        for (std::size_t k = 0; k < series.size() && !bSerie; ++k) bSerie = Egal(r, serie(k));
        if (bSerie) continue;
        ++iFautes;
        // The nearest serial order: the one whose state differs latest.
        std::size_t iProche = 0;
        for (std::size_t s = 1; s < tSerie.size(); ++s)
            if (PremierEcart(r.etat, tSerie[s].etat) > PremierEcart(r.etat, tSerie[iProche].etat)) iProche = s;
        const stResultat& s = tSerie[iProche];
        const std::size_t i = PremierEcart(r.etat, s.etat);
        ADD_FAILURE() << c.sNom << " (" << e.sNom << "), race " << k << " released at " << iDecalage
                      << " us: " << Decrit(r) << "; nearest serial order (" << series[iProche].sNom << "): "
                      << Decrit(s) << "; state " << (r.etat == s.etat ? "equal" : "first byte apart " + std::to_string(i))
                      << (i < r.etat.size() && i < s.etat.size()
                              ? " (" + std::to_string(r.etat[i]) + " / " + std::to_string(s.etat[i]) + ")"
                              : std::string())
                      << ", files " << (r.sFichiers == s.sFichiers ? "equal" : "differ " + EcartFichiers(r.sFichiers, s.sFichiers));
    }
    std::printf("[ rate ] %s%s: %d of %d races not a serial order\n", c.sNom,
                serie(0).bPanneau ? " (panel open)" : "", iFautes, n);
    EXPECT_EQ(iFautes, 0);
}

INSTANTIATE_TEST_SUITE_P(Cas, Vora3OrdreSerieFils, ::testing::ValuesIn(tCas),
                         [](const ::testing::TestParamInfo<stCas>& i) { return std::string(i.param.sNom); });

}  // namespace
