#include "dsp/filters/CFiltrage12dB.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "dsp/filters/TablesFiltrage12dB.h"

static_assert(CoeffFiltre::kCapacite == CFiltrage12dB::kCapaciteCorrection,
              "the snapshot holds a whole correction");

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr float kFreqRefTables = 44100.0f;       // rate the table frequencies stand for
constexpr double kTempsLissageMs = 2.0;          // coefficients, output gain, cross-fade
constexpr double kSeuilGlisse = 0.001;           // summed coefficient change of a settled block
constexpr float kEcartGainSortie = 0.001f;
constexpr float kFinFondu = 0.99f;               // cross-fade taken as finished
constexpr double kSeuilSignal = 1e-20;           // first output sample counted as quiet below
constexpr int kBlocsSilence = 21;                // quiet blocks before a flush
constexpr float kSeuilEchantillon = 1e-37f;
constexpr double kSeuilEtat = 1e-38;
constexpr int kIndexSinCardAucun = 19;           // a size of 0: no sinc
constexpr float kQPrisUn = 1.0f;                 // Q of the added low-pass sections
constexpr float kQButterworth = 0.707f;
constexpr float kGainBande18 = 0.251189f;        // 10^(-0.6)
constexpr int kFreqMinTable = 20;                // below 20 x scale: plain design
constexpr float kFreqMaxBell = 20000.0f;         // above 20000 x scale: the Air band

inline void Flush(double& v) {
    if (std::fabs(v) < kSeuilEtat) v = 0.0;
}
}  // namespace

// ---------------------------------------------------------------- sections

void CFiltrage12dB::stSection::Identite() {
    a1 = a2 = b1 = b2 = 0.0;
    b0 = 1.0;
    ca1 = ca2 = cb1 = cb2 = 0.0;
    cb0 = 1.0;
}

void CFiltrage12dB::stSection::Cible(const Coefficients12dB& c) {
    ca1 = c.a1;
    ca2 = c.a2;
    cb0 = c.b0;
    cb1 = c.b1;
    cb2 = c.b2;
}

void CFiltrage12dB::stSection::PrendCible() {
    a1 = ca1;
    a2 = ca2;
    b0 = cb0;
    b1 = cb1;
    b2 = cb2;
}

// ---------------------------------------------------------------- lifecycle

CFiltrage12dB::CFiltrage12dB() {
    iInitialise = 0;
    iFIRSurIIR = 0;
    iMaintienFIR = 0;
    mConception.SetInversionAutorise(0);
}

CFiltrage12dB::~CFiltrage12dB() { Fin(); }

int CFiltrage12dB::Init(float fFreqEchIn, int n) {
    Fin();
    N = n;
    iTypeDemande = iType = kTypePasseBas12;
    iTypeChange = 0;
    fFreqDemandee = fFreq = 1000.0f;
    fGainDemande = fGain = 1.0f;
    fQDemande = fQ = 0.7f;
    iActif = 0;
    iTableOn = 1;
    iCorrectionOn = 0;
    iIIROnConcu = iIIROn = iIIRMarche = 1;
    iDeuxiemeSectionConcue = iDeuxiemeSection = 0;
    iCascadeBandeConcue = iCascadeBande = 0;
    for (Coefficients12dB& r : tRecords) InitCoeff(&r);
    for (stSection& s : tSections) {
        s.Identite();
        s.Efface();
    }
    iSurEchExtra = 0;
    mParamBase = stParamConception();
    mParamSurEch = stParamConception();
    fGainSortieCible = fGainSortie = fGainSortieConcu = 1.0f;
    iCptSilence1 = iCptSilence2 = iCptSilence3 = 0;
    iLongCorrConcue = kCapaciteCorrection;
    iLongCorr = 0;
    ChoisitSinCard(kIndexSinCardAucun);
    fDecalSinCard = 0.5f;
    fTauxFenetre = 0.0f;
    iBascule = 0;
    fPosFondu = 1.0f;
    fPosFonduCompl = 0.0f;
    iNouvelleCorrection = 0;
    iSortieSinus = 0;
    iPosSortieSinus = 0;

    // The design tables are built here, never on the audio thread.
    FamilleLp();
    FamilleLp6();
    FamilleHp6();
    FamilleShelf();
    FamilleShelfIIR();
    FamilleBell();

    iL = kCapaciteCorrection + N + 2;
    iPosA = 0;
    iPosB = iL;
    auto alloue = [](float*& p, int taille) {
        p = new (std::nothrow) float[taille];
        if (!p) return false;
        std::fill(p, p + taille, 0.0f);
        return true;
    };
    if (!alloue(pHistorique, 2 * iL) || !alloue(pImpulsionBase, kCapaciteCorrection) ||
        !alloue(pFir[0], kCapaciteCorrection) || !alloue(pFir[1], kCapaciteCorrection) ||
        !alloue(pFenetre, kCapaciteCorrection) || !alloue(pSinCard, kTailleSinCardMax) ||
        !alloue(pImpulsionSurEch, kTailleSinCardMax))
        return 1;
    mConception.Init(fFreqEchIn);
    ChgtFreq(fFreqEchIn);
    iEtape = kEtapeConception;
    iInitialise = 1;
    return 0;
}

void CFiltrage12dB::Fin() {
    iInitialise = 0;
    for (float** p : {&pHistorique, &pImpulsionBase, &pFir[0], &pFir[1], &pFenetre, &pSinCard,
                      &pImpulsionSurEch}) {
        delete[] *p;
        *p = nullptr;
    }
}

void CFiltrage12dB::ChgtFreq(float fFreqEchIn) {
    fFreqEch = fFreqEchIn;
    fInvFreqEch = 1.0f / fFreqEchIn;
    fEchelleTable = fFreqEchIn / kFreqRefTables;
    const float m = fFreqEchIn * 0.001f;
    fCoefLissage = static_cast<float>(1.0 - std::exp(-1.0 / (kTempsLissageMs * m)));
    mConception.ChgtFreq(fFreqEchIn);
    iEtape = kEtapeConception;
}

void CFiltrage12dB::ReStart() {
    for (stSection& s : tSections) {
        s.Efface();
        s.PrendCible();
    }
    if (iInitialise) std::fill(pHistorique, pHistorique + 2 * iL, 0.0f);
}

// ---------------------------------------------------------------- setters

void CFiltrage12dB::SetTypeFiltre(int t) {
    if (t != iTypeDemande) {
        iTypeDemande = t;
        iTypeChange = 1;
    }
}

void CFiltrage12dB::SetParamFiltre(float f, float g, float q) {
    fFreqDemandee = f;
    fGainDemande = g;
    fQDemande = q;
}

void CFiltrage12dB::SetCorrection(int i) {
    iCorrectionOn = i;
    iEtape = kEtapeConception;
}

void CFiltrage12dB::SetTableOn(int i) {
    iTableOn = i;
    iEtape = kEtapeConception;
}

void CFiltrage12dB::SetIIR(int i) {
    iIIROnConcu = i;
    iEtape = kEtapeConception;
}

void CFiltrage12dB::SetInversionAutorise(int i) {
    mConception.SetInversionAutorise(i);
    iEtape = kEtapeConception;
}

void CFiltrage12dB::InitCoeff(Coefficients12dB* c) { *c = Coefficients12dB(); }

