/*
 * A stereo chorus built on two delay lines that share one LFO table across four sine LFOs. The
 * "Reglage" members hold the targets set by SetParamChorus and SetFreqChorus, and the current
 * values glide toward them sample by sample. Each Traitement or TraitementMono block first takes
 * the rate modulation and the per-type base delay, then TraitementSelonType repairs any non-finite
 * state and runs one algorithm. Types 0 to 2 go through BoucleLongue, and types 3 to 5 go through
 * a synthex variant chosen by quality. Init must come first, and Fin undoes it in reverse.
 */
#include "dsp/effects/CChorus.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kTempsA100Ms = 100.0;      // depth, mix, base delay and spread glides
constexpr double kTempsAttaqueInitMs = 1.0;  // compander attack until SetParamChorus
constexpr double kTempsAttaqueMs = 2.0;
constexpr double kTempsAttaqueRapideMs = 0.05;  // at quality 1
constexpr double kTempsRelacheMs = 62.0;
constexpr double kTempsSuiveurMs = 28.5;
constexpr float kFreqLfoInit = 0.15f;
constexpr float kGraines[4] = {0.2f, 0.1f, 0.3f, 0.15f};
constexpr float kBaseLongueMs = 50.0f;  // types 0 to 2, and every type in mono
constexpr float kBaseCourteMs = 7.0f;   // types 3 to 5 in stereo
constexpr float kBaseSynthexMs = 1.5f;
constexpr float kFreqRateMin = 1e-6f, kFreqRateMax = 100.0f;
constexpr float kSeuilEcart = 1e-37f;
constexpr double kBruitBas = 1e-16, kBruitHaut = 0.9999999999999999;
constexpr double kBruitDepart = 0.1;
constexpr float kNiveauSuiviDepart = 0.5f;
// Rate modulation beyond this many semitones (100 octaves) already pins the
// rate to one of its bounds; the bound keeps the fast power in its range.
constexpr float kDemiTonsRateMax = 1200.0f;

// Analog prototypes (a2 s^2 + a1 s + a0) / (b2 s^2 + b1 s + b0) of the five
// sections, Q = 0.707. For the low- and high-passes the s^2 coefficient is
// 1 / w0^2 and the s coefficient 1 / (0.707 w0); the band-pass has unity gain
// at 50 Hz.
struct stPrototype {
    float a2, a1, a0, b2, b1, b0;
};
constexpr stPrototype kPrototypes[CChorus::kNbSections] = {
    {0.0f, 0.0f, 1.0f, 1.5831434e-9f, 5.6278262e-5f, 1.0f},        // low-pass 4000 Hz
    {1.0132118e-9f, 0.0f, 0.0f, 1.0132118e-9f, 4.5022614e-5f, 1.0f},  // high-pass 5000 Hz
    {0.0f, 0.0f, 1.0f, 1.1257909e-10f, 1.5007538e-5f, 1.0f},       // low-pass 15000 Hz
    {1.0132118e-5f, 0.0f, 0.0f, 1.0132118e-5f, 0.004502261f, 1.0f},   // high-pass 50 Hz
    {0.0f, 444.3554f, 0.0f, 1.0f, 444.3554f, 98696.05f},           // band-pass 50 Hz
};

inline float Glisse(float fEnCours, float fCible, float a) { return fEnCours - (fEnCours - fCible) * a; }
}  // namespace

