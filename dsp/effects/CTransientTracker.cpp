/*
 * Detects transients in a mono signal and derives up to four control outputs from them. Audio
 * arrives through the port (Traitement), two summed buffers (TraitementBuffer) or one short buffer
 * (TraitementMonoSampleSize) and lands in mTravail. TraitementInterne then runs a fast and a slow
 * envelope follower on its magnitude. It turns the two envelopes into a detection signal d in 0..1
 * by the law chosen in iLoi. From d it feeds the trigger, impulse, gate and follower outputs, each
 * scaled by a level that glides once per frame. Init must run first, because ChgtFreq needs N; the
 * Set and Calcul methods then reshape the laws and times.
 */
#include "dsp/effects/CTransientTracker.h"

#include <algorithm>
#include <cmath>

// Counts live instances: the constructor adds one and the destructor removes it.
CCompteurInstances CTransientTracker::sCptInstance;

namespace {

constexpr int kNbPointsTable = 11;

// Settings (0 .. 1) to values, read by the 11-point lookup.
constexpr float sTableProgGainXl[kNbPointsTable] = {14, 13, 12, 11, 10, 9.2f, 9, 8.5f, 8, 7.7f, 5};
constexpr float sTableProgGainNiv[kNbPointsTable] = {0,    -3,  -6,    -8.5f, -10, -11,
                                                     -11.5f, -11.8f, -12, -12.5f, -15};
constexpr float sTableProgThrehold[kNbPointsTable] = {0.45f, 0.47f, 0.5f,  0.55f, 0.6f, 0.65f,
                                                      0.66f, 0.67f, 0.68f, 0.7f,  2};
// Slow release in ms, taken from the time setting; SetTransientTracker uses it only when iLoi is
// not 1, while CalculParamImpulse always uses it.
constexpr float sTableProgReleaseLent[kNbPointsTable] = {3, 11, 20, 30, 40, 51, 67, 90, 120, 160, 210};
constexpr float sTableCoeffGainXl[kNbPointsTable] = {1.1f,   1.08f,  1.06f,  1.04f, 1.02f, 1,
                                                     0.978f, 0.954f, 0.924f, 0.89f, 0.85f};
// These two tables replace the first pair when CalculParamImpulse selects law 0.
constexpr float sTableProgGainXl2[kNbPointsTable] = {35.1f,  25.05f,  20.001f, 16.51f, 14.003f, 12.105f,
                                                     11.056f, 10.012f, 9.214f,  7.753f, 5.002f};
constexpr float sTableProgGainNiv2[kNbPointsTable] = {40.023f,  30.015f,  20.023f,  10.052f,
                                                      0,        -6.012f,  -8.585f,  -10.064f,
                                                      -11.019f, -12.516f, -15.017f};

// Times of the two envelopes once the tracker is set.
constexpr float kReleaseRapideMs = 5.0f;
// A time of 0 makes Coefficient answer 1, so the fast envelope jumps straight to a rising input.
constexpr float kAttaqueRapideMs = 0.0f;  // instant
constexpr float kAttaqueLenteMs = 3.0f;
constexpr float kReleaseLenteMs = 30.0f;  // relative-rise law
constexpr float kReleaseSuiveurMinMs = 1.0f;
constexpr float kAttaqueImpulsionMinMs = 0.01f;
// The output level's glide, applied once per frame.
constexpr double kTempsNiveauMs = 10.0;

// A gain in dB at or below this is no gain at all.
constexpr float kGainDbMuet = -100.0f;
// Envelope values at or below this give no detection (no division by silence).
constexpr float kEnveloppeMin = 1e-10f;
// Slope of the relative-rise law above its threshold.
constexpr float kPenteDetection = 100.0f;
// Trigger: fires when the decaying peak passes the high mark, re-arms below the low one.
constexpr float kTriggerHaut = 0.8f;
constexpr float kTriggerBas = 0.1f;
// Impulse envelope: rises towards 1.2 while attacking, until it passes 0.99.
constexpr float kImpulsionDetection = 0.8f;
constexpr float kImpulsionCible = 1.2f;
constexpr float kImpulsionFinAttaque = 0.99f;

// For example, -6 dB gives about 0.501. Anything at or below -100 dB gives exactly 0, and a zero
// fGain2 turns law 0's detection off entirely.
float Db(float db) { return db > kGainDbMuet ? static_cast<float>(std::pow(10.0, db / 20.0)) : 0.0f; }

}  // namespace