float CFiltrage12dB::ParamVersTable(float x, const float* t, int n) {
    x = std::clamp(x, 0.0f, 1.0f);
    const float p = x * (n - 1);
    const int i = std::min(static_cast<int>(p), n - 1);
    if (i >= n - 1) return t[n - 1];
    const float w = p - i;
    return (1.0f - w) * t[i] + w * t[i + 1];
}

Coefficients12dB CFiltrage12dB::GetCoefficientsCourants(int s) const {
    const stSection& x = tSections[s];
    Coefficients12dB c;
    c.a0 = 1.0;
    c.a1 = x.a1;
    c.a2 = x.a2;
    c.b0 = x.b0;
    c.b1 = x.b1;
    c.b2 = x.b2;
    return c;
}

Coefficients12dB CFiltrage12dB::GetCoefficientsCibles(int s) const {
    const stSection& x = tSections[s];
    Coefficients12dB c;
    c.a0 = 1.0;
    c.a1 = x.ca1;
    c.a2 = x.ca2;
    c.b0 = x.cb0;
    c.b1 = x.cb1;
    c.b2 = x.cb2;
    return c;
}

void CFiltrage12dB::GetCoefficients(CoeffFiltre* p) const {
    p->iType = iType;
    const bool tOn[4] = {iIIROn != 0, iIIROn && iDeuxiemeSection, iCascadeBande != 0,
                         iCascadeBande && iDeuxiemeSection};
    for (int s = 0; s < 4; ++s) {
        if (tOn[s])
            p->tSections[s] = GetCoefficientsCibles(s);
        else
            CoefficientsIdentite(&p->tSections[s]);
    }
    p->fGainSortie = fGainSortieCible;
    p->iIIROn = iIIROn;
    p->iDeuxiemeSection = iDeuxiemeSection;
    p->iCascadeBande = iCascadeBande;
    p->iLongCorrection = iLongCorr;
    const float* fir = pFir[1 - iBascule];
    for (int k = 0; k < CoeffFiltre::kCapacite; ++k)
        p->tCorrection[k] = (fir && k < iLongCorr) ? fir[k] : 0.0f;
}

void CFiltrage12dB::SetParamFiltreSepare(int iCible, float f, float q1, float q2, float g,
                                         int code) {
    switch (iCible) {
        case kSepareSection1:
            mConception.CalculCoefficientTaux(fFreqEch, f, q1, q2, g, code, &tRecords[kRecSection1]);
            tRecords[kRecImpulsion1] = tRecords[kRecSection1];
            break;
        case kSepareSection2:
            mConception.CalculCoefficientTaux(fFreqEch, f, q1, q2, g, code, &tRecords[kRecSection2]);
            tRecords[kRecImpulsion2] = tRecords[kRecSection2];
            iDeuxiemeSectionConcue = 1;
            break;
        case kSepareImpulsion:
            mConception.CalculCoefficientTaux(fFreqEch, f, q1, q2, g, code, &tRecords[kRecImpulsion1]);
            break;
        case kSepareSurEch1:
        case kSepareSurEch2:
        case kSepareSurEch3:
        case kSepareSurEch4: {
            const int r = kRecSurEch1 + (iCible - kSepareSurEch1);
            mConception.CalculCoefficientSurEch(f, q1, q2, g, code, &tRecords[r]);
            if (iCible >= kSepareSurEch2) iSurEchExtra |= 1 << (iCible - kSepareSurEch2);
            break;
        }
        default: return;
    }
    iEtape = kEtapeConception;
}

// ---------------------------------------------------------------- correction setters

void CFiltrage12dB::ChoisitSinCard(int iIndex) {
    iIndexSinCard = std::clamp(iIndex, 0, kNbTaillesSinCard - 1);
    iTailleSinCard = sTableTailleSinCard[iIndexSinCard];
}

int CFiltrage12dB::LimiteCorrection(int L) const { return std::clamp(L, 0, kCapaciteCorrection); }

void CFiltrage12dB::SetCalageCorrection(float fDecal, int iTaille) {
    fDecalSinCard = std::clamp(fDecal, 0.0f, 1.0f);
    int idx = kIndexSinCardAucun;
    for (int k = 0; k < 20; ++k)
        if (sTableTailleSinCard[k] > iTaille) {
            idx = k;
            break;
        }
    ChoisitSinCard(idx);
    iEtape = kEtapeConception;
}

void CFiltrage12dB::SetLongueurCorrection(int L, int, float fTaux) {
    iLongCorrConcue = LimiteCorrection(L);
    fTauxFenetre = fTaux;
    iEtape = kEtapeConception;
}

void CFiltrage12dB::SetFIRSurIIR(int iSerie, int iMaintien) {
    iFIRSurIIR = iSerie;
    iMaintienFIR = iMaintien;
    iEtape = kEtapeConception;
}

void CFiltrage12dB::SetSortieSinusCard(float x, int iOn, int iPas) {
    iSortieSinus = iOn;
    iPasSortieSinus = iPas ? 4 : 1;
    iPeriodeSortieSinus = std::max(1, static_cast<int>(44.0f + 130.0f * 44.0f * x));
    iPosSortieSinus = iPas ? 2 : 0;
    iCompteSortieSinus = 0;
}

const float* CFiltrage12dB::GetCorrection(int* pLongueur) const {
    *pLongueur = iLongCorr;
    return pFir[1 - iBascule];
}

int CFiltrage12dB::GetNewCorrection() {
    const int r = iNouvelleCorrection;
    iNouvelleCorrection = 0;
    return r;
}

// ---------------------------------------------------------------- processing

void CFiltrage12dB::Filtrage12dB(const float* pEntree, float* pSortie, int n) {
    if (!iInitialise) {
        if (pEntree != pSortie) std::copy(pEntree, pEntree + n, pSortie);
        return;
    }
    // A 0 dB bell is the identity.
    if (fGainDemande == 0.0f && fGain == 0.0f && iTypeDemande == kTypeCloche &&
        iType == kTypeCloche) {
        if (pEntree != pSortie) std::copy(pEntree, pEntree + n, pSortie);
        return;
    }
    // Latch the requested parameters.
    if (fFreqDemandee != fFreq) iEtape = kEtapeConception;
    fFreq = fFreqDemandee;
    if (fQDemande != fQ) iEtape = kEtapeConception;
    fQ = fQDemande;
    if (fGainDemande != fGain) iEtape = kEtapeConception;
    fGain = fGainDemande;
    if (iTypeChange) {
        iTypeChange = 0;
        iType = iTypeDemande;
        iEtape = kEtapeConception;
    }
    AvanceConception();

    // Blocks longer than the frame given to Init are taken frame by frame, so
    // the history never overruns.
    int iFait = 0;
    while (iFait < n) {
        int reste = std::min(n - iFait, N);
        const float* in = pEntree + iFait;
        float* out = pSortie + iFait;
        iFait += reste;
        const bool bSerie = iFIRSurIIR && !iMaintienFIR;
        while (reste > 0) {
            const int m = std::min(reste, iL - iPosA);
            const int a0 = iPosA, b0 = iPosB;
            if (!bSerie) {
                std::copy(in, in + m, pHistorique + iPosB);
                std::copy(in, in + m, pHistorique + iPosA);
            }
            iPosA += m;
            iPosB += m;
            if (iPosA >= iL) {
                iPosA = 0;
                iPosB = iL;
            }
            FiltrageBloc12dB(bSerie ? in : pHistorique + iPosB - m, out, m, bSerie, a0, b0);
            in += m;
            out += m;
            reste -= m;
        }
    }
}

