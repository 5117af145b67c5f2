// The two-pole section designs only when its request changed and keeps the
// gain's powers while the design gain holds. Whatever the request does
// (ramps, steps, held values, non-finite values, every design kind and
// code, a repair of its targets, a design by hand, a new rate between two
// requests), the kept design must be bit for bit the design made again:
// each case drives a section and a twin that forgets its design before every
// request, and compares them after every sample. The frame's filtering, which
// compares the frame's sources once and the sample's per sample and runs its
// loop on local copies, must give bit for bit what the plain loop gives that
// designs every sample from scratch.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "dsp/filters/CFiltre12dBVoix.h"
#include "dsp/modules/OutilsSignal.h"
#include "dsp/modules/CTablesStatiques.h"
#include "support/CasReduits.h"

namespace {

constexpr int kN = 44;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

template <typename T>
bool MemesBits(T a, T b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Everything a design writes, compared bit for bit; answers what differs.
std::string Ecart(const CFiltre12dBVoix& a, const CFiltre12dBVoix& b) {
    std::string s;
    auto compare = [&s](const char* nom, auto x, auto y) {
        if (!MemesBits(x, y)) s += std::string(nom) + " ";
    };
    compare("a0", a.mCible.a0, b.mCible.a0);
    compare("a1", a.mCible.a1, b.mCible.a1);
    compare("a2", a.mCible.a2, b.mCible.a2);
    compare("b0", a.mCible.b0, b.mCible.b0);
    compare("b1", a.mCible.b1, b.mCible.b1);
    compare("b2", a.mCible.b2, b.mCible.b2);
    compare("code", a.iCodeConception, b.iCodeConception);
    compare("freq", a.fFreqIIR, b.fFreqIIR);
    compare("q1", a.fQ1IIR, b.fQ1IIR);
    compare("q2", a.fQ2IIR, b.fQ2IIR);
    compare("gain", a.fGainIIR, b.fGainIIR);
    compare("indexFreq", a.iIndexFreq, b.iIndexFreq);
    compare("indexQ", a.iIndexQ, b.iIndexQ);
    compare("fracFreq", a.fFracFreq, b.fFracFreq);
    compare("fracQ", a.fFracQ, b.fFracQ);
    compare("coupure", a.fCoupureConception, b.fCoupureConception);
    compare("q", a.fQConception, b.fQConception);
    return s;
}

// What happens between two frames of a case.
enum eEvenement { kRien, kCiblesReparees, kConceptionAMain, kNouvelleCadence, kRepartDuDebut, kAutreConception };

// A case: the frame's glided cutoff and Q, the modulation of sample i of
// frame t (cutoff in semitones, Q in 1/40 units), the requested gain, and
// what happens after frame t.
struct stCas {
    const char* sNom;
    float (*pCoupure)(int t);
    float (*pResonance)(int t);
    float (*pModCoupure)(int t, int i);
    float (*pModResonance)(int t, int i);
    float (*pGain)(int t);
    eEvenement (*pEvenement)(int t);
};

float Fixe1000(int) { return 1000.0f; }
float FixeQ(int) { return 2.0f; }
float Zero(int) { return 0.0f; }
float ZeroI(int, int) { return 0.0f; }
eEvenement Aucun(int) { return kRien; }

const stCas kCas[] = {
    // A ramp over the whole cutoff range and below the table's first point
    // (at 96 kHz the direct low-pass, code 5): a new request every sample.
    {"rampe", [](int) { return 200.0f; }, FixeQ,
     [](int t, int i) { return -60.0f + 0.09f * static_cast<float>(t * kN + i); }, ZeroI, Zero, Aucun},
    // A ramp so slow that runs of samples round to the same cutoff.
    {"rampe lente", Fixe1000, FixeQ, [](int t, int i) { return 1e-6f * static_cast<float>(t * kN + i); },
     ZeroI, Zero, Aucun},
    // Steps every 17 samples, held between, with the Q stepping apart.
    {"marches", Fixe1000, FixeQ, [](int t, int i) { return static_cast<float>(((t * kN + i) / 17) % 9 * 7 - 30); },
     [](int t, int i) { return 0.01f * static_cast<float>(((t * kN + i) / 29) % 5); }, Zero, Aucun},
    // A held modulation under a cutoff that drifts per frame, and frames
    // where nothing moves at all.
    {"tenue", [](int t) { return t % 3 == 0 ? 500.0f : 500.0f + 0.001f * static_cast<float>(t); }, FixeQ,
     [](int, int) { return 5.0f; }, ZeroI, Zero, Aucun},
    // The Q moving while the cutoff holds, then the other way round.
    {"resonance", Fixe1000, [](int t) { return 0.5f + 0.3f * static_cast<float>(t % 7); },
     [](int t, int i) { return t < 15 ? 3.0f : 0.2f * static_cast<float>(i); },
     [](int t, int i) { return t < 15 ? 0.002f * static_cast<float>(i) : 0.0f; }, Zero, Aucun},
    // Non-finite values everywhere a request is made from, and values past
    // the power table's range (below it the cutoff floor).
    {"non finis", [](int t) { return t % 4 == 1 ? kNaN : (t % 4 == 2 ? kInf : (t % 4 == 3 ? -kInf : 800.0f)); },
     [](int t) { return t % 5 == 2 ? kNaN : 1.0f; },
     [](int t, int i) {
         const float v[] = {kNaN, kInf, -kInf, 500.0f, -500.0f, 3.0f, 3.0f, -0.0f, 0.0f};
         return v[(t * kN + i) / 3 % 9];
     },
     [](int, int i) { return i % 11 == 0 ? kNaN : (i % 13 == 0 ? kInf : 0.01f); },
     [](int t) { return t % 6 == 4 ? kNaN : (t % 6 == 5 ? -kInf : 0.0f); }, Aucun},
    // A held request across whatever changes the targets or what a design
    // is made from (the request a restart designs for, among them).
    {"evenements", Fixe1000, [](int) { return 0.707f; }, ZeroI, ZeroI, [](int t) { return t < 20 ? 0.0f : -6.0f; },
     [](int t) {
         const eEvenement e[] = {kRien, kCiblesReparees, kConceptionAMain, kNouvelleCadence, kRepartDuDebut,
                                 kAutreConception};
         return e[t % 6];
     }},
};

constexpr int kConceptions[] = {CFiltre12dBVoix::kConceptionPasseBas, CFiltre12dBVoix::kConceptionPasseHaut,
                                CFiltre12dBVoix::kConceptionPasseBande, CFiltre12dBVoix::kConceptionFigee};

void Evenement(CFiltre12dBVoix& s, eEvenement e, float fFreqEch, int t) {
    switch (e) {
        case kCiblesReparees: {
            // A target driven non-finite: the frame's repair sets the identity.
            s.mCible.a1 = std::numeric_limits<double>::quiet_NaN();
            float fNiveau = 1.0f;
            s.RepareEtats(fNiveau);
            break;
        }
        case kConceptionAMain:
            s.CalculCoefficientIIR(3000.0f, 0.9f, 0.9f, -12.0f, 7);
            break;
        case kNouvelleCadence:
            s.ChgtFreq(t % 2 ? 48000.0f : fFreqEch);
            break;
        case kRepartDuDebut:
            s.RepartDuDebut();
            break;
        case kAutreConception:
            s.iConception = (s.iConception + 1) % 4;
            break;
        case kRien:
            break;
    }
}

TEST(Filtre12dBVoixConceptionRetenue, CommeUneConceptionParEchantillon) {
    CTablesStatiques tables;
    const float kFreqs[] = {44100.0f, 48000.0f, 96000.0f};
    int iCas = 0;
    int iRetenues[4] = {};
    for (const stCas& c : kCas) {
        for (int conception : kConceptions) {
            for (float fs : kFreqs) {
                if (!cas_reduits::Garde(iCas++, 3)) continue;
                CFiltre12dBVoix retenue, refaite;
                for (CFiltre12dBVoix* s : {&retenue, &refaite}) {
                    s->Init(tables.GetPtrTable(kTablePow96), fs);
                    s->iConception = conception;
                }
                std::vector<float> m(kN + 1), r(kN + 1);
                for (int t = 0; t < 30; ++t) {
                    for (int i = 0; i <= kN; ++i) {
                        m[i] = c.pModCoupure(t, i);
                        r[i] = c.pModResonance(t, i);
                    }
                    for (CFiltre12dBVoix* s : {&retenue, &refaite}) {
                        s->fGainDemande = c.pGain(t);
                        s->Prepare(c.pCoupure(t), c.pResonance(t), m.data(), r.data(), 1);
                    }
                    for (int i = 0; i <= kN; ++i) {
                        const float fAvant = retenue.fCoupureConception, qAvant = retenue.fQConception;
                        EXPECT_EQ(retenue.CalculCoeffIIR(i), 1);
                        refaite.OublieConception();
                        refaite.CalculCoeffIIR(i);
                        iRetenues[conception] += MemesBits(fAvant, retenue.fCoupureConception) &&
                                     MemesBits(qAvant, retenue.fQConception);
                        const std::string e = Ecart(retenue, refaite);
                        ASSERT_TRUE(e.empty()) << c.sNom << ", design kind " << conception << ", " << fs
                                               << " Hz, frame " << t << ", sample " << i << ": " << e;
                    }
                    const eEvenement ev = c.pEvenement(t);
                    Evenement(retenue, ev, fs, t);
                    Evenement(refaite, ev, fs, t);
                }
            }
        }
    }
    // The table met held requests, where a design is kept, with every kind
    // that designs.
    for (int conception : kConceptions) {
        if (conception != CFiltre12dBVoix::kConceptionFigee) {
            EXPECT_GT(iRetenues[conception], 100) << conception;
        }
    }
}

// Every design code by hand, over gains that ramp, hold, step, reach 0 and
// -0 and turn non-finite: the kept powers of the gain give the design made
// with them computed again.
TEST(Filtre12dBVoixConceptionRetenue, PuissancesDuGainCommeRecalculees) {
    CTablesStatiques tables;
    std::vector<float> gains;
    for (int k = 0; k < 40; ++k) gains.push_back(-102.0f + 2.9f * static_cast<float>(k));
    for (int k = 0; k < 10; ++k) gains.push_back(-6.0f);
    for (float g : {0.0f, -0.0f, 0.0f, kNaN, kNaN, 3.0f, kInf, kInf, -kInf, 3.0f, 12.5f, 12.5f, -0.0f})
        gains.push_back(g);
    for (float fs : {44100.0f, 96000.0f}) {
        for (int code = CFiltre12dBVoix::kCodePasseBas; code <= CFiltre12dBVoix::kCodePlateauMax; ++code) {
            CFiltre12dBVoix retenue, refaite;
            retenue.Init(tables.GetPtrTable(kTablePow96), fs);
            refaite.Init(tables.GetPtrTable(kTablePow96), fs);
            for (std::size_t k = 0; k < gains.size(); ++k) {
                const float f = 300.0f + 40.0f * static_cast<float>(k % 7);
                retenue.CalculCoefficientIIR(f, 0.8f, 0.5f, gains[k], code);
                refaite.OublieConception();
                refaite.CalculCoefficientIIR(f, 0.8f, 0.5f, gains[k], code);
                const std::string e = Ecart(retenue, refaite);
                ASSERT_TRUE(e.empty()) << "code " << code << ", " << fs << " Hz, gain " << gains[k] << " (" << k
                                       << "): " << e;
            }
        }
    }
}

// The frame's filtering as written plainly: the section's members updated in
// place sample by sample, and every design made from scratch (the last one
// forgotten before each request), the targets of a per-sample cutoff source
// designed after each sample for the next.
void FiltreReference(CFiltre12dBVoix& s, float* w, int n, float fNiveauCible, float& fNiveau, float fCoefControle,
                     float fCoefNiveau, int iSortie) {
    s.RepareEtats(fNiveau);
    s.OublieConception();
    int iFlag = s.CalculCoeffIIR(0);
    const bool bGlisseNiveau = std::fabs(fNiveauCible - fNiveau) > kEcartGlisse;
    if (!bGlisseNiveau) fNiveau = fNiveauCible;
    for (double* c : {&s.dA1, &s.dA2, &s.dB0, &s.dB1, &s.dB2}) Annule(*c);
    const double c = fCoefControle;
    for (int i = 0; i < n; ++i) {
        if (bGlisseNiveau) fNiveau += (fNiveauCible - fNiveau) * fCoefNiveau;
        s.dA1 -= (s.dA1 - s.mCible.a1) * c;
        s.dA2 -= (s.dA2 - s.mCible.a2) * c;
        s.dB0 -= (s.dB0 - s.mCible.b0) * c;
        s.dB1 -= (s.dB1 - s.mCible.b1) * c;
        s.dB2 -= (s.dB2 - s.mCible.b2) * c;
        const double x = FiniOuZero(w[i]);
        const double y = s.dB0 * x + s.dB1 * s.dX1 + s.dB2 * s.dX2 - s.dA1 * s.dY1 - s.dA2 * s.dY2;
        s.dX2 = s.dX1;
        s.dX1 = x;
        s.dY2 = s.dY1;
        s.dY1 = y;
        float v = iSortie == CFiltre12dBVoix::kSortieAtan ? static_cast<float>(std::atan(y)) * fNiveau
                                                          : static_cast<float>(y) * fNiveau;
        if (iFlag == 1) {
            s.OublieConception();
            iFlag = s.CalculCoeffIIR(i + 1);
        }
        if (iSortie != CFiltre12dBVoix::kSortieAtan)
            v = BorneSure(v, -CFiltre12dBVoix::kBorneSortie, CFiltre12dBVoix::kBorneSortie);
        w[i] = v;
    }
    for (double* c : {&s.dA1, &s.dA2, &s.dB0, &s.dB1, &s.dB2}) Annule(*c);
}

// The section's running state besides its design, bit for bit.
std::string EcartEtat(const CFiltre12dBVoix& a, const CFiltre12dBVoix& b) {
    std::string s;
    const double va[] = {a.dA1, a.dA2, a.dB0, a.dB1, a.dB2, a.dX1, a.dX2, a.dY1, a.dY2};
    const double vb[] = {b.dA1, b.dA2, b.dB0, b.dB1, b.dB2, b.dX1, b.dX2, b.dY1, b.dY2};
    const char* noms[] = {"A1", "A2", "B0", "B1", "B2", "X1", "X2", "Y1", "Y2"};
    for (int k = 0; k < 9; ++k)
        if (!MemesBits(va[k], vb[k])) s += std::string(noms[k]) + " ";
    return s;
}

// Every case of the table, every design kind, both output shapes, with and
// without a per-sample cutoff source (and a per-sample source whose buffers
// are absent, read as 0), at the three rates, a level that glides and
// holds, and an input with loud, tiny and non-finite samples: the frame's
// filtering gives the plain loop's samples and leaves its state.
TEST(Filtre12dBVoixConceptionRetenue, TrameCommeLaBoucleQuiConcoitChaqueEchantillon) {
    CTablesStatiques tables;
    const float kFreqs[] = {44100.0f, 48000.0f, 96000.0f};
    int iCas = 0;
    for (const stCas& c : kCas) {
        for (int conception : kConceptions) {
            for (float fs : kFreqs) {
                for (int iSortie : {CFiltre12dBVoix::kSortieBornee, CFiltre12dBVoix::kSortieAtan}) {
                    for (int iMode : {0, 1, 2}) {
                        const int iParEchantillon = iMode == 1 ? 0 : 1;
                        const bool bTampons = iMode != 2;
                        if (!cas_reduits::Garde(iCas++, 7)) continue;
                        CFiltre12dBVoix trame, reference;
                        for (CFiltre12dBVoix* s : {&trame, &reference}) {
                            s->Init(tables.GetPtrTable(kTablePow96), fs);
                            s->iConception = conception;
                        }
                        float fNiveauTrame = 0.0f, fNiveauReference = 0.0f;
                        std::vector<float> m(kN + 1), r(kN + 1), wt(kN), wr(kN);
                        for (int t = 0; t < 30; ++t) {
                            for (int i = 0; i <= kN; ++i) {
                                m[i] = c.pModCoupure(t, i);
                                r[i] = c.pModResonance(t, i);
                            }
                            for (int i = 0; i < kN; ++i) {
                                const int k = t * kN + i;
                                float x = 0.9f * std::sin(0.05f * static_cast<float>(k)) +
                                          (k % 37 < 18 ? 0.6f : -0.6f);
                                if (t == 7) x *= 40.0f;  // drives the output into its clamp
                                if (t == 11) x *= 1e-30f;
                                if (k % 97 == 5) x = kNaN;
                                if (k % 131 == 9) x = -kInf;
                                wt[i] = wr[i] = x;
                            }
                            const float fNiveauCible = t < 12 ? 1.0f : (t < 20 ? 0.25f : 0.7f);
                            for (CFiltre12dBVoix* s : {&trame, &reference}) {
                                s->fGainDemande = c.pGain(t);
                                s->Prepare(c.pCoupure(t), c.pResonance(t), bTampons ? m.data() : nullptr,
                                           bTampons ? r.data() : nullptr, iParEchantillon);
                            }
                            const float fCoefControle = 0.011f, fCoefNiveau = 0.0023f;
                            trame.Filtre12Db(wt.data(), kN, fNiveauCible, fNiveauTrame, fCoefControle, fCoefNiveau,
                                             iSortie);
                            FiltreReference(reference, wr.data(), kN, fNiveauCible, fNiveauReference,
                                            fCoefControle, fCoefNiveau, iSortie);
                            const std::string lieu = std::string(c.sNom) + ", design kind " +
                                                     std::to_string(conception) + ", " + std::to_string(fs) +
                                                     " Hz, output " + std::to_string(iSortie) + ", source mode " +
                                                     std::to_string(iMode) + ", frame " +
                                                     std::to_string(t);
                            for (int i = 0; i < kN; ++i)
                                ASSERT_TRUE(MemesBits(wt[i], wr[i]))
                                    << lieu << ", sample " << i << ": " << wt[i] << " / " << wr[i];
                            ASSERT_TRUE(MemesBits(fNiveauTrame, fNiveauReference)) << lieu;
                            const std::string e = Ecart(trame, reference) + EcartEtat(trame, reference);
                            ASSERT_TRUE(e.empty()) << lieu << ": " << e;
                            const eEvenement ev = c.pEvenement(t);
                            Evenement(trame, ev, fs, t);
                            Evenement(reference, ev, fs, t);
                        }
                    }
                }
            }
        }
    }
}

}  // namespace
