#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "dsp/modules/CChaox.h"
#include "dsp/modules/CEnveloppe.h"
#include "dsp/modules/CLfo.h"
#include "dsp/modules/CNoise.h"
#include "dsp/modules/CRingMod.h"
#include "dsp/modules/CRythmLfo.h"
#include "dsp/modules/CSampleAndHold.h"
#include "dsp/modules/CTablesStatiques.h"
#include "dsp/modules/CVca1.h"
#include "dsp/modules/CVca2.h"
#include "dsp/modules/CVca3.h"
#include "dsp/modules/CVoltageProcessor.h"
#include "support/Mesures.h"
#include "support/RepriseNonFinie.h"

// One NaN or infinity on any input for one frame, or handed to a setter for
// one frame, must not break a module: its outputs are finite from the next
// frame and, once the module has settled, the same as a clean run's.

namespace {

constexpr int N = 44;
constexpr float kFrequences[] = {44100.0f, 96000.0f};

// ---------------------------------------------------------------- the modules

// Envelope: sources 0 gate, 1 sustain level, 2 attack time, 3 output level,
// 4 decay time. Watched: the envelope and the level-scaled output.
std::unique_ptr<CModuleEssai> Enveloppe(float fe, int n) {
    auto e = std::make_unique<CModuleEssaiDe<CEnveloppe>>(n);
    e->m.Init(fe, n);
    e->NouvelleSource(n, 1.0f);
    e->NouvelleSource(n, 0.9f);
    e->NouvelleSource(n, 0.1f, kCadenceTrame);
    e->NouvelleSource(n, 0.8f);
    e->NouvelleSource(n, -0.1f);
    e->m.TempsAttaque(5.0f);
    e->m.TempsDecay(20.0f);
    e->m.TempsRelease(30.0f);
    e->m.NiveauSustain(0.5f);
    e->m.ConnectionTrigg(CEnveloppe::kPortGate, &e->Source(0).sEchange, 1);
    Branche(*e, 1, CEnveloppe::kPortSustain, 2, 1.0f);
    Branche(*e, 2, CEnveloppe::kPortTempsAttaque, 3, 1.0f);
    Branche(*e, 3, CEnveloppe::kPortNiveauSortie, 4, 1.0f);
    Branche(*e, 4, CEnveloppe::kPortTempsDecay, 5, 1.0f);
    e->tSorties = {e->m.GetStructureEchangeSortie(CEnveloppe::kSortieEnveloppe),
                   e->m.GetStructureEchangeSortie(CEnveloppe::kSortieNiveau)};
    return e;
}

// One-path amplifier: sources 0 signal (per sample), 1 control 1 (per frame,
// additive), 2 control 2 (per sample), 3 a second signal (per frame).
std::unique_ptr<CModuleEssai> Vca1(float fe, int n) {
    auto e = std::make_unique<CModuleEssaiDe<CVca1>>(n);
    e->m.Init(fe, n);
    e->NouvelleSource(n, 0.5f);
    e->NouvelleSource(n, 0.3f, kCadenceTrame);
    e->NouvelleSource(n, 0.2f);
    e->NouvelleSource(n, 0.25f, kCadenceTrame);
    Branche(*e, 0, CVca1::kPortSignal, 1, 1.0f);
    Branche(*e, 1, CVca1::kPortControle1, 2, 1.0f, 0, 1);
    Branche(*e, 2, CVca1::kPortControle2, 3, 0.5f);
    Branche(*e, 3, CVca1::kPortSignal, 4, 1.0f);
    e->m.SetVolume(0.7f, CVca1::kVolumeSortie);
    e->tSorties = {e->m.GetStructureEchangeSortie()};
    e->m.Actif(1);
    return e;
}

// Two-path amplifier: sources 0, 1 signals, 2, 3 controls, 4 master control.
std::unique_ptr<CModuleEssai> Vca2(float fe, int n) {
    auto e = std::make_unique<CModuleEssaiDe<CVca2>>(n);
    e->m.Init(fe, n);
    e->NouvelleSource(n, 0.5f);
    e->NouvelleSource(n, -0.4f, kCadenceTrame);
    e->NouvelleSource(n, 0.3f, kCadenceTrame);
    e->NouvelleSource(n, 0.2f);
    e->NouvelleSource(n, 0.6f, kCadenceTrame);
    Branche(*e, 0, CVca2::kPortSignal0, 1, 1.0f);
    Branche(*e, 1, CVca2::kPortSignal0 + 1, 2, 1.0f);
    Branche(*e, 2, CVca2::kPortControle0, 3, 1.0f);
    Branche(*e, 3, CVca2::kPortControle0 + 1, 4, 1.0f);
    Branche(*e, 4, CVca2::kPortMaitre, 5, 1.0f);
    e->m.SetVolume(0.8f, CVca2::kVolumeMaitre);
    e->tSorties = {e->m.GetStructureEchangeSortie()};
    e->m.Actif(1);
    return e;
}

// Three-path amplifier, version 2 (controls add): sources 0..2 signals, 3..5
// controls, 6 master control.
std::unique_ptr<CModuleEssai> Vca3(float fe, int n) {
    auto e = std::make_unique<CModuleEssaiDe<CVca3>>(n);
    e->m.Init(fe, n);
    const float valeurs[] = {0.5f, -0.3f, 0.2f, 0.1f, -0.2f, 0.3f, 0.4f};
    for (int i = 0; i < 7; ++i)
        e->NouvelleSource(n, valeurs[i], i % 2 ? kCadenceTrame : kCadenceEchantillon);
    for (int p = 0; p < CVca3::kNbChemins; ++p) {
        Branche(*e, p, CVca3::kPortSignal0 + p, 1 + p, 1.0f);
        Branche(*e, 3 + p, CVca3::kPortControle0 + p, 10 + p, 1.0f);
    }
    Branche(*e, 6, CVca3::kPortMaitre, 20, 1.0f);
    e->m.SetVersion(2);
    e->tSorties = {e->m.GetStructureEchangeSortie()};
    e->m.Actif(1);
    return e;
}

// Voltage processor: sources 0 (per sample) and 1 (per frame).
std::unique_ptr<CModuleEssai> ProcesseurTension(float fe, int n) {
    auto e = std::make_unique<CModuleEssaiDe<CVoltageProcessor>>(n);
    e->m.Init(fe, n);
    e->NouvelleSource(n, 0.7f);
    e->NouvelleSource(n, -0.2f, kCadenceTrame);
    Branche(*e, 0, CVoltageProcessor::kPortEntree, 1, 1.0f);
    Branche(*e, 1, CVoltageProcessor::kPortEntree, 2, 1.0f);
    e->m.SetVoltageProcessor(5.0f, 20.0f, 0.8f, 0, 0);
    e->tSorties = {e->m.GetStructureEchangeSortie()};
    return e;
}

// Sample and hold: sources 0 signal (constant, so a shifted tick changes
// nothing), 1 rate in semitones.
std::unique_ptr<CModuleEssai> EchantillonneurBloqueur(float fe, int n) {
    auto e = std::make_unique<CModuleEssaiDe<CSampleAndHold>>(n);
    e->m.Init(fe, n);
    e->NouvelleSource(n, 0.6f);
    e->NouvelleSource(n, 3.0f, kCadenceTrame);
    Branche(*e, 0, CSampleAndHold::kPortSignal, 1, 1.0f);
    Branche(*e, 1, CSampleAndHold::kPortVitesse, 2, 1.0f);
    e->m.SetSampleAndHold(50.0f, 1.0, 0, 120.0f, 0.9f);
    e->tSorties = {e->m.GetStructureEchangeSortie()};
    return e;
}

// Ring modulator with its DC high-pass: sources 0, 1 the two signals.
std::unique_ptr<CModuleEssai> ModulateurAnneau(float fe, int n) {
    auto e = std::make_unique<CModuleEssaiDe<CRingMod>>(n);
    e->m.Init(fe, n);
    e->NouvelleSource(n, 0.5f);
    e->NouvelleSource(n, -0.4f);
    Branche(*e, 0, CRingMod::kPortSignal1, 1, 1.0f);
    Branche(*e, 1, CRingMod::kPortSignal2, 2, 1.0f);
    e->m.SetGain(0.8f);
    e->tSorties = {e->m.GetStructureEchangeSortie()};
    return e;
}

// The same with moving signals: a square on each input (its sign flips every
// frame; a poisoned value is left in place), no DC removal.
std::unique_ptr<CModuleEssai> ModulateurAnneauCarres(float fe, int n) {
    auto base = ModulateurAnneau(fe, n);
    auto& e = Comme<CRingMod>(*base);
    e.m.SetRemoveDC(0);
    e.pas = [&e, t = 0](CRingMod& m) mutable {
        const float signe = (t++ % 2) ? -1.0f : 1.0f;
        const float amplitudes[2] = {0.5f, -0.4f};
        for (int i = 0; i < 2; ++i)
            for (float& v : e.Source(i).tValeurs)
                if (std::isfinite(v)) v = signe * amplitudes[i];
        m.Traitement();
    };
    return base;
}

// LFO: sources 0 frequency (semitones, 0 so that a frame read as 0 keeps the
// phase), 1 depth, 2 width (0 likewise), 3 the reset, high in the first frame
// only so that both instances start from the same phase.
// The instance holds the shared tables for as long as it lives.
using CLfoEssai = CModuleEssaiAvecTables<CLfo>;
std::unique_ptr<CModuleEssai> Lfo(float fe, int n) {
    auto e = std::make_unique<CLfoEssai>(n);
    e->m.Init(fe, e->tables.GetPtrTable(kTableSinus), n, 0, 0);
    e->NouvelleSource(n, 0.0f);
    e->NouvelleSource(n, 0.7f);
    e->NouvelleSource(n, 0.0f);
    e->NouvelleSource(n, 1.0f);
    Branche(*e, 0, CLfo::kPortFrequence, 1, 1.0f);
    Branche(*e, 1, CLfo::kPortProfondeur, 2, 1.0f);
    Branche(*e, 2, CLfo::kPortLargeur, 3, 1.0f);
    e->m.ConnectionTrigg(CLfo::kPortReset, &e->Source(3).sEchange);
    e->m.LfoFrequence(3.0f, 1.0);
    e->m.LfoWave(1, 1, 0, 0, 1, 0);
    e->tSorties = {e->m.GetStructureEchangeSortie(CLfo::kSortieMix),
                   e->m.GetStructureEchangeSortie(CLfo::kSortieTriangle)};
    CModuleEssaiDe<CLfo>* p = e.get();
    e->pas = [p](CLfo& m) {
        m.Traitement();
        p->Source(3).Remplit(0.0f);
    };
    return e;
}

// Rhythmic LFO: sources 0 rate (0, as for the LFO) and 1 depth.
std::unique_ptr<CModuleEssai> RythmLfo(float fe, int n) {
    auto e = std::make_unique<CModuleEssaiDe<CRythmLfo>>(n);
    e->m.Init(fe, n);
    e->NouvelleSource(n, 0.0f);
    e->NouvelleSource(n, 0.5f);
    Branche(*e, 0, CRythmLfo::kPortVitesse, 1, 1.0f);
    Branche(*e, 1, CRythmLfo::kPortProfondeur, 2, 1.0f);
    e->m.SetFrequence(4.0f, 1.0);
    for (int s = CRythmLfo::kGate8; s <= CRythmLfo::kRafale; ++s)
        e->tSorties.push_back(e->m.GetStructureEchangeSortie(s));
    return e;
}

// Chaotic source (logistic pair): sources 0 rate, 2 parameter (both 0, as
// for the LFO), 1 level. The class generator is put back to its seed so that
// both instances start from the same state.
std::unique_ptr<CModuleEssai> Chaox(float fe, int n) {
    CChaox::sValeurAleat.Remet(0.2);
    auto e = std::make_unique<CModuleEssaiDe<CChaox>>(n);
    e->m.Init(fe, n);
    e->NouvelleSource(n, 0.0f);
    e->NouvelleSource(n, 0.8f);
    e->NouvelleSource(n, 0.0f);
    Branche(*e, 0, CChaox::kPortVitesse, 1, 1.0f);
    Branche(*e, 1, CChaox::kPortNiveau, 2, 1.0f);
    Branche(*e, 2, CChaox::kPortParametre, 3, 1.0f);
    e->m.Frequence(10.0f, 1.0);
    e->m.Type(CChaox::kLogistique, 0.7f, 1.0f);
    e->tSorties = {e->m.GetStructureEchangeSortie(CChaox::kSortie1),
                   e->m.GetStructureEchangeSortie(CChaox::kSortie1 + 1)};
    return e;
}

struct stCasSource {
    const char* nom;
    tFabriqueEssai fabrique;
    int iSource;
};

const stCasSource kCasSources[] = {
    {"enveloppe porte", Enveloppe, 0},
    {"enveloppe sustain", Enveloppe, 1},
    {"enveloppe temps d'attaque", Enveloppe, 2},
    {"enveloppe niveau de sortie", Enveloppe, 3},
    {"enveloppe temps de decay", Enveloppe, 4},
    {"vca1 signal par echantillon", Vca1, 0},
    {"vca1 controle 1 par trame", Vca1, 1},
    {"vca1 controle 2 par echantillon", Vca1, 2},
    {"vca1 signal par trame", Vca1, 3},
    {"vca2 signal 0", Vca2, 0},
    {"vca2 signal 1 par trame", Vca2, 1},
    {"vca2 controle 0", Vca2, 2},
    {"vca2 controle 1", Vca2, 3},
    {"vca2 maitre", Vca2, 4},
    {"vca3 signal 0", Vca3, 0},
    {"vca3 signal 1 par trame", Vca3, 1},
    {"vca3 signal 2", Vca3, 2},
    {"vca3 controle 0", Vca3, 3},
    {"vca3 controle 1", Vca3, 4},
    {"vca3 controle 2", Vca3, 5},
    {"vca3 maitre", Vca3, 6},
    {"processeur de tension par echantillon", ProcesseurTension, 0},
    {"processeur de tension par trame", ProcesseurTension, 1},
    {"echantillonneur signal", EchantillonneurBloqueur, 0},
    {"echantillonneur vitesse", EchantillonneurBloqueur, 1},
    {"anneau signal 1", ModulateurAnneau, 0},
    {"anneau signal 2", ModulateurAnneau, 1},
    {"anneau carres signal 1", ModulateurAnneauCarres, 0},
    {"anneau carres signal 2", ModulateurAnneauCarres, 1},
    {"lfo frequence", Lfo, 0},
    {"lfo profondeur", Lfo, 1},
    {"lfo largeur", Lfo, 2},
    {"lfo reset", Lfo, 3},
    {"lfo rythmique vitesse", RythmLfo, 0},
    {"lfo rythmique profondeur", RythmLfo, 1},
    {"chaox vitesse", Chaox, 0},
    {"chaox niveau", Chaox, 1},
    {"chaox parametre", Chaox, 2},
};

constexpr int kTramesAvant = 300;
constexpr int kTramesReglage = 1500;
constexpr int kTramesComparees = 50;
constexpr double kTolerance = 1e-5;

void VerifieReprise(const std::string& nom, const tFabriqueEssai& fabrique,
                    const tPoisonEssai& poison) {
    for (float fe : kFrequences) {
        for (float x : ValeursNonFinies()) {
            SCOPED_TRACE(nom + " at " + std::to_string(fe) + " Hz, value " + std::to_string(x));
            const stResultatReprise r = MesureReprise(fabrique, poison, x, fe, N, kTramesAvant,
                                                      kTramesReglage, kTramesComparees);
            ASSERT_FALSE(r.bSortiesVides);
            EXPECT_EQ(r.iPremiereTrameNonFinie, -1) << "first non-finite frame after the poison";
            EXPECT_LE(r.dEcartMax, kTolerance * std::max(1.0, r.dEchelle));
        }
    }
}

TEST(RepriseNonFinie, UneTrameNonFinieSurChaqueEntree) {
    for (const stCasSource& c : kCasSources) VerifieReprise(c.nom, c.fabrique, PoisonSource(c.iSource));
}

// A setter handed a non-finite value for one frame leaves a state behind that
// the module resets; the clean value given back, the module settles as if
// nothing had happened.
template <class M>
tPoisonEssai PoisonReglage(std::function<void(M&, float)> regle, float fPropre) {
    return [regle, fPropre](CModuleEssai& e, float x, bool bPoison) {
        regle(Comme<M>(e).m, bPoison ? x : fPropre);
    };
}

struct stCasReglage {
    const char* nom;
    tFabriqueEssai fabrique;
    tPoisonEssai poison;
};

TEST(RepriseNonFinie, UnReglageNonFiniPendantUneTrame) {
    const stCasReglage cas[] = {
        {"enveloppe sustain", Enveloppe,
         PoisonReglage<CEnveloppe>([](CEnveloppe& m, float v) { m.NiveauSustain(v); }, 0.5f)},
        {"enveloppe niveau de sortie", Enveloppe,
         PoisonReglage<CEnveloppe>([](CEnveloppe& m, float v) { m.SetOutLevel(v); }, 1.0f)},
        {"vca1 gain 1", Vca1,
         PoisonReglage<CVca1>([](CVca1& m, float v) { m.SetVolume(v, CVca1::kVolumeGain1); }, 1.0f)},
        {"vca1 niveau de sortie", Vca1,
         PoisonReglage<CVca1>([](CVca1& m, float v) { m.SetVolume(v, CVca1::kVolumeSortie); }, 0.7f)},
        {"vca2 chemin 0", Vca2,
         PoisonReglage<CVca2>([](CVca2& m, float v) { m.SetVolume(v, 0); }, 1.0f)},
        {"vca2 maitre", Vca2,
         PoisonReglage<CVca2>([](CVca2& m, float v) { m.SetVolume(v, CVca2::kVolumeMaitre); }, 0.8f)},
        {"vca3 chemin 1", Vca3,
         PoisonReglage<CVca3>([](CVca3& m, float v) { m.SetVolume(v, 1); }, 1.0f)},
        {"processeur de tension niveau", ProcesseurTension,
         PoisonReglage<CVoltageProcessor>(
             [](CVoltageProcessor& m, float v) { m.SetVoltageProcessor(5.0f, 20.0f, v, 0, 0); }, 0.8f)},
        {"echantillonneur niveau", EchantillonneurBloqueur,
         PoisonReglage<CSampleAndHold>(
             [](CSampleAndHold& m, float v) { m.SetSampleAndHold(50.0f, 1.0, 0, 120.0f, v); }, 0.9f)},
        {"anneau gain", ModulateurAnneau,
         PoisonReglage<CRingMod>([](CRingMod& m, float v) { m.SetGain(v); }, 0.8f)},
        {"chaox niveau de sortie", Chaox,
         PoisonReglage<CChaox>([](CChaox& m, float v) { m.OutLevel(v); }, 1.0f)},
    };
    for (const stCasReglage& c : cas) VerifieReprise(c.nom, c.fabrique, c.poison);
}

// The noise generator: two instances never share a seed, so the poisoned one
// is compared by its level (RMS) with a clean one, white and pink outputs.
// Sources 0 colour (0, so a frame read as 0 keeps the generator's course) and
// 1 the level of channel 0.
std::unique_ptr<CModuleEssai> Bruit(float fe, int n) {
    auto e = std::make_unique<CModuleEssaiDe<CNoise>>(n);
    e->m.Init(fe, n);
    e->NouvelleSource(n, 0.0f);
    e->NouvelleSource(n, -0.5f);
    EXPECT_EQ(e->m.ConnectionEntree(CNoise::kPortCouleur, &e->Source(0).sEchange, 1, 0, 0, 0), 0);
    e->m.AmountConnectionEntree(1, CNoise::kPortCouleur, 0, 1.0f, 0);
    EXPECT_EQ(e->m.ConnectionEntree(CNoise::kPortNiveau, &e->Source(1).sEchange, 2, 0, 0, 0), 0);
    e->m.AmountConnectionEntree(2, CNoise::kPortNiveau, 0, 1.0f, 0);
    e->m.ActiveVoie(0, 1);
    e->tSorties = {e->m.GetStructureEchangeSortie(CNoise::kSortieBlanc, 0),
                   e->m.GetStructureEchangeSortie(CNoise::kSortieRose, 0)};
    return e;
}

TEST(RepriseNonFinie, BruitParSonNiveau) {
    const tPoisonEssai poisons[] = {
        PoisonSource(0), PoisonSource(1),
        PoisonReglage<CNoise>([](CNoise& m, float v) { m.SetOutLevel(v); }, 1.0f)};
    for (float fe : kFrequences) {
        for (const tPoisonEssai& poison : poisons) {
            for (float x : ValeursNonFinies()) {
                auto propre = Bruit(fe, N);
                auto touche = Bruit(fe, N);
                for (int t = 0; t < 10; ++t) {
                    propre->Trame();
                    touche->Trame();
                }
                poison(*touche, x, true);
                touche->Trame();
                poison(*touche, x, false);
                std::vector<float> a, b, va, vb;
                for (int t = 0; t < 2000; ++t) {
                    TrameJumelle(*propre, *touche, va, vb);
                    for (float v : vb) ASSERT_TRUE(std::isfinite(v)) << "frame " << t;
                    if (t >= 1000) {
                        a.insert(a.end(), va.begin(), va.end());
                        b.insert(b.end(), vb.begin(), vb.end());
                    }
                }
                const double ra = mesures::Rms(a);
                const double rb = mesures::Rms(b);
                ASSERT_GT(ra, 0.01);
                EXPECT_NEAR(rb / ra, 1.0, 0.1) << fe << " Hz, value " << x;
            }
        }
    }
}

}  // namespace
