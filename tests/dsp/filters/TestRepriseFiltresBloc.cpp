/*
 * Checks that each filter recovers from one frame of non-finite input. Cas builds the cases as
 * pairs of a factory and a poison setter: five block-filter types, the static filter module, and
 * the two-pole section in three designs with four places to inject the bad value. Each test module
 * makes two sines frame by frame from its own stSignal, overwrites part of the frame when bPoison
 * is set, then runs its filter in place. The test hands every case, at three rates and for each
 * value from ValeursNonFinies, to MesureReprise and checks what it reports.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "dsp/filters/CFiltrage12dB.h"
#include "dsp/filters/CFiltre12dBVoix.h"
#include "dsp/filters/CFiltreStatique.h"
#include "dsp/modules/CTablesStatiques.h"
#include "support/RepriseNonFinie.h"

// Recovery from one frame of NaN or infinity in the block filter, the static
// filter and the voice filters' two-pole section: finite output from the next
// frame, and after settling the output of a clean run.

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kN = 44;

// A test signal: two sines, one frame at a time.
struct stSignal {
    // n counts samples across frames, so the sines carry on from one frame to the next without a
    // phase jump.
    long n = 0;
    float fs = 44100.0f;
    void Trame(float* x, int N) {
        for (int k = 0; k < N; ++k, ++n)
            x[k] = static_cast<float>(0.4 * std::sin(2.0 * kPi * 440.0 * n / fs) +
                                      0.2 * std::sin(2.0 * kPi * 5100.0 * n / fs));
    }
};

// Where the bad value goes in.
enum eEntree { kSignal, kCoupures, kResonances, kCoupureDemandee };

// The block filter on its own, filtering a frame in place.
class CEssaiBloc : public CModuleEssai {
public:
    CEssaiBloc(float fs, int N, int type, float f, float g, float q) : tBuffer(N) {
        signal.fs = fs;
        filtre.Init(fs, N);
        filtre.SetTypeFiltre(type);
        filtre.SetTableOn(1);
        filtre.SetCorrection(1);
        filtre.SetActif(1);
        filtre.SetParamFiltre(f, g, q);
    }
    void Trame() override {
        signal.Trame(tBuffer.data(), static_cast<int>(tBuffer.size()));
        // The first three samples stay finite; only the rest of the frame is poisoned.
        if (bPoison) std::fill(tBuffer.begin() + 3, tBuffer.end(), fPoison);
        // Input and output are the same buffer, so the frame is filtered in place.
        filtre.Filtrage12dB(tBuffer.data(), tBuffer.data(), static_cast<int>(tBuffer.size()));
    }
    void Sorties(std::vector<float>& v) const override {
        v.insert(v.end(), tBuffer.begin(), tBuffer.end());
    }
    CFiltrage12dB filtre;
    std::vector<float> tBuffer;
    stSignal signal;
    bool bPoison = false;
    float fPoison = 0.0f;
};

// The static filter as a module, its source carrying the signal.
class CEssaiStatique : public CModuleEssaiDe<CFiltreStatique> {
public:
    CEssaiStatique(float fs, int N) : CModuleEssaiDe<CFiltreStatique>(N) {
        signal.fs = fs;
        m.Init(fs, N);
        m.SetFiltre(1000.0f, 0.3f, 9.0f, 1);
        tSorties.push_back(m.GetStructureEchangeSortie());
        CSourceEssai& s = NouvelleSource(N, 0.0f);
        m.ConnectionEntree(CFiltreStatique::kPortAudio, &s.sEchange, 1, 0, 0);
        m.AmountConnectionEntree(1, CFiltreStatique::kPortAudio, 0, 0.8f);
        m.Actif(1);
        // Run once per frame: it writes the signal into the source, overwrites the whole frame
        // with the poison if asked, then processes.
        pas = [this](CFiltreStatique& f) {
            CSourceEssai& src = Source(0);
            signal.Trame(src.tValeurs.data(), this->N);
            if (bPoison) src.Remplit(fPoison);
            f.Traitement();
        };
    }
    stSignal signal;
    bool bPoison = false;
    float fPoison = 0.0f;
};

// The two-pole section driven as its owners drive it: the frame's request,
// modulation buffers of N + 1 values, a work buffer filtered in place.
class CEssaiSection : public CModuleEssai {
public:
    CEssaiSection(float fs, int N, int conception, int sortie, const stTable* pPuissance)
        : tBuffer(N), tCoupures(N + 1, 0.0f), tResonances(N + 1, 0.0f), iSortie(sortie) {
        signal.fs = fs;
        section.Init(pPuissance, fs);
        section.iConception = conception;
        // One-pole smoothing coefficient 1 - exp(-1 / (tau x fs)) with tau = 2 ms; at 44100 Hz tau
        // is 88.2 samples, giving about 0.0113. The level below uses 10 ms, which is 441 samples
        // and about 0.00227.
        fCoefControle = static_cast<float>(1.0 - std::exp(-1.0 / (2.0 * fs * 0.001)));
        fCoefNiveau = static_cast<float>(1.0 - std::exp(-1.0 / (10.0 * fs * 0.001)));
    }
    void Trame() override {
        signal.Trame(tBuffer.data(), static_cast<int>(tBuffer.size()));
        // A slow per-sample cutoff sweep, so that the design runs every sample.
        for (size_t k = 0; k < tCoupures.size(); ++k)
            tCoupures[k] =
                static_cast<float>(3.0 * std::sin(2.0 * kPi * (signal.n + k) / (0.5 * signal.fs)));
        float fCoupure = 2000.0f;
        if (bPoison) {
            switch (iEntree) {
                case kSignal:
                    std::fill(tBuffer.begin(), tBuffer.end(), fPoison);
                    break;
                case kCoupures:
                    std::fill(tCoupures.begin(), tCoupures.end(), fPoison);
                    break;
                case kResonances:
                    std::fill(tResonances.begin(), tResonances.end(), fPoison);
                    break;
                case kCoupureDemandee:
                    fCoupure = fPoison;
                    break;
            }
        } else {
            // Clean frames reset the resonances to zero. Without this, a NaN written in the
            // kResonances case would stay in the buffer for every later frame, and the section
            // could never recover.
            std::fill(tResonances.begin(), tResonances.end(), 0.0f);
        }
        // Prepare must run before Filtre12Db in every frame; the last argument 1 selects the
        // per-sample cutoff source.
        section.Prepare(fCoupure, 2.0f, tCoupures.data(), tResonances.data(), 1);
        // The level target is 1.0; fNiveau carries the gliding level from frame to frame.
        section.Filtre12Db(tBuffer.data(), static_cast<int>(tBuffer.size()), 1.0f, fNiveau,
                           fCoefControle, fCoefNiveau, iSortie);
    }
    void Sorties(std::vector<float>& v) const override {
        v.insert(v.end(), tBuffer.begin(), tBuffer.end());
    }
    CFiltre12dBVoix section;
    std::vector<float> tBuffer, tCoupures, tResonances;
    stSignal signal;
    int iSortie;
    float fNiveau = 1.0f, fCoefControle = 0.0f, fCoefNiveau = 0.0f;
    int iEntree = kSignal;
    bool bPoison = false;
    float fPoison = 0.0f;
};

template <class E>
tPoisonEssai PoisonDrapeau() {
    // The cast assumes the module was built by the matching factory, so each case pairs
    // PoisonDrapeau with the same type its factory makes.
    return [](CModuleEssai& e, float fPoison, bool bPoison) {
        auto& x = static_cast<E&>(e);
        x.bPoison = bPoison;
        x.fPoison = fPoison;
    };
}

struct stCas {
    std::string nom;
    tFabriqueEssai fabrique;
    tPoisonEssai poison;
};

std::vector<stCas> Cas(CTablesStatiques& tables) {
    std::vector<stCas> v;
    // Block filter types: low-pass (tables), shelf, bell with a kept correction
    // (its history is read back by the FIR), 6 dB high-pass with correction,
    // four-section band-pass.
    struct stBloc {
        int type;
        float f, g, q;
    };
    // Each entry gives a type, a frequency, a gain and a Q for SetParamFiltre.
    for (const stBloc b : {stBloc{7, 1000.0f, 0.0f, 0.9f}, stBloc{10, 1000.0f, 9.0f, 0.3f},
                           stBloc{14, 14000.0f, -12.0f, 0.5f}, stBloc{2, 4000.0f, 0.0f, 0.7f},
                           stBloc{17, 2000.0f, 0.0f, 0.8f}})
        v.push_back({"block filter type " + std::to_string(b.type),
                     [b](float fs, int N) -> std::unique_ptr<CModuleEssai> {
                         // The frequency scales with the rate, so the filter sits at the same
                         // fraction of it; 14000 Hz at 44100 Hz becomes about 30476 Hz at 96000
                         // Hz.
                         return std::make_unique<CEssaiBloc>(fs, N, b.type, b.f * fs / 44100.0f,
                                                             b.g, b.q);
                     },
                     PoisonDrapeau<CEssaiBloc>()});
    v.push_back({"static filter",
                 [](float fs, int N) -> std::unique_ptr<CModuleEssai> {
                     return std::make_unique<CEssaiStatique>(fs, N);
                 },
                 PoisonDrapeau<CEssaiStatique>()});
    const stTable* p = tables.GetPtrTable(kTablePow96);
    for (int conception :
         {CFiltre12dBVoix::kConceptionPasseBas, CFiltre12dBVoix::kConceptionPasseHaut,
          CFiltre12dBVoix::kConceptionPasseBande})
        for (int entree : {kSignal, kCoupures, kResonances, kCoupureDemandee}) {
            // Only the low-pass design uses the clamped output; high-pass and band-pass use the
            // arctangent output.
            const int sortie = conception == CFiltre12dBVoix::kConceptionPasseBas
                                   ? CFiltre12dBVoix::kSortieBornee
                                   : CFiltre12dBVoix::kSortieAtan;
            v.push_back({"section design " + std::to_string(conception) + " input " +
                             std::to_string(entree),
                         [=](float fs, int N) -> std::unique_ptr<CModuleEssai> {
                             // The table pointer p is captured by value, so the CTablesStatiques
                             // passed to Cas must outlive every factory call; in the test it lives
                             // for the whole run.
                             auto e = std::make_unique<CEssaiSection>(fs, N, conception, sortie, p);
                             e->iEntree = entree;
                             return e;
                         },
                         PoisonDrapeau<CEssaiSection>()});
        }
    return v;
}

TEST(RepriseFiltresBloc, NonFiniPendantUneTrame) {
    CTablesStatiques tables;
    for (float fs : {44100.0f, 48000.0f, 96000.0f})
        for (const stCas& c : Cas(tables))
            for (float poison : ValeursNonFinies()) {
                SCOPED_TRACE(testing::Message() << c.nom << " at " << fs << " Hz, " << poison);
                // 0.5 s for every glide and the 2 ms coefficient glides to settle.
                const int nReglage = static_cast<int>(0.5 * fs / kN);
                const stResultatReprise r =
                    MesureReprise(c.fabrique, c.poison, poison, fs, kN, 20, nReglage, 40);
                // An empty result would make the following checks meaningless, so this check stops
                // the case first.
                ASSERT_FALSE(r.bSortiesVides);
                EXPECT_EQ(r.iPremiereTrameNonFinie, -1);
                // The output scale must be above 0.01, so a filter that falls silent cannot pass
                // the deviation check trivially.
                EXPECT_GT(r.dEchelle, 0.01);
                // After settling, the largest deviation from the clean run may be at most 1e-4 of
                // the output scale.
                EXPECT_LE(r.dEcartMax, 1e-4 * r.dEchelle);
            }
}

}  // namespace