void CFiltrage12dB::CascadeSections(stSection& s1, stSection* s2, const float* x, float* y, int n,
                                    bool bGlisse) {
    const double k = fCoefLissage;
    auto calcule = [&](stSection& s, const float* src, float* dst) {
        double a1 = s.a1, a2 = s.a2, b0 = s.b0, b1 = s.b1, b2 = s.b2;
        double x1 = s.x1, x2 = s.x2, y1 = s.y1, y2 = s.y2;
        if (bGlisse) {
            for (int i = 0; i < n; ++i) {
                a1 -= (a1 - s.ca1) * k;
                a2 -= (a2 - s.ca2) * k;
                b0 -= (b0 - s.cb0) * k;
                b1 -= (b1 - s.cb1) * k;
                b2 -= (b2 - s.cb2) * k;
                const double v = src[i];
                const double r = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
                x2 = x1;
                x1 = v;
                y2 = y1;
                y1 = r;
                dst[i] = static_cast<float>(r);
            }
            s.a1 = a1;
            s.a2 = a2;
            s.b0 = b0;
            s.b1 = b1;
            s.b2 = b2;
        } else {
            a1 = s.ca1;
            a2 = s.ca2;
            b0 = s.cb0;
            b1 = s.cb1;
            b2 = s.cb2;
            for (int i = 0; i < n; ++i) {
                const double v = src[i];
                const double r = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
                x2 = x1;
                x1 = v;
                y2 = y1;
                y1 = r;
                dst[i] = static_cast<float>(r);
            }
            s.PrendCible();
        }
        s.x1 = x1;
        s.x2 = x2;
        s.y1 = y1;
        s.y2 = y2;
    };
    calcule(s1, x, y);
    if (s2) calcule(*s2, y, y);
}

void CFiltrage12dB::CompteSilence(int& iCompteur, float* y, int n, stSection* s1, stSection* s2) {
    if (y[0] >= kSeuilSignal) {
        iCompteur = 0;
        return;
    }
    if (y[0] == 0.0f) return;
    if (++iCompteur >= kBlocsSilence) {
        iCompteur = kBlocsSilence - 1;
        for (int i = 0; i < n; ++i)
            if (std::fabs(y[i]) < kSeuilEchantillon) y[i] = 0.0f;
        for (stSection* s : {s1, s2})
            if (s) {
                Flush(s->y1);
                Flush(s->y2);
            }
    }
}

void CFiltrage12dB::FiltrageBloc12dB(const float* x, float* y, int n, bool bSerie, int iPosA0,
                                     int iPosB0) {
    if (iSortieSinus) {
        SortieSinusCard(y, n);
        return;
    }
    stSection& s1 = tSections[0];
    stSection& s2 = tSections[1];
    // 1. A design without IIR lets the sections glide to the identity.
    if (!iIIROn) {
        s1.Cible(Coefficients12dB{1, 0, 0, 1, 0, 0});
        if (iDeuxiemeSectionConcue) s2.Cible(Coefficients12dB{1, 0, 0, 1, 0, 0});
    } else {
        iIIRMarche = 1;
    }
    // 2. Main cascade.
    if (iIIRMarche) {
        double somme = std::fabs(s1.a1 - s1.ca1) + std::fabs(s1.a2 - s1.ca2) +
                       std::fabs(s1.b0 - s1.cb0) + std::fabs(s1.b1 - s1.cb1) +
                       std::fabs(s1.b2 - s1.cb2);
        if (iDeuxiemeSectionConcue) somme += std::fabs(s2.a1 - s2.ca1);
        const bool bGlisse = somme > kSeuilGlisse;
        CascadeSections(s1, iDeuxiemeSection ? &s2 : nullptr, x, y, n, bGlisse);
        if (!bGlisse && !iIIROn) iIIRMarche = 0;
        CompteSilence(iCptSilence1, y, n, &s1, iDeuxiemeSectionConcue ? &s2 : nullptr);
    } else {
        // The IIR has finished its glide to the identity: the block is the
        // input itself (never the output buffer's old content).
        std::copy(x, x + n, y);
    }
    // 3. Correction: added to the IIR output, or, in series, the FIR (the
    // identity plus the prefiltered correction) run over the IIR output.
    if (bSerie) {
        std::copy(y, y + n, pHistorique + iPosB0);
        std::copy(y, y + n, pHistorique + iPosA0);
    }
    if (iCorrectionOn)
        ApplicationCorrection(y, n, bSerie);
    else
        fPosFondu = 1.0f;
    // 4. Band cascade.
    if (iCascadeBande) {
        stSection& s3 = tSections[2];
        stSection& s4 = tSections[3];
        double somme = std::fabs(s3.b1 - s3.cb1);
        if (iDeuxiemeSectionConcue) somme += std::fabs(s4.a1 - s4.ca1) + std::fabs(s4.b1 - s4.cb1);
        CascadeSections(s3, iDeuxiemeSection ? &s4 : nullptr, y, y, n, somme > kSeuilGlisse);
        CompteSilence(iCptSilence3, y, n, &s3, &s4);
    }
    // 5. Output gain.
    if (std::fabs(fGainSortie - fGainSortieCible) <= kEcartGainSortie) {
        fGainSortie = fGainSortieCible;
        if (fGainSortie != 1.0f)
            for (int i = 0; i < n; ++i) y[i] *= fGainSortie;
    } else {
        for (int i = 0; i < n; ++i) {
            fGainSortie = fGainSortie - (fGainSortie - fGainSortieCible) * fCoefLissage;
            y[i] *= fGainSortie;
        }
    }
}

void CFiltrage12dB::ApplicationCorrection(float* y, int n, bool bRemplace) {
    const int L = iLongCorr;
    if (L < 1) {
        fPosFondu = 1.0f;
        return;
    }
    if (bRemplace) std::fill(y, y + n, 0.0f);
    const float* x = pHistorique + iPosB - n;  // x[i - k] reaches back up to L - 1 samples
    const float* nouv = pFir[1 - iBascule];
    const float* anc = pFir[iBascule];
    auto fir = [&](const float* h, int i, int nb) {
        double s = 0.0;
        for (int k = 0; k < nb; ++k) s += static_cast<double>(h[k] * x[i - k]);
        return static_cast<float>(s);
    };
    if (fPosFondu < kFinFondu) {
        float p = fPosFondu;
        for (int i = 0; i < n; ++i) {
            p = p + (1.0f - p) * fCoefLissage;
            y[i] = y[i] + fir(nouv, i, L) * p;
            y[i] = y[i] + fir(anc, i, iLongCorrAncien) * (1.0f - p);
        }
        fPosFondu = p;
        fPosFonduCompl = 1.0f - p;
    } else {
        for (int i = 0; i < n; ++i) y[i] += fir(nouv, i, L);
    }
    CompteSilence(iCptSilence2, y, n, nullptr, nullptr);
}

void CFiltrage12dB::SortieSinusCard(float* y, int n) {
    fPosFondu = 1.0f;
    const int depart = iPasSortieSinus == 4 ? 2 : 0;
    for (int i = 0; i < n; ++i) {
        y[i] = (iPosSortieSinus >= 0 && iPosSortieSinus < kTailleSinCardMax)
                   ? pImpulsionSurEch[iPosSortieSinus]
                   : 0.0f;
        iPosSortieSinus += iPasSortieSinus;
        if (++iCompteSortieSinus >= iPeriodeSortieSinus) {
            iCompteSortieSinus = 0;
            iPosSortieSinus = depart;
        }
    }
}

