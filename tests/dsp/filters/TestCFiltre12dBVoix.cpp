#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "dsp/filters/CFiltre12dBVoix.h"
#include "dsp/modules/CTablesStatiques.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Magnitude of a designed section at f.
double Gain(const Coefficients12dB& c, double f, double fs) {
    const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * f / fs);
    const std::complex<double> num = c.b0 + c.b1 * z1 + c.b2 * z1 * z1;
    const std::complex<double> den = 1.0 + c.a1 * z1 + c.a2 * z1 * z1;
    return std::abs(num / den);
}

class Filtre12dBVoix : public ::testing::Test {
protected:
    void Concoit(float fs, int conception, float fc, float q) {
        s.Init(tables.GetPtrTable(kTablePow96), fs);
        s.iConception = conception;
        s.Prepare(fc, q, nullptr, nullptr, 0);
        s.CalculCoeffIIR(0);
    }
    CTablesStatiques tables;
    CFiltre12dBVoix s;
};

// The direct low-pass against the closed form with K = tan(pi f / rate):
// a0 = 1 + K / Q + K^2, b0 = b2 = K^2 / a0, b1 = 2 b0, a1 = 2 (K^2 - 1) / a0,
// a2 = (1 - K / Q + K^2) / a0.
TEST_F(Filtre12dBVoix, PasseBasFormeFermee) {
    for (float fs : {44100.0f, 48000.0f, 96000.0f}) {
        for (float fc : {30.0f, 1000.0f, 8000.0f}) {
            s.Init(tables.GetPtrTable(kTablePow96), fs);
            Coefficients12dB c;
            s.CalculCoefficientIIR(fc, 0.9f, 0.9f, 0.0f, CFiltre12dBVoix::kCodePasseBas);
            c = s.mCible;
            const double K = std::tan(kPi * fc / fs), Q = 0.9f;
            const double a0 = 1.0 + K / Q + K * K;
            EXPECT_NEAR(c.b0, K * K / a0, 1e-6 * (K * K / a0) + 1e-12);
            EXPECT_NEAR(c.b1, 2.0 * K * K / a0, 2e-6 * (K * K / a0) + 1e-12);
            EXPECT_NEAR(c.a1, 2.0 * (K * K - 1.0) / a0, 1e-6);
            EXPECT_NEAR(c.a2, (1.0 - K / Q + K * K) / a0, 1e-6);
            EXPECT_NEAR(Gain(c, fc, fs), 0.9, 1e-3);
        }
    }
}

// The code-7 shelf prototype: gain 1 at DC, the gain floor G far above the
// corner; a design gain of exactly 0 dB is the identity.
TEST_F(Filtre12dBVoix, PlateauCodeSept) {
    s.Init(tables.GetPtrTable(kTablePow96), 44100.0f);
    s.CalculCoefficientIIR(1000.0f, 0.7f, 0.41f, -54.0f, 7);
    EXPECT_NEAR(Gain(s.mCible, 10.0, 44100.0), 1.0, 1e-4);
    EXPECT_NEAR(20.0 * std::log10(Gain(s.mCible, 2000.0, 44100.0)), -12.0, 1.5);
    EXPECT_LT(20.0 * std::log10(Gain(s.mCible, 20000.0, 44100.0)), -45.0);
    s.CalculCoefficientIIR(1000.0f, 0.7f, 0.41f, 0.0f, 7);
    EXPECT_EQ(s.mCible.b0, 1.0);
    EXPECT_EQ(s.mCible.a1, 0.0);
    EXPECT_EQ(s.mCible.a2, 0.0);
    EXPECT_EQ(s.mCible.b1, 0.0);
    EXPECT_EQ(s.mCible.b2, 0.0);
}

// High-pass and band-pass for a multimode owner: the band-pass is 0 at DC and
// at half the rate and 1 at its centre; the high-pass mirrors the low-pass.
TEST_F(Filtre12dBVoix, PasseHautEtPasseBande) {
    for (float fs : {44100.0f, 48000.0f, 96000.0f}) {
        Concoit(fs, CFiltre12dBVoix::kConceptionPasseBande, 1000.0f, 2.0f);
        EXPECT_NEAR(Gain(s.mCible, 1000.0, fs), 1.0, 1e-3);
        EXPECT_NEAR(Gain(s.mCible, 0.0, fs), 0.0, 1e-9);
        EXPECT_NEAR(Gain(s.mCible, fs / 2, fs), 0.0, 1e-9);
        Concoit(fs, CFiltre12dBVoix::kConceptionPasseHaut, 1000.0f, 0.707f);
        EXPECT_NEAR(Gain(s.mCible, 1000.0, fs), 0.707, 1e-3);
        EXPECT_NEAR(Gain(s.mCible, fs / 2, fs), 1.0, 1e-6);
        EXPECT_NEAR(20.0 * std::log10(Gain(s.mCible, 250.0, fs)), -24.0, 0.5);
    }
}

// Design frequencies are held below 0.45 x the rate: at 22050 Hz a 20000 Hz
// request designs a stable section (poles inside the unit circle) instead of
// one from a negative tangent.
TEST_F(Filtre12dBVoix, FrequenceDeConceptionBornee) {
    for (float fs : {22050.0f, 24000.0f, 32000.0f}) {
        for (int conception : {CFiltre12dBVoix::kConceptionPasseBas, CFiltre12dBVoix::kConceptionPasseHaut,
                               CFiltre12dBVoix::kConceptionPasseBande}) {
            Concoit(fs, conception, 20000.0f, 40.0f);
            // |a2| < 1 and |a1| < 1 + a2: both poles inside the unit circle.
            EXPECT_LT(std::fabs(s.mCible.a2), 1.0) << fs << " " << conception;
            EXPECT_LT(std::fabs(s.mCible.a1), 1.0 + s.mCible.a2) << fs << " " << conception;
        }
        EXPECT_NEAR(s.TransformationFrequence(20000.0f), fs * std::tan(kPi * 0.45) / kPi, fs * 1e-5);
        EXPECT_GT(s.TransformationFrequence(0.0f), 0.0f);
    }
}

// The cutoff modulation through the 192-semitone table, and without a table
// (an owner initialised without one) through the exact power.
TEST_F(Filtre12dBVoix, FacteurDeModulation) {
    float demiTons[2] = {12.0f, 0.0f};
    for (bool bTable : {true, false}) {
        s.Init(bTable ? tables.GetPtrTable(kTablePow96) : nullptr, 44100.0f);
        s.Prepare(1000.0f, 1.0f, demiTons, nullptr, 0);
        s.CalculCoeffIIR(0);
        EXPECT_NEAR(s.fCoupureConception, 2000.0f, 0.01f) << bTable;
        s.CalculCoeffIIR(1);
        EXPECT_NEAR(s.fCoupureConception, 1000.0f, 0.01f) << bTable;
    }
}

}  // namespace
