// The wrapper with the real plug-in from the staged bundle tree: the audio
// is the plug-in's driven directly, sample for sample; state, parameters,
// names and Reset reach the instrument; the demo sounds; a damaged saved
// state never harms the process; the tree installs. Here the audio, the
// driver's runs and the install; the driver's refusals and the state in
// TestWrapperAuReelRefus.cpp and TestWrapperAuReelEtat.cpp.

#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BancAuReel.h"
#include "support/Mesures.h"

using namespace banc_au;

namespace {

std::vector<float> LitWav(const std::string& sChemin) {
    SF_INFO info{};
    SNDFILE* f = sf_open(sChemin.c_str(), SFM_READ, &info);
    if (f == nullptr) return {};
    std::vector<float> t(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_float(f, t.data(), info.frames);
    sf_close(f);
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