CTransientTracker::CTransientTracker() { sCptInstance.Ajoute(); }

CTransientTracker::~CTransientTracker() {
    Fin();
    sCptInstance.Retire();
}

// Linear interpolation over n points spread evenly across 0..1. For example, x = 0.25 with n = 11
// gives p = 2.5, i = 2, f = 0.5, which is 11.5 for sTableProgGainXl. The x >= 1 test keeps i + 1
// inside the table.
float CTransientTracker::ParamVersTable(float x, const float* pTable, int n) {
    if (x >= 1.0f) return pTable[n - 1];
    if (x <= 0.0f) return pTable[0];
    const double p = static_cast<double>(n - 1) * x;
    const int i = static_cast<int>(p);
    const double f = p - i;
    return static_cast<float>(pTable[i] * (1.0 - f) + pTable[i + 1] * f);
}

// One-pole coefficient 1 - exp(-1 / samples in the time). For example, 10 ms at 48 kHz gives 480
// samples and about 0.00208.
float CTransientTracker::Coefficient(float fTempsMs) const {
    if (fTempsMs == 0.0f) return 1.0f;
    const float fProduit = fTempsMs * fEchParMs;
    return static_cast<float>(1.0 - std::exp(-1.0 / fProduit));
}

// N is set before ChgtFreq because fCoefNiveau is a per-frame coefficient built from N.
int CTransientTracker::Init(float fFreq, int iN) {
    Fin();
    N = iN;
    fReleaseRapideMs = 10.0f;
    fAttaqueLenteMs = 5.0f;
    fAttaqueRapideMs = 5.0f;
    fReleaseLenteMs = 10.0f;
    fReleaseSuiveurMs = 10.0f;
    fDecroissanceTriggerMs = 100.0f;
    fReleaseImpulsionMs = 10.0f;
    fAttaqueImpulsionMs = 1.0f;
    ChgtFreq(fFreq);

    mSorties.Init(N);
    // The trigger output carries one value per frame.
    Sortie(kSortieTrigger).Echange().iCadence = kCadenceTrame;
    mTravail.Init(N);
    mEnvLente.Init(N);
    mEnvRapide.Init(N);
    mEntrees.Init(N);

    dEtatRapide = dEtatLent = 0.0;
    fGain1 = fGain2 = 1.0f;
    fSeuil = 0.0f;
    iLoi = 1;
    fImpulsion = fPicTrigger = fSuiveur = 0.0f;
    iAttaqueImpulsion = iTriggerDeclenche = 0;
    fNiveau = fNiveauCible = 1.0f;
    // Traitement reads the port only while iActif is 1.
    iActif = 0;
    return 0;
}

void CTransientTracker::CalculCoefficients() {
    fCoefAttaqueLente = Coefficient(fAttaqueLenteMs);
    fCoefReleaseLente = Coefficient(fReleaseLenteMs);
    fCoefAttaqueRapide = Coefficient(fAttaqueRapideMs);
    fCoefReleaseRapide = Coefficient(fReleaseRapideMs);
}

void CTransientTracker::ChgtFreq(float fFreq) {
    fFreqEch = fFreq;
    fPeriode = fFreq > 0.0f ? 1.0f / fFreq : 1.0f;
    fEchParMs = 0.001f * fFreq;
    fCoefNiveau = CoefLissage(kTempsNiveauMs, fEchParMs, N);
    CalculCoefficients();
    // The follower release never goes below 1 ms.
    fReleaseSuiveurMs = std::max(kReleaseSuiveurMinMs, fReleaseSuiveurMs);
    fCoefReleaseSuiveur = Coefficient(fReleaseSuiveurMs);
    fCoefReleaseImpulsion = Coefficient(fReleaseImpulsionMs);
    fCoefAttaqueImpulsion = Coefficient(fAttaqueImpulsionMs);
    fCoefDecroissanceTrigger = Coefficient(fDecroissanceTriggerMs);
}

