#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/CSem.h"
#include "support/CompteurAllocations.h"
#include "support/Mesures.h"
#include "tests/engine/TestCSemBanc.h"

using namespace banc_sem;

namespace {

// ---------------------------------------------------------------- tuning

struct stCasFrequence {
    int iRange;
    float fCoarse;
    float fFine;
    float fAttendue;  // Hz, all tuning factors 1
};

// The oscillator frequency law: octaves around 261.62 Hz, the coarse tune in
// Hz under code 0, codes outside 0 and 2..14 as code 9.
const stCasFrequence kCasFrequence[] = {
    {9, 1.0f, 1.0f, 261.62f},
    {14, 1.0f, 1.0f, 261.62f * 32.0f},
    {2, 1.0f, 1.0f, 261.62f / 128.0f},
    {0, 5.0f, 1.0f, 5.0f},
    {20, 1.0f, 1.0f, 261.62f},
    {-1, 1.0f, 1.0f, 261.62f},
    {1, 1.0f, 1.0f, 261.62f},
    {15, 1.0f, 1.0f, 261.62f},
    {11, 0.5f, 1.0f, 523.24f},
    {8, 1.5f, 1.0f, 261.62f * 0.75f},
    {9, 1.0f, 2.0f, 523.24f},
    {0, 440.0f, 0.5f, 220.0f},
};

TEST(CSemAccord, LoiDeFrequenceParCodeDeRange) {
    stVoix b(44100.0f);
    for (const stCasFrequence& c : kCasFrequence) {
        for (int n = 0; n < CSem::kNbOscillateurs; ++n) {
            b.mVoix.OscillateurFineTune(n, c.fFine);
            b.mVoix.OscillateurCoarseTune(n, c.fCoarse);
            b.mVoix.OscillateurRange(n, c.iRange);
            EXPECT_FLOAT_EQ(b.mVoix.GetOscillateurFreq(n), c.fAttendue)
                << "range " << c.iRange << " coarse " << c.fCoarse << " fine " << c.fFine
                << " oscillator " << n;
        }
    }
}

TEST(CSemAccord, ChaqueOscillateurGardeSonAccord) {
    stVoix b(44100.0f);
    b.mVoix.OscillateurRange(0, 9);
    b.mVoix.OscillateurCoarseTune(1, 1.0f);
    b.mVoix.OscillateurRange(2, 0);
    b.mVoix.OscillateurCoarseTune(2, 100.0f);
    EXPECT_FLOAT_EQ(b.mVoix.GetOscillateurFreq(0), 261.62f * 0.5f);
    EXPECT_FLOAT_EQ(b.mVoix.GetOscillateurFreq(1), 261.62f * 4.0f);
    EXPECT_FLOAT_EQ(b.mVoix.GetOscillateurFreq(2), 100.0f);
}

// After Init alone the voice stores its start tuning but programs nothing; the
// engine's start-up (code 11, coarse 0.5) gives 523.24 Hz.
TEST(CSemAccord, InitNeProgrammeRienEtDemarrageDonne523Hz) {
    CTablesStatiques tables;
    CSem v;
    v.Init(44100.0f, 0.0f, tables.GetPtrTable(kTableSinus), tables.GetPtrTable(kTableAtan),
           tables.GetPtrTable(kTablePow96), tables.GetPtrTable(kTablePow48));
    COscillateur o;  // an oscillator's own start frequency
    o.Init(44100.0f, 1, tables.GetPtrTable(kTableSinus));
    for (int n = 0; n < CSem::kNbOscillateurs; ++n) {
        EXPECT_EQ(v.RangeCode(n), 3);
        EXPECT_FLOAT_EQ(v.CoarseTune(n), 0.5f);
        EXPECT_FLOAT_EQ(v.FineTune(n), 1.0f);
        EXPECT_EQ(v.GetOscillateurFreq(n), o.GetFrequence());
    }
    EXPECT_EQ(v.GetNbrEchTraitement(), 44);
    EXPECT_EQ(v.Eveillee(), 0);
    EXPECT_EQ(v.Permanente(), 0);
    o.Fin();
    v.Fin();

    stVoix b(44100.0f);
    for (int n = 0; n < CSem::kNbOscillateurs; ++n) EXPECT_FLOAT_EQ(b.mVoix.GetOscillateurFreq(n), 523.24f);
}

// General, layer and variation factors multiply every oscillator, code 0 included.
TEST(CSemAccord, FacteursGeneralCoucheEtVariation) {
    stVoix b(44100.0f);
    b.mVoix.OscillateurRange(2, 0);
    b.mVoix.OscillateurCoarseTune(2, 100.0f);
    b.mVoix.TuneGeneral(2.0f);
    EXPECT_FLOAT_EQ(b.mVoix.GetOscillateurFreq(0), 1046.48f);
    EXPECT_FLOAT_EQ(b.mVoix.GetOscillateurFreq(1), 1046.48f);
    EXPECT_FLOAT_EQ(b.mVoix.GetOscillateurFreq(2), 200.0f);
    b.mVoix.TuneLayer(0.5f);
    EXPECT_FLOAT_EQ(b.mVoix.GetOscillateurFreq(0), 523.24f);
    EXPECT_FLOAT_EQ(b.mVoix.GetOscillateurFreq(2), 100.0f);
    b.mVoix.VariationReglageSEM(1.5f);
    EXPECT_FLOAT_EQ(b.mVoix.GetOscillateurFreq(1), 523.24f * 1.5f);
    EXPECT_FLOAT_EQ(b.mVoix.GetOscillateurFreq(2), 150.0f);
    b.mVoix.TuneGeneral(1.0f);
    b.mVoix.TuneLayer(1.0f);
    b.mVoix.VariationReglageSEM(1.0f);
    EXPECT_FLOAT_EQ(b.mVoix.GetOscillateurFreq(0), 523.24f);
}

// ---------------------------------------------------------------- pitch in the output

// A permanent voice playing oscillator 1's sine through the amplifier, its
// envelope held open by a start pulse and a held gate.
struct stVoixJouee {
    stVoix b;
    stSourceEssai mDepart, mGate;
    stEchangeAudio* pSortie = nullptr;

