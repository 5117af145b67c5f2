// The engine step driving the real engine: what the engine holds after a
// group is applied (read back through its getters), no allocation while
// applying, the same sound whatever order 0..191 are re-applied in, and the
// coarse tune heard in the output at three rates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "dsp/modules/COscillateur.h"
#include "engine/CAlgoViv3.h"
#include "engine/TablesMatrices.h"
#include "plugin/CApplicationMoteur.h"
#include "plugin/FauxEtatParametres.h"
#include "support/CompteurAllocations.h"
#include "support/Mesures.h"

namespace {

using C = CConversionsParametres;

std::unique_ptr<CAlgoViv3> NouveauMoteur(float fe) {
    COscillateur::SetValeurAleatoire(0.37);
    auto m = std::make_unique<CAlgoViv3>();
    m->RunFine();
    m->Init(fe);
    return m;
}

// The factory defaults, with oscillator 1's sine wired straight to output 1
// through the main pin matrix (row 0 oscillator 1 sine, column 1 output 1).
std::unique_ptr<ParamProgramme_3_0> ProgrammeSonore() {
    auto p = std::make_unique<ParamProgramme_3_0>();
    for (int i = 0; i <= kIndexMaxStocke; ++i) {
        float v = 0.0f;
        if (float* f = CTableParametres::AdresseValeur(*p, i)) *f = CTableParametres::ValeurDefaut(i, &v) ? v : 0.0f;
    }
    p->mParametres.zMatrices.m2.fSwitch[0 * 16 + 1] = 1.0f;
    *CTableParametres::AdresseValeur(*p, 2) = 1.0f;    // sine level
    *CTableParametres::AdresseValeur(*p, 107) = 1.0f;  // on
    *CTableParametres::AdresseValeur(*p, 53) = 0.0f;   // pan 1 to output 1
    *CTableParametres::AdresseValeur(*p, 55) = 1.0f;
    *CTableParametres::AdresseValeur(*p, 100) = 0.7f;
    *CTableParametres::AdresseValeur(*p, 132) = 1.0f;  // keyboard not coupled to the sequencer
    return p;
}

void Rendu(CAlgoViv3& m, int n, std::vector<float>& g, std::vector<float>& d) {
    g.assign(n, 0.0f);
    d.assign(n, 0.0f);
    int i = 0;
    while (i < n) i += m.Replace(nullptr, nullptr, &g[i], &d[i], n - i, 0, 2);
}

class ApplicationMoteurRendu : public ::testing::Test {
protected:
    void Tout(CAlgoViv3& m, ParamProgramme_3_0& p, const std::vector<int>& ordre) {
        for (int i : ordre) CApplicationMoteur::Applique(i, p, m, conv, ctx);
    }
    static std::vector<int> Croissant() {
        std::vector<int> o(CApplicationMoteur::kNbIndexMoteur);
        std::iota(o.begin(), o.end(), 0);
        return o;
    }

