#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "dsp/effects/CChorus.h"
#include "dsp/effects/CDelai.h"
#include "dsp/effects/CEnvFollower.h"
#include "dsp/effects/CFrequencyShift.h"
#include "dsp/effects/CPitchTracker.h"
#include "dsp/effects/CSpringReverb.h"
#include "dsp/effects/CTransientTracker.h"
#include "dsp/modules/CTrameAudio.h"
#include "support/CasReduits.h"
#include "support/TableSinusEssai.h"

// Recovery of the effects and analysers from non-finite values: any source
// can reach any input, so NaN or an infinity on one input for one frame must
// leave the output finite from the next frame on and, once the frame's trace
// has left the lines and filters, equal to the output of a run that never
// saw it.

namespace {

constexpr int N = 44;
constexpr double kPi = 3.141592653589793;

// What an entry carries in the clean run.
enum eSignal { kAudio, kModulation, kUn, kZero };

float Signal(eSignal e, long n, float fs) {
    const double t = n / static_cast<double>(fs);
    switch (e) {
        case kAudio: return static_cast<float>(0.3 * std::sin(2 * kPi * 220 * t) + 0.2 * std::sin(2 * kPi * 1234 * t));
        case kModulation: return static_cast<float>(0.05 * std::sin(2 * kPi * 0.7 * t));
        case kUn: return 1.0f;
        default: return 0.0f;
    }
}

// One module driven frame by frame: every entry (a caller's buffer or a port
// source) gets one frame of values, and the frame's outputs are appended.
class Banc {
public:
    virtual ~Banc() = default;
    virtual void Trame(float* const* e, std::vector<float>& sortie) = 0;
};

// A port source owned by the test: one engine frame the module reads in place.
struct Source {
    explicit Source(int iCadence = kCadenceEchantillon) {
        t.Init(N);
        t.sEchange.iCadence = iCadence;
    }
    stEchangeAudio* Echange() { return &t.sEchange; }
    void Remplit(const float* v) {
        for (int k = 0; k < N; ++k) t.Buffer()[k] = v[k];
    }
    CTrameAudio t;
};

template <class M>
void Connecte(M& m, int iPort, Source& s, float fAmount, int iCle) {
    m.ConnectionEntree(iPort, s.Echange(), iCle, 0, 0);
    m.AmountConnectionEntree(iCle, iPort, 0, fAmount);
}

void Ajoute(std::vector<float>& sortie, const float* p, int n = N) { sortie.insert(sortie.end(), p, p + n); }

// Stereo delay with feedback, cross-feedback, damping, both time
// modulations (caller's buffer and port) and the mix port.
class BancDelai : public Banc {
public:
    explicit BancDelai(float fs) {
        d.Init(fs, N);
        d.SetTemps(50.0f, 70.0f, 0.0, 0.0, 120.0f, 0);
        d.SetLevel(0.3f, 0.3f, 0.1f, 0.1f);
        d.SetDamp(0.2f);
        d.SetDryWet(0.5f);
        Connecte(d, CDelai::kPortTempsGauche, sTemps, 1.0f, 1);
        Connecte(d, CDelai::kPortMix, sMix, 1.0f, 2);
    }
    ~BancDelai() override { d.Fin(); }
    void Trame(float* const* e, std::vector<float>& sortie) override {
        sTemps.Remplit(e[3]);
        sMix.Remplit(e[4]);
        d.TraitementStereo(e[2], nullptr, e[0], e[1], g, dr, N);
        Ajoute(sortie, g);
        Ajoute(sortie, dr);
    }
    CDelai d;
    Source sTemps, sMix;
    float g[N], dr[N];
};

class BancDelaiMono : public Banc {
public:
    explicit BancDelaiMono(float fs) {
        d.Init(fs, N);
        d.SetTemps(40.0f, 40.0f, 0.0, 0.0, 120.0f, 0);
        d.SetLevel(0.4f, 0.4f, 0.0f, 0.0f);
        d.SetDryWet(0.5f);
    }
    ~BancDelaiMono() override { d.Fin(); }
    void Trame(float* const* e, std::vector<float>& sortie) override {
        d.TraitementMono(e[1], e[0], s, N);
        Ajoute(sortie, s);
    }
    CDelai d;
    float s[N];
};

// Chorus of a type and quality; the rate port reads 0 semitones in the clean
// run (a changed rate would move the LFO phases for good).
class BancChorus : public Banc {
public:
    BancChorus(float fs, int iType, int iQualite) : sRate(kCadenceTrame) {
        c.Init(fs, N);
        c.SetParamChorus(5.0f, 0.6f, 0.5f, iType, iQualite, 1.0f);
        c.SetFreqChorus(0.8f);
        Connecte(c, CChorus::kPortRate, sRate, 1.0f, 1);
    }
    ~BancChorus() override { c.Fin(); }
    void Trame(float* const* e, std::vector<float>& sortie) override {
        sRate.Remplit(e[2]);
        c.Traitement(e[0], e[1], g, d, N);
        Ajoute(sortie, g);
        Ajoute(sortie, d);
    }
    CChorus c;
    Source sRate;
    float g[N], d[N];
};

// Spring reverb with its send bus, its modulation bus and both ports.
class BancReverb : public Banc {
public:
    BancReverb(float fs, int iMode) {
        r.Init(fs, N);
        r.SetGain(0.6f, 1.0f, iMode);
        sortie = r.GetStructureEchangeSortie();
        Connecte(r, CSpringReverb::kPortEnvoi, sEnvoi, 0.5f, 1);
        Connecte(r, CSpringReverb::kPortModulation, sMod, 1.0f, 2);
    }
    ~BancReverb() override { r.Fin(); }
    void Trame(float* const* e, std::vector<float>& out) override {
        sEnvoi.Remplit(e[2]);
        sMod.Remplit(e[3]);
        r.Traitement(e[0], e[1]);
        Ajoute(out, sortie->pBuffer);
    }
    CSpringReverb r;
    Source sEnvoi, sMod;
    stEchangeAudio* sortie = nullptr;
};

// Frequency shifter, both outputs; its modulation port reads 0 semitones in
// the clean run (a changed shift would move the oscillator's phase for good).
class BancDecaleur : public Banc {
public:
    explicit BancDecaleur(float fs) : sMod(kCadenceTrame) {
        f.Init(fs, TableSinusEssai(), N);
        f.SetOnOff(1);
        f.SetFrequence(150.0f);
        f.SetGainUp(1.0f, 0.5f);
        f.SetGainDown(0.3f, 1.0f);
        f.SetDryWet(0.5f, 0.5f);
        Connecte(f, CFrequencyShift::kPortModulation, sMod, 1.0f, 1);
    }
    ~BancDecaleur() override { f.Fin(); }
    void Trame(float* const* e, std::vector<float>& sortie) override {
        sMod.Remplit(e[2]);
        f.Replace(e[0], e[1], s1, s2, N);
        Ajoute(sortie, s1);
        Ajoute(sortie, s2);
    }
    CFrequencyShift f;
    Source sMod;
    float s1[N], s2[N];
};

// The three analysers, on the engine's two-buffer path.
class BancPitch : public Banc {
public:
    explicit BancPitch(float fs) {
        p.Init(fs, N);
        sortie = p.GetStructureEchangeSortie();
        p.SetZero(1.0f, 3, 1);
        p.SetQualite(10.0f, 1.0f);
    }
    ~BancPitch() override { p.Fin(); }
    void Trame(float* const* e, std::vector<float>& out) override {
        p.TraitementBuffer(e[0], e[1]);
        Ajoute(out, sortie->pBuffer, 1);
    }
    CPitchTracker p;
    stEchangeAudio* sortie = nullptr;
};

class BancTransitoires : public Banc {
public:
    explicit BancTransitoires(float fs) {
        t.Init(fs, N);
        for (int s = CTransientTracker::kSortieTrigger; s <= CTransientTracker::kSortieImpulsion; ++s)
            sorties.push_back(t.GetStructureEchangeSortie(s));
        t.SetTransientTracker(0.5f, 0.5f, 50.0f, 1.0f);
    }
    ~BancTransitoires() override { t.Fin(); }
    void Trame(float* const* e, std::vector<float>& out) override {
        t.TraitementBuffer(e[0], e[1]);
        for (stEchangeAudio* s : sorties) Ajoute(out, s->pBuffer);
    }
    CTransientTracker t;
    std::vector<stEchangeAudio*> sorties;
};

class BancSuiveur : public Banc {
public:
    explicit BancSuiveur(float fs) {
        f.Init(fs, N);
        sortie = f.GetStructureEchangeSortie();
        f.SetEnvFollower(5.0f, 40.0f, 1.0f);
    }
    ~BancSuiveur() override { f.Fin(); }
    void Trame(float* const* e, std::vector<float>& out) override {
        f.TraitementBuffer(e[0], e[1]);
        Ajoute(out, sortie->pBuffer, 1);
    }
    CEnvFollower f;
    stEchangeAudio* sortie = nullptr;
};

struct stModule {
    const char* nom;
    std::vector<eSignal> entrees;  // what each entry carries in the clean run
    double dRetourS;               // time after the bad frame for its trace to pass
    std::function<std::unique_ptr<Banc>(float)> fabrique;
    double dTolerance;             // largest difference from the clean run, relative to its peak
};

const std::vector<stModule>& Modules() {
    static const std::vector<stModule> m = {
        {"Delai", {kAudio, kAudio, kModulation, kModulation, kModulation}, 2.0,
         [](float fs) { return std::make_unique<BancDelai>(fs); }, 1e-5},
        {"DelaiMono", {kAudio, kModulation}, 2.0, [](float fs) { return std::make_unique<BancDelaiMono>(fs); }, 1e-5},
        {"Chorus0", {kAudio, kAudio, kZero}, 1.0, [](float fs) { return std::make_unique<BancChorus>(fs, 0, 0); }, 1e-5},
        {"Chorus2", {kAudio, kAudio, kZero}, 1.0, [](float fs) { return std::make_unique<BancChorus>(fs, 2, 0); }, 1e-5},
        {"Chorus4", {kAudio, kAudio, kZero}, 1.0, [](float fs) { return std::make_unique<BancChorus>(fs, 4, 0); }, 1e-5},
        // The compander's tracked level settles slowly after a silent frame.
        {"Chorus4BBD", {kAudio, kAudio, kZero}, 10.0, [](float fs) { return std::make_unique<BancChorus>(fs, 4, 1); }, 1e-5},
        // The reverb's network has a large inner gain: once the two runs'
        // roundings differ they stay apart at the float noise of its cells
        // (about 4e-5 of the peak), which the tolerance allows.
        {"Reverb0", {kAudio, kModulation, kAudio, kUn}, 12.0, [](float fs) { return std::make_unique<BancReverb>(fs, 0); },
         1e-4},
        {"Reverb1", {kAudio, kModulation, kAudio, kUn}, 6.0, [](float fs) { return std::make_unique<BancReverb>(fs, 1); },
         1e-4},
        {"Decaleur", {kAudio, kAudio, kZero}, 0.5, [](float fs) { return std::make_unique<BancDecaleur>(fs); }, 1e-5},
        {"PitchTracker", {kAudio, kAudio}, 1.5, [](float fs) { return std::make_unique<BancPitch>(fs); }, 1e-5},
        {"TransientTracker", {kAudio, kAudio}, 1.0, [](float fs) { return std::make_unique<BancTransitoires>(fs); }, 1e-5},
        {"EnvFollower", {kAudio, kAudio}, 1.0, [](float fs) { return std::make_unique<BancSuiveur>(fs); }, 1e-5},
    };
    return m;
}

constexpr double kTrameMauvaiseS = 0.5;  // the bad frame comes after half a second
constexpr double kMesureS = 0.5;         // compared over this time after the trace passed

// Renders a module: entry iEntree carries fMauvais in every sample of frame
// iTrameMauvaise (-1: a clean run). Answers the outputs and their length per frame.
std::vector<float> Rend(const stModule& m, float fs, int iEntree, int iTrameMauvaise, float fMauvais,
                        int nTrames, size_t* pParTrame) {
    auto banc = m.fabrique(fs);
    const size_t nEntrees = m.entrees.size();
    std::vector<std::vector<float>> e(nEntrees, std::vector<float>(N));
    std::vector<float*> pe(nEntrees);
    for (size_t i = 0; i < nEntrees; ++i) pe[i] = e[i].data();
    std::vector<float> sortie;
    long n = 0;
    for (int t = 0; t < nTrames; ++t, n += N) {
        for (size_t i = 0; i < nEntrees; ++i)
            for (int k = 0; k < N; ++k)
                e[i][k] = (t == iTrameMauvaise && static_cast<int>(i) == iEntree) ? fMauvais
                                                                                    : Signal(m.entrees[i], n + k, fs);
        const size_t avant = sortie.size();
        banc->Trame(pe.data(), sortie);
        *pParTrame = sortie.size() - avant;
    }
    return sortie;
}

struct stCas {
    int iModule;
    float fs;
};

class NonFinisEffets : public ::testing::TestWithParam<stCas> {};

TEST_P(NonFinisEffets, SortieFinieEtRetourAuPropre) {
    const stModule& m = Modules()[GetParam().iModule];
    const float fs = GetParam().fs;
    const int tMauvaise = static_cast<int>(kTrameMauvaiseS * fs / N);
    const int tRetour = tMauvaise + 1 + static_cast<int>(m.dRetourS * fs / N);
    const int nTrames = tRetour + static_cast<int>(kMesureS * fs / N);
    size_t parTrame = 0;
    const std::vector<float> propre = Rend(m, fs, -1, -1, 0.0f, nTrames, &parTrame);
    float crete = 0.0f;
    for (float v : propre) {
        ASSERT_TRUE(std::isfinite(v));
        crete = std::max(crete, std::fabs(v));
    }
    ASSERT_GT(crete, 0.0f);
    const float kValeurs[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity()};
    for (int iEntree = 0; iEntree < static_cast<int>(m.entrees.size()); ++iEntree) {
        for (const float v : kValeurs) {
            SCOPED_TRACE(std::string(m.nom) + " entry " + std::to_string(iEntree) + " value " + std::to_string(v));
            const std::vector<float> s = Rend(m, fs, iEntree, tMauvaise, v, nTrames, &parTrame);
            ASSERT_EQ(s.size(), propre.size());
            for (size_t i = (tMauvaise + 1) * parTrame; i < s.size(); ++i)
                ASSERT_TRUE(std::isfinite(s[i])) << "sample " << i;
            double ecart = 0.0;
            for (size_t i = tRetour * parTrame; i < s.size(); ++i)
                ecart = std::max(ecart, static_cast<double>(std::fabs(s[i] - propre[i])));
            EXPECT_LE(ecart, m.dTolerance * crete);
        }
    }
}

// Every module at 44.1, 48 and 96 kHz; in a reduced build
// (support/CasReduits.h) each module at one of the three rates in turn.
std::vector<stCas> Cas() {
    std::vector<stCas> c;
    const float tTaux[] = {44100.0f, 48000.0f, 96000.0f};
    for (int i = 0; i < static_cast<int>(Modules().size()); ++i)
        for (int k = 0; k < 3; ++k)
            if (cas_reduits::Garde(k, 3, i % 3)) c.push_back({i, tTaux[k]});
    return c;
}

INSTANTIATE_TEST_SUITE_P(Modules, NonFinisEffets, ::testing::ValuesIn(Cas()),
                         [](const ::testing::TestParamInfo<stCas>& i) {
                             return std::string(Modules()[i.param.iModule].nom) + "_" +
                                    std::to_string(static_cast<int>(i.param.fs));
                         });

}  // namespace
