// The wrapper with the real plug-in from the staged bundle tree: the audio
// is the plug-in's driven directly, sample for sample; state, parameters,
// names and Reset reach the instrument; the demo sounds; a damaged saved
// state never harms the process; the tree installs.

#include <gtest/gtest.h>

#include <sndfile.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <thread>

#include "BancAu.h"
#include "platform/hote/CHoteVst.h"
#include "support/Mesures.h"
#include "support/OctetsAleatoires.h"

using namespace banc_au;

namespace {

constexpr const char* kHote = VORA_AU_HOST;
constexpr std::size_t kOctetsChunk = 19452;

stEnvPluginReel& Env() { return EnvPluginReel(); }

std::string Entre(const std::string& s) { return "'" + s + "'"; }

// Runs the driver in a process of its own; its output in sSortie.
// The driver's run, its output in sSortie. With iSecondesMax, a run that
// would hang (a loader blocked on a FIFO) is killed then: exit 124. With
// sDossier, it runs there (where its default output would go).
int Pilote(const std::string& sArguments, std::string& sSortie, int iSecondesMax = 0, const std::string& sDossier = "") {
    const std::string sJournal = Env().racine.Chemin() + "/pilote.txt";
    const std::string sBorne = iSecondesMax > 0 ? "timeout -k 5 " + std::to_string(iSecondesMax) + " " : std::string();
    const std::string sIci = sDossier.empty() ? std::string() : "cd " + Entre(sDossier) + " && ";
    const int r =
        std::system((sIci + sBorne + Entre(kHote) + " " + sArguments + " > " + Entre(sJournal) + " 2>&1").c_str());
    std::ifstream f(sJournal);
    std::stringstream ss;
    ss << f.rdbuf();
    sSortie = ss.str();
    return r;
}

std::vector<float> LitWav(const std::string& sChemin) {
    SF_INFO info{};
    SNDFILE* f = sf_open(sChemin.c_str(), SFM_READ, &info);
    if (f == nullptr) return {};
    std::vector<float> t(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_float(f, t.data(), info.frames);
    sf_close(f);
    return t;
}

class AuReel : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(Env().racine.Chemin().empty()); }
};

// One unit on the real plug-in, initialised and past its start-up.
struct stUniteReelle {
    CUnite u;
    explicit stUniteReelle(double fe = 44100.0) {
        EXPECT_EQ(u.Initialise(fe), noErr);
        Rends(static_cast<int>(2.0 * fe));
    }
    void Rends(int n) {
        std::vector<float> g(512), d(512);
        for (int fait = 0; fait < n; fait += 512) u.RendsDeuxTampons(g.data(), d.data(), 512);
    }
    std::vector<float> Gauche(int n) {
        std::vector<float> t, g(512), d(512);
        for (int fait = 0; fait < n; fait += 512) {
            u.RendsDeuxTampons(g.data(), d.data(), 512);
            t.insert(t.end(), g.begin(), g.end());
        }
        return t;
    }
    std::vector<unsigned char> Chunk() {
        CFPropertyListRef p = nullptr;
        UInt32 t = sizeof p;
        std::vector<unsigned char> b;
        if (AudioUnitGetProperty(u.Unite(), kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &p, &t) != noErr ||
            p == nullptr)
            return b;
        CFDataRef v = static_cast<CFDataRef>(CFDictionaryGetValue(static_cast<CFDictionaryRef>(p), CFSTR("data")));
        if (v != nullptr && CFGetTypeID(v) == CFDataGetTypeID())
            b.assign(CFDataGetBytePtr(v), CFDataGetBytePtr(v) + CFDataGetLength(v));
        CFRelease(p);
        return b;
    }
    OSStatus Restaure(const std::vector<unsigned char>& b) {
        CFMutableDictionaryRef d =
            CFDictionaryCreateMutable(nullptr, 1, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
        CFDataRef v = CFDataCreate(nullptr, b.data(), static_cast<CFIndex>(b.size()));
        CFDictionarySetValue(d, CFSTR("data"), v);
        CFPropertyListRef p = d;
        const OSStatus r =
            AudioUnitSetProperty(u.Unite(), kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &p, sizeof p);
        CFRelease(v);
        CFRelease(d);
        return r;
    }
};

// The plug-in loaded directly from the staged tree.
struct stDirect {
    CHoteVst h;
    explicit stDirect(double fe = 44100.0) {
        EXPECT_TRUE(h.Charge(ExecutableVst(kArbreBuild).c_str(), "VSTPluginMain")) << h.Erreur();
        if (h.Effet() != nullptr) h.Dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(fe));
    }
    void Rends(int n) {
        std::vector<float> g(512), d(512);
        float* s[2] = {g.data(), d.data()};
        for (int fait = 0; fait < n; fait += 512) h.Traite(nullptr, s, 512);
    }
    std::vector<unsigned char> Chunk() { return h.Chunk(); }
    float Parametre(int i) { return h.Effet()->getParameter(h.Effet(), i); }
};

// The bytes that differ between two chunks, outside the fields the
// plug-in rewrites on load: the nine sequencer rows of each program (program
// bytes 4172..8779), which the engine's sequencer stores back into the
// program once the loaded state has been reprogrammed.
constexpr std::size_t kDebutProgrammeA = 4, kDebutProgrammeB = 9680;
constexpr std::size_t kDebutSequenceur = 4172, kFinSequenceur = 8780;

bool RecritAuChargement(std::size_t i) {
    for (std::size_t p : {kDebutProgrammeA, kDebutProgrammeB})
        if (i >= p + kDebutSequenceur && i < p + kFinSequenceur) return true;
    return false;
}

