#include "dsp/modules/CChaox.h"

#include <algorithm>
#include <cmath>

#include "dsp/modules/CLogistique.h"

namespace {
// The class generator: r := 3.996 r (1 - r) (3.996 as its single-precision
// value; the factor 4 of the map is exact), held in 1e-6..0.999999.
constexpr double kFacteurGenerateur = 3.996000051498413 / 4.0;
double PasGenerateur(double r) {
    CLogistique l;
    l.Regle(r, kFacteurGenerateur, 1e-6, 0.999999);
    return l.Suivant();
}

constexpr float kLissageMinMs = 0.001f;     // shortest output smoothing time
constexpr float kLissageInitMs = 0.1f;
constexpr float kCadenceMin = 1e-5f;        // steps per second
constexpr float kCadenceMax = 1000.0f;
constexpr double kDemiTon = 1.0594631433486938;  // single-precision 2^(1/12)
constexpr int kDivisionLorenz = 10;         // the Lorenz system steps 10 times faster
constexpr double kParametreInit = 0.999999999999999;
constexpr double kEtatReprise = 0.5;  // restart value of a non-finite state variable

// Lorenz constants and step.
constexpr double kSigma = 10.0;
constexpr double kBeta = 8.0 / 3.0;
constexpr double kDt = 0.01;

// Bounds of the logistic pair and of the two planar maps.
constexpr double kXMin = 1e-5, kXMax = 0.9999;
constexpr double kYMin = 1e-9, kYMax = 0.999999999;
constexpr double kBorneLineaire = 2.0;
constexpr double kBorneHenon = 1.7;

// NaN reads as the lower bound.
double Borne(double v, double lo, double hi) { return BorneSure(v, lo, hi); }
void AnnuleD(double& v) {
    if (std::fabs(v) < 1e-38) v = 0.0;
}
}  // namespace

CCompteurInstances CChaox::sCptInstance;
CAleatClasse CChaox::sValeurAleat{0.2, PasGenerateur};

CChaox::CChaox() {
    sCptInstance.Ajoute();
    // Six consecutive draws; the first three start the system, the others are not kept.
    double tTirages[6];
    sValeurAleat.Avance(tTirages, 6);
    x = tTirages[0];
    y = tTirages[1];
    z = tTirages[2];
}

CChaox::~CChaox() {
    sCptInstance.Retire();
}

int CChaox::Init(float fFreqEch, int N) {
    mCadence.Regle(fFreqEch, N);
    mEntrees.Init(N);
    mSorties.Init(N);
    for (CSortieModule& s : mSorties) s.Echange().iCadence = kCadenceTrame;
    fSommeVitesse = fSommeParametre = 0.0f;
    fVitesse = fVitesseBase = fCadencePas = 100.0f;
    fTempo = 120.0f;
    dRapportTempo = 1.0;
    iSynchro = 0;
    dCompteur = 0.0;
    fDesaccord = 1.0f;
    fLissageMs = kLissageInitMs;
    for (float& v : tValeursSortie) v = 0.0f;
    iType = kLogistique;
    fParametre = fParametreApplique = 0.5f;
    for (double& c : tCarte) c = 0.5;
    dParametreMappe = kParametreInit;
    mCommandes.Init(mCadence.fEchParMs, N);
    ChgtFreq(fFreqEch);
    return 0;
}

void CChaox::ChgtFreq(float fFreqEch) {
    mCadence.ChgtFreq(fFreqEch);
    mCommandes.ChgtFreq(mCadence.fEchParMs);
    fLissageMs = std::max(kLissageMinMs, fLissageMs);
    fCoefSortie = CoefLissage(fLissageMs, mCadence.fEchParMs, mCadence.N);
}

void CChaox::Fin() {
    mEntrees.Fin();
    mSorties.Fin();
}

stEchangeAudio* CChaox::GetStructureEchangeSortie(int iSortie) {
    if (!mSorties.EstSortie(iSortie) || mSorties.Sortie(iSortie).Buffer() == nullptr) return nullptr;
    return mSorties.Prend(iSortie);
}

