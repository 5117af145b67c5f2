#include "dsp/modules/CNoise.h"

#include <algorithm>
#include <cmath>

CCompteurInstances CNoise::sNbrInstance;

namespace {
// Seeds: instance n starts at n/1000, n/2000, n/3000, n/5000 (single precision),
// each brought back to 0.1f when beyond 1.
constexpr float kDiviseursGraine[4] = {1000.0f, 2000.0f, 3000.0f, 5000.0f};
constexpr double kGraineRepli = static_cast<double>(0.1f);

// Map parameters.
constexpr double kParamInitial = 0.9999999999999991;
constexpr double kParamBase = 0.999999999999999;
constexpr double kParam1 = 0.99999999999999;
constexpr double kParam2 = 0.99999999999991;
constexpr double kParam3 = 0.9999999999992;
// Colour modulation keeps the map parameter inside [0.1, 0.999999999999999]:
// below 0.1 the map dies at once, at 1 it may reach 1 and stick at 0.
constexpr double kParamMax = 0.999999999999999;
constexpr double kParamMin = 0.1;
// SetCouleur: 0.996 + 0.004 x colour, at most 1.
constexpr double kCouleurOrigine = 0.996;
constexpr double kCouleurPente = 0.003999999999999999;
constexpr double kCouleurMax = 1.0;
// Bounds of the map states, applied once per frame.
constexpr double kEtatMin = 1e-16;
constexpr double kEtatMax = 0.9999999999999999;

// The shelf: gain 1 at DC, A at high frequencies, around w0 with quality Q.
struct stPlateau { double A, Q, w0; };
constexpr stPlateau kPlateauDoux = {0.7943282347242815, 0.1, 50265.48245743669};     // -2 dB, 8 kHz
constexpr stPlateau kPlateauFort = {0.31622776601683794, 0.6, 113097.33552923256};   // -10 dB, 18 kHz

// The DC high-pass pole is 10^(-32 / rate): the same corner at every rate.
constexpr double kExposantPoleDC = -32.0;

constexpr float kGainBase = 0.25f;

// Refined pink filter: stage poles and input weights, the direct weight of the
// white sample and the weight of the one-sample stage.
constexpr double kRosePole[6] = {0.99886, 0.99332, 0.969, 0.8665, 0.55, -0.7616};
constexpr double kRosePoids[6] = {0.0555179, 0.0750759, 0.153852, 0.3104856, 0.5329522, -0.016898};
constexpr double kRoseDirect = 0.5362;
constexpr double kRoseRetard = 0.115926;

inline double Logistique(double r, double x) { return r * 4.0 * x * (1.0 - x); }
// NaN reads as the lower bound.
inline double Borne(double x) {
    if (!(x >= kEtatMin)) return kEtatMin;
    if (x > kEtatMax) return kEtatMax;
    return x;
}
}  // namespace

CNoise::CNoise() {
    const std::int64_t n = sNbrInstance.Ajoute();
    for (int i = 0; i < 4; ++i) {
        const double x = static_cast<double>(static_cast<float>(n) / kDiviseursGraine[i]);
        tGraines[i] = x > 1.0 ? kGraineRepli : x;
    }
    RepartDuDebut();
}

void CNoise::RepartDuDebut() {
    dX0 = tGraines[0];
    dX1 = tGraines[1];
    dX2 = tGraines[2];
    dX3 = tGraines[3];
    dU1 = dU2 = dY1 = dY2 = 0.0;
    dEtatDC = 0.0;
    for (auto& r : tRose)
        for (float& q : r) q = 0.0f;
    // Every channel's frames silent, as Init leaves them: a channel reads
    // its frame before the generator deals it one, and a channel switched
    // off keeps the last frame it was dealt.
    std::fill(tBrut.begin(), tBrut.end(), 0.0);
    std::fill(tBlanc.begin(), tBlanc.end(), 0.0f);
    std::fill(tRoseSortie.begin(), tRoseSortie.end(), 0.0f);
    for (float& m : tModNiveau) m = 0.0f;
    dParam = kParamInitial;
    iNbMixage = 0;
}

