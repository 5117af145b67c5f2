#include "dsp/modules/CRythmLfo.h"

#include <algorithm>
#include <cmath>

#include "dsp/modules/CLogistique.h"

namespace {
constexpr double kFacteurGenerateur = 3.996000051498413 / 4.0;  // 3.996 in single precision, over 4
// One step of the class generator, held in 1e-6..0.999999.
double PasGenerateur(double r) {
    CLogistique l;
    l.Regle(r, kFacteurGenerateur, 1e-6, 0.999999);
    return l.Suivant();
}
constexpr float kFrequenceMin = 1e-5f;
constexpr double kFrequenceModuleeMax = 50.0;
constexpr double kDemiTon = 1.05946314;  // 2^(1/12) in single precision
constexpr double kPasPhases = 96.0;      // SetPhase: 97 settings 0, 0.01 .. 0.96
constexpr float kDecrementsRelatifs[4] = {1.0f, 0.75f, 0.5f, 0.25f};
constexpr float kHauteursRafale[4] = {1.0f, 0.75f, 0.5f, 0.25f};
enum { iG8, iG16, iG6, iRampe, iRafale };  // indices of the output values
}  // namespace

CCompteurInstances CRythmLfo::sCptInstance;
CAleatClasse CRythmLfo::sValeurAleat{0.2, PasGenerateur};

CRythmLfo::CRythmLfo() {
    sCptInstance.Ajoute();
    dAleat = sValeurAleat.Suivant();
}

CRythmLfo::~CRythmLfo() {
    sCptInstance.Retire();
}

int CRythmLfo::Init(float fFreqEch, int N) {
    mCadence.Regle(fFreqEch, N);
    mEntrees.Init(N);
    mSorties.Init(N);
    for (CSortieModule& s : mSorties) s.Echange().iCadence = kCadenceTrame;
    fFacteurCalibration = 1.0f;
    fReglageVitesse = 0.0f;
    fFrequenceLibre = 0.1f;
    iSynchro = 0;
    dTempo = 120.0;
    dRapport = 1.0;
    dFrequence = dPeriode = 0.0;
    iChange = 0;
    dPosition = dLongueur = 0.0;
    fPhase = 0.0f;
    RecalculeCycle();
    RemetFormes();
    mCommandes.Init(mCadence.fEchParMs, N);
    ChgtFreq(fFreqEch);
    return 0;
}

void CRythmLfo::ChgtFreq(float fFreqEch) {
    const double dAncienne = mCadence.fFreqEch;
    mCadence.ChgtFreq(fFreqEch);
    mCommandes.ChgtFreq(mCadence.fEchParMs);
    // The cycle keeps its length in seconds: once a rate is in force, the
    // length in samples is recomputed from the period at the new rate and the
    // position moves with it, so the cycle goes on at the same fraction.
    if (dLongueur > 0.0 && dPeriode > 0.0 && dAncienne > 0.0) {
        dPosition *= mCadence.fFreqEch / dAncienne;
        dLongueur = mCadence.fFreqEch * dPeriode;
        RecalculeCycle();
    }
}

void CRythmLfo::Fin() {
    mEntrees.Fin();
    mSorties.Fin();
}

void CRythmLfo::DeconnectionEntree(int iPort, int iCle) {
    if (!tEntrees::EstPort(iPort)) return;
    mEntrees.Deconnection(iPort, iCle);
    iChange = 1;
}

stEchangeAudio* CRythmLfo::GetStructureEchangeSortie(int iSortie) {
    if (!mSorties.EstSortie(iSortie) || mSorties.Sortie(iSortie).Buffer() == nullptr) return nullptr;
    return mSorties.Prend(iSortie);
}

void CRythmLfo::SetFrequence(float fHz, double dR) {
    fReglageVitesse = fHz;
    fFrequenceLibre = std::max(kFrequenceMin, fHz * fFacteurCalibration);
    dRapport = dR;
    iChange = 1;
}

void CRythmLfo::SetFrequenceSynchro(int iS, float fT) {
    iSynchro = iS;
    dTempo = fT;
    iChange = 1;
}

void CRythmLfo::SetPhase(float x) {
    fPhase = static_cast<float>(std::trunc(x * kPasPhases + 0.5) / 100.0);
    iChange = 1;
}

void CRythmLfo::SetReglage(float v) {
    // A small detune of the free rate by this instance's random draw, with the
    // same scale as SetFrequence.
    fFacteurCalibration = static_cast<float>(1.0 - 0.2 * v * dAleat);
    fFrequenceLibre = std::max(kFrequenceMin, fReglageVitesse * fFacteurCalibration);
    iChange = 1;
}

