// The engine filters its voices side by side: two two-pole sections in the
// lanes of one vector (CFiltre12dBVoix::Filtre12DbDeux) and four DC blockers
// (CTrameFiltreVoix::BloqueDcQuatre). Each lane must give, bit for bit, what
// its filter gives alone: every output sample and every state, whatever the
// other lane does (a level that glides beside one that holds, a per-sample
// design beside a frame's design, loud samples clamped, non-finite and tiny
// values), at 44.1, 48 and 96 kHz.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "dsp/filters/CFiltre12dBVoix.h"
#include "dsp/filters/CTrameFiltreVoix.h"
#include "dsp/modules/CTablesStatiques.h"

namespace {

constexpr int kN = 44;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kFreqs[] = {44100.0f, 48000.0f, 96000.0f};

template <typename T>
bool MemesBits(T a, T b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// One lane: the section's request and what its frames carry.
struct stVoie {
    const char* sNom;
    float fCoupure, fQ;
    int iConception;
    bool bParEchantillon;                 // a per-sample cutoff source
    float (*pModulation)(int t, int i);   // cutoff modulation, semitones
    float fNiveauDepart;                  // output level at the start
    float (*pNiveauCible)(int t);         // output level target of frame t
    float (*pEntree)(int t, int i);       // input sample
};

const stVoie kVoies[] = {
    {"tenue", 800.0f, 2.0f, CFiltre12dBVoix::kConceptionPasseBas, false, [](int, int) { return 0.0f; }, 1.0f,
     [](int) { return 1.0f; }, [](int t, int i) { return std::sin(0.05f * static_cast<float>(t * kN + i)); }},
    {"balayage", 300.0f, 6.0f, CFiltre12dBVoix::kConceptionPasseBas, true,
     [](int t, int i) { return -40.0f + 0.05f * static_cast<float>(t * kN + i); }, 0.0f,
     [](int t) { return t < 20 ? 0.8f : 0.3f; },
     [](int t, int i) { return 0.7f * std::sin(0.31f * static_cast<float>(t * kN + i)); }},
    {"marches et niveau nul", 2000.0f, 0.7f, CFiltre12dBVoix::kConceptionPasseHaut, true,
     [](int t, int i) { return static_cast<float>((t * kN + i) / 13 % 4 * 6); }, -0.0f,
     [](int t) { return t % 9 < 4 ? -0.0f : 0.5f; },
     [](int t, int i) { return ((t * kN + i) / 7) % 2 ? 0.5f : -0.5f; }},
    {"fort, borne", 5000.0f, 30.0f, CFiltre12dBVoix::kConceptionPasseBande, false, [](int, int) { return 0.0f; },
     1.0f, [](int) { return 1.0f; },
     [](int t, int i) { return 40.0f * std::sin(0.6f * static_cast<float>(t * kN + i)); }},
    {"non finis et infimes", 1200.0f, 1.0f, CFiltre12dBVoix::kConceptionPasseBas, true,
     [](int t, int i) { return (t * kN + i) % 23 == 0 ? kNaN : 2.0f; }, 0.5f, [](int t) { return t % 5 ? 1.0f : kNaN; },
     [](int t, int i) {
         const float v[] = {kNaN, kInf, -kInf, 1e-39f, -1e-38f, 0.25f, -0.0f, 3e-37f};
         return v[(t * kN + i) % 8];
     }},
};

// Everything a frame changes in a section, compared bit for bit.
std::string Ecart(const CFiltre12dBVoix& a, const CFiltre12dBVoix& b) {
    std::string s;
    auto compare = [&s](const char* nom, double x, double y) {
        if (!MemesBits(x, y)) s += std::string(nom) + " ";
    };
    compare("a1", a.dA1, b.dA1);
    compare("a2", a.dA2, b.dA2);
    compare("b0", a.dB0, b.dB0);
    compare("b1", a.dB1, b.dB1);
    compare("b2", a.dB2, b.dB2);
    compare("x1", a.dX1, b.dX1);
    compare("x2", a.dX2, b.dX2);
    compare("y1", a.dY1, b.dY1);
    compare("y2", a.dY2, b.dY2);
    compare("cible a1", a.mCible.a1, b.mCible.a1);
    compare("cible b0", a.mCible.b0, b.mCible.b0);
    return s;
}

// A lane's section, its buffers and level, and its frame's request.
struct stSection {
    CFiltre12dBVoix s;
    std::vector<float> w = std::vector<float>(kN), m = std::vector<float>(kN + 1, 0.0f),
                       r = std::vector<float>(kN + 1, 0.0f);
    float fNiveau = 1.0f;
    float fCible = 1.0f;

    void Debut(const stVoie& v, CTablesStatiques& tables, float fs) {
        s.Init(tables.GetPtrTable(kTablePow96), fs);
        s.iConception = v.iConception;
        fNiveau = v.fNiveauDepart;
    }
    void Trame(const stVoie& v, int t) {
        for (int i = 0; i < kN; ++i) {
            w[i] = v.pEntree(t, i);
            m[i] = v.pModulation(t, i);
        }
        fCible = v.pNiveauCible(t);
        s.Prepare(v.fCoupure, v.fQ, m.data(), r.data(), v.bParEchantillon ? 1 : 0);
    }
    CFiltre12dBVoix::stVoieSection Voie(float fCoefControle, float fCoefNiveau) {
        return {&s, w.data(), fCible, &fNiveau, fCoefControle, fCoefNiveau};
    }
};

TEST(FiltresVoisins, DeuxSections12dBCommeChacuneSeule) {
    CTablesStatiques tables;
    for (float fs : kFreqs) {
        const float fCoefControle = CoefLissage(2.0, fs / 1000.0);
        const float fCoefNiveau = CoefLissage(10.0, fs / 1000.0);
        for (const stVoie& va : kVoies) {
            for (const stVoie& vb : kVoies) {
                SCOPED_TRACE(::testing::Message() << va.sNom << " beside " << vb.sNom << ", " << fs << " Hz");
                // Lanes a and b together, and the same two alone.
                stSection a, b, seuleA, seuleB;
                a.Debut(va, tables, fs);
                seuleA.Debut(va, tables, fs);
                b.Debut(vb, tables, fs);
                seuleB.Debut(vb, tables, fs);
                for (int t = 0; t < 40; ++t) {
                    a.Trame(va, t);
                    seuleA.Trame(va, t);
                    b.Trame(vb, t);
                    seuleB.Trame(vb, t);
                    CFiltre12dBVoix::Filtre12DbDeux(a.Voie(fCoefControle, fCoefNiveau),
                                                    b.Voie(fCoefControle, fCoefNiveau), kN);
                    for (stSection* p : {&seuleA, &seuleB})
                        p->s.Filtre12Db(p->w.data(), kN, p->fCible, p->fNiveau, fCoefControle, fCoefNiveau,
                                        CFiltre12dBVoix::kSortieBornee);
                    for (const auto& [ensemble, seule] : {std::pair{&a, &seuleA}, std::pair{&b, &seuleB}}) {
                        for (int i = 0; i < kN; ++i)
                            ASSERT_TRUE(MemesBits(ensemble->w[i], seule->w[i]))
                                << "frame " << t << ", sample " << i << ": " << ensemble->w[i] << " against "
                                << seule->w[i];
                        ASSERT_TRUE(MemesBits(ensemble->fNiveau, seule->fNiveau)) << "frame " << t;
                        const std::string e = Ecart(ensemble->s, seule->s);
                        ASSERT_TRUE(e.empty()) << "frame " << t << ": " << e;
                    }
                }
            }
        }
    }
}

TEST(FiltresVoisins, QuatreBloqueursDcCommeChacunSeul) {
    using tTrame = CTrameFiltreVoix<4>;
    // Frame lengths with and without a tail of fewer than four samples.
    for (float fs : kFreqs) {
        for (int n : {kN, 3, 1, 0}) {
            SCOPED_TRACE(::testing::Message() << fs << " Hz, " << n << " samples");
            tTrame ensemble[4], seul[4];
            for (tTrame* t : {ensemble, seul})
                for (int k = 0; k < 4; ++k) t[k].Init(fs, kN);
            for (int f = 0; f < 30; ++f) {
                for (int k = 0; k < 4; ++k) {
                    for (int i = 0; i < kN; ++i) {
                        // A lane each: a DC offset, a sine, tiny values (the
                        // state flushed every sample) then a step, non-finite
                        // samples now and then.
                        const int j = f * kN + i;
                        const float v[] = {0.3f, std::sin(0.2f * static_cast<float>(j)),
                                           f < 15 ? 1e-36f : 0.2f,
                                           j % 17 == 0 ? kNaN : (j % 19 == 0 ? kInf : -0.6f)};
                        ensemble[k].Travail()[i] = seul[k].Travail()[i] = v[k];
                    }
                    if (f == 20) ensemble[k].fEtatDc = seul[k].fEtatDc = 0.0f;  // a non-finite state repaired
                }
                tTrame* t[4] = {&ensemble[0], &ensemble[1], &ensemble[2], &ensemble[3]};
                tTrame::BloqueDcQuatre(t, n);
                for (tTrame& s : seul) s.BloqueDc(s.Travail(), n);
                for (int k = 0; k < 4; ++k) {
                    for (int i = 0; i < kN; ++i)
                        ASSERT_TRUE(MemesBits(ensemble[k].Travail()[i], seul[k].Travail()[i]))
                            << "lane " << k << ", frame " << f << ", sample " << i;
                    ASSERT_TRUE(MemesBits(ensemble[k].fEtatDc, seul[k].fEtatDc)) << "lane " << k << ", frame " << f;
                }
            }
        }
    }
}

}  // namespace