// Sets every rate-dependent coefficient and resets all state. fBase starts at 5 ms while its
// target is 50 ms, so the base glides up from the first frames. tCopieMono gets at least one
// sample even when n ≤ 0, so the TraitementMono loop still advances.
int CChorus::Init(float fFreq, int n) {
    N = n;
    fFreqEch = fFreq;
    fEchParMs = fFreq / 1000.0f;
    // A zero rate gives a period of 1 instead of a division by zero, which keeps the bilinear
    // coefficients finite.
    fPeriode = fFreq == 0.0f ? 1.0f : 1.0f / fFreq;
    iEntreeGauche = 0;
    fA100 = CoefLissage(kTempsA100Ms, fEchParMs);
    fCoefAttaque = CoefLissage(kTempsAttaqueInitMs, fEchParMs);
    fCoef62 = CoefLissage(kTempsRelacheMs, fEchParMs);
    fCoef28 = CoefLissage(kTempsSuiveurMs, fEchParMs);
    for (CGestionFifo* l : {&mLigne1, &mLigne2}) {
        l->Init(fFreq, kLongueurLigneMs);
        l->SetTypeInterp(CGestionFifo::kInterpSpline);
        l->SetTaileBBD(kTailleBBD);
        l->DemarreRampeEntree();
    }
    // Only the first LFO builds its own table; the other three read its address and size, so
    // tLfo[0] must be initialised before them.
    tLfo[0].Init(fFreq, 1, nullptr, CLfoSin::kTailleDefaut, kGraines[0]);
    for (int i = 1; i < 4; ++i)
        tLfo[i].Init(fFreq, 1, tLfo[0].GetAdrTableSinus(), tLfo[0].GetTailleTableSinus(), kGraines[i]);
    for (CLfoSin& l : tLfo) l.SetFrequence(kFreqLfoInit);
    fProf = fProfReglage = 1.0f;
    fBaseReglage = kBaseLongueMs;
    fBase = 5.0f;
    fFreqReglage = fFreqEnCours = kFreqLfoInit;
    fMixReglage = fMix = 1.0f;
    fEcartReglage = 1.0f;
    dEcart = 1.0;
    iType = 0;
    for (int c = 0; c < 2; ++c) tNiveauSuivi[c] = tSuiveur[c] = kNiveauSuiviDepart;
    dBruit = dBruitPrec = kBruitDepart;
    CalculCoeffFiltres();
    mEntrees.Init(N);
    iMarqueRate = 0;
    fSommeRate = 0.0f;
    iQualite = 0;
    iSousMode = 0;
    iChange = 0;
    tCopieMono.assign(static_cast<size_t>(N > 0 ? N : 1), 0.0f);
    return 0;
}

// Recomputes what Init derived from the rate but keeps the settings. The attack follows the
// current quality, as in SetParamChorus. CalculCoeffFiltres also clears the filter states.
void CChorus::ChgtFreq(float fFreq) {
    fFreqEch = fFreq;
    fEchParMs = fFreq / 1000.0f;
    fPeriode = fFreq == 0.0f ? 1.0f : 1.0f / fFreq;
    fA100 = CoefLissage(kTempsA100Ms, fEchParMs);
    fCoefAttaque = CoefLissage(iQualite == 1 ? kTempsAttaqueRapideMs : kTempsAttaqueMs, fEchParMs);
    fCoef62 = CoefLissage(kTempsRelacheMs, fEchParMs);
    fCoef28 = CoefLissage(kTempsSuiveurMs, fEchParMs);
    mLigne1.ChgtFreq(fFreq);
    mLigne2.ChgtFreq(fFreq);
    for (CLfoSin& l : tLfo) l.ChgtFreq(fFreq);
    CalculCoeffFiltres();
}

void CChorus::Restart() {
    // Emptied lines: the first chorus voices rise from silence.
    for (CGestionFifo* l : {&mLigne1, &mLigne2}) {
        l->ReInitFifo();
        l->DemarreRampeEntree();
    }
}

// Jumps the current depth, mix, base and spread to their targets with no glide. dEcart is stored
// as half the setting, the same scale GlisseEcart glides toward.
void CChorus::PrendCibles() {
    PrendCiblesEntrees();
    fProf = fProfReglage;
    fMix = fMixReglage;
    fBase = fBaseReglage;
    dEcart = 0.5 * fEcartReglage;
}

// Returns the running state to its start (lines, LFO phases, followers, filters, noise, rate mark)
// while keeping the settings and coefficients.
void CChorus::RepartDuDebut() {
    Restart();
    for (CLfoSin& l : tLfo) l.RepartDuDebut();
    for (int c = 0; c < 2; ++c) tNiveauSuivi[c] = tSuiveur[c] = kNiveauSuiviDepart;
    for (stEtatFiltreChorus& e : tEtats) e.Efface();
    dBruit = dBruitPrec = kBruitDepart;
    iMarqueRate = 0;
    fSommeRate = 0.0f;
}

void CChorus::Fin() {
    mEntrees.Fin();
    mLigne1.Fin();
    mLigne2.Fin();
    // The first LFO owns the table the others read: it goes last.
    for (int i = 3; i >= 0; --i) tLfo[i].Fin();
    std::vector<float>().swap(tCopieMono);
}

void CChorus::AllocationFifo() {
    mLigne1.AllocationFifo();
    mLigne2.AllocationFifo();
}

