#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dsp/filters/CRechercheConception.h"

namespace {

// The voice filters' per-sample low-pass lookup searches from its last
// places; it must give, bit for bit, the design of the full lookup for every
// request: cutoffs below the grid, on its last point, between points, moving
// up and down by a few points or jumping far, at every rate and Q.
TEST(RechercheConception, LowPassParEchantillonCommeLaRechercheComplete) {
    CRechercheConception::PrepareFamilles();
    for (float fe : {44100.0f, 48000.0f, 96000.0f}) {
        SCOPED_TRACE(fe);
        CRechercheConception pas, complete;
        std::vector<float> frequences;
        for (float f = 5.0f; f < 0.45f * fe; f *= 1.07f) frequences.push_back(f);  // up
        for (float f = 0.44f * fe; f > 5.0f; f /= 1.31f) frequences.push_back(f);   // down
        for (float f : {20.0f, 0.4f * fe, 30.0f, 12000.0f, 1.0f, 0.45f * fe}) frequences.push_back(f);  // jumps
        for (float q : {0.5f, 0.707f, 2.0f, 7.5f, 15.5f}) {
            for (float f : frequences) {
                pas.Demande(f, q, 0.0f, fe, 1);
                complete.Demande(f, q, 0.0f, fe, 1);
                pas.InitParamTableLpIIR();
                complete.InitParamTableLp();
                const auto& a = pas.mParamBase;
                const auto& b = complete.mParamBase;
                ASSERT_EQ(a.iCode, b.iCode) << f << " Hz, Q " << q;
                ASSERT_EQ(std::memcmp(&a.fQ1, &b.fQ1, sizeof(float)), 0) << f << " Hz, Q " << q;
                ASSERT_EQ(std::memcmp(&a.fQ2, &b.fQ2, sizeof(float)), 0) << f << " Hz, Q " << q;
                ASSERT_EQ(std::memcmp(&a.fFreq, &b.fFreq, sizeof(float)), 0) << f << " Hz, Q " << q;
                ASSERT_EQ(std::memcmp(&a.fGain, &b.fGain, sizeof(float)), 0) << f << " Hz, Q " << q;
            }
        }
    }
}

}  // namespace