std::vector<std::size_t> Ecarts(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    std::vector<std::size_t> t;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i] && !RecritAuChargement(i)) t.push_back(i);
    return t;
}

}  // namespace

// ---- The same audio as the plug-in driven directly ------------------------------

class AuReelEgalite : public ::testing::TestWithParam<double> {};

TEST_P(AuReelEgalite, EchantillonPourEchantillonAvecLeModeDirect) {
    const double fe = GetParam();
    const std::string sDossier = Env().racine.Chemin();
    struct stDisposition {
        const char* sOption;
        int iBloc;
    } dispositions[] = {{"", 512}, {"--interleaved", 2500}};
    for (const stDisposition& disp : dispositions) {
        std::vector<float> tReference;
        for (const char* sMode : {"", "--direct"})
            for (int k = 0; k < 3; ++k) {
                const std::string sWav = sDossier + "/egal.wav";
                std::ostringstream a;
                a << sMode << " " << disp.sOption << " --block " << disp.iBloc << " --rate " << fe << " --out "
                  << Entre(sWav);
                std::string s;
                ASSERT_EQ(Pilote(a.str(), s), 0) << s;
                const std::vector<float> t = LitWav(sWav);
                ASSERT_FALSE(t.empty());
                if (tReference.empty()) {
                    tReference = t;
                    EXPECT_GT(mesures::Crete(t), 0.01) << "the demo sounds";
                    continue;
                }
                ASSERT_EQ(t.size(), tReference.size());
                std::size_t iPremier = t.size();
                for (std::size_t i = 0; i < t.size() && iPremier == t.size(); ++i)
                    if (t[i] != tReference[i]) iPremier = i;
                EXPECT_EQ(iPremier, t.size()) << "mode '" << sMode << "' run " << k << " layout '" << disp.sOption
                                             << "' rate " << fe << ": first difference at sample " << iPremier;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Frequences, AuReelEgalite, ::testing::Values(44100.0, 48000.0, 96000.0));

TEST_F(AuReel, LaDemoSonneEtLePiloteLeDit) {
    std::string s;
    const std::string sWav = Env().racine.Chemin() + "/demo.wav";
    ASSERT_EQ(Pilote("--out " + Entre(sWav), s), 0) << s;
    EXPECT_NE(s.find("152 parameters"), std::string::npos) << s;
    EXPECT_NE(s.find("bundle identifier lab.vora.vora3.au"), std::string::npos) << s;
    EXPECT_NE(s.find("peak "), std::string::npos) << s;
    EXPECT_EQ(s.find("(silent)"), std::string::npos) << s;
    EXPECT_GT(mesures::Rms(LitWav(sWav)), 1e-3);
}

// --params prints the parameter list and stops, in both modes: the same
// 152 lines (after a --set, its value), nothing rendered, and an au.wav in
// the current folder left as it was. An --out or --save-state asked of it
// is refused, as of the other modes that render nothing.
TEST_F(AuReel, ParamsImprimeLaListeEtSArrete) {
    namespace fs = std::filesystem;
    const std::string d = Env().racine.Chemin() + "/params";
    fs::remove_all(d);
    fs::create_directories(d);
    const std::string sAncien = "not a sound file";
    {
        std::ofstream f(d + "/au.wav", std::ios::binary);
        f << sAncien;
    }
    std::string sListe;
    for (const char* sMode : {"", "--direct "}) {
        SCOPED_TRACE(*sMode == 0 ? "unit" : "direct");
        std::string s;
        ASSERT_EQ(Pilote("--root " + Entre(kArbreBuild) + " " + sMode + "--params --set 14=0.25", s, 120, d), 0) << s;
        std::string sLignes;
        std::istringstream f(s);
        int iLignes = 0;
        for (std::string l; std::getline(f, l);)
            if (l.rfind("parameter ", 0) == 0) {
                sLignes += l + "\n";
                ++iLignes;
            }
        EXPECT_EQ(iLignes, 152) << s;
        EXPECT_NE(sLignes.find("parameter  14 "), std::string::npos) << s;
        EXPECT_NE(sLignes.find(" 0.250000\n"), std::string::npos) << "the --set value listed\n" << s;
        EXPECT_NE(s.find("152 parameters; nothing rendered"), std::string::npos) << s;
        EXPECT_EQ(s.find("peak "), std::string::npos) << s;
        if (sListe.empty()) sListe = sLignes;
        else EXPECT_EQ(sLignes, sListe) << "the two modes list the same parameters";
        std::ifstream w(d + "/au.wav", std::ios::binary);
        std::stringstream ss;
        ss << w.rdbuf();
        EXPECT_EQ(ss.str(), sAncien);
        EXPECT_EQ(std::distance(fs::directory_iterator(d), fs::directory_iterator()), 1) << "nothing written";
        for (const char* sSortie : {"--out ", "--save-state "}) {
            const std::string sCible = d + "/x" + (sSortie[2] == 'o' ? ".wav" : ".etat");
            const int r = Pilote(std::string(sMode) + "--params " + sSortie + Entre(sCible), s, 120, d);
            ASSERT_TRUE(WIFEXITED(r)) << s;
            EXPECT_EQ(WEXITSTATUS(r), 1) << s;
            EXPECT_NE(s.find(": --params renders nothing"), std::string::npos) << s;
            EXPECT_FALSE(fs::exists(sCible)) << s;
        }
    }
    fs::remove_all(d);
}

// A Standard MIDI File made here (format 0, 480 ticks per quarter note at
// the default 120 BPM: a note at 0.25 s held 0.5 s, a controller, a second
// note): both modes play it, to the same samples.
TEST_F(AuReel, FichierMidiJoueDansLesDeuxModes) {
    const unsigned char tPiste[] = {
        0x00, 0xB0, 0x01, 0x40,              // modulation at 0
        0x81, 0x70, 0x90, 0x3C, 0x64,        // 240 ticks: note-on 60
        0x83, 0x60, 0x80, 0x3C, 0x00,        // 480 ticks later: note-off
        0x00, 0x90, 0x43, 0x50,              // note-on 67
        0x83, 0x60, 0x90, 0x43, 0x00,        // zero-velocity note-on: off
        0x00, 0xFF, 0x2F, 0x00};             // end of track
    std::vector<unsigned char> f = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0,
                                    'M', 'T', 'r', 'k', 0, 0, 0, static_cast<unsigned char>(sizeof tPiste)};
    f.insert(f.end(), tPiste, tPiste + sizeof tPiste);
    const std::string sDossier = Env().racine.Chemin();
    const std::string sMidi = sDossier + "/essai.mid";
    std::ofstream(sMidi, std::ios::binary).write(reinterpret_cast<const char*>(f.data()), static_cast<std::streamsize>(f.size()));
    std::vector<float> t[2];
    int k = 0;
    for (const char* sMode : {"", "--direct"}) {
        std::string s;
        const std::string sWav = sDossier + "/midi" + std::to_string(k) + ".wav";
        ASSERT_EQ(Pilote(std::string(sMode) + " --interleaved --block 777 --midi " + Entre(sMidi) + " --out " + Entre(sWav), s),
                  0)
            << s;
        EXPECT_NE(s.find("note  60 C4"), std::string::npos) << s;
        EXPECT_NE(s.find("note  67 G4"), std::string::npos) << s;
        t[k++] = LitWav(sWav);
    }
    ASSERT_FALSE(t[0].empty());
    EXPECT_GT(mesures::Crete(t[0]), 0.01);
    EXPECT_TRUE(t[0] == t[1]) << "the AU and direct renders differ";
}

// 300 note-ons and 300 note-offs delivered for one render of 8192 frames,
// in both buffer layouts (interleaved goes as calls of 1024 through the
// scratch buffers): the unit takes every one, the notes sound, and once the
// patch's release has passed the unit is silent.
TEST_F(AuReel, AucuneNoteNeResteDansUnBlocDense) {
    constexpr UInt32 kBloc = 8192;
    for (bool bEntrelace : {false, true}) {
        stUniteReelle r;
        for (UInt32 k = 0; k < 300; ++k) {
            const UInt32 note = 24 + k % 80, canal = k % 16;
            ASSERT_EQ(MusicDeviceMIDIEvent(r.u.Unite(), 0x90 | canal, note, 100, 20 * k), noErr) << k;
            ASSERT_EQ(MusicDeviceMIDIEvent(r.u.Unite(), 0x80 | canal, note, 0, 20 * k + 10), noErr) << k;
        }
        std::vector<float> g(2 * kBloc), d(kBloc);
        if (bEntrelace)
            ASSERT_EQ(r.u.RendsEntrelace(g.data(), kBloc), noErr);
        else
            ASSERT_EQ(r.u.RendsDeuxTampons(g.data(), d.data(), kBloc), noErr);
        EXPECT_GT(mesures::Crete(g), 0.01) << "the notes sounded, interleaved " << bEntrelace;
        r.Rends(3 * 44100);
        EXPECT_LT(mesures::Crete(r.Gauche(44100 / 2)), 1e-4) << "a note still sounds, interleaved " << bEntrelace;
    }
}

// The driver saves a state made live (parameters set after initialisation);
// restored through the unit and handed directly to the plug-in, it plays
// the same samples as the live render, and sounds. Bytes that are no saved
// state are refused with a message, and nothing is rendered.
TEST_F(AuReel, EtatSauveParLePiloteRejoueCommeEnDirect) {
    const std::string sDossier = Env().racine.Chemin();
    const std::string sEtat = sDossier + "/pilote.etat";
    const std::string sReglages = " --set 14=0.3 --set 44=0.6 --set 20=0.2";
    std::vector<float> t[3];
    const std::string tArguments[3] = {sReglages + " --save-state " + Entre(sEtat),
                                       " --restore-state " + Entre(sEtat),
                                       " --direct --restore-state " + Entre(sEtat)};
    for (int k = 0; k < 3; ++k) {
        std::string s;
        const std::string sWav = sDossier + "/etat" + std::to_string(k) + ".wav";
        ASSERT_EQ(Pilote(tArguments[k] + " --out " + Entre(sWav), s), 0) << s;
        t[k] = LitWav(sWav);
    }
    ASSERT_FALSE(t[0].empty());
    EXPECT_GT(mesures::Crete(t[0]), 0.01);
    EXPECT_TRUE(t[1] == t[0]) << "restored through the unit";
    EXPECT_TRUE(t[2] == t[0]) << "restored directly";
    // The direct mode saves the plug-in's chunk in the unit's form: restored
    // through the unit, it plays the live render's samples too.
    {
        const std::string sEtatDirect = sDossier + "/direct.etat";
        std::string s;
        ASSERT_EQ(Pilote("--direct" + sReglages + " --save-state " + Entre(sEtatDirect) + " --out " +
                             Entre(sDossier + "/etat_direct.wav"),
                         s),
                  0)
            << s;
        EXPECT_NE(s.find("state saved to " + sEtatDirect), std::string::npos) << s;
        const std::string sWav = sDossier + "/etat_du_direct.wav";
        ASSERT_EQ(Pilote("--restore-state " + Entre(sEtatDirect) + " --out " + Entre(sWav), s), 0) << s;
        EXPECT_TRUE(LitWav(sWav) == t[0]) << "the direct mode's state restored through the unit";
    }

    const std::string sFaux = sDossier + "/faux.etat";
    std::ofstream(sFaux) << "not a state";
    std::string s;
    const std::string sWav = sDossier + "/faux.wav";
    std::remove(sWav.c_str());
    EXPECT_NE(Pilote("--direct --restore-state " + Entre(sFaux) + " --out " + Entre(sWav), s), 0);
    EXPECT_NE(s.find("not a saved state of the unit"), std::string::npos) << s;
    EXPECT_FALSE(std::ifstream(sWav).good());
}

// Every state the driver cannot restore and every output name it would not
// write as 32-bit float WAV, in both modes: refused before anything loads,
// on one line naming the option, the file and why, with a non-zero exit
// (never an abort), and nothing is left in the folder.
TEST_F(AuReel, RefusDuPiloteSurUneLigne) {
    const std::string d = Env().racine.Chemin() + "/refus";
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d + "/dossier.etat");
    std::string s;
    ASSERT_EQ(Pilote("--tail 0 --save-state " + Entre(d + "/bon.etat") + " --out " + Entre(d + "/bon.wav"), s), 0)
        << s;
    std::ifstream f(d + "/bon.etat", std::ios::binary);
    const std::vector<unsigned char> tBon((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_GT(tBon.size(), kOctetsChunk);
    auto ecrit = [](const std::string& sChemin, const std::vector<unsigned char>& t) {
        std::ofstream(sChemin, std::ios::binary).write(reinterpret_cast<const char*>(t.data()),
                                                       static_cast<std::streamsize>(t.size()));
    };
    // A Standard MIDI File (header and an empty track), the saved state cut
    // in its chunk, and whole property lists holding a cut chunk and a
    // damaged one (random bytes behind its version).
    ecrit(d + "/chanson.mid", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0, 4,
                               0, 0xFF, 0x2F, 0});
    ecrit(d + "/coupe.etat", std::vector<unsigned char>(tBon.begin(), tBon.begin() + tBon.size() / 2));
    {
        stUniteReelle a;
        const std::vector<unsigned char> tChunk = a.Chunk();
        ASSERT_EQ(tChunk.size(), kOctetsChunk);
        auto liste = [&](const std::string& sChemin, const std::vector<unsigned char>& b) {
            CFMutableDictionaryRef dict =
                CFDictionaryCreateMutable(nullptr, 1, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
            CFDataRef v = CFDataCreate(nullptr, b.data(), static_cast<CFIndex>(b.size()));
            CFDictionarySetValue(dict, CFSTR("data"), v);
            CFDataRef octets = CFListeProprietesVersDonnees(dict);
            ASSERT_NE(octets, nullptr);
            ecrit(sChemin, std::vector<unsigned char>(CFDataGetBytePtr(octets),
                                                      CFDataGetBytePtr(octets) + CFDataGetLength(octets)));
            CFRelease(octets);
            CFRelease(v);
            CFRelease(dict);
        };
        liste(d + "/bloc_coupe.etat", std::vector<unsigned char>(tChunk.begin(), tChunk.end() - 100));
        std::vector<unsigned char> tAbime = tChunk;
        stOctetsAleatoires alea{1234567u};
        for (std::size_t k = 4; k < tAbime.size(); ++k) tAbime[k] = alea.Octet();
        liste(d + "/bloc_abime.etat", tAbime);
    }
    std::filesystem::remove(d + "/bon.wav");
    ASSERT_EQ(mkfifo((d + "/fifo.wav").c_str(), 0644), 0);
    // A score cut in its track: refused before the unit loads, so that the
    // refusal is the one line printed.
    ecrit(d + "/coupee.mid", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0, 9,
                              0, 0x90, 60});
    const struct {
        std::string sArguments, sMotif;
    } tCas[] = {
        {"--restore-state " + Entre(d + "/absent.etat"), d + "/absent.etat: cannot open: No such file"},
        {"--restore-state " + Entre(d + "/dossier.etat"), d + "/dossier.etat: is a folder"},
        {"--restore-state " + Entre(d + "/chanson.mid"), d + "/chanson.mid: not a saved state of the unit"},
        {"--restore-state " + Entre(d + "/coupe.etat"), d + "/coupe.etat: not a saved state of the unit"},
        {"--restore-state " + Entre(d + "/bloc_coupe.etat"), d + "/bloc_coupe.etat: the plug-in chunk it holds"},
        {"--restore-state " + Entre(d + "/bloc_abime.etat"),
         d + "/bloc_abime.etat: the plug-in chunk it holds is damaged"},
        {"--out " + Entre(d + "/a.mp3"), "--out " + d + "/a.mp3: unknown output format"},
        {"--out " + Entre(d + "/a.flac"), "--out " + d + "/a.flac: unknown output format"},
        {"--out " + Entre(d + "/sans_extension"), "--out " + d + "/sans_extension: unknown output format"},
        // A folder is said to be one, whatever its name.
        {"--out " + Entre(d + "/dossier.etat"), "--out " + d + "/dossier.etat: a folder, not a regular file"},
        // A bad value says what is wrong with it.
        {"--rate 45000", "bad value for --rate: \"45000\": not one of the rates the unit takes (allowed: 44100"},
        {"--block 99999", "bad value for --block: \"99999\": out of range (allowed: a whole number from 1 to 8192"},
        // One syntax for every tool: no exponent, no point in a whole number.
        {"--block 1e3", "bad value for --block: \"1e3\": not a whole decimal number (allowed: a whole number"},
        {"--rate 48e3", "bad value for --rate: \"48e3\": not a whole decimal number (allowed: 44100, 48000"},
        {"--rate 48000.0", "bad value for --rate: \"48000.0\": not a whole decimal number"},
        {"--set 3", "bad value for --set: \"3\": no \"=\""},
        // The folder is checked before anything loads, not after the render.
        {"--out " + Entre(d + "/absent/x.wav"), "--out " + d + "/absent/x.wav: cannot write in its folder"},
        {"--out " + Entre(d + "/fifo.wav"), "--out " + d + "/fifo.wav: a FIFO, not a regular file"},
        // The saved state's place too, in both modes, before the render.
        {"--save-state " + Entre(d + "/absent/s.etat"), "--save-state " + d + "/absent/s.etat: cannot write in its folder"},
        {"--save-state " + Entre(d + "/fifo.wav"), "--save-state " + d + "/fifo.wav: a FIFO, not a regular file"},
        {"--save-state " + Entre(d + "/dossier.etat"), "--save-state " + d + "/dossier.etat: a folder, not a regular file"},
        // Modes that render nothing refuse an output they would not write.
        {"--mono --save-state " + Entre(d + "/s.etat"), ": --mono renders nothing"},
        {"--view 1 --windowless --save-state " + Entre(d + "/s.etat"), ": --view renders nothing"},
        {"--midi " + Entre(d + "/coupee.mid"), "--midi "},
    };
    const std::size_t uAvant = static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator(d), std::filesystem::directory_iterator()));
    for (const auto& c : tCas) {
        for (const char* sMode : {"", "--direct "}) {
            const std::string sArguments = sMode + c.sArguments + (c.sArguments.rfind("--out", 0) == 0
                                                                       ? std::string()
                                                                       : " --out " + Entre(d + "/x.wav"));
            const int r = Pilote(sArguments, s);
            ASSERT_TRUE(WIFEXITED(r)) << sArguments << "\n" << s;
            EXPECT_NE(WEXITSTATUS(r), 0) << sArguments << "\n" << s;
            EXPECT_EQ(std::count(s.begin(), s.end(), '\n'), 1) << sArguments << "\n" << s;
            EXPECT_EQ(s.rfind("vora-au-host: ", 0), 0u) << s;
            EXPECT_NE(s.find(c.sMotif), std::string::npos) << sArguments << "\n" << s;
            EXPECT_EQ(static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(d),
                                                             std::filesystem::directory_iterator())),
                      uAvant)
                << sArguments;
        }
    }
}

