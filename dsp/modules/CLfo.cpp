#include "dsp/modules/CLfo.h"

#include <algorithm>
#include <cmath>

namespace {
// The class's random value steps once per construction by a logistic map held
// off its fixed points 0 and 1.
constexpr float kMuConstruction = 3.996f;
constexpr double kAleatPlancher = 1e-6;
constexpr double kAleatPlafond = 0.999999;
double PasConstruction(double v) {
    v = static_cast<double>(kMuConstruction) * v * (1.0 - v);
    if (v == 0.0) v = kAleatPlancher;
    if (v == 1.0) v = kAleatPlafond;
    return v;
}
// The random wave's map factor and bounds.
constexpr double kMuOnde = 0.999999999999999;
constexpr double kOndeBasse = 1e-16;
constexpr double kOndeHaute = 0.9999999999999999;

// The sine starts within its first quarter period.
constexpr float kQuartDePeriode = 0.25f;
// Semitone ratio 2^(1/12) in single precision.
constexpr float kDemiTon = 1.05946314f;
// The free rate runs the ramp integrator at half the rate setting.
constexpr float kFacteurLibre = 0.5f;
// SetReglage: calibration 1 - 0.2 v r, r the instance random.
constexpr double kReglageParUnite = 0.2;
constexpr double kSecondesParMinute = 60.0;
// The triangle under the instrument's flags: (level x t + 0.5) x 0.8.
constexpr float kDecalageTriangle = 0.5f;
constexpr float kEchelleTriangle = 0.8f;
// The ramp output is held within -1..+1: above the width 0.5 the integrator
// falls below -1 during the rising half.
constexpr double kRampeMax = 1.0;
}  // namespace

CCompteurInstances CLfo::sCptInstance;
CAleatClasse CLfo::sValeurAleat{0.2, PasConstruction};

CLfo::CLfo() {
    sCptInstance.Ajoute();
    const double v = sValeurAleat.Suivant();
    dAleatInstance = v;
    mAleat.Regle(v, kMuOnde, kOndeBasse, kOndeHaute);
}

CLfo::~CLfo() {
    sCptInstance.Retire();
}

int CLfo::Init(float fFreqEch, stTable* pSinus, int N, int iTriangle, int iSinus) {
    mCadence.Regle(fFreqEch, N);
    fPasTrame = static_cast<float>(N) * mCadence.fPeriode;
    iTriangleBrut = iTriangle;
    iSinusSimple = iSinus;
    pTableSinus = pSinus ? pSinus->pDonnees : nullptr;
    iTailleSinus = pSinus ? pSinus->iNbEntrees : 0;

    mEntrees.Init(N);
    mCommandes.Init(mCadence.fEchParMs, N);
    mSorties.Init(N);
    for (CSortieModule& s : mSorties) s.Echange().iCadence = kCadenceTrame;  // one value per frame

    fCalibration = 1.0f;
    fReglageFrequence = 0.2f;
    fFrequenceLibre = 0.1f;
    iSynchro = 0;
    fTempo = 120.0f;
    dRatio = 1.0;
    fFrequence = 0.1f;
    fPeriode = 1.0f / fFrequence;
    iChange = 0;
    fLargeur = fLargeurEff = 0.5f;

    RepartDuDebut();
    // Slopes for the default rate and width, until a setter asks for others.
    CalculePentes();

    iSelSinus = iSelTriangle = iSelCarre = iSelRampe = iSelAleat = iSelMoteur = 0;
    return 0;
}

void CLfo::RepartDuDebut() {
    fPhase = static_cast<float>(iTailleSinus * dAleatInstance * kQuartDePeriode);
    dR = dAleatInstance;
    dT = 0.0;
    iMoitie = 0;
    fCarre = 1.0f;
    fPolarite = 1.0f;
    mAleat.r = dAleatInstance;
    fSinus = fTriangle = fCarreVal = fRampe = fAleatVal = 0.0f;
    mCommandes.RepartDuDebut();
}

void CLfo::ChgtFreq(float fFreqEch) {
    mCadence.ChgtFreq(fFreqEch);
    // The per-frame time step follows the new rate, so the LFO keeps its
    // frequency in Hz.
    fPasTrame = static_cast<float>(mCadence.N) * mCadence.fPeriode;
    mCommandes.ChgtFreq(mCadence.fEchParMs);
}

void CLfo::Fin() {
    mEntrees.Fin();
    mSorties.Fin();
}

// ---------------------------------------------------------------- ports

int CLfo::ConnectionEntree(int iPort, stEchangeAudio* pSource, int iCle, int iBipolaire,
                           int iAdditif) {
    const int r = mEntrees.Connection(iPort, pSource, iCle, iBipolaire, iAdditif);
    if (iPort == kPortLargeur) iChange = 1;
    return r;
}