int CNoise::Init(float fFreq, int iN) {
    N = iN;
    mEntrees.Init(N);
    tBrut.assign(static_cast<std::size_t>(kNbVoies) * N, 0.0);
    tBlanc.assign(static_cast<std::size_t>(kNbVoies) * N, 0.0f);
    tRoseSortie.assign(static_cast<std::size_t>(kNbVoies) * N, 0.0f);
    for (int v = 0; v < kNbVoies; ++v) {
        for (int s = 0; s < kNbSorties; ++s) {
            stEchangeAudio& e = tEchange[v][s];
            e = stEchangeAudio{};
            e.fEchelleA = 0.001f;
            e.fEchelleB = 1000.0f;
        }
        tEchange[v][kSortieBlanc].pBuffer = &tBlanc[static_cast<std::size_t>(v) * N];
        tEchange[v][kSortieRose].pBuffer = &tRoseSortie[static_cast<std::size_t>(v) * N];
        tActive[v] = 0;
        tType[v] = kTypeBlanc;
        tModNiveau[v] = 0.0f;
        for (float& q : tRose[v]) q = 0.0f;
        PointeSortieChoisie(v);
    }
    dParam = kParamInitial;
    dParamBase = kParamBase;
    dParam1 = kParam1;
    dParam2 = kParam2;
    dParam3 = kParam3;
    iModeCorrection = 0;
    iModeGenerateur = 0;
    dU1 = dU2 = dY1 = dY2 = 0.0;
    dEtatDC = 0.0;
    fNiveauSortie = 1.0f;
    iNbMixage = 0;
    iRoseUtilise = 0;
    mSorties.RemetAZero();
    ChgtFreq(fFreq);
    return 0;
}

void CNoise::CalculeCadence(float fFreq) {
    fFreqEch = fFreq;
    fEchParMs = fFreq * 0.001f;
    if (fFreq != 0.0f) fPeriode = 1.0f / fFreq;  // a rate of 0 keeps the previous period
    dDemiPeriode = 0.5 * fPeriode;
    dDemiPeriodeCarre = dDemiPeriode * dDemiPeriode;
}

void CNoise::ChgtFreq(float fFreq) {
    CalculeCadence(fFreq);
    ConcoitPlateau();
    // The DC high-pass keeps its corner at the new rate (a rate of 0 keeps it).
    if (fFreq > 0.0f) {
        dPoleDC = static_cast<float>(std::pow(10.0, kExposantPoleDC / fFreq));
        dUnMoinsPoleDC = 1.0 - dPoleDC;
    }
}

// Bilinear transform, without prewarping, of
// (A s^2 + sqrt(A) (w0/Q) s + w0^2) / (s^2 + (w0/Q) s + w0^2).
void CNoise::ConcoitPlateau() {
    const stPlateau& p = iModeCorrection == 0 ? kPlateauDoux : kPlateauFort;
    const double K = p.w0 * p.w0 * dDemiPeriodeCarre;
    const double W = dDemiPeriode * p.w0 / p.Q;
    const double a0 = 1.0 + W + K;
    const double rA = std::sqrt(p.A);
    dB0 = (p.A + rA * W + K) / a0;
    dB1 = 2.0 * (K - p.A) / a0;
    dB2 = (p.A - rA * W + K) / a0;
    dA1 = 2.0 * (K - 1.0) / a0;
    dA2 = (1.0 - W + K) / a0;
}

void CNoise::Fin() {
    mEntrees.Fin();
    std::vector<double>().swap(tBrut);
    std::vector<float>().swap(tBlanc);
    std::vector<float>().swap(tRoseSortie);
    for (auto& voie : tEchange)
        for (stEchangeAudio& e : voie) e.pBuffer = nullptr;
}

void CNoise::PointeSortieChoisie(int v) {
    if (tBlanc.empty()) return;
    float* base = tType[v] == kTypeRose ? tRoseSortie.data() : tBlanc.data();
    tEchange[v][kSortieChoisie].pBuffer = base + static_cast<std::size_t>(v) * N;
}

stEchangeAudio* CNoise::GetStructureEchangeSortie(int iSortie, int iVoie) {
    if (!EstVoie(iVoie) || !mSorties.Prend(iSortie)) return nullptr;
    return &tEchange[iVoie][iSortie];
}

void CNoise::LibereStructureEchangeSortie(int iSortie, int iVoie) {
    // A release beyond the users of this output number changes nothing.
    if (EstVoie(iVoie)) mSorties.Libere(iSortie);
}

void CNoise::ActiveVoie(int iVoie, int iOn) {
    if (EstVoie(iVoie)) tActive[iVoie] = iOn;
}

void CNoise::PonderationMixage(int iValeur) {
    if (iValeur < 0)
        iNbMixage = 0;
    else if (iValeur == 1)
        ++iNbMixage;
}

void CNoise::SetType(int iType, int iVoie) {
    if (!EstVoie(iVoie)) return;
    tType[iVoie] = iType;
    PointeSortieChoisie(iVoie);
    iRoseUtilise = 0;
    for (int t : tType)
        if (t == kTypeRose) iRoseUtilise = 1;
}

void CNoise::SetCouleur(float fCouleur) {
    double r = kCouleurOrigine + kCouleurPente * fCouleur;
    if (r > kCouleurMax) r = kCouleurMax;
    // A parameter at or below 0 would drive the map out of [0, 1] and make it
    // diverge within a frame; the floor is the one colour modulation uses.
    if (!(r >= kParamMin)) r = kParamMin;
    dParamBase = r;
}

