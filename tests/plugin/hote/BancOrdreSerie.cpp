// The bench of the races between the panel's writers and what the audio
// thread changes itself: each run a forked copy of the prepared instance,
// its threads met by handshakes, and what the run leaves handed back to the
// parent for comparison with every serial order.

#include "BancOrdreSerie.h"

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
#include <map>
#include <sstream>
#include <thread>

#include "platform/vst/AudioEffect.h"
#include "plugin/CCommandesViv3.h"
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
// Counts each report the sanitizer runtime raises in this process; Rendu copies the count into the
// result it hands back, so the parent learns of reports made inside a forked copy.
extern "C" void __tsan_on_report(void*) { gRapportsTsan.fetch_add(1); }
#endif

namespace banc_ordre_serie {

namespace {

// The process level the host answers on its rendering thread; every other
// thread is the user's (1).
std::atomic<int> gNiveau{2};
// Set only on the thread that runs a copy's render loop (Rendu sets it inside the copy), so
// RepondHote answers gNiveau there and 1 on every other thread, the edit and tick threads
// included.
thread_local bool tlRendu = false;

// The panel opened in a run's own copy (a private X server started once,
// each copy its own connection, so that no copy shares another's), and
// idled with the timer. Without a window system: no panel.
class CPanneau {
public:
    // With no server, or a connection that fails, nothing opens: Ouvert stays false and Idle sends
    // only effIdle. The window is mapped and synced before effEditOpen so that it exists on the
    // server when the editor attaches to it; the rect from effEditGetRect is not read.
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
    // Closes the editor before destroying the window it was opened in, then drops this copy's own
    // connection.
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
    // Held by reference: the panel must not outlive the instance it dispatches to.
    stInstance& instance;
    bool bOuvert = false;
#ifdef VORA3_AVEC_FENETRE
    Display* pAffichage = nullptr;
    unsigned long fenetre = 0;
#endif
};

// Runs a then b on the calling thread, one serial order for a pair of writers; for example,
// Suite(parts[1], parts[0]) runs part 1 and then part 0.
tEdition Suite(tEdition a, tEdition b) {
    return [a, b](stInstance& v) {
        a(v);
        b(v);
    };
}

// The user folder's files (sub-folders too), each relative name with its
// bytes, in name order.
std::string Fichiers(const std::string& sDossier) {
    // The map orders entries by relative name, so the listing does not depend on directory
    // iteration order, and two runs that leave the same files give the same string.
    std::map<std::string, std::string> m;
    std::error_code e;
    // Iteration stops at the first error (e set) rather than throwing, so an unreadable entry ends
    // the listing there.
    for (auto it = std::filesystem::recursive_directory_iterator(sDossier, e);
         !e && it != std::filesystem::recursive_directory_iterator(); it.increment(e)) {
        if (!it->is_regular_file()) continue;
        std::ifstream f(it->path(), std::ios::binary);
        std::ostringstream o;
        o << f.rdbuf();
        // Each entry becomes a name line, then its bytes, then a newline; NumerosSautes and
        // EcartFichiers read the listing in this form.
        m[std::filesystem::relative(it->path(), sDossier).string()] = o.str();
    }
    std::string r;
    for (const auto& [n, c] : m) r += n + '\n' + c + '\n';
    return r;
}

// The notes of every render at block b (the event's own in stFlux).
std::vector<VstMidiEvent> Notes(int b, const stFlux& flux) {
    // A note-on for note 48 only at block 0 and only when the stream holds a note, a control
    // change at kBlocRelache, and nothing on any other block.
    if (b == 0 && flux.bNoteTenue) return {Midi(0, 0x90, 48, 100)};
    if (b == kBlocRelache) return {Midi(0, 0xB0, 123 + 1, 0)};
    return {};
}

// The test note's RMS over its blocks.
double NoteEssai(stInstance& p) {
    std::vector<float> g(kBloc), d(kBloc);
    float* s[2] = {g.data(), d.data()};
    double dSomme = 0.0;
    // Note 57 starts on the first block and is never released. The RMS divides the summed squares
    // of both channels by 2 × kBloc × kBlocsNoteEssai samples.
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
    // -1.0 marks an instance whose module did not load.
    if (q.f == nullptr) return -1.0;
    q.ChargeEtat(etat);
    std::vector<float> g(kBloc), d(kBloc);
    float* s[2] = {g.data(), d.data()};
    // Replays the same notes and stream events at the same blocks as Rendu but with no edit, so a
    // difference from the run's own note comes only through the loaded state.
    for (int b = 0; b < kBlocNoteEssai; ++b) {
        q.Evenements(Notes(b, flux));
        if (b == kBlocMidi) q.Evenements(flux.ev);
        if (b == kBlocMidi + 1) q.Evenements(flux.evApres);
        q.hote.Traite(nullptr, s, kBloc);
        q.hote.Dispatch(effIdle);
    }
    return NoteEssai(q);
}

using tHorloge = std::chrono::steady_clock;

// The tolerance scales with a, not b, floored at 1e-6 so that two near-silent values still compare
// equal.
bool ProcheRms(double a, double b) { return std::fabs(a - b) <= kToleranceRms * std::max(a, 1e-6); }

// The information files' names in a listing of files (the presets stored).
std::string Presets(const std::string& sFichiers) {
    // Keeps the lines that start with "preset" and end in ".inf"; files in sub-folders carry a
    // folder prefix, so they are not listed.
    std::string r;
    std::istringstream in(sFichiers);
    for (std::string l; std::getline(in, l);)
        if (l.size() > 4 && l.compare(0, 6, "preset") == 0 && l.compare(l.size() - 4, 4, ".inf") == 0) r += l + " ";
    return r;
}

}  // namespace

VstIntPtr CHoteNiveau::RepondHote(AEffect* effet, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                  float opt) {
    // Only a copy's render thread sees the level under test; every other thread is answered 1.
    if (opcode == audioMasterGetCurrentProcessLevel) return tlRendu ? gNiveau.load() : 1;
    return CHoteVst::RepondHote(effet, opcode, index, value, ptr, opt);
}

// The Matrix and Sequencer folders and the manual-timer variable are set before the module loads.
// When Charge fails, f is not set, and callers check it against null.
stInstance::stInstance() {
    std::filesystem::create_directories(racine.Utilisateur() + "Matrix");
    std::filesystem::create_directories(racine.Utilisateur() + "Sequencer");
    setenv("VORA3_MINUTERIE_MANUELLE", "1", 1);
    if (!hote.Charge(kModule)) return;
    hote.Demarre(kFreqEch, kBloc);
    // The AudioEffect behind the AEffect's object pointer, cast down to CViv3Fonctions;
    // dynamic_cast gives null if it is not one.
    f = dynamic_cast<CViv3Fonctions*>(static_cast<AudioEffect*>(hote.Effet()->object));
}
std::vector<unsigned char> stInstance::Etat() { return hote.Chunk(); }
void stInstance::ChargeEtat(const std::vector<unsigned char>& e) {
    // effSetChunk takes a non-const pointer, so the dispatch gets a copy and the caller's vector
    // is left untouched.
    std::vector<unsigned char> b = e;
    hote.Dispatch(effSetChunk, 0, static_cast<VstIntPtr>(b.size()), b.data());
}
void stInstance::Evenements(const std::vector<VstMidiEvent>& e) {
    // An empty list sends nothing to the host.
    if (!e.empty()) hote.EnvoieEvenements(e.data(), static_cast<int>(e.size()));
}

#ifdef VORA3_AVEC_FENETRE
CServeurXEssai* gServeur = nullptr;
#endif

// Pulses SAUVEGARDE to 1 and back to 0 through the automated path, so each call leaves it at 0 for
// the next.
void Sauve(CViv3Fonctions& f) {
    f.setParameterAutomated(SAUVEGARDE, 1.0f);
    f.setParameterAutomated(SAUVEGARDE, 0.0f);
}

// The race edit runs a on a new thread and b on the caller, joining before it returns, so the
// scheduler alone decides which runs first. The parts {a, b} let Series build the serial orders to
// compare against.
stEdition DeuxEcrivains(const std::string& sNom, tEdition a, tEdition b) {
    return {sNom,
            [a, b](stInstance& v) {
                std::thread t([&] { a(v); });
                b(v);
                t.join();
            },
            {a, b}};
}

// Builds the serial orders: each whole before the event; each whole after each block from
// kBlocMidi up to but not including kBlocRencontre; one part before and another after such a
// block; and two parts after two distinct such blocks, the second part's block strictly later.
std::vector<stSerie> Series(const stEdition& e) {
    std::vector<stSerie> v;
    std::vector<std::pair<std::string, tEdition>> tEntiers;
    // An edit with parts is never run whole here, only as its ordered pairs of distinct parts; an
    // edit with exactly one part yields no series at all.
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
        // Here fAvant is null: the whole edit runs only after block b's render.
        for (const auto& [n, f] : tEntiers) v.push_back({n + " after block " + std::to_string(b), nullptr, f, b});
        for (std::size_t i = 0; i < e.tParties.size(); ++i)
            for (std::size_t j = 0; j < e.tParties.size(); ++j)
                if (i != j)
                    v.push_back({"part " + std::to_string(i) + " before, part " + std::to_string(j) + " after block " +
                                     std::to_string(b),
                                 e.tParties[i], e.tParties[j], b});
    }
    // b2 starts at b + 1, so the second part always comes at a later block than the first.
    for (int b = kBlocMidi; b < kBlocRencontre; ++b)
        for (int b2 = b + 1; b2 < kBlocRencontre; ++b2)
            for (std::size_t i = 0; i < e.tParties.size(); ++i)
                for (std::size_t j = 0; j < e.tParties.size(); ++j)
                    if (i != j)
                        v.push_back({"part " + std::to_string(i) + " after block " + std::to_string(b) + ", part " +
                                         std::to_string(j) + " after block " + std::to_string(b2),
                                     nullptr, e.tParties[i], b, e.tParties[j], b2});
    return v;
}