void CRythmLfo::RecalculeCycle() {
    const double L = dLongueur;
    const int N = mCadence.N;
    dDebutGate16 = 15.0 * L / 16.0;
    dDebutGate8 = 7.0 * L / 8.0;
    dDebutGate6 = 5.0 * L / 6.0;
    for (int i = 0; i < 4; ++i) tDebutsRafale[i] = 31.0 * L / 32.0 + i * L / 128.0;
    const bool bValide = L > 0.0 && std::isfinite(L);
    fPasRampe = bValide ? static_cast<float>(8.0 * N / L) : 0.0f;
    for (int i = 0; i < 4; ++i)
        tDecrements[i] = bValide ? static_cast<float>(128.0 * N / L) * kDecrementsRelatifs[i] : 0.0f;
}

void CRythmLfo::RemetFormes() {
    iEtapeRafale = 0;
    iRampeEnCours = 0;
    for (float& v : tValeurs) v = 0.0f;
}

void CRythmLfo::Traitement() {
    // Idle: the first idle frame after an output was taken clears every output once.
    if (mSorties.AuRepos()) return;
    const int N = mCadence.N;
    // 1. Cycle reset at the phase setting.
    if (mCommandes.ResetHaut()) {
        dPosition = fPhase * dLongueur;
        RemetFormes();
    }
    // A state that became non-finite restarts the cycle from its start.
    if (!std::isfinite(dPosition) || !std::isfinite(dLongueur)) {
        dPosition = 0.0;
        dLongueur = 0.0;
        RecalculeCycle();
        RemetFormes();
    }
    for (float& v : tValeurs) RepareNonFini(v);
    mCommandes.RepareNonFinis();
    // 2. Modulation sums and depth.
    const float fSommeVitesse = mEntrees.Port(kPortVitesse).SommePremieres();
    mCommandes.PasProfondeur(mEntrees.Port(kPortProfondeur));
    // 3. Frequency.
    // As in the LFO, a zero or negative tempo or ratio holds the rate at its
    // smallest positive value instead of stopping or reversing the cycle.
    const double f0 = std::max(
        static_cast<double>(kFrequenceMin),
        iSynchro ? (dRapport >= 0.0 ? dTempo * dRapport / 60.0 : dTempo / (-60.0 * dRapport))
                 : static_cast<double>(fFrequenceLibre));
    if (fSommeVitesse != 0.0f) {
        dFrequence = BorneSure(f0 * std::pow(kDemiTon, static_cast<double>(fSommeVitesse)),
                               static_cast<double>(kFrequenceMin), kFrequenceModuleeMax);
        dPeriode = 1.0 / dFrequence;
        iChange = 1;
    } else if (iChange) {
        dFrequence = f0;
        dPeriode = 1.0 / dFrequence;
    }
    // 4. Advance; a new rate takes effect at the boundary, tested against the old length.
    dPosition += N;
    if (dPosition >= dLongueur) {
        dPosition -= dLongueur;
        RemetFormes();
        if (fSommeVitesse != 0.0f || iChange) {
            iChange = 0;
            dLongueur = mCadence.fFreqEch * dPeriode;
            RecalculeCycle();
        }
    }
    // 5. Shapes.
    const double p = dPosition;
    if (p >= dDebutGate16) tValeurs[iG16] = 1.0f;
    if (p >= dDebutGate8) {
        tValeurs[iG8] = 1.0f;
        iRampeEnCours = 1;
    }
    if (p >= dDebutGate6) tValeurs[iG6] = 1.0f;
    for (int i = 0; i < 4; ++i) {
        if (iEtapeRafale == i && p >= tDebutsRafale[i]) {
            iEtapeRafale = i + 1;
            tValeurs[iRafale] = kHauteursRafale[i];
        }
    }
    if (iRampeEnCours) tValeurs[iRampe] += fPasRampe;
    if (iEtapeRafale > 0) tValeurs[iRafale] -= tDecrements[iEtapeRafale - 1];
    // 6. Outputs with users.
    for (int i = 0; i < kNbSorties; ++i) {
        CSortieModule& s = mSorties.Sortie(kPremiereSortie + i);
        if (s.iNbUtilisateurs > 0) s.PublieTrame(tValeurs[i]);
    }
    // 7. Fade of the level (kept for the engine; the shapes are not scaled by it).
    mCommandes.PasFondu();
}