    stVoixJouee(float fe, bool bPermanente = true) : b(fe, bPermanente) {
        b.mVoix.AdsrOrdre(0, 0, 1, 1, 0, 0);
        b.mVoix.OscillateurLevel(0, 1.0f, 1);
        Connecte(b.mVoix, kSrcOsc1Sinus, kDstAmpliSignal, 1.0f);
        b.mVoix.InitStructureEchange(kDstEnv1Depart, 53, mDepart.Echange(), 0, 0);
        b.mVoix.InitStructureEchange(kDstEnv1Gate, 54, mGate.Echange(), 0, 0);
        pSortie = b.mVoix.RechercheStructureEchange(kSrcAmpli);
    }
    void NoteOn() {
        mDepart.Regle(1.0f);
        mGate.Regle(1.0f);
        b.Trame();
        mDepart.Regle(0.0f);
    }
    void NoteOff() { mGate.Regle(0.0f); }
    // Renders frames into v (which keeps its capacity: no allocation when reserved).
    void RenduDans(std::vector<float>& v, int iNbTrames) {
        v.clear();
        for (int i = 0; i < iNbTrames; ++i) {
            b.Trame();
            Ajoute(v, pSortie);
        }
    }
    std::vector<float> Rendu(int iNbTrames) {
        std::vector<float> v;
        RenduDans(v, iNbTrames);
        return v;
    }
};

struct stCasHauteur {
    int iRange;
    float fCoarse;
    float fTune;
    double dAttendue;
};

const stCasHauteur kCasHauteur[] = {
    {9, 1.0f, 1.0f, 261.62},
    {11, 0.5f, 1.0f, 523.24},
    {12, 1.0f, 1.0f, 2092.96},
    {0, 1000.0f, 1.0f, 1000.0},
    {9, 1.0f, 1.5f, 392.43},
};

TEST(CSemHauteur, HauteurMesureeEnSortieAuxTroisFrequences) {
    for (float fe : kFrequencesEch) {
        for (const stCasHauteur& c : kCasHauteur) {
            stVoixJouee j(fe);
            j.b.mVoix.DetuneVoie(0.0f);
            j.b.mVoix.OscillateurRange(0, c.iRange);
            j.b.mVoix.OscillateurCoarseTune(0, c.fCoarse);
            j.b.mVoix.TuneGeneral(c.fTune);
            j.NoteOn();
            j.Rendu(50);  // past the attack and the frequency smoothing
            const std::vector<float> v = j.Rendu(static_cast<int>(fe / N));
            const double f = mesures::FrequenceParPassagesZero(v, fe);
            EXPECT_NEAR(mesures::EcartCents(f, c.dAttendue), 0.0, 1.0)
                << "rate " << fe << " range " << c.iRange << " measured " << f;
            EXPECT_GT(mesures::Rms(v), 0.3);
        }
    }
}

// A rate change after Init keeps the pitch: the members take the new rate.
TEST(CSemHauteur, ChgtFreqGardeLaHauteur) {
    for (float fe : kFrequencesEch) {
        stVoixJouee j(44100.0f);
        j.b.mVoix.ChgtFreq(fe);
        j.b.mVoix.DetuneVoie(0.0f);
        j.b.mVoix.OscillateurRange(0, 9);
        j.b.mVoix.OscillateurCoarseTune(0, 1.0f);
        j.NoteOn();
        j.Rendu(50);
        const std::vector<float> v = j.Rendu(static_cast<int>(fe / N));
        EXPECT_NEAR(mesures::EcartCents(mesures::FrequenceParPassagesZero(v, fe), 261.62), 0.0, 1.0)
            << "rate " << fe;
    }
}

// The start-up drift (depth 0.5) stays a slow wander around the pitch.
TEST(CSemHauteur, DeriveDeDemarrageResteProche) {
    stVoixJouee j(44100.0f);
    j.NoteOn();
    j.Rendu(50);
    const std::vector<float> v = j.Rendu(1000);
    EXPECT_NEAR(mesures::EcartCents(mesures::FrequenceParPassagesZero(v, 44100.0), 523.24), 0.0, 5.0);
}

// ---------------------------------------------------------------- activity

// Oscillator 1's sine record, for watching whether the oscillator runs.
float RmsTrame(const stEchangeAudio* r) { return static_cast<float>(mesures::Rms(r->pBuffer, N)); }

TEST(CSemActivite, ReveilDansLaTrameDuDeclenchementEtSommeilDansCelleDuRepos) {
    for (float fe : kFrequencesEch) {
        stVoixJouee j(fe, false);
        stEchangeAudio* pOsc = j.b.mVoix.RechercheStructureEchange(kSrcOsc1Sinus);
        for (int i = 0; i < 20; ++i) {
            j.b.Trame();
            ASSERT_EQ(j.b.mVoix.Eveillee(), 0);
            ASSERT_EQ(RmsTrame(pOsc), 0.0f);
            ASSERT_EQ(RmsTrame(j.pSortie), 0.0f);
        }
        // The trigger frame: awake after the envelopes, and the oscillator sounds.
        j.mDepart.Regle(1.0f);
        j.mGate.Regle(1.0f);
        j.b.mVoix.TraitementEnveloppes();
        EXPECT_EQ(j.b.mVoix.Eveillee(), 1) << fe;
        j.b.mVoix.Traitement();
        EXPECT_GT(RmsTrame(pOsc), 0.01f) << fe;
        j.mDepart.Regle(0.0f);
        std::vector<float> v = j.Rendu(20);
        EXPECT_GT(mesures::Rms(v), 0.3) << fe;

        // Release: the voice sleeps in the frame its envelope rests.
        j.NoteOff();
        int iTrames = 0;
        for (;; ++iTrames) {
            ASSERT_LT(iTrames, 1000) << "the voice never slept at " << fe;
            const int iAvant = j.b.mVoix.Eveillee();
            j.b.mVoix.TraitementEnveloppes();
            if (j.b.mVoix.NbEnveloppesActives() == 0) {
                EXPECT_EQ(iAvant, 1);
                EXPECT_EQ(j.b.mVoix.Eveillee(), 0);
                for (int e = 0; e < CSem::kNbEnveloppes; ++e)
                    EXPECT_EQ(j.b.mVoix.Enveloppe(e).Etat(), CEnveloppe::kRepos);
                j.b.mVoix.Traitement();
                EXPECT_EQ(j.b.mVoix.EnTraitement(), 0);
                EXPECT_EQ(RmsTrame(pOsc), 0.0f);
                EXPECT_EQ(RmsTrame(j.pSortie), 0.0f);
                break;
            }
            EXPECT_EQ(j.b.mVoix.Eveillee(), 1);
            j.b.mVoix.Traitement();
        }
        // The release took about its 10 ms (plus its tail to the rest level).
        EXPECT_LT(iTrames * N, static_cast<int>(fe * 0.1f)) << fe;
        v = j.Rendu(50);
        EXPECT_EQ(mesures::Crete(v), 0.0);
        EXPECT_EQ(j.b.mVoix.Eveillee(), 0);
    }
}

// Voice 0 is permanent: it runs without envelope, through Restart, and after
// its envelopes come to rest.
TEST(CSemActivite, VoiePermanenteNeDortJamais) {
    stVoixJouee j(44100.0f, true);
    stEchangeAudio* pOsc = j.b.mVoix.RechercheStructureEchange(kSrcOsc1Sinus);
    for (int i = 0; i < 10; ++i) {
        j.b.Trame();
        ASSERT_EQ(j.b.mVoix.Eveillee(), 1);
        ASSERT_GT(RmsTrame(pOsc), 0.01f);
    }
    j.NoteOn();
    j.Rendu(20);
    j.NoteOff();
    j.Rendu(200);
    EXPECT_EQ(j.b.mVoix.NbEnveloppesActives(), 0);
    EXPECT_EQ(j.b.mVoix.Eveillee(), 1);
    EXPECT_GT(RmsTrame(pOsc), 0.01f);
    j.b.mVoix.Restart();
    j.b.Trame();
    EXPECT_EQ(j.b.mVoix.Eveillee(), 1);
    EXPECT_GT(RmsTrame(pOsc), 0.01f);
    // Ending the hold puts it to sleep; holding again wakes it at once.
    j.b.mVoix.ActivitePermanente(0);
    EXPECT_EQ(j.b.mVoix.Eveillee(), 0);
    j.b.Trame();
    j.b.Trame();
    EXPECT_EQ(RmsTrame(pOsc), 0.0f);
    j.b.mVoix.ActivitePermanente(1);
    EXPECT_EQ(j.b.mVoix.Eveillee(), 1);
    j.b.Trame();
    EXPECT_GT(RmsTrame(pOsc), 0.01f);
}

TEST(CSemActivite, VerrouDePermanence) {
    stVoix b(44100.0f);
    b.mVoix.InitActivitePermanente(1);
    b.mVoix.ActivitePermanente(0);
    EXPECT_EQ(b.mVoix.Permanente(), 1);
    EXPECT_EQ(b.mVoix.Eveillee(), 1);
    b.mVoix.InitActivitePermanente(0);
    EXPECT_EQ(b.mVoix.Eveillee(), 0);
    b.mVoix.ActivitePermanente(1);
    EXPECT_EQ(b.mVoix.Eveillee(), 1);
}

// Restart and the play-mode note-off end a held note of a voice that is not permanent.
TEST(CSemActivite, RestartEtStopEnveloppes) {
    {
        stVoixJouee j(44100.0f, false);
        j.NoteOn();
        j.Rendu(10);
        j.b.mVoix.Restart();
        EXPECT_EQ(j.b.mVoix.Eveillee(), 0);
        for (int e = 0; e < CSem::kNbEnveloppes; ++e)
            EXPECT_EQ(j.b.mVoix.Enveloppe(e).Etat(), CEnveloppe::kRepos);
        j.mGate.Regle(0.0f);
        j.Rendu(2);
        EXPECT_EQ(mesures::Crete(j.Rendu(5)), 0.0);
    }
    {
        stVoixJouee j(44100.0f, false);
        j.NoteOn();
        j.Rendu(10);
        j.b.mVoix.StopEnveloppes();  // the gate stays high: only the note-off ends the note
        EXPECT_EQ(j.b.mVoix.Enveloppe(0).Etat(), CEnveloppe::kRelease);
        j.Rendu(100);
        EXPECT_EQ(j.b.mVoix.Eveillee(), 0);
    }
}

// An envelope that nobody listens to never runs, so its trigger cannot wake the voice.
TEST(CSemActivite, DeclenchementDUneEnveloppeSansUtilisateurNeReveillePas) {
    stVoix b(44100.0f);
    stSourceEssai depart;
    b.mVoix.InitStructureEchange(kDstEnv2Depart, 53, depart.Echange(), 0, 0);
    depart.Regle(1.0f);
    for (int i = 0; i < 5; ++i) b.Trame();
    EXPECT_EQ(b.mVoix.Eveillee(), 0);
    // Once listened to, the same trigger wakes it.
    stEchangeAudio* r = b.mVoix.RechercheStructureEchange(kSrcEnv2);
    ASSERT_NE(r, nullptr);
    b.Trame();
    EXPECT_EQ(b.mVoix.Eveillee(), 1);
}

// An asleep voice still runs its LFO, lag processor and sample and hold.
TEST(CSemActivite, LfoLagEtEchantillonneurTournentVoixEndormie) {
    stVoix b(44100.0f);
    b.mVoix.LfoWave(0, 1, 0, 0, 0, 0, 0);
    b.mVoix.LfoFrequence(0, 5.0f, 1.0);
    b.mVoix.LfoWidth(0, 0.5f, 1.0f);
    b.mVoix.SetSampleAndHold(0, 200.0f, 1.0, 0, 120.0f, 1.0f);
    b.mVoix.SetVoltageProcessor(0, 10.0f, 10.0f, 1.0f, 0, 0);
    stSourceEssai constante;
    constante.Regle(1.0f);
    b.mVoix.InitStructureEchange(133, 124 + 42, constante.Echange(), 0, 0);
    b.mVoix.InitAmountStructureEchange(133, 42, 124, 1.0f, 0, 0);
    const stEchangeAudio* pLfo = b.mVoix.RechercheStructureEchange(67);
    const stEchangeAudio* pLag = b.mVoix.RechercheStructureEchange(90);
    const stEchangeAudio* pSh = b.mVoix.RechercheStructureEchange(91);
    std::vector<float> lfo, lag, sh;
    for (int i = 0; i < 200; ++i) {
        b.Trame();
        ASSERT_EQ(b.mVoix.Eveillee(), 0);
        lfo.push_back(pLfo->pBuffer[0]);
        lag.push_back(pLag->pBuffer[N - 1]);
        sh.push_back(pSh->pBuffer[N - 1]);
    }
    auto etendue = [](const std::vector<float>& x) {
        float lo = x[0], hi = x[0];
        for (float y : x) lo = std::min(lo, y), hi = std::max(hi, y);
        return hi - lo;
    };
    EXPECT_GT(etendue(lfo), 0.5f);
    EXPECT_GT(etendue(sh), 0.01f);
    EXPECT_NEAR(lag.back(), 1.0f, 0.01f);
    EXPECT_LT(lag.front(), 0.5f);
}

// ---------------------------------------------------------------- note-off with and without loop

struct stCasBoucle {
    int iModeTrigger;
    int iLoop;
    bool bEnveloppe2;  // a second envelope, wired and listened to the same way
};

const stCasBoucle kCasBoucle[] = {
    {0, 0, false}, {0, 1, false}, {1, 0, false}, {1, 1, false}, {0, 1, true}, {1, 1, true},
};

// Wired as the engine wires a voice (trigger to start, gate to gate), a voice
// releases on note-off and sleeps once its envelopes rest, looping or not.
TEST(CSemActivite, NoteOffEndortLaVoixAvecOuSansBoucle) {
    for (float fe : kFrequencesEch) {
        for (const stCasBoucle& c : kCasBoucle) {
            stVoixJouee j(fe, false);
            j.b.mVoix.AdsrNiveauSustain(0, 0.7f);
            j.b.mVoix.AdsrTempsDecay(0, 20.0f);
            j.b.mVoix.AdsrOrdre(0, 0, 1, 1, c.iModeTrigger, c.iLoop);
            if (c.bEnveloppe2) {
                j.b.mVoix.AdsrNiveauSustain(1, 0.5f);
                j.b.mVoix.AdsrTempsRelease(1, 30.0f);
                j.b.mVoix.AdsrOrdre(1, 0, 1, 1, c.iModeTrigger, c.iLoop);
                j.b.mVoix.InitStructureEchange(kDstEnv2Depart, 53, j.mDepart.Echange(), 0, 0);
                j.b.mVoix.InitStructureEchange(kDstEnv2Gate, 54, j.mGate.Echange(), 0, 0);
                Connecte(j.b.mVoix, kSrcEnv2, kDstFiltreAudio, 0.0f);
            }
            j.NoteOn();
            // Held for 300 ms: the voice stays awake (a loop keeps cycling).
            const int iTenue = static_cast<int>(0.3f * fe / N);
            for (int i = 0; i < iTenue; ++i) {
                j.b.Trame();
                if (c.iModeTrigger == 0 || c.iLoop == 1) {
                    ASSERT_EQ(j.b.mVoix.Eveillee(), 1) << fe << " frame " << i;
                }
            }
            j.NoteOff();
            const int iLimite = static_cast<int>(0.3f * fe / N);
            int i = 0;
            while (j.b.mVoix.Eveillee() != 0 && i < iLimite) {
                j.b.Trame();
                ++i;
            }
            EXPECT_EQ(j.b.mVoix.Eveillee(), 0)
                << fe << " mode " << c.iModeTrigger << " loop " << c.iLoop << " env2 " << c.bEnveloppe2;
            // And it stays asleep and silent.
            const std::vector<float> v = j.Rendu(static_cast<int>(0.5f * fe / N));
            EXPECT_EQ(j.b.mVoix.Eveillee(), 0);
            EXPECT_EQ(mesures::Crete(v), 0.0);
        }
    }
}

// ---------------------------------------------------------------- allocations

TEST(CSemAllocations, AucuneAllocationApresInit) {
    stVoixJouee j(44100.0f, false);
    stSourceEssai a, c;
    std::vector<float> tampon;
    tampon.reserve(1000 * N);
    CCompteurAllocations compteur;
    for (int r = 0; r < 3; ++r) {
        // Patching: every kind of destination, amounts, removals, lookups.
        for (int d = -1; d < 150; ++d) {
            j.b.mVoix.InitStructureEchange(d, 124 * 2 + 42, a.Echange(), 0, 0);
            j.b.mVoix.InitAmountStructureEchange(d, 42, 248, 0.1f, 0, 0);
        }
        for (int s = -1; s < 100; ++s) {
            if (j.b.mVoix.RechercheStructureEchange(s) != nullptr) j.b.mVoix.LibereStructureEchangeSortie(s);
        }
        for (int d = -1; d < 150; ++d) j.b.mVoix.LibereStructureEchangeEntree(d, 124 * 2 + 42);
        j.b.mVoix.InitStructureEchange(113, 7, c.Echange(), 0, 0);
        j.b.mVoix.LibereStructureEchangeEntree(113, 7);
        // Settings and tuning.
        for (int n = 0; n < 3; ++n) {
            j.b.mVoix.OscillateurLevel(n, 0.5f, 1);
            j.b.mVoix.OscillateurWidth(n, 0.3f, 0, 0);
            j.b.mVoix.OscillateurRange(n, 10);
            j.b.mVoix.OscillateurCoarseTune(n, 1.0f);
            j.b.mVoix.OscillateurFineTune(n, 1.0f);
            j.b.mVoix.AdsrTempsAttaque(n, 5.0f);
            j.b.mVoix.AdsrTempsDecay(n, 5.0f);
            j.b.mVoix.AdsrTempsRelease(n, 20.0f);
            j.b.mVoix.AdsrTempsOn(n, 0.0f);
            j.b.mVoix.AdsrTempsOff(n, 0.0f);
            j.b.mVoix.AdsrNiveauSustain(n, 0.8f);
            j.b.mVoix.AdsrOutLevel(n, 1.0f);
            j.b.mVoix.AdsrOrdre(n, 0, 1, 1, 0, 0);
        }
        j.b.mVoix.VCA1Level(0, 1.0f, 4);
        j.b.mVoix.VCA1Version(0, 0);
        j.b.mVoix.LfoDelay(0, 10.0f, 10.0f);
        j.b.mVoix.LfoWidth(0, 0.5f, 1.0f);
        j.b.mVoix.LfoWave(0, 1, 0, 0, 0, 0, 0);
        j.b.mVoix.LfoFrequence(0, 2.0f, 1.0);
        j.b.mVoix.LfoFrequenceSynchro(0, 0, 120.0f);
        j.b.mVoix.SetSampleAndHold(0, 10.0f, 1.0, 0, 120.0f, 1.0f);
        j.b.mVoix.SetVoltageProcessor(0, 10.0f, 10.0f, 1.0f, 0, 0);
        j.b.mVoix.SetFiltreDynamique(0, 2000.0f, 0.5f, 0.0f, 8, 1.0f, 0.0f, 0);
        j.b.mVoix.SetCompatibiliteV111(0);
        j.b.mVoix.TuneGeneral(1.01f);
        j.b.mVoix.TuneLayer(1.0f);
        j.b.mVoix.VariationReglageSEM(1.0f);
        j.b.mVoix.DetuneVoie(0.5f);
        // Rendering through wake, note and sleep; restart and rate change.
        j.NoteOn();
        j.RenduDans(tampon, 100);
        j.NoteOff();
        j.RenduDans(tampon, 100);
        j.b.mVoix.StopEnveloppes();
        j.b.mVoix.Restart();
        j.b.mVoix.ChgtFreq(48000.0f);
    }
    EXPECT_EQ(compteur.Nombre(), 0u);
}

}  // namespace
