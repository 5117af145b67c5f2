// A whole load plays as a fresh instance: a factory program's state loaded
// by the host, or reached by a MIDI program change over silence, in an
// instance that has played other programs, notes and controllers renders
// from the load on, sample for sample, what a fresh instance loading it
// renders (after the 5 ms ramp that ends notes still sounding at a load).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "RenduEssai.h"
#include "TestCViv3Essai.h"
#include "plugin/CViv3.h"
#include "presets/GroupesPresets.h"
#include "support/AppelsVst.h"
#include "support/CasReduits.h"
#include "support/Mesures.h"

namespace {

constexpr int kNbUsine = 16;

// The sixteen factory programs' states, each read from the library into the
// current program and taken with getChunk, with the browser sorted "All" as
// the renders sort it: a loaded state sorts the browser by the selections it
// carries, and a MIDI program change after it must reach the preset it
// reaches in a fresh instance.
std::vector<std::vector<unsigned char>> EtatsUsine(CViv3& p) {
    p.setParameterAutomated(TRI_NIVEAU2, 6.0f);  // "All"
    std::vector<std::vector<unsigned char>> v;
    for (int k = 0; k < kNbUsine; ++k) {
        p.Bibliotheque().LecturePreset(k);
        void* pDonnees = nullptr;
        const VstInt32 n = p.getChunk(&pDonnees, false);
        const unsigned char* o = static_cast<const unsigned char*>(pDonnees);
        v.emplace_back(o, o + n);
    }
    return v;
}

std::vector<VstMidiEvent> Accord(int iStatut) {
    const int iVelocite = iStatut == 0x90 ? 100 : 0;
    return {Midi(0, iStatut, 57, iVelocite), Midi(0, iStatut, 60, iVelocite), Midi(0, iStatut, 64, iVelocite)};
}

void Charge(CViv3& p, const std::vector<unsigned char>& etat) {
    std::vector<unsigned char> c = etat;
    p.setChunk(c.data(), static_cast<VstInt32>(c.size()), false);
}

// Two other factory programs played before program k: the fifth after it,
// and the next from the eleventh after it that rings out to silence within
// a few seconds ("Slow Pad" and "Stick Drone" still sound 8 s after their
// keys are released).
constexpr int kSlowPad = 4, kStickDrone = 14;
std::vector<int> Autres(int k) {
    int j = (k + 11) % kNbUsine;
    while (j == kSlowPad || j == kStickDrone || j == k) j = (j + 1) % kNbUsine;
    return {(k + 5) % kNbUsine, j};
}

// What comes before program k. Fresh: nothing. Otherwise two other factory
// programs, each loaded as a state with a chord held half a second, bend,
// wheel, aftertouch and pedal moved and put back; then the chord is released
// and the instance left to ring out (Repos) or the second program's chord is
// still held at the load (Sonne). Itself: program k played so, rung out, then
// its state loaded again over it.
enum class eAvant { Frais, Repos, Sonne, Lui };
// How k comes: its state loaded by the host, or bank select 0 and program
// change k (the browser sorted "All"), over silence.
enum class eVoie { Etat, Midi };

// The load's block and what follows, 300 ms (both channels one after the
// other), from an instance forked from p (built, never resumed) at rate fe
// in host blocks of fe / 100; the chord is struck at the load's first sample.
std::vector<float> Rendu(CViv3& p, const std::vector<std::vector<unsigned char>>& etats, int k, eAvant a,
                         eVoie v, float fe) {
    return DansUnProcessus([&] {
        const int iBloc = static_cast<int>(fe) / 100;
        p.setSampleRate(fe);
        p.resume();
        p.Bibliotheque().ChangementTriGroupe(kNiveauBas, 6);  // "All"
        p.RafraichitInstantane();
        RendsEnBlocs(p, iBloc, iBloc);
        if (a != eAvant::Frais) {
            const std::vector<int> autres = a == eAvant::Lui ? std::vector<int>{k} : Autres(k);
            for (int j : autres) {
                Charge(p, etats[static_cast<std::size_t>(j)]);
                RendsEnBlocs(p, 20 * iBloc, iBloc, Accord(0x90));
                RendsEnBlocs(p, 20 * iBloc, iBloc,
                             {Midi(0, 0xE0, 0, 100), Midi(0, 0xB0, 1, 90), Midi(0, 0xD0, 80, 0), Midi(0, 0xB0, 64, 127)});
                RendsEnBlocs(p, 10 * iBloc, iBloc,
                             {Midi(0, 0xE0, 0, 64), Midi(0, 0xB0, 1, 0), Midi(0, 0xD0, 0, 0), Midi(0, 0xB0, 64, 0)});
                if (j == autres.back() && a == eAvant::Sonne) break;
                RendsEnBlocs(p, iBloc, iBloc, Accord(0x80));
                // Rung out: a block of silence with every envelope at rest (at most 8 s).
                for (int b = 0; b < 800; ++b) {
                    const stRenduCanaux r = RendsEnBlocs(p, iBloc, iBloc);
                    if (mesures::Crete(r.g) == 0.0 && mesures::Crete(r.d) == 0.0 && p.Moteur().EnveloppesAuRepos())
                        break;
                }
            }
        }
        std::vector<VstMidiEvent> ev = Accord(0x90);
        if (v == eVoie::Midi)
            ev.insert(ev.begin(), {Midi(0, 0xB0, 0, 0), Midi(0, 0xC0, k, 0)});
        else
            Charge(p, etats[static_cast<std::size_t>(k)]);
        const stRenduCanaux r = RendsEnBlocs(p, 30 * iBloc, iBloc, ev);
        std::vector<float> x = r.g;
        x.insert(x.end(), r.d.begin(), r.d.end());
        return x;
    });
}

// The first sample from iDebut on (counted from the load, in either
// channel) where a and b differ; their length when none does.
std::size_t PremierEcart(const std::vector<float>& a, const std::vector<float>& b, std::size_t iDebut) {
    const std::size_t n = a.size() / 2;
    for (std::size_t i = iDebut; i < n; ++i)
        if (a[i] != b[i] || a[n + i] != b[n + i]) return i;
    return n;
}

}  // namespace

