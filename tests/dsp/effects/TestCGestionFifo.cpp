#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>
#include <thread>
#include <vector>

#include "dsp/effects/CDelai.h"
#include "dsp/effects/CEnvFollower.h"
#include "dsp/effects/CGestionFifo.h"
#include "dsp/effects/CPitchTracker.h"
#include "dsp/effects/CTransientTracker.h"

namespace {

// At 1000 Hz one sample is one millisecond (1000 x 0.001f rounds to 1), so a
// delay in ms is the delay in samples itself.
constexpr float kFreqUnite = 1000.0f;

// A queue fed with a known sequence, and the history to compute what each
// read must answer: h[k] is the value written k places before the newest.
class FileEssai {
public:
    FileEssai(float fFreq, float fLongueurMs) { q.Init(fFreq, fLongueurMs); }
    ~FileEssai() { q.Fin(); }
    void Ecrit(double v) {
        q.EntreeFifo(v);
        h.push_front(v);
    }
    void Remplit(int n, int graine = 1) {
        for (int i = 0; i < n; ++i) Ecrit(((i * 37 + graine * 11) % 101 - 50) / 50.0);
    }
    double H(int k) const { return k < static_cast<int>(h.size()) ? h[k] : 0.0; }
    CGestionFifo q;
    std::deque<double> h;
};

struct stPosition {
    double d;  // requested delay in samples
    int i;     // expected base index after clamping
    double f;  // expected fraction
};

// Delays inside the reach, on whole and fractional positions, and outside it
// on both sides (N = 48 for a 1 ms queue).
const std::vector<stPosition> kPositions = {
    {0.0, 0, 0.0},     {1.0, 1, 0.0},   {2.5, 2, 0.5},    {7.25, 7, 0.25},  {30.75, 30, 0.75},
    {46.5, 46, 0.5},   {47.0, 47, 0.0}, {47.875, 47, 0.875}, {48.0, 48, 0.0}, {60.0, 48, 0.0},
    {1e9, 48, 0.0},    {-3.0, 0, 0.0},  {-0.5, 0, 0.0},
};

TEST(GestionFifo, InitDonneLaPorteeEtDesLecturesNulles) {
    CGestionFifo q;
    EXPECT_FALSE(q.EstAllouee());
    q.Init(44100.0f, 10000.0f);
    EXPECT_EQ(q.GetN(), 480000);
    EXPECT_EQ(q.GetPortee(), 480000);
    EXPECT_EQ(q.GetTypeInterp(), CGestionFifo::kInterpSpline);
    for (float ms : {0.0f, 1.0f, 500.5f, 10000.0f}) EXPECT_EQ(q.SortieFifo(ms), 0.0) << ms;
    q.Fin();
    q.Fin();  // a second Fin frees nothing
    EXPECT_FALSE(q.EstAllouee());
}

// Every read against its formula, on whole and fractional positions, and
// clamped to 0 .. reach outside it.
TEST(GestionFifo, LecturesSelonLaFormule) {
    FileEssai t(kFreqUnite, 1.0f);
    ASSERT_EQ(t.q.GetPortee(), 48);
    t.Remplit(500);
    for (const stPosition& p : kPositions) {
        const float ms = static_cast<float>(p.d);
        const double f = p.f, x0 = t.H(p.i), x1 = t.H(p.i + 1), x2 = t.H(p.i + 2);
        const double spline =
            -0.5 * (1 - f) * (1 - f) * x0 + (1.5 * f * f - 0.5 * (1 + f) * (1 + f)) * x1 - 0.5 * f * f * x2;
        SCOPED_TRACE(p.d);
        EXPECT_NEAR(t.q.SortieFifoLineaire(ms), (1 - f) * x0 + f * x1, 1e-12);
        EXPECT_NEAR(t.q.SortieFifoSpline(ms), spline, 1e-12);
        EXPECT_NEAR(t.q.SortieFifoSplineInverse(ms), -spline, 1e-12);
        EXPECT_EQ(t.q.SortieFifoTronc(ms), x0);
        // SortieFifo follows the interpolation type; unknown codes read linearly.
        for (int type : {1, 3, 4, 5, 0, 9}) {
            t.q.SetTypeInterp(type);
            const double attendu = type == 3   ? spline
                                   : type == 4 ? -spline
                                   : type == 5 ? x0
                                               : (1 - f) * x0 + f * x1;
            EXPECT_NEAR(t.q.SortieFifo(ms), attendu, 1e-12) << "type " << type;
        }
    }
}

TEST(GestionFifo, SplineAPositionEntiereEstLaDemiSommeNegative) {
    FileEssai t(kFreqUnite, 1.0f);
    t.Remplit(100);
    for (int i = 0; i <= 40; i += 5)
        EXPECT_NEAR(t.q.SortieFifoSpline(static_cast<float>(i)), -(t.H(i) + t.H(i + 1)) / 2, 1e-12);
    // A constant line reads -c through the spline, c through the others.
    FileEssai c(kFreqUnite, 1.0f);
    for (int i = 0; i < 200; ++i) c.Ecrit(0.7);
    for (float ms : {0.0f, 3.3f, 47.9f}) {
        EXPECT_NEAR(c.q.SortieFifoSpline(ms), -0.7, 1e-12);
        EXPECT_NEAR(c.q.SortieFifoSplineInverse(ms), 0.7, 1e-12);
        EXPECT_NEAR(c.q.SortieFifoLineaire(ms), 0.7, 1e-12);
        EXPECT_EQ(c.q.SortieFifoTronc(ms), 0.7);
    }
}

// The allpass read carries its state from read to read.
TEST(GestionFifo, LecturePasseToutAvecEtat) {
    FileEssai t(kFreqUnite, 1.0f);
    t.Remplit(100);
    double s = 0.0;
    for (const stPosition& p : kPositions) {
        s = (t.H(p.i) - s) * (1.0 - p.f) + t.H(p.i + 1);
        EXPECT_NEAR(t.q.SortieFifoPasseTout(static_cast<float>(p.d)), s, 1e-12) << p.d;
    }
}

// A read at the reach returns genuine history at every write position, never
// the newest value; run under the sanitizers this also shows that no read
// leaves the buffer.
TEST(GestionFifo, PorteeSansLectureHorsDuTampon) {
    for (float fFreq : {44100.0f, 48000.0f, 96000.0f, 192000.0f}) {
        FileEssai t(fFreq, 1.0f);  // reach 48 samples
        t.q.SetTaileBBD(1 << 20);     // clock ticks at every sample
        const float fAuDela = 10.0f;  // ms, far beyond the reach at every rate
        for (int n = 0; n < 3 * 51 + 7; ++n) {
            t.Ecrit(n % 13 == 0 ? 1.0 : -0.25 * (n % 5));
            const double x0 = t.H(48), x1 = t.H(49);
            for (int type = 1; type <= 5; ++type) {
                t.q.SetTypeInterp(type);
                const double v = t.q.SortieFifo(fAuDela);
                if (type == 1 || type == 5) {
                    ASSERT_EQ(v, x0);
                } else if (type == 3) {
                    ASSERT_NEAR(v, -(x0 + x1) / 2, 1e-12) << fFreq << " " << n;
                } else if (type == 4) {
                    ASSERT_NEAR(v, (x0 + x1) / 2, 1e-12);
                }
            }
            ASSERT_NEAR(t.q.SortieFifoBBD1(fAuDela), -(x0 + x1) / 2, 1e-12);
        }
        // An impulse is heard exactly at the reach, and the newest value
        // (a 1 written now) does not leak into a read at the reach.
        FileEssai u(fFreq, 1.0f);
        for (int n = 0; n < 200; ++n) u.Ecrit(0.0);
        u.Ecrit(1.0);
        for (int n = 0; n < 47; ++n) u.Ecrit(0.0);
        u.Ecrit(1.0);  // newest; the first 1 is 48 places back
        EXPECT_EQ(u.q.SortieFifoTronc(fAuDela), 1.0);
        EXPECT_NEAR(u.q.SortieFifoSpline(fAuDela), -0.5, 1e-12);
        EXPECT_NEAR(u.q.SortieFifoSpline(47.0f / (fFreq * 0.001f)), -0.5, 1e-6);
    }
}

// A 10 s queue at 96 kHz: 10000 ms is read at the reach (480000 samples).
TEST(GestionFifo, LongueLigneA96kHz) {
    FileEssai t(96000.0f, 10000.0f);
    t.q.EntreeFifo(1.0);
    for (int n = 0; n < 480000; ++n) t.q.EntreeFifo(0.0);
    EXPECT_NEAR(t.q.SortieFifo(10000.0f), -0.5, 1e-12);
    EXPECT_NEAR(t.q.SortieFifo(5000.0f), -0.5, 1e-12);  // 480000 samples exactly
    EXPECT_EQ(t.q.SortieFifo(4999.0f), 0.0);
    t.q.EntreeFifo(0.0);
    EXPECT_NEAR(t.q.SortieFifo(10000.0f), -0.5, 1e-12);  // second tap
    t.q.EntreeFifo(0.0);
    EXPECT_EQ(t.q.SortieFifo(10000.0f), 0.0);  // the 1 has gone past the reach
}

TEST(GestionFifo, ReInitVideLeContenu) {
    FileEssai t(kFreqUnite, 1.0f);
    t.Remplit(70);
    t.q.ReInitFifo();
    for (float ms : {0.0f, 5.5f, 48.0f}) EXPECT_EQ(t.q.SortieFifoSpline(ms), 0.0);
    t.q.EntreeFifo(2.0);
    EXPECT_EQ(t.q.SortieFifoTronc(0.0f), 2.0);
    EXPECT_EQ(t.q.SortieFifoTronc(1.0f), 0.0);
    // ChgtFreq keeps contents and positions; delays in ms follow the new rate.
    t.q.ChgtFreq(2000.0f);
    EXPECT_EQ(t.q.SortieFifoTronc(0.0f), 2.0);
    t.q.EntreeFifo(0.0);
    EXPECT_EQ(t.q.SortieFifoTronc(0.5f), 2.0);  // 0.5 ms = 1 sample at 2 kHz
}

// A restart empties the line without clearing it whole: whatever the line
// held and wherever its write head stood, every read (each interpolation and
// the bucket-brigade clocks, delays from below zero to past the reach) gives
// bit for bit what a line cleared whole gives, from the restart through the
// first values written until the writes wrap around the ring.
TEST(GestionFifo, RedemarrageCommeUneLigneEffaceeEntiere) {
    auto bits = [](double v) {
        std::uint64_t u;
        std::memcpy(&u, &v, sizeof u);
        return u;
    };
    const int kTypes[] = {CGestionFifo::kInterpLineaire, CGestionFifo::kInterpPasseTout, CGestionFifo::kInterpSpline,
                          CGestionFifo::kInterpSplineInverse, CGestionFifo::kInterpTronc};
    unsigned x = 777u;
    auto hasard = [&x] {
        x = x * 1664525u + 1013904223u;
        return static_cast<double>(static_cast<int>(x >> 8) - (1 << 23)) / (1 << 20);
    };
    // Values written before the restart: none, a few, around the reach (48)
    // and the ring (51), several turns.
    for (int iAvant : {0, 1, 3, 47, 50, 51, 52, 200}) {
        for (int iType : kTypes) {
            CGestionFifo a, b;
            a.Init(kFreqUnite, 1.0f);
            b.Init(kFreqUnite, 1.0f);
            for (CGestionFifo* q : {&a, &b}) {
                q->SetTypeInterp(iType);
                q->SetTaileBBD(3);
            }
            for (int i = 0; i < iAvant; ++i) a.EntreeFifo(hasard());
            CGestionFifo::SetValeurAleat(0.3);
            a.ReInitFifo();
            CGestionFifo::SetValeurAleat(0.3);
            b.ReInitFifo();  // cleared whole by its Init
            for (int n = 0; n < 130; ++n) {
                for (float ms = -1.0f; ms < 52.0f; ms += 0.37f) {
                    ASSERT_EQ(bits(a.SortieFifo(ms)), bits(b.SortieFifo(ms)))
                        << iAvant << " before, type " << iType << ", " << n << " after, " << ms << " ms";
                    ASSERT_EQ(bits(a.SortieFifoBBD1(ms)), bits(b.SortieFifoBBD1(ms))) << n << " " << ms;
                    ASSERT_EQ(bits(a.SortieFifoBBD4(ms)), bits(b.SortieFifoBBD4(ms))) << n << " " << ms;
                }
                const double v = hasard();
                a.EntreeFifo(v);
                b.EntreeFifo(v);
            }
            a.Fin();
            b.Fin();
        }
    }
}

// Bucket-brigade reads: a staircase that re-reads the line by the spline at
// each tick of a clock of (stages x 1000 / delay) ticks per second.
TEST(GestionFifo, LectureBBDEnEscalier) {
    FileEssai t(kFreqUnite, 1.0f);
    t.q.SetTaileBBD(1);  // one stage: a tick every `delay` seconds / 1000, here 5 samples
    const float ms = 5.0f;
    // Clock 1 starts at 0.999 periods: the first tick comes at the 5th read.
    for (int n = 0; n < 10; ++n) t.Ecrit(1.0 + n);  // writes move no clock
    std::vector<int> tics;
    double tenue = 0.0;
    for (int n = 0; n < 40; ++n) {
        t.Ecrit(1.0 + n * n);
        const double v = t.q.SortieFifoBBD1(ms);
        const double spline = -0.5 * (t.H(5) + t.H(6));
        if (v != tenue) {
            ASSERT_NEAR(v, spline, 1e-12) << n;
            tics.push_back(n);
            tenue = v;
        }
    }
    ASSERT_GE(tics.size(), 6u);
    EXPECT_EQ(tics[0], 4);
    for (size_t k = 1; k < tics.size(); ++k) EXPECT_EQ(tics[k] - tics[k - 1], 5) << k;
    // A tick period shorter than the sample period reads every sample.
    FileEssai u(kFreqUnite, 1.0f);
    for (int n = 0; n < 60; ++n) {
        u.Ecrit(0.01 * n * n);
        ASSERT_NEAR(u.q.SortieFifoBBD2(10.5f), u.q.SortieFifoSpline(10.5f), 1e-12) << n;
        ASSERT_NEAR(u.q.SortieFifoBBD3(60.0f), -0.5 * (u.H(48) + u.H(49)), 1e-12);
        ASSERT_NEAR(u.q.SortieFifoBBD4(-4.0f), -0.5 * (u.H(0) + u.H(1)), 1e-12);
    }
}

// The clocks' shared generator: four steps per restart; clock phases differ.
TEST(GestionFifo, GenerateurPartageDesHorloges) {
    CGestionFifo a, b;
    a.Init(44100.0f, 1.0f);
    EXPECT_FLOAT_EQ(CGestionFifo::GetParamAleat(), 0.999f);
    const double m = static_cast<double>(4.0f * 0.999f);
    double x = CGestionFifo::GetValeurAleat();
    b.Init(44100.0f, 1.0f);
    for (int i = 0; i < 4; ++i) x = m * x * (1 - x);
    EXPECT_DOUBLE_EQ(CGestionFifo::GetValeurAleat(), x);
    a.ReInitFifo();
    a.ChgtFreq(48000.0f);
    for (int i = 0; i < 8; ++i) x = m * x * (1 - x);
    EXPECT_DOUBLE_EQ(CGestionFifo::GetValeurAleat(), x);
    // A value of exactly 1 maps to 0, which continues from 1e-6.
    CGestionFifo::SetValeurAleat(1.0);
    a.ReInitFifo();
    x = 1e-6;
    for (int i = 0; i < 3; ++i) x = m * x * (1 - x);
    EXPECT_DOUBLE_EQ(CGestionFifo::GetValeurAleat(), x);
    a.Fin();
    b.Fin();
}

}  // namespace

