// A note played at or after a MIDI program change sounds the program that
// change chose, at full level, from its own sample: a chord struck at the
// change's sample, a tenth of a second after it (during the fade-out) or
// after the fade-out's bottom (during the fade-in) sounds as the same chord
// played alone on that program. Where no note follows, the fade is as it
// was: a change under a held chord fades out and in over half a second, and
// a change over silence is taken at its sample.
//
// The programs are factory programs with long tails, by MIDI program number
// in the browser sorted "All" (bank select 0 before each change): the tail
// of the first program still sounds when the change comes.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "RenduEssai.h"
#include "TestCViv3Essai.h"
#include "plugin/CFonduProgramme.h"
#include "plugin/CViv3.h"
#include "presets/GroupesPresets.h"
#include "support/AppelsVst.h"
#include "support/CasReduits.h"
#include "support/Mesures.h"

namespace {

constexpr int kNotesAccord[] = {57, 60, 64};

// The score's times in seconds: a chord on the first program at 0 held
// 0.3 s; the chord again at 0.75 s, held 0.3 s; the render runs 0.55 s past it.
constexpr double kAccord = 0.75;
constexpr double kTenue = 0.3;
constexpr double kApres = 0.55;

struct stCas {
    int iAvant, iApres;  // MIDI program numbers
};
// Pairs whose first program still sounds at 0.75 s.
constexpr stCas tPaires[] = {{13, 7}, {7, 9}, {9, 11}, {11, 4}, {15, 13}, {15, 5}, {12, 6}};
// The pairs also played at 48 and 96 kHz.
constexpr stCas tPairesTaux[] = {{13, 7}, {9, 11}, {15, 5}};

long A(double t, float fe) { return std::lround(t * fe); }

void ChangementA(std::vector<stEvenementPartition>& v, long t, int iProgramme) {
    v.push_back({t, Midi(0, 0xB0, 0, 0)});
    v.push_back({t, Midi(0, 0xC0, iProgramme, 0)});
}

void AccordA(std::vector<stEvenementPartition>& v, long t, long iDuree) {
    for (int n : kNotesAccord) v.push_back({t, Midi(0, 0x90, n, 100)});
    if (iDuree > 0)
        for (int n : kNotesAccord) v.push_back({t + iDuree, Midi(0, 0x80, n, 0)});
}

// Both channels of a render, each whole.
struct stCanaux {
    std::vector<float> g, d;
};

// Renders the score at rate fe in host blocks of fe / 100, the host
// reporting process level iNiveau, in a fresh process: the instance's
// start-up program applied, the browser sorted "All", the timer ticked
// between blocks.
stCanaux Rendu(const std::vector<stEvenementPartition>& ev, float fe, int iNiveau, int n) {
    const int iBloc = static_cast<int>(fe) / 100;
    const std::vector<float> r = DansUnProcessus([&] {
        gNiveauHote.store(iNiveau);
        CInstanceEssai p = InstancePrete(&HoteAuNiveau);
        p->setSampleRate(fe);
        p->Bibliotheque().ChangementTriGroupe(kNiveauBas, 6);  // "All"
        p->RafraichitInstantane();
        p->resume();
        return RenduSurInstance(*p, ev, iBloc, true, n);
    });
    stCanaux c;
    for (std::size_t o = 0; o < r.size();) {
        const std::size_t m = std::min<std::size_t>(iBloc, (r.size() - o) / 2);
        c.g.insert(c.g.end(), r.begin() + static_cast<long>(o), r.begin() + static_cast<long>(o + m));
        c.d.insert(c.d.end(), r.begin() + static_cast<long>(o + m), r.begin() + static_cast<long>(o + 2 * m));
        o += 2 * m;
    }
    return c;
}

std::vector<float> Tranche(const std::vector<float>& v, long a, long n) {
    if (a < 0 || a + n > static_cast<long>(v.size())) return {};
    return std::vector<float>(v.begin() + a, v.begin() + a + n);
}

// How far magnitude spectrum a lies from b: the distance of the two
// Hann-windowed magnitude spectra over the size of b's.
double DistanceSpectrale(const std::vector<float>& a, const std::vector<float>& b) {
    const std::vector<double> pa = mesures::SpectrePuissance(a.data(), a.size());
    const std::vector<double> pb = mesures::SpectrePuissance(b.data(), b.size());
    double e = 0.0, r = 0.0;
    for (std::size_t k = 0; k < pa.size() && k < pb.size(); ++k) {
        const double x = std::sqrt(pa[k]), y = std::sqrt(pb[k]);
        e += (x - y) * (x - y);
        r += y * y;
    }
    return r > 0.0 ? std::sqrt(e / r) : 1e9;
}

// The lag (in samples, within ±iMax) at which v from a + lag best matches
// the reference from b over n samples, and the residue there relative to
// the reference, in dB.
struct stAlignement {
    long iDecalage = 0;
    double dResidu = 0.0;
};
stAlignement Alignement(const std::vector<float>& v, long a, const std::vector<float>& ref, long b, long n,
                        long iMax) {
    stAlignement m;
    double dMeilleur = -1.0, dRef = 0.0;
    for (long k = 0; k < n; ++k) dRef += static_cast<double>(ref[b + k]) * ref[b + k];
    for (long l = -iMax; l <= iMax; ++l) {
        double e = 0.0;
        for (long k = 0; k < n; ++k) {
            const double x = v[a + l + k] - ref[b + k];
            e += x * x;
        }
        if (dMeilleur < 0.0 || e < dMeilleur) {
            dMeilleur = e;
            m.iDecalage = l;
        }
    }
    m.dResidu = dRef > 0.0 ? 10.0 * std::log10(std::max(dMeilleur, 1e-30) / dRef) : 0.0;
    return m;
}

// The chord alone on program k in a fresh instance: the change over
// silence at the first sample, taken there, the chord iDelai samples later.
stCanaux AccordSeul(int k, float fe, long iDelai = 0) {
    std::vector<stEvenementPartition> ev;
    ChangementA(ev, 0, k);
    AccordA(ev, iDelai, A(kTenue, fe));
    return Rendu(ev, fe, 2, static_cast<int>(iDelai + A(kApres, fe)));
}

// The chord on the first program at 0, the change to the second program
// dAvance seconds before the chord again at 0.75 s.
std::vector<stEvenementPartition> Partition(const stCas& c, double dAvance, float fe) {
    std::vector<stEvenementPartition> ev;
    ChangementA(ev, 0, c.iAvant);
    AccordA(ev, 0, A(kTenue, fe));
    ChangementA(ev, A(kAccord - dAvance, fe), c.iApres);
    AccordA(ev, A(kAccord, fe), A(kTenue, fe));
    return ev;
}

}  // namespace

