#include "dsp/filters/CFiltre12dBVoix.h"

#include <algorithm>
#include <cmath>

#include "dsp/modules/OutilsSignal.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
// Design frequencies are held below 0.45 x the rate: at and above half the
// rate tan(pi f / rate) turns negative and the section unstable.
constexpr float kPartMaxFreqEch = 0.45f;
// And above 0, so that no design divides by a zero frequency.
constexpr float kFreqConceptionMin = 1e-3f;
// Q floor of the designs (a table value of 0 or less is replaced by the request before).
constexpr float kQConceptionMin = 1e-3f;

inline double Carre(double x) { return x * x; }

// The analogue design frequency whose bilinear image is f: rate x tan(pi f /
// rate) / pi, with f held to (0, 0.45 x rate). Written here once so that every
// design inlines it.
inline float FrequenceAnalogique(float f, float fFreqEch, float fPeriode) {
    f = BorneSure(f, kFreqConceptionMin, kPartMaxFreqEch * fFreqEch);
    const float arg = static_cast<float>(kPi * f * fPeriode);
    const float t = std::tan(arg);
    return static_cast<float>(fFreqEch * t / kPi);
}

// Bilinear transform of the prototype held in c, h half the sample period:
// (B2 s^2 + B1 s + B0) / (A2 s^2 + A1 s + A0) held as A0, A1, A2, B0, B1, B2;
// s = (1 - 1/z) / (h (1 + 1/z)), multiplied through by h^2 (1 + 1/z)^2.
inline void Bilineaire(Coefficients12dB* c, double h, double h2) {
    const double A0 = c->a0, A1 = c->a1, A2 = c->a2;
    const double B0 = c->b0, B1 = c->b1, B2 = c->b2;
    const double a0 = A2 + A1 * h + A0 * h2;
    const double a1 = 2.0 * (A0 * h2 - A2);
    const double a2 = A2 - A1 * h + A0 * h2;
    const double b0 = B2 + B1 * h + B0 * h2;
    const double b1 = 2.0 * (B0 * h2 - B2);
    const double b2 = B2 - B1 * h + B0 * h2;
    c->a0 = 1.0;
    c->a1 = a1 / a0;
    c->a2 = a2 / a0;
    c->b0 = b0 / a0;
    c->b1 = b1 / a0;
    c->b2 = b2 / a0;
}
}  // namespace

void CFiltre12dBVoix::Init(const stTable* pTablePuissance, float fFreq) {
    mTablePuissance = pTablePuissance ? *pTablePuissance : stTable{};
    ChgtFreq(fFreq);
    RepartDuDebut();
}

void CFiltre12dBVoix::RepartDuDebut() {
    iConception = kConceptionPasseBas;
    fCoupureCourante = 1000.0f;
    fResonanceCourante = 0.707f;
    pTampCoupure = pTampResonance = nullptr;
    iParEchantillon = 0;
    fCoupureConception = 1000.0f;
    fQConception = 0.7f;
    fGainDemande = 0.0f;
    iCodeConception = 7;
    fFreqIIR = 1000.0f;
    fQ1IIR = fQ2IIR = 0.7f;
    fGainIIR = 1.0f;
    iIndexFreq = iIndexQ = 0;
    fFracFreq = fFracQ = 0.0f;
    OublieConception();
    // The lookup's last places too: its searches start where a new one's do.
    mRecherche = CRechercheConception();
    mRecherche.Demande(fCoupureConception, fQConception, fGainDemande, fFreqEch, 1);
    CoefficientsIdentite(&mCible);
    EffaceMemoires();
    CalculCoeffIIR(0);
    PrendCibles();
}

void CFiltre12dBVoix::ChgtFreq(float fFreq) {
    fFreqEch = fFreq;
    fPeriode = 1.0f / fFreq;
    fK = fFreq / CRechercheConception::kFreqReference;
    const float h = fPeriode * 0.5f;
    dH = h;
    dH2 = dH * dH;
    // The lookup keeps the rate's scale; the designs then only hand it the request.
    mRecherche.Demande(fCoupureConception, fQConception, fGainDemande, fFreqEch, 1);
    // The next frame designs with the new rate.
    OublieConception();
}