// An instrument that cannot be built (its memory refused under an
// address-space limit where the driver and the libraries load but the
// instance finds no room) is refused by its entry, not thrown through it:
// the driver says on one line, in both modes, that memory ran out, exits 3
// and writes nothing. (The sanitizers reserve more address space than that
// to start.)
TEST_F(AuReel, PlugInSansMemoireRefuseSurUneLigne) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's shadow memory does not fit under an address-space limit";
#else
    const std::string d = Env().racine.Chemin() + "/memoire";
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    for (const char* sLimite : {"28672", "32768", "36864"}) {
        for (const char* sMode : {"", "--direct "}) {
            const std::string sErreurs = Env().racine.Chemin() + "/erreurs.txt";
            const int r = std::system((std::string("ulimit -v ") + sLimite + "; " + Entre(kHote) + " " + sMode +
                                       "--out " + Entre(d + "/x.wav") + " > /dev/null 2> " + Entre(sErreurs))
                                          .c_str());
            std::ifstream f(sErreurs);
            std::stringstream ss;
            ss << f.rdbuf();
            const std::string s = ss.str();
            ASSERT_TRUE(WIFEXITED(r)) << sLimite << " " << sMode << s;
            EXPECT_EQ(WEXITSTATUS(r), 3) << sLimite << " " << sMode << s;
            EXPECT_EQ(std::count(s.begin(), s.end(), '\n'), 1) << sLimite << " " << sMode << s;
            EXPECT_EQ(s.rfind("vora-au-host: ", 0), 0u) << s;
            EXPECT_NE(s.find("out of memory"), std::string::npos) << sLimite << " " << sMode << s;
            EXPECT_TRUE(std::filesystem::is_empty(d)) << sLimite << " " << sMode << s;
        }
    }
