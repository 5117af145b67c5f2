#include "dsp/filters/CFiltreDynamique.h"

#include <algorithm>
#include <cmath>

#include "dsp/filters/FonctionsRapides.h"
#include "dsp/filters/TablesSeparationLadder.h"

std::int64_t CFiltreDynamique::sCptInstance = 0;

namespace {
constexpr double kPi = 3.14159265358979323846;

// Frequency breakpoints of the separation tables (Hz at 44100 Hz) and the
// differences to the next breakpoint (0 after the last).
constexpr float sTableListeFreq[CFiltreDynamique::kNbFreqLadder] = {
    10, 20, 30, 40, 50, 60, 70, 80, 90,
    100, 200, 300, 400, 500, 600, 700, 800, 900,
    1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000,
    15000, 20000};
constexpr float sTableListeFreqDiff[CFiltreDynamique::kNbFreqLadder] = {
    -10, -10, -10, -10, -10, -10, -10, -10, -10,
    -100, -100, -100, -100, -100, -100, -100, -100, -100,
    -1000, -1000, -1000, -1000, -1000, -1000, -1000, -1000, -1000,
    -5000, -5000, 0};
// Resonance breakpoints and differences.
constexpr float sTableListeRes[CFiltreDynamique::kNbResLadder] = {
    0.0f, 0.1f, 0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 3.2f, 3.5f, 3.8f, 3.9f, 3.98f, 4.0f};
constexpr float sTableListeResDiff[CFiltreDynamique::kNbResLadder] = {
    -0.1f, -0.4f, -0.5f, -0.5f, -0.5f, -0.5f, -0.5f, -0.2f, -0.3f, -0.3f, -0.1f, -0.08f, -0.02f, 0.0f};

using separation_ladder::sTableAdrCSeparationTable;
using separation_ladder::sTableAdrFreqSeparationTable;
using separation_ladder::sTableAdrLSeparationTable;

// Cutoff modulation: the single-precision twelfth root of 2 per semitone;
// with the compatibility flag a modulation value counts four times.
constexpr double kRapportDemiTon = 1.0594631433486938;
// log2 of that ratio: the fast form raises 2 to m x this.
constexpr double kLog2RapportDemiTon = 0.083333400043312251327;
constexpr double kEchelleCompatibilite = 4.0;
// Type 7 moves the quarter cutoff by up to +-5 % every sample.
constexpr double kProfondeurAleat = 0.05;
constexpr double kQuart = 0.25;
// Port 3 counts 4 x its first value of the frame.
constexpr float kEchelleModulationRes = 4.0f;
// Input noise and cutoff leak of the resonant ladder (single-precision factors).
constexpr float kFacteurFuite = 0.00125f;
constexpr float kFacteurBruit = 0.00005f;
// Their values at the saturated resonance 4.1.
constexpr double kFuiteSaturee = 0.0051249997662380364;
constexpr double kBruitSaturee = 0.014128803328512693;
// The ladder's random generator.
constexpr double kGraineLadder = 0.1;
constexpr double kFacteurLadder = 0.999;
// Stage frequencies below this are held there: a stage needs a positive frequency.
constexpr double kFreqEtageMin = 1e-3;
// Input weights (x[n-2], x[n-1], x[n]) of the four sub-steps of a sample.
constexpr double kPoidsSousPas[4][3] = {
    {0.28125, 0.875, -0.03125},
    {0.125, 1.5, -0.125},
    {0.03125, 2.375, -0.25125},
    {0.0, 0.0, 1.0}};
// Feedback saturation scale of the precise ladder variant for type 7.
constexpr double kSaturationPrecAleat = 10.0;
// The drive section's corner: 2 pi x 504 Hz, without pre-warping.
constexpr double kOmegaDrive = 3166.7253948185116;
constexpr double kAmortissementDrive = 1.4142135623730951;

// What one sample hands to the ladder's stages.
struct stEchantillonLadder {
    double x, G, K, F;  // input, input gain, feedback gain, stage frequency (Hz)
    double b, ab;       // the fast form's stage coefficients b and a x b
    float fNiveau;      // output level
};

// The ladder's state while the fast form runs a frame (kept in registers).
struct stEtatLadder {
    double u0, y0, y1, y2, y3;  // stage 1's previous input, the four previous outputs
    double x2, x1;              // x[n-2], x[n-1]
};

// The four sub-steps of one sample with b and a x b given, as
// CFiltreDynamique::SousPasLadder does them, arranged for a short path
// between the feedback arctangents.
//
// A stage's new output is b u + c, c = b u' - ab y' from its previous input
// and output, so the stages' new outputs are y_e = b^(e+1) u + d_e (e = 0..3,
// u the ladder input of the sub-step) with d_0 = c_0, d_e = b d_(e-1) + c_e.
// Within a sample, where b does not change, putting the previous outputs
// y'_e = b^(e+1) u' + d'_e into the c gives, with m = 1 - ab,
//     d_e = (e + 1) b^(e+1) m u' + sum over j < e of b^(e-j) m d'_j - ab d'_e,
// so the d follow the previous input alone. The first sub-step of a sample
// forms them from the stored outputs. With u = v - K atan(y'_3) (v the
// weighted input) and atan(y) = base + w + w t Q(t) (FonctionsRapides.h),
//     y_3 = (b^4 v + d_3 - b^4 K (base + w)) - (b^4 K w t) Q(t):
// between two arctangents only Q, one product and one sum wait.
inline double SousPasRapide(stEtatLadder& e, double x, double G, double K, double b, double ab) {
    using namespace fonctions_rapides;
    const double b2 = b * b, b3 = b2 * b, b4 = b2 * b2;
    const double kb = b4 * K;
    const double m = 1.0 - ab;
    const double bm = b * m, b2m = b2 * m, b3m = b3 * m;
    const double m1 = bm, m2 = 2.0 * b2m, m3 = 3.0 * b3m, m4 = 4.0 * b4 * m;
    // The first sub-step, from the stored previous inputs and outputs.
    const double c0 = b * e.u0 - ab * e.y0, c1 = b * e.y0 - ab * e.y1;
    const double c2 = b * e.y1 - ab * e.y2, c3 = b * e.y2 - ab * e.y3;
    double d0 = c0, d1 = b * c0 + c1, d2 = b * d1 + c2, d3 = (b3 * c0 + b2 * c1) + (b * c2 + c3);
    double y3 = e.y3, u = e.u0;
    const double gx2 = G * e.x2, gx1 = G * e.x1, gx = G * x;  // the weighted input is v = G (w . x)
    double somme = 0.0;
    for (int k = 0; k < 4; ++k) {
        if (k > 0) {
            const double n0 = m1 * u - ab * d0;
            const double n1 = m2 * u + bm * d0 - ab * d1;
            const double n2 = m3 * u + (b2m * d0 + bm * d1) - ab * d2;
            const double n3 = m4 * u + (b3m * d0 + b2m * d1) + (bm * d2 - ab * d3);
            d0 = n0;
            d1 = n1;
            d2 = n2;
            d3 = n3;
        }
        const double* p = kPoidsSousPas[k];
        const double v = p[0] * gx2 + p[1] * gx1 + p[2] * gx;
        if (K != 0.0) {
            double base;
            const double w = ReductionAtan(y3, base);
            const double t = w * w, wt = w * t;
            const double q = PolynomeAtan(t);
            u = v - K * (base + w + wt * q);
            y3 = (b4 * v + d3 - kb * (base + w)) - (kb * wt) * q;
        } else {
            u = v;
            y3 = b4 * v + d3;
        }
        somme += y3;
    }
    e.u0 = u;
    e.y0 = b * u + d0;
    e.y1 = b2 * u + d1;
    e.y2 = b3 * u + d2;
    e.y3 = y3;
    e.x2 = e.x1;
    e.x1 = x;
    return somme;
}
}  // namespace