void CTransientTracker::Fin() {
    mSorties.Fin();
    mTravail.Fin();
    mEnvLente.Fin();
    mEnvRapide.Fin();
    mEntrees.Fin();
}

// Sensitivity picks the threshold and both gains; time picks a factor applied to the first gain in
// dB. For example, 0.5 and 0.5 give threshold 0.65, fGain1 = Db(9.2) ≈ 2.88 and fGain2 = Db(-11) ≈
// 0.282. iLoi is left as it is, so after CalculParamImpulse this call overwrites that call's
// gains.
void CTransientTracker::SetTransientTracker(float fTemps, float fSensibilite, float fReleaseMs, float fNiv) {
    const float fGainXlDb = ParamVersTable(fSensibilite, sTableProgGainXl, kNbPointsTable);
    const float fGainNivDb = ParamVersTable(fSensibilite, sTableProgGainNiv, kNbPointsTable);
    fSeuil = ParamVersTable(fSensibilite, sTableProgThrehold, kNbPointsTable);
    const float fReleaseLente = ParamVersTable(fTemps, sTableProgReleaseLent, kNbPointsTable);
    const float fFacteur = ParamVersTable(fTemps, sTableCoeffGainXl, kNbPointsTable);
    fGain1 = Db(fGainXlDb * fFacteur);
    fGain2 = Db(fGainNivDb);
    fReleaseRapideMs = kReleaseRapideMs;
    fAttaqueRapideMs = kAttaqueRapideMs;
    fAttaqueLenteMs = kAttaqueLenteMs;
    fReleaseLenteMs = iLoi == 1 ? kReleaseLenteMs : fReleaseLente;
    CalculCoefficients();
    fNiveauCible = fNiv;
    fReleaseSuiveurMs = std::max(kReleaseSuiveurMinMs, fReleaseMs);
    fCoefReleaseSuiveur = Coefficient(fReleaseSuiveurMs);
}

// Switches to law 0; among the code shown, only Init sets iLoi back to 1. For example, sensitivity
// 0.4 gives fGain2 = Db(0) = 1.
void CTransientTracker::CalculParamImpulse(float fTemps, float fSensibilite) {
    const float fFacteur = ParamVersTable(fTemps, sTableCoeffGainXl, kNbPointsTable);
    fGain1 = Db(ParamVersTable(fSensibilite, sTableProgGainXl2, kNbPointsTable) * fFacteur);
    fGain2 = Db(ParamVersTable(fSensibilite, sTableProgGainNiv2, kNbPointsTable));
    iLoi = 0;
    fReleaseRapideMs = kReleaseRapideMs;
    fAttaqueRapideMs = kAttaqueRapideMs;
    fAttaqueLenteMs = kAttaqueLenteMs;
    fReleaseLenteMs = ParamVersTable(fTemps, sTableProgReleaseLent, kNbPointsTable);
    CalculCoefficients();
}

// The follower's release is tied to the impulse release here.
void CTransientTracker::SetTimeImpulse(float fAttaqueMs, float fReleaseMs) {
    fAttaqueImpulsionMs = std::max(kAttaqueImpulsionMinMs, fAttaqueMs);
    fReleaseImpulsionMs = std::max(kReleaseSuiveurMinMs, fReleaseMs);
    fReleaseSuiveurMs = fReleaseImpulsionMs;
    fCoefAttaqueImpulsion = Coefficient(fAttaqueImpulsionMs);
    fCoefReleaseImpulsion = Coefficient(fReleaseImpulsionMs);
    fCoefReleaseSuiveur = Coefficient(fReleaseSuiveurMs);
}

