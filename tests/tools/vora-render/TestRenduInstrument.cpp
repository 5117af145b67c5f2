// The render tool on the built instrument, over a fresh home set up as a
// first start does: notes of tracks that follow each other on one key all
// sound (the instrument keeps one state per key for every channel), and the
// default tail lets a slow release die away instead of cutting it.

#include <gtest/gtest.h>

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

}  // namespace