#endif
}

// A --set the unit refuses (an id past its parameters) stops the driver
// after initialisation, before the render: one line with the unit's answer
// (in direct mode, the plug-in's count), exit 3, no file; the last id plays.
TEST_F(AuReel, ReglageRefuseArreteLePilote) {
    const std::string d = Env().racine.Chemin() + "/reglage";
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    const struct {
        const char* sMode;
        const char* sId;
        const char* sMotif;  // empty: played
    } tCas[] = {
        {"", "1000", "vora-au-host: --set 1000=0.5: the unit refused it (SetParameter answered -10851)"},
        {"", "152", "vora-au-host: --set 152=0.5: the unit refused it (SetParameter answered -10851)"},
        {"--direct ", "1000", "vora-au-host: --set 1000=0.5: the plug-in has 152 parameters"},
        {"--direct ", "152", "vora-au-host: --set 152=0.5: the plug-in has 152 parameters"},
        {"", "151", ""},
        {"--direct ", "151", ""},
    };
    for (const auto& c : tCas) {
        std::string s;
        const int r = Pilote(std::string(c.sMode) + "--tail 0 --set " + c.sId + "=0.5 --out " + Entre(d + "/x.wav"), s);
        ASSERT_TRUE(WIFEXITED(r)) << c.sMode << c.sId << "\n" << s;
        if (*c.sMotif == '\0') {
            EXPECT_EQ(WEXITSTATUS(r), 0) << c.sMode << c.sId << "\n" << s;
            EXPECT_TRUE(std::filesystem::remove(d + "/x.wav")) << c.sMode << c.sId;
            continue;
        }
        EXPECT_EQ(WEXITSTATUS(r), 3) << c.sMode << c.sId << "\n" << s;
        EXPECT_NE(s.find(c.sMotif), std::string::npos) << s;
        EXPECT_TRUE(std::filesystem::is_empty(d)) << c.sMode << c.sId;
    }
}