void CFiltre12dBVoix::OublieConception() {
    bConceptionValide = false;
    mPuissancesGain.Oublie();
    mQuartGain.Oublie();
}

void CFiltre12dBVoix::PrendCibles() {
    dA1 = mCible.a1;
    dA2 = mCible.a2;
    dB0 = mCible.b0;
    dB1 = mCible.b1;
    dB2 = mCible.b2;
    EffaceMemoires();
}

void CFiltre12dBVoix::PurgeSorties() {
    Annule(dY1);
    Annule(dY2);
}

namespace {
// The frame's sample loop of Filtre12Db, with the section's state in locals
// (taken from and handed back in e) and the output shaping chosen at
// compile time. Each sample does, in this order and with these operations:
// the level glide, the five coefficient glides, the direct-form step, the
// shaping; a per-sample cutoff source then has the targets designed for the
// next sample (the callable answers whether they may have changed, and the
// loop then reloads them).
struct stEtatSection {
    double a1, a2, b0, b1, b2;  // current coefficients
    double x1, x2, y1, y2;      // memories
    float fNiveau;
};

template <bool bAtan, bool bGlisseNiveau, typename tSuivant>
inline void BoucleSection(float* w, int n, stEtatSection& e, const Coefficients12dB& cible, double c,
                          float fNiveauCible, float fCoefNiveau, tSuivant suivant) {
    double a1 = e.a1, a2 = e.a2, b0 = e.b0, b1 = e.b1, b2 = e.b2;
    double x1 = e.x1, x2 = e.x2, y1 = e.y1, y2 = e.y2;
    float fNiveau = e.fNiveau;
    double ta1 = cible.a1, ta2 = cible.a2, tb0 = cible.b0, tb1 = cible.b1, tb2 = cible.b2;
    for (int i = 0; i < n; ++i) {
        if (bGlisseNiveau) fNiveau += (fNiveauCible - fNiveau) * fCoefNiveau;
        a1 -= (a1 - ta1) * c;
        a2 -= (a2 - ta2) * c;
        b0 -= (b0 - tb0) * c;
        b1 -= (b1 - tb1) * c;
        b2 -= (b2 - tb2) * c;
        // A non-finite input sample reads as 0.
        const double x = FiniOuZero(w[i]);
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        float s;
        if (bAtan) {
            s = static_cast<float>(std::atan(y)) * fNiveau;
        } else {
            s = static_cast<float>(y) * fNiveau;
            s = BorneSure(s, -CFiltre12dBVoix::kBorneSortie, CFiltre12dBVoix::kBorneSortie);
        }
        w[i] = s;
        if (suivant(i + 1)) {
            ta1 = cible.a1;
            ta2 = cible.a2;
            tb0 = cible.b0;
            tb1 = cible.b1;
            tb2 = cible.b2;
        }
    }
    e = {a1, a2, b0, b1, b2, x1, x2, y1, y2, fNiveau};
}

template <bool bAtan, typename tSuivant>
inline void BoucleSection(float* w, int n, stEtatSection& e, const Coefficients12dB& cible, double c,
                          float fNiveauCible, float fCoefNiveau, bool bGlisseNiveau, tSuivant suivant) {
    if (bGlisseNiveau)
        BoucleSection<bAtan, true>(w, n, e, cible, c, fNiveauCible, fCoefNiveau, suivant);
    else
        BoucleSection<bAtan, false>(w, n, e, cible, c, fNiveauCible, fCoefNiveau, suivant);
}
}  // namespace