CFiltreDynamique::CFiltreDynamique() { ++sCptInstance; }

CFiltreDynamique::~CFiltreDynamique() {
    Fin();
    if (--sCptInstance < 1) sCptInstance = 0;
}

int CFiltreDynamique::Init(float fFreqEch, int N, stTable* pTableAtan, stTable* pTablePuissance) {
    mTrame.Init(fFreqEch, N);
    mTableAtan = pTableAtan ? *pTableAtan : stTable{};
    iCompatibilite = 0;
    iType = kTypeDirect;
    iQualite_ = 0;
    iCalculExact = 0;
    RepartLadder();
    m12dB.Init(pTablePuissance, fFreqEch);
    ChgtFreq(fFreqEch);
    return 0;
}

void CFiltreDynamique::ChgtFreq(float fFreqEch) {
    mTrame.ChgtFreq(fFreqEch);
    m12dB.ChgtFreq(fFreqEch);
    for (int i = 0; i < kNbFreqLadder; ++i) {
        tFreqK[i] = sTableListeFreq[i] * mTrame.fK;
        tFreqDiffK[i] = sTableListeFreqDiff[i] * mTrame.fK;
    }
    CalculCoeffFiltreDrive();
}

void CFiltreDynamique::Fin() { mTrame.Fin(); }