void CChaox::Frequence(float fV, double dRapport) {
    fVitesse = 10.0f * fV;
    fVitesseBase = std::max(kCadenceMin, fDesaccord * fVitesse * 0.5f);
    dRapportTempo = dRapport;
}

void CChaox::FrequenceSynchro(int iSync, float fT) {
    iSynchro = iSync;
    fTempo = fT;
}

void CChaox::SetReglage(float fQuantite) {
    fDesaccord = static_cast<float>(1.0 - 0.2 * fQuantite * sValeurAleat.Valeur());
    fVitesseBase = std::max(kCadenceMin, fVitesse * 0.5f * fDesaccord);
}

void CChaox::Type(int iT, float fParam, float fLissage) {
    iType = iT;
    fParametre = fParam;
    // A smoothing time of 0 or below would put the smoother's pole outside the
    // unit circle: it is raised to the shortest time, as a rate change does.
    fLissageMs = std::max(kLissageMinMs, fLissage);
    fCoefSortie = CoefLissage(fLissageMs, mCadence.fEchParMs, mCadence.N);
}

double CChaox::ParametreApplique(int iT, double e) {
    switch (iT) {
        case kLogistique: return (e * 0.4999999999989999 + 3.5) * 0.25;
        case kLineaireParMorceaux: return e * 0.14999999999900004 + 0.95;
        case kHenon: return e * 0.3499999999990001 + 0.85;
        case kLorenz: return e * 30.0 + 20.0;
        default: return -1.0;
    }
}

void CChaox::ReglageChaox(float fParam) {
    if (iType >= kLogistique && iType <= kLorenz) dParametreMappe = ParametreApplique(iType, fParam);
}

void CChaox::GetChaox(float* pPremier, float* pSecond) const {
    if (pPremier) *pPremier = static_cast<float>(tCarte[0]);
    if (pSecond) *pSecond = static_cast<float>(tCarte[1]);
}

void CChaox::TraitementModulation() {
    fSommeVitesse = mEntrees.Port(kPortVitesse).SommePremieres();
    fSommeParametre = mEntrees.Port(kPortParametre).SommePremieres();
}

void CChaox::PasSysteme() {
    const double p = dParametreMappe;
    switch (iType) {
        case kLogistique:
            x = 4.0 * p * x * (1.0 - x);
            y = 4.0 * p * y * (1.0 - y);
            x = Borne(x, kXMin, kXMax);
            y = Borne(y, kYMin, kYMax);
            tCarte[0] = x;
            tCarte[1] = y;
            break;
        case kLineaireParMorceaux: {
            x = Borne(x, -kBorneLineaire, kBorneLineaire);
            y = Borne(y, -kBorneLineaire, kBorneLineaire);
            const double s = x >= 0.0 ? 1.0 : -1.0;
            double xn, yn;
            if (std::fabs(x) < 0.5) {
                xn = 1.5 * x - p * y;
                yn = 0.5 * y - p * x;
            } else {
                xn = 0.5 * x + 0.5 * s - p * y;
                yn = 0.5 * y + p * x - p * s;
            }
            AnnuleD(xn);
            AnnuleD(yn);
            x = xn;
            y = yn;
            tCarte[0] = (x + 1.5) / 3.0;
            tCarte[1] = (y + 1.5) / 3.0;
            break;
        }
        case kHenon: {
            x = Borne(x, -kBorneHenon, kBorneHenon);
            y = Borne(y, -kBorneHenon, kBorneHenon);
            double xn = p - x * x + 0.4 * y;
            double yn = x;
            AnnuleD(xn);
            AnnuleD(yn);
            x = xn;
            y = yn;
            tCarte[0] = (x + 2.0) / 4.0;
            tCarte[1] = (y + 2.0) / 4.0;
            break;
        }
        case kLorenz: {
            // One classical fourth-order Runge-Kutta step.
            auto f = [p](double X, double Y, double Z, double& dx, double& dy, double& dz) {
                dx = kSigma * (Y - X);
                dy = X * (p - Z) - Y;
                dz = X * Y - kBeta * Z;
            };
            double k1x, k1y, k1z, k2x, k2y, k2z, k3x, k3y, k3z, k4x, k4y, k4z;
            f(x, y, z, k1x, k1y, k1z);
            f(x + 0.5 * kDt * k1x, y + 0.5 * kDt * k1y, z + 0.5 * kDt * k1z, k2x, k2y, k2z);
            f(x + 0.5 * kDt * k2x, y + 0.5 * kDt * k2y, z + 0.5 * kDt * k2z, k3x, k3y, k3z);
            f(x + kDt * k3x, y + kDt * k3y, z + kDt * k3z, k4x, k4y, k4z);
            x += kDt / 6.0 * (k1x + 2.0 * k2x + 2.0 * k3x + k4x);
            y += kDt / 6.0 * (k1y + 2.0 * k2y + 2.0 * k3y + k4y);
            z += kDt / 6.0 * (k1z + 2.0 * k2z + 2.0 * k3z + k4z);
            AnnuleD(x);
            AnnuleD(y);
            AnnuleD(z);
            tCarte[0] = (x + 15.0) / 30.0;
            tCarte[1] = (y + 20.0) / 40.0;
            break;
        }
        default: return;
    }
    tCarte[0] = Borne(tCarte[0], 0.0, 1.0);
    tCarte[1] = Borne(tCarte[1], 0.0, 1.0);
}