// The chord struck at the change's sample, 0.1 s after it (in the
// fade-out), 0.5 s after it (at the fade's bottom) and 0.6 s after it (in
// the fade-in) sounds the program asked
// for, at full level, from its sample: over its first half second, past its
// first 5 ms (where what still sounded ramps out, or the fade-in ends),
// both channels' magnitude spectra and levels are those of the same chord
// played on that program in a fresh instance (the program taken over
// silence as long before the chord as the change's program was applied
// before it: at the chord, or at the fade's bottom), it starts within 2 ms
// of its sample, and the render is the same offline and in real time
// (the change 0.1 s ahead). A reduced build (support/CasReduits.h) plays
// one pair at each rate.
TEST(Viv3NoteApresChangement, AccordApresLeChangementJoueLeProgrammeDemande) {
    struct stRendu {
        stCas c;
        float fe;
    };
    std::vector<stRendu> cas;
    if (cas_reduits::kReduits) {
        const float tTaux[] = {44100.0f, 48000.0f, 96000.0f};
        for (int k = 0; k < 3; ++k) cas.push_back({tPairesTaux[k], tTaux[k]});
    } else {
        for (const stCas& c : tPaires) cas.push_back({c, 44100.0f});
        for (float fe : {48000.0f, 96000.0f})
            for (const stCas& c : tPairesTaux) cas.push_back({c, fe});
    }
    for (const stRendu& x : cas) {
        const stCas& c = x.c;
        const float fe = x.fe;
        const stCanaux refAvant = AccordSeul(c.iAvant, fe);
        const long iAccord = A(kAccord, fe), iRampe = A(0.005, fe), iFenetre = A(0.45, fe);
        const long iFondu = CFonduProgramme::LongueurPour(fe);
        for (double dAvance : {0.0, 0.1, 0.5, 0.6}) {
            SCOPED_TRACE("program " + std::to_string(c.iAvant) + " -> " + std::to_string(c.iApres) + " at " +
                         std::to_string(static_cast<int>(fe)) + " Hz, the change " + std::to_string(dAvance) +
                         " s before the chord");
            const long iChangement = A(kAccord - dAvance, fe);
            // Where the program is applied: at the chord, or at the bottom of
            // a fade-out that ran its half second.
            const long iApplique = iChangement + iFondu <= iAccord ? iChangement + iFondu : iAccord;
            const stCanaux ref = AccordSeul(c.iApres, fe, iAccord - iApplique);
            const std::vector<stEvenementPartition> ev = Partition(c, dAvance, fe);
            const int n = static_cast<int>(A(kAccord + kApres, fe));
            const stCanaux r = Rendu(ev, fe, 2, n);
            ASSERT_EQ(r.g.size(), static_cast<std::size_t>(n));
            ASSERT_EQ(ref.g.size(), static_cast<std::size_t>(iAccord - iApplique + A(kApres, fe)));
            // The first program still sounds when the change comes.
            ASSERT_GT(mesures::Crete(r.g, iChangement - A(0.01, fe), iChangement), 1e-4);
            for (int k = 0; k < 2; ++k) {
                const std::vector<float>& v = k == 0 ? r.g : r.d;
                const std::vector<float>& w = k == 0 ? ref.g : ref.d;
                const long b = iAccord - iApplique + iRampe;
                const stAlignement al = Alignement(v, iAccord + iRampe, w, b, A(0.1, fe), A(0.01, fe));
                const std::vector<float> s = Tranche(v, iAccord + iRampe + al.iDecalage, iFenetre);
                const std::vector<float> sRef = Tranche(w, b, iFenetre);
                ASSERT_FALSE(s.empty());
                ASSERT_GT(mesures::Rms(sRef), 1e-3) << "the program sounds";
                const double dSpectre = DistanceSpectrale(s, sRef);
                const double dAutre = DistanceSpectrale(Tranche(k == 0 ? refAvant.g : refAvant.d, iRampe, iFenetre), sRef);
                const double dNiveau = mesures::EcartDb(s, sRef);
                std::printf("%2d -> %2d at %5.0f Hz, change %.1f s ahead, channel %d: lag %ld, residue %.1f dB, "
                            "spectrum %.4f (the first program %.3f), level %+.3f dB%s\n",
                            c.iAvant, c.iApres, fe, dAvance, k, al.iDecalage, al.dResidu, dSpectre, dAutre, dNiveau,
                            s == sRef ? " (bit-equal)" : "");
                // The first program's chord is far from it: the measure tells them apart.
                ASSERT_GT(dAutre, 0.5);
                EXPECT_LE(std::labs(al.iDecalage), A(0.002, fe)) << "channel " << k << ": starts at its sample";
                EXPECT_LT(dSpectre, 0.05) << "channel " << k << ": the program asked for";
                EXPECT_NEAR(dNiveau, 0.0, 0.3) << "channel " << k << ": at full level";
            }
            // Offline as in real time (the change and the chord in blocks of their own).
            if (dAvance == 0.1) {
                const stCanaux h = Rendu(ev, fe, 4, n);
                EXPECT_TRUE(h.g == r.g && h.d == r.d) << "offline as in real time";
            }
        }
    }
}