void CFiltreDynamique::RepartLadder() {
    fResonanceEffective = 0.0f;
    dBruit = dFuite = 0.0;
    fQuartCoupure = 0.0f;
    iIndexFreq = iIndexRes = 0;
    fFracFreq = fFracRes = 0.0f;
    EffaceLadder();
    mAleatLadder.Regle(kGraineLadder, kFacteurLadder);
}

void CFiltreDynamique::EffaceLadder() {
    for (int m = 0; m < 4; ++m) dEntreePrec[m] = dSortiePrec[m] = 0.0;
    dHistorique[0] = dHistorique[1] = 0.0;
}

void CFiltreDynamique::RepareEtats() {
    mTrame.RepareNonFinis();
    for (int m = 0; m < 4; ++m) {
        RepareNonFini(dEntreePrec[m]);
        RepareNonFini(dSortiePrec[m]);
    }
    RepareNonFini(dHistorique[0]);
    RepareNonFini(dHistorique[1]);
}

void CFiltreDynamique::SetFiltre(float fCoupure, float fResonance, float, int iTypeFiltre,
                                 float fNiveau, float, int) {
    mTrame.fCoupureCible = fCoupure;
    mTrame.fResonanceCible = fResonance;
    iType = iTypeFiltre;
    mTrame.fNiveauCible = fNiveau;
}

void CFiltreDynamique::PrendCibles() {
    mTrame.PrendCibles();
    m12dB.PrendCibles();
}

void CFiltreDynamique::Restart() {
    PrendCibles();
    // The ladder keeps ringing from its stages and input history.
    mTrame.mSortie.Efface();
}

void CFiltreDynamique::RepartDuDebut() {
    Restart();
    // The jitter a filter draws follows from its start, not from what it
    // played.
    RepartLadder();
    m12dB.RepartDuDebut();
    mTrame.RepartDuDebut();
}

void CFiltreDynamique::Actif(int iOn) {
    if (mTrame.Bascule(iOn)) m12dB.PrendCibles();
}

void CFiltreDynamique::Traitement() { TraitementTrame(nullptr, mTrame.mCadence.N); }

void CFiltreDynamique::TraitementBuffer(float* pEntree, int iNb) {
    TraitementTrame(pEntree, mTrame.LongueurBloc(iNb));
}

int CFiltreDynamique::TraitementModulation() { return mTrame.MixModulations(mTrame.mCadence.N); }

void CFiltreDynamique::TraitementTrame(const float* pEntree, int n) {
    if (!DebutTrame(pEntree, n)) return;
    if (bDcEnAttente) mTrame.BloqueDc(mTrame.Travail(), n);
    FiltreType(n);
    FinTrame(n);
}

bool CFiltreDynamique::DebutTrame(const float* pEntree, int n) {
    bDcEnAttente = false;
    bool bEffacee;
    if (mTrame.mSortie.AuRepos(mTrame.iActif != 0, &bEffacee)) {
        if (bEffacee) {
            mTrame.fEtatDc = 0.0f;
            m12dB.EffaceMemoires();
            EffaceLadder();
        }
        return false;
    }
    if (n <= 0) return false;
    RepareEtats();
    mTrame.GlisseParametres();
    mTrame.MixModulations(n);
    if (pEntree) {
        mTrame.CopieAudio(pEntree, n);
    } else {
        bDcEnAttente = mTrame.MixAudioSansDc(n);
    }
    return true;
}

bool CFiltreDynamique::TraitementAvantFiltre() {
    iNbTrame = mTrame.mCadence.N;
    return DebutTrame(nullptr, iNbTrame);
}

