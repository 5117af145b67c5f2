#include "dsp/filters/CFiltrage12dB.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "dsp/filters/TablesFiltrage12dB.h"
#include "dsp/modules/OutilsSignal.h"

static_assert(CoeffFiltre::kCapacite == CFiltrage12dB::kCapaciteCorrection,
              "the snapshot holds a whole correction");

namespace {
constexpr float kFreqRefTables = 44100.0f;       // rate the table frequencies stand for
constexpr double kTempsLissageMs = 2.0;          // coefficients, output gain, cross-fade
constexpr double kSeuilGlisse = 0.001;           // summed coefficient change of a settled block
constexpr float kEcartGainSortie = 0.001f;
constexpr double kSeuilSignal = 1e-20;           // first output sample counted as quiet below
constexpr int kBlocsSilence = 21;                // quiet blocks before a flush
constexpr float kSeuilEchantillon = 1e-37f;
constexpr double kSeuilEtat = 1e-38;
constexpr float kQPrisUn = 1.0f;                 // Q of the added low-pass sections
constexpr float kQButterworth = 0.707f;
constexpr float kGainBande18 = 0.251189f;        // 10^(-0.6)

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
    iIIROn = iIIRMarche = 1;
    iDeuxiemeSectionConcue = iDeuxiemeSection = 0;
    iCascadeBandeConcue = iCascadeBande = 0;
    for (Coefficients12dB& r : tRecords) InitCoeff(&r);
    for (stSection& s : tSections) {
        s.Identite();
        s.Efface();
    }
    iSurEchExtra = 0;
    mRecherche = CRechercheConception();
    mRecherche.mParamBase = stParamConception();
    mRecherche.mParamSurEch = stParamConception();
    mRecherche.iLongCorrConcue = kCapaciteCorrection;
    mRecherche.ChoisitSinCard(CRechercheConception::kIndexSinCardAucun);
    fGainSortieCible = fGainSortie = 1.0f;
    iCptSilence1 = iCptSilence2 = iCptSilence3 = 0;

    // The design tables are built here, never on the audio thread.
    CRechercheConception::PrepareFamilles();

    iL = kCapaciteCorrection + N + 2;
    iPosA = 0;
    iPosB = iL;
    pHistorique = new (std::nothrow) float[2 * iL];
    if (!pHistorique) return 1;
    std::fill(pHistorique, pHistorique + 2 * iL, 0.0f);
    if (!mCorrection.Init()) return 1;
    mConception.Init(fFreqEchIn);
    ChgtFreq(fFreqEchIn);
    iEtape = kEtapeConception;
    iInitialise = 1;
    return 0;
}

void CFiltrage12dB::Fin() {
    iInitialise = 0;
    delete[] pHistorique;
    pHistorique = nullptr;
    mCorrection.Fin();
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
    // A non-finite request reads as 0 (a NaN would also never latch: it
    // differs from itself, so every block would restart the design).
    fFreqDemandee = FiniOuZero(f);
    fGainDemande = FiniOuZero(g);
    fQDemande = FiniOuZero(q);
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
    mRecherche.iIIROnConcu = i;
    iEtape = kEtapeConception;
}

void CFiltrage12dB::SetInversionAutorise(int i) {
    mConception.SetInversionAutorise(i);
    iEtape = kEtapeConception;
}

void CFiltrage12dB::InitCoeff(Coefficients12dB* c) { *c = Coefficients12dB(); }

