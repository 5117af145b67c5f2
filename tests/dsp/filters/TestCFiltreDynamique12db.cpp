#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/filters/CFiltreDynamique12db.h"
#include "dsp/modules/CTablesStatiques.h"
#include "support/CompteurAllocations.h"
#include "support/Mesures.h"
#include "support/ProtocoleModuleTests.h"

namespace {
constexpr double kPi = 3.14159265358979323846;

// The 192-semitone power table laid out as the shared one (built here so that
// no table holder outlives the tests): b^((i - 8192) x 192 / 8192).
stTable* TablePuissance() {
    static std::vector<double> donnees;
    static stTable table;
    if (donnees.empty()) {
        const double b = CTablesStatiques::kRapportDemiTon;
        donnees.resize(16385);
        for (int i = 0; i < 16385; ++i) donnees[i] = std::pow(b, (i - 8192) * 192.0 / 8192.0);
        table.iNbEntrees = 16385;
        table.iDernierIndex = 16384;
        table.pDonnees = donnees.data();
        table.dIntervalle = 192.0;
        table.dFacteurIntervalle = 1.0 / 384.0;
        table.dValeurBasse = std::pow(b, -192.0);
        table.dValeurHaute = std::pow(b, 192.0);
    }
    return &table;
}
}  // namespace

template <>
struct stBancModule<CFiltreDynamique12db> {
    static void Init(CFiltreDynamique12db& m, float fFreqEch, int N) {
        m.Init(fFreqEch, N, nullptr, TablePuissance());
    }
    static void Traitement(CFiltreDynamique12db& m) { m.Traitement(); }
    static stEchangeAudio* Prend(CFiltreDynamique12db& m) { return m.GetStructureEchangeSortie(); }
    static void Libere(CFiltreDynamique12db& m) { m.LibereStructureEchangeSortie(); }
    static void Active(CFiltreDynamique12db& m) { m.Actif(1); }
    static constexpr bool kEffacementUnique = true;
};

INSTANTIATE_TYPED_TEST_SUITE_P(FiltreDynamique12db, ProtocoleModule,
                               ::testing::Types<CFiltreDynamique12db>);

