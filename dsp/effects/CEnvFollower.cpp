#include "dsp/effects/CEnvFollower.h"

#include <algorithm>
#include <cmath>

CCompteurInstances CEnvFollower::sCptInstance;

namespace {
constexpr float kAttaqueDefautMs = 10.0f;
constexpr float kReleaseDefautMs = 50.0f;
constexpr double kTempsNiveauMs = 10.0;
}  // namespace

CEnvFollower::CEnvFollower() { sCptInstance.Ajoute(); }

CEnvFollower::~CEnvFollower() {
    Fin();
    sCptInstance.Retire();
}

float CEnvFollower::Coefficient(float fTempsMs) const {
    // A time of 0 (or below: not a time) follows the input at once.
    if (fTempsMs <= 0.0f) return 1.0f;
    const float fProduit = fTempsMs * fEchParMs;
    return static_cast<float>(1.0 - std::exp(-1.0 / fProduit));
}

int CEnvFollower::Init(float fFreq, int iN) {
    Fin();
    N = iN;
    fAttaqueMs = kAttaqueDefautMs;
    fReleaseMs = kReleaseDefautMs;
    ChgtFreq(fFreq);
    mSortie.Init(N);
    mSortie.Echange().iCadence = kCadenceTrame;
    mTravail.Init(N);
    mEntrees.Init(N);
    fEtat = 0.0f;
    fNiveau = fNiveauCible = 1.0f;
    iActif = 0;
    return 0;
}

void CEnvFollower::ChgtFreq(float fFreq) {
    fFreqEch = fFreq;
    fPeriode = fFreq > 0.0f ? 1.0f / fFreq : 1.0f;
    fEchParMs = fFreq * 0.001f;
    fCoefNiveau = CoefLissage(kTempsNiveauMs, fEchParMs, N);
    fCoefAttaque = Coefficient(fAttaqueMs);
    fCoefRelease = Coefficient(fReleaseMs);
}

void CEnvFollower::Fin() {
    mSortie.Fin();
    mTravail.Fin();
    mEntrees.Fin();
}

void CEnvFollower::SetEnvFollower(float fAttaque, float fRelease, float fNiv) {
    fAttaqueMs = fAttaque;
    fReleaseMs = fRelease;
    fCoefAttaque = Coefficient(fAttaqueMs);
    fCoefRelease = Coefficient(fReleaseMs);
    fNiveauCible = fNiv;
}

void CEnvFollower::TraitementInterne(int n) {
    n = std::clamp(n, 0, N);
    // A state that became non-finite starts again from 0 (once per frame).
    RepareNonFini(fEtat);
    RepareNonFini(fNiveau);
    fNiveau += (fNiveauCible - fNiveau) * fCoefNiveau;
    Annule(fNiveau);
    const float* x = mTravail.Buffer();
    float fValeurTrame = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float v = FiniOuZero(x[i]);  // a non-finite input sample is silence
        fEtat += (v - fEtat) * (v > fEtat ? fCoefAttaque : fCoefRelease);
        if (i == 0) fValeurTrame = fEtat * fNiveau;
    }
    // A follower resting on silence would otherwise sink into the slow
    // denormal range and stay there.
    Annule(fEtat);
    // One value per frame, the one its first sample gives, in every sample.
    if (n > 0) mSortie.PublieTrame(fValeurTrame);
}

void CEnvFollower::TraitementBuffer(const float* pEntree1, const float* pEntree2) {
    if (mSortie.iUtilisee == 0) return;
    SommeEntrees(mTravail.Buffer(), pEntree1, pEntree2, N);
    TraitementInterne(N);
}

void CEnvFollower::TraitementMonoSampleSize(const float* pEntree, int n) {
    if (mSortie.iUtilisee == 0) return;
    TraitementInterne(CopieEntree(mTravail.Buffer(), pEntree, n, N));
}

void CEnvFollower::Traitement() {
    if (mSortie.iUtilisee == 1 && iActif == 1 &&
        mEntrees.Port(kPortAudio).LitPremiereLissee(mTravail.Buffer(), N, fCoefNiveau)) {
        TraitementInterne(N);
        return;
    }
    if (mSortie.EffaceUneFois()) fNiveau = fNiveauCible;
}