// A change under a held chord with nothing new played fades as before: from
// the change's sample the output is the render without the change times
// the falling gain, sample for sample, down to 0 on the half second's last
// sample (the chord's release in the fade-out, a note-off, changes
// nothing), and the fade-in runs its half second after the bottom. A
// reduced build (support/CasReduits.h) plays one pair at each rate.
TEST(Viv3NoteApresChangement, ChangementSousAccordTenuSansNoteFondu) {
    for (float fe : {44100.0f, 48000.0f, 96000.0f})
        for (const stCas& c : tPairesTaux)
            for (bool bRelache : {false, true}) {
                // At 48 and 96 kHz one pair.
                if (fe != 44100.0f && c.iAvant != 9) continue;
                if (cas_reduits::kReduits && fe == 44100.0f && c.iAvant != 13) continue;
                SCOPED_TRACE("program " + std::to_string(c.iAvant) + " -> " + std::to_string(c.iApres) + " at " +
                             std::to_string(static_cast<int>(fe)) + " Hz" +
                             (bRelache ? ", the chord released in the fade-out" : ", the chord held"));
                const long iChangement = A(kAccord, fe);
                const long L = CFonduProgramme::LongueurPour(fe);
                const int iBloc = static_cast<int>(fe) / 100;
                auto partition = [&](bool bChangement) {
                    std::vector<stEvenementPartition> ev;
                    ChangementA(ev, 0, c.iAvant);
                    AccordA(ev, 0, bRelache ? iChangement + A(0.2, fe) : 0);
                    if (bChangement) ChangementA(ev, iChangement, c.iApres);
                    return ev;
                };
                const int n = static_cast<int>(iChangement + 2 * L + 2 * iBloc);
                const stCanaux sans = Rendu(partition(false), fe, 2, static_cast<int>(iChangement + L));
                // The fade's state after each block: active through the
                // fade-in, off once it ended.
                std::vector<float> actif;
                const std::vector<float> r = DansUnProcessus([&] {
                    gNiveauHote.store(2);
                    CInstanceEssai p = InstancePrete(&HoteAuNiveau);
                    p->setSampleRate(fe);
                    p->Bibliotheque().ChangementTriGroupe(kNiveauBas, 6);  // "All"
                    p->RafraichitInstantane();
                    p->resume();
                    stCrochetsRendu crochets;
                    crochets.apres = [&](CViv3& q, int) {
                        actif.push_back(q.Fondu().Actif() ? 1.0f : 0.0f);
                        return true;
                    };
                    std::vector<float> v = Canal1(RenduSurInstance(*p, partition(true), iBloc, true, n, crochets), iBloc, n);
                    v.insert(v.end(), actif.begin(), actif.end());
                    return v;
                });
                ASSERT_EQ(r.size(), static_cast<std::size_t>(n + (n + iBloc - 1) / iBloc));
                ASSERT_GT(mesures::Crete(sans.g, iChangement - A(0.01, fe), iChangement), 1e-3) << "the chord sounds";
                const float fPas = 1.0f / static_cast<float>(L);
                long iEcarts = 0;
                for (long k = 0; k < L; ++k) {
                    const float g = static_cast<float>(L - 1 - k) * fPas;
                    if (r[iChangement + k] != sans.g[iChangement + k] * g) ++iEcarts;
                }
                EXPECT_EQ(iEcarts, 0) << "the half-second fade-out, sample for sample";
                EXPECT_EQ(r[iChangement + L - 1], 0.0f);
                EXPECT_TRUE(std::equal(r.begin(), r.begin() + iChangement, sans.g.begin())) << "as before up to the change";
                // Block b ends at sample (b + 1) iBloc.
                const float* pActif = r.data() + n;
                for (long b = 0; b * iBloc < n; ++b) {
                    const long iFin = (b + 1) * iBloc;
                    if (iFin > iChangement && iFin <= iChangement + 2 * L - iBloc) {
                        EXPECT_EQ(pActif[b], 1.0f) << "the fade runs at sample " << iFin;
                    } else if (iFin >= iChangement + 2 * L) {
                        EXPECT_EQ(pActif[b], 0.0f) << "the fade ended at sample " << iFin;
                    }
                }
            }
}

