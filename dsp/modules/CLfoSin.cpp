#include "dsp/modules/CLfoSin.h"

#include <cmath>
#include <new>

namespace {
constexpr float kFreqInit = 0.1f;
constexpr float kPenteInit = 0.4f;     // both slopes before the first rate update
constexpr double kTempsJitterMs = 30.0;  // smoothing of the random rate wander
constexpr double kParamAleat = 0.999999999999999;
constexpr double kAleatBas = 1e-16;
constexpr double kAleatHaut = 0.9999999999999999;
constexpr double kDeuxPi = 6.283185307179586;
}  // namespace

int CLfoSin::Init(float fFreq, int iPas, double* pTableDonnee, int iTailleDonnee, float fGraineDepart) {
    Fin();
    iNbPas = iPas;
    ChgtFreq(fFreq);
    if (pTableDonnee != nullptr) {
        pTable = pTableDonnee;
        iTaille = iTailleDonnee;
        iPossedeTable = 0;
    } else {
        iTaille = iTailleDonnee > 0 ? iTailleDonnee : kTailleDefaut;
        pTable = new (std::nothrow) double[static_cast<size_t>(iTaille) + 1];
        if (pTable == nullptr) {
            iTaille = 0;
            iDernier = -1;
            return 1;
        }
        for (int i = 0; i < iTaille; ++i) pTable[i] = std::sin(kDeuxPi * i / iTaille);
        pTable[iTaille] = pTable[0];  // guard entry: interpolation never wraps
        iPossedeTable = 1;
    }
    iDernier = iTaille - 1;
    iDephasage = static_cast<int>(iTaille * 0.5 * 0.5);
    fFrequence = kFreqInit;
    fAsymetrie = 0.5f;
    fGraine = fGraineDepart;
    RepartDuDebut();
    dPenteDescente = dPenteMontee = static_cast<double>(kPenteInit);
    dR = kParamAleat;
    return 0;
}

void CLfoSin::RepartDuDebut() {
    fPhase = 0.0f;
    dY = dX = fGraine;
    fJitter = fGraine;
    dTriangle = 0.0;
    iMontee = 0;
    dBasRetour = -1.0;
    dSeuilRetour = -1.0;
}

void CLfoSin::ChgtFreq(float fFreq) {
    fFreqEch = fFreq;
    fEchParMs = fFreq * 0.001f;
    fPeriode = 1.0f / fFreq;
    fT = static_cast<float>(iNbPas) * fPeriode;
    dCoefJitter = static_cast<float>(1.0 - std::exp(-1.0 / (kTempsJitterMs * fEchParMs)));
}

void CLfoSin::Fin() {
    if (iPossedeTable) delete[] pTable;
    pTable = nullptr;
    iPossedeTable = 0;
}

void CLfoSin::SetDephasage(float fFraction) {
    float d = iTaille * fFraction * 0.5f;
    // A non-finite fraction means no offset; an offset beyond what an int
    // holds is first wrapped into the table (the shifted read wraps anyway),
    // so the conversion is always defined.
    if (!std::isfinite(d)) d = 0.0f;
    if (std::fabs(d) >= 2.0e9f)
        d = iTaille > 0 ? std::fmod(std::trunc(d), static_cast<float>(iTaille)) : 0.0f;
    iDephasage = static_cast<int>(d);
}

float CLfoSin::Interpole(float fPos) const {
    // A position between -1 and 0 reads on the line through entries 0 and 1.
    const int i = static_cast<int>(fPos);
    const double f = static_cast<double>(fPos) - i;
    return static_cast<float>((1.0 - f) * pTable[i] + f * pTable[i + 1]);
}

float CLfoSin::GestionLfo() {
    fPhase += fT * static_cast<float>(iTaille) * fFrequence;
    if (fPhase > static_cast<float>(iDernier)) {
        fPhase -= static_cast<float>(iTaille);
        // A step of more than a period (or a rate out of range) folds back
        // into the table in one go instead of looping.
        if (!(fPhase <= static_cast<float>(iDernier))) {
            fPhase = std::isfinite(fPhase) ? std::fmod(fPhase, static_cast<float>(iTaille)) : 0.0f;
            if (fPhase > static_cast<float>(iDernier)) fPhase -= static_cast<float>(iTaille);
        }
    }
    return Interpole(fPhase);
}

float CLfoSin::SortieLFODephasee() const {
    float p = fPhase - static_cast<float>(iDephasage);
    while (p < 0.0f) p += static_cast<float>(iTaille);
    while (p > static_cast<float>(iDernier)) p -= static_cast<float>(iTaille);
    return Interpole(p);
}

float CLfoSin::GestionLfoTriangle() {
    double dRetour;
    dY -= dPenteDescente * fT;
    if (!iMontee) {
        dTriangle = dY;
        dRetour = dY;
        if (dY < dBasRetour) {
            iMontee = 1;
            dY += 2.0;
        }
    } else {
        dTriangle += dPenteMontee * fT;
        dRetour = dTriangle;
        if (dY < dSeuilRetour) {
            iMontee = 0;
            dY += 1.0 - dSeuilRetour;
        }
    }
    // Rate wander: a smoothed logistic map moves the rate within 0.5 .. 1.5
    // times the set rate; the new slopes act from the next step.
    dX = dR * 4.0 * dX * (1.0 - dX);
    if (dX < kAleatBas) dX = kAleatBas;
    if (dX > kAleatHaut) dX = kAleatHaut;
    const double w = 1.0 - 2.0 * dX;
    fJitter = static_cast<float>(fJitter - (fJitter - w) * dCoefJitter);
    float f = static_cast<float>(fFrequence * (1.0 + 0.5 * fJitter));
    if (f < kFreqMin) f = kFreqMin;
    dPenteDescente = 2.0 * f / (1.0 - fAsymetrie);
    dPenteMontee = 2.0 * f / fAsymetrie;
    dBasRetour = -1.0;
    dSeuilRetour = 1.0f - (1.0f / f) * static_cast<float>(dPenteDescente) * fAsymetrie;
    return static_cast<float>(dRetour);
}