void CChorus::LiberationFifo() {
    mLigne1.LiberationFifo();
    mLigne2.LiberationFifo();
}

void CChorus::CalculCoeffFiltres() {
    // Bilinear transform s = (1/c)(1 - z^-1)/(1 + z^-1), c = T/2, without
    // prewarping, in single precision.
    const float c = fPeriode * 0.5f;
    const float c2 = c * c;
    for (int s = 0; s < kNbSections; ++s) {
        const stPrototype& p = kPrototypes[s];
        stCoeffChorus& k = tCoeff[s];
        // a0 keeps the unnormalised denominator, and the other five coefficients are divided by
        // it. At 44.1 kHz the 4000 Hz low-pass gives c ≈ 1.134e-5, a0 ≈ 2.350e-9 and b0 = b2 ≈
        // 0.0547, b1 ≈ 0.1094. Its numerator and denominator both sum to 4c²/a0, so DC gain is 1.
        k.a0 = p.b2 + p.b1 * c + p.b0 * c2;
        k.b0 = (p.a2 + p.a1 * c + p.a0 * c2) / k.a0;
        k.b1 = 2.0f * (p.a0 * c2 - p.a2) / k.a0;
        k.b2 = (p.a2 - p.a1 * c + p.a0 * c2) / k.a0;
        k.a1 = 2.0f * (p.b0 * c2 - p.b2) / k.a0;
        k.a2 = (p.b2 - p.b1 * c + p.b0 * c2) / k.a0;
    }
    // The section states restart from zero under the new coefficients.
    for (stEtatFiltreChorus& e : tEtats) e.Efface();
}

void CChorus::SetParamChorus(float fBaseMs, float fProfondeur, float fMixNouveau, int iTypeNouveau,
                             int iQualiteNouvelle, float fEcart) {
    fBaseReglage = fBaseMs;
    // Depth is capped at 1 but not floored.
    fProfReglage = std::min(1.0f, fProfondeur);
    fMixReglage = fMixNouveau;
    fEcartReglage = fEcart;
    iType = iTypeNouveau;
    // Makes the next Traitement reapply the LFO frequencies even if the rate is unchanged.
    iChange = 1;
    iQualite = iQualiteNouvelle;
    fCoefAttaque = CoefLissage(iQualite == 1 ? kTempsAttaqueRapideMs : kTempsAttaqueMs, fEchParMs);
    // Only types 3 to 5 set the sub-mode; any other type keeps the previous one.
    if (iType == 3) iSousMode = 0;
    else if (iType == 4) iSousMode = 1;
    else if (iType == 5) iSousMode = 2;
}

void CChorus::AppliqueFreqLfo(float r, bool bDepuisReglage) {
    const double dr = r;
    double k2, k4;
    if (iQualite <= 0) {
        if (iSousMode == 2) {
            k2 = 2.1;
            k4 = bDepuisReglage ? 2.103 : 2.101;
        } else {
            k2 = 0.11;
            k4 = 0.111;
        }
    } else if (iSousMode == 0) {
        k2 = 1.42;
        k4 = 1.43;
    } else if (iSousMode == 1) {
        k2 = 1.284;
        k4 = 1.285;
    } else {
        k2 = 9.46;
        k4 = 9.461;
    }
    tLfo[0].SetFrequence(r);
    tLfo[1].SetFrequence(static_cast<float>(dr * k2));
    tLfo[2].SetFrequence(static_cast<float>(dr * 1.01));
    tLfo[3].SetFrequence(static_cast<float>(dr * k4));
}

void CChorus::SetFreqChorus(float fFreq) {
    fFreqReglage = fFreq;
    AppliqueFreqLfo(fFreq, true);
}

// Once an event reaches the rate port, iMarqueRate stays 1 until RepartDuDebut or Init, and every
// later block takes the modulated path.
void CChorus::TraitModulationRate() {
    const auto& port = mEntrees.Port(kPortRate);
    if (port.iNb > 0) iMarqueRate = 1;
    // A non-finite sum reads as 0 semitones.
    fSommeRate = FiniOuZero(port.SommePremieres());
}