// Raw times with no lower bound; 0 gives an instant response.
void CTransientTracker::SetCoeffMesure(float fReleaseRapide, float fAttaqueRapide, float fReleaseLente,
                                       float fAttaqueLente) {
    fReleaseRapideMs = fReleaseRapide;
    fAttaqueRapideMs = fAttaqueRapide;
    fReleaseLenteMs = fReleaseLente;
    fAttaqueLenteMs = fAttaqueLente;
    CalculCoefficients();
}

void CTransientTracker::ReInitTrigg() {
    if (float* p = Sortie(kSortieTrigger).Buffer()) p[0] = 0.0f;
}

// Each envelope moves toward |x| by the attack coefficient while rising and by the release
// coefficient while falling. Its state is kept in double across frames.
void CTransientTracker::CalculEnergieMono(const float* pEntreeRapide, float* pEnvRapide,
                                          const float* pEntreeLente, float* pEnvLente,
                                          double* pEtatRapide, double* pEtatLent, int n) {
    double s = *pEtatRapide;
    Annule(s);
    for (int i = 0; i < n; ++i) {
        const double x = std::fabs(pEntreeRapide[i]);
        const double c = x < s ? fCoefReleaseRapide : fCoefAttaqueRapide;
        s -= c * (s - x);
        pEnvRapide[i] = static_cast<float>(s);
    }
    double l = *pEtatLent;
    for (int i = 0; i < n; ++i) {
        const double x = std::fabs(pEntreeLente[i]);
        const double c = x < l ? fCoefReleaseLente : fCoefAttaqueLente;
        l -= c * (l - x);
        pEnvLente[i] = static_cast<float>(l);
    }
    Annule(s);
    Annule(l);
    *pEtatRapide = s;
    *pEtatLent = l;
}

// Law 1 measures the relative rise r = (fast - slow) / fast, so d climbs from 0 to 1 as r goes
// from fS to fS + 0.01. At sensitivity 1 the threshold is 2, above any r, so d stays 0. Law 0 uses
// (fast - G1 slow) / (G2 slow): with G1 2.884 and G2 0.282, fast = 3 x slow gives about 0.41.
void CTransientTracker::CalculSignalDetect(const float* pEntree, float* d, float* pEnvLente,
                                           float* pEnvRapide, double* pEtatRapide, double* pEtatLent,
                                           float fG1, float fG2, float fS, int n) {
    CalculEnergieMono(pEntree, pEnvRapide, pEntree, pEnvLente, pEtatRapide, pEtatLent, n);
    if (iLoi == 1) {
        for (int i = 0; i < n; ++i) {
            const float a = pEnvRapide[i], b = pEnvLente[i];
            const float r = (a > kEnveloppeMin && b > kEnveloppeMin) ? (a - b) / a : 0.0f;
            d[i] = BorneSure((std::max(0.0f, r) - fS) * kPenteDetection, 0.0f, 1.0f);
        }
    } else if (!(fG2 > 0.0f)) {
        for (int i = 0; i < n; ++i) d[i] = 0.0f;
    } else {
        for (int i = 0; i < n; ++i) {
            const float a = pEnvRapide[i], b = pEnvLente[i];
            const float q = (a > kEnveloppeMin && b > kEnveloppeMin) ? (a - fG1 * b) / (fG2 * b) : 0.0f;
            d[i] = BorneSure(q, 0.0f, 1.0f);
        }
    }
}

