// The render host program, run as a user runs it: on the test plug-in, with
// the demo phrase and with a MIDI file written here with libsmf; the WAV it
// writes is read back and measured.

#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "SmfInclus.h"
#include "support/Mesures.h"

namespace {

struct stExecution {
    int iCode = -1;
    std::string sSortie;
};

// Runs vora-render with the given arguments; stdout and stderr captured.
stExecution Lance(const std::string& sArguments) {
    stExecution r;
    const std::string sCommande = std::string("'") + VORA_RENDER + "' " + sArguments + " 2>&1";
    FILE* f = popen(sCommande.c_str(), "r");
    if (f == nullptr) return r;
    char tLigne[512];
    while (std::fgets(tLigne, sizeof tLigne, f) != nullptr) r.sSortie += tLigne;
    const int iStatut = pclose(f);
    r.iCode = WIFEXITED(iStatut) ? WEXITSTATUS(iStatut) : -1;
    return r;
}

struct stWav {
    int iFreqEch = 0;
    int iCanaux = 0;
    std::vector<float> tGauche, tDroite;
};

bool LitWav(const std::string& sChemin, stWav& w) {
    SF_INFO info{};
    SNDFILE* f = sf_open(sChemin.c_str(), SFM_READ, &info);
    if (f == nullptr) return false;
    w.iFreqEch = info.samplerate;
    w.iCanaux = info.channels;
    std::vector<float> t(static_cast<std::size_t>(info.frames * info.channels));
    const sf_count_t n = sf_readf_float(f, t.data(), info.frames);
    sf_close(f);
    if (n != info.frames || info.channels != 2) return false;
    for (sf_count_t i = 0; i < n; ++i) {
        w.tGauche.push_back(t[static_cast<std::size_t>(2 * i)]);
        w.tDroite.push_back(t[static_cast<std::size_t>(2 * i + 1)]);
    }
    return true;
}

// Frequency measured between two times of a channel.
double Frequence(const stWav& w, double dDebut, double dFin) {
    const std::size_t a = static_cast<std::size_t>(dDebut * w.iFreqEch);
    const std::size_t b = static_cast<std::size_t>(dFin * w.iFreqEch);
    return mesures::FrequenceParPassagesZero(w.tGauche.data() + a, b - a, w.iFreqEch);
}

const std::string kDossier = VORA_DOSSIER_ESSAIS;
const std::string kPlugin = VORA_PLUGIN_TEST;

TEST(VoraRender, DemoRendueSurLePluginDeTest) {
    const std::string sWav = kDossier + "/rendu_demo.wav";
    std::remove(sWav.c_str());
    const stExecution r = Lance("--plugin '" + kPlugin + "' --out '" + sWav + "' --rate 48000 --block 300 --tail 0.5");
    ASSERT_EQ(r.iCode, 0) << r.sSortie;
    // What it played: the phrase's notes, its length, the levels.
    EXPECT_NE(r.sSortie.find("note  60 C4"), std::string::npos) << r.sSortie;
    EXPECT_NE(r.sSortie.find("played 7 notes from the demo phrase: 4.500 s (216000 samples)"), std::string::npos)
        << r.sSortie;
    const std::size_t uCrete = r.sSortie.find("\npeak ");
    ASSERT_NE(uCrete, std::string::npos) << r.sSortie;
    double dCreteDb = 0.0, dRmsDb = 0.0;
    ASSERT_EQ(std::sscanf(r.sSortie.c_str() + uCrete, "\npeak %lf dBFS, RMS %lf dBFS", &dCreteDb, &dRmsDb), 2)
        << r.sSortie;

    stWav w;
    ASSERT_TRUE(LitWav(sWav, w));
    EXPECT_EQ(w.iFreqEch, 48000);
    EXPECT_EQ(w.tGauche.size(), 216000u);
    // The first note of the phrase is middle C, alone for its 0.45 s.
    EXPECT_NEAR(Frequence(w, 0.02, 0.43), 261.6256, 0.1);
    EXPECT_NEAR(Frequence(w, 0.52, 0.93), 329.6276, 0.1);
    // The printed peak is the file's (to the 24-bit step and the rounding).
    EXPECT_NEAR(dCreteDb, mesures::EnDb(std::max(mesures::Crete(w.tGauche), mesures::Crete(w.tDroite))), 0.01);
    std::vector<float> tTout(w.tGauche);
    tTout.insert(tTout.end(), w.tDroite.begin(), w.tDroite.end());
    EXPECT_NEAR(dRmsDb, mesures::EnDb(mesures::Rms(tTout)), 0.01);
    // The tail after the chord's release is silent.
    EXPECT_EQ(mesures::Crete(w.tGauche.data() + 4 * 48000 + 10, 48000 / 2 - 10), 0.0);
}

TEST(VoraRender, FichierMidiEcritIciPuisJoue) {
    const std::string sMidi = kDossier + "/deux_notes.mid";
    const std::string sWav = kDossier + "/deux_notes.wav";
    {
        smf_t* pSmf = smf_new();
        ASSERT_NE(pSmf, nullptr);
        smf_track_t* pPiste = smf_track_new();
        smf_add_track(pSmf, pPiste);
        // A4 then E5, half a second each, at the file's default 120 BPM.
        const struct {
            double t;
            int s, d1, d2;
        } tEv[] = {{0.0, 0x90, 69, 100}, {0.5, 0x80, 69, 0}, {0.5, 0x91, 76, 100}, {1.0, 0x81, 76, 0}};
        for (const auto& e : tEv)
            smf_track_add_event_seconds(pPiste, smf_event_new_from_bytes(e.s, e.d1, e.d2), e.t);
        ASSERT_EQ(smf_track_add_eot_seconds(pPiste, 1.0), 0);
        ASSERT_EQ(smf_save(pSmf, sMidi.c_str()), 0);
        smf_delete(pSmf);
    }
    const stExecution r = Lance("'" + kPlugin + "' --midi '" + sMidi + "' --out '" + sWav + "' --block 64 --tail 0.25");
    ASSERT_EQ(r.iCode, 0) << r.sSortie;
    EXPECT_NE(r.sSortie.find("note  69 A4   channel  1 velocity 100 at    0.000 s for  0.500 s"), std::string::npos)
        << r.sSortie;
    EXPECT_NE(r.sSortie.find("note  76 E5   channel  2"), std::string::npos) << r.sSortie;
    EXPECT_NE(r.sSortie.find("played 2 notes"), std::string::npos) << r.sSortie;

    stWav w;
    ASSERT_TRUE(LitWav(sWav, w));
    EXPECT_EQ(w.iFreqEch, 44100);
    EXPECT_EQ(w.tGauche.size(), static_cast<std::size_t>(1.25 * 44100));
    EXPECT_NEAR(Frequence(w, 0.05, 0.45), 440.0, 0.1);
    EXPECT_NEAR(Frequence(w, 0.55, 0.95), 659.2551, 0.1);
}

TEST(VoraRender, ErreursSignaleesParLeCodeDeSortie) {
    const struct {
        std::string sArguments;
        int iCode;
    } tCas[] = {
        {"--rate 12", 1},
        {"--block 0", 1},
        {"--tail", 1},
        {"--bogus", 1},
        {"--plugin /nonexistent/vora3.so --out /dev/null", 2},
        {"--plugin '" + kPlugin + "' --midi /nonexistent.mid --out /dev/null", 2},
    };
    for (const auto& c : tCas) {
        const stExecution r = Lance(c.sArguments);
        EXPECT_EQ(r.iCode, c.iCode) << c.sArguments << "\n" << r.sSortie;
        EXPECT_NE(r.sSortie.find("vora-render:"), std::string::npos) << r.sSortie;
    }
}

}  // namespace
