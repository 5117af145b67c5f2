#include "dsp/effects/CFrequencyShift.h"

#include <cmath>

namespace {
constexpr double kTempsGlisseMs = 10.0;     // gains per sample, frequency per call
constexpr float kEcartGain = 0.01f;         // a gain further than this from its target glides
constexpr double kDemiTon = 1.059463094;
// Shift modulation beyond this many semitones (100 octaves) is no sound
// shift any more; the bound keeps the modulated frequency finite.
constexpr float kDemiTonsModMax = 1200.0f;

// Eighth-order recursive low-pass, the same at every rate (its corner, 0.38 of
// the sample rate, keeps the signal below the region where the 90-degree
// split stops holding): y = sum b[k] x[n-k] + sum c[k] y[n-k].
constexpr double kB[9] = {0.12585454542618, 0.96438553867531, 3.27376253816944,
                          6.42909361229117, 7.98772505773017, 6.42909361229206,
                          3.27376253817034, 0.96438553867572, 0.12585454542625};
constexpr double kC[9] = {0.0,
                          -3.73624766712143,
                          -6.95177686799015,
                          -7.87430358996077,
                          -5.90571152388477,
                          -2.94899084252242,
                          -0.96072046450491,
                          -0.18299484906156,
                          -0.01657674088905};
// Allpass sections (a - z^-1) / (1 - a z^-1): the second cascade leads the
// first by 90 degrees within 1 degree from 0.00065 to 0.368 of the sample rate.
constexpr double kA1[5] = {0.99817381160891, 0.98333711008047, 0.91392681893966,
                           0.61566869469273, -0.15356607944091};
constexpr double kA2[5] = {-0.67135003610339, 0.28765342430573, 0.81266412430605,
                           0.96167174674846, 0.99320251668884};

double Cascade(const double* a, double* etat, double u) {
    double* entrees = etat;
    double* sorties = etat + CFrequencyShift::kNbSections;
    for (int k = 0; k < CFrequencyShift::kNbSections; ++k) {
        const double v = a[k] * (u + sorties[k]) - entrees[k];
        entrees[k] = u;
        sorties[k] = v;
        u = v;
    }
    return u;
}

double Annule38(double v) { return std::fabs(v) < kSeuilAnnulationDouble ? 0.0 : v; }
}  // namespace

int CFrequencyShift::Init(float fFreqEch, const stTable* pT, int N) {
    mCadence.Regle(fFreqEch, N);
    ChgtFreq(fFreqEch);
    fSommeModulation = 0.0f;
    for (stGain& g : tGains) g = stGain{};
    iTailleTable = pT ? pT->iNbEntrees : 0;
    pTable = pT ? pT->pDonnees : nullptr;
    fPhaseCosinus = static_cast<float>(iTailleTable / 4);
    fPhaseSinus = 0.0f;
    fIncrement = 0.0f;
    fFrequenceGlissee = 0.0f;
    fFrequence = fFrequenceModulee = 100.0f;
    iOn_ = iEtaitActif = 0;
    InitFiltre();
    mEntrees.Init(N);
    return 0;
}

void CFrequencyShift::ChgtFreq(float fFreqEch) {
    mCadence.ChgtFreq(fFreqEch);
    fCoefGain = CoefLissage(kTempsGlisseMs, mCadence.fEchParMs);
    fCoefFrequence = CoefLissage(kTempsGlisseMs, mCadence.fEchParMs, mCadence.N);
}

void CFrequencyShift::Fin() { mEntrees.Fin(); }

void CFrequencyShift::SetGainUp(float a, float b) {
    tGains[kUp1].fCible = a;
    tGains[kUp2].fCible = b;
}
void CFrequencyShift::SetGainDown(float a, float b) {
    tGains[kDown1].fCible = a;
    tGains[kDown2].fCible = b;
}
void CFrequencyShift::SetDryWet(float a, float b) {
    tGains[kDry1].fCible = a;
    tGains[kDry2].fCible = b;
}

void CFrequencyShift::InitFiltre() {
    for (double& v : tFiltreX) v = 0.0;
    for (double& v : tFiltreY) v = 0.0;
    for (double& v : tCascade1) v = 0.0;
    for (double& v : tCascade2) v = 0.0;
}

void CFrequencyShift::TraitModulation() {
    // A non-finite sum reads as no shift modulation.
    fSommeModulation = FiniOuZero(mEntrees.Port(kPortModulation).SommePremieres());
}

void CFrequencyShift::Replace(const float* e1, const float* e2, float* s1, float* s2, int n) {
    if (!iOn_) {
        if (iEtaitActif) {
            // The shifted signal comes back in with the gain glide after a pause.
            iEtaitActif = 0;
            for (int g : {kUp1, kDown1, kUp2, kDown2}) tGains[g].fCourant = 0.0f;
            InitFiltre();
        }
        return;
    }
    iEtaitActif = 1;
    TraitModulation();
    if (n <= 0 || e1 == nullptr || s1 == nullptr) return;
    if (s2 == nullptr)
        TraitementMono(e1, s1, n);
    else
        TraitementStereo(e1, e2 ? e2 : e1, s1, s2, n);
}

void CFrequencyShift::RepareEtats() {
    // Once per call: a state that became non-finite starts again from 0.
    for (double* t : {tFiltreX, tFiltreY})
        for (int k = 0; k < kOrdreFiltre; ++k) RepareNonFini(t[k]);
    for (double* t : {tCascade1, tCascade2})
        for (int k = 0; k < 2 * kNbSections; ++k) RepareNonFini(t[k]);
    for (stGain& g : tGains) RepareNonFini(g.fCourant);
    RepareNonFini(fFrequenceGlissee);
    RepareNonFini(fPhaseCosinus);
    RepareNonFini(fPhaseSinus);
}