namespace {

constexpr int N = 44;

class FiltreDynamique12db : public ::testing::Test {
protected:
    void Prepare(float fe) {
        fFe = fe;
        f.Init(fe, N, nullptr, TablePuissance());
        sortie = f.GetStructureEchangeSortie();
        ASSERT_EQ(f.ConnectionEntree(CFiltreDynamique12db::kPortAudio, &audio.sEchange, 1, 0, 0), 0);
        f.AmountConnectionEntree(1, CFiltreDynamique12db::kPortAudio, 0, 1.0f);
    }
    void SetUp() override { Prepare(44100.0f); }
    void TearDown() override { f.Fin(); }
    void Regle(float fc, float q, int type) {
        f.SetFiltre(fc, q, 0.0f, type);
        f.Actif(0);
        f.Actif(1);
    }
    // Gain (dB) of a small sine through the filter, measured once it settled.
    double GainDb(double freq, double amplitude = 0.01) {
        const int nTrames = static_cast<int>(0.2 * fFe / N);
        std::vector<float> y;
        long n = 0;
        for (int t = 0; t < nTrames; ++t) {
            for (int k = 0; k < N; ++k, ++n)
                audio.tValeurs[k] = static_cast<float>(amplitude * std::sin(2 * kPi * freq * n / fFe));
            f.Traitement();
            if (t >= nTrames / 2) y.insert(y.end(), sortie->pBuffer, sortie->pBuffer + N);
        }
        return mesures::EnDb(mesures::AmplitudeA(y, freq, fFe), amplitude);
    }
    CFiltreDynamique12db f;
    CSourceEssai audio{N};
    stEchangeAudio* sortie = nullptr;
    float fFe = 44100.0f;
};

// Low-pass (type 4) and high-pass (type 5) at 1 kHz, Q 0.707: -3 dB at the
// corner, flat two octaves into the pass band, 12 dB per octave into the stop
// band; band-pass (type 6): 0 dB at its centre, lower on both sides, 6 dB per
// octave well below it. At 44.1, 48 and 96 kHz.
TEST_F(FiltreDynamique12db, PentesEtCentre) {
    for (float fe : {44100.0f, 48000.0f, 96000.0f}) {
        f.Fin();
        Prepare(fe);
        SCOPED_TRACE(fe);
        Regle(1000.0f, 0.707f, CFiltreDynamique12db::kTypePasseBas);
        EXPECT_NEAR(GainDb(1000), -3.0, 0.3);
        EXPECT_NEAR(GainDb(250), 0.0, 0.1);
        EXPECT_NEAR(GainDb(4000) - GainDb(2000), -12.0, 1.0);
        Regle(1000.0f, 0.707f, CFiltreDynamique12db::kTypePasseHaut);
        EXPECT_NEAR(GainDb(1000), -3.0, 0.3);
        EXPECT_NEAR(GainDb(4000), 0.0, 0.1);
        EXPECT_NEAR(GainDb(125) - GainDb(250), -12.0, 0.5);
        Regle(1000.0f, 2.0f, CFiltreDynamique12db::kTypePasseBande);
        const double centre = GainDb(1000);
        EXPECT_NEAR(centre, 0.0, 0.1);
        EXPECT_LT(GainDb(970), centre - 0.05);
        EXPECT_LT(GainDb(1030), centre - 0.05);
        EXPECT_NEAR(GainDb(62.5) - GainDb(125), -6.0, 0.5);
    }
}

// The cutoff port in semitones: +12 (held per frame or per sample) doubles the
// cutoff; another type afterwards freezes the last design.
TEST_F(FiltreDynamique12db, ModulationEtTypeFige) {
    for (int cadence : {kCadenceTrame, kCadenceEchantillon}) {
        f.Fin();
        Prepare(44100.0f);
        CSourceEssai m(N, 12.0f, cadence);
        f.ConnectionEntree(CFiltreDynamique12db::kPortCoupure, &m.sEchange, 2, 0, 0);
        f.AmountConnectionEntree(2, CFiltreDynamique12db::kPortCoupure, 0, 1.0f);
        Regle(1000.0f, 0.707f, CFiltreDynamique12db::kTypePasseBas);
        EXPECT_NEAR(GainDb(2000), -3.0, 0.3) << cadence;
    }
    Regle(1000.0f, 2.0f, CFiltreDynamique12db::kTypePasseBande);
    f.DeconnectionEntree(CFiltreDynamique12db::kPortCoupure, 2);
    EXPECT_NEAR(GainDb(1000), 0.0, 0.1);
    f.SetFiltre(4000.0f, 2.0f, 0.0f, 9);
    EXPECT_NEAR(GainDb(1000), 0.0, 0.1);
    EXPECT_LT(GainDb(4000), -10.0);
}

// Restart: the output frame is cleared and cutoff and Q take their targets at once.
TEST_F(FiltreDynamique12db, RestartPrendLesCibles) {
    Regle(1000.0f, 0.707f, CFiltreDynamique12db::kTypePasseBas);
    audio.Remplit(0.3f);
    f.Traitement();
    f.SetFiltre(3000.0f, 4.0f, 0.0f, CFiltreDynamique12db::kTypePasseHaut);
    f.Traitement();
    EXPECT_LT(f.Coupure(), 1100.0f);  // gliding 30 ms per frame
    f.Restart();
    EXPECT_EQ(f.Coupure(), 3000.0f);
    EXPECT_EQ(f.Q(), 4.0f);
    for (int k = 0; k < N; ++k) ASSERT_EQ(sortie->pBuffer[k], 0.0f);
}

// A large input drives the output towards +-pi/2 x level and no further.
TEST_F(FiltreDynamique12db, SaturationArctangente) {
    Regle(2000.0f, 0.707f, CFiltreDynamique12db::kTypePasseBas);
    double crete = 0.0;
    long n = 0;
    for (int t = 0; t < 200; ++t) {
        for (int k = 0; k < N; ++k, ++n) audio.tValeurs[k] = 1000.0f * std::sin(2 * kPi * 100.0 * n / 44100.0);
        f.Traitement();
        crete = std::max(crete, mesures::Crete(sortie->pBuffer, N));
    }
    EXPECT_LE(crete, kPi / 2);
    EXPECT_GT(crete, kPi / 2 - 0.01);
}

// Without an audio connection the output is silence and the quiet-frame count
// stays where it was.
TEST_F(FiltreDynamique12db, SansAudioSilence) {
    Regle(1000.0f, 0.707f, CFiltreDynamique12db::kTypePasseBande);
    audio.Remplit(1e-25f);
    for (int t = 0; t < 5; ++t) f.Traitement();
    const int calmes = f.TramesCalmes();
    EXPECT_GT(calmes, 0);
    f.DeconnectionEntree(CFiltreDynamique12db::kPortAudio, 1);
    for (int k = 0; k < N; ++k) sortie->pBuffer[k] = 5.0f;
    f.Traitement();
    for (int k = 0; k < N; ++k) ASSERT_EQ(sortie->pBuffer[k], 0.0f);
    EXPECT_EQ(f.TramesCalmes(), calmes);
}

// Design frequencies stay below 0.45 of the rate: no cutoff, Q, modulation or
// type gives a non-finite output from 22.05 to 192 kHz; the setters and
// processing allocate nothing.
TEST_F(FiltreDynamique12db, AucunReglageNeDiverge) {
    for (float fe : {22050.0f, 44100.0f, 192000.0f}) {
        f.Fin();
        Prepare(fe);
        CSourceEssai m(N), q(N, 0.5f, kCadenceTrame);
        for (int k = 0; k < N; ++k) m.tValeurs[k] = 300.0f * std::sin(0.3f * k);
        f.ConnectionEntree(CFiltreDynamique12db::kPortCoupure, &m.sEchange, 2, 0, 0);
        f.AmountConnectionEntree(2, CFiltreDynamique12db::kPortCoupure, 0, 1.0f);
        f.ConnectionEntree(CFiltreDynamique12db::kPortQ, &q.sEchange, 3, 0, 0);
        f.AmountConnectionEntree(3, CFiltreDynamique12db::kPortQ, 0, 1.0f);
        f.Actif(1);
        for (int k = 0; k < N; ++k) audio.tValeurs[k] = (k % 5) * 0.4f - 0.8f;
        CCompteurAllocations compteur;
        for (float fc : {-100.0f, 0.0f, 5.0f, 9000.0f, 20000.0f, 1e9f}) {
            for (int type : {4, 5, 6, 2}) {
                f.SetFiltre(fc, 40.0f, 0.0f, type);
                f.SetTune(3.0f);
                for (int t = 0; t < 10; ++t) {
                    f.Traitement();
                    for (int k = 0; k < N; ++k)
                        ASSERT_TRUE(std::isfinite(sortie->pBuffer[k])) << fe << " " << fc << " " << type;
                }
            }
        }
        f.TraitementBuffer(audio.tValeurs.data(), 1000);  // at most N samples
        EXPECT_EQ(compteur.Nombre(), 0u);
    }
}

}  // namespace