// A tree without the plug-in: the driver says where it expected the bundle.
TEST_F(AuReel, SansPlugInLePiloteDitOuIlLAttendait) {
    const std::string sRacine = Env().racine.Chemin() + "/vide";
    const std::string sAu = "/VORA-lab/AU";
    std::filesystem::create_directories(sRacine + sAu);
    std::filesystem::copy(std::string(kArbreBuild) + sAu, sRacine + sAu, std::filesystem::copy_options::recursive);
    std::string s;
    EXPECT_NE(Pilote("--root " + Entre(sRacine) + " --out " + Entre(sRacine + "/x.wav"), s), 0);
    EXPECT_NE(s.find("-10875"), std::string::npos) << s;
    EXPECT_NE(s.find(CModeAu::CheminBundleVst(sRacine)), std::string::npos) << s;
}

// A tree whose wrapper or plug-in is no module file: a FIFO (the loader
// would wait on it) or a folder. Both modes refuse it before opening it
// (through the unit, its bundle loader does): the driver says on one line
// what the file is, exits 3 and writes nothing. Each run is bounded, so
// that a loader blocked on the FIFO fails the test instead of hanging it.
TEST_F(AuReel, ModuleDeLArbreQuiNEstPasUnFichier) {
    namespace fs = std::filesystem;
    const std::string sRacine = Env().racine.Chemin() + "/arbre_faux";
    const std::string sWrapper = CModeAu::CheminWrapper(sRacine);
    const std::string sVst = CModeAu::CheminBundleVst(sRacine) + "/" + identite_au::kDossierExecutable + "/" +
                             identite_au::kExecutableVst;
    const struct {
        const char* sMode;
        bool bVst, bFifo;
        const char* sMotif;
    } tCas[] = {
        {"", false, true, "a FIFO, not a plug-in module"},
        {"", false, false, "a folder, not a plug-in module"},
        {"", true, true, "a FIFO, not a plug-in module"},
        {"", true, false, "a folder, not a plug-in module"},
        {"--direct ", true, true, "a FIFO, not a plug-in module"},
        {"--direct ", true, false, "a folder, not a plug-in module"},
    };
    for (const auto& c : tCas) {
        fs::remove_all(sRacine);
        fs::copy(kArbreBuild, sRacine, fs::copy_options::recursive);
        const std::string sFaux = c.bVst ? sVst : sWrapper;
        fs::remove(sFaux);
        if (c.bFifo) ASSERT_EQ(mkfifo(sFaux.c_str(), 0644), 0);
        else fs::create_directories(sFaux);
        std::string s;
        const std::string sWav = Env().racine.Chemin() + "/arbre_faux.wav";
        const int r = Pilote(std::string(c.sMode) + "--root " + Entre(sRacine) + " --out " + Entre(sWav), s, 60);
        ASSERT_TRUE(WIFEXITED(r)) << s;
        EXPECT_EQ(WEXITSTATUS(r), 3) << s;
        std::size_t iRefus = 0;
        for (std::size_t k = s.find("vora-au-host: "); k != std::string::npos; k = s.find("vora-au-host: ", k + 1)) ++iRefus;
        EXPECT_EQ(iRefus, 1u) << "one line says why:\n" << s;
        EXPECT_NE(s.find("vora-au-host: cannot load "), std::string::npos) << s;
        EXPECT_NE(s.find(sFaux + ": " + c.sMotif), std::string::npos) << s;
        EXPECT_FALSE(fs::exists(sWav)) << s;
    }
    fs::remove_all(sRacine);
}