namespace {

// A non-finite value is written as 0, in both halves of the mirror: every
// read over it (whatever the type) answers what a 0 there gives.
TEST(GestionFifo, ValeurNonFinieEcriteCommeZero) {
    for (double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()}) {
        FileEssai f(kFreqUnite, 1.0f), g(kFreqUnite, 1.0f);
        f.Remplit(20);
        g.Remplit(20);
        f.q.EntreeFifo(v);
        g.q.EntreeFifo(0.0);
        for (int i = 0; i < 3 * 48; ++i) {  // past the wrap: the mirror copy is read too
            f.q.EntreeFifo(0.25);
            g.q.EntreeFifo(0.25);
            for (int t = CGestionFifo::kInterpLineaire; t <= CGestionFifo::kInterpTronc; ++t) {
                f.q.SetTypeInterp(t);
                g.q.SetTypeInterp(t);
                for (float d : {0.0f, 1.0f, 2.5f, 20.25f, 47.0f, 48.0f}) {
                    const double a = f.q.SortieFifo(d);
                    ASSERT_TRUE(std::isfinite(a));
                    ASSERT_EQ(a, g.q.SortieFifo(d)) << "type " << t << " delay " << d;
                }
            }
        }
    }
}

// A queue or a delay destroyed without Fin frees its buffer (a 10 s delay
// holds about 15 MB; checked by the leak sanitizer of the sanitizer build);
// Fin stays safe to repeat.
TEST(GestionFifo, DetruiteSansFin) {
    {
        CGestionFifo q;
        q.Init(48000.0f, 1000.0f);
        CDelai d;
        d.Init(48000.0f, 44);
    }
    CGestionFifo q;
    q.Init(44100.0f, 10.0f);
    q.Fin();
    q.Fin();
    EXPECT_FALSE(q.EstAllouee());
}