void CFiltreDynamique::TraitementEnParallele(CFiltreDynamique* const* tFiltres, int nb) {
    if (nb <= 0) return;
    // Every filter's frame has the length of the first one's (an owner's
    // frame); one of another length runs alone.
    const int n = tFiltres[0]->iNbTrame;
    // The DC blockers, four filters at a time, the rest one by one.
    CTrameFiltreVoix<4>* tDc[4];
    int nDc = 0;
    for (int k = 0; k < nb; ++k) {
        CFiltreDynamique& f = *tFiltres[k];
        if (!f.bDcEnAttente) continue;
        f.bDcEnAttente = false;
        if (f.iNbTrame != n) {
            f.mTrame.BloqueDc(f.mTrame.Travail(), f.iNbTrame);
            continue;
        }
        tDc[nDc++] = &f.mTrame;
        if (nDc == 4) {
            CTrameFiltreVoix<4>::BloqueDcQuatre(tDc, n);
            nDc = 0;
        }
    }
    for (int k = 0; k < nDc; ++k) tDc[k]->BloqueDc(tDc[k]->Travail(), n);
    // The two-pole sections two at a time, the other types one by one.
    CFiltreDynamique* pSeul = nullptr;
    for (int k = 0; k < nb; ++k) {
        CFiltreDynamique& f = *tFiltres[k];
        if (f.iType != kType12dB || f.iNbTrame != n) {
            f.FiltreType(f.iNbTrame);
        } else if (pSeul == nullptr) {
            pSeul = &f;
        } else {
            CFiltre12dBVoix::Filtre12DbDeux(pSeul->Section12dB(), f.Section12dB(), n);
            pSeul = nullptr;
        }
    }
    if (pSeul != nullptr) pSeul->Filtre12Db(n);
    for (int k = 0; k < nb; ++k) tFiltres[k]->FinTrame(tFiltres[k]->iNbTrame);
}

void CFiltreDynamique::FinTrame(int n) {
    ApresFiltre(n);
    mTrame.mSortie.iAEffacer = 1;
}

void CFiltreDynamique::FiltreType(int n) {
    switch (iType) {
        case kTypeLadderAleat:
        case kTypeLadder: CalculFiltreMLadder(n); break;
        case kType12dB: Filtre12Db(n); break;
        default: break;
    }
}

void CFiltreDynamique::ApresFiltre(int n) {
    if (mTrame.TrameCalme(n)) {
        m12dB.PurgeSorties();
        for (int m = 0; m < 4; ++m) {
            Annule(dEntreePrec[m]);
            Annule(dSortiePrec[m]);
        }
    }
}

void CFiltreDynamique::Filtre12Db(int n) {
    const CFiltre12dBVoix::stVoieSection v = Section12dB();
    m12dB.Filtre12Db(v.w, n, v.fNiveauCible, *v.pNiveau, v.fCoefControle, v.fCoefNiveau,
                     CFiltre12dBVoix::kSortieBornee);
}

CFiltre12dBVoix::stVoieSection CFiltreDynamique::Section12dB() {
    m12dB.Prepare(mTrame.fCoupure, mTrame.fResonance, mTrame.Coupures(), mTrame.Resonances(),
                  mTrame.iCoupureParEchantillon);
    return {&m12dB, mTrame.Travail(), mTrame.fNiveauCible, &mTrame.fNiveau, mTrame.fCoefControle,
            mTrame.fCoefNiveau};
}

void CFiltreDynamique::PositionResonance() {
    const float R = fResonanceEffective;
    int j = kNbResLadder - 1;
    while (j > 0 && R < sTableListeRes[j]) --j;
    iIndexRes = j;
    fFracRes = j < kNbResLadder - 1 ? (sTableListeRes[j] - R) / sTableListeResDiff[j] : 0.0f;
    const int jh = j < kNbResLadder - 1 ? j + 1 : j;
    const double g = fFracRes;
    for (int c = 0; c < kNbFreqLadder; ++c) {
        tLigneFreq[c] = (1.0 - g) * sTableAdrFreqSeparationTable[j][c] + g * sTableAdrFreqSeparationTable[jh][c];
        tLigneC[c] = (1.0 - g) * sTableAdrCSeparationTable[j][c] + g * sTableAdrCSeparationTable[jh][c];
        tLigneL[c] = (1.0 - g) * sTableAdrLSeparationTable[j][c] + g * sTableAdrLSeparationTable[jh][c];
    }
}