// A tree whose wrapper, plug-in or plug-in bundle is a symbolic link that
// names no file: the driver names the link and says that it leads nowhere,
// in both modes, on one line (a missing plug-in is also said with where
// its bundle is expected), exits 3 and writes nothing.
TEST_F(AuReel, LienDeLArbreQuiNeMeneNullePart) {
    namespace fs = std::filesystem;
    const std::string sRacine = Env().racine.Chemin() + "/arbre_lien";
    const std::string sWrapper = CModeAu::CheminWrapper(sRacine);
    const std::string sBundle = CModeAu::CheminBundleVst(sRacine);
    const std::string sVst = sBundle + "/" + identite_au::kDossierExecutable + "/" + identite_au::kExecutableVst;
    const std::string sPendant = "a symbolic link to nulle_part, which names no file";
    const struct {
        const char* sMode;
        const std::string& sLien;  // replaced by a link to "nulle_part"
        std::string sLigne;        // in the one line the driver prints
    } tCas[] = {
        {"", sVst, "vora-au-host: cannot load the VST plug-in " + sVst + ": " + sPendant + " (Initialize answered "},
        {"--direct ", sVst, "vora-au-host: cannot load " + sVst + ": " + sVst + ": " + sPendant},
        {"", sWrapper, "vora-au-host: cannot load the wrapper " + sWrapper + ": " + sPendant},
        {"", sBundle,
         "; the VST plug-in bundle is expected at " + sBundle + " (executable Contents/x86_64-linux/" +
             identite_au::kExecutableVst + "): its folder " + sBundle + " is " + sPendant},
        {"--direct ", sBundle, "vora-au-host: cannot load " + sVst + ": " + sVst + ": its folder " + sBundle + " is " + sPendant},
    };
    for (const auto& c : tCas) {
        fs::remove_all(sRacine);
        fs::copy(kArbreBuild, sRacine, fs::copy_options::recursive);
        fs::remove_all(c.sLien);
        fs::create_symlink("nulle_part", c.sLien);
        std::string s;
        const std::string sWav = Env().racine.Chemin() + "/arbre_lien.wav";
        const int r = Pilote(std::string(c.sMode) + "--root " + Entre(sRacine) + " --out " + Entre(sWav), s, 60);
        ASSERT_TRUE(WIFEXITED(r)) << s;
        EXPECT_EQ(WEXITSTATUS(r), 3) << c.sMode << c.sLien << "\n" << s;
        std::size_t iRefus = 0;
        for (std::size_t k = s.find("vora-au-host: "); k != std::string::npos; k = s.find("vora-au-host: ", k + 1)) ++iRefus;
        EXPECT_EQ(iRefus, 1u) << "one line says why:\n" << s;
        EXPECT_NE(s.find(c.sLigne), std::string::npos) << c.sMode << c.sLien << "\n" << s;
        EXPECT_FALSE(fs::exists(sWav)) << s;
    }
    fs::remove_all(sRacine);
}

