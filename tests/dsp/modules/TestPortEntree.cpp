/*
 * Checks the pieces that the modules share. These are the per-frame glide coefficient taken from a
 * sample rate and a frame length, an input port's keyed slots with their gliding amounts, an
 * output's user count and idle clearing, and the helpers that flush tiny values and compute
 * smoothing coefficients. Each test builds its object directly and reads its public fields after
 * each call. The port tests call Vide first, so unused slots point to the silence record and carry
 * key -1.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "dsp/modules/CEntreesModule.h"
#include "dsp/modules/CSortieModule.h"
#include "dsp/modules/OutilsSignal.h"

namespace {

TEST(CoefGlisseAmount, ValeursParCadence) {
    // 10 ms stepped once per 44-sample frame: 1 - exp(-44 / (10 x fs/1000)).
    struct Cas {
        float fs;
        float g;
    };
    // At 44100 Hz, 10 ms is 441 samples, so 1 - exp(-44/441) = 1 - exp(-0.09977) = 0.09496.
    const Cas cas[] = {{44100.0f, 0.0949574f}, {48000.0f, 0.0875908f}, {96000.0f, 0.0447989f}};
    for (const Cas& c : cas) {
        stCadenceModule cadence;
        cadence.Regle(c.fs, 44);
        EXPECT_NEAR(cadence.fCoefGlisse, c.g, 2e-7) << c.fs;
        EXPECT_NEAR(cadence.fCoefGlisse, 1.0 - std::exp(-44.0 / (10.0 * c.fs / 1000.0)), 1e-7);
    }
}

TEST(CPortEntree, GlisseVersLaCibleEtSAccroche) {
    CPortEntree<16> port;
    stEchangeAudio silence;
    port.Vide(&silence);
    stEchangeAudio source;
    ASSERT_EQ(port.Ajoute(&source, 4, 0, 0), 0);
    EXPECT_EQ(port.tSlots[0].fAmountCourant, 0.0f);  // silent until its amount is set
    port.SetAmount(4, 1.0f);
    const float g = 0.0949574f;
    // One step from 0 toward a target of 1 moves the amount by g.
    port.Glisse(g);
    EXPECT_NEAR(port.tSlots[0].fAmountCourant, 0.0949574f, 1e-7);
    int trames = 1;
    // The loop is capped at 1000 frames. The step that lands exactly on 1 must start within 0.0001
    // of it.
    while (port.tSlots[0].fAmountCourant != 1.0f && trames < 1000) {
        const float avant = port.tSlots[0].fAmountCourant;
        port.Glisse(g);
        ++trames;
        if (port.tSlots[0].fAmountCourant == 1.0f) {
            EXPECT_LE(std::fabs(1.0f - avant), 0.0001f);
        }
    }
    EXPECT_EQ(port.tSlots[0].fAmountCourant, 1.0f);
    EXPECT_GT(trames, 80);  // about ln(1e4)/0.0998 frames to come within 0.0001
    EXPECT_LT(trames, 100);
}

TEST(CPortEntree, CleEnDoubleEtOrdreConserve) {
    CPortEntree<5> port;
    stEchangeAudio silence, a, b, c;
    port.Vide(&silence);
    EXPECT_EQ(port.tSlots[4].iCle, -1);
    EXPECT_EQ(port.tSlots[4].pSource, &silence);
    port.Ajoute(&a, 1, 0, 0);
    port.Ajoute(&b, 2, 1, 0);
    port.Ajoute(&a, 1, 0, 1);
    port.Ajoute(&c, 3, 0, 0);
    EXPECT_EQ(port.Ajoute(&c, 9, 0, 0), 1);  // the fifth append fills the last slot: refused
    EXPECT_EQ(port.iNb, 4);
    port.SetAmount(1, 0.5f);
    EXPECT_EQ(port.tSlots[0].fAmountCible, 0.5f);
    // Key 1 was added twice, so SetAmount reaches slots 0 and 2 and leaves key 2's slot alone.
    EXPECT_EQ(port.tSlots[2].fAmountCible, 0.5f);
    EXPECT_EQ(port.tSlots[1].fAmountCible, 0.0f);
    // Retire drops every slot with the key and closes the gap without changing the order of the
    // rest, leaving b and then c.
    port.Retire(1);
    ASSERT_EQ(port.iNb, 2);
    EXPECT_EQ(port.tSlots[0].pSource, &b);
    EXPECT_EQ(port.tSlots[0].iBipolaire, 1);
    EXPECT_EQ(port.tSlots[1].pSource, &c);
    port.PrendCibles();
    EXPECT_EQ(port.tSlots[0].fAmountCourant, port.tSlots[0].fAmountCible);
}

TEST(CSortieModule, ComptageDesUtilisateurs) {
    CSortieModule sortie;
    sortie.Init(44);
    EXPECT_TRUE(sortie.AuRepos());
    EXPECT_EQ(sortie.Prend(), &sortie.Echange());
    EXPECT_TRUE(sortie.AuRepos(false));  // inactive: idle even with users
    // A second Prend makes the users count 2, so an active output is no longer idle.
    sortie.Prend();
    EXPECT_EQ(sortie.iNbUtilisateurs, 2);
    EXPECT_FALSE(sortie.AuRepos());
    sortie.Libere();
    EXPECT_EQ(sortie.iUtilisee, 1);
    sortie.Libere();
    sortie.Libere();  // beyond the users: nothing, never below 0
    EXPECT_EQ(sortie.iNbUtilisateurs, 0);
    EXPECT_EQ(sortie.iUtilisee, 0);
    sortie.Buffer()[3] = 2.0f;
    bool efface = false;
    // With no users, the first idle check clears the buffer and reports it through efface. The
    // next check leaves the written value in place.
    EXPECT_TRUE(sortie.AuRepos(true, &efface));
    EXPECT_TRUE(efface);
    EXPECT_EQ(sortie.Buffer()[3], 0.0f);
    sortie.Buffer()[3] = 2.0f;
    EXPECT_TRUE(sortie.AuRepos(true, &efface));
    EXPECT_FALSE(efface);
    EXPECT_EQ(sortie.Buffer()[3], 2.0f);
    // PublieTrame writes the value across all 44 samples and marks the record as per-frame.
    sortie.PublieTrame(0.25f);
    EXPECT_EQ(sortie.Echange().iCadence, kCadenceTrame);
    for (int k = 0; k < 44; ++k) EXPECT_EQ(sortie.Buffer()[k], 0.25f);
    sortie.Fin();
    // Calling Fin twice is allowed and leaves the buffer null.
    sortie.Fin();
    EXPECT_EQ(sortie.Buffer(), nullptr);
}

TEST(OutilsSignal, AnnulationDesPetitesValeurs) {
    float f = -5e-38f;
    Annule(f);
    EXPECT_EQ(f, 0.0f);
    f = 2e-37f;
    Annule(f);
    EXPECT_EQ(f, 2e-37f);
    double d = 5e-39;
    Annule(d);
    EXPECT_EQ(d, 0.0);
    float s = -0.5f;  // signed flush: negative values go too
    AnnuleSousSeuil(s, 1e-38f);
    EXPECT_EQ(s, 0.0f);
    // The expected values match 1 - exp(-1/(2 x 44.1)) and 1 - exp(-1/(10 x 44.1)).
    EXPECT_NEAR(CoefLissage(2.0, 44.1), 0.0112738, 1e-7);
    EXPECT_NEAR(CoefLissage(10.0, 44.1), 0.0022650, 1e-7);
}

}  // namespace