void CFiltreDynamique::PositionFrequence(float q) {
    int i = kNbFreqLadder - 1;
    while (i >= 0 && q < tFreqK[i]) --i;
    if (i == kNbFreqLadder - 1) {
        fFracFreq = 0.0f;
    } else {
        // Below the first breakpoint (above 44100 Hz) the first interval's line is extended.
        if (i < 0) i = 0;
        fFracFreq = (tFreqK[i] - q) / tFreqDiffK[i];
    }
    iIndexFreq = i;
}

void CFiltreDynamique::ResonanceTrame() {
    float R = mTrame.fResonance + kEchelleModulationRes * mTrame.Resonances()[0];
    if (R >= kResonanceMax) {
        R = kResonanceSaturee;
        dFuite = kFuiteSaturee;
        dBruit = kBruitSaturee;
    } else if (!(R > 0.0f)) {  // a NaN resonance runs the ladder without feedback
        R = 0.0f;
        dFuite = dBruit = 0.0;
    } else {
        const double r = R;
        dFuite = static_cast<double>(kFacteurFuite) * r;
        dBruit = static_cast<double>(kFacteurBruit) * (r * r * r * r);
    }
    fResonanceEffective = R;
    PositionResonance();
}

void CFiltreDynamique::CalculFiltreMLadder(int n) {
    if (iCalculExact != 0)
        Ladder<true>(n);
    else
        Ladder<false>(n);
}