    CFauxEtatParametres etat;
    CConversionsParametres conv{etat};
    stContexteApplication ctx;
};

// What the engine holds after one index is applied from chosen values.
TEST_F(ApplicationMoteurRendu, LeMoteurTientLesValeursDuGroupe) {
    using namespace tables_matrices;
    struct stCas {
        const char* sNom;
        int iIndex;
        std::vector<std::pair<int, float>> tValeurs;
        std::function<float(CAlgoViv3&)> lecture;
        float fAttendu;
    };
    const std::vector<stCas> cas = {
        {"range osc2 -1 oct.", 109, {{109, 0.4f}}, [](CAlgoViv3& m) { return float(m.Voie(17).RangeCode(1)); }, 8},
        {"range osc3 basse", 110, {{110, 0.1f}}, [](CAlgoViv3& m) { return float(m.Voie(3).RangeCode(2)); }, 0},
        {"accord osc1 +6", 0, {{0, 0.75f}, {108, 0.5f}}, [](CAlgoViv3& m) { return m.Voie(9).CoarseTune(0); },
         static_cast<float>(std::pow(C::kRapportDemiTon, 6.0))},
        {"accord osc1 basse en Hz", 0, {{0, 1.0f}, {108, 0.0f}}, [](CAlgoViv3& m) { return m.Voie(0).CoarseTune(0); },
         16.35f},
        {"attaque enveloppe 2", 28, {{28, 1.0f}, {113, 0.0f}},
         [](CAlgoViv3& m) { return m.Voie(5).Enveloppe(2).TempsAttaqueMs(); }, 1000.0f},
        {"decay ADSR de l'enveloppe VCA a 0.5", 111, {{18, 1.0f}, {111, 0.5f}},
         [](CAlgoViv3& m) { return m.Voie(0).Enveloppe(0).TempsDecayMs(); }, 1000.0f},
        {"polyphonie 2.9", 176, {{176, 2.9f}}, [](CAlgoViv3& m) { return float(m.GetNbrPolyphonie()); }, 3},
        {"polyphonie 40 tenue", 176, {{176, 40.0f}}, [](CAlgoViv3& m) { return float(m.GetNbrPolyphonie()); }, 18},
        {"Uni2 priorite haute", 175, {{175, 3.0f}, {127, 0.7f}},
         [](CAlgoViv3& m) { return float(m.GetModeAffectation() * 10 + m.GetVoixParNote()); }, 52},
        {"sequenceur triphonique", 134, {{134, 0.0f}}, [](CAlgoViv3& m) { return float(m.GetTriphonique()); }, 1},
        {"plage pitch bend", 128, {{128, 0.9f}}, [](CAlgoViv3& m) { return m.GetPitchBendRange(); }, 19},
        {"clavier couple", 132, {{132, 0.0f}}, [](CAlgoViv3& m) { return float(m.GetSeqClavier()); }, 1},
        {"pas du sequenceur", 131, {{131, 0.52f}},
         [](CAlgoViv3& m) { return float(m.Sequenceur().GetCompteur(1)); }, 7},
        {"mode d'horloge", 130, {{130, 0.5f}}, [](CAlgoViv3& m) { return float(m.Sequenceur().GetModeHorloge()); }, 2},
        {"menu source tenu", 154, {{154, 40.0f}}, [](CAlgoViv3& m) { return float(m.Matrices().MenuSource(0)); },
         float(kTableMenuSource[11])},
        {"menu destination", 159, {{159, 29.0f}},
         [](CAlgoViv3& m) { return float(m.Matrices().MenuDestination(3)); }, float(kTableMenuDestination[29])},
        {"couleur du bruit centre", 12, {{12, 0.5f}}, [](CAlgoViv3& m) { return m.GetAmountCouleurBruit(); }, 1.0f},
        {"porte fermee sous -90 dB", 48, {{48, 0.0f}, {49, 0.5f}}, [](CAlgoViv3& m) { return m.GetSeuilOuverture(); },
         0.0f},
        {"pitch tracker +2 oct.", 121, {{121, 0.9f}}, [](CAlgoViv3& m) { return float(m.GetOctavePitchTracker()); }, 5},
    };
    for (const stCas& c : cas) {
        auto m = NouveauMoteur(44100.0f);
        auto p = ProgrammeSonore();
        for (const auto& [i, v] : c.tValeurs) *CTableParametres::AdresseValeur(*p, i) = v;
        CApplicationMoteur::Applique(c.iIndex, *p, *m, conv, ctx);
        EXPECT_FLOAT_EQ(c.lecture(*m), c.fAttendu) << c.sNom;
    }
}

// The trigger and sequencer-supplementary matrices reach the engine with
// their own geometry: a pin in the last cell lands in the last cell.
TEST_F(ApplicationMoteurRendu, MatricesAvecLeurGeometrie) {
    auto m = NouveauMoteur(44100.0f);
    auto p = ProgrammeSonore();
    stMatricesFormat2& z = p->mParametres.zMatrices.m2;
    z.fSwitchTrigg[2 * 4 + 3] = 1.0f;
    z.fSwitchSeqSup[5 * 11 + 10] = 1.0f;
    z.fSwitchSeqTrigg[5 * 7 + 6] = 1.0f;
    for (int i = 160; i <= 164; ++i) CApplicationMoteur::Applique(i, *p, *m, conv, ctx);
    const CMatricesSwitch& mat = m->Matrices();
    EXPECT_EQ(mat.Valeur(tables_matrices::kTrigger, 2, 3), 1.0f);
    EXPECT_EQ(mat.Valeur(tables_matrices::kSeqSupplementaire, 5, 10), 1.0f);
    EXPECT_EQ(mat.Valeur(tables_matrices::kSeqTrigger, 5, 6), 1.0f);
    EXPECT_EQ(mat.Valeur(tables_matrices::kPrincipale, 0, 1), 1.0f);
    EXPECT_EQ(mat.Valeur(tables_matrices::kSeqSupplementaire, 0, 0), 0.0f);
}

// Applying every index, the triggers and the transport included, allocates nothing.
TEST_F(ApplicationMoteurRendu, AucuneAllocation) {
    auto m = NouveauMoteur(48000.0f);
    auto p = ProgrammeSonore();
    char texte[512];
    ctx.sTexte = texte;
    ctx.iTailleTexte = sizeof texte;
    Tout(*m, *p, Croissant());
    std::vector<float> g, d;
    Rendu(*m, 441, g, d);
    const std::vector<int> ordre = Croissant();
    CCompteurAllocations compteur;
    for (int passe = 0; passe < 2; ++passe) {
        ctx.iAppelDirect = passe;
        ctx.fValeurAppel = 0.25f;
        Tout(*m, *p, ordre);
    }
    EXPECT_EQ(compteur.Nombre(), 0u);
}

// Re-applying 0..191 in another order gives the same engine: once the
// engine's own smoothing of what it was sent has settled (a level sent before
// or after its pin glides from a different start), the same sound, sample
// for sample.
TEST_F(ApplicationMoteurRendu, ReapplicationMemeSonDansToutOrdre) {
    auto p = ProgrammeSonore();
    ctx.iChargementProgramme = 1;
    constexpr int kAttente = 44100;
    std::vector<float> g1, d1, g2, d2;

    auto a = NouveauMoteur(44100.0f);
    Tout(*a, *p, Croissant());
    Rendu(*a, kAttente, g1, d1);
    Rendu(*a, 8820, g1, d1);
    ASSERT_GT(mesures::Rms(g1), 0.01);

    auto b = NouveauMoteur(44100.0f);
    std::vector<int> ordre = Croissant();
    std::reverse(ordre.begin(), ordre.end());
    Tout(*b, *p, ordre);
    std::shuffle(ordre.begin(), ordre.end(), std::mt19937(5));
    Tout(*b, *p, ordre);
    Rendu(*b, kAttente, g2, d2);
    Rendu(*b, 8820, g2, d2);
    EXPECT_EQ(g1, g2);
    EXPECT_EQ(d1, d2);
}

// The coarse tune is heard: +6 semitones raises the measured pitch by 2^(1/2),
// and the range switch one octave, at every rate.
TEST_F(ApplicationMoteurRendu, AccordEntenduDansLaSortie) {
    for (float fe : {44100.0f, 48000.0f, 96000.0f}) {
        auto m = NouveauMoteur(fe);
        auto p = ProgrammeSonore();
        float* accord = CTableParametres::AdresseValeur(*p, 0);
        float* range = CTableParametres::AdresseValeur(*p, 108);
        *range = 0.4f;  // "-1 oct."
        *accord = 0.5f;
        Tout(*m, *p, Croissant());
        std::vector<float> g, d;
        const int n = static_cast<int>(fe / 2);
        auto mesure = [&] {
            Rendu(*m, n, g, d);  // settle
            Rendu(*m, n, g, d);
            return mesures::FrequenceParPassagesZero(g, fe);
        };
        const double f0 = mesure();
        ASSERT_GT(f0, 20.0) << fe;
        *accord = 0.75f;
        CApplicationMoteur::Applique(0, *p, *m, conv, ctx);
        EXPECT_NEAR(mesures::EcartCents(mesure(), f0), 600.0, 2.0) << fe;
        *range = 0.6f;  // "+1 oct.": two octaves up from "-1 oct."
        CApplicationMoteur::Applique(108, *p, *m, conv, ctx);
        EXPECT_NEAR(mesures::EcartCents(mesure(), f0), 3000.0, 2.0) << fe;
    }
}

}  // namespace
