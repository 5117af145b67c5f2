#include "dsp/filters/CFiltrage12dB.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "dsp/modules/OutilsSignal.h"

// The block filter's life and its sound: allocation, rate changes, restarts,
// and the block processing with everything it runs per sample (the section
// cascades, the correction's application, the output gain). The per-sample
// code stays together in this unit (compiled with the sound path's flags),
// where the compiler inlines it as it did when the filter was one unit; the
// design (CFiltrage12dBConception.cpp) and the setters and getters
// (CFiltrage12dBReglages.cpp), which run once per change and never per
// sample, are units of their own.

namespace {
constexpr float kFreqRefTables = 44100.0f;       // rate the table frequencies stand for
constexpr double kTempsLissageMs = 2.0;          // coefficients, output gain, cross-fade
constexpr double kSeuilGlisse = 0.001;           // summed coefficient change of a settled block
constexpr float kEcartGainSortie = 0.001f;
constexpr double kSeuilSignal = 1e-20;           // first output sample counted as quiet below
constexpr int kBlocsSilence = 21;                // quiet blocks before a flush
constexpr float kSeuilEchantillon = 1e-37f;
constexpr double kSeuilEtat = 1e-38;

inline void Flush(double& v) {
    if (std::fabs(v) < kSeuilEtat) v = 0.0;
}
}  // namespace

// ---------------------------------------------------------------- lifecycle

CFiltrage12dB::CFiltrage12dB() {
    iInitialise = 0;
    iFIRSurIIR = 0;
    iMaintienFIR = 0;
    mConception.SetInversionAutorise(0);
}

CFiltrage12dB::~CFiltrage12dB() { Fin(); }

void CFiltrage12dB::InitCoeff(Coefficients12dB* c) { *c = Coefficients12dB(); }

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