// The ladder over n samples of the work buffer. The exact form calls the
// standard arctangent and power and runs the stages one after the other; the
// fast form (bExact false) gives the same output within rounding and the
// stated errors of the fast functions: the power of two and the arctangent of
// FonctionsRapides.h, the frequency interval searched from the previous
// sample's, and the four stages of a sub-step resolved at once.
template <bool bExact>
void CFiltreDynamique::Ladder(int n) {
    ResonanceTrame();
    const float R = fResonanceEffective;

    const double dEchelle = iCompatibilite != 0 ? kEchelleCompatibilite : 1.0;
    const double dExposant = dEchelle * kLog2RapportDemiTon;
    const double dProfondeur = iType == kTypeLadderAleat ? kProfondeurAleat : 0.0;
    const double dRes = R;
    const bool bResonant = R != 0.0f;
    const double dFreqSurPi = mTrame.mCadence.fFreqEch / kPi;  // 2 x rate / 2 pi
    // The tables' stage frequencies stand for 44100 Hz, like their breakpoints.
    const double dK = mTrame.fK;
    const float* pCoupure = mTrame.Coupures();
    float* w = mTrame.Travail();
    const float fNiveauVise = 0.5f * mTrame.fNiveauCible;
    const float fCoefNiveau = mTrame.fCoefNiveau;
    const float fCoupure = mTrame.fCoupure;
    constexpr int kDernier = kNbFreqLadder - 1;

    // The values stepped every sample live in locals for the frame.
    CLogistique aleat = mAleatLadder;
    float fNiveau = mTrame.fNiveau;
    float q = fQuartCoupure;

    // What sample i hands to the stages: its input, input gain G, feedback
    // gain K, stage frequency F and the output level.
    auto echantillon = [&](int i) {
        stEchantillonLadder s;
        const double r = aleat.Suivant();
        const double alea = 2.0 * r - 1.0;
        // Cutoff and the stage cutoff, a quarter of it.
        const float m = pCoupure[i];
        float fc = fCoupure;
        if (m != 0.0f) {
            fc = bExact ? static_cast<float>(fCoupure * std::pow(kRapportDemiTon, m * dEchelle))
                        : static_cast<float>(fCoupure * fonctions_rapides::Exp2Rapide(m * dExposant));
        }
        q = static_cast<float>((1.0 - alea * dProfondeur) * kQuart * fc);
        q = BorneSure(q, kQuartCoupureMin, kQuartCoupureMax);
        fNiveau += (fNiveauVise - fNiveau) * fCoefNiveau;
        Annule(fNiveau);
        s.fNiveau = fNiveau;

        // Table corrections at this stage cutoff. The fast form walks from the
        // previous sample's interval to the highest breakpoint at or below q
        // (the first one when q is below them all), the one the search from
        // the top finds: the stage cutoff moves little from sample to sample.
        if (bExact) {
            PositionFrequence(q);
        } else {
            int c = iIndexFreq;
            while (c < kDernier && q >= tFreqK[c + 1]) ++c;
            while (c > 0 && q < tFreqK[c]) --c;
            iIndexFreq = c;
            fFracFreq = c == kDernier ? 0.0f : (tFreqK[c] - q) / tFreqDiffK[c];
        }
        const int c = iIndexFreq;
        const double f = fFracFreq;
        if (c == kDernier) {
            s.G = tLigneL[c];
            s.F = tLigneFreq[c];
            s.K = bResonant ? dRes * tLigneC[c] : 0.0;
        } else {
            s.G = (1.0 - f) * tLigneL[c] + f * tLigneL[c + 1];
            s.F = (1.0 - f) * tLigneFreq[c] + f * tLigneFreq[c + 1];
            s.K = bResonant ? dRes * ((1.0 - f) * tLigneC[c] + f * tLigneC[c + 1]) : 0.0;
        }
        s.F = std::max(s.F * dK, kFreqEtageMin);

        // Input, with the resonant ladder's noise and cutoff leak.
        s.x = w[i];
        if (bResonant) s.x += alea * dBruit + BorneSure(m, -1.0f, 1.0f) * dFuite;
        return s;
    };

    // Bilinear one-pole at F, run four times per sample (a stage at about 4 F):
    // a = 1 - 2 rate / (2 pi F), b = 1 / (2 - a) = F / (F + rate / pi).
    if constexpr (bExact) {
        for (int i = 0; i < n; ++i) {
            const stEchantillonLadder s = echantillon(i);
            const double a = 1.0 - dFreqSurPi / s.F;
            w[i] = static_cast<float>(s.fNiveau * SousPasLadder(s.x, s.G, s.K, a, 1.0));
        }
    } else {
        // The samples' values first, a block at a time, then the stages: the
        // stages' long chain of dependent steps then runs without the
        // per-sample work in between.
        stEtatLadder e{dEntreePrec[0], dSortiePrec[0], dSortiePrec[1], dSortiePrec[2], dSortiePrec[3],
                       dHistorique[0], dHistorique[1]};
        constexpr int kBloc = 64;
        stEchantillonLadder bloc[kBloc];
        for (int i0 = 0; i0 < n; i0 += kBloc) {
            const int nb = std::min(kBloc, n - i0);
            for (int j = 0; j < nb; ++j) {
                stEchantillonLadder& s = bloc[j];
                s = echantillon(i0 + j);
                const double inv = 1.0 / (s.F + dFreqSurPi);
                s.b = s.F * inv;
                s.ab = (s.F - dFreqSurPi) * inv;
            }
            for (int j = 0; j < nb; ++j) {
                const stEchantillonLadder& s = bloc[j];
                w[i0 + j] = static_cast<float>(s.fNiveau * SousPasRapide(e, s.x, s.G, s.K, s.b, s.ab));
            }
        }
        dEntreePrec[0] = e.u0;
        dEntreePrec[1] = dSortiePrec[0] = e.y0;
        dEntreePrec[2] = dSortiePrec[1] = e.y1;
        dEntreePrec[3] = dSortiePrec[2] = e.y2;
        dSortiePrec[3] = e.y3;
        dHistorique[0] = e.x2;
        dHistorique[1] = e.x1;
    }

    mAleatLadder = aleat;
    mTrame.fNiveau = fNiveau;
    fQuartCoupure = q;
}

void CFiltreDynamique::CalculFiltreMLadderPrec(int n) {
    ResonanceTrame();
    const float R = fResonanceEffective;
    const double dRes = R;
    const bool bResonant = R != 0.0f;
    // Feedback saturation s atan(y / s), the output divided by s.
    const double sat = iType == kTypeLadderAleat ? kSaturationPrecAleat : 1.0;
    const double dQuatreFreqSurPi = 4.0 * mTrame.mCadence.fFreqEch / kPi;  // 8 x rate / 2 pi
    const float* pCoupure = mTrame.Coupures();
    float* w = mTrame.Travail();
    const float fNiveauVise = 0.5f * mTrame.fNiveauCible;
    constexpr int kDernier = kNbFreqLadder - 1;
    for (int i = 0; i < n; ++i) {
        double alea = 0.0;
        if (bResonant) alea = 2.0 * mAleatLadder.Suivant() - 1.0;
        const float m = pCoupure[i];
        float fc = static_cast<float>(mTrame.fCoupure * std::pow(kRapportDemiTon, static_cast<double>(m)));
        fc = BorneSure(fc, kQuartCoupureMin, kQuartCoupureMax);
        fQuartCoupure = static_cast<float>(kQuart * fc);
        mTrame.fNiveau += (fNiveauVise - mTrame.fNiveau) * mTrame.fCoefNiveau;
        Annule(mTrame.fNiveau);
        PositionFrequence(fQuartCoupure);
        const int c = iIndexFreq;
        const double f = c == kDernier ? 0.0 : fFracFreq;
        const int c1 = c == kDernier ? c : c + 1;
        const double G = (1.0 - f) * tLigneL[c] + f * tLigneL[c1];
        const double K = bResonant ? dRes * ((1.0 - f) * tLigneC[c] + f * tLigneC[c1]) / G : 0.0;
        double x = w[i];
        if (bResonant) x += alea * dBruit + BorneSure(m, -1.0f, 1.0f) * dFuite;
        // One-pole at the full cutoff for four times the rate.
        const double a = 1.0 - dQuatreFreqSurPi / fc;
        const double somme = SousPasLadder(x, G, K, a, sat);
        w[i] = static_cast<float>(mTrame.fNiveau * somme / sat);
    }
}