float CFiltrage12dB::ParamVersTable(float x, const float* t, int n) {
    return CRechercheConception::ParamVersTable(x, t, n);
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
    const int L = mCorrection.Longueur();
    p->iLongCorrection = L;
    const float* fir = mCorrection.FirEnVigueur();
    for (int k = 0; k < CoeffFiltre::kCapacite; ++k)
        p->tCorrection[k] = (fir && k < L) ? fir[k] : 0.0f;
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

int CFiltrage12dB::LimiteCorrection(int L) const { return std::clamp(L, 0, kCapaciteCorrection); }

void CFiltrage12dB::SetCalageCorrection(float fDecal, int iTaille) {
    mRecherche.fDecalSinCard = BorneSure(fDecal, 0.0f, 1.0f);
    int idx = CRechercheConception::kIndexSinCardAucun;
    for (int k = 0; k < 20; ++k)
        if (sTableTailleSinCard[k] > iTaille) {
            idx = k;
            break;
        }
    mRecherche.ChoisitSinCard(idx);
    iEtape = kEtapeConception;
}

void CFiltrage12dB::SetLongueurCorrection(int L, int, float fTaux) {
    mRecherche.iLongCorrConcue = LimiteCorrection(L);
    mRecherche.fTauxFenetre = fTaux;
    iEtape = kEtapeConception;
}

void CFiltrage12dB::SetFIRSurIIR(int iSerie, int iMaintien) {
    iFIRSurIIR = iSerie;
    iMaintienFIR = iMaintien;
    iEtape = kEtapeConception;
}

void CFiltrage12dB::SetSortieSinusCard(float x, int iOn, int iPas) {
    mCorrection.SetSortieSinusCard(x, iOn, iPas);
}

const float* CFiltrage12dB::GetCorrection(int* pLongueur) const {
    *pLongueur = mCorrection.Longueur();
    return mCorrection.FirEnVigueur();
}

int CFiltrage12dB::GetNewCorrection() { return mCorrection.GetNewCorrection(); }

// ---------------------------------------------------------------- processing

void CFiltrage12dB::Filtrage12dB(const float* pEntree, float* pSortie, int n) {
    if (!iInitialise) {
        if (pEntree != pSortie) std::copy(pEntree, pEntree + n, pSortie);
        return;
    }
    // A 0 dB bell is the identity.
    if (fGainDemande == 0.0f && fGain == 0.0f && iTypeDemande == kTypeCloche &&
        iType == kTypeCloche) {
        for (int i = 0; i < n; ++i) pSortie[i] = FiniOuZero(pEntree[i]);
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
    RepareEtats();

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
            // A non-finite input sample reads as 0, so it reaches neither the
            // sections nor the history that the correction reads back. In
            // series the piece is read from the output buffer (in place).
            const float* x = out;
            if (!bSerie) {
                float* h = pHistorique + iPosB;
                for (int i = 0; i < m; ++i) h[i] = FiniOuZero(in[i]);
                std::copy(h, h + m, pHistorique + iPosA);
                x = h;
            } else {
                for (int i = 0; i < m; ++i) out[i] = FiniOuZero(in[i]);
            }
            iPosA += m;
            iPosB += m;
            if (iPosA >= iL) {
                iPosA = 0;
                iPosB = iL;
            }
            FiltrageBloc12dB(x, out, m, bSerie, a0, b0);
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

void CFiltrage12dB::RepareEtats() {
    // Once per block: a section whose memories or coefficients became
    // non-finite (a state driven out of range) starts again from silence on
    // its targets, or on the identity when the targets are broken too.
    for (stSection& s : tSections) {
        bool bFini = true;
        for (double v : {s.x1, s.x2, s.y1, s.y2, s.a1, s.a2, s.b0, s.b1, s.b2}) bFini &= std::isfinite(v);
        if (bFini) continue;
        bool bCibles = true;
        for (double v : {s.ca1, s.ca2, s.cb0, s.cb1, s.cb2}) bCibles &= std::isfinite(v);
        if (!bCibles) s.Identite();
        s.PrendCible();
        s.Efface();
    }
    RepareNonFini(fGainSortie);
    if (!std::isfinite(fGainSortieCible)) fGainSortieCible = 1.0f;
    mCorrection.RepareNonFini();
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
    if (mCorrection.SortieSinusActive()) {
        mCorrection.SortieSinusCard(y, n);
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
        if (x != y) std::copy(x, x + n, y);
    }
    // 3. Correction: added to the IIR output, or, in series, the FIR (the
    // identity plus the prefiltered correction) run over the IIR output.
    if (bSerie) {
        std::copy(y, y + n, pHistorique + iPosB0);
        std::copy(y, y + n, pHistorique + iPosA0);
    }
    if (iCorrectionOn) {
        if (mCorrection.Longueur() >= 1) {
            // x[i - k] reaches back up to L - 1 samples before the piece.
            mCorrection.Application(pHistorique + iPosB - n, y, n, bSerie, fCoefLissage);
            CompteSilence(iCptSilence2, y, n, nullptr, nullptr);
        } else {
            mCorrection.FonduFini();
        }
    } else {
        mCorrection.FonduFini();
    }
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

// ---------------------------------------------------------------- design state machine

void CFiltrage12dB::CalculFiltreDirecte() {
    fFreq = fFreqDemandee;
    fQ = fQDemande;
    fGain = fGainDemande;
    iType = iTypeDemande;
    iTypeChange = 0;
    mCorrection.FonduFini();
    iEtape = kEtapeConception;
    for (int k = 0; k < 8 && iEtape != kEtapeFinie; ++k) AvanceConception();
}

void CFiltrage12dB::AvanceConception() {
    switch (iEtape) {
        case kEtapeConception: EtapeConceptionBase(); break;
        case kEtapeImpulsions: EtapeImpulsions(); break;
        case kEtapeAttenteFondu:
            if (mCorrection.PositionFondu() > CCorrectionFir::kFinFondu) iEtape = kEtapeFir;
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
    } else if (mRecherche.iTailleSinCard < 1) {
        // Hand-made designs (SetParamFiltreSepare) without a sinc: no correction.
        mRecherche.iLongCorrConcue = 0;
    }
    if (mRecherche.iLongCorrConcue == 0) {
        mCorrection.AucuneCorrection();
        CommitConception();
        return;
    }
    // Correction stage 0: the windowed sinc.
    if (mRecherche.iTailleSinCard >= 1)
        mCorrection.CalculSinus(mRecherche.fDecalSinCard, mRecherche.iTailleSinCard);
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
    iIIROn = mRecherche.iIIROnConcu;
    fGainSortieCible = mRecherche.fGainSortieConcu;
    iEtape = kEtapeFinie;
}

void CFiltrage12dB::EtapeImpulsions() {
    // Base-rate impulse of section 1 (for the double bell, run through section
    // 2 as well); four-times-rate impulse through the four-times designs.
    const bool bDouble = iType == kTypeDoubleCloche;
    const Coefficients12dB* tSurEch[4];
    int nb = 0;
    tSurEch[nb++] = &tRecords[kRecSurEch1];
    if (bDouble) tSurEch[nb++] = &tRecords[kRecSurEch2];
    if (iSurEchExtra & 1) tSurEch[nb++] = &tRecords[kRecSurEch2];
    if (iSurEchExtra & 2) tSurEch[nb++] = &tRecords[kRecSurEch3];
    if (iSurEchExtra & 4 && nb < 4) tSurEch[nb++] = &tRecords[kRecSurEch4];
    mCorrection.CalculImpulsions(tRecords[kRecImpulsion1],
                                 bDouble && iDeuxiemeSectionConcue ? &tRecords[kRecImpulsion2] : nullptr,
                                 tSurEch, nb, mRecherche.iLongCorrConcue, mRecherche.iTailleSinCard);
    iEtape = mCorrection.PositionFondu() > CCorrectionFir::kFinFondu ? kEtapeFir : kEtapeAttenteFondu;
}

void CFiltrage12dB::CalculPonderationCorrection(float fTaux) {
    mCorrection.CalculPonderation(mRecherche.iLongCorrConcue, fTaux);
}

void CFiltrage12dB::EtapeFirCorrection() {
    CalculPonderationCorrection(mRecherche.fTauxFenetre);
    const bool bSerie = iFIRSurIIR && !iMaintienFIR;
    mCorrection.CalculFir(mRecherche.iLongCorrConcue, mRecherche.iTailleSinCard,
                          bSerie ? &tRecords[kRecImpulsion1] : nullptr);
    CommitConception();
}

// ---------------------------------------------------------------- design by type


void CFiltrage12dB::ConceptionSection(int iRecord) {
    if (mRecherche.iLongCorrConcue > 0 && iRecord == kRecSection1) {
        // A correction needs the four-times-rate design; a base design above
        // Nyquist leaves the response to the correction alone.
        if (mRecherche.mParamBase.fFreq > fFreqEch * 0.5f) mRecherche.iIIROnConcu = 0;
        const stParamConception& p = mRecherche.mParamSurEch;
        mConception.CalculCoefficientSurEch(p.fFreq, p.fQ1, p.fQ2, p.fGain, p.iCode,
                                            &tRecords[kRecSurEch1]);
        if (iType == kTypeDoubleCloche) tRecords[kRecSurEch2] = tRecords[kRecSurEch1];
    }
    mConception.SetIIROn(mRecherche.iIIROnConcu);
    const stParamConception& p = mRecherche.mParamBase;
    mConception.CalculCoefficientIIR(p.fFreq, p.fQ1, p.fQ2, p.fGain, p.iCode, &tRecords[iRecord]);
}

void CFiltrage12dB::ConceptionType() {
    mRecherche.Demande(fFreq, fQ, fGain, fFreqEch, iCorrectionOn);
    const int t = iType;
    if (t < kTypePasseHaut6 || t == 4 || t > kTypeLoudness) return;  // no design: records kept
    mConception.SetModeBande(t >= kTypePasseBande6 && t <= kTypePasseBande24 ? 1 : 0);
    mRecherche.fGainSortieConcu = 1.0f;
    iDeuxiemeSectionConcue = 0;
    iCascadeBandeConcue = 0;
    mRecherche.iIIROnConcu = 1;
    mRecherche.iLongCorrConcue = 0;
    const float qBande = std::min(fQ, 1.0f);
    // A lookup run with the Q in force replaced by 1 for one section.
    auto avecQUn = [this](void (CRechercheConception::*recherche)()) {
        mRecherche.SetQ(kQPrisUn);
        (mRecherche.*recherche)();
        mRecherche.SetQ(fQ);
    };
    switch (t) {
        case kTypePasseHaut6:
            mRecherche.InitParamTableHp6();
            ConceptionSection(kRecSection1);
            break;
        case kTypePasseHaut12:
        case kTypePasseHaut24:
            mRecherche.ConceptionDirecte(kCodePasseHaut, fQ, fQ, fGain);
            ConceptionSection(kRecSection1);
            if (t == kTypePasseHaut24) {
                mRecherche.ConceptionDirecte(kCodePasseHaut, kQButterworth, kQButterworth, fGain);
                ConceptionSection(kRecSection2);
                iDeuxiemeSectionConcue = 1;
            }
            break;
        case kTypePasseBas6:
            mRecherche.InitParamTableLp6();
            ConceptionSection(kRecSection1);
            break;
        case kTypePasseBas12:
        case kTypePasseBas18:
        case kTypePasseBas24:
            mRecherche.InitParamTableLp();
            ConceptionSection(kRecSection1);
            if (t != kTypePasseBas12) {
                avecQUn(t == kTypePasseBas18 ? &CRechercheConception::InitParamTableLp6
                                             : &CRechercheConception::InitParamTableLp);
                ConceptionSection(kRecSection2);
                iDeuxiemeSectionConcue = 1;
            }
            break;
        case kTypePlateauHaut:
        case kTypePlateauBas:
        case kTypePlateauHautIIR:
        case kTypePlateauBasIIR:
            mRecherche.InitParamTableShelf(t == kTypePlateauBas || t == kTypePlateauBasIIR,
                                t >= kTypePlateauHautIIR);
            ConceptionSection(kRecSection1);
            break;
        case kTypeCloche:
            mRecherche.InitParamTableBell(false);
            ConceptionSection(kRecSection1);
            break;
        case kTypeDoubleCloche:
            mRecherche.InitParamTableBell(true);
            ConceptionSection(kRecSection1);
            tRecords[kRecSection2] = tRecords[kRecSection1];
            iDeuxiemeSectionConcue = 1;
            break;
        case kTypePasseBande6:
            mRecherche.InitParamTableLp6();
            ConceptionSection(kRecSection1);
            mRecherche.ConceptionDirecte(kCodePasseHaut6, 1.0f, 1.0f, 0.0f);
            ConceptionSection(kRecSection3);
            iCascadeBandeConcue = 1;
            break;
        case kTypePasseBande12:
            mRecherche.InitParamTableLp();
            ConceptionSection(kRecSection1);
            mRecherche.ConceptionDirecte(kCodePasseHaut, qBande, qBande, 0.0f);
            ConceptionSection(kRecSection3);
            iCascadeBandeConcue = 1;
            mRecherche.fGainSortieConcu = static_cast<float>(std::pow(10.0, fGain / 20.0));
            break;
        case kTypePasseBande18:
            mRecherche.InitParamTableLp();
            ConceptionSection(kRecSection1);
            mRecherche.InitParamTableLp6();
            ConceptionSection(kRecSection2);
            mRecherche.ConceptionDirecte(kCodePasseHaut, qBande, qBande, 0.0f);
            ConceptionSection(kRecSection3);
            mRecherche.ConceptionDirecte(kCodePasseHaut6, qBande, qBande, 0.0f);
            ConceptionSection(kRecSection4);
            iDeuxiemeSectionConcue = 1;
            iCascadeBandeConcue = 1;
            mRecherche.fGainSortieConcu = kGainBande18;
            break;
        case kTypePasseBande24:
            mRecherche.InitParamTableLp();
            ConceptionSection(kRecSection1);
            avecQUn(&CRechercheConception::InitParamTableLp);
            ConceptionSection(kRecSection2);
            mRecherche.ConceptionDirecte(kCodePasseHaut, qBande, qBande, 0.0f);
            ConceptionSection(kRecSection3);
            ConceptionSection(kRecSection4);
            iDeuxiemeSectionConcue = 1;
            iCascadeBandeConcue = 1;
            break;
        case kTypeLoudness:
            mRecherche.InitParamTableLoud(0);
            ConceptionSection(kRecSection1);
            mRecherche.InitParamTableLoud(1);
            ConceptionSection(kRecSection2);
            iDeuxiemeSectionConcue = 1;
            break;
        default: break;
    }
    mRecherche.iLongCorrConcue = LimiteCorrection(mRecherche.iLongCorrConcue);
}