// ---------------------------------------------------------------- design state machine

void CFiltrage12dB::CalculFiltreDirecte() {
    fFreq = fFreqDemandee;
    fQ = fQDemande;
    fGain = fGainDemande;
    iType = iTypeDemande;
    iTypeChange = 0;
    fPosFondu = 1.0f;
    fPosFonduCompl = 0.0f;
    iEtape = kEtapeConception;
    for (int k = 0; k < 8 && iEtape != kEtapeFinie; ++k) AvanceConception();
}

void CFiltrage12dB::AvanceConception() {
    switch (iEtape) {
        case kEtapeConception: EtapeConceptionBase(); break;
        case kEtapeImpulsions: EtapeImpulsions(); break;
        case kEtapeAttenteFondu:
            if (fPosFondu > kFinFondu) iEtape = kEtapeFir;
            break;
        case kEtapeFir: EtapeFirCorrection(); break;
        default: break;
    }
}

void CFiltrage12dB::EtapeConceptionBase() {
    if (iTableOn) {
        ConceptionType();
        // Copies for the base-rate impulse, and the switches of the cascade.
        tRecords[kRecImpulsion1] = tRecords[kRecSection1];
        tRecords[kRecImpulsion2] = tRecords[kRecSection2];
        iCascadeBande = iCascadeBandeConcue;
        iDeuxiemeSection = iDeuxiemeSectionConcue;
        if (iCascadeBandeConcue) {
            tSections[2].Cible(tRecords[kRecSection3]);
            if (iDeuxiemeSectionConcue) tSections[3].Cible(tRecords[kRecSection4]);
        }
    } else if (iTailleSinCard < 1) {
        // Hand-made designs (SetParamFiltreSepare) without a sinc: no correction.
        iLongCorrConcue = 0;
    }
    if (iLongCorrConcue == 0) {
        iLongCorr = 0;
        CommitConception();
        return;
    }
    // Correction stage 0: the windowed sinc.
    if (iTailleSinCard >= 1) CalculSinusCadinal(pSinCard, fDecalSinCard, iTailleSinCard);
    iEtape = kEtapeImpulsions;
}

void CFiltrage12dB::CommitConception() {
    tSections[0].Cible(tRecords[kRecSection1]);
    if (iDeuxiemeSectionConcue) tSections[1].Cible(tRecords[kRecSection2]);
    if (iCascadeBandeConcue) {
        tSections[2].Cible(tRecords[kRecSection3]);
        if (iDeuxiemeSectionConcue) tSections[3].Cible(tRecords[kRecSection4]);
    }
    iDeuxiemeSection = iDeuxiemeSectionConcue;
    iCascadeBande = iCascadeBandeConcue;
    iIIROn = iIIROnConcu;
    fGainSortieCible = fGainSortieConcu;
    iEtape = kEtapeFinie;
}

void CFiltrage12dB::CalculSinusCadinal(float* out, float fDecal, int n) {
    const float d = (2.0f * fDecal - 1.0f) * 0.5f + 0.375f;
    const double m = (16.0 * d + n - 7) * 0.5;
    for (int i = 0; i < n; ++i) {
        const double xs = (i - m) * kPi * 0.25;
        const double s = (i == m) ? 1.0 : std::sin(xs) / xs;
        const float t = i - d;
        const double b = n > 1 ? 0.42 - 0.5 * std::cos(2.0 * kPi * t / (n - 1)) +
                                     0.08 * std::cos(4.0 * kPi * t / (n - 1))
                               : 1.0;
        out[i] = static_cast<float>(b * s);
    }
}

void CFiltrage12dB::EtapeImpulsions() {
    const int L = iLongCorrConcue;
    // Base-rate impulse of section 1 (and, for the double bell, of section 2 too).
    auto impulsion = [&](const Coefficients12dB& c, double* h) {
        h[0] = c.b0;
        h[1] = c.b1 - c.a1 * c.b0;
        Flush(h[1]);
        h[2] = c.b2 - c.a1 * h[1] - c.a2 * c.b0;
        Flush(h[2]);
        for (int k = 3; k < L; ++k) {
            h[k] = -c.a1 * h[k - 1] - c.a2 * h[k - 2];
            Flush(h[k]);
        }
    };
    double h[kCapaciteCorrection + 3];
    impulsion(tRecords[kRecImpulsion1], h);
    const int nh = std::max(L, 3);
    if (iType == kTypeDoubleCloche && iDeuxiemeSectionConcue) {
        // Run the first impulse through the second base-rate section.
        const Coefficients12dB& c = tRecords[kRecImpulsion2];
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (int k = 0; k < nh; ++k) {
            const double v = h[k];
            double r = c.b0 * v + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
            Flush(r);
            x2 = x1;
            x1 = v;
            y2 = y1;
            y1 = r;
            h[k] = r;
        }
    }
    for (int k = 0; k < std::min(nh, kCapaciteCorrection); ++k)
        pImpulsionBase[k] = static_cast<float>(h[k]);

    // Four-times-rate impulse: the sinc through the four-times design(s).
    const int Ns = iTailleSinCard;
    const int nTotal = std::min(std::max(Ns, 8 * L), kTailleSinCardMax);
    auto biquad = [&](const Coefficients12dB& c, bool bDepuisSinc) {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (int i = 0; i < nTotal; ++i) {
            const double v = bDepuisSinc ? (i < Ns ? pSinCard[i] : 0.0) : pImpulsionSurEch[i];
            double r = c.b0 * v + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
            Flush(r);
            x2 = x1;
            x1 = v;
            y2 = y1;
            y1 = r;
            pImpulsionSurEch[i] = static_cast<float>(r);
        }
    };
    std::fill(pImpulsionSurEch, pImpulsionSurEch + kTailleSinCardMax, 0.0f);
    biquad(tRecords[kRecSurEch1], true);
    if (iType == kTypeDoubleCloche) biquad(tRecords[kRecSurEch2], false);
    if (iSurEchExtra & 1) biquad(tRecords[kRecSurEch2], false);
    if (iSurEchExtra & 2) biquad(tRecords[kRecSurEch3], false);
    if (iSurEchExtra & 4) biquad(tRecords[kRecSurEch4], false);
    iEtape = fPosFondu > kFinFondu ? kEtapeFir : kEtapeAttenteFondu;
}

void CFiltrage12dB::CalculPonderationCorrection(float fTaux) {
    const int L = std::clamp(iLongCorrConcue, 0, kCapaciteCorrection);
    const int F = static_cast<int>(L * std::clamp(fTaux, 0.0f, 1.0f));
    const int R = L - F;
    for (int k = 0; k < F; ++k) pFenetre[k] = 1.0f;
    for (int k = 0; k < R; ++k) {
        const double v = 0.5 * k + 0.5 * R;
        pFenetre[F + k] = static_cast<float>(0.42 - 0.5 * std::cos(2.0 * kPi * v / R) +
                                             0.08 * std::cos(4.0 * kPi * v / R));
    }
}

