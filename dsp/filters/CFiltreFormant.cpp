/*
 * Vowel formant filter: a vowel position and an articulation amount pick a row of the vowel table,
 * which gives the target frequency, gain and Q of four peaking sections and an output level. Each
 * frame, the port 1 audio (or a given buffer) is DC-blocked. FiltreFormant then glides the section
 * parameters once per frame, redesigns their coefficients and runs an 800 Hz one-pole pre-filter,
 * the four sections in table order and the level. TraitementFiltre flushes long quiet tails, and
 * FinTrame saturates the output by an arctangent. Init must run first.
 */
#include "dsp/filters/CFiltreFormant.h"

#include <algorithm>
#include <cmath>

std::int32_t CFiltreFormant::sCptInstance = 0;

namespace {
constexpr double kPi = 3.14159265358979323846;

// Vowel table: frequencies (Hz), gains (dB) and qualities of sections 1 to 4,
// in the order the sections are applied (not the order of their frequencies).
constexpr double kFrequences[5][4] = {{980, 100, 1500, 2500},
                                      {410, 580, 1200, 2180},
                                      {2430, 500, 3700, 5000},
                                      {400, 1500, 840, 2600},
                                      {150, 460, 1600, 2050}};
constexpr double kGains[5][4] = {
    {18, -12, 12, 6}, {18, -6, 11, 5}, {15, -12, 11, 8}, {18, -9, 11, 8}, {18, -12, 18, 10}};
constexpr double kQs[5][4] = {{6, 0.5, 40, 16},
                              {9.4, 1.4, 20, 20},
                              {12, 1.4, 20, 20},
                              {9.4, 1.4, 20, 20},
                              {9, 1.4, 20, 16}};
// Output level (dB) by articulation 0, 0.1 .. 1: vowels 0 to 3, then vowel 4.
constexpr double kNiveaux03[11] = {0, -2, -3, -5, -10, -17, -24, -32, -40, -45, -50};
constexpr double kNiveaux4[11] = {0, -2, -3, -5, -10, -17, -24, -32, -42, -47, -55};

constexpr double kFacteurGain = 4.0;     // dB of section gain per unit of table gain x articulation
constexpr double kTempsEchantillonMs = 50.0;
constexpr double kTempsGlisseMs = 50.0;
constexpr double kFrequencePreFiltre = 800.0;
constexpr double kEcartParametre = 0.1;  // a section parameter glides until this close
constexpr float kSeuilCalme = 1e-20f;
constexpr int kTramesCalmes = 20;
constexpr double kPoleDC = -16.0;        // d = 10^(-16 / sample rate)

// One-pole smoothing step toward cible by the fraction c: p 0, cible 1, c 0.25 gives 0.25, then
// 0.4375.
double Pas(double p, double cible, double c) { return p - (p - cible) * c; }
}  // namespace

CFiltreFormant::CFiltreFormant() { ++sCptInstance; }

CFiltreFormant::~CFiltreFormant() {
    if (--sCptInstance < 1) sCptInstance = 0;
}

int CFiltreFormant::Init(float fFreqEch, int N) {
    mCadence.Regle(fFreqEch, N);
    mConception.Init(mCadence.fFreqEch);
    iN = N;
    fTune_ = 1.0f;
    mEntrees.Init(N);
    mSortie.Init(N);
    fVoyelle = 0.0f;
    fArticulation = 1.0f;
    fVariation = 1.0f;
    dEtatDC = 0.0;
    dNiveauCible = dNiveau = dNiveauIntermediaire = 1.0;
    iGlisse = 1;
    iTramesCalmes = 0;
    fSommeVoyelle = fSommeArticulation = 0.0f;
    iActif = 0;
    // The rate is set before the sections are designed, so the design and the half period already
    // use it; Restart then copies the coefficient targets and zeroes every state.
    ChgtFreq(fFreqEch);
    GestionVoyelle();
    SnapSections();
    Restart();
    return 0;
}

void CFiltreFormant::ChgtFreq(float fFreqEch) {
    // A non-positive rate keeps the current one, but every derived value below is still
    // recomputed.
    if (fFreqEch > 0.0f) mCadence.ChgtFreq(fFreqEch);
    mConception.ChgtFreq(mCadence.fFreqEch);
    const double fe = mCadence.fFreqEch;
    fCoefEchantillon = CoefLissage(kTempsEchantillonMs, mCadence.fEchParMs);
    fCoefGlisse = CoefLissage(kTempsGlisseMs, mCadence.fEchParMs, mCadence.N);
    // Pole of the DC blocker: at 44100 Hz it is about 0.99917, so the blocker's corner sits a few
    // hertz above zero.
    fCoefDC = static_cast<float>(std::pow(10.0, kPoleDC / fe));
    fUnMoinsCoefDC = 1.0f - fCoefDC;
    // Half the sample period (T/2) and its square, the h and h^2 of TransformationBilineaire.
    dDemiPeriode = 0.5 / fe;
    dDemiPeriode2 = dDemiPeriode * dDemiPeriode;
    // Every rate-dependent value follows the new rate: the pre-filter now, the
    // sections at the next frame (their parameters redesign them).
    CalculPreFiltre();
    iGlisse = 1;
}

