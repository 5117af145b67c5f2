// The voice filter's 12 dB mode (type 5).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "dsp/filters/CFiltreDynamique.h"
#include "support/Mesures.h"
#include "TestCFiltreDynamiqueBanc.h"

using namespace banc_filtre_dynamique;

namespace {

// ---- 12 dB mode (type 5): the resonance is a Q.

TEST(FiltreDynamique12dB, PenteDouzeDbParOctaveEtNiveauPlein) {
    for (float fs : kFreqsEch) {
        for (float fc : {300.0f, 1000.0f}) {
            SCOPED_TRACE(testing::Message() << fs << " Hz, cutoff " << fc);
            Banc b(fs, CFiltreDynamique::kType12dB, fc, 0.707f);
            const auto h = b.ReponseImpulsion(0.3);
            EXPECT_NEAR(GainDb(h, 2 * fc, fs) - GainDb(h, 4 * fc, fs), 12.0, 1.0);
            // The pass band is at the full output level (the ladder runs at half).
            EXPECT_NEAR(GainLadderDb(h, fc / 10, fs), 0.0, 0.1);
            // Q 0.707: 3 dB down at the cutoff.
            EXPECT_NEAR(GainLadderDb(h, fc, fs), -3.0, 0.3);
            b.Regle(CFiltreDynamique::kType12dB, fc, 0.707f, 0.5f);
            const auto h2 = b.ReponseImpulsion(0.3);
            EXPECT_NEAR(GainLadderDb(h2, fc / 10, fs), -6.02, 0.1);
        }
    }
}

// Cutoff and Q are clamped before the design: 20..20000 Hz, 0.5..40; a
// modulation below -192 semitones gives 20 Hz; port 3 counts 40 x its value.
TEST(FiltreDynamique12dB, BornesDeLaConception) {
    struct Cas {
        float fc, q, modCoupure, modQ;
        float coupure, qAttendu;
    };
    const Cas cas[] = {
        {1000.0f, 0.707f, 0.0f, 0.0f, 1000.0f, 0.707f},
        {5.0f, 0.1f, 0.0f, 0.0f, 20.0f, 0.5f},
        {30000.0f, 100.0f, 0.0f, 0.0f, 20000.0f, 40.0f},
        {1000.0f, 1.0f, 12.0f, 0.5f, 2000.0f, 21.0f},
        {15000.0f, 1.0f, 12.0f, -0.5f, 20000.0f, 0.5f},
        {1000.0f, 1.0f, -193.0f, 0.0f, 20.0f, 1.0f},
        {1000.0f, 1.0f, 193.0f, 0.0f, 20000.0f, 1.0f},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(testing::Message() << c.fc << " Hz, Q " << c.q << ", " << c.modCoupure << ", " << c.modQ);
        Banc b(44100.0f, CFiltreDynamique::kType12dB, c.fc, c.q);
        CSourceEssai coupure(N, c.modCoupure, kCadenceTrame), q(N, c.modQ, kCadenceTrame);
        b.f.ConnectionEntree(CFiltreDynamique::kPortCoupure, &coupure.sEchange, 2, 0, 0);
        b.f.AmountConnectionEntree(2, CFiltreDynamique::kPortCoupure, 0, 1.0f);
        b.f.ConnectionEntree(CFiltreDynamique::kPortResonance, &q.sEchange, 3, 0, 0);
        b.f.AmountConnectionEntree(3, CFiltreDynamique::kPortResonance, 0, 1.0f);
        b.Silence(0.05);  // the per-frame modulation settles through its 2 ms smoother
        EXPECT_NEAR(b.f.Mode12dB().fCoupureConception, c.coupure, c.coupure * 1e-3);
        EXPECT_NEAR(b.f.Mode12dB().fQConception, c.qAttendu, c.qAttendu * 1e-3);
    }
}

// Samples beyond +-1.5 are clamped (the ladder types have no such clamp).
TEST(FiltreDynamique12dB, SortieBorneeA15) {
    for (float fs : kFreqsEch) {
        Banc b(fs, CFiltreDynamique::kType12dB, 5000.0f, 0.707f);
        std::vector<float> x(static_cast<size_t>(0.2 * fs / N) * N);
        for (size_t i = 0; i < x.size(); ++i) x[i] = 5.0f * static_cast<float>(std::sin(2.0 * kPi * 200.0 * i / fs));
        const auto y = b.Rend(x);
        EXPECT_EQ(mesures::Crete(y), 1.5);
        const long n = std::count_if(y.begin(), y.end(), [](float v) { return std::fabs(v) == 1.5f; });
        EXPECT_GT(n, static_cast<long>(y.size() / 4));
        b.Regle(CFiltreDynamique::kTypeLadder, 5000.0f, 0.0f);
        EXPECT_GT(mesures::Crete(b.Rend(x)), 5.0);
    }
}

// Above 44100 Hz a design cutoff below the first table point (20 x rate /
// 44100) is designed directly: a two-pole low-pass whose gain at the cutoff is Q.
TEST(FiltreDynamique12dB, SousLePremierPointConceptionDirecte) {
    Banc b(96000.0f, CFiltreDynamique::kType12dB, 30.0f, 2.0f);
    const auto h = b.ReponseImpulsion(2.0);
    EXPECT_EQ(b.f.Mode12dB().iCodeConception, CFiltre12dBVoix::kCodePasseBas);
    EXPECT_NEAR(GainLadderDb(h, 30.0, 96000.0), 20.0 * std::log10(2.0), 0.1);
    EXPECT_NEAR(GainLadderDb(h, 3.0, 96000.0), 0.0, 0.1);
    Banc c(96000.0f, CFiltreDynamique::kType12dB, 50.0f, 2.0f);
    c.f.Traitement();
    EXPECT_EQ(c.f.Mode12dB().iCodeConception, 7);
}

// With a per-sample cutoff source the design follows it sample by sample and
// ends on the buffer's extra value (0); a per-frame source designs once.
TEST(FiltreDynamique12dB, ReconceptionParEchantillon) {
    for (int cadence : {kCadenceEchantillon, kCadenceTrame}) {
        Banc b(44100.0f, CFiltreDynamique::kType12dB, 1000.0f, 1.0f);
        CSourceEssai coupure(N, 12.0f, cadence);
        b.f.ConnectionEntree(CFiltreDynamique::kPortCoupure, &coupure.sEchange, 2, 0, 0);
        b.f.AmountConnectionEntree(2, CFiltreDynamique::kPortCoupure, 0, 1.0f);
        b.Silence(0.05);
        const float attendu = cadence == kCadenceEchantillon ? 1000.0f : 2000.0f;
        EXPECT_NEAR(b.f.Mode12dB().fCoupureConception, attendu, 1.0f) << cadence;
    }
}

}  // namespace