void CNoise::SetNewFilter(int iCorrection, int iGenerateur) {
    iModeCorrection = iCorrection;
    iModeGenerateur = iGenerateur;
    ConcoitPlateau();
}

void CNoise::RepareEtats() {
    // A generator state that became non-finite restarts from the fallback
    // seed; a filter state restarts from 0.
    for (double* x : {&dX0, &dX1, &dX2, &dX3})
        if (!std::isfinite(*x)) *x = kGraineRepli;
    for (double* s : {&dU1, &dU2, &dY1, &dY2, &dEtatDC}) RepareNonFini(*s);
    for (int v = 0; v < kNbVoies; ++v)
        for (float& q : tRose[v]) RepareNonFini(q);
}

float CNoise::GetGain() const {
    const float g = iNbMixage >= 2 ? kGainBase / static_cast<float>(iNbMixage) : kGainBase;
    return g * fNiveauSortie;
}

void CNoise::TraitementModulation() {
    const auto& couleur = mEntrees.Couleur();
    if (couleur.iNb > 0) {
        const float S = couleur.SommePremieres();
        double r = (static_cast<double>(S) + 1.0) * dParamBase;
        if (r > kParamMax)
            r = kParamMax;
        else if (!(r >= kParamMin))
            r = kParamMin;
        dParam = r;
    } else {
        dParam = dParamBase;
    }
    for (int v = 0; v < kNbVoies; ++v) tModNiveau[v] = mEntrees.Niveau(v).SommePremieres();
}

void CNoise::Traitement() {
    if (!mSorties.EnUsage()) {
        if (mSorties.PremierRepos()) {
            for (float& x : tBlanc) x = 0.0f;
            for (float& x : tRoseSortie) x = 0.0f;
        }
        return;
    }
    TraitementModulation();
    const float g = GetGain();
    RepareEtats();
    Annule(dEtatDC);

    // Raw noise: the generator and both filters run on from one active channel
    // to the next, so each active channel takes the next N samples.
    double x0 = dX0, x1 = dX1, x2 = dX2, x3 = dX3;
    double u1 = dU1, u2 = dU2, y1 = dY1, y2 = dY2, s = dEtatDC;
    const double r = dParam;
    for (int v = 0; v < kNbVoies; ++v) {
        if (!tActive[v]) continue;
        double* brut = &tBrut[static_cast<std::size_t>(v) * N];
        for (int k = 0; k < N; ++k) {
            x0 = Logistique(r, x0);
            double u = 2.0 * x0 - 1.0;
            if (iModeGenerateur != 0) {
                x1 = Logistique(dParam1, x1);
                x2 = Logistique(dParam2, x2);
                x3 = Logistique(dParam3, x3);
                u = (2.0 * x0 - 1.0) + ((2.0 * x3 - 1.0) + ((2.0 * x2 - 1.0) + (2.0 * x1 - 1.0)));
            }
            const double y = dB0 * u + dB1 * u1 + dB2 * u2 - dA1 * y1 - dA2 * y2;
            u2 = u1;
            u1 = u;
            y2 = y1;
            y1 = y;
            s = dPoleDC * s + dUnMoinsPoleDC * y;
            brut[k] = y - s;
        }
    }
    dX0 = Borne(x0);
    if (iModeGenerateur != 0) {
        dX1 = Borne(x1);
        dX2 = Borne(x2);
        dX3 = Borne(x3);
    }
    dU1 = u1;
    dU2 = u2;
    dY1 = y1;
    dY2 = y2;
    dEtatDC = s;

    const bool bRose = mSorties.Utilisateurs(kSortieRose) > 0 ||
                       (iRoseUtilise && mSorties.Utilisateurs(kSortieChoisie) > 0);
    for (int v = 0; v < kNbVoies; ++v) {
        if (!tActive[v]) continue;
        const std::size_t base = static_cast<std::size_t>(v) * N;
        const double* brut = &tBrut[base];
        float* blanc = &tBlanc[base];
        const double facteur = static_cast<double>(tModNiveau[v]) + 1.0;
        for (int k = 0; k < N; ++k) {
            const float a = static_cast<float>(brut[k]) * g;
            blanc[k] = static_cast<float>(static_cast<double>(a) * facteur);
        }
        if (!bRose) continue;
        float* rose = &tRoseSortie[base];
        float* q = tRose[v];
        for (int k = 0; k < N; ++k) {
            const double w = blanc[k];
            for (int i = 0; i < 6; ++i) q[i] = static_cast<float>(kRosePole[i] * q[i] + kRosePoids[i] * w);
            const float somme = q[0] + q[1] + q[2] + q[3] + q[4] + q[5] + q[6];
            rose[k] = static_cast<float>(kRoseDirect * w + static_cast<double>(somme)) * g;
            q[6] = static_cast<float>(kRoseRetard * w);
        }
        for (int i = 0; i < 7; ++i) Annule(q[i]);
    }
    Annule(dEtatDC);
}