void CFiltrage12dB::EtapeFirCorrection() {
    const int L = iLongCorrConcue;
    CalculPonderationCorrection(fTauxFenetre);
    const int c = (iTailleSinCard - 1) / 2;
    float* corr = pFir[iBascule];
    for (int k = 0; k < L; ++k) {
        const int j = c + 4 * k;
        const float v4 = (j >= 0 && j < kTailleSinCardMax) ? pImpulsionSurEch[j] : 0.0f;
        corr[k] = (v4 - pImpulsionBase[k]) * pFenetre[k];
    }
    // Taps beyond the length stay 0, so a cross-fade against a longer FIR
    // never reads an older design.
    std::fill(corr + L, corr + kCapaciteCorrection, 0.0f);
    if (iFIRSurIIR && !iMaintienFIR && L > 0) {
        // Series arrangement: the FIR runs after the IIR, so the correction is
        // prefiltered by the inverse of section 1 (b and a exchanged,
        // normalised by b0) and the identity added to its first tap.
        const Coefficients12dB& c = tRecords[kRecImpulsion1];
        if (c.b0 != 0.0) {
            const double nb1 = c.b1 / c.b0, nb2 = c.b2 / c.b0;
            const double na0 = 1.0 / c.b0, na1 = c.a1 / c.b0, na2 = c.a2 / c.b0;
            double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
            for (int k = 0; k < L; ++k) {
                const double v = corr[k];
                double r = na0 * v + na1 * x1 + na2 * x2 - nb1 * y1 - nb2 * y2;
                if (!std::isfinite(r)) r = 0.0;
                Flush(r);
                x2 = x1;
                x1 = v;
                y2 = y1;
                y1 = r;
                corr[k] = static_cast<float>(r);
            }
        }
        corr[0] += 1.0f;
    }
    iBascule = 1 - iBascule;
    iLongCorrAncien = iLongCorr;
    iLongCorr = L;
    fPosFondu = 0.0f;
    fPosFonduCompl = 1.0f;
    iNouvelleCorrection = 1;
    CommitConception();
}

// ---------------------------------------------------------------- design by type

void CFiltrage12dB::ConceptionDirecte(int iCode, float fQ1, float fQ2, float fGainDb) {
    mParamBase.fQ1 = mParamSurEch.fQ1 = fQ1;
    mParamBase.fQ2 = mParamSurEch.fQ2 = fQ2;
    mParamBase.fFreq = mParamSurEch.fFreq = fFreq;
    mParamBase.fGain = mParamSurEch.fGain = fGainDb;
    mParamBase.iCode = mParamSurEch.iCode = iCode;
    mDirect = mParamBase;
    iIIROnConcu = 1;
    iLongCorrConcue = 0;
}

void CFiltrage12dB::ConceptionSection(int iRecord) {
    if (iLongCorrConcue > 0 && iRecord == kRecSection1) {
        // A correction needs the four-times-rate design; a base design above
        // Nyquist leaves the response to the correction alone.
        if (mParamBase.fFreq > fFreqEch * 0.5f) iIIROnConcu = 0;
        const stParamConception& p = mParamSurEch;
        mConception.CalculCoefficientSurEch(p.fFreq, p.fQ1, p.fQ2, p.fGain, p.iCode,
                                            &tRecords[kRecSurEch1]);
        if (iType == kTypeDoubleCloche) tRecords[kRecSurEch2] = tRecords[kRecSurEch1];
    }
    mConception.SetIIROn(iIIROnConcu);
    const stParamConception& p = mParamBase;
    mConception.CalculCoefficientIIR(p.fFreq, p.fQ1, p.fQ2, p.fGain, p.iCode, &tRecords[iRecord]);
}

void CFiltrage12dB::ConceptionType() {
    const int t = iType;
    if (t < kTypePasseHaut6 || t == 4 || t > kTypeLoudness) return;  // no design: records kept
    mConception.SetModeBande(t >= kTypePasseBande6 && t <= kTypePasseBande24 ? 1 : 0);
    fGainSortieConcu = 1.0f;
    iDeuxiemeSectionConcue = 0;
    iCascadeBandeConcue = 0;
    iIIROnConcu = 1;
    iLongCorrConcue = 0;
    const float qBande = std::min(fQ, 1.0f);
    // A lookup run with the Q in force replaced by 1 for one section.
    auto avecQUn = [this](void (CFiltrage12dB::*recherche)()) {
        const float q = fQ;
        fQ = kQPrisUn;
        (this->*recherche)();
        fQ = q;
    };
    switch (t) {
        case kTypePasseHaut6:
            InitParamTableHp6();
            ConceptionSection(kRecSection1);
            break;
        case kTypePasseHaut12:
        case kTypePasseHaut24:
            ConceptionDirecte(kCodePasseHaut, fQ, fQ, fGain);
            ConceptionSection(kRecSection1);
            if (t == kTypePasseHaut24) {
                ConceptionDirecte(kCodePasseHaut, kQButterworth, kQButterworth, fGain);
                ConceptionSection(kRecSection2);
                iDeuxiemeSectionConcue = 1;
            }
            break;
        case kTypePasseBas6:
            InitParamTableLp6();
            ConceptionSection(kRecSection1);
            break;
        case kTypePasseBas12:
        case kTypePasseBas18:
        case kTypePasseBas24:
            InitParamTableLp();
            ConceptionSection(kRecSection1);
            if (t != kTypePasseBas12) {
                avecQUn(t == kTypePasseBas18 ? &CFiltrage12dB::InitParamTableLp6
                                             : &CFiltrage12dB::InitParamTableLp);
                ConceptionSection(kRecSection2);
                iDeuxiemeSectionConcue = 1;
            }
            break;
        case kTypePlateauHaut:
        case kTypePlateauBas:
        case kTypePlateauHautIIR:
        case kTypePlateauBasIIR:
            InitParamTableShelf(t == kTypePlateauBas || t == kTypePlateauBasIIR,
                                t >= kTypePlateauHautIIR);
            ConceptionSection(kRecSection1);
            break;
        case kTypeCloche:
            InitParamTableBell(false);
            ConceptionSection(kRecSection1);
            break;
        case kTypeDoubleCloche:
            InitParamTableBell(true);
            ConceptionSection(kRecSection1);
            tRecords[kRecSection2] = tRecords[kRecSection1];
            iDeuxiemeSectionConcue = 1;
            break;
        case kTypePasseBande6:
            InitParamTableLp6();
            ConceptionSection(kRecSection1);
            ConceptionDirecte(kCodePasseHaut6, 1.0f, 1.0f, 0.0f);
            ConceptionSection(kRecSection3);
            iCascadeBandeConcue = 1;
            break;
        case kTypePasseBande12:
            InitParamTableLp();
            ConceptionSection(kRecSection1);
            ConceptionDirecte(kCodePasseHaut, qBande, qBande, 0.0f);
            ConceptionSection(kRecSection3);
            iCascadeBandeConcue = 1;
            fGainSortieConcu = static_cast<float>(std::pow(10.0, fGain / 20.0));
            break;
        case kTypePasseBande18:
            InitParamTableLp();
            ConceptionSection(kRecSection1);
            InitParamTableLp6();
            ConceptionSection(kRecSection2);
            ConceptionDirecte(kCodePasseHaut, qBande, qBande, 0.0f);
            ConceptionSection(kRecSection3);
            ConceptionDirecte(kCodePasseHaut6, qBande, qBande, 0.0f);
            ConceptionSection(kRecSection4);
            iDeuxiemeSectionConcue = 1;
            iCascadeBandeConcue = 1;
            fGainSortieConcu = kGainBande18;
            break;
        case kTypePasseBande24:
            InitParamTableLp();
            ConceptionSection(kRecSection1);
            avecQUn(&CFiltrage12dB::InitParamTableLp);
            ConceptionSection(kRecSection2);
            ConceptionDirecte(kCodePasseHaut, qBande, qBande, 0.0f);
            ConceptionSection(kRecSection3);
            ConceptionSection(kRecSection4);
            iDeuxiemeSectionConcue = 1;
            iCascadeBandeConcue = 1;
            break;
        case kTypeLoudness:
            InitParamTableLoud(0);
            ConceptionSection(kRecSection1);
            InitParamTableLoud(1);
            ConceptionSection(kRecSection2);
            iDeuxiemeSectionConcue = 1;
            break;
        default: break;
    }
    iLongCorrConcue = LimiteCorrection(iLongCorrConcue);
}