void CFiltreFormant::CalculPreFiltre() {
    // One-pole low-pass at 800 Hz by the bilinear transform without prewarping.
    const double K = mCadence.fFreqEch / (kFrequencePreFiltre * kPi);
    dPreB0 = dPreB1 = 1.0 / (1.0 + K);
    dPreA1 = (1.0 - K) / (1.0 + K);
}

void CFiltreFormant::Fin() {
    mEntrees.Fin();
    mSortie.Fin();
}

void CFiltreFormant::SetFormant(float fV, float fA) {
    fVoyelle = fV;
    fArticulation = fA;
    GestionVoyelle();
}

void CFiltreFormant::GestionVoyelle() {
    // The port sums are added to the set values before bounding to 0..1.
    const float v = BorneSure(fVoyelle + fSommeVoyelle, 0.0f, 1.0f);
    const float u = BorneSure(fArticulation + fSommeArticulation, 0.0f, 1.0f);
    // The vowel index goes up in fifths: v 0.5 gives row 2, and any v from 0.8 up gives row 4.
    iVoyelle = v < 0.2f ? 0 : v < 0.4f ? 1 : v < 0.6f ? 2 : v < 0.8f ? 3 : 4;
    for (int k = 0; k < kNbSections; ++k) {
        stSection& s = tSections[k];
        s.tCibles[kFrequence] = kFrequences[iVoyelle][k] * fVariation;
        // Gain in dB is table gain x articulation x 4 (row 0, section 1, u 0.5: 36 dB); Q grows
        // with articulation, doubled at u 1.
        s.tCibles[kGain] = kGains[iVoyelle][k] * u * kFacteurGain;
        s.tCibles[kQ] = kQs[iVoyelle][k] * (u + 1.0);
    }
    const double* table = iVoyelle == 4 ? kNiveaux4 : kNiveaux03;
    const float x = 10.0f * u;
    const int j = static_cast<int>(x);
    // Linear interpolation between tenths: u 0.35 gives x 3.5, j 3 and -7.5 dB in kNiveaux03; the
    // j >= 10 branch covers u 1 without reading past the table.
    const double dB = j >= 10 ? table[10] : table[j] * (1.0 - (x - j)) + table[j + 1] * (x - j);
    dNiveauCible = std::pow(10.0, dB / 20.0);
    iGlisse = 1;
}

Coefficients12dB CFiltreFormant::CalculCoefficient(double F, double Q, double g) {
    Coefficients12dB c;
    // The Q is passed for both quality arguments; the design is also kept in mConceptionSection,
    // the section TransformationBilineaire works on.
    mConception.CalculCoefficientIIR(static_cast<float>(F), static_cast<float>(Q),
                                     static_cast<float>(Q), static_cast<float>(g), kCodeCloche, &c);
    mConceptionSection = c;
    return c;
}

float CFiltreFormant::TransformationFrequence(float f) const {
    const double fe = mCadence.fFreqEch;
    // Prewarps a frequency for the bilinear transform: close to f well below the rate, growing
    // without bound toward half the rate.
    return static_cast<float>(fe * std::tan(kPi * f / fe) / kPi);
}

void CFiltreFormant::TransformationBilineaire() {
    // Multiplied through by h^2 (1 + 1/z)^2: s^2 -> (1 - 1/z)^2, s -> h (1 - 1/z^2),
    // 1 -> h^2 (1 + 1/z)^2.
    Coefficients12dB& c = mConceptionSection;
    const double h = dDemiPeriode, h2 = dDemiPeriode2;
    const double A0 = c.a0, A1 = c.a1, A2 = c.a2, B0 = c.b0, B1 = c.b1, B2 = c.b2;
    // A2, A1 and A0 act as the s^2, s and constant terms; every result is divided by the z^0
    // denominator term, so the stored a0 is 1.
    const double a0 = A2 + A1 * h + A0 * h2;
    c.a1 = 2.0 * (A0 * h2 - A2) / a0;
    c.a2 = (A2 - A1 * h + A0 * h2) / a0;
    c.b0 = (B2 + B1 * h + B0 * h2) / a0;
    c.b1 = 2.0 * (B0 * h2 - B2) / a0;
    c.b2 = (B2 - B1 * h + B0 * h2) / a0;
    c.a0 = 1.0;
}

