#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "dsp/modules/COscillateur.h"
#include "dsp/modules/CTablesStatiques.h"
#include "support/CompteurAllocations.h"
#include "support/Mesures.h"

// Recovery from non-finite values. Any source can be patched to any port, and
// a setter can be handed any float: one NaN or infinity for one frame must
// leave the oscillator finite and, once its smoothers have settled, sounding
// as it did.

namespace {

constexpr int N = 44;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Where the bad value goes for one frame.
enum eEntree {
    kSourcePort,     // the first value of the port's source
    kAmountPort,     // the port's connection amount
    kFrequence,      // SetFrequence
    kLargeur,        // SetWidth
    kNiveauSortie,   // SetLevel of output 2 (square)
    kDeriveProfondeur,
    kDeriveCoef,
    kPeriodeMaitre,  // the period that the sync source's record carries
};

// Clean settings of the run: every modulation port is connected and moves
// its target a little, so that a bad frame has a smoother to upset.
constexpr float kFreq = 330.0f;
constexpr float kLargeurCible = 0.3f;
constexpr float kNiveau = 0.8f;
struct stPortPropre {
    int port;
    float valeur, amount;
};
const stPortPropre kPorts[] = {
    {COscillateur::kPortPitch, 0.5f, 2.0f},          // +1 semitone
    {COscillateur::kPortWidth, 0.25f, 0.5f},         // +0.06 of width
    {COscillateur::kPortNiveauSinus, 0.2f, 0.5f},    // factor 1.1
    {COscillateur::kPortNiveauCarre, -0.2f, 0.5f},   // factor 0.9
    {COscillateur::kPortNiveauScie, 0.4f, 0.5f},     // factor 1.2
    {COscillateur::kPortNiveauTriangle, 0.1f, 1.0f}, // factor 1.1
};

constexpr int kTrameMauvaise = 40;  // the frame that carries the bad value
constexpr int kTrameReglee = 200;   // comparisons from here on
constexpr int kNbTrames = 420;

struct stRendu {
    std::vector<float> x[5];  // outputs 0..4
    bool bFini = true;        // every output value and the sync period finite
    int iTrameNonFinie = -1;
};

// Renders the oscillator with every output and the sync output in use, the
// four shapes in its mix, and the given bad value (if any) for one frame.
stRendu Rend(float fe, eEntree entree, int port, float mauvaise, bool bMauvaise, bool bSynchro) {
    CTablesStatiques tables;
    COscillateur::SetValeurAleatoire(0.37);
    COscillateur maitre, osc;
    EXPECT_EQ(osc.Init(fe, 1, tables.GetPtrTable(kTableSinus)), 0);
    osc.DeTuneFreq(0.0f, 0.0f);
    osc.SetFrequence(kFreq);
    osc.SetWidth(kLargeurCible, 0, 0);
    osc.SetFormeOnde(1, 1, 0, 1, 1, 0);
    std::vector<float> valeurs[6];
    stEchangeAudio sources[6];
    for (int j = 0; j < 6; ++j) {
        valeurs[j].assign(N, kPorts[j].valeur);
        sources[j].pBuffer = valeurs[j].data();
        EXPECT_EQ(osc.ConnectionEntree(kPorts[j].port, &sources[j], 10 + j, 0, 0), 0);
        osc.AmountConnectionEntree(10 + j, kPorts[j].port, 0, kPorts[j].amount);
    }
    stEchangeAudio* sync = nullptr;
    if (bSynchro) {
        // A slower master resets the sawtooth and the square at its period starts.
        maitre.Init(fe, 2, tables.GetPtrTable(kTableSinus));
        maitre.DeTuneFreq(0.0f, 0.0f);
        maitre.SetFrequence(kFreq * 0.8f);
        sync = maitre.GetStructureEchangeSortie(COscillateur::kSortieSynchro);
        maitre.GetStructureEchangeSortie(COscillateur::kSortieCarre);
        maitre.Actif(1);
        EXPECT_EQ(osc.ConnectionEntree(COscillateur::kPortSynchro, sync, 1, 0, 0), 0);
        osc.SetSynchro(1);
    }
    stEchangeAudio* sorties[6];
    for (int s = 0; s < 6; ++s) {
        if (s >= 1 && s <= 4) osc.SetLevel(kNiveau, s);
        sorties[s] = osc.GetStructureEchangeSortie(s);
    }
    osc.Actif(1);

    const int j = static_cast<int>(std::find_if(std::begin(kPorts), std::end(kPorts),
                                                [&](const stPortPropre& p) { return p.port == port; }) -
                                   std::begin(kPorts));
    auto applique = [&](float v, bool bPropre) {
        switch (entree) {
            case kSourcePort: valeurs[j][0] = bPropre ? kPorts[j].valeur : v; break;
            case kAmountPort:
                osc.AmountConnectionEntree(10 + j, port, 0, bPropre ? kPorts[j].amount : v);
                break;
            case kFrequence: osc.SetFrequence(bPropre ? kFreq : v); break;
            case kLargeur: osc.SetWidth(bPropre ? kLargeurCible : v, 0, 0); break;
            case kNiveauSortie: osc.SetLevel(bPropre ? kNiveau : v, COscillateur::kSortieCarre); break;
            case kDeriveProfondeur: osc.DeTuneFreq(bPropre ? 0.0f : v, 0.0f); break;
            case kDeriveCoef: osc.DeTuneFreq(0.0f, bPropre ? 0.0f : v); break;
            case kPeriodeMaitre: break;  // written after the master's frame
        }
    };

    stRendu r;
    for (std::vector<float>& x : r.x) x.reserve(kNbTrames * N);
    CCompteurAllocations compteur;
    for (int t = 0; t < kNbTrames; ++t) {
        const bool bIci = bMauvaise && t == kTrameMauvaise;
        if (bIci) applique(mauvaise, false);
        if (t == kTrameMauvaise + 1) applique(0.0f, true);
        if (bSynchro) {
            maitre.Traitement();
            if (bIci && entree == kPeriodeMaitre) sync->fEchelleA = mauvaise;
        }
        osc.Traitement();
        for (int s = 0; s < 5; ++s) {
            const float* b = sorties[s]->pBuffer;
            r.x[s].insert(r.x[s].end(), b, b + N);
            if (!std::all_of(b, b + N, [](float v) { return std::isfinite(v); }) && r.bFini) {
                r.bFini = false;
                r.iTrameNonFinie = t;
            }
        }
        if (!std::isfinite(sorties[COscillateur::kSortieSynchro]->fEchelleA) && r.bFini) {
            r.bFini = false;
            r.iTrameNonFinie = t;
        }
    }
    EXPECT_EQ(compteur.Nombre(), 0u);  // the repairs allocate nothing
    osc.Fin();
    maitre.Fin();
    return r;
}

struct stCas {
    const char* nom;
    eEntree entree;
    int port;
    bool bSynchro;
    // The phase is kept when the bad frame changes neither a period's length
    // nor where its edges fall: the outputs then match the clean run sample
    // for sample once settled. A width that differs for one period moves the
    // later edges by sub-sample units (the geometry takes the edge times from
    // the phase), and a frequency that glides away and back leaves a phase
    // offset.
    bool bPhaseGardee;
};

const stCas kCas[] = {
    {"pitch source", kSourcePort, COscillateur::kPortPitch, false, false},
    {"pitch amount", kAmountPort, COscillateur::kPortPitch, false, false},
    {"width source", kSourcePort, COscillateur::kPortWidth, false, false},
    {"width amount", kAmountPort, COscillateur::kPortWidth, false, false},
    {"sine level source", kSourcePort, COscillateur::kPortNiveauSinus, false, true},
    {"square level source", kSourcePort, COscillateur::kPortNiveauCarre, false, true},
    {"sawtooth level source", kSourcePort, COscillateur::kPortNiveauScie, false, true},
    {"triangle level source", kSourcePort, COscillateur::kPortNiveauTriangle, false, true},
    {"triangle level amount", kAmountPort, COscillateur::kPortNiveauTriangle, false, true},
    {"SetFrequence", kFrequence, 0, false, false},
    {"SetWidth", kLargeur, 0, false, false},
    {"SetLevel", kNiveauSortie, 0, false, true},
    {"drift depth", kDeriveProfondeur, 0, false, true},
    {"drift coefficient", kDeriveCoef, 0, false, true},
    {"sync master period", kPeriodeMaitre, 0, true, true},
};

// Equality after the bad frame, once settled: every output has the clean
// run's level (RMS within 0.5 %) and the sine, square and triangle their
// measured pitch (within 0.1 cent; the sawtooth and the mix cross their mean
// twice per period, unevenly, which makes a crossing count depend on the
// phase). Where the bad frame moved the waveform's phase (see stCas) sample
// equality cannot be asked; everywhere else it is asked too, within 1e-4.
TEST(OscillateurRobustesse, ValeurNonFiniePendantUneTrame) {
    const float valeursMauvaises[] = {kNaN, kInf, -kInf};
    for (float fe : {44100.0f, 48000.0f, 96000.0f}) {
        for (const stCas& c : kCas) {
            const stRendu propre = Rend(fe, c.entree, c.port, 0.0f, false, c.bSynchro);
            ASSERT_TRUE(propre.bFini) << c.nom;
            for (float v : valeursMauvaises) {
                SCOPED_TRACE(testing::Message() << fe << " Hz, " << c.nom << " = " << v);
                const stRendu r = Rend(fe, c.entree, c.port, v, true, c.bSynchro);
                EXPECT_TRUE(r.bFini) << "first non-finite frame " << r.iTrameNonFinie;
                const std::size_t debut = kTrameReglee * N;
                for (int s = 0; s < 5; ++s) {
                    const std::vector<float> a(propre.x[s].begin() + debut, propre.x[s].end());
                    const std::vector<float> b(r.x[s].begin() + debut, r.x[s].end());
                    const double rmsA = mesures::Rms(a);
                    ASSERT_GT(rmsA, 0.05) << s;
                    EXPECT_NEAR(mesures::Rms(b) / rmsA, 1.0, 0.005) << "output " << s;
                    if (s == 1 || s == 2 || s == 4) {
                        const double fA = mesures::FrequenceParPassagesZero(a.data(), a.size(), fe,
                                                                            mesures::Moyenne(a.data(), a.size()));
                        const double fB = mesures::FrequenceParPassagesZero(b.data(), b.size(), fe,
                                                                            mesures::Moyenne(b.data(), b.size()));
                        EXPECT_NEAR(mesures::EcartCents(fB, fA), 0.0, 0.1) << "output " << s;
                    }
                    if (c.bPhaseGardee) {
                        double ecart = 0.0;
                        for (std::size_t i = 0; i < a.size(); ++i) ecart = std::max(ecart, double(std::fabs(a[i] - b[i])));
                        EXPECT_LT(ecart, 1e-4) << "output " << s;
                    }
                }
            }
        }
    }
}

}  // namespace