CFiltre12dBVoix::stDebutTrame CFiltre12dBVoix::DebutTrame(float fNiveauCible, float& fNiveau) {
    RepareEtats(fNiveau);
    // The frame's request (its per-frame inputs compared once here); the
    // per-sample sources are compared in the loop, sample by sample.
    stDebutTrame d;
    d.bParEchantillon = CalculCoeffIIR(0) == 1 && iConception != kConceptionFigee;
    d.bGlisseNiveau = std::fabs(fNiveauCible - fNiveau) > kEcartGlisse;
    if (!d.bGlisseNiveau) fNiveau = fNiveauCible;
    Annule(dA1);
    Annule(dA2);
    Annule(dB0);
    Annule(dB1);
    Annule(dB2);
    return d;
}

void CFiltre12dBVoix::FinTrame() {
    Annule(dA1);
    Annule(dA2);
    Annule(dB0);
    Annule(dB1);
    Annule(dB2);
}

void CFiltre12dBVoix::Filtre12Db(float* w, int n, float fNiveauCible, float& fNiveau,
                                 float fCoefControle, float fCoefNiveau, int iSortie) {
    const stDebutTrame d = DebutTrame(fNiveauCible, fNiveau);
    const bool bParEchantillon = d.bParEchantillon, bGlisseNiveau = d.bGlisseNiveau;
    const double c = fCoefControle;
    stEtatSection e{dA1, dA2, dB0, dB1, dB2, dX1, dX2, dY1, dY2, fNiveau};
    const bool bAtan = iSortie == kSortieAtan;
    auto boucle = [&](auto suivant) {
        if (bAtan)
            BoucleSection<true>(w, n, e, mCible, c, fNiveauCible, fCoefNiveau, bGlisseNiveau, suivant);
        else
            BoucleSection<false>(w, n, e, mCible, c, fNiveauCible, fCoefNiveau, bGlisseNiveau, suivant);
    };
    if (!bParEchantillon) {
        boucle([](int) { return false; });
    } else if (pTampCoupure != nullptr && pTampResonance != nullptr) {
        // Per-sample cutoff source: the targets follow it sample by sample
        // (the modulation buffers hold N + 1 values). Within the frame only
        // the sources of the sample can differ from the last request's: its
        // modulation values, compared here with the last request's held in
        // locals (ConceptionEchantillon's test without its member reads).
        const float* pm = pTampCoupure;
        const float* pr = pTampResonance;
        std::uint32_t um = iModCoupure, ur = iModQ;
        boucle([this, pm, pr, &um, &ur](int i) {
            const float m = pm[i], r = pr[i];
            const std::uint32_t bm = BitsFlottant(m), br = BitsFlottant(r);
            if (bm == um && br == ur) return false;
            Concoit(m, r);
            um = bm;
            ur = br;
            return true;
        });
    } else {
        boucle([this](int i) { return ConceptionEchantillon(i); });
    }
    dA1 = e.a1;
    dA2 = e.a2;
    dB0 = e.b0;
    dB1 = e.b1;
    dB2 = e.b2;
    dX1 = e.x1;
    dX2 = e.x2;
    dY1 = e.y1;
    dY2 = e.y2;
    fNiveau = e.fNiveau;
    FinTrame();
}