// ---------------------------------------------------------------- lookups

CFiltrage12dB::stPlace CFiltrage12dB::PlaceFreq(const float* F, int n, float f, float s) {
    stPlace p;
    for (int k = n - 1; k >= 0; --k)
        if (F[k] * s <= f) {
            p.i = k;
            break;
        }
    if (p.i >= n - 1) {
        p.bDernier = true;
        return p;
    }
    p.t = (F[p.i] * s - f) / ((F[p.i] - F[p.i + 1]) * s);
    return p;
}

CFiltrage12dB::stPlace CFiltrage12dB::PlaceRes(const float* R, int n, float q) {
    stPlace p;
    for (int k = n - 1; k >= 0; --k)
        if (R[k] <= q) {
            p.i = k;
            break;
        }
    if (p.i >= n - 1) {
        p.bDernier = true;
        return p;
    }
    // A Q below the first point extrapolates.
    p.t = (R[p.i] - q) / (R[p.i] - R[p.i + 1]);
    return p;
}

namespace {
enum { kGenreFreq, kGenreQ1, kGenreQ2, kGenreGain1D, kGenreGain3D };
}

// A table entry, or the request's value where the entry is a direct-value
// marker. Table design frequencies stand for 44100 Hz and scale with the rate.
float CFiltrage12dB::ValeurDirecte(const float* T, int k, float fDirect, int iGenre) const {
    const float v = T[k];
    switch (iGenre) {
        case kGenreFreq: return v <= 0.0f ? fDirect : v * fEchelleTable;
        case kGenreGain1D: return v <= kMarqueurGainDirect ? fDirect : v;
        case kGenreGain3D: return v == 0.0f ? fDirect : v;
        default: return v <= 0.0f ? fDirect : v;
    }
}

// The IIR design of an interpolation: each parameter is the weighted sum of
// the corners' entries (direct-value markers read as the request's value).
void CFiltrage12dB::MelangeIIR(const stFamilleConception& fam, const stCoin* pCoins, int iNb,
                               int iGenreGain) {
    float F = 0, Q1 = 0, Q2 = 0, G = 0;
    for (int c = 0; c < iNb; ++c) {
        const int k = pCoins[c].k;
        const float w = pCoins[c].w;
        F += w * ValeurDirecte(fam.pFreqIIR, k, mDirect.fFreq, kGenreFreq);
        Q1 += w * ValeurDirecte(fam.pRes1IIR, k, mDirect.fQ1, kGenreQ1);
        Q2 += w * ValeurDirecte(fam.pRes2IIR, k, mDirect.fQ2, kGenreQ2);
        G += w * ValeurDirecte(fam.pGainIIR, k, mDirect.fGain, iGenreGain);
    }
    mParamBase.fFreq = F;
    mParamBase.fQ1 = Q1;
    mParamBase.fQ2 = Q2;
    mParamBase.fGain = G;
}

void CFiltrage12dB::RechercheInterpolation1D(const stFamilleConception& fam, const stPlace& pf) {
    const int i = pf.i;
    iIIROnConcu = 0;
    if (fam.pTypeIIR[i] != 0) mParamBase.iCode = fam.pTypeIIR[i];
    if (pf.bDernier) {
        iLongCorrConcue = std::max(fam.pLongCorr[i], 0);
        fDecalSinCard = fam.pDecalSinCard[i];
        fTauxFenetre = fam.pTauxFenetre[i];
        ChoisitSinCard(fam.pLongSinCard[i]);
        if (fam.pTypeIIR[i] == kCodeSansIIR) return;
        iIIROnConcu = 1;
        mParamBase.fFreq = ValeurDirecte(fam.pFreqIIR, i, mDirect.fFreq, kGenreFreq);
        mParamBase.fQ1 = ValeurDirecte(fam.pRes1IIR, i, mDirect.fQ1, kGenreQ1);
        mParamBase.fQ2 = ValeurDirecte(fam.pRes2IIR, i, mDirect.fQ2, kGenreQ2);
        mParamBase.fGain = ValeurDirecte(fam.pGainIIR, i, mDirect.fGain, kGenreGain1D);
        return;
    }
    const float t = pf.t;
    const int j = i + 1;
    iLongCorrConcue =
        fam.pLongCorr[i] <= 0
            ? 0
            : static_cast<int>((1.0f - t) * fam.pLongCorr[i] + t * fam.pLongCorr[j] + 0.5f);
    fDecalSinCard = (1.0f - t) * fam.pDecalSinCard[i] + t * fam.pDecalSinCard[j];
    fTauxFenetre = (1.0f - t) * fam.pTauxFenetre[i] + t * fam.pTauxFenetre[j];
    ChoisitSinCard(std::max(fam.pLongSinCard[i], fam.pLongSinCard[j]));
    if (fam.pTypeIIR[i] == kCodeSansIIR) return;
    iIIROnConcu = 1;
    auto interpole = [&](const float* T, float fDirect, int iGenre) {
        const float a = ValeurDirecte(T, i, fDirect, iGenre);
        const float b = ValeurDirecte(T, j, fDirect, iGenre);
        const bool bMarqueur = iGenre == kGenreGain1D ? T[i] <= kMarqueurGainDirect : T[i] <= 0.0f;
        return bMarqueur ? fDirect : (1.0f - t) * a + t * b;
    };
    mParamBase.fFreq = interpole(fam.pFreqIIR, mDirect.fFreq, kGenreFreq);
    mParamBase.fQ1 = interpole(fam.pRes1IIR, mDirect.fQ1, kGenreQ1);
    mParamBase.fQ2 = interpole(fam.pRes2IIR, mDirect.fQ2, kGenreQ2);
    mParamBase.fGain = interpole(fam.pGainIIR, mDirect.fGain, kGenreGain1D);
}