// The whole run happens in a forked copy, so the prepared p in the parent is left as it was for
// the next run. With pSerie null it races edition on its own thread; otherwise it runs the serial
// order's parts on the render thread. The result comes back as floats: RMS, new-instance RMS,
// panel, report count, name length and bytes, state size and bytes, message length and bytes, then
// the listing's bytes to the end.
stResultat Rendu(stInstance& p, const stFlux& flux, const stSerie* pSerie, const tEdition& edition, int iNiveau,
                 int iDecalageUs) {
    const bool bCourse = pSerie == nullptr;
    const std::vector<float> v = DansUnProcessus([&] {
        CPanneau panneau(p);
        tlRendu = true;
        gNiveau.store(iNiveau);
        std::vector<float> g(kBloc), d(kBloc);
        float* s[2] = {g.data(), d.data()};
        // iDepart signals that the edit's start time is stored in iDepartEdition; release on store
        // and acquire on load make the thread read the time stored before the flag.
        std::atomic<int> iDepart{0};
        // The start time kept as the clock's tick count, which fits an atomic.
        std::atomic<tHorloge::rep> iDepartEdition{0};
        std::thread fil, tics;
        if (bCourse)
            fil = std::thread([&] {
                while (iDepart.load(std::memory_order_acquire) == 0) std::this_thread::yield();
                const tHorloge::time_point t{tHorloge::duration{iDepartEdition.load(std::memory_order_acquire)}};
                while (tHorloge::now() < t) std::this_thread::yield();
                edition(p);
            });
        // One block's length in microseconds; for instance, 441 samples at 44100 Hz give 10000.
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
            // The tick thread starts one block before the event and is joined at kBlocRencontre;
            // while it runs, the loop does not idle the panel itself (at the end of the loop
            // body), so idles come from one thread at a time.
            if (bCourse && b == kBlocMidi - 1)
                tics = std::thread([&panneau] {
                    for (int k = 0; k < kTicsFil; ++k) {
                        panneau.Idle();
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    }
                });
            if (b == kBlocRencontre && tics.joinable()) tics.join();
            p.Evenements(Notes(b, flux));
            if (b == kBlocMidi) {
                if (!bCourse && pSerie->fAvant) pSerie->fAvant(p);
                if (bCourse) {
                    // A positive offset lets the events go at t0 and the edit at t0 + offset; a
                    // negative one lets the edit start at t0 while this thread waits until t0 +
                    // |offset| before sending the events. For example, -200 µs sends the events
                    // 200 µs after the edit may start.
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
            // The race edit is joined before the render at kBlocRencontre, so every run has
            // finished its edit by the same block.
            if (b == kBlocRencontre && fil.joinable()) fil.join();
            p.hote.Traite(nullptr, s, kBloc);
            // Serial parts run after their block's render, on the render thread; fApres2 comes at
            // its own, later block.
            if (!bCourse && pSerie->fApres && b == pSerie->iBloc) pSerie->fApres(p);
            if (!bCourse && pSerie->fApres2 && b == pSerie->iBloc2) pSerie->fApres2(p);
            if (!tics.joinable()) panneau.Idle();
        }
        // After the loop: the test note on this instance, then its program name, state, folder
        // listing and failure message.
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
        // Each byte travels as one float, exact for values 0 to 255; the length comes first so the
        // parent knows where the name ends.
        for (const char* c = sNom; *c != 0; ++c) r.push_back(static_cast<float>(static_cast<unsigned char>(*c)));
        r.push_back(static_cast<float>(etat.size()));
        for (unsigned char c : etat) r.push_back(static_cast<float>(c));
        r.push_back(static_cast<float>(std::strlen(sMessage)));
        for (const char* c = sMessage; *c != 0; ++c) r.push_back(static_cast<float>(static_cast<unsigned char>(*c)));
        // The listing carries no length: it runs to the end of the vector.
        for (unsigned char c : sFichiers) r.push_back(static_cast<float>(c));
        return r;
    });
    stResultat r;
    // Fewer than six floats means the copy handed back nothing usable, and the result stays
    // default.
    if (v.size() < 6) return r;
    r.dRms = v[0];
    r.dRmsNeuve = v[1];
    r.bPanneau = v[2] != 0.0f;
    r.iRapportsTsan = static_cast<int>(v[3]);
    std::size_t i = 5;
    const std::size_t nNom = static_cast<std::size_t>(v[4]);
    // Each field ends at its declared length or at the vector's end; running out returns what was
    // read so far.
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

// The panel flag, report count and message are left out: only the name, state, files and both
// levels decide equality.
bool Egal(const stResultat& a, const stResultat& b) {
    return a.sNom == b.sNom && a.etat == b.etat && a.sFichiers == b.sFichiers && ProcheRms(a.dRms, b.dRms) &&
           ProcheRms(a.dRmsNeuve, b.dRmsNeuve);
}

// Index of the first differing byte; when one vector is a prefix of the other, this is the shorter
// one's size.
std::size_t PremierEcart(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return i;
}

// Walks both listings line by line; sFichier holds the last line starting with preset, Matrix or
// Sequencer, so a difference is reported with the file it lies in. An empty string means the
// listings are the same.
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

// Groups the numbers of the presetN.inf files by folder prefix and reports each gap once they are
// sorted; for example, preset1, preset2 and preset4 under "Matrix/" give "Matrix/preset2 then 4;
// ". A repeated number is reported too, as "preset3 then 3".
std::string NumerosSautes(const std::string& sFichiers) {
    // Each listing entry is its name on a line of its own, then its bytes:
    // the names are the lines that name an information file.
    std::map<std::string, std::vector<int>> tNumeros;
    std::istringstream in(sFichiers);
    for (std::string l; std::getline(in, l);) {
        const std::size_t b = l.rfind('/') == std::string::npos ? 0 : l.rfind('/') + 1;
        // 11 is "preset" (6 characters) plus ".inf" (4) plus at least one digit.
        if (l.size() < b + 11 || l.compare(b, 6, "preset") != 0 || l.compare(l.size() - 4, 4, ".inf") != 0) continue;
        const std::string sChiffres = l.substr(b + 6, l.size() - 4 - b - 6);
        if (sChiffres.empty() || sChiffres.find_first_not_of("0123456789") != std::string::npos) continue;
        tNumeros[l.substr(0, b)].push_back(std::atoi(sChiffres.c_str()));
    }
    std::string r;
    for (auto& [sDossier, v] : tNumeros) {
        std::sort(v.begin(), v.end());
        for (std::size_t i = 1; i < v.size(); ++i)
            if (v[i] != v[i - 1] + 1)
                r += sDossier + "preset" + std::to_string(v[i - 1]) + " then " + std::to_string(v[i]) + "; ";
    }
    return r;
}

// Forks n spinning children to load the machine: VORA3_CHARGE gives n when set (0 or less starts
// none), otherwise cas_reduits::Nombre(4, 1). A failed fork returns -1 and is skipped.
CChargeMachine::CChargeMachine() {
    const char* s = std::getenv("VORA3_CHARGE");
    const int n = s != nullptr ? std::atoi(s) : cas_reduits::Nombre(4, 1);
    for (int i = 0; i < n; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            // Declared volatile so that the loop's arithmetic is not dropped; the child spins
            // until the destructor kills it.
            volatile unsigned long long x = 0;
            for (;;) x = x * 6364136223846793005ull + 1;
        }
        if (pid > 0) tPid.push_back(pid);
    }
}

// Every child is killed first and reaped afterwards, so none keeps spinning while another is being
// waited on.
CChargeMachine::~CChargeMachine() {
    for (pid_t pid : tPid) kill(pid, SIGKILL);
    for (pid_t pid : tPid) waitpid(pid, nullptr, 0);
}

// Only a positive VORA3_COURSES counts; absent, zero, negative or non-numeric values fall back to
// cas_reduits::Nombre(3, 1).
int Courses() {
    const char* s = std::getenv("VORA3_COURSES");
    const int n = s != nullptr ? std::atoi(s) : 0;
    return n > 0 ? n : cas_reduits::Nombre(3, 1);
}

void Prepare(stInstance& p, ePreparation e, stPrepare& r) {
    ASSERT_NE(p.f, nullptr) << "the panel's interface behind the record";
    CViv3Fonctions& f = *p.f;
    // The stamps and revisions a store draws come from a generator set
    // going here: every run's process draws the same ones.
    f.NouveauPreset(0);
    // The store must leave a user preset, not a factory one. The instance reloads its own state,
    // its place must lie in [0, 64), and the edit to kParametre must change the state.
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
        // A matrix cell is flipped and stored as a matrix preset, which must be kPresetMatrice,
        // and then the state from before is reloaded, so the instance returns to its earlier
        // state.
        const std::vector<unsigned char> avant = p.Etat();
        const int n = CCommandesViv3::CellulesMatrice(kMatrice);
        std::vector<float> c(static_cast<std::size_t>(n));
        f.GetMatriceFloat(kMatrice, c.data(), n);
        // A cell above 0.5 becomes 0; any other value becomes 1.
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

// Reads an int from program A at the given offset, using memcpy so alignment does not matter; it
// gives 0 when the state is too short.
int MotProgrammeA(const std::vector<unsigned char>& e, std::size_t iDecalage) {
    const std::size_t i = offsetof(ZoneChunk_3_0, mProgrammeA) + iDecalage;
    int v = 0;
    if (e.size() >= i + sizeof v) std::memcpy(&v, e.data() + i, sizeof v);
    return v;
}

}  // namespace banc_ordre_serie