// Queues restarted on two host threads at once: the shared clock generator
// loses no step, so after 2 x K restarts (four steps each) it holds what
// 8K steps from the same start give, whatever the interleaving.
TEST(GestionFifo, GenerateurPartageEntreDeuxFils) {
    constexpr int K = 20000;
    CGestionFifo a, b;
    a.Init(44100.0f, 1.0f);  // sets the generator's parameter
    b.Init(44100.0f, 1.0f);
    const double m = static_cast<double>(4.0f * CGestionFifo::GetParamAleat());
    double x = 0.3;
    CGestionFifo::SetValeurAleat(x);
    for (int i = 0; i < 8 * K; ++i) {
        x = m * x * (1.0 - x);
        if (x == 0.0) x = 1e-6;
        if (x == 1.0) x = 0.999999;
    }
    std::thread t1([&] {
        for (int i = 0; i < K; ++i) a.ReInitFifo();
    });
    std::thread t2([&] {
        for (int i = 0; i < K; ++i) b.ReInitFifo();
    });
    t1.join();
    t2.join();
    EXPECT_EQ(CGestionFifo::GetValeurAleat(), x);
    a.Fin();
    b.Fin();
}

// The analysers' instance counters, with instances made and destroyed on two
// threads at once, count every one of them.
template <class M>
void CompteSurDeuxFils() {
    const auto n0 = M::NbInstances();
    constexpr int K = 2000;
    std::vector<M> v1(K), v2(K);  // alive while the threads build more
    auto cree = [] {
        for (int i = 0; i < K; ++i) {
            M m;
        }
    };
    std::thread t1(cree), t2(cree);
    t1.join();
    t2.join();
    EXPECT_EQ(M::NbInstances(), n0 + 2 * K);
}

TEST(CompteursInstances, DeuxFils) {
    CompteSurDeuxFils<CEnvFollower>();
    CompteSurDeuxFils<CTransientTracker>();
    CompteSurDeuxFils<CPitchTracker>();
}

}  // namespace