void CFiltreFormant::ConcoitSection(stSection& s, bool bImmediat) {
    const Coefficients12dB c =
        CalculCoefficient(s.tParametres[kFrequence], s.tParametres[kQ], s.tParametres[kGain]);
    // The filter loop reads them in this order: q[0] and q[1] as feedback, q[2..4] as feedforward,
    // with no division by a0.
    const double v[5] = {c.a1, c.a2, c.b0, c.b1, c.b2};
    for (int i = 0; i < 5; ++i) {
        s.tCoefsCibles[i] = v[i];
        // Immediate designs set the running coefficients too; otherwise they only move the targets
        // that the samples approach.
        if (bImmediat) s.tCoefs[i] = v[i];
    }
}

void CFiltreFormant::SnapSections() {
    for (stSection& s : tSections) {
        for (int p = 0; p < kNbParametres; ++p) s.tParametres[p] = s.tCibles[p];
        ConcoitSection(s, true);
    }
    // The level snaps too, both its per-frame and its per-sample stage.
    dNiveau = dNiveauIntermediaire = dNiveauCible;
}

void CFiltreFormant::EffaceEtats() {
    for (stSection& s : tSections) s.x1 = s.x2 = s.y1 = s.y2 = 0.0;
    dPreX1 = dPreY1 = 0.0;
}

void CFiltreFormant::Restart() {
    mEntrees.PrendCibles();
    // Only the coefficients snap here; the section parameters keep gliding from where they are.
    for (stSection& s : tSections)
        for (int i = 0; i < 5; ++i) s.tCoefs[i] = s.tCoefsCibles[i];
    EffaceEtats();
    mSortie.Efface();
}

void CFiltreFormant::Actif(int iOn) {
    // Only the 0 to 1 switch-on re-reads the modulations, redesigns from the targets and zeroes
    // the states, so nothing glides from values left by an earlier use; other values are just
    // stored.
    if (!iActif && iOn == 1) {
        mEntrees.PrendCibles();
        TraitementModulation();
        GestionVoyelle();
        SnapSections();
        EffaceEtats();
    } else if (iActif && iOn == 0) {
        mSortie.Efface();
    }
    iActif = iOn;
}

void CFiltreFormant::TraitementModulation() {
    fSommeVoyelle = mEntrees.Port(kPortVoyelle).SommePremieres();
    fSommeArticulation = mEntrees.Port(kPortArticulation).SommePremieres();
}

void CFiltreFormant::FiltreFormant() {
    const int N = iN;
    float* out = mSortie.Buffer();
    // While any frequency, gain or Q is more than 0.1 (in its own unit) from its target, each
    // frame moves them by fCoefGlisse and redesigns the coefficient targets; once all are close
    // the redesign stops.
    if (iGlisse) {
        iGlisse = 0;
        for (stSection& s : tSections) {
            for (int p = 0; p < kNbParametres; ++p) {
                s.tParametres[p] = Pas(s.tParametres[p], s.tCibles[p], fCoefGlisse);
                if (std::fabs(s.tParametres[p] - s.tCibles[p]) > kEcartParametre) iGlisse = 1;
            }
            ConcoitSection(s, false);
        }
    }
    // The level glides every frame, so it reaches its target even when the
    // section parameters settle first.
    dNiveauIntermediaire = Pas(dNiveauIntermediaire, dNiveauCible, fCoefGlisse);

    // Pre-filter.
    for (int k = 0; k < N; ++k) {
        const double x = out[k];
        const double y = dPreB0 * x + dPreB1 * dPreX1 - dPreA1 * dPreY1;
        dPreX1 = x;
        dPreY1 = y;
        out[k] = static_cast<float>(y);
    }
    // Sections in order, each over the whole frame, coefficients gliding per sample.
    const double c = fCoefEchantillon;
    for (stSection& s : tSections) {
        double* q = s.tCoefs;
        const double* t = s.tCoefsCibles;
        for (int k = 0; k < N; ++k) {
            // Each coefficient moves toward its target every sample by the 50 ms coefficient, so a
            // redesign is reached smoothly within the frame.
            for (int i = 0; i < 5; ++i) q[i] -= (q[i] - t[i]) * c;
            const double x = out[k];
            const double y = q[2] * x + q[3] * s.x1 + q[4] * s.x2 - q[0] * s.y1 - q[1] * s.y2;
            s.x2 = s.x1;
            s.x1 = x;
            s.y2 = s.y1;
            s.y1 = y;
            out[k] = static_cast<float>(y);
        }
    }
    // Two-stage level: the per-frame intermediate value is followed per sample at the same 50 ms
    // rate.
    for (int k = 0; k < N; ++k) {
        dNiveau = Pas(dNiveau, dNiveauIntermediaire, c);
        out[k] = static_cast<float>(out[k] * dNiveau);
    }
}