void CChorus::RepareEtats() {
    // Once per frame: a state that became non-finite starts again from its
    // rest value. The lines need no scan: they are repaired as they are written.
    for (stEtatFiltreChorus& e : tEtats)
        for (float* v : {&e.y1, &e.y2, &e.x1, &e.x2}) RepareNonFini(*v);
    for (int c = 0; c < 2; ++c) {
        if (!std::isfinite(tNiveauSuivi[c])) tNiveauSuivi[c] = kNiveauSuiviDepart;
        if (!std::isfinite(tSuiveur[c])) tSuiveur[c] = kNiveauSuiviDepart;
    }
    for (float* v : {&fProf, &fMix, &fBase}) RepareNonFini(*v);
    RepareNonFini(dEcart);
    if (!std::isfinite(dBruit) || !std::isfinite(dBruitPrec)) dBruit = dBruitPrec = kBruitDepart;
}

void CChorus::Traitement(float* pEntreeG, float* pEntreeD, float* pSortieG, float* pSortieD,
                         int iNb) {
    TraitModulationRate();
    if (iMarqueRate) {
        // The semitone sum is bounded before the power, and the resulting frequency is then held
        // to 1e-6 to 100 Hz.
        const float fDemiTons = BorneSure(fSommeRate, -kDemiTonsRateMax, kDemiTonsRateMax);
        float r = static_cast<float>(fFreqReglage * mOptim.PowDouziemeDeux(fDemiTons));
        r = BorneSure(r, kFreqRateMin, kFreqRateMax);
        fFreqEnCours = r;
        AppliqueFreqLfo(r, false);
    } else if (fFreqEnCours != fFreqReglage || iChange != 0) {
        fFreqEnCours = fFreqReglage;
        iChange = 0;
        AppliqueFreqLfo(fFreqEnCours, false);
    }
    // The base target is forced every block by type; a type outside 0..5 leaves it as it was.
    if (iType >= 0 && iType <= 2) fBaseReglage = kBaseLongueMs;
    else if (iType >= 3 && iType <= 5) fBaseReglage = kBaseCourteMs;
    TraitementSelonType(pEntreeG, pEntreeD, pSortieG, pSortieD, iNb);
}

// Mono always uses the long base. The work goes in chunks the size of the copy buffer, so with a
// 256-sample buffer, 600 samples run as 256, 256 and 88. Both outputs point to the same buffer, so
// the sample kept is the right-channel value, written last.
void CChorus::TraitementMono(float* pEntree, float* pSortie, int iNb) {
    fBaseReglage = kBaseLongueMs;
    if (iType < 0 || iType > 5) return;  // nothing processed: the buffer passes
    // The algorithms read each input after writing the left output; in mono
    // one buffer is all four, so they work from a copy of the dry input.
    const int n = static_cast<int>(tCopieMono.size());
    for (int d = 0; d < iNb; d += n) {
        const int m = std::min(n, iNb - d);
        std::copy(pEntree + d, pEntree + d + m, tCopieMono.data());
        float* c = tCopieMono.data();
        TraitementSelonType(c, c, pSortie + d, pSortie + d, m);
    }
}

void CChorus::TraitementSelonType(float* pEntreeG, float* pEntreeD, float* pSortieG,
                                  float* pSortieD, int iNb) {
    // Runs before every algorithm, so each frame starts from finite filter, follower, glide and
    // noise states.
    RepareEtats();
    switch (iType) {
        case 0: Traitement0(pEntreeG, pEntreeD, pSortieG, pSortieD, iNb); break;
        case 1: Traitement1(pEntreeG, pEntreeD, pSortieG, pSortieD, iNb); break;
        case 2: Traitement2(pEntreeG, pEntreeD, pSortieG, pSortieD, iNb); break;
        case 3:
        case 4:
        case 5:
            // At quality 0 or below the synthex algorithm runs; above it, the four-tap compander
            // algorithm runs, fed from the left input alone when iEntreeGauche is set.
            if (iQualite <= 0)
                Traitement3synthex(pEntreeG, pEntreeD, pSortieG, pSortieD, iNb);
            else if (iEntreeGauche)
                Traitement4synthexGauche(pEntreeG, pEntreeD, pSortieG, pSortieD, iNb);
            else
                Traitement4synthex(pEntreeG, pEntreeD, pSortieG, pSortieD, iNb);
            break;
        default: break;  // unknown type: the buffers pass unchanged
    }
}

