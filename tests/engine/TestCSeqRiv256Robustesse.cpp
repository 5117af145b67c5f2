// The sequencer's robustness: nothing allocated after Init, values that are not finite.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/CSeqRiv256.h"
#include "support/CompteurAllocations.h"
#include "TestCSeqRiv256Banc.h"

using namespace banc_seq_riv;

namespace {

// ---------------------------------------------------------------- robustness

// After Init, nothing allocates: processing, setters, connections, rate
// changes and the queries.
TEST_F(SeqRiv, AucuneAllocationApresInit) {
    // Source and row buffer are built before the allocation counter, so only what happens after it
    // exists is counted.
    CSourceEssai src(N, 0.7f, kCadenceTrame);
    std::vector<float> x(CSeqRiv256::kNbPas, 0.6f);
    CCompteurAllocations compteur;
    for (int k = 0; k < 5000; ++k) {
        // Cycles through ports 0..3 then 16..19 (k = 5 gives 17), the ports the sequencer accepts,
        // so connections and amounts reach real inputs rather than being refused.
        const int p = (k % 8 < 4) ? k % 4 : 16 + k % 4;
        if (k % 7 == 0) seq.ConnectionEntree(p, &src.sEchange, k % 5, 0, 0);
        if (k % 11 == 0) seq.DeconnectionEntree(p, k % 5);
        seq.AmountConnectionEntree(k % 5, p, 0.5f);
        src.Remplit((k % 13) < 3 ? 1.0f : 0.0f);
        // Length runs 8..57, clock mode 0..2, tempo sync toggles each frame and the factor is
        // 1..3, so every branch of the rate computation runs inside the counted loop.
        seq.SetFreqClck(50.0f + k % 10, 8 + k % 50, k % 3, k % 2, 1.0 + k % 3, 120.0f);
        if (k % 97 == 0) seq.SetHorloge(k % 2);
        if (k % 89 == 0) seq.SetReset();
        if (k % 83 == 0) seq.NextStep(k % 2);
        seq.SetSustainTime(0.5f, k % 3);
        seq.SetOutLevel(k % 3, 1.0f, 1.0f, 20.0f);
        seq.SetData(k % 9, x.data());
        seq.GetData(k % 9, x.data());
        seq.SetValeur(k % 6, 0.3f);
        // Halfway through, a sample-rate change also has to allocate nothing.
        if (k == 2500) seq.ChgtFreq(96000.0f);
        Pas();
    }
    EXPECT_EQ(compteur.Nombre(), 0u);
}

// Non-finite values from sources and callers leave every output finite and
// the sequencer working.
TEST_F(SeqRiv, ValeursNonFinies) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    CSourceEssai mauvaise(N, nan, kCadenceTrame), infinie(N, inf, kCadenceTrame);
    // The same eight accepted ports as above, each fed one NaN source and one infinite source.
    for (int p : {0, 1, 2, 3, 16, 17, 18, 19}) {
        seq.ConnectionEntree(p, &mauvaise.sEchange, 1, 0, 0);
        seq.ConnectionEntree(p, &infinie.sEchange, 2, 0, 0);
        seq.AmountConnectionEntree(1, p, 1.0f);
        seq.AmountConnectionEntree(2, p, nan);
    }
    std::vector<float> x(CSeqRiv256::kNbPas, nan);
    // Every row gets NaN steps with one infinite step, so stored values and flags are non-finite
    // too.
    x[1] = inf;
    for (int r = 0; r < 9; ++r) seq.SetData(r, x.data());
    seq.SetValeur(0, inf);
    seq.SetSustainTime(nan, 0);
    seq.SetSustainTime(inf, 1);
    seq.SetOutLevel(0, nan, inf, nan);
    seq.SetOutLevel(1, 1.0f, 1.0f, -inf);
    // NaN rate, tempo sync with a NaN factor and infinite BPM, all at once.
    seq.SetFreqClck(nan, 8, 0, 1, nan, inf);
    seq.SetHorloge(1);
    for (int k = 0; k < 500; ++k) {
        if (k == 250) seq.ChgtFreq(nan);
        Pas();
        for (int i = 0; i < CSeqRiv256::kNbSorties; ++i)
            for (int n = 0; n < N; ++n) ASSERT_TRUE(std::isfinite(s[i]->pBuffer[n])) << k << " " << i;
    }
    // Once the bad sources are gone, the sequencer steps as usual.
    for (int p : {0, 1, 2, 3, 16, 17, 18, 19}) {
        seq.DeconnectionEntree(p, 1);
        seq.DeconnectionEntree(p, 2);
    }
    CoucheAllumee(0, 1.0f, 1.0f);
    seq.SetOutLevel(0, 1.0f, 1.0f, 0.1f);
    seq.SetFreqClck(10.0f, 8, 0, 0, 1.0, 120.0f);
    // Switching off then on restarts the clock, so the first step plays in the first frame.
    seq.SetHorloge(0);
    seq.SetHorloge(1);
    const std::vector<long> pas = TramesDesPas(1000, 3);
    ASSERT_EQ(pas.size(), 3u);
    // 10 Hz at 44.1 kHz gives a 4410-sample period, ceil(4410 / 44) = 101 frames between steps.
    EXPECT_EQ(pas[1] - pas[0], static_cast<long>(std::ceil(4410.0 / N)));
    // Value 1.0 maps to 2 x 1 - 1 = 1 at level 1, and the 0.1 ms glide has settled by the next
    // frame.
    EXPECT_NEAR(Pas().tValeurs[0], 1.0f, 1e-6f);
}

}  // namespace
