#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "dsp/modules/COscillateur.h"
#include "dsp/modules/reference/COscillateurReference.h"
#include "support/TableSinusEssai.h"

// The oscillator's frame generation keeps its state in locals, writes its
// history only while a triangle reads it and keeps the triangle's gain
// between edges: none of it may change a bit. Each case drives the
// oscillator and the per-sample generator it replaced (kept in
// reference/) through the same calls, frame after frame, a master and a
// slave that can be hard-synced to it, every output handed out, and
// compares every output value, sync event and period of every frame.
namespace {

constexpr int N = 44;
const float kFrequencesEch[] = {44100.0f, 48000.0f, 96000.0f};

// The modulation a case feeds the ports 7..12 this frame (first values only
// count), and whether each is connected.
struct stModulation {
    float fPitch = 0.0f, fWidth = 0.0f, fNiveau[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

// The calls of one frame, applied to an oscillator of either class before
// its Traitement: frame number, rate, the master (true) or the slave.
struct stCas {
    const char* pNom;
    int iTrames;
    bool bModulation;  // ports 7..12 connected to the case's sources
    int iModeSynchro;  // the slave's sync mode (0: none)
    void (*Trame)(int k, bool bMaitre, float& fFreq, float& fWidth, int tForme[5], stModulation& m,
                  int& iEvenement);
};

// Events a frame can ask for beyond the setters (iEvenement).
enum { kRien = 0, kRedemarre = 1, kNouveauTaux = 2, kRelacheTout = 3, kLacheSynchro = 4, kPrendSynchro = 5 };
// Added to any of those: the waveform mix at its targets now (a shape
// comes or goes with the frame).
constexpr int kFormesAussitot = 8;

void FormesToutes(int f[5]) {
    f[0] = 1;  // saw
    f[1] = 1;  // square
    f[2] = 1;  // triangle
    f[3] = 1;  // sine
    f[4] = 0;  // pulse count
}

const stCas kCas[] = {
    {"rampes", 900, false, 0,
     [](int k, bool bMaitre, float& fFreq, float& fWidth, int f[5], stModulation&, int&) {
         FormesToutes(f);
         // Frequency from 30 Hz to 6 kHz and back, width 0.1 to 0.9.
         const double x = (k % 600) / 600.0;
         fFreq = static_cast<float>(30.0 * std::pow(200.0, x < 0.5 ? 2 * x : 2 - 2 * x)) * (bMaitre ? 0.61f : 1.0f);
         fWidth = 0.1f + 0.8f * static_cast<float>(k % 250) / 250.0f;
     }},
    {"marches", 2600, false, 0,
     [](int k, bool bMaitre, float& fFreq, float& fWidth, int f[5], stModulation&, int& ev) {
         static const float kFreq[] = {110.0f, 16000.0f, 0.05f, 3520.0f, 440.0f, 25000.0f, 61.7f};
         static const float kWidth[] = {0.5f, 0.01f, 0.99f, 0.3f, 0.75f, 0.5f};
         fFreq = kFreq[(k / 70) % 7] * (bMaitre ? 1.5f : 1.0f);
         fWidth = kWidth[(k / 45) % 6];
         // The shapes change: edge-only shapes (the wide width range), with
         // and without the triangle, the sine alone, nothing.
         static const int kFormes[][4] = {{1, 1, 1, 1}, {1, 1, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 1},
                                          {0, 0, 0, 1}, {1, 0, 0, 0}, {0, 0, 0, 0}, {0, 1, 1, 0}};
         const int* s = kFormes[(k / 320) % 8];
         for (int i = 0; i < 4; ++i) f[i] = s[i];
         f[4] = 0;
         if (k == 333 || k == 612) ev = kRedemarre;
     }},
    {"tenues et derive", 700, false, 0,
     [](int k, bool bMaitre, float& fFreq, float& fWidth, int f[5], stModulation&, int& ev) {
         FormesToutes(f);
         fFreq = bMaitre ? 98.0f : 1234.5f;
         fWidth = 0.5f;
         if (k == 400) ev = kRelacheTout;
     }},
    {"modulation des ports", 800, true, 0,
     [](int k, bool, float& fFreq, float& fWidth, int f[5], stModulation& m, int&) {
         FormesToutes(f);
         fFreq = 220.0f;
         fWidth = 0.4f;
         // Pitch: a ramp, a step, a held value; width and levels likewise.
         m.fPitch = k < 200 ? 0.01f * k : (k < 400 ? -0.7f : (k < 600 ? 0.25f : 0.0f));
         m.fWidth = k < 300 ? 0.002f * (k % 150) : (k < 500 ? -0.3f : 0.1f);
         for (int i = 0; i < 4; ++i) m.fNiveau[i] = (k / (50 + 20 * i)) % 2 ? -0.5f : 0.25f * i;
     }},
    {"synchro", 900, false, 1,
     [](int k, bool bMaitre, float& fFreq, float& fWidth, int f[5], stModulation&, int&) {
         FormesToutes(f);
         fFreq = bMaitre ? 130.8f + 0.2f * (k % 300) : 130.8f * (2.37f + 0.004f * (k % 400));
         fWidth = k < 450 ? 0.5f : 0.27f;
     }},
    {"synchro filtree", 1800, false, 2,
     [](int k, bool bMaitre, float& fFreq, float& fWidth, int f[5], stModulation&, int&) {
         FormesToutes(f);
         // The triangle comes and goes while the sync keeps resetting.
         // (a shape stops once its mix level has glided to 0, about 250 ms).
         f[2] = bMaitre || (k / 450) % 2 == 0;
         f[4] = (k / 200) % 3;
         fFreq = bMaitre ? 301.0f : 301.0f * (k < 450 ? 1.61f : 3.9f);
         fWidth = 0.35f;
     }},
    {"trains d'impulsions", 1400, false, 0,
     [](int k, bool, float& fFreq, float& fWidth, int f[5], stModulation&, int&) {
         static const int kImpulsions[] = {0, 3, 1, 7, 2, 0, 40};
         f[0] = (k / 300) % 2;
         f[1] = 1;
         f[2] = (k / 350) % 2;
         f[3] = 0;
         f[4] = kImpulsions[(k / 60) % 7];
         fFreq = 55.0f + 0.5f * (k % 400);
         fWidth = (k / 220) % 2 ? 0.8f : 0.3f;
     }},
    {"sortie synchro reprise en cours de note", 2000, false, 1,
     [](int k, bool bMaitre, float& fFreq, float& fWidth, int f[5], stModulation&, int& ev) {
         // The slave's shapes: all, edges alone (sawtooth, square, triangle),
         // the sine alone (no edges while its sync output may be away).
         static const int kFormes[][4] = {{1, 1, 1, 1}, {1, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 1, 0}, {0, 1, 0, 0}};
         const int* s = kFormes[(k / 400) % 5];
         for (int i = 0; i < 4; ++i) f[i] = s[i];
         f[4] = 0;
         // Up to 16 kHz, where every frame has dozens of edges, down to
         // a period longer than the rings.
         static const float kFreq[] = {440.0f, 16000.0f, 55.0f, 5000.0f, 0.3f, 1200.0f};
         fFreq = kFreq[(k / 90) % 6] * (bMaitre ? 0.77f : 1.0f);
         fWidth = (k / 70) % 2 ? 0.7f : 0.3f;
         // The sync output goes away for 1 to 8 frames and comes back, on
         // the master and the slave at different times.
         static const int kAbsence[] = {1, 2, 3, 5, 8};
         const int c = (k + (bMaitre ? 0 : 17)) % 40;
         if (c == 10) ev = kLacheSynchro;
         if (c == 10 + kAbsence[(k / 40) % 5]) ev = kPrendSynchro;
     }},
    {"formes d'une trame a l'autre, sortie synchro absente", 1500, false, 0,
     [](int k, bool bMaitre, float& fFreq, float& fWidth, int f[5], stModulation&, int& ev) {
         // The slave's edges come and go from one frame to the next, in a
         // pattern that drifts against the rings' length.
         const unsigned x = static_cast<unsigned>(k) * 2654435761u;
         const bool bFronts = bMaitre || (x >> 29) < 3 || k % 7 == 0;
         f[0] = bFronts;
         f[1] = 0;
         f[2] = bFronts && (x >> 28) % 2;
         f[3] = 1;
         f[4] = 0;
         fFreq = bMaitre ? 3000.0f : 700.0f + 0.3f * (k % 500);
         fWidth = 0.4f;
         ev = kFormesAussitot;
         // The sync output away for 2 to 60 frames at a time.
         const int c = (k + (bMaitre ? 0 : 29)) % 90;
         if (c == 5) ev |= kLacheSynchro;
         if (c == 7 + (k / 90) % 5 * 13) ev |= kPrendSynchro;
     }},
    {"changement de taux", 700, false, 1,
     [](int k, bool bMaitre, float& fFreq, float& fWidth, int f[5], stModulation&, int& ev) {
         FormesToutes(f);
         fFreq = bMaitre ? 440.0f : 1000.0f;
         fWidth = 0.6f;
         if (k == 250 || k == 500) ev = kNouveauTaux;
     }},
};

// The oscillators of one class: a master, a slave that may be hard-synced
// to it, every output of both handed out, the case's sources on ports 7..12.
template <class O>
struct stCote {
    O maitre, esclave;
    stEchangeAudio* tSorties[2][6] = {};
    float fTaux = 0.0f;

    O& Osc(int i) { return i == 0 ? maitre : esclave; }

    void Demarre(float fe, const stCas& c, stEchangeAudio* tSources) {
        fTaux = fe;
        for (int i = 0; i < 2; ++i) {
            O& o = Osc(i);
            ASSERT_EQ(o.Init(fe, i + 1, TableSinusEssai()), 0);
            o.DeTuneFreq(0.002f, 0.01f);
            Prend(i);
            if (c.bModulation)
                for (int p = O::kPortPitch; p <= O::kPortNiveauTriangle; ++p) {
                    ASSERT_EQ(o.ConnectionEntree(p, &tSources[p - O::kPortPitch], 10 + p, 0, 0), 0);
                    o.AmountConnectionEntree(10 + p, p, 0, p == O::kPortPitch ? 12.0f : 1.0f);
                }
            o.Actif(1);
        }
        ASSERT_EQ(esclave.ConnectionEntree(O::kPortSynchro, tSorties[0][O::kSortieSynchro], 1, 0, 0), 0);
        esclave.SetSynchro(c.iModeSynchro);
    }
    // The master hands out every output (each shape at its level); the
    // slave its mix and sync outputs only, so that its shapes come and go
    // with the waveform mix the case sets.
    void Prend(int i) {
        O& o = Osc(i);
        for (int s = 0; s < O::kNbSorties; ++s) {
            if (s >= 1 && s <= 4) o.SetLevel(0.2f * s, s);
            if (i == 0 || s == O::kSortieMix || s == O::kSortieSynchro) tSorties[i][s] = o.GetStructureEchangeSortie(s);
        }
    }
    void Trame(const stCas& c, int k) {
        for (int i = 0; i < 2; ++i) {
            O& o = Osc(i);
            float fFreq = 440.0f, fWidth = 0.5f;
            int f[5] = {0, 0, 0, 0, 0};
            stModulation m;
            int ev = kRien;
            c.Trame(k, i == 0, fFreq, fWidth, f, m, ev);
            o.SetFrequence(fFreq);
            o.SetWidth(fWidth, 0, 0);
            o.SetFormeOnde(f[0], f[1], 0, f[2], f[3], f[4]);
            if (ev & kFormesAussitot) {
                o.PrendCibles();
                ev &= ~kFormesAussitot;
            }
            if (ev == kRedemarre) {
                // A voice that wakes again: a new start, its own drift, the targets at once.
                o.RepartDuDebut();
                o.TireDerive();
                o.PrendCibles();
            } else if (ev == kNouveauTaux) {
                fTaux = fTaux == 96000.0f ? 44100.0f : 96000.0f;
                o.ChgtFreq(fTaux);
            } else if (ev == kRelacheTout) {
                for (int s = 0; s < O::kNbSorties; ++s)
                    if (tSorties[i][s] != nullptr) o.LibereStructureEchangeSortie(s);
                o.Traitement();
                Prend(i);
                if (i == 1) o.ConnectionEntree(O::kPortSynchro, tSorties[0][O::kSortieSynchro], 1, 0, 0);
            } else if (ev == kLacheSynchro) {
                // (The slave keeps reading the master's record, silent while it has no user.)
                o.LibereStructureEchangeSortie(O::kSortieSynchro);
            } else if (ev == kPrendSynchro) {
                o.GetStructureEchangeSortie(O::kSortieSynchro);
            }
        }
        maitre.Traitement();
        esclave.Traitement();
    }
    void Fin() {
        maitre.Fin();
        esclave.Fin();
    }
};

}  // namespace

TEST(OscillateurReference, MemesEchantillonsQueLeGenerateurParEchantillon) {
    for (const stCas& c : kCas) {
        for (float fe : kFrequencesEch) {
            SCOPED_TRACE(::testing::Message() << c.pNom << " at " << fe << " Hz");
            // The case's modulation sources: one frame of values each, shared.
            std::vector<float> tValeurs[6];
            stEchangeAudio tSources[6];
            for (int p = 0; p < 6; ++p) {
                tValeurs[p].assign(N, 0.0f);
                tSources[p].pBuffer = tValeurs[p].data();
            }
            stCote<COscillateur> nouveau;
            stCote<COscillateurReference> reference;
            COscillateur::SetValeurAleatoire(0.3141);
            nouveau.Demarre(fe, c, tSources);
            COscillateurReference::SetValeurAleatoire(0.3141);
            reference.Demarre(fe, c, tSources);
            if (::testing::Test::HasFatalFailure()) return;
            for (int k = 0; k < c.iTrames; ++k) {
                float fFreq, fWidth;
                int f[5];
                stModulation m;
                int ev = kRien;
                c.Trame(k, false, fFreq, fWidth, f, m, ev);
                const float v[6] = {m.fPitch, m.fWidth, m.fNiveau[0], m.fNiveau[1], m.fNiveau[2], m.fNiveau[3]};
                for (int p = 0; p < 6; ++p) std::fill(tValeurs[p].begin(), tValeurs[p].end(), v[p]);
                nouveau.Trame(c, k);
                reference.Trame(c, k);
                for (int i = 0; i < 2; ++i)
                    for (int s = 0; s < COscillateur::kNbSorties; ++s) {
                        const stEchangeAudio* a = nouveau.tSorties[i][s];
                        const stEchangeAudio* b = reference.tSorties[i][s];
                        if (a == nullptr) continue;
                        const bool bEgal =
                            s == COscillateur::kSortieSynchro
                                ? std::memcmp(a->pBufferEvenement, b->pBufferEvenement, N * sizeof(int)) == 0 &&
                                      a->fEchelleA == b->fEchelleA
                                : std::memcmp(a->pBuffer, b->pBuffer, N * sizeof(float)) == 0;
                        ASSERT_TRUE(bEgal) << (i == 0 ? "master" : "slave") << " output " << s << " frame " << k;
                    }
            }
            nouveau.Fin();
            reference.Fin();
        }
    }
}