void CFiltre12dBVoix::Filtre12DbDeux(const stVoieSection& va, const stVoieSection& vb, int n) {
#if defined(__SSE2__)
    CFiltre12dBVoix& A = *va.pSection;
    CFiltre12dBVoix& B = *vb.pSection;
    const stDebutTrame da = A.DebutTrame(va.fNiveauCible, *va.pNiveau);
    const stDebutTrame db = B.DebutTrame(vb.fNiveauCible, *vb.pNiveau);
    // Section A in the low lane, B in the high one; the levels in the two
    // low lanes of a float vector.
    __m128d a1 = _mm_setr_pd(A.dA1, B.dA1), a2 = _mm_setr_pd(A.dA2, B.dA2);
    __m128d b0 = _mm_setr_pd(A.dB0, B.dB0), b1 = _mm_setr_pd(A.dB1, B.dB1);
    __m128d b2 = _mm_setr_pd(A.dB2, B.dB2);
    __m128d x1 = _mm_setr_pd(A.dX1, B.dX1), x2 = _mm_setr_pd(A.dX2, B.dX2);
    __m128d y1 = _mm_setr_pd(A.dY1, B.dY1), y2 = _mm_setr_pd(A.dY2, B.dY2);
    __m128d ta1, ta2, tb0, tb1, tb2;
    auto cibles = [&]() {
        ta1 = _mm_setr_pd(A.mCible.a1, B.mCible.a1);
        ta2 = _mm_setr_pd(A.mCible.a2, B.mCible.a2);
        tb0 = _mm_setr_pd(A.mCible.b0, B.mCible.b0);
        tb1 = _mm_setr_pd(A.mCible.b1, B.mCible.b1);
        tb2 = _mm_setr_pd(A.mCible.b2, B.mCible.b2);
    };
    cibles();
    const __m128d c = _mm_setr_pd(va.fCoefControle, vb.fCoefControle);
    __m128 niveau = _mm_setr_ps(*va.pNiveau, *vb.pNiveau, 0.0f, 0.0f);
    const __m128 cibleNiveau = _mm_setr_ps(va.fNiveauCible, vb.fNiveauCible, 0.0f, 0.0f);
    const __m128 coefNiveau = _mm_setr_ps(va.fCoefNiveau, vb.fCoefNiveau, 0.0f, 0.0f);
    const bool bGlisse = da.bGlisseNiveau || db.bGlisseNiveau;
    // The lanes whose level glides (a level that does not keeps its value).
    const __m128 glisse = _mm_castsi128_ps(
        _mm_setr_epi32(da.bGlisseNiveau ? -1 : 0, db.bGlisseNiveau ? -1 : 0, 0, 0));
    const __m128 bas = _mm_set1_ps(-kBorneSortie), haut = _mm_set1_ps(kBorneSortie);
    float* wa = va.w;
    float* wb = vb.w;
    for (int i = 0; i < n; ++i) {
        if (bGlisse) {
            const __m128 g = _mm_add_ps(niveau, _mm_mul_ps(_mm_sub_ps(cibleNiveau, niveau), coefNiveau));
            niveau = _mm_or_ps(_mm_and_ps(glisse, g), _mm_andnot_ps(glisse, niveau));
        }
        a1 = _mm_sub_pd(a1, _mm_mul_pd(_mm_sub_pd(a1, ta1), c));
        a2 = _mm_sub_pd(a2, _mm_mul_pd(_mm_sub_pd(a2, ta2), c));
        b0 = _mm_sub_pd(b0, _mm_mul_pd(_mm_sub_pd(b0, tb0), c));
        b1 = _mm_sub_pd(b1, _mm_mul_pd(_mm_sub_pd(b1, tb1), c));
        b2 = _mm_sub_pd(b2, _mm_mul_pd(_mm_sub_pd(b2, tb2), c));
        // A non-finite input sample reads as 0.
        const __m128d x = _mm_cvtps_pd(FiniOuZero(_mm_unpacklo_ps(_mm_load_ss(wa + i), _mm_load_ss(wb + i))));
        __m128d y = _mm_mul_pd(b0, x);
        y = _mm_add_pd(y, _mm_mul_pd(b1, x1));
        y = _mm_add_pd(y, _mm_mul_pd(b2, x2));
        y = _mm_sub_pd(y, _mm_mul_pd(a1, y1));
        y = _mm_sub_pd(y, _mm_mul_pd(a2, y2));
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        // BorneSure: below the low bound or NaN gives the low bound (max
        // answers its second operand then), above the high one the high one.
        __m128 sortie = _mm_mul_ps(_mm_cvtpd_ps(y), niveau);
        sortie = _mm_min_ps(_mm_max_ps(sortie, bas), haut);
        _mm_store_ss(wa + i, sortie);
        _mm_store_ss(wb + i, _mm_shuffle_ps(sortie, sortie, _MM_SHUFFLE(1, 1, 1, 1)));
        const bool bA = da.bParEchantillon && A.ConceptionEchantillon(i + 1);
        const bool bB = db.bParEchantillon && B.ConceptionEchantillon(i + 1);
        if (bA || bB) cibles();
    }
    _mm_storel_pd(&A.dA1, a1);
    _mm_storeh_pd(&B.dA1, a1);
    _mm_storel_pd(&A.dA2, a2);
    _mm_storeh_pd(&B.dA2, a2);
    _mm_storel_pd(&A.dB0, b0);
    _mm_storeh_pd(&B.dB0, b0);
    _mm_storel_pd(&A.dB1, b1);
    _mm_storeh_pd(&B.dB1, b1);
    _mm_storel_pd(&A.dB2, b2);
    _mm_storeh_pd(&B.dB2, b2);
    _mm_storel_pd(&A.dX1, x1);
    _mm_storeh_pd(&B.dX1, x1);
    _mm_storel_pd(&A.dX2, x2);
    _mm_storeh_pd(&B.dX2, x2);
    _mm_storel_pd(&A.dY1, y1);
    _mm_storeh_pd(&B.dY1, y1);
    _mm_storel_pd(&A.dY2, y2);
    _mm_storeh_pd(&B.dY2, y2);
    _mm_store_ss(va.pNiveau, niveau);
    _mm_store_ss(vb.pNiveau, _mm_shuffle_ps(niveau, niveau, _MM_SHUFFLE(1, 1, 1, 1)));
    A.FinTrame();
    B.FinTrame();
#else
    for (const stVoieSection* v : {&va, &vb})
        v->pSection->Filtre12Db(v->w, n, v->fNiveauCible, *v->pNiveau, v->fCoefControle, v->fCoefNiveau,
                                kSortieBornee);
#endif
}

