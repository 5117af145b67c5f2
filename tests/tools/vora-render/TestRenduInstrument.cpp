// The render tool on the built instrument, over a fresh home set up as a
// first start does: notes of tracks that follow each other on one key all
// sound (the instrument keeps one state per key for every channel), and the
// default tail lets a slow release die away instead of cutting it; more
// keys at once than voices: the key whose voice was taken waits for one.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/Commande.h"
#include "support/FichiersMidiWav.h"
#include "support/Mesures.h"

namespace {

const std::string kDossier = std::string(VORA_DOSSIER_ESSAIS) + "/rendu_instrument";

// The left channel of a WAV file, and its rate.
std::vector<float> Gauche(const std::string& sWav, int& iFreq) {
    stWav w;
    if (!LitWav(sWav, w)) return {};
    iFreq = w.iFreqEch;
    return w.tGauche;
}

// Each test in a folder of its own (CTest runs them side by side), with a
// fresh home set up as a first start does.
class RenduInstrument : public ::testing::Test {
protected:
    void SetUp() override {
        sDossier = kDossier + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        MaisonNeuve(sDossier);
        std::string s;
        ASSERT_EQ(LanceCommande(std::string("'") + VORA_OUTIL_PRESETS + "' init", s), 0) << s;
    }
    std::string sDossier;
    const std::string sOutil = std::string("'") + VORA_RENDER + "' --plugin '" + VORA3_MODULE + "'";
};

// Middle C on channel 1 from 0 to 1 s, on channel 2 from 1 s to 2 s (960
// ticks: 0x87 0x40), the tracks stored in either order; and in one track,
// C4 pressed again at 1 s before the release of the note it follows. The
// second note sounds from 1.1 s to 1.9 s at the first one's level.
TEST_F(RenduInstrument, NotesQuiSeSuiventSurUneToucheToutesJouees) {
    const struct {
        const char* sNom;
        std::vector<unsigned char> tOctets;
    } tCas[] = {
        {"ordre12.mid", SmfPistes({kDoPiste1, kDoPiste2})},
        {"ordre21.mid", SmfPistes({kDoPiste2, kDoPiste1})},
        {"rejoue.mid", SmfPistes({kDoRejoue})},
    };
    for (const auto& c : tCas) {
        EcritOctets(sDossier + "/" + c.sNom, c.tOctets);
        std::string s;
        ASSERT_EQ(LanceCommande(sOutil + " --midi '" + sDossier + "/" + c.sNom + "' --tail 0.2 --out '" + sDossier +
                            "/suite.wav'",
                        s),
                  0)
            << s;
        EXPECT_NE(s.find("notes: 2 in the score, 2 played, 0 dropped by the plug-in\n"), std::string::npos) << s;
        int iFreq = 0;
        const std::vector<float> g = Gauche(sDossier + "/suite.wav", iFreq);
        ASSERT_FALSE(g.empty());
        auto Niveau = [&](double a, double b) {
            return mesures::EnDb(mesures::Rms(g, static_cast<std::size_t>(a * iFreq), static_cast<std::size_t>(b * iFreq)));
        };
        EXPECT_GT(Niveau(0.1, 0.9), -40.0) << c.sNom;
        EXPECT_NEAR(Niveau(1.1, 1.9), Niveau(0.1, 0.9), 1.0) << c.sNom;
    }
}

// "Slow Pad" releases over seconds: one note of a second, rendered with the
// default tail, ends below the level the tool stops at (-80 dBFS), more than
// the old one-second tail after the release, with no word of a tail cut.
TEST_F(RenduInstrument, QueueParDefautJusquAuSilence) {
    EcritOctets(sDossier + "/une.mid", SmfPistes({kDoPiste1}));
    for (int iFreq : {44100, 48000, 96000}) {
        std::string s;
        ASSERT_EQ(LanceCommande(sOutil + " --program \"Slow Pad\" --rate " + std::to_string(iFreq) + " --midi '" + sDossier +
                            "/une.mid' --out '" + sDossier + "/lent.wav'",
                        s),
                  0)
            << s;
        EXPECT_EQ(s.find("had not died away"), std::string::npos) << s;
        int iLue = 0;
        const std::vector<float> g = Gauche(sDossier + "/lent.wav", iLue);
        ASSERT_EQ(iLue, iFreq);
        EXPECT_GT(g.size(), static_cast<std::size_t>(3 * iFreq)) << "the release outlasts the old tail";
        // The last second is the quiet stretch the tool waited for (to the
        // rounding of the file's 24-bit samples).
        EXPECT_LT(mesures::EnDb(mesures::Crete(g, g.size() - static_cast<std::size_t>(iFreq))), -80.0 + 0.01);
        EXPECT_GT(mesures::EnDb(mesures::Crete(g, 0, static_cast<std::size_t>(iFreq))), -40.0);
        // --tail keeps its meaning: the release is cut where it says.
        ASSERT_EQ(LanceCommande(sOutil + " --program \"Slow Pad\" --tail 1 --rate " + std::to_string(iFreq) + " --midi '" +
                            sDossier + "/une.mid' --out '" + sDossier + "/coupe.wav'",
                        s),
                  0)
            << s;
        const std::vector<float> c = Gauche(sDossier + "/coupe.wav", iLue);
        EXPECT_EQ(c.size(), static_cast<std::size_t>(2 * iFreq));
        EXPECT_GT(mesures::EnDb(mesures::Crete(c, c.size() - static_cast<std::size_t>(iFreq) / 10)), -40.0);
    }
}

// Nine keys pressed at one instant on Init's eight voices (a plain sine at
// the key's pitch). The keyboard gives the first eight a free voice each,
// one after the other from the voice after its circular position; the
// ninth finds none free and takes the voice right after that position,
// which is the one the first key was given an instant before: the first
// key stays down without a voice, and nothing sounds at its pitch (as a
// chord of more keys than voices plays in any file). When the ninth key is
// released (at velocity 0), its voice goes to the lowest key down without
// one, the first key, which then sounds at the others' level.
TEST_F(RenduInstrument, NeufTouchesSurHuitVoixLaPremiereAttendUneVoix) {
    const int tTouches[] = {48, 50, 52, 53, 55, 57, 59, 60, 62};
    std::vector<unsigned char> t;
    for (int k : tTouches) t.insert(t.end(), {0x00, 0x90, static_cast<unsigned char>(k), 100});
    // The ninth released at 0.5 s, the others at 1 s (480 ticks each).
    t.insert(t.end(), {0x83, 0x60, 0x80, 62, 0, 0x83, 0x60, 0x80, 48, 0});
    for (int k : tTouches)
        if (k != 48 && k != 62) t.insert(t.end(), {0x00, 0x80, static_cast<unsigned char>(k), 0});
    EcritOctets(sDossier + "/neuf.mid", Smf(t));
    std::string s;
    ASSERT_EQ(
        LanceCommande(sOutil + " --midi '" + sDossier + "/neuf.mid' --tail 0.2 --out '" + sDossier + "/neuf.wav'", s), 0)
        << s;
    EXPECT_NE(s.find("notes: 9 in the score, 9 played, 0 dropped by the plug-in\n"), std::string::npos) << s;
    int iFreq = 0;
    const std::vector<float> g = Gauche(sDossier + "/neuf.wav", iFreq);
    ASSERT_FALSE(g.empty());
    // The level at a key's pitch between two times, dB.
    auto Niveau = [&](int iTouche, double a, double b) {
        const std::size_t i = static_cast<std::size_t>(a * iFreq), n = static_cast<std::size_t>((b - a) * iFreq);
        return mesures::EnDb(mesures::AmplitudeA(g.data() + i, n, 440.0 * std::pow(2.0, (iTouche - 69) / 12.0), iFreq));
    };
    const double dReference = Niveau(50, 0.1, 0.45);
    EXPECT_GT(dReference, -30.0);
    for (int k : tTouches) {
        if (k == 48) {
            EXPECT_LT(Niveau(k, 0.1, 0.45), dReference - 40.0) << "the first key, its voice taken by the ninth";
            EXPECT_NEAR(Niveau(k, 0.6, 0.95), dReference, 1.0) << "the first key, given the ninth's voice";
        } else if (k == 62) {
            EXPECT_NEAR(Niveau(k, 0.1, 0.45), dReference, 1.0) << "the ninth key";
            EXPECT_LT(Niveau(k, 0.6, 0.95), dReference - 40.0) << "the ninth key, released";
        } else {
            EXPECT_NEAR(Niveau(k, 0.1, 0.45), dReference, 1.0) << k;
            EXPECT_NEAR(Niveau(k, 0.6, 0.95), dReference, 1.0) << k;
        }
    }
}

}  // namespace