void CLfo::DeconnectionEntree(int iPort, int iCle) {
    if (!tEntrees::EstPort(iPort)) return;
    mEntrees.Deconnection(iPort, iCle);
    // A removed rate or width connection may leave a modulated value behind:
    // the next frame goes back to the settings.
    iChange = 1;
}

int CLfo::Deconnection(stEntree* pTable, int* pNb, int iCle) {
    return tEntrees::tPort::Deconnection(pTable, pNb, iCle, kNbSlotsPort);
}

// ---------------------------------------------------------------- setters

void CLfo::LfoFrequence(float fFrequenceReglee, double dRatio_) {
    fReglageFrequence = fFrequenceReglee;
    dRatio = dRatio_;
    fFrequenceLibre = std::max(kFrequenceMin, fCalibration * fFrequenceReglee * kFacteurLibre);
    iChange = 1;
}

void CLfo::LfoFrequenceSynchro(int iSynchro_, float fTempo_) {
    iSynchro = iSynchro_;
    fTempo = fTempo_;
    iChange = 1;
}

void CLfo::LfoWidth(float fLargeur_) {
    fLargeur = BorneSure(fLargeur_, kLargeurMin, kLargeurMax);
    iChange = 1;
}

void CLfo::LfoWave(int iSinus, int iTriangle, int iRampeMontante, int iRampeDescendante, int iCarre,
                   int iAleatoire) {
    // Only the selection changes here: a wave whose own output has users
    // keeps being computed whatever the selection.
    iSelSinus = iSinus;
    iSelTriangle = iTriangle;
    iSelCarre = iCarre;
    iSelAleat = iAleatoire;
    iSelRampe = (iRampeMontante != 0 || iRampeDescendante != 0) ? 1 : 0;
    if (iRampeMontante != 0) fPolarite = 1.0f;
    if (iRampeDescendante != 0) fPolarite = -1.0f;
    iSelMoteur = (iTriangle != 0 || iRampeMontante != 0 || iRampeDescendante != 0 || iCarre != 0 ||
                  iAleatoire != 0)
                     ? 1
                     : 0;
}

void CLfo::SetReglage(float v) {
    fCalibration = static_cast<float>(1.0 - kReglageParUnite * v * dAleatInstance);
    // A calibration of 0 or below would stop the LFO or run it backwards (a
    // diverging integrator): the free rate keeps the smallest positive value.
    fFrequenceLibre = std::max(kFrequenceMin, fReglageFrequence * kFacteurLibre * fCalibration);
    iChange = 1;
}

// ---------------------------------------------------------------- frame

float CLfo::SommePort(int iPort) const {
    return mEntrees.Port(iPort).SommePremieres();
}

double CLfo::FrequenceBase() const {
    double f0 = fFrequenceLibre;
    if (iSynchro == 1) {
        // Beats per second times the ratio; a negative ratio divides.
        f0 = dRatio >= 0.0 ? fTempo * dRatio / kSecondesParMinute
                           : fTempo / (-kSecondesParMinute * dRatio);
    }
    // A zero or negative tempo or ratio would stop the integrator or run it
    // backwards without bound: hold the rate at its smallest positive value.
    return std::max(static_cast<double>(kFrequenceMin), f0);
}

void CLfo::CalculePentes() {
    const double we = fLargeurEff;
    const double f = fFrequence;
    dPenteA = 2.0 * f / (1.0 - we);
    dPenteB = 2.0 * f / we;
    dTournant = static_cast<float>(1.0 - dPenteA * fPeriode * we);
}

void CLfo::RepareEtats() {
    // A state that became non-finite restarts from 0 (the random wave from
    // this instance's draw), once per frame.
    RepareNonFini(fPhase);
    RepareNonFini(dR);
    RepareNonFini(dT);
    RepareNonFini(fSinus);
    RepareNonFini(fTriangle);
    RepareNonFini(fRampe);
    RepareNonFini(fAleatVal);
    if (!std::isfinite(mAleat.r)) mAleat.r = dAleatInstance;
    mCommandes.RepareNonFinis();
}