// The four sub-steps of one ladder sample: the input interpolated between the
// two previous samples and x with the sub-step weights and scaled by G, less
// the feedback K s atan(y / s) of the last stage (s = 1: K atan(y)), through
// four bilinear one-pole stages of pole a. Answers the sum of the last
// stage's four outputs and moves the input history on by x.
double CFiltreDynamique::SousPasLadder(double x, double G, double K, double a, double sat) {
    const double b = 1.0 / (2.0 - a);
    const double x2 = dHistorique[0], x1 = dHistorique[1];
    double somme = 0.0;
    for (int k = 0; k < 4; ++k) {
        const double* p = kPoidsSousPas[k];
        double u = G * (p[0] * x2 + p[1] * x1 + p[2] * x);
        if (K != 0.0) u -= K * sat * std::atan(dSortiePrec[3] / sat);
        for (int e = 0; e < 4; ++e) {
            const double y = (dEntreePrec[e] + u - a * dSortiePrec[e]) * b;
            dEntreePrec[e] = u;
            dSortiePrec[e] = y;
            u = y;
        }
        somme += dSortiePrec[3];
    }
    dHistorique[0] = x1;
    dHistorique[1] = x;
    return somme;
}

// Bilinear reading of a separation table (one row per resonance index, one
// column per frequency index) at the current frequency and resonance places.
double CFiltreDynamique::LectureSeparation(const float* const* pLignes) const {
    auto ligne = [&](int j) {
        const float* t = pLignes[j];
        const int i = iIndexFreq;
        return i >= kNbFreqLadder - 1 ? t[kNbFreqLadder - 1]
                                      : (1.0 - fFracFreq) * t[i] + fFracFreq * t[i + 1];
    };
    const int j = iIndexRes, jh = j < kNbResLadder - 1 ? j + 1 : j;
    return (1.0 - fFracRes) * ligne(j) + fFracRes * ligne(jh);
}

double CFiltreDynamique::FreqSprt4() const {
    return 2.0 * kPi * mTrame.fK * LectureSeparation(sTableAdrFreqSeparationTable);
}

double CFiltreDynamique::C_Sprt4() const { return LectureSeparation(sTableAdrCSeparationTable); }

double CFiltreDynamique::L_Sprt4() const { return LectureSeparation(sTableAdrLSeparationTable); }

void CFiltreDynamique::CalculCoeffFiltreDrive() {
    // Two-pole low-pass w^2 / (s^2 + sqrt2 w s + w^2) by the bilinear transform,
    // with c = w x half the sample period (no pre-warping).
    const double c = 0.5 * mTrame.mCadence.fPeriode * kOmegaDrive;
    const double a0 = 1.0 + kAmortissementDrive * c + c * c;
    tCoeffDrive[0] = c;
    tCoeffDrive[1] = c * c / a0;                                   // b0
    tCoeffDrive[2] = 2.0 * c * c / a0;                             // b1
    tCoeffDrive[3] = c * c / a0;                                   // b2
    tCoeffDrive[4] = 2.0 * (c * c - 1.0) / a0;                     // a1
    tCoeffDrive[5] = (1.0 - kAmortissementDrive * c + c * c) / a0;  // a2
    tCoeffDrive[6] = 1.0 / a0;
}