void CFiltre12dBVoix::RepareEtats(float& fNiveau) {
    // Once per frame: memories, coefficients and level that became non-finite
    // (a design from a bad value, a state driven out of range) start again
    // from 0 / the identity, so one bad frame does not silence the voice.
    bool bMemoires = true;
    for (double v : {dX1, dX2, dY1, dY2}) bMemoires &= std::isfinite(v);
    if (!bMemoires) EffaceMemoires();
    bool bCoefficients = true;
    for (double v : {dA1, dA2, dB0, dB1, dB2, mCible.a1, mCible.a2, mCible.b0, mCible.b1, mCible.b2})
        bCoefficients &= std::isfinite(v);
    if (!bCoefficients) {
        CoefficientsIdentite(&mCible);
        dA1 = dA2 = dB1 = dB2 = 0.0;
        dB0 = 1.0;
        EffaceMemoires();
        // The targets are no longer the last design's.
        OublieConception();
    }
    RepareNonFini(fNiveau);
    RepareNonFini(fCoupureCourante);
    RepareNonFini(fResonanceCourante);
}

inline float CFiltre12dBVoix::FacteurPuissance(float m, bool& bSousPlage) const {
    bSousPlage = false;
    m = FiniOuZero(m);
    const stTable& t = mTablePuissance;
    if (t.pDonnees == nullptr) return static_cast<float>(std::exp2(m / 12.0));
    if (m < -t.dIntervalle) {
        bSousPlage = true;
        return 0.0f;
    }
    if (m > t.dIntervalle) return static_cast<float>(t.dValeurHaute);
    const double p = (m + t.dIntervalle) * t.dFacteurIntervalle * t.iDernierIndex;
    int j = static_cast<int>(std::floor(p));
    j = std::clamp(j, 0, t.iDernierIndex);  // p is finite here (m is)
    if (j >= t.iDernierIndex) return static_cast<float>(t.pDonnees[t.iDernierIndex]);
    const double u = p - j;
    return static_cast<float>((1.0 - u) * t.pDonnees[j] + u * t.pDonnees[j + 1]);
}

