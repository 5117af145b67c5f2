// The render host program, run as a user runs it: on the test plug-in, with
// the demo phrase and with MIDI files written here (with libsmf, or byte by
// byte when they must be broken); the files it writes are read back and
// measured, and a refusal or a failed write leaves no file behind.
// Here what it renders: the demo, a MIDI file, notes at and beyond
// --max-seconds, the tail, the formats; its refusals and failures in
// TestVoraRenderRefus.cpp, its reading of MIDI files in TestVoraRenderMidi.cpp.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "CPartition.h"
#include "SmfInclus.h"
#include "BancVoraRender.h"
#include "support/FichiersMidiWav.h"
#include "support/Mesures.h"

using namespace banc_vora_render;

namespace {

TEST(VoraRender, DemoRendueSurLePluginDeTest) {
    const std::string sWav = kDossier + "/rendu_demo.wav";
    std::remove(sWav.c_str());
    const stExecution r =
        Lance("--plugin '" + kPlugin + "' --out '" + sWav + "' --rate 48000 --block 300 --tail 0.5 --verbose");
    ASSERT_EQ(r.iCode, 0) << r.sSortie;
    // What it rendered: the phrase's notes, its length, the levels. The test
    // plug-in keeps no count of the notes it played, and the tool says so
    // instead of taking the score's count for it.
    EXPECT_NE(r.sSortie.find("note  60 C4"), std::string::npos) << r.sSortie;
    EXPECT_NE(r.sSortie.find("rendered the demo phrase: 4.500 s (216000 samples)"), std::string::npos)
        << r.sSortie;
    EXPECT_NE(r.sSortie.find("notes: 7 in the score; the plug-in does not report what it played"), std::string::npos)
        << r.sSortie;
    EXPECT_EQ(r.sSortie.find("played "), std::string::npos) << r.sSortie;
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
    const stExecution r =
        Lance("'" + kPlugin + "' --midi '" + sMidi + "' --out '" + sWav + "' --block 64 --tail 0.25 --verbose");
    ASSERT_EQ(r.iCode, 0) << r.sSortie;
    EXPECT_NE(r.sSortie.find("note  69 A4   channel  1 velocity 100 at    0.000 s for  0.500 s"), std::string::npos)
        << r.sSortie;
    EXPECT_NE(r.sSortie.find("note  76 E5   channel  2"), std::string::npos) << r.sSortie;
    EXPECT_NE(r.sSortie.find("notes: 2 in the score"), std::string::npos) << r.sSortie;

    stWav w;
    ASSERT_TRUE(LitWav(sWav, w));
    EXPECT_EQ(w.iFreqEch, 44100);
    EXPECT_EQ(w.tGauche.size(), static_cast<std::size_t>(1.25 * 44100));
    EXPECT_NEAR(Frequence(w, 0.05, 0.45), 440.0, 0.1);
    EXPECT_NEAR(Frequence(w, 0.55, 0.95), 659.2551, 0.1);
}

// A note released after --max-seconds sounds to the limit, which is the
// file's length; the tool says what it left out and which notes it held.
TEST(VoraRender, NoteTenueAuDelaDeMaxSecondes) {
    const std::string d = DossierVide("note_tenue");
    // A4 from 0 s, released at 5 s (4800 ticks), and a note-on at 5 s.
    EcritOctets(d + "/tenue.mid", Smf({0x00, 0x90, 69, 100, 0xA5, 0x40, 0x80, 69, 0, 0x00, 0x90, 72, 100}));
    for (double dFreq : {44100.0, 96000.0}) {
        const std::string sWav = d + "/tenue.wav";
        const stExecution r = Lance("--plugin '" + kPlugin + "' --midi '" + d + "/tenue.mid' --out '" + sWav +
                                    "' --max-seconds 2 --verbose --rate " + std::to_string(static_cast<int>(dFreq)));
        ASSERT_EQ(r.iCode, 0) << r.sSortie;
        EXPECT_NE(r.sSortie.find("the render stops at 2 s (--max-seconds): 2 later events left out, 1 of them "
                                 "a note-on; 1 held note sounds to the end"),
                  std::string::npos)
            << r.sSortie;
        EXPECT_NE(r.sSortie.find("at    0.000 s for  2.000 s (held to the end)"), std::string::npos) << r.sSortie;
        stWav w;
        ASSERT_TRUE(LitWav(sWav, w));
        EXPECT_EQ(w.tGauche.size(), static_cast<std::size_t>(2.0 * dFreq));
        // Still the held A at the very end of the file.
        EXPECT_NEAR(Frequence(w, 1.5, 1.99), 440.0, 0.1);
    }
}

// A note that starts at the --max-seconds cut never sounds: it is counted
// with the events left out, not listed in the score nor held to the end.
// At every rate, the cut falling between samples or on one.
TEST(VoraRender, NoteALaCoupeCompteeCommeLaissee) {
    const std::string d = DossierVide("note_coupe");
    // A4 from 0 s, released at 3 s; C5 from exactly 1.5 s (1440 ticks) to 2 s.
    EcritOctets(d + "/coupe.mid", Smf({0x00, 0x90, 69, 100, 0x8B, 0x20, 0x90, 72, 100, 0x83, 0x60, 0x80, 72, 0, 0x87,
                                 0x40, 0x80, 69, 0}));
    for (int iFreq : {22050, 44100, 48000, 96000}) {
        const stExecution r = Lance("--plugin '" + kPlugin + "' --midi '" + d + "/coupe.mid' --out '" + d +
                                    "/coupe.wav' --max-seconds 1.5 --verbose --rate " + std::to_string(iFreq));
        ASSERT_EQ(r.iCode, 0) << r.sSortie;
        EXPECT_NE(r.sSortie.find("the render stops at 1.5 s (--max-seconds): 3 later events left out, 1 of them a "
                                 "note-on; 1 held note sounds to the end"),
                  std::string::npos)
            << iFreq << "\n" << r.sSortie;
        EXPECT_EQ(r.sSortie.find("note  72"), std::string::npos) << iFreq << "\n" << r.sSortie;
        EXPECT_NE(r.sSortie.find("note  69 A4   channel  1 velocity 100 at    0.000 s for  1.500 s (held to the end)"),
                  std::string::npos)
            << r.sSortie;
        EXPECT_NE(r.sSortie.find("notes: 1 in the score"), std::string::npos) << r.sSortie;
    }
}

// The default tail ends one second after the output fell below -80 dBFS
// (the test plug-in stops a note at once), at the same sample at every
// block size; a note never released sounds to the tail's limit, 60 s, or
// to --max-seconds, and the tool says the sound had not died away.
TEST(VoraRender, QueueParDefautJusquAuSilence) {
    const std::string d = DossierVide("queue");
    EcritOctets(d + "/tenue.mid", Smf({0x00, 0x90, 69, 100}));
    const struct {
        std::string sArguments;
        std::size_t uEchantillons;
        bool bPasEteinte;  // the tool says the sound had not died away
    } tCas[] = {
        {"--block 64", 5 * 44100, false},  // the demo's last release at 4 s
        {"--block 1000", 5 * 44100, false},
        {"--block 1 --rate 22050", 5 * 22050, false},
        {"--rate 22050 --midi '" + d + "/tenue.mid'", 60 * 22050, true},
        {"--midi '" + d + "/tenue.mid' --max-seconds 3", 3 * 44100, true},
    };
    for (const auto& c : tCas) {
        const stExecution r = Lance("--plugin '" + kPlugin + "' --out '" + d + "/x.wav' " + c.sArguments);
        ASSERT_EQ(r.iCode, 0) << c.sArguments << "\n" << r.sSortie;
        EXPECT_EQ(r.sSortie.find("the sound had not died away (below -80 dBFS) when the render stopped at ") !=
                      std::string::npos,
                  c.bPasEteinte)
            << c.sArguments << "\n" << r.sSortie;
        stWav w;
        ASSERT_TRUE(LitWav(d + "/x.wav", w));
        EXPECT_EQ(w.tGauche.size(), c.uEchantillons) << c.sArguments;
    }
}

// A sound file whose last note lies ten hours on is not rendered for ten
// hours: --max-seconds bounds it, with a message.
TEST(VoraRender, LongueurBorneeParMaxSecondes) {
    const std::string d = DossierVide("midi_long");
    std::vector<unsigned char> t = kDeuxNotes;
    // 0x0FFFFFFF ticks (the largest delta) at 480 per half second: 77 hours.
    t.insert(t.end(), {0xFF, 0xFF, 0xFF, 0x7F, 0x90, 60, 100, 0x10, 0x80, 60, 0});
    EcritOctets(d + "/loin.mid", Smf(t));
    const stExecution r =
        Lance("--plugin '" + kPlugin + "' --midi '" + d + "/loin.mid' --out '" + d + "/loin.wav' --max-seconds 2");
    ASSERT_EQ(r.iCode, 0) << r.sSortie;
    EXPECT_NE(r.sSortie.find("the render stops at 2 s (--max-seconds): 2 later events left out"), std::string::npos)
        << r.sSortie;
    EXPECT_EQ(r.sSortie.find("note "), std::string::npos) << "notes are listed only with --verbose";
    stWav w;
    ASSERT_TRUE(LitWav(d + "/loin.wav", w));
    EXPECT_EQ(w.tGauche.size(), 2u * 44100u);
    EXPECT_NEAR(Frequence(w, 0.05, 0.45), 440.0, 0.1);
}

// The format follows the extension: FLAC holds the same 24-bit samples as
// WAV; Ogg Vorbis and AIFF read back at the same length; an extension the
// tool does not write is refused before anything is rendered.
TEST(VoraRender, FormatSelonLExtension) {
    const std::string d = DossierVide("formats");
    const std::string sBase = "--plugin '" + kPlugin + "' --tail 0.25 --out '" + d + "/demo";
    stWav tWav[4];
    const char* const tExtensions[] = {".wav", ".flac", ".aiff", ".ogg"};
    for (int k = 0; k < 4; ++k) {
        const stExecution r = Lance(sBase + tExtensions[k] + "'");
        ASSERT_EQ(r.iCode, 0) << tExtensions[k] << "\n" << r.sSortie;
        ASSERT_TRUE(LitWav(d + "/demo" + tExtensions[k], tWav[k])) << tExtensions[k];
        EXPECT_EQ(tWav[k].tGauche.size(), tWav[0].tGauche.size()) << tExtensions[k];
    }
    EXPECT_EQ(tWav[1].tGauche, tWav[0].tGauche);
    EXPECT_EQ(tWav[1].tDroite, tWav[0].tDroite);
    EXPECT_EQ(tWav[2].tGauche, tWav[0].tGauche);
    // Vorbis is lossy: the same tone, not the same samples.
    EXPECT_NEAR(Frequence(tWav[3], 0.05, 0.4), Frequence(tWav[0], 0.05, 0.4), 1.0);
    for (const char* sExt : {".mp3", ".txt", ""}) {
        const stExecution r = Lance(sBase + "_x" + sExt + "'");
        EXPECT_EQ(r.iCode, 1) << sExt << "\n" << r.sSortie;
        EXPECT_NE(r.sSortie.find("unknown output format"), std::string::npos) << r.sSortie;
    }
    EXPECT_EQ(NombreFichiers(d), 4u);
}

}  // namespace