// Every factory program at 44.1 and 96 kHz: loaded as a state after two
// other programs, or itself, rang out, it renders bit for bit as in a fresh
// instance;
// loaded while the other program's chord still sounds, the same from the
// end of the 5 ms ramp that ends that chord; reached by a MIDI program
// change over silence, as the same change in a fresh instance. A reduced
// build (support/CasReduits.h) plays each program at one of the two rates
// and one of the four ways in turn: every way at both rates.
TEST(Viv3ChargementEntier, CommeUneInstanceFraiche) {
    CInstanceEssai p = InstanceAForker();
    p->TicMinuterie();
    const std::vector<std::vector<unsigned char>> etats = EtatsUsine(*p);
    ASSERT_EQ(etats.size(), static_cast<std::size_t>(kNbUsine));
    const struct {
        eAvant a;
        eVoie v;
    } cas[] = {{eAvant::Repos, eVoie::Etat},
               {eAvant::Sonne, eVoie::Etat},
               {eAvant::Repos, eVoie::Midi},
               {eAvant::Lui, eVoie::Etat}};
    const float tTaux[] = {44100.0f, 96000.0f};
    for (int iTaux = 0; iTaux < 2; ++iTaux)
        for (int k = 0; k < kNbUsine; ++k) {
            if (!cas_reduits::Garde(iTaux, 2, k % 2)) continue;
            const float fe = tTaux[iTaux];
            const std::vector<float> frais[2] = {Rendu(*p, etats, k, eAvant::Frais, eVoie::Etat, fe),
                                                 Rendu(*p, etats, k, eAvant::Frais, eVoie::Midi, fe)};
            const std::size_t n = static_cast<std::size_t>(0.3f * fe);
            ASSERT_EQ(frais[0].size(), 2 * n) << k;
            ASSERT_EQ(frais[1].size(), 2 * n) << k;
            EXPECT_GT(mesures::Crete(frais[0]), 1e-3) << "program " << k << " sounds";
            for (int iCas = 0; iCas < 4; ++iCas) {
                if (!cas_reduits::Garde(iCas, 4, (k / 2) % 4)) continue;
                const auto& c = cas[iCas];
                const std::vector<float>& ref = frais[c.v == eVoie::Midi ? 1 : 0];
                const std::vector<float> r = Rendu(*p, etats, k, c.a, c.v, fe);
                ASSERT_EQ(r.size(), ref.size()) << k;
                // The ramp: 5 ms of the chord that sounded, faded out over the new program.
                // Over itself, the two programs that still sound 8 s after
                // their keys are released are loaded over their own tails.
                const bool bQueue = c.a == eAvant::Sonne || (c.a == eAvant::Lui && (k == kSlowPad || k == kStickDrone));
                const std::size_t iRampe = bQueue ? static_cast<std::size_t>(0.005f * fe) : 0;
                const std::size_t d = PremierEcart(r, ref, iRampe);
                EXPECT_EQ(d, n) << "program " << k << " at " << fe << " Hz"
                                << (c.v == eVoie::Midi ? ", MIDI program change" : ", state")
                                << (c.a == eAvant::Sonne ? " under a sounding chord"
                                    : c.a == eAvant::Lui ? " over itself"
                                                         : " after silence")
                    << ": differs from a fresh instance from sample " << d;
            }
        }
}


