#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dsp/filters/CFiltreDynamique.h"
#include "dsp/filters/CFiltreDynamique12db.h"
#include "dsp/filters/CFiltreFormant.h"
#include "dsp/modules/CTablesStatiques.h"
#include "support/RepriseNonFinie.h"

// The voice filters after one NaN or infinity on any input for one frame:
// the output is finite from the next frame on and, once the filter has
// settled, the same as a clean run's. The settings ring down (no
// self-oscillation), so the poisoned run can meet the clean one again.

namespace {

constexpr int N = 44;
constexpr double kPi = 3.14159265358979323846;

// Source 0 is the audio: one period of a sine per frame plus its octave.
void RemplitAudio(CSourceEssai& s) {
    for (std::size_t k = 0; k < s.tValeurs.size(); ++k) {
        const double p = 2.0 * kPi * static_cast<double>(k) / static_cast<double>(s.tValeurs.size());
        s.tValeurs[k] = static_cast<float>(0.5 * std::sin(p) + 0.2 * std::sin(2.0 * p));
    }
}

// The voice filter: sources 0 audio, 1 cutoff per sample (semitones), 2 cutoff
// per frame, 3 resonance per frame, 4 the fourth port per sample. With
// bBuffer the audio comes through TraitementBuffer from source 0 instead.
tFabriqueEssai Dynamique(int iType, float fRes, bool bBuffer = false) {
    return [=](float fe, int n) -> std::unique_ptr<CModuleEssai> {
        auto e = std::make_unique<CModuleEssaiAvecTables<CFiltreDynamique>>(n);
        e->m.Init(fe, n, e->tables.GetPtrTable(kTableAtan), e->tables.GetPtrTable(kTablePow96));
        RemplitAudio(e->NouvelleSource(n, 0.0f));
        e->NouvelleSource(n, 2.0f);
        e->NouvelleSource(n, -1.0f, kCadenceTrame);
        e->NouvelleSource(n, 0.05f, kCadenceTrame);
        e->NouvelleSource(n, 0.3f);
        if (!bBuffer) Branche(*e, 0, CFiltreDynamique::kPortAudio, 1, 0.8f);
        Branche(*e, 1, CFiltreDynamique::kPortCoupure, 2, 1.0f);
        Branche(*e, 2, CFiltreDynamique::kPortCoupure, 3, 1.0f);
        Branche(*e, 3, CFiltreDynamique::kPortResonance, 4, 1.0f);
        Branche(*e, 4, CFiltreDynamique::kPortQuatrieme, 5, 1.0f);
        e->m.SetFiltre(1500.0f, fRes, 0.0f, iType, 1.0f, 0.0f, 0);
        e->tSorties.push_back(e->m.GetStructureEchangeSortie());
        e->m.Actif(1);
        if (bBuffer) {
            CSourceEssai* pAudio = &e->Source(0);
            e->pas = [pAudio](CFiltreDynamique& m) { m.TraitementBuffer(pAudio->tValeurs.data(), N); };
        }
        return e;
    };
}

// The multimode filter: sources 0 audio, 1 cutoff per sample, 2 Q per frame.
tFabriqueEssai Multimode(int iType, bool bBuffer = false) {
    return [=](float fe, int n) -> std::unique_ptr<CModuleEssai> {
        auto e = std::make_unique<CModuleEssaiAvecTables<CFiltreDynamique12db>>(n);
        e->m.Init(fe, n, nullptr, e->tables.GetPtrTable(kTablePow96));
        RemplitAudio(e->NouvelleSource(n, 0.0f));
        e->NouvelleSource(n, 3.0f);
        e->NouvelleSource(n, 0.05f, kCadenceTrame);
        if (!bBuffer) Branche(*e, 0, CFiltreDynamique12db::kPortAudio, 1, 0.8f);
        Branche(*e, 1, CFiltreDynamique12db::kPortCoupure, 2, 1.0f);
        Branche(*e, 2, CFiltreDynamique12db::kPortQ, 3, 1.0f);
        e->m.SetFiltre(1200.0f, 2.0f, 0.0f, iType);
        e->tSorties.push_back(e->m.GetStructureEchangeSortie());
        e->m.Actif(1);
        if (bBuffer) {
            CSourceEssai* pAudio = &e->Source(0);
            e->pas = [pAudio](CFiltreDynamique12db& m) { m.TraitementBuffer(pAudio->tValeurs.data(), N); };
        }
        return e;
    };
}

// The formant filter: sources 0 audio, 1 vowel control, 2 articulation control.
tFabriqueEssai Formant(bool bBuffer = false) {
    return [=](float fe, int n) -> std::unique_ptr<CModuleEssai> {
        auto e = std::make_unique<CModuleEssaiDe<CFiltreFormant>>(n);
        e->m.Init(fe, n);
        RemplitAudio(e->NouvelleSource(n, 0.0f));
        e->NouvelleSource(n, 0.25f, kCadenceTrame);
        e->NouvelleSource(n, -0.3f, kCadenceTrame);
        if (!bBuffer) Branche(*e, 0, CFiltreFormant::kPortAudio, 1, 0.8f);
        Branche(*e, 1, CFiltreFormant::kPortVoyelle, 2, 1.0f);
        Branche(*e, 2, CFiltreFormant::kPortArticulation, 3, 1.0f);
        e->m.SetFormant(0.1f, 0.8f);
        e->tSorties.push_back(e->m.GetStructureEchangeSortie());
        e->m.Actif(1);
        if (bBuffer) {
            CSourceEssai* pAudio = &e->Source(0);
            e->pas = [pAudio](CFiltreFormant& m) { m.TraitementBuffer(pAudio->tValeurs.data(), N); };
        }
        return e;
    };
}

struct stCas {
    std::string nom;
    tFabriqueEssai fabrique;
    int iSource;
};

std::vector<stCas> Cas() {
    std::vector<stCas> cas;
    const char* ports[] = {"audio", "cutoff per sample", "cutoff per frame", "resonance", "fourth port"};
    const struct {
        const char* nom;
        int type;
        float res;
    } types[] = {{"ladder 8", CFiltreDynamique::kTypeLadder, 3.0f},
                 {"ladder 7", CFiltreDynamique::kTypeLadderAleat, 2.0f},
                 {"12 dB mode", CFiltreDynamique::kType12dB, 3.0f},
                 {"unfiltered", CFiltreDynamique::kTypeDirect, 1.0f}};
    for (const auto& t : types) {
        for (int s = 0; s < 5; ++s)
            cas.push_back({std::string("voice filter, ") + t.nom + ", " + ports[s], Dynamique(t.type, t.res), s});
        cas.push_back({std::string("voice filter, ") + t.nom + ", buffer", Dynamique(t.type, t.res, true), 0});
    }
    const char* portsMulti[] = {"audio", "cutoff", "Q"};
    for (int type : {CFiltreDynamique12db::kTypePasseBas, CFiltreDynamique12db::kTypePasseHaut,
                     CFiltreDynamique12db::kTypePasseBande}) {
        for (int s = 0; s < 3; ++s)
            cas.push_back({"multimode type " + std::to_string(type) + ", " + portsMulti[s], Multimode(type), s});
        cas.push_back({"multimode type " + std::to_string(type) + ", buffer", Multimode(type, true), 0});
    }
    const char* portsFormant[] = {"audio", "vowel", "articulation"};
    for (int s = 0; s < 3; ++s) cas.push_back({std::string("formant, ") + portsFormant[s], Formant(), s});
    cas.push_back({"formant, buffer", Formant(true), 0});
    return cas;
}

TEST(RepriseFiltresVoix, UneTrameNonFinieSurChaqueEntree) {
    constexpr int kTramesAvant = 200;
    constexpr int kTramesReglage = 1500;
    constexpr int kTramesComparees = 50;
    constexpr double kTolerance = 1e-5;
    for (const stCas& c : Cas()) {
        for (float fe : {44100.0f, 96000.0f}) {
            for (float x : ValeursNonFinies()) {
                SCOPED_TRACE(c.nom + " at " + std::to_string(fe) + " Hz, value " + std::to_string(x));
                const stResultatReprise r = MesureReprise(c.fabrique, PoisonSource(c.iSource), x, fe, N,
                                                          kTramesAvant, kTramesReglage, kTramesComparees);
                ASSERT_FALSE(r.bSortiesVides);
                EXPECT_EQ(r.iPremiereTrameNonFinie, -1) << "first non-finite frame after the poison";
                EXPECT_GT(r.dEchelle, 1e-3);  // the clean run is heard
                EXPECT_LE(r.dEcartMax, kTolerance * std::max(1.0, r.dEchelle));
            }
        }
    }
}

// A state left non-finite (as a fault elsewhere could leave it) is reset at
// the next frame: a NaN written into the ladder's stages through a NaN
// resonance setting heals once the setting is clean again.
TEST(RepriseFiltresVoix, ReglagesNonFinisSansSortieNonFinie) {
    for (float x : ValeursNonFinies()) {
        SCOPED_TRACE(x);
        auto propre = Dynamique(CFiltreDynamique::kTypeLadder, 3.0f)(44100.0f, N);
        auto touche = Dynamique(CFiltreDynamique::kTypeLadder, 3.0f)(44100.0f, N);
        auto& m = Comme<CFiltreDynamique>(*touche).m;
        std::vector<float> a, b;
        for (int t = 0; t < 3000; ++t) {
            // Resonance and cutoff settings non-finite for one frame.
            if (t == 100) m.SetFiltre(x, x, 0.0f, CFiltreDynamique::kTypeLadder, 1.0f, 0.0f, 0);
            if (t == 101) m.SetFiltre(1500.0f, 3.0f, 0.0f, CFiltreDynamique::kTypeLadder, 1.0f, 0.0f, 0);
            TrameJumelle(*propre, *touche, a, b);
            for (std::size_t i = 0; i < b.size(); ++i) {
                ASSERT_TRUE(std::isfinite(b[i])) << t;
                if (t > 2900) {
                    ASSERT_NEAR(b[i], a[i], 1e-5) << t;
                }
            }
        }
    }
}

}  // namespace