void CChaox::RepareEtats() {
    // A state variable that became non-finite restarts from 0.5, a start every
    // system leaves (0 would be a fixed point of the Lorenz system).
    for (double* v : {&x, &y, &z})
        if (!std::isfinite(*v)) *v = kEtatReprise;
    for (double& c : tCarte)
        if (!std::isfinite(c)) c = kEtatReprise;
    RepareNonFini(dCompteur);
    for (float& v : tValeursSortie) RepareNonFini(v);
    mCommandes.RepareNonFinis();
}

void CChaox::TraitementChaox() {
    const int N = mCadence.N;
    RepareEtats();
    if (mCommandes.ResetHaut()) dCompteur = 0.0;

    TraitementModulation();
    // Level control: 1 without connection, else smoothed 8 ms per frame, never negative.
    mCommandes.PasProfondeur(mEntrees.Port(kPortNiveau));

    float f;
    if (iSynchro)
        f = static_cast<float>(dRapportTempo >= 0.0 ? fTempo * dRapportTempo / 60.0
                                                    : fTempo / (-60.0 * dRapportTempo));
    else
        f = fVitesseBase;
    if (fSommeVitesse != 0.0f)
        f = BorneSure(static_cast<float>(f * std::pow(kDemiTon, fSommeVitesse)), kCadenceMin,
                      kCadenceMax);
    fCadencePas = f;

    const float e = fSommeParametre != 0.0f
                        ? BorneSure((fSommeParametre + 1.0f) * fParametre, 0.0f, 1.0f)
                        : fParametre;
    if (e != fParametreApplique && iType >= kLogistique && iType <= kLorenz) {
        dParametreMappe = ParametreApplique(iType, e);
        fParametreApplique = e;
    }

    // At most one step per frame; a rate of 0 makes the period infinite.
    const double periode = mCadence.fFreqEch / ((iType == kLorenz ? kDivisionLorenz : 1) * double(f));
    dCompteur += N;
    if (dCompteur > periode) {
        dCompteur -= periode;
        PasSysteme();
    }

    const float fNiveau = mCommandes.Profondeur() * mCommandes.Niveau();
    for (int i = 0; i < kNbSorties; ++i) {
        CSortieModule& s = mSorties.Sortie(kSortie1 + i);
        if (s.iNbUtilisateurs <= 0) continue;
        const float cible = static_cast<float>(fNiveau * tCarte[i]);
        tValeursSortie[i] += (cible - tValeursSortie[i]) * fCoefSortie;
        // A smoothed value settling towards 0 is flushed before it turns subnormal.
        Annule(tValeursSortie[i]);
        s.PublieTrame(tValeursSortie[i]);
    }
    // The envelope found here acts on the next frame's outputs.
    mCommandes.PasFondu();
}

void CChaox::Traitement() {
    // Idle: the first idle frame after an output was taken clears every output once.
    if (mSorties.AuRepos()) return;
    TraitementChaox();
}