// ---- State, parameters, names, Reset --------------------------------------------

TEST_F(AuReel, EtatSauveEtRestaureCommeEnDirect) {
    stUniteReelle a;
    ASSERT_EQ(a.u.mode.EcritParametre(14, 0.25f), noErr);
    const std::vector<unsigned char> b = a.Chunk();
    ASSERT_EQ(b.size(), kOctetsChunk);
    float f = 0.0f;
    std::memcpy(&f, b.data(), 4);
    EXPECT_EQ(f, 3.0f);
    std::memcpy(&f, b.data() + 84, 4);
    EXPECT_EQ(f, 0.25f) << "parameter 14 at byte 84";

    // Handed to a directly loaded instance.
    stDirect d;
    d.Rends(22050);
    ASSERT_EQ(d.h.Dispatch(effSetChunk, 0, static_cast<VstIntPtr>(b.size()), const_cast<unsigned char*>(b.data())),
              0);
    d.Rends(44100);
    for (int i = 0; i < 152; ++i) {
        float fAu = -1.0f;
        ASSERT_EQ(a.u.mode.LitParametre(static_cast<UInt32>(i), fAu), noErr);
        EXPECT_EQ(d.Parametre(i), fAu) << i;
    }
    const std::vector<unsigned char> bd = d.Chunk();
    ASSERT_EQ(bd.size(), b.size());
    EXPECT_TRUE(Ecarts(b, bd).empty()) << "first differing byte " << Ecarts(b, bd)[0];

    // A chunk saved directly restores through the unit the same way.
    d.h.Effet()->setParameter(d.h.Effet(), 20, 0.75f);
    const std::vector<unsigned char> b2 = d.Chunk();
    ASSERT_EQ(a.Restaure(b2), noErr);
    a.Rends(44100);
    float fa = 0.0f;
    ASSERT_EQ(a.u.mode.LitParametre(20, fa), noErr);
    EXPECT_EQ(fa, 0.75f);
    const std::vector<unsigned char> b3 = a.Chunk();
    ASSERT_EQ(b3.size(), b2.size());
    EXPECT_TRUE(Ecarts(b2, b3).empty()) << "first differing byte " << Ecarts(b2, b3)[0];
}

TEST_F(AuReel, NomsCourtsDesParametres) {
    stUniteReelle a;
    stDirect d;
    ASSERT_EQ(a.u.mode.ListeParametres().size(), 152u);
    for (int i = 0; i < 152; ++i) {
        char tCourt[64] = {};
        d.h.Dispatch(effGetParamName, i, 0, tCourt);
        AudioUnitParameterInfo info{};
        ASSERT_EQ(a.u.mode.InfoParametre(static_cast<UInt32>(i), info), noErr);
        EXPECT_STREQ(info.name, tCourt) << i;
        EXPECT_GT(std::strlen(info.name), 0u) << i;
    }
}

// The restart reaches the engine: a held note is cut.
TEST_F(AuReel, ResetRedemarreLeMoteur) {
    stUniteReelle a;
    ASSERT_EQ(MusicDeviceMIDIEvent(a.u.Unite(), 0x90, 57, 110, 0), noErr);
    const std::vector<float> avant = a.Gauche(22050);
    const double dAvant = mesures::Rms(avant.data() + 11025, 11025);
    ASSERT_GT(dAvant, 1e-3) << "the held note sounds";
    ASSERT_EQ(AudioUnitReset(a.u.Unite(), kAudioUnitScope_Global, 0), noErr);
    const std::vector<float> apres = a.Gauche(22050);
    const double dApres = mesures::Rms(apres.data() + 11025, 11025);
    EXPECT_LT(dApres, 0.1 * dAvant) << "before " << dAvant << " after " << dApres;
}

// ---- Damaged saved states -----------------------------------------------------------