void CFiltrage12dB::RechercheInterpolation2D(const stFamilleConception& fam, const stPlace& pf,
                                             const stPlace& pr) {
    const int n = kNbResLp;
    auto idx = [n](int i, int j) { return n * i + j; };
    const int i = pf.i, j = pr.i;
    iIIROnConcu = 0;
    if (fam.pTypeIIR[idx(i, j)] != 0) mParamBase.iCode = fam.pTypeIIR[idx(i, j)];
    // Corners with their weights along the axes that are not at their last point.
    stCoin coins[4];
    int nb = 0;
    const int ni = pf.bDernier ? 1 : 2, nj = pr.bDernier ? 1 : 2;
    for (int b = 0; b < nj; ++b)
        for (int a = 0; a < ni; ++a) {
            const float wi = pf.bDernier ? 1.0f : (a ? pf.t : 1.0f - pf.t);
            const float wj = pr.bDernier ? 1.0f : (b ? pr.t : 1.0f - pr.t);
            coins[nb++] = {idx(i + a, j + b), wi * wj};
        }
    // Corners whose correction length decides whether there is one, and
    // corners whose IIR code decides whether the IIR runs.
    int tLong[2], nLong, tIIR[2], nIIR;
    if (!pf.bDernier && !pr.bDernier) {
        tLong[0] = idx(i, j); tLong[1] = idx(i, j + 1); nLong = 2;
        tIIR[0] = idx(i, j); tIIR[1] = idx(i + 1, j + 1); nIIR = 2;
    } else if (pf.bDernier != pr.bDernier) {
        tLong[0] = idx(i, j); nLong = 1;
        tIIR[0] = coins[0].k; tIIR[1] = coins[1].k; nIIR = 2;
    } else {
        tLong[0] = idx(i, j); nLong = 1;
        tIIR[0] = idx(i, j); nIIR = 1;
    }
    bool bSansCorr = false;
    for (int c = 0; c < nLong; ++c) bSansCorr |= fam.pLongCorr[tLong[c]] <= 0;
    float L = 0, D = 0, T = 0;
    int S = 0;
    for (int c = 0; c < nb; ++c) {
        L += coins[c].w * fam.pLongCorr[coins[c].k];
        D += coins[c].w * fam.pDecalSinCard[coins[c].k];
        T += coins[c].w * fam.pTauxFenetre[coins[c].k];
        S = std::max(S, fam.pLongSinCard[coins[c].k]);
    }
    iLongCorrConcue = bSansCorr ? 0 : static_cast<int>(L + 0.5f);
    fDecalSinCard = D;
    fTauxFenetre = T;
    ChoisitSinCard(S);
    bool bIIR = false;
    for (int c = 0; c < nIIR; ++c) bIIR |= fam.pTypeIIR[tIIR[c]] != kCodeSansIIR;
    if (!bIIR) return;
    iIIROnConcu = 1;
    MelangeIIR(fam, coins, nb, kGenreGain1D);
}

void CFiltrage12dB::RechercheInterpolation3D(const stFamilleConception& fam, int iNbRes,
                                             const stPlace& pf, const stPlace& pr,
                                             const stPlace& pg) {
    auto idx = [iNbRes](int i, int j, int g) { return g + kNbGain3D * j + kNbGain3D * iNbRes * i; };
    const int i = pf.i, j = pr.i, g = pg.i;
    const int iDefaut = mParamBase.iCode;
    iIIROnConcu = 1;
    stCoin coins[8];
    int nb = 0;
    const int ni = pf.bDernier ? 1 : 2, nj = pr.bDernier ? 1 : 2, ng = pg.bDernier ? 1 : 2;
    for (int a = 0; a < ni; ++a)
        for (int b = 0; b < nj; ++b)
            for (int c = 0; c < ng; ++c) {
                const float wi = pf.bDernier ? 1.0f : (a ? pf.t : 1.0f - pf.t);
                const float wj = pr.bDernier ? 1.0f : (b ? pr.t : 1.0f - pr.t);
                const float wg = pg.bDernier ? 1.0f : (c ? pg.t : 1.0f - pg.t);
                coins[nb++] = {idx(i + a, j + b, g + c), wi * wj * wg};
            }
    // Corners whose correction length decides whether there is one.
    int tLong[4], nLong = 0;
    const int nDerniers = pf.bDernier + pr.bDernier + pg.bDernier;
    if (nDerniers == 0) {
        tLong[0] = idx(i, j, g); tLong[1] = idx(i, j + 1, g);
        tLong[2] = idx(i, j, g + 1); tLong[3] = idx(i, j + 1, g + 1); nLong = 4;
    } else if (nDerniers == 1) {
        if (pg.bDernier) { tLong[0] = idx(i, j, g); tLong[1] = idx(i + 1, j, g); }
        else if (pr.bDernier) { tLong[0] = idx(i, j, g); tLong[1] = idx(i + 1, j, g); }
        else { tLong[0] = idx(i, j, g); tLong[1] = idx(i, j, g + 1); }
        nLong = 2;
    } else {
        tLong[0] = idx(i, j, g);
        nLong = 1;
    }
    bool bSansCorr = false;
    for (int c = 0; c < nLong; ++c) bSansCorr |= fam.pLongCorr[tLong[c]] <= 0;
    float L = 0, D = 0, T = 0, V = 0;
    int S = 0;
    bool bSansIIR = false, bCommun = true;
    const int code0 = fam.pTypeIIR[coins[0].k];
    for (int c = 0; c < nb; ++c) {
        const int k = coins[c].k;
        const float w = coins[c].w;
        L += w * fam.pLongCorr[k];
        D += w * fam.pDecalSinCard[k];
        T += w * fam.pTauxFenetre[k];
        // An output gain of 0 in the tables stands for the direct gain 1.0.
        V += w * (fam.pVol[k] == 0.0f ? 1.0f : fam.pVol[k]);
        S = std::max(S, fam.pLongSinCard[k]);
        bSansIIR |= fam.pTypeIIR[k] == kCodeSansIIR;
        bCommun &= fam.pTypeIIR[k] == code0;
    }
    iLongCorrConcue = bSansCorr ? 0 : std::max(static_cast<int>(L + 0.5f), 0);
    fDecalSinCard = D;
    fTauxFenetre = T;
    fGainSortieConcu = V;
    ChoisitSinCard(S);
    if (bSansIIR) {
        iIIROnConcu = 0;
        mParamBase.iCode = kCodeSansIIR;
        return;
    }
    if (nDerniers == 2 && !pf.bDernier)
        // Only the frequency is interpolated.
        mParamBase.iCode = fam.pTypeIIR[coins[1].k] == iDefaut ? code0 : iDefaut;
    else
        mParamBase.iCode = (bCommun && code0 != 0) ? code0 : iDefaut;
    MelangeIIR(fam, coins, nb, kGenreGain3D);
}

void CFiltrage12dB::InitParamTableLp() {
    ConceptionDirecte(kCodePasseBas, fQ, fQ, fGain);
    if (!iCorrectionOn || fFreq < kFreqMinTable * fEchelleTable) return;
    const stPlace pf = PlaceFreq(sTableFreqLp, kNbFreqLp, fFreq, fEchelleTable);
    const stPlace pr = PlaceRes(sTableResLp, kNbResLp, fQ);
    RechercheInterpolation2D(FamilleLp(), pf, pr);
}

void CFiltrage12dB::InitParamTableLp6() {
    ConceptionDirecte(kCodePasseBas6, fQ, fQ, fGain);
    if (!iCorrectionOn || fFreq < kFreqMinTable * fEchelleTable) return;
    RechercheInterpolation1D(FamilleLp6(), PlaceFreq(sTableFreqLp6, kNbFreqLp6, fFreq, fEchelleTable));
}

void CFiltrage12dB::InitParamTableHp6() {
    ConceptionDirecte(kCodePasseHaut6, fQ, fQ, fGain);
    if (!iCorrectionOn || fFreq < kFreqMinTable * fEchelleTable) return;
    const stFamilleConception& fam = FamilleHp6();
    const stPlace pf = PlaceFreq(sTableFreqHp6, kNbFreqHp6, fFreq, fEchelleTable);
    if (fam.pLongCorr[pf.i] == 0) return;
    RechercheInterpolation1D(fam, pf);
}