void CChorus::GlisseCommun() {
    // A one-pole step toward the target. With current 0, target 1 and a = 0.01, the new value is
    // 0.01.
    fProf = Glisse(fProf, fProfReglage, fA100);
    fMix = Glisse(fMix, fMixReglage, fA100);
    Annule(fMix);
    fBase = Glisse(fBase, fBaseReglage, fA100);
}

void CChorus::FinDeTrame() {
    Annule(fProf);
    Annule(fMix);
}

// Glides spread, depth and mix but not the base: the synthex path sets fBase itself and
// Traitement4 does not read it.
void CChorus::GlisseEcart() {
    dEcart = dEcart - (dEcart - 0.5 * fEcartReglage) * fA100;
    fProf = Glisse(fProf, fProfReglage, fA100);
    fMix = Glisse(fMix, fMixReglage, fA100);
}

void CChorus::FinTrameEcart() {
    // A spread below 1e-37 is flushed to zero, leaving the two channels unmixed at the balance
    // point.
    if (std::fabs(dEcart) < kSeuilEcart) dEcart = 0.0;
    FinDeTrame();
}

void CChorus::Traitement0(float* inG, float* inD, float* outG, float* outD, int iNb) {
    auto pas = [&](int k, float xG, float xD, float l1, float l2, float m, float d) {
        // Dry level falls from 1 at m = 0 to 0 at m = 0.5. h rises to 0.5 and falls back, so m =
        // 0.25 gives dry 0.5, h 0.25, and m = 0.75 gives dry 0, h 0.25.
        const float fSec = std::max(0.0f, 1.0f - 2.0f * m);
        const float h = m < 0.5f ? m : 1.0f - m;
        const float mu = -2.0f * l1 + 0.2f * l2;
        // Both lines are read before they are written. The filtered taps feed back at 0.5 and
        // 0.25, and the second line reads 0.1 ms later than the first.
        const float rA = static_cast<float>(mLigne1.SortieFifo(mu * d + fBase));
        const float rB = static_cast<float>(mLigne2.SortieFifo(fBase + 0.1f + mu * d));
        const float fA = tEtats[0].Filtre(rA, tCoeff[kPasseBas4k]);
        const float fB = tEtats[1].Filtre(rB, tCoeff[kPasseBas4k]);
        mLigne1.EntreeFifo(xG + 0.5f * fA);
        mLigne2.EntreeFifo(xD + 0.25f * fB);
        const float hG = tEtats[2].Filtre(xG, tCoeff[kPasseHaut5k]);
        const float hD = tEtats[3].Filtre(xD, tCoeff[kPasseHaut5k]);
        const float d2 = d * d;
        outG[k] = fSec * xG + 0.5f * h * hG + m * ((1.0f + d2 * l2) * fA + (1.0f + d2 * l1) * fB);
        outD[k] = fSec * xD + 0.5f * h * hD + m * ((1.0f - d2 * l2) * fA + (1.0f - d2 * l1) * fB);
    };
    BoucleLongue(inG, inD, iNb, pas);
}

void CChorus::Traitement1(float* inG, float* inD, float* outG, float* outD, int iNb) {
    auto pas = [&](int k, float xG, float xD, float l1, float l2, float m, float d) {
        // This algorithm writes the band-passed input first, then reads at 3.6 ± 1.2(l1 − l2) ms.
        // The wet taps enter the mix inverted.
        mLigne1.EntreeFifo(tEtats[0].Filtre(xG, tCoeff[kPasseBande50]));
        mLigne2.EntreeFifo(tEtats[1].Filtre(xD, tCoeff[kPasseBande50]));
        const float u = l1 - l2;
        const float a = static_cast<float>(mLigne1.SortieFifo(3.6f + 1.2f * u));
        const float b = static_cast<float>(mLigne2.SortieFifo(3.6f - 1.2f * u));
        outG[k] = (1.0f - m) * xG + m * (-(1.0f + 0.8f * d * l2) * a - (1.0f + 0.8f * d * l1) * b);
        outD[k] = (1.0f - m) * xD + m * (-(1.0f - 0.8f * d * l2) * a - (1.0f - 0.8f * d * l1) * b);
    };
    BoucleLongue(inG, inD, iNb, pas);
}