// A change over silence is taken at its sample, with no fade and no ramp:
// a chord struck with it, or 0.1 s after it, renders to the bit as the same
// chord on that program in a fresh instance from the chord's sample on;
// the first program's chord played long before (its tail silent) or not
// at all. A reduced build (support/CasReduits.h) plays at 44.1 kHz one pair
// with the first chord and one without, and one pair at each other rate.
TEST(Viv3NoteApresChangement, ChangementSurLeSilencePrisASonEchantillon) {
    struct stSilence {
        stCas c;
        bool bAccordAvant;
    };
    // Pairs whose first program is silent again by 0.75 s.
    constexpr stSilence tCas[] = {{{4, 15}, true}, {{4, 5}, true}, {{8, 2}, true}, {{13, 7}, false}, {{9, 11}, false}};
    for (float fe : {44100.0f, 48000.0f, 96000.0f})
        for (const stSilence& x : tCas)
            for (double dApres : {0.0, 0.1}) {
                if (fe != 44100.0f && x.c.iApres != 15 && x.c.iApres != 7) continue;
                if (cas_reduits::kReduits && x.c.iApres != 15 && x.c.iApres != 7) continue;
                if (cas_reduits::kReduits && fe == 48000.0f && x.c.iApres != 15) continue;
                if (cas_reduits::kReduits && fe == 96000.0f && x.c.iApres != 7) continue;
                SCOPED_TRACE("program " + std::to_string(x.c.iAvant) + " -> " + std::to_string(x.c.iApres) + " at " +
                             std::to_string(static_cast<int>(fe)) + " Hz, the chord " + std::to_string(dApres) +
                             " s after the change");
                const long iChangement = A(kAccord, fe), iAccord = A(kAccord + dApres, fe);
                std::vector<stEvenementPartition> ev;
                ChangementA(ev, 0, x.c.iAvant);
                if (x.bAccordAvant) AccordA(ev, 0, A(kTenue, fe));
                ChangementA(ev, iChangement, x.c.iApres);
                AccordA(ev, iAccord, A(kTenue, fe));
                const int n = static_cast<int>(iAccord + A(kApres, fe));
                const stCanaux r = Rendu(ev, fe, 2, n);
                const stCanaux ref = AccordSeul(x.c.iApres, fe, iAccord - iChangement);
                ASSERT_EQ(r.g.size(), static_cast<std::size_t>(n));
                EXPECT_LT(mesures::Crete(r.g, iChangement - A(0.05, fe), iChangement), 1e-5)
                    << "silent (below -100 dBFS) before the change";
                ASSERT_GT(mesures::Rms(ref.g), 1e-3) << "the program sounds";
                const long m = static_cast<long>(ref.g.size());
                EXPECT_TRUE(std::equal(r.g.begin() + iChangement, r.g.end(), ref.g.begin()) &&
                            std::equal(r.d.begin() + iChangement, r.d.end(), ref.d.begin()) && n - iChangement == m)
                    << "the chord as in a fresh instance";
            }
}