int CFiltre12dBVoix::CalculCoeffIIR(int i) {
    if (iConception == kConceptionFigee) return iParEchantillon;
    const float m = pTampCoupure ? pTampCoupure[i] : 0.0f;
    const float r = pTampResonance ? pTampResonance[i] : 0.0f;
    // The same sources as the last request (a per-sample source that holds
    // its value): the same request, and it was designed or kept then.
    const stSourcesTrame trame{BitsFlottant(fCoupureCourante), BitsFlottant(fResonanceCourante),
                               BitsFlottant(fGainDemande), iConception};
    if (bConceptionValide && trame == mSourcesTrame && BitsFlottant(m) == iModCoupure && BitsFlottant(r) == iModQ)
        return iParEchantillon;
    mSourcesTrame = trame;
    Concoit(m, r);
    return iParEchantillon;
}

void CFiltre12dBVoix::Concoit(float m, float r) {
    iModCoupure = BitsFlottant(m);
    iModQ = BitsFlottant(r);
    // Design cutoff: the glided cutoff times the modulation's frequency ratio.
    bool bSousPlage;
    const float facteur = FacteurPuissance(m, bSousPlage);
    // NaN-safe clamps: a non-finite request reads as the lower bound.
    const float fc =
        BorneSure(bSousPlage ? kCoupureMin : fCoupureCourante * facteur, kCoupureMin, kCoupureMax);
    const float q = BorneSure(fResonanceCourante + kEchelleModulationQ * FiniOuZero(r), kQMin, kQMax);
    // Kept for the readers; the designs below take the values as they are.
    fCoupureConception = fc;
    fQConception = q;
    // The last design's request again (other sources, clamped to the same
    // request): its targets, design values and lookup places stand (the
    // lookup would search from its own places and find them).
    const stCleConception cle{BitsFlottant(fc), BitsFlottant(q), BitsFlottant(fGainDemande), iConception};
    if (bConceptionValide && cle == mCle) return;
    mCle = cle;
    bConceptionValide = true;

    switch (iConception) {
        case kConceptionPasseHaut:
            fFreqIIR = fc;
            fQ1IIR = fQ2IIR = q;
            PasseHaut(&mCible);
            break;
        case kConceptionPasseBande:
            fFreqIIR = fc;
            fQ1IIR = fQ2IIR = q;
            PasseBande(&mCible);
            break;
        default:
            RechercheLp(fc, q);
            if (iCodeConception == kCodePasseBas)
                PasseBas(&mCible);
            else if (iCodeConception >= kCodePlateauMin && iCodeConception <= kCodePlateauMax)
                FiltrePlateau(&mCible);
            break;
    }
}

// The block filter's low-pass lookup: the design values of the low-pass
// family (grid and table design frequencies scaled with the rate), or the
// request itself below the first grid point (code 5).
void CFiltre12dBVoix::InitParamTableLp() {
    OublieConception();
    RechercheLp(fCoupureConception, fQConception);
}

void CFiltre12dBVoix::RechercheLp(float fc, float q) {
    mRecherche.DemandeMemeCadence(fc, q, fGainDemande);
    mRecherche.InitParamTableLpIIR();
    const CRechercheConception::stParamConception& p = mRecherche.mParamBase;
    iCodeConception = p.iCode;
    fFreqIIR = p.fFreq;
    fQ1IIR = p.fQ1;
    fQ2IIR = p.fQ2;
    fGainIIR = p.fGain;
    iIndexFreq = mRecherche.iIndexFreq;
    iIndexQ = mRecherche.iIndexQ;
    fFracFreq = mRecherche.fFracFreq;
    fFracQ = mRecherche.fFracQ;
}

float CFiltre12dBVoix::TransformationFrequence(float f) const {
    return FrequenceAnalogique(f, fFreqEch, fPeriode);
}

void CFiltre12dBVoix::TransformationBilineaire(Coefficients12dB* c) const {
    Bilineaire(c, dH, dH2);
}