void CFrequencyShift::PrepareAppel(int n, int iNbGains) {
    RepareEtats();
    const float fDemiTons = BorneSure(fSommeModulation, -kDemiTonsModMax, kDemiTonsModMax);
    fFrequenceModulee =
        fDemiTons != 0.0f ? static_cast<float>(fFrequence * std::pow(kDemiTon, static_cast<double>(fDemiTons)))
                          : fFrequence;
    fFrequenceModulee = FiniOuZero(fFrequenceModulee);
    // The glide assumes calls of N samples; a call of another length steps it
    // by its own duration.
    const float c = n == mCadence.N ? fCoefFrequence : CoefLissage(kTempsGlisseMs, mCadence.fEchParMs, n);
    fFrequenceGlissee -= (fFrequenceGlissee - fFrequenceModulee) * c;
    fIncrement = static_cast<float>(iTailleTable * mCadence.fPeriode * fFrequenceGlissee);
    bGlisse = GlissentGains(iNbGains);
    if (!bGlisse)
        for (int i = 0; i < iNbGains; ++i) tGains[i].fCourant = tGains[i].fCible;
}

bool CFrequencyShift::GlissentGains(int iNbGains) const {
    for (int i = 0; i < iNbGains; ++i) {
        const float d = tGains[i].fCible - tGains[i].fCourant;
        if (d < -kEcartGain || d > kEcartGain) return true;
    }
    return false;
}

void CFrequencyShift::PasGains(int iNbGains) {
    for (int i = 0; i < iNbGains; ++i)
        tGains[i].fCourant += (tGains[i].fCible - tGains[i].fCourant) * fCoefGain;
}

double CFrequencyShift::FiltreEntree(double x) {
    double y = kB[0] * x;
    for (int k = 0; k < kOrdreFiltre; ++k) y += kB[k + 1] * tFiltreX[k] + kC[k + 1] * tFiltreY[k];
    y = Annule38(y);
    for (int k = kOrdreFiltre - 1; k > 0; --k) {
        tFiltreX[k] = tFiltreX[k - 1];
        tFiltreY[k] = tFiltreY[k - 1];
    }
    tFiltreX[0] = x;
    tFiltreY[0] = y;
    return y;
}

void CFrequencyShift::Filtrage_Entree(float x) { FiltreEntree(x); }

void CFrequencyShift::Dephasage(double x, double* p1, double* p2) {
    *p1 = Annule38(Cascade(kA1, tCascade1, x));
    *p2 = Annule38(Cascade(kA2, tCascade2, x));
}

double CFrequencyShift::LitTable(float& fPhase) {
    if (pTable == nullptr || iTailleTable <= 0) return 0.0;  // no table given to Init
    fPhase += fIncrement;
    // Wrap into 0..size whichever way the phase moves: a negative shift
    // frequency makes it fall, and every read must stay inside the table.
    const float taille = static_cast<float>(iTailleTable);
    // Written so that a NaN phase fails the test and is wrapped, then reset.
    if (!(fPhase >= 0.0f && fPhase < taille)) {
        fPhase -= std::floor(fPhase / taille) * taille;
        if (!(fPhase >= 0.0f && fPhase < taille)) fPhase = 0.0f;  // rounding at the edge, or no phase
    }
    const int j = static_cast<int>(fPhase);
    const double t = fPhase - j;
    return static_cast<float>((1.0 - t) * pTable[j] + t * pTable[j + 1]);
}

double CFrequencyShift::MultiplicationCosinus(double v) { return v * LitTable(fPhaseCosinus); }
double CFrequencyShift::MultiplicationSinus(double v) { return v * LitTable(fPhaseSinus); }

void CFrequencyShift::Decale(double y, double& dSomme, double& dDifference) {
    double a, b;
    Dephasage(y, &a, &b);
    double I, Q;
    if (fFrequenceGlissee == 0.0f || pTable == nullptr) {
        I = a;
        Q = 0.0;
    } else {
        I = MultiplicationCosinus(a);
        Q = MultiplicationSinus(b);
    }
    dSomme = I + Q;
    dDifference = I - Q;
}

void CFrequencyShift::TraitementStereo(const float* e1, const float* e2, float* s1, float* s2,
                                       int n) {
    PrepareAppel(n, kNbGains);
    for (int i = 0; i < n; ++i) {
        if (bGlisse) PasGains(kNbGains);
        // A non-finite input sample is silence.
        const double x1 = FiniOuZero(e1[i]), x2 = FiniOuZero(e2[i]);
        double somme, difference;
        Decale(FiltreEntree((x1 + x2) * 0.5), somme, difference);
        s1[i] = static_cast<float>(tGains[kDry1].fCourant * x1 + tGains[kUp1].fCourant * somme +
                                   tGains[kDown1].fCourant * difference);
        s2[i] = static_cast<float>(tGains[kDry2].fCourant * x2 + tGains[kUp2].fCourant * somme +
                                   tGains[kDown2].fCourant * difference);
    }
}

void CFrequencyShift::TraitementMono(const float* e, float* s, int n) {
    constexpr int kGainsSortie1 = kDry1 + 1;
    PrepareAppel(n, kGainsSortie1);
    for (int i = 0; i < n; ++i) {
        if (bGlisse) PasGains(kGainsSortie1);
        const double x = FiniOuZero(e[i]);  // a non-finite input sample is silence
        double somme, difference;
        Decale(FiltreEntree(x), somme, difference);
        s[i] = static_cast<float>(tGains[kDry1].fCourant * x +
                                  (tGains[kUp1].fCourant * somme + tGains[kDown1].fCourant * difference));
    }
}