void CFiltreFormant::TraitementFiltre() {
    FiltreFormant();
    float* out = mSortie.Buffer();
    // Quiet-frame guard on the magnitude of the frame's first value.
    const float premier = std::fabs(out[0]);
    // Only the first sample is tested. An exactly zero value leaves the count as it is; after 20
    // frames in a row that start below 1e-20 but not at zero, the output, the section feedback
    // states and the DC state go through Annule.
    if (premier >= kSeuilCalme) {
        iTramesCalmes = 0;
    } else if (premier != 0.0f) {
        if (iTramesCalmes < kTramesCalmes) {
            ++iTramesCalmes;
        } else {
            for (int k = 0; k < iN; ++k) Annule(out[k]);
            for (stSection& s : tSections) {
                Annule(s.y1);
                Annule(s.y2);
            }
            Annule(dEtatDC);
        }
    }
    mSortie.iAEffacer = 1;
}

bool CFiltreFormant::AuRepos() {
    bool bEffacee;
    // When the idle path clears, it also zeroes the DC state and the section memories, but leaves
    // the pre-filter memories as they are.
    if (!mSortie.AuRepos(iActif != 0, &bEffacee)) return false;
    if (bEffacee) {
        // The one-time clear also empties the DC blocker and the sections.
        dEtatDC = 0.0;
        for (stSection& s : tSections) s.x1 = s.x2 = s.y1 = s.y2 = 0.0;
    }
    return true;
}

void CFiltreFormant::RepareEtats() {
    RepareNonFini(dEtatDC);
    RepareNonFini(dPreX1);
    RepareNonFini(dPreY1);
    for (stSection& s : tSections) {
        RepareNonFini(s.x1);
        RepareNonFini(s.x2);
        RepareNonFini(s.y1);
        RepareNonFini(s.y2);
        // Coefficients restart from their targets.
        for (int i = 0; i < 5; ++i)
            if (!std::isfinite(s.tCoefs[i])) s.tCoefs[i] = s.tCoefsCibles[i];
    }
    RepareNonFini(dNiveau);
    RepareNonFini(dNiveauIntermediaire);
}

bool CFiltreFormant::DebutTrame() {
    if (AuRepos()) return false;
    RepareEtats();
    TraitementModulation();
    // The vowel targets are recomputed only when a modulation port has connections; otherwise the
    // targets from SetFormant stand.
    if (mEntrees.Port(kPortVoyelle).iNb > 0 || mEntrees.Port(kPortArticulation).iNb > 0)
        GestionVoyelle();
    return true;
}

void CFiltreFormant::FinTrame(double dEtat) {
    // The DC state is stored before filtering; the arctangent keeps every output inside plus or
    // minus pi/2.
    Annule(dEtat);
    dEtatDC = dEtat;
    TraitementFiltre();
    float* out = mSortie.Buffer();
    for (int k = 0; k < iN; ++k) out[k] = std::atan(out[k]);
}

void CFiltreFormant::Traitement() {
    if (!DebutTrame()) return;
    float* out = mSortie.Buffer();
    const int N = iN;
    // The audio sum, its amounts gliding and flushed when tiny.
    if (!mEntrees.Port(kPortAudio).EcritGlisse(out, N, mCadence.fCoefGlisse, true)) {
        for (int k = 0; k < N; ++k) out[k] = 0.0f;
        dEtatDC = 0.0;
        return;
    }
    // DC blocker, its state rounded to single precision at each step.
    double s = dEtatDC;
    for (int k = 0; k < N; ++k) {
        // From zero state, a constant input of 1 first gives about 0.99917 at 44100 Hz, then falls
        // slowly toward 0.
        s = static_cast<float>(fCoefDC * s + fUnMoinsCoefDC * out[k]);
        out[k] = static_cast<float>(out[k] - s);
    }
    FinTrame(s);
}

void CFiltreFormant::TraitementBuffer(const float* pEntree, int iNb) {
    // At most the frame the buffers were allocated for.
    if (iNb > 0) iN = std::min(iNb, mCadence.N);
    if (!DebutTrame()) return;
    float* out = mSortie.Buffer();
    const int N = iN;
    double s = dEtatDC;
    for (int k = 0; k < N; ++k) {
        const float x = FiniOuZero(pEntree[k]);  // as a port reads a sum
        // Unlike Traitement, this state is not rounded to single precision at each step.
        s = fCoefDC * s + fUnMoinsCoefDC * x;
        out[k] = static_cast<float>(x - s);
    }
    FinTrame(s);
}