void CChorus::Traitement2(float* inG, float* inD, float* outG, float* outD, int iNb) {
    auto pas = [&](int k, float xG, float xD, float l1, float l2, float m, float d) {
        const float p = l1 * d, q = l2 * d;
        mLigne1.EntreeFifo(tEtats[0].Filtre(xG, tCoeff[kPasseBas4k]));
        mLigne2.EntreeFifo(tEtats[1].Filtre(xD, tCoeff[kPasseBas4k]));
        // With p equal to q, u is 2, so the lines read at 3.30 ms and 3.2001 ms.
        const float u = p - q + 2.0f;
        const float a = static_cast<float>(mLigne1.SortieFifo(2.52f + 0.39f * u));
        const float b = static_cast<float>(mLigne2.SortieFifo(1.685f + 0.75755f * u));
        outG[k] = (1.0f - m) * xG + m * (-(1.0f + 0.8f * q) * a - (1.0f + 0.8f * p) * b);
        outD[k] = (1.0f - m) * xD + m * (-(1.0f - 0.8f * q) * a - (1.0f - 0.8f * p) * b);
    };
    BoucleLongue(inG, inD, iNb, pas);
}

// s = 0.5 (a spread setting of 1) passes Lp and Rp straight through. s = 0 gives each side half of
// both.
void CChorus::MelangeEcart(double Lp, double Rp, float* outG, float* outD, int k) {
    const double s = dEcart;
    outG[k] = static_cast<float>((s + 0.5) * Lp + (0.5 - s) * Rp);
    outD[k] = static_cast<float>((s + 0.5) * Rp + (0.5 - s) * Lp);
}

void CChorus::Traitement3synthex(float* inG, float* inD, float* outG, float* outD, int iNb) {
    for (int k = 0; k < iNb; ++k) {
        GlisseEcart();
        // The synthex base is fixed at 1.5 ms per sample, so a zero LFO reads the first taps at 3
        // ms. Sub-modes 1 and 2 add second taps at 1.6 times that, 4.8 ms.
        fBase = kBaseSynthexMs;
        const float d = fProf, m = fMix;
        const float l1 = tLfo[0].GestionLfo() * d;
        const float l2 = tLfo[1].GestionLfo();
        const float l3 = tLfo[2].GestionLfo() * d;
        const float l4 = tLfo[3].GestionLfo();
        // Non-finite inputs enter the lines as zero.
        const float xG = FiniOuZero(inG[k]), xD = FiniOuZero(inD[k]);
        mLigne1.EntreeFifo(xG);
        mLigne2.EntreeFifo(xD);
        const float a = static_cast<float>(mLigne1.SortieFifo(kBaseSynthexMs * (l1 + 2.0f)));
        const float b = static_cast<float>(mLigne2.SortieFifo(kBaseSynthexMs * (l3 + 2.0f)));
        float Lp, Rp;
        if (iSousMode == 0) {
            Lp = (1.0f - m) * xG - m * a;
            Rp = (1.0f - m) * xD - m * b;
        } else {
            const float c = static_cast<float>(mLigne1.SortieFifo(kBaseSynthexMs * 1.6f * (l2 * d + 2.0f)));
            const float e = static_cast<float>(mLigne2.SortieFifo(kBaseSynthexMs * 1.6f * (l4 * d + 2.0f)));
            Lp = (1.0f - m) * xG + m * (-c - a);
            Rp = (1.0f - m) * xD + m * (-e - b);
        }
        MelangeEcart(Lp, Rp, outG, outD, k);
    }
    FinTrameEcart();
}

float CChorus::Compresse(float x, int c) {
    // The input divided by its own tracked level; that level follows
    // |quotient| + 0.5 fast upwards and slowly downwards, and a second
    // follower (which restores the level after the line) follows it at 28.5 ms.
    const float q = x / tNiveauSuivi[c];
    const float v = std::fabs(q) + 0.5f;
    float& niv = tNiveauSuivi[c];
    // With level 0.5 and x = 0.25, q = 0.5 and v = 1.0; since v is above the level, the attack
    // coefficient applies.
    niv += (v - niv) * (v > niv ? fCoefAttaque : fCoef62);
    if (niv < 0.001f) niv = 0.001f;
    tSuiveur[c] += (v - tSuiveur[c]) * fCoef28;
    // Each channel uses states 3c and 3c + 1 here (0 and 1 on the left, 3 and 4 on the right);
    // states 2 and 5 are left for the wet low-pass in Traitement4.
    float y = tEtats[3 * c].Filtre(q, tCoeff[kPasseBas15k]);
    y = tEtats[3 * c + 1].Filtre(y, tCoeff[kPasseHaut50]);
    const float t = std::atan(0.4f * y);
    // The polynomial shaping applies only while |t| ≤ 1, that is |y| up to about 3.89; beyond that
    // the filtered value returns as it is.
    if (std::fabs(t) <= 1.0f) y = t - t * t / 8.0f - t * t * t / 18.0f;
    return y;
}