// A track whose phrases each start with bank select 0, a program change
// and a chord at the same tick, a chord every 0.75 s cycling programs 13,
// 7, 9, 11, 4 and 15: every chord sounds the program its phrase asked for,
// past its first 5 ms, as that chord alone on that program.
TEST(Viv3NoteApresChangement, PhrasesQuiChangentDeProgramme) {
    constexpr float fe = 44100.0f;
    constexpr int tProgrammes[] = {13, 7, 9, 11, 4, 15};
    const long iPas = A(kAccord, fe), iRampe = A(0.005, fe), iFenetre = A(0.45, fe);
    std::vector<stEvenementPartition> ev;
    for (int k = 0; k < 6; ++k) {
        ChangementA(ev, k * iPas, tProgrammes[k]);
        AccordA(ev, k * iPas, A(kTenue, fe));
    }
    const int n = static_cast<int>(5 * iPas + A(kApres, fe));
    const stCanaux r = Rendu(ev, fe, 2, n);
    ASSERT_EQ(r.g.size(), static_cast<std::size_t>(n));
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE("the phrase of program " + std::to_string(tProgrammes[k]));
        const stCanaux ref = AccordSeul(tProgrammes[k], fe);
        for (int c = 0; c < 2; ++c) {
            const std::vector<float> s = Tranche(c == 0 ? r.g : r.d, k * iPas + iRampe, iFenetre);
            const std::vector<float> sRef = Tranche(c == 0 ? ref.g : ref.d, iRampe, iFenetre);
            ASSERT_FALSE(s.empty());
            ASSERT_GT(mesures::Rms(sRef), 1e-3);
            EXPECT_LT(DistanceSpectrale(s, sRef), 0.05) << "channel " << c;
            EXPECT_NEAR(mesures::EcartDb(s, sRef), 0.0, 0.3) << "channel " << c;
        }
    }
}
