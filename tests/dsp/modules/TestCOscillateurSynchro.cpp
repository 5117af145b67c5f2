// The oscillator's sync output and hard sync.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "dsp/modules/COscillateur.h"
#include "dsp/modules/CTablesStatiques.h"
#include "support/Mesures.h"
#include "TestCOscillateurBanc.h"

using namespace banc_oscillateur;

namespace {

// With only the sine and the sync output in use no edge is generated and the
// sync output carries "no event" throughout; with an edge shape its values
// rise by R per sample and fall at each period start.
TEST(Oscillateur, SortieSynchro) {
    {
        Banc b(44100.0f, 440.0f);
        b.Prend(COscillateur::kSortieSinus);
        b.Prend(COscillateur::kSortieSynchro);
        b.Rend(30);
        for (int v : b.evenements) ASSERT_EQ(v, kSansEvenement);
    }
    for (float fe : kFrequencesEch) {
        Banc b(fe, 440.0f);
        b.Prend(COscillateur::kSortieCarre);
        stEchangeAudio* sync = b.Prend(COscillateur::kSortieSynchro);
        b.RendSecondes(0.1);
        EXPECT_EQ(sync->iNature, kNatureSync);
        EXPECT_EQ(sync->pBuffer, nullptr);
        EXPECT_NEAR(sync->fEchelleA, 1.0f / 440.0f, 1e-8f);
        const int R = fe <= 44100.0f ? 512 : (fe <= 48000.0f ? 1024 : 2048);
        const long long P = static_cast<long long>(static_cast<float>(R) * fe * (1.0f / 440.0f) + 0.5f);
        // (The first, partial, period counts from the random start; from the
        // first period start on the values count whole periods.)
        int debuts = 0;
        for (std::size_t i = 1; i < b.evenements.size(); ++i) {
            const int d = b.evenements[i] - b.evenements[i - 1];
            // (At a falling edge t is taken again from the phase: a unit more or less.)
            if (std::abs(d - R) <= 2) continue;
            // A period start: the rewind leaves the new count from one sample
            // before the crossing, at -1.5 to -0.5 sample from the edge.
            ASSERT_LT(d, 0) << fe << " " << i;
            ASSERT_LE(std::abs(b.evenements[i]), 3 * R / 2 + 1) << fe << " " << i;
            if (debuts > 0) {
                ASSERT_NEAR(b.evenements[i - 1] + R - P, b.evenements[i], 1) << fe << " " << i;
            }
            ++debuts;
        }
        EXPECT_NEAR(debuts, 0.1 * 440.0, 2) << fe;
        // Releasing the sync output marks its buffer "no event".
        b.osc.LibereStructureEchangeSortie(COscillateur::kSortieSynchro);
        for (int k = 0; k < N; ++k) ASSERT_EQ(sync->pBufferEvenement[k], kSansEvenement);
    }
}

// Hard sync: in mode 1 every master period start resets the slave; in mode 2
// only past three quarters of its own period.
TEST(Oscillateur, SynchronisationForcee) {
    CTablesStatiques tables;
    for (int mode : {1, 2}) {
        COscillateur::SetValeurAleatoire(0.3);
        COscillateur maitre, esclave;
        maitre.Init(44100.0f, 1, tables.GetPtrTable(kTableSinus));
        esclave.Init(44100.0f, 2, tables.GetPtrTable(kTableSinus));
        for (COscillateur* o : {&maitre, &esclave}) o->DeTuneFreq(0.0f, 0.0f);
        maitre.SetFrequence(100.0f);
        esclave.SetFrequence(mode == 1 ? 130.0f : 90.0f);
        stEchangeAudio* sync = maitre.GetStructureEchangeSortie(COscillateur::kSortieSynchro);
        maitre.GetStructureEchangeSortie(COscillateur::kSortieCarre);  // edges make sync events
        maitre.Actif(1);
        // Port 6 refuses a record that carries no sync events.
        stEchangeAudio signal;
        EXPECT_EQ(esclave.ConnectionEntree(COscillateur::kPortSynchro, &signal, 1, 0, 0), 1);
        EXPECT_EQ(esclave.ConnectionEntree(COscillateur::kPortSynchro, sync, 1, 0, 0), 0);
        esclave.SetSynchro(mode);
        esclave.SetLevel(1.0f, COscillateur::kSortieScie);
        stEchangeAudio* scie = esclave.GetStructureEchangeSortie(COscillateur::kSortieScie);
        esclave.Actif(1);
        std::vector<float> x;
        for (int t = 0; t < 800; ++t) {
            maitre.Traitement();
            esclave.Traitement();
            x.insert(x.end(), scie->pBuffer, scie->pBuffer + N);
        }
        const std::vector<float> y(x.begin() + 200 * N, x.end());
        const double fMesure = mesures::FrequenceParPassagesZero(y, 44100.0);
        // Mode 1: every master start resets the 130 Hz slave. Mode 2: each
        // master start comes at 0.9 of the 90 Hz slave's period, past three
        // quarters, and resets it. Either way the slave repeats at 100 Hz.
        EXPECT_NEAR(mesures::EcartCents(fMesure, 100.0), 0.0, 5.0) << mode;
        maitre.Fin();
        esclave.Fin();
    }
    // Mode 2 ignores a master start before three quarters of the own period:
    // a 100 Hz master cannot pull a 190 Hz slave (its starts come at 0.53 of
    // every other slave period), which then keeps its own pitch.
    COscillateur::SetValeurAleatoire(0.3);
    COscillateur maitre, esclave;
    maitre.Init(44100.0f, 1, tables.GetPtrTable(kTableSinus));
    esclave.Init(44100.0f, 2, tables.GetPtrTable(kTableSinus));
    for (COscillateur* o : {&maitre, &esclave}) o->DeTuneFreq(0.0f, 0.0f);
    maitre.SetFrequence(100.0f);
    esclave.SetFrequence(190.0f);
    stEchangeAudio* sync = maitre.GetStructureEchangeSortie(COscillateur::kSortieSynchro);
    maitre.GetStructureEchangeSortie(COscillateur::kSortieCarre);
    maitre.Actif(1);
    esclave.ConnectionEntree(COscillateur::kPortSynchro, sync, 1, 0, 0);
    esclave.SetSynchro(2);
    esclave.SetLevel(1.0f, COscillateur::kSortieCarre);
    stEchangeAudio* carre = esclave.GetStructureEchangeSortie(COscillateur::kSortieCarre);
    esclave.Actif(1);
    std::vector<float> x;
    for (int t = 0; t < 800; ++t) {
        maitre.Traitement();
        esclave.Traitement();
        x.insert(x.end(), carre->pBuffer, carre->pBuffer + N);
    }
    const std::vector<float> y(x.begin() + 200 * N, x.end());
    EXPECT_GT(mesures::FrequenceParPassagesZero(y, 44100.0), 150.0);
    maitre.Fin();
    esclave.Fin();
}

}  // namespace
