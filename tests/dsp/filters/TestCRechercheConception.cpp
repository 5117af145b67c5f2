#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <vector>

#include "dsp/filters/CRechercheConception.h"
#include "dsp/filters/TablesFiltrage12dB.h"

namespace {

// The voice filters' per-sample low-pass lookup searches from its last
// places and mixes the four design values of a corner side by side; it must
// give, bit for bit, the design of the full lookup for every request:
// cutoffs below the grid, on its last point, between points, moving up and
// down by a few points or jumping far, at every rate, at Q on every grid
// point, between them, below the first and above the last, and at requested
// gains that the table's direct-value markers pass through.
TEST(RechercheConception, LowPassParEchantillonCommeLaRechercheComplete) {
    CRechercheConception::PrepareFamilles();
    std::vector<float> qs = {0.005f, 0.5f, 0.707f, 7.5f, 15.5f, 45.0f};
    qs.insert(qs.end(), std::begin(sTableResLp), std::end(sTableResLp));
    for (float fe : {44100.0f, 48000.0f, 96000.0f}) {
        SCOPED_TRACE(fe);
        CRechercheConception pas, complete;
        std::vector<float> frequences;
        for (float f = 5.0f; f < 0.45f * fe; f *= 1.07f) frequences.push_back(f);  // up
        for (float f = 0.44f * fe; f > 5.0f; f /= 1.31f) frequences.push_back(f);   // down
        for (float f : {20.0f, 0.4f * fe, 30.0f, 12000.0f, 1.0f, 0.45f * fe}) frequences.push_back(f);  // jumps
        for (float f : sTableFreqLp) frequences.push_back(f * fe / 44100.0f);  // on the grid's points
        for (float gain : {0.0f, -7.5f, 3.0f}) {
            for (float q : qs) {
                for (float f : frequences) {
                    pas.Demande(f, q, gain, fe, 1);
                    complete.Demande(f, q, gain, fe, 1);
                    pas.InitParamTableLpIIR();
                    complete.InitParamTableLp();
                    const auto& a = pas.mParamBase;
                    const auto& b = complete.mParamBase;
                    SCOPED_TRACE(::testing::Message() << f << " Hz, Q " << q << ", " << gain << " dB");
                    ASSERT_EQ(a.iCode, b.iCode);
                    ASSERT_EQ(pas.iIIROnConcu, complete.iIIROnConcu);
                    ASSERT_EQ(std::memcmp(&a.fQ1, &b.fQ1, sizeof(float)), 0);
                    ASSERT_EQ(std::memcmp(&a.fQ2, &b.fQ2, sizeof(float)), 0);
                    ASSERT_EQ(std::memcmp(&a.fFreq, &b.fFreq, sizeof(float)), 0);
                    ASSERT_EQ(std::memcmp(&a.fGain, &b.fGain, sizeof(float)), 0);
                }
            }
        }
    }
}

}  // namespace