void CFiltre12dBVoix::FiltrePlateau(Coefficients12dB* c) const {
    if (fGainIIR == 0.0f) {
        CoefficientsIdentite(c);
        return;
    }
    const stPuissancesGain& puissances = mPuissancesGain.Valeur(fGainIIR, [](float fGain) {
        const double dG = std::pow(10.0, fGain / 20.0);
        return stPuissancesGain{dG, static_cast<float>(std::sqrt(dG))};
    });
    const double G = puissances.dG;
    const float q1 = std::max(fQ1IIR, kQConceptionMin);
    const float q2 = fQ2IIR == 0.0f ? q1 : std::max(fQ2IIR, kQConceptionMin);
    const float w = FrequenceAnalogique(fFreqIIR, fFreqEch, fPeriode);
    double om = 2.0 * kPi * w;
    if (iCodeConception == 6 || iCodeConception == 8) {
        const double quart = mQuartGain.Valeur(fGainIIR, [G](float) { return std::pow(G, 0.25); });
        if (iCodeConception == 6)
            om *= quart;
        else
            om /= quart;
    }
    const double racineG = puissances.dRacine;
    c->a0 = om * om;
    c->a1 = om / q1;
    c->a2 = 1.0;
    if (iCodeConception <= 7) {
        c->b0 = om * om;
        c->b1 = racineG * om / q2;
        c->b2 = G;
    } else {
        c->b0 = G * om * om;
        c->b1 = racineG * om / q2;
        c->b2 = 1.0;
    }
    Bilineaire(c, dH, dH2);
}

void CFiltre12dBVoix::PasseBas(Coefficients12dB* c) const {
    const double om = 2.0 * kPi * FrequenceAnalogique(fFreqIIR, fFreqEch, fPeriode);
    const float q = std::max(fQ1IIR, kQConceptionMin);
    c->a0 = om * om;
    c->a1 = om / q;
    c->a2 = 1.0;
    c->b0 = om * om;
    c->b1 = 0.0;
    c->b2 = 0.0;
    Bilineaire(c, dH, dH2);
}

void CFiltre12dBVoix::PasseHaut(Coefficients12dB* c) const {
    const double om = 2.0 * kPi * FrequenceAnalogique(fFreqIIR, fFreqEch, fPeriode);
    const float q = std::max(fQ1IIR, kQConceptionMin);
    c->a0 = om * om;
    c->a1 = om / q;
    c->a2 = 1.0;
    c->b0 = 0.0;
    c->b1 = 0.0;
    c->b2 = 1.0;
    Bilineaire(c, dH, dH2);
}

void CFiltre12dBVoix::PasseBande(Coefficients12dB* c) const {
    // (w / Q) s / (s^2 + (w / Q) s + w^2): with x = h w / Q, a0 = 1 + x + h^2 w^2.
    const double om = 2.0 * kPi * FrequenceAnalogique(fFreqIIR, fFreqEch, fPeriode);
    const float q = std::max(fQ1IIR, kQConceptionMin);
    const double x = dH * om / q;
    const double hw2 = dH2 * Carre(om);
    const double a0 = 1.0 + x + hw2;
    c->a0 = 1.0;
    c->b0 = x / a0;
    c->b1 = 0.0;
    // -x / a0, one division fewer: a rounded quotient changes only its sign
    // with the sign of the dividend.
    c->b2 = -c->b0;
    c->a1 = 2.0 * (hw2 - 1.0) / a0;
    c->a2 = (1.0 - x + hw2) / a0;
}

void CFiltre12dBVoix::CalculCoefficientIIR(float fFreq, float fQ1, float fQ2, float fGain, int iCode) {
    // The targets and design values become this design's, not the last request's.
    bConceptionValide = false;
    fFreqIIR = fFreq;
    fQ1IIR = fQ1;
    fQ2IIR = fQ2;
    fGainIIR = fGain;
    iCodeConception = iCode;
    if (iCode >= kCodePlateauMin && iCode <= kCodePlateauMax)
        FiltrePlateau(&mCible);
    else if (iCode == kCodePasseBas)
        PasseBas(&mCible);
}