void CLfo::Traitement() {
    if (mSorties.AuRepos()) return;

    // Phase reset: the start of the falling half, sine at entry 0.
    if (mCommandes.ResetHaut()) {
        fPhase = 0.0f;
        dR = 1.0;
        iMoitie = 0;
        fCarre = 1.0f;
    }

    RepareEtats();
    const float fSommeFrequence = SommePort(kPortFrequence);
    const float fSommeLargeur = SommePort(kPortLargeur);
    mCommandes.PasProfondeur(mEntrees.Port(kPortProfondeur));
    const float m = mCommandes.Profondeur();
    const float fNiveau = mCommandes.Niveau();

    // Frequency.
    const double f0 = FrequenceBase();
    if (fSommeFrequence != 0.0f) {
        float f = static_cast<float>(
            f0 * std::pow(static_cast<double>(kDemiTon), static_cast<double>(fSommeFrequence)));
        fFrequence = BorneSure(f, kFrequenceMin, kFrequenceMaxModulee);
        fPeriode = 1.0f / fFrequence;
        iChange = 1;
    } else if (iChange) {
        fFrequence = static_cast<float>(f0);
        fPeriode = 1.0f / fFrequence;
    }

    // Width and slopes.
    if (fSommeLargeur != 0.0f) {
        fLargeurEff = BorneSure(fLargeur * (1.0f + fSommeLargeur), kLargeurMin, kLargeurMax);
        iChange = 1;
    } else {
        fLargeurEff = fLargeur;
    }
    if (iChange) {
        CalculePentes();
        iChange = 0;
    }

    const int iCptSinus = iSelSinus + Utilisateurs(kSortieSinus);
    const int iCptCarre = iSelCarre + Utilisateurs(kSortieCarre);
    const int iCptTriangle = iSelTriangle + Utilisateurs(kSortieTriangle);
    const int iCptRampe = iSelRampe + Utilisateurs(kSortieRampe);
    const int iCptAleat = iSelAleat;
    const int iCptMoteur = iSelMoteur + Utilisateurs(kSortieCarre) + Utilisateurs(kSortieTriangle) +
                           Utilisateurs(kSortieRampe);

    // Sine, linearly interpolated in the table (its guard entry spares the wrap).
    if (iCptSinus != 0) {
        double dValeur = 0.0;
        if (pTableSinus != nullptr && iTailleSinus > 0) {
            const float S = static_cast<float>(iTailleSinus);
            float inc = S * fPasTrame * fFrequence;
            if (iSinusSimple == 0) inc *= 2.0f;
            fPhase += inc;
            fPhase -= S * std::trunc(fPhase / S);
            int i = static_cast<int>(fPhase);
            if (i < 0) i = 0;
            if (i > iTailleSinus - 1) i = iTailleSinus - 1;
            const double u = static_cast<double>(fPhase) - i;
            dValeur = (1.0 - u) * pTableSinus[i] + u * pTableSinus[i + 1];
        }
        fSinus = static_cast<float>(dValeur * fNiveau * m);
        if (Utilisateurs(kSortieSinus) != 0) Sortie(kSortieSinus).PublieTrame(fSinus);
    }

    if (iCptMoteur != 0) {
        const double dt = fPasTrame;
        bool bDebutCycle = false;
        dR -= dPenteA * dt;
        if (iMoitie == 0) {
            dT = dR;
            if (dR < -1.0) {
                iMoitie = 1;
                fCarre = 0.0f;
                dR += 2.0;
                bDebutCycle = true;
            }
        }
        if (iMoitie == 1) {
            dT += dPenteB * dt;
            if (dR < dTournant) {
                fCarre = 1.0f;
                iMoitie = 0;
                dR += 1.0 - dTournant;
            }
        }
        if (iCptRampe != 0) {
            const double r = std::min(kRampeMax, std::max(-kRampeMax, dR));
            fRampe = static_cast<float>(fNiveau * r * m * fPolarite);
            if (Utilisateurs(kSortieRampe) != 0) Sortie(kSortieRampe).PublieTrame(fRampe);
        }
        if (iCptCarre != 0) {
            fCarreVal = 2.0f * fNiveau * (fCarre - 0.5f) * m;
            if (Utilisateurs(kSortieCarre) != 0) Sortie(kSortieCarre).PublieTrame(fCarreVal);
        }
        if (iCptAleat != 0) {
            for (int k = 0; k < mCadence.N; ++k) mAleat.Suivant();
            if (bDebutCycle) fAleatVal = static_cast<float>((2.0 * mAleat.r - 1.0) * fNiveau * m);
        }
        if (iCptTriangle != 0) {
            float v = static_cast<float>(fNiveau * dT);
            if (iTriangleBrut == 0) v = (v + kDecalageTriangle) * kEchelleTriangle;
            fTriangle = v * m;
            if (Utilisateurs(kSortieTriangle) != 0) Sortie(kSortieTriangle).PublieTrame(fTriangle);
        }
    }

    if (Utilisateurs(kSortieMix) != 0) {
        float fMix = 0.0f;
        if (iCptSinus != 0) fMix += fSinus;
        if (iCptRampe != 0) fMix += fRampe;
        if (iCptCarre != 0) fMix += fCarreVal;
        if (iCptTriangle != 0) fMix += fTriangle;
        if (iCptAleat != 0) fMix += fAleatVal;
        Sortie(kSortieMix).PublieTrame(fMix);
    }

    mCommandes.PasFondu();
}