// d is held in the follower output's buffer. The trigger and impulse stages read it first; the
// follower stage then overwrites each d[i] only after the gate has used it.
void CTransientTracker::TraitementInterne(int n) {
    n = std::clamp(n, 0, N);
    float* d = Sortie(kSortieSuiveur).Buffer();
    float* x = mTravail.Buffer();
    // A non-finite input sample is silence; a state that became non-finite
    // starts again from 0 (once per frame).
    for (int i = 0; i < n; ++i) x[i] = FiniOuZero(x[i]);
    RepareNonFini(dEtatRapide);
    RepareNonFini(dEtatLent);
    for (float* v : {&fNiveau, &fImpulsion, &fPicTrigger, &fSuiveur}) RepareNonFini(*v);
    CalculSignalDetect(x, d, mEnvLente.Buffer(), mEnvRapide.Buffer(), &dEtatRapide, &dEtatLent, fGain1,
                       fGain2, fSeuil, n);

    fNiveau += (fNiveauCible - fNiveau) * fCoefNiveau;
    Annule(fNiveau);

    // The peak jumps up to d and decays over the trigger's decay time. It fires once when it
    // passes 0.8 and re-arms only after falling below 0.1. t becomes 1 if any firing happens
    // within the frame.
    if (Utilisee(kSortieTrigger)) {
        float t = 0.0f;
        for (int i = 0; i < n; ++i) {
            if (d[i] > fPicTrigger) fPicTrigger = d[i];
            fPicTrigger -= fPicTrigger * fCoefDecroissanceTrigger;
            if (fPicTrigger > kTriggerHaut && iTriggerDeclenche == 0) {
                iTriggerDeclenche = 1;
                t = 1.0f;
            } else if (fPicTrigger < kTriggerBas) {
                iTriggerDeclenche = 0;
            }
        }
        // The decaying peak would otherwise sink into the slow denormal range.
        Annule(fPicTrigger);
        // One value per frame, in every sample; never scaled by the level.
        Sortie(kSortieTrigger).PublieTrame(t);
    }

    // The attack aims at 1.2 so that it actually passes 0.99 in finite time and then hands over to
    // the release.
    if (Utilisee(kSortieImpulsion)) {
        float* o = Sortie(kSortieImpulsion).Buffer();
        for (int i = 0; i < n; ++i) {
            if (d[i] > kImpulsionDetection) iAttaqueImpulsion = 1;
            if (iAttaqueImpulsion == 1) {
                fImpulsion += (kImpulsionCible - fImpulsion) * fCoefAttaqueImpulsion;
                if (fImpulsion > kImpulsionFinAttaque) iAttaqueImpulsion = 0;
            } else {
                fImpulsion -= fImpulsion * fCoefReleaseImpulsion;
            }
            o[i] = fImpulsion * fNiveau;
        }
        Annule(fImpulsion);
    }

    // The follower rises instantly and falls with its release. Its state advances only while the
    // gate or follower output is used.
    const bool bPorte = Utilisee(kSortiePorte), bSuiveur = Utilisee(kSortieSuiveur);
    if (bPorte || bSuiveur) {
        float* o3 = Sortie(kSortiePorte).Buffer();
        for (int i = 0; i < n; ++i) {
            if (fSuiveur > d[i])
                fSuiveur += (d[i] - fSuiveur) * fCoefReleaseSuiveur;
            else
                fSuiveur = d[i];
            if (bPorte) o3[i] = fSuiveur * x[i] * fNiveau;
            if (bSuiveur) d[i] = fSuiveur * fNiveau;
        }
        Annule(fSuiveur);
    }
}

// With no output in use nothing runs, and every state stays frozen.
void CTransientTracker::TraitementBuffer(const float* pEntree1, const float* pEntree2) {
    if (!mSorties.EnUsage()) return;
    SommeEntrees(mTravail.Buffer(), pEntree1, pEntree2, N);
    TraitementInterne(N);
}

// Only as many samples as CopieEntree reports are processed.
void CTransientTracker::TraitementMonoSampleSize(const float* pEntree, int n) {
    if (!mSorties.EnUsage()) return;
    TraitementInterne(CopieEntree(mTravail.Buffer(), pEntree, n, N));
}

// When the port path does not run, the first idle frame snaps the level to its target, clears the
// outputs from kSortieSuiveur to kSortieImpulsion, and publishes a trigger of 0.
void CTransientTracker::Traitement() {
    if (mSorties.EnUsage() && iActif == 1 &&
        mEntrees.Port(kPortAudio).LitPremiereLissee(mTravail.Buffer(), N, fCoefNiveau)) {
        TraitementInterne(N);
        return;
    }
    if (mSorties.PremierRepos()) {
        fNiveau = fNiveauCible;
        for (int s = kSortieSuiveur; s <= kSortieImpulsion; ++s) Sortie(s).Efface();
        Sortie(kSortieTrigger).PublieTrame(0.0f);
    }
}