// Random keys, "data" of every type, random bytes of 0..40000 and mutated
// real chunks: RestoreState answers, the process survives (under the
// sanitizers too), and the unit still renders finite audio and saves.
TEST_F(AuReel, RestaurationDEtatsAleatoiresEtMutes) {
    stUniteReelle a;
    const std::vector<unsigned char> reel = a.Chunk();
    ASSERT_EQ(reel.size(), kOctetsChunk);
    std::mt19937 alea(20261212);
    auto Entier = [&](int n) { return static_cast<int>(alea() % static_cast<unsigned>(n)); };
    for (int essai = 0; essai < 120; ++essai) {
        CFMutableDictionaryRef d =
            CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
        for (int k = Entier(3); k > 0; --k) {
            const std::string sCle = "k" + std::to_string(alea());
            CFNumberRef n = CFNumberCreate(nullptr, kCFNumberSInt32Type, &k);
            CFDictionarySetValue(d, CFChaineConstante(sCle.c_str()), n);
            CFRelease(n);
        }
        CFTypeRef v = nullptr;
        std::vector<unsigned char> b;
        switch (Entier(6)) {
            case 0: v = CFStringCreateWithCString(nullptr, "data", kCFStringEncodingUTF8); break;
            case 1: { const double x = 3.0; v = CFNumberCreate(nullptr, kCFNumberFloat64Type, &x); break; }
            case 2: v = CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks); break;
            case 3:
                b.resize(static_cast<std::size_t>(Entier(40001)));
                for (auto& o : b) o = static_cast<unsigned char>(alea());
                break;
            default:
                b = reel;
                for (int m = 1 + Entier(40); m > 0; --m) b[static_cast<std::size_t>(Entier(static_cast<int>(b.size())))] = static_cast<unsigned char>(alea());
                if (Entier(4) == 0) b.resize(static_cast<std::size_t>(Entier(static_cast<int>(b.size()))));
                break;
        }
        if (v == nullptr) v = CFDataCreate(nullptr, b.data(), static_cast<CFIndex>(b.size()));
        if (Entier(8) != 0) CFDictionarySetValue(d, CFSTR("data"), v);
        CFRelease(v);
        CFPropertyListRef p = d;
        const OSStatus r =
            AudioUnitSetProperty(a.u.Unite(), kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &p, sizeof p);
        EXPECT_TRUE(r == noErr || r == kErrAutreEchec) << r;
        CFRelease(d);
        if (essai % 10 == 0) a.Rends(4096);
    }
    const std::vector<float> g = a.Gauche(44100);
    for (float x : g) ASSERT_TRUE(std::isfinite(x));
    EXPECT_EQ(a.Chunk().size(), kOctetsChunk);
}

// A render thread beside a host thread on parameters, properties and state,
// MIDI delivered before each block on the render thread (run under the
// thread sanitizer by name).
TEST_F(AuReel, ConcurrentRenduEtHotePlugInReel) {
    stUniteReelle a;
    ASSERT_EQ(a.u.mode.ListeParametres().size(), 152u);
    std::atomic<bool> bFin{false};
    std::thread rendu([&] {
        std::vector<float> t(2 * 1000);
        // About a minute of audio: a few seconds under the thread sanitizer.
        for (int k = 0; k < 3000; ++k) {
            if (k % 20 == 0) MusicDeviceMIDIEvent(a.u.Unite(), 0x90, 48 + (k / 20) % 24, 100, 17);
            if (k % 20 == 10) MusicDeviceMIDIEvent(a.u.Unite(), 0x80, 48 + (k / 20) % 24, 0, 3);
            a.u.RendsEntrelace(t.data(), 1000);
        }
        bFin.store(true);
    });
    int n = 0;
    while (!bFin.load()) {
        const UInt32 id = static_cast<UInt32>(n % 152);
        a.u.mode.EcritParametre(id, static_cast<float>(n % 7) / 7.0f);
        float f = 0.0f;
        a.u.mode.LitParametre(id, f);
        AudioUnitParameterInfo info{};
        a.u.mode.InfoParametre(id, info);
        if (n % 50 == 0) {
            std::vector<unsigned char> etat;
            a.u.mode.SauveEtat(etat);
        }
        ++n;
    }
    rendu.join();
    EXPECT_GT(n, 0);
}

// ---- Install ------------------------------------------------------------------------

TEST_F(AuReel, InstallationDuComposantAu) {
    // A root inside the install prefix moves with --prefix; any other root
    // is staged under DESTDIR.
    const std::string sPrefixe = Env().racine.Chemin() + "/inst";
    const std::string sRelative = VORA_RACINE_AU_RELATIVE;
    std::string s;
    const std::string sCommande =
        (sRelative.empty() ? "DESTDIR=" + Entre(sPrefixe) + " " : std::string()) + "cmake --install " +
        Entre(VORA_DOSSIER_BUILD) + " --component au" + (sRelative.empty() ? "" : " --prefix " + Entre(sPrefixe)) +
        " > /dev/null 2>&1";
    ASSERT_EQ(std::system(sCommande.c_str()), 0);
    const std::string sRacine = sPrefixe + (sRelative.empty() ? VORA_RACINE_AU_ABSOLUE : "/" + sRelative);
    EXPECT_TRUE(std::filesystem::is_regular_file(ExecutableVst(sRacine)));
    EXPECT_TRUE(std::filesystem::is_regular_file(CModeAu::CheminWrapper(sRacine)));
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(CModeAu::CheminWrapper(sRacine)).parent_path() /
                                                 "libvora_au_services.so"));
    const std::string sWav = sPrefixe + "/i.wav";
    ASSERT_EQ(Pilote("--root " + Entre(sRacine) + " --out " + Entre(sWav), s), 0) << s;
    EXPECT_EQ(s.find("(silent)"), std::string::npos) << s;
}