void CFiltrage12dB::InitParamTableShelf(bool bBas, bool bFamilleIIR) {
    ConceptionDirecte(bBas ? kCodePlateauBasDecale : kCodePlateauHautDecale, fQ, fQ, fGain);
    if (!iCorrectionOn) return;
    // A low shelf is looked up as the high shelf of the opposite gain.
    const float G = bBas ? -fGain : fGain;
    if (fFreq < kFreqMinTable * fEchelleTable) return;
    mDirect.fGain = G;
    const stPlace pf = PlaceFreq(sTableFreqShelf, kNbFreqShelf, fFreq, fEchelleTable);
    const stPlace pr = PlaceRes(sTableResShelf, kNbResShelf, fQ);
    stPlace pg;
    pg.i = static_cast<int>(std::floor(G * 0.5f + 0.001f)) + kNbGain3D / 2;
    pg.t = G * 0.5f - pg.i + kNbGain3D / 2;
    if (pg.i < 0) {
        pg.i = 0;
        pg.t = 0.0f;
    } else if (pg.i >= kNbGain3D - 1) {
        pg.i = kNbGain3D - 1;
        pg.t = 0.0f;
        pg.bDernier = true;
    }
    RechercheInterpolation3D(bFamilleIIR ? FamilleShelfIIR() : FamilleShelf(), kNbResShelf, pf, pr,
                             pg);
    if (mParamBase.fQ2 == 0.0f) mParamBase.fQ2 = mParamBase.fQ1;
    if (bBas) {
        if (mParamBase.iCode != kCodeSansIIR) mParamBase.iCode = kCodePlateauBasDecale;
        mParamBase.fGain = fGain;
    }
}

void CFiltrage12dB::InitParamTableBell(bool bDouble) {
    const float q = bDouble ? fQ / 4.0f : fQ;
    const float g = bDouble ? fGain / 2.0f : fGain;
    ConceptionDirecte(kCodeClocheOrfanidis2, q, q, g);
    mParamSurEch.iCode = kCodeCloche;
    fGainSortieConcu = 1.0f;
    if (!iCorrectionOn || fFreq < kFreqMinTable * fEchelleTable) return;
    if (fFreq > kFreqMaxBell * fEchelleTable) {
        InitParamTableAir(fGain);
        return;
    }
    const stPlace pf = PlaceFreq(sTableFreqBell, kNbFreqBell, fFreq, fEchelleTable);
    const stPlace pr = PlaceRes(sTableResBell, kNbResBell, fQ);
    stPlace pg;
    pg.i = static_cast<int>(fGain * 0.5f + 0.0001f + kNbGain3D / 2);
    pg.t = fGain * 0.5f - pg.i + kNbGain3D / 2;
    if (pg.i < 0) {
        pg.i = 0;
        pg.t = 0.0f;
    } else if (pg.i >= kNbGain3D - 1) {
        pg.i = kNbGain3D - 1;
        pg.t = 0.0f;
        pg.bDernier = true;
    }
    RechercheInterpolation3D(FamilleBell(), kNbResBell, pf, pr, pg);
}

void CFiltrage12dB::InitParamTableAir(float G) {
    ChoisitSinCard(kIndexSinCardAir);
    fTauxFenetre = kTauxFenetreAir;
    const float* tDecal = sTableDecalAir96;
    const int* tLong = sTableLongAir96;
    const float* tVol = sTableVolAir96;
    if (fFreqEch == 44100.0f) {
        tDecal = sTableDecalAir44; tLong = sTableLongAir44; tVol = sTableVolAir44;
    } else if (fFreqEch == 48000.0f) {
        tDecal = sTableDecalAir48; tLong = sTableLongAir48; tVol = sTableVolAir48;
    } else if (fFreqEch == 88200.0f) {
        tDecal = sTableDecalAir88; tLong = sTableLongAir88; tVol = sTableVolAir88;
    }
    const float* P = sTableGainProgAir;
    int k = kNbAir - 1;
    float w = 0.0f;
    if (G < P[kNbAir - 1]) {
        k = 0;
        for (int m = kNbAir - 2; m >= 0; --m)
            if (G >= P[m]) {
                k = m;
                break;
            }
        // Below the first gain point the first point stands (no extrapolation,
        // which would give negative Q).
        w = std::clamp((P[k] - G) / (P[k] - P[k + 1]), 0.0f, 1.0f);
    }
    const int k1 = std::min(k + 1, kNbAir - 1);
    auto lin = [&](const float* T) { return (1.0f - w) * T[k] + w * T[k1]; };
    fDecalSinCard = lin(tDecal);
    fGainSortieConcu = lin(tVol);
    iLongCorrConcue = static_cast<int>((1.0f - w) * tLong[k] + w * tLong[k1]);
    for (stParamConception* p : {&mParamBase, &mParamSurEch}) {
        p->iCode = kCodeCloche;
        p->fFreq = lin(sTableFreqAir) * fEchelleTable;
        p->fQ1 = p->fQ2 = lin(sTableResAir);
        p->fGain = lin(sTableGainAir);
    }
    iIIROnConcu = 0;
}

void CFiltrage12dB::InitParamTableLoud(int iPartie) {
    ConceptionDirecte(iPartie == 0 ? kCodePlateauBas : kCodePlateauHaut, fQ, fQ, fGain);
    // Frequency position on the 9 points (Hz as they stand, at every rate);
    // beyond the last point the last point stands.
    const float* Fl = sTableParamFreqLoud;
    int k = 0;
    for (int m = kNbFreqLoud - 1; m >= 0; --m)
        if (Fl[m] <= fFreq) {
            k = m;
            break;
        }
    const float wf = k < kNbFreqLoud - 1 ? (Fl[k] - fFreq) / (Fl[k] - Fl[k + 1]) : 0.0f;
    const float p = (k + wf) / static_cast<float>(kNbFreqLoud - 1);
    const float poids = ParamVersTable(
        p, iPartie == 0 ? sTablePondGainLoudLS : sTablePondGainLoudHS, kNbFreqLoud);
    const float Gw = fGain * poids;
    const float* Pg = sTableParamGainLoud;
    int m = 0;
    for (int x = kNbGainLoud - 1; x >= 0; --x)
        if (Pg[x] <= Gw) {
            m = x;
            break;
        }
    const float wg = m < kNbGainLoud - 1 ? (Pg[m] - Gw) / (Pg[m] - Pg[m + 1]) : 0.0f;
    const float q = (m + wg) * 0.16666667f;
    for (stParamConception* s : {&mParamBase, &mParamSurEch}) {
        if (iPartie == 0) {
            s->fGain = ParamVersTable(q, sTableGainLoudLS, kNbGainLoud);
            s->fQ1 = ParamVersTable(q, sTableQ2Res1LoudLS, kNbGainLoud);
            s->fQ2 = ParamVersTable(q, sTableQ1Res2LoudLS, kNbGainLoud);
            s->fFreq = ParamVersTable(q, sTableFreqLoudLS, kNbGainLoud);
            s->iCode = kCodePlateauBas;
        } else {
            s->fGain = ParamVersTable(q, sTableGainLoudHS, kNbGainLoud);
            s->fQ1 = ParamVersTable(q, sTableQ2Res1LoudHS, kNbGainLoud);
            s->fQ2 = ParamVersTable(q, sTableQ1Res2LoudHS, kNbGainLoud);
            s->fFreq = ParamVersTable(q, sTableFreqLoudHS, kNbGainLoud);
            s->iCode = kCodePlateauHaut;
        }
    }
    iLongCorrConcue = 0;
    iIIROnConcu = 1;
}