void CChorus::Traitement4(float* inG, float* inD, float* outG, float* outD, int iNb, bool bGauche) {
    const float w1 = iSousMode == 0 ? -2.2f : -3.1f;
    const float w2 = iSousMode == 0 ? -1.14f : -2.7f;
    // Above quality 2 the delay noise is scaled to 0.15 of its full size.
    const float fBruit = iQualite > 2 ? 0.15f : 1.0f;
    for (int k = 0; k < iNb; ++k) {
        GlisseEcart();
        const float d = fProf, m = fMix;
        const float t1 = tLfo[0].GestionLfoTriangle() * d;
        const float t3 = tLfo[2].GestionLfoTriangle() * d;
        const float t2 = tLfo[1].GestionLfoTriangle() * d;
        const float t4 = tLfo[3].GestionLfoTriangle() * d;
        const float xG = FiniOuZero(inG[k]);
        const float xD = bGauche ? xG : FiniOuZero(inD[k]);
        dBruitPrec = dBruit;
        // A logistic-map step. The clamp keeps the value off 0 and 1, since at 0 the map would
        // stay at 0 for good.
        dBruit = 4.0 * dParamBruit * dBruit * (1.0 - dBruit);
        dBruit = std::clamp(dBruit, kBruitBas, kBruitHaut);

        mLigne1.EntreeFifo(2.5f * Compresse(xG, 0));
        mLigne2.EntreeFifo(2.5f * Compresse(xD, 1));
        // Base delays dithered by the noise around 5.95 and 5.65 ms.
        const float b = dBruit > 0.5 ? 5.9503f : 5.9497f;
        const float bp = dBruitPrec > 0.5 ? 5.6503f : 5.6497f;
        // The noise grows only as the level follower rises above 0.5, and it is zero at or below
        // that.
        const float nG = static_cast<float>((2.0 * dBruitPrec - 1.0) * 0.005 *
                                            std::max(0.0f, tSuiveur[0] - 0.5f) * fBruit);
        const float nD = static_cast<float>((2.0 * dBruit - 1.0) * 0.005 *
                                            std::max(0.0f, tSuiveur[1] - 0.5f) * fBruit);
        constexpr float kMin = 0.01f;
        // Each line gives two readouts at different depths, each floored at 0.01 ms. A zero LFO
        // reads near 5.95 ms and 5.65 ms.
        const float r11 = static_cast<float>(mLigne1.SortieFifoBBD1(std::max(kMin, 2.0f * 2.12f * t1 + b)));
        const float r12 = static_cast<float>(mLigne1.SortieFifoBBD2(std::max(kMin, 2.0f * 0.811f * t2 + bp)));
        const float r21 = static_cast<float>(mLigne2.SortieFifoBBD1(std::max(kMin, 2.0f * 2.121f * t3 + b)));
        const float r22 = static_cast<float>(mLigne2.SortieFifoBBD2(std::max(kMin, 2.0f * 0.81f * t4 + bp)));
        float wG = w1 * r11 + (w2 * r12 + nG);
        float wD = w1 * r21 + (w2 * r22 + nD);
        // The wet sum is low-passed, then multiplied by the slow follower, which puts back the
        // level the compander removed.
        wG = tEtats[2].Filtre(wG, tCoeff[kPasseBas15k]) * tSuiveur[0];
        wD = tEtats[5].Filtre(wD, tCoeff[kPasseBas15k]) * tSuiveur[1];
        MelangeEcart((1.0f - m) * xG + m * wG, (1.0f - m) * xD + m * wD, outG, outD, k);
    }
    FinTrameEcart();
}

void CChorus::Traitement4synthex(float* inG, float* inD, float* outG, float* outD, int iNb) {
    Traitement4(inG, inD, outG, outD, iNb, false);
}

void CChorus::Traitement4synthexGauche(float* inG, float* inD, float* outG, float* outD, int iNb) {
    Traitement4(inG, inD, outG, outD, iNb, true);
}
