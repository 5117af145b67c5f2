#include "dsp/effects/CSpringReverb.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// Smoothing times.
constexpr double kTempsMixMs = 50.0;      // mix (per sample) and level (per frame)
constexpr double kTempsEnvoiMs = 30.0;    // send amounts, per frame

// Line lengths: at least these, and long enough for the longest delay of any
// network at the highest supported rate (lines are allocated once, in Init).
constexpr int kTailleMinPrincipale = 65536;
constexpr int kTailleMinPre = 4096;
constexpr float kFreqEchMaxPrevue = 192000.0f;
constexpr float kRetardMaxPrincipalMs = 125.7f;  // the feedback read
constexpr float kRetardMaxPreMs = 21.1f;         // mode 0's pre output tap

// The output is kept within this range whatever the network does.
constexpr float kSortieMax = 5.0f;

// Silence guards: a line whose input and output stayed below the flush
// threshold for this many consecutive samples (and at least for its own
// longest read, so that nothing still travelling in it can be lost) is wiped
// if its filter still holds a value.
constexpr int kSilenceMinEchantillons = 1000;

struct stSectionMs {
    float fRetard1, fRetard2, fGain;
};
struct stSortieMs {
    float fRetard, fGain;
};
struct stDefinitionMode {
    int iFormePre;
    stSectionMs tPre[3];
    stSortieMs sPreSortie;
    // Colour filter (coloured form): notch and resonance in rad/s, resonance Q,
    // attenuation A as a power of ten.
    float fNotchRad, fResonanceRad, fQ;
    double dPuissanceAttenuation;
    stSectionMs tPrincipal[8];
    stSortieMs tSorties[2];
    float fLectureRetourMs;
    // Feedback filter as stored: b1 = 2v, b2 = v^2, g = (1 - v)^2 x feedback.
    float fB1, fB2, fG;
    float fGainSortie;
};

constexpr stDefinitionMode kModes[CSpringReverb::kNbModes] = {
    // Mode 0: coloured pre stage, resonance Q 20 at 720 Hz, notch at 1440 Hz.
    {CSpringReverb::kFormeColoree,
     {{0.6f, 2.8f, 0.1f}, {0.5f, 5.8f, 0.15f}, {0.9f, 20.3f, 0.5f}},
     {21.1f, 0.3f},
     9047.787f, 4523.8936f, 20.0f, 1.5,
     {{0.6f, 18.1f, 0.1f}, {0.7f, 4.1f, 0.1f}, {4.9f, 7.8f, 0.01f}, {8.9f, 16.8f, 0.1f},
      {18.3f, 80.1f, 0.8f}, {19.7f, 31.5f, 0.1f}, {41.8f, 59.5f, 0.1f}, {61.8f, 79.5f, 0.2f}},
     {{18.2f, 0.4f}, {81.3f, 0.7f}},
     125.7f, 0.04f, 0.0004f, 0.7203f, 4.0f},
    // Mode 1: plain pre stage.
    {CSpringReverb::kFormeSimple,
     {{0.6f, 2.8f, 0.1f}, {0.5f, 5.8f, 0.15f}, {0.4f, 9.3f, 0.2f}},
     {10.1f, 0.2f},
     0.0f, 0.0f, 1.0f, 0.0,
     {{0.6f, 18.1f, 0.3f}, {0.7f, 4.1f, 0.2f}, {4.9f, 7.8f, 0.1f}, {8.9f, 16.8f, 0.1f},
      {18.3f, 80.1f, 0.7f}, {19.7f, 31.5f, 0.1f}, {41.8f, 59.5f, 0.1f}, {61.8f, 79.5f, 0.2f}},
     {{18.2f, 0.7f}, {81.3f, 0.4f}},
     125.7f, 0.04f, 0.0004f, 0.52822f, 4.0f},
    // Mode 2: coloured pre stage, resonance Q 5 at 560 Hz, notch at 1120 Hz.
    {CSpringReverb::kFormeColoree,
     {{0.6f, 2.8f, 0.1f}, {0.5f, 5.8f, 0.15f}, {0.4f, 9.3f, 0.2f}},
     {10.1f, 0.2f},
     7037.1675f, 3518.5837f, 5.0f, 0.75,
     {{0.6f, 18.3f, 0.1f}, {0.7f, 4.1f, 0.2f}, {4.9f, 7.8f, 0.1f}, {8.9f, 16.8f, 0.1f},
      {18.1f, 80.1f, 0.5f}, {19.7f, 31.5f, 0.1f}, {41.8f, 59.5f, 0.1f}, {61.8f, 79.5f, 0.2f}},
     {{20.1f, 0.7f}, {79.3f, 0.2f}},
     125.7f, 0.05f, 0.000625f, 0.6654375f, 1.0f},
};

// Smallest power of two holding n samples.
int PuissanceDeuxAuMoins(double n) {
    int t = 1;
    while (t < n) t <<= 1;
    return t;
}

inline bool Minuscule(float x) { return std::fabs(x) < kSeuilAnnulationFloat; }

// Every value written into a line or kept in a filter state passes here: one
// below the flush threshold becomes 0, so that a decaying tail never leaves
// slow denormal values in the lines (each cell is rewritten as the write
// index passes, so the lines hold none); a non-finite one becomes 0 too, so
// that a bad value is repaired where it is written instead of by a scan of
// the lines. Both tests fail for NaN.
inline float Propre(float v) {
    const float a = std::fabs(v);
    return (a >= kSeuilAnnulationFloat && a <= std::numeric_limits<float>::max()) ? v : 0.0f;
}

}  // namespace

int CSpringReverb::Init(float fFreqEch, int N) {
    Fin();
    mCadence.Regle(fFreqEch, N);
    mEntrees.Init(N);
    mSortie.Init(N);
    mEnvoi.Init(N);
    pModulationTravail = new float[N + 1]();
    fRampeModulation = 0.0f;
    fMix = fMixReglage = 0.5f;
    fNiveau = fNiveauReglage = 1.0f;

    // Lines sized for the larger of this rate and the highest supported one, so
    // that a later change of rate rebuilds the network without allocating.
    const double dEchParMsMax = 0.001 * std::max(fFreqEch, kFreqEchMaxPrevue);
    const int iTaillePrincipale =
        std::max(kTailleMinPrincipale, PuissanceDeuxAuMoins(kRetardMaxPrincipalMs * dEchParMsMax + 2));
    const int iTaillePre = std::max(kTailleMinPre, PuissanceDeuxAuMoins(kRetardMaxPreMs * dEchParMsMax + 2));
    for (auto [pLigne, iTaille] : {std::pair{&mLignePrincipale, iTaillePrincipale},
                                   std::pair{&mLignePre, iTaillePre}}) {
        pLigne->pBuffer = new float[iTaille]();
        pLigne->iTaille = iTaille;
        pLigne->iMasque = iTaille - 1;
        pLigne->iPorteePropre = -1;
    }
    iMode = 0;
    iModeReseau = 0;
    for (stLigne* l : {&mLignePrincipale, &mLignePre}) l->iPortee = 0;
    ChgtFreq(fFreqEch);  // coefficients, reaches and the network of mode 0
    EffaceEtats();
    return 0;
}

void CSpringReverb::ChgtFreq(float fFreqEch) {
    mCadence.ChgtFreq(fFreqEch);
    const int N = mCadence.N;
    fA50 = CoefLissage(kTempsMixMs, mCadence.fEchParMs);
    fA50Trame = CoefLissage(kTempsMixMs, mCadence.fEchParMs, N);
    fA30Trame = CoefLissage(kTempsEnvoiMs, mCadence.fEchParMs, N);
    for (stLigne* l : {&mLignePrincipale, &mLignePre})
        l->fPorteeMs = static_cast<float>(l->iTaille) / mCadence.fEchParMs;
    ReglePortees(fFreqEch);
    // The network in place is rebuilt for the new rate; lines and states stay.
    const int iModeDemande = iMode;
    iMode = iModeReseau;
    InitDefautDiffusion();
    iMode = iModeDemande;
}

CSpringReverb::~CSpringReverb() { Fin(); }

void CSpringReverb::Fin() {
    mEntrees.Fin();
    mSortie.Fin();
    mEnvoi.Fin();
    delete[] pModulationTravail;
    pModulationTravail = nullptr;
    for (stLigne* l : {&mLignePrincipale, &mLignePre}) {
        delete[] l->pBuffer;
        l->pBuffer = nullptr;
        l->iTaille = 0;
        l->iMasque = 0;
    }
}

void CSpringReverb::ReglePortees(float fFreqEch) {
    // Every delay of every network, at the highest supported rate or this
    // one, rounds to at most the longest delay in ms times the samples per
    // ms, plus the rounding; kept inside the line. Never lowered: a rate
    // change keeps the lines, and what a restart cleared stays cleared.
    const double dEchParMs = 0.001 * std::max(fFreqEch, kFreqEchMaxPrevue);
    for (auto [pLigne, fRetardMaxMs] : {std::pair{&mLignePrincipale, kRetardMaxPrincipalMs},
                                        std::pair{&mLignePre, kRetardMaxPreMs}}) {
        const int p = std::min(pLigne->iTaille - 1, static_cast<int>(fRetardMaxMs * dEchParMs) + 2);
        pLigne->iPortee = std::max(pLigne->iPortee, p);
    }
}

void CSpringReverb::EffaceLigne(stLigne& l) {
    // Each sample writes its write place before any read, and every other
    // access lies at most iPortee places behind it: the places ahead are
    // written before they are read, so clearing the write place and the
    // iPortee places behind it gives what a line cleared whole gives.
    if (!l.pBuffer) return;
    // Those places as at most two runs of the ring: the run ending at the
    // write place, and the one ending at the ring's end when it wraps.
    const int n = std::min(l.iPortee, l.iMasque) + 1;
    const int w = l.iEcriture & l.iMasque;
    const int debut = w + 1 - n;
    std::fill(l.pBuffer + std::max(debut, 0), l.pBuffer + w + 1, 0.0f);
    if (debut < 0) std::fill(l.pBuffer + l.iMasque + 1 + debut, l.pBuffer + l.iMasque + 1, 0.0f);
}

void CSpringReverb::EffaceEtats() {
    for (stLigne* l : {&mLignePrincipale, &mLignePre}) {
        l->iEcriture = 0;
        // A line cleared since it last ran (a restart, then a start from the
        // beginning) holds its zeros still.
        if (l->iPorteePropre < l->iPortee) {
            EffaceLigne(*l);
            l->iPorteePropre = l->iPortee;
        }
        l->iCptSilence = 0;
    }
    fRetourF1 = fRetourF2 = 0.0f;
    fCouleurY1 = fCouleurY2 = fCouleurX1 = fCouleurX2 = 0.0f;
}

void CSpringReverb::Restart() {
    if (pModulationTravail)
        for (int k = 0; k <= mCadence.N; ++k) pModulationTravail[k] = 0.0f;
    fRampeModulation = 0.0f;
    EffaceEtats();
}

void CSpringReverb::PrendCibles() {
    PrendCiblesEntrees();
    fMix = fMixReglage;
    fNiveau = fNiveauReglage;
}

void CSpringReverb::SetGain(float fMixDemande, float fNiveauDemande, int iModeDemande) {
    // A non-finite mix or level is read as 0.
    fMixReglage = FiniOuZero(fMixDemande);
    if (iModeDemande != iMode) {
        Restart();
        iMode = iModeDemande;
        InitDefautDiffusion();
    }
    fNiveauReglage = FiniOuZero(fNiveauDemande);
}

int CSpringReverb::RetardEnEchantillons(float fMs, const stLigne& l) const {
    // Rounded to the nearest sample in single precision, shortened to the
    // line's reach; a delay of the whole line would read the newest value, so
    // the longest delay is one sample less than the line.
    const float fEch = std::min(l.fPorteeMs, fMs) * mCadence.fEchParMs + 0.5f;
    return std::clamp(static_cast<int>(fEch), 0, l.iTaille - 1);
}

void CSpringReverb::ReglePasseTout(stReseau& r, const stLigne& l, int i, float fGain,
                                   float fRetard1Ms, float fRetard2Ms) {
    if (i < 0 || i >= kMaxSections) return;
    stSection& s = r.tSections[i];
    s.fGain = fGain;
    s.fRetard1Ms = fRetard1Ms;
    s.fRetard2Ms = fRetard2Ms;
    s.iRetard1 = RetardEnEchantillons(fRetard1Ms, l);
    s.iRetard2 = RetardEnEchantillons(fRetard2Ms, l);
}

void CSpringReverb::RegleSortie(stReseau& r, const stLigne& l, int i, float fGain, float fRetardMs) {
    if (i < 0 || i >= kMaxSorties) return;
    r.tGainSortie[i] = fGain;
    r.tRetardSortie[i] = RetardEnEchantillons(fRetardMs, l);
}

void CSpringReverb::InitPasseTout(int i, float fGain, float fRetard1Ms, float fRetard2Ms) {
    ReglePasseTout(mPrincipal, mLignePrincipale, i, fGain, fRetard1Ms, fRetard2Ms);
}
void CSpringReverb::InitPrePasseTout(int i, float fGain, float fRetard1Ms, float fRetard2Ms) {
    ReglePasseTout(mPre, mLignePre, i, fGain, fRetard1Ms, fRetard2Ms);
}
void CSpringReverb::InitSortie(int i, float fGain, float fRetardMs) {
    RegleSortie(mPrincipal, mLignePrincipale, i, fGain, fRetardMs);
}
void CSpringReverb::InitPreSortie(int i, float fGain, float fRetardMs) {
    RegleSortie(mPre, mLignePre, i, fGain, fRetardMs);
}

void CSpringReverb::CalculFiltreRetour(float v, float fRetour) {
    // Double pole at v; gain at 0 Hz equal to the feedback value.
    constexpr float kRetourMax = 0.99999f;
    fRetourB1 = 2.0f * v;
    fRetourB2 = v * v;
    fRetourG = (1.0f - 2.0f * v + v * v) * std::min(kRetourMax, fRetour);
}

void CSpringReverb::RegleFiltreCouleur(float fNotchRad, float fResonanceRad, float fQ,
                                       double dPuissanceAttenuation) {
    // H(s) = (s^2 + wn^2) / (A (s^2 + (wr / Q) s + wr^2)), by the bilinear
    // transform s = (1 / c)(1 - 1/z)/(1 + 1/z), c = T / 2, in single precision.
    const float A = static_cast<float>(std::pow(10.0, dPuissanceAttenuation));
    const float c = mCadence.fPeriode * 0.5f;
    const float alpha2 = 1.0f, alpha1 = 0.0f, alpha0 = fNotchRad * fNotchRad;
    const float beta2 = A, beta1 = A * (fResonanceRad / fQ), beta0 = A * fResonanceRad * fResonanceRad;
    const float c2 = c * c;
    fCouleurA0 = beta2 + beta1 * c + beta0 * c2;
    fCouleurB0 = (alpha2 + alpha1 * c + alpha0 * c2) / fCouleurA0;
    fCouleurB1 = 2.0f * (alpha0 * c2 - alpha2) / fCouleurA0;
    fCouleurB2 = (alpha2 - alpha1 * c + alpha0 * c2) / fCouleurA0;
    fCouleurA1 = 2.0f * (beta0 * c2 - beta2) / fCouleurA0;
    fCouleurA2 = (beta2 - beta1 * c + beta0 * c2) / fCouleurA0;
}

void CSpringReverb::GetFiltreCouleur(float* pB, float* pA, float* pA0) const {
    pB[0] = fCouleurB0;
    pB[1] = fCouleurB1;
    pB[2] = fCouleurB2;
    pA[0] = fCouleurA1;
    pA[1] = fCouleurA2;
    *pA0 = fCouleurA0;
}

void CSpringReverb::RegleLimitesSilence() {
    int iPre = 0;
    for (int i = 0; i < mPre.iNbSections; ++i)
        iPre = std::max(iPre, static_cast<int>(std::max(mPre.tSections[i].iRetard1, mPre.tSections[i].iRetard2)));
    for (int i = 0; i < mPre.iNbSorties; ++i) iPre = std::max(iPre, mPre.tRetardSortie[i]);
    int iPrincipal = 0;
    for (int i = 0; i < mPrincipal.iNbSections; ++i)
        iPrincipal = std::max(iPrincipal, static_cast<int>(std::max(mPrincipal.tSections[i].iRetard1,
                                                                    mPrincipal.tSections[i].iRetard2)));
    for (int i = 0; i < mPrincipal.iNbSorties; ++i)
        iPrincipal = std::max(iPrincipal, mPrincipal.tRetardSortie[i]);
    // Content of the main line comes back through the feedback read, then
    // still has to reach the deepest read before it shows at the output.
    mLignePre.iLimiteSilence = std::max(kSilenceMinEchantillons, iPre + 2);
    mLignePrincipale.iLimiteSilence =
        std::max(kSilenceMinEchantillons, iRetardLectureRetour + iPrincipal + 2);
}

void CSpringReverb::InitDefautDiffusion() {
    if (iMode < 0 || iMode >= kNbModes) return;  // unknown mode: the network stays
    const stDefinitionMode& d = kModes[iMode];
    iModeReseau = iMode;

    iFormePre = d.iFormePre;
    mPre.iNbSections = 3;
    for (int i = 0; i < 3; ++i)
        ReglePasseTout(mPre, mLignePre, i, d.tPre[i].fGain, d.tPre[i].fRetard1, d.tPre[i].fRetard2);
    mPre.iNbSorties = 1;
    RegleSortie(mPre, mLignePre, 0, d.sPreSortie.fGain, d.sPreSortie.fRetard);
    if (iFormePre == kFormeColoree)
        RegleFiltreCouleur(d.fNotchRad, d.fResonanceRad, d.fQ, d.dPuissanceAttenuation);

    mPrincipal.iNbSections = 8;
    for (int i = 0; i < 8; ++i)
        ReglePasseTout(mPrincipal, mLignePrincipale, i, d.tPrincipal[i].fGain,
                       d.tPrincipal[i].fRetard1, d.tPrincipal[i].fRetard2);
    mPrincipal.iNbSorties = 2;
    for (int i = 0; i < 2; ++i)
        RegleSortie(mPrincipal, mLignePrincipale, i, d.tSorties[i].fGain, d.tSorties[i].fRetard);

    // The feedback read is not limited by the reach, only kept inside the line.
    iRetardLectureRetour = std::clamp(
        static_cast<int>(d.fLectureRetourMs * mCadence.fEchParMs + 0.5f), 0, mLignePrincipale.iTaille - 1);
    iRetardEcritureRetour = 0;
    fRetourB1 = d.fB1;
    fRetourB2 = d.fB2;
    fRetourG = d.fG;
    fGainSortie = d.fGainSortie;
    RegleLimitesSilence();
}

void CSpringReverb::Traitement(float* pEnvoi, float* pModulation) {
    bool bEffacee = false;
    if (mSortie.AuRepos(true, &bEffacee)) {
        if (bEffacee) {
            // One clearing frame: the next use starts from silence, without glides.
            fMix = fMixReglage;
            fNiveau = fNiveauReglage;
            EffaceEtats();
        }
        return;
    }
    const int N = mCadence.N;
    float* e = mEnvoi.Buffer();
    for (int k = 0; k < N; ++k) e[k] = pEnvoi ? pEnvoi[k] : 0.0f;
    for (int k = 0; k < N; ++k) pModulationTravail[k] = pModulation ? pModulation[k] : 1.0f;

    // Send port: amounts glide per frame (30 ms), sources added sample by sample.
    auto& envoi = mEntrees.Port(kPortEnvoi);
    for (int i = 0; i < envoi.iNb; ++i) {
        stEntree& c = envoi.tSlots[i];
        if (std::fabs(c.fAmountCourant - c.fAmountCible) > kEcartGlisse) {
            c.fAmountCourant += (c.fAmountCible - c.fAmountCourant) * fA30Trame;
            Annule(c.fAmountCourant);
        } else {
            c.fAmountCourant = c.fAmountCible;
        }
        const float* v = c.pSource->pBuffer;
        for (int k = 0; k < N; ++k) e[k] += v[k] * c.fAmountCourant;
    }
    // A non-finite send sum is silence.
    for (int k = 0; k < N; ++k) e[k] = FiniOuZero(e[k]);

    mSortie.iAEffacer = 1;
    RepareEtats();
    TraitModulation();
    GestionDiffusion();
}

void CSpringReverb::TraitModulation() {
    const auto& port = mEntrees.Port(kPortModulation);
    const int N = mCadence.N;
    float* m = pModulationTravail;
    // A non-finite modulation value (caller's buffer or port) reads as 0.
    auto nettoie = [&] {
        for (int k = 0; k < N; ++k) m[k] = FiniOuZero(m[k]);
    };
    if (port.iNb == 0) {
        fRampeModulation = 1.0f;
        nettoie();
        return;
    }
    float p = 1.0f;
    bool bRampe = false;
    for (int i = 0; i < port.iNb; ++i) {
        const stEntree& c = port.tSlots[i];
        const float a = c.fAmountCible;
        const float* v = c.pSource->pBuffer;
        if (a <= 0.0f) {
            m[0] = 0.0f;
            bRampe = false;
        } else if (c.pSource->iCadence == kCadenceTrame) {
            p = a * v[0] * p;
            bRampe = true;
        } else {
            for (int k = 0; k < N; ++k) m[k] = v[k] * a * m[k];
        }
    }
    p = FiniOuZero(p);
    if (bRampe) {
        // Per-frame controls reach the samples through a 50 ms ramp.
        float r = fRampeModulation;
        Annule(r);
        for (int k = 0; k < N; ++k) {
            r += (p - r) * fA50;
            m[k] *= r;
        }
        Annule(r);
        fRampeModulation = r;
    } else {
        fRampeModulation = p;
    }
    nettoie();
}

void CSpringReverb::RepareEtats() {
    // Once per frame: a state that became non-finite starts again from 0.
    // The lines need no scan: every value is repaired as it is written.
    for (float* v : {&fMix, &fNiveau, &fRampeModulation, &fRetourF1, &fRetourF2, &fCouleurY1,
                     &fCouleurY2, &fCouleurX1, &fCouleurX2})
        RepareNonFini(*v);
    for (int i = 0; i < mEntrees.Port(kPortEnvoi).iNb; ++i)
        RepareNonFini(mEntrees.Port(kPortEnvoi).tSlots[i].fAmountCourant);
}

int CSpringReverb::GetEtats(float* p) const {
    const float t[] = {fMix,       fNiveau,    fRampeModulation, fRetourF1, fRetourF2,
                       fCouleurY1, fCouleurY2, fCouleurX1,       fCouleurX2};
    std::copy(std::begin(t), std::end(t), p);
    return kNbEtats;
}

float CSpringReverb::OutPreDiffusion() {
    float* l = mLignePre.pBuffer;
    const int w = mLignePre.iEcriture, masque = mLignePre.iMasque;
    for (int i = 0; i < mPre.iNbSections; ++i) {
        const stSection& s = mPre.tSections[i];
        const int ia = (w - static_cast<int>(s.iRetard2)) & masque;
        const int ib = (w - static_cast<int>(s.iRetard1)) & masque;
        const float a = l[ia], b = l[ib];
        const float a2 = Propre(a - s.fGain * b);
        l[ib] = Propre(s.fGain * a2 + b);
        l[ia] = a2;
    }
    float y = 0.0f;
    for (int i = 0; i < mPre.iNbSorties; ++i) y += mPre.tGainSortie[i] * l[(w - mPre.tRetardSortie[i]) & masque];
    return y;
}

float CSpringReverb::OutPreDiffusionColore() {
    float* l = mLignePre.pBuffer;
    const int w = mLignePre.iEcriture, masque = mLignePre.iMasque;
    float s = l[w];
    for (int i = 0; i < mPre.iNbSections; ++i) {
        const stSection& sec = mPre.tSections[i];
        s += sec.fGain * l[(w - static_cast<int>(sec.iRetard2)) & masque];
    }
    s = Propre(s);
    const float y = Propre(fCouleurB0 * s + fCouleurB1 * fCouleurX1 + fCouleurB2 * fCouleurX2 -
                           fCouleurA1 * fCouleurY1 - fCouleurA2 * fCouleurY2);
    fCouleurX2 = fCouleurX1;
    fCouleurX1 = s;
    fCouleurY2 = fCouleurY1;
    fCouleurY1 = y;
    l[w] = y;
    return l[(w - mPre.tRetardSortie[0]) & masque];
}

float CSpringReverb::OutDiffusion0() {
    float* l = mLignePrincipale.pBuffer;
    const int w = mLignePrincipale.iEcriture, masque = mLignePrincipale.iMasque;
    for (int i = 0; i < mPrincipal.iNbSections; ++i) {
        const stSection& s = mPrincipal.tSections[i];
        const int ia = (w - static_cast<int>(s.iRetard2)) & masque;
        const int ib = (w - static_cast<int>(s.iRetard1)) & masque;
        const float a = l[ia], b = l[ib];
        const float a2 = Propre(a - s.fGain * b);
        l[ib] = Propre(s.fGain * a2 + b);
        l[ia] = a2;
    }
    // Damped feedback from the end of the network back to its input.
    const float r = l[(w - iRetardLectureRetour) & masque];
    const float f = Propre(fRetourG * r + fRetourB1 * fRetourF1 - fRetourB2 * fRetourF2);
    fRetourF2 = fRetourF1;
    fRetourF1 = f;
    float& fEcrite = l[(w - iRetardEcritureRetour) & masque];
    fEcrite = Propre(fEcrite + f);
    float y = 0.0f;
    for (int i = 0; i < mPrincipal.iNbSorties; ++i)
        y += mPrincipal.tGainSortie[i] * l[(w - mPrincipal.tRetardSortie[i]) & masque];
    return y;
}

void CSpringReverb::GestionDiffusion() {
    const int N = mCadence.N;
    const float* e = mEnvoi.Buffer();
    const float* m = pModulationTravail;
    float* out = mSortie.Buffer();
    const bool bColore = iFormePre == kFormeColoree;

    fNiveau += (fNiveauReglage - fNiveau) * fA50Trame;
    Annule(fNiveau);
    Annule(fMix);
    mLignePre.iPorteePropre = mLignePrincipale.iPorteePropre = -1;
    for (int k = 0; k < N; ++k) {
        fMix += (BorneSure(fMixReglage + m[k], 0.0f, 1.0f) - fMix) * fA50;
        float x = e[k];
        Annule(x);
        mLignePre.pBuffer[mLignePre.iEcriture] = x;  // finite and flushed
        float p = bColore ? OutPreDiffusionColore() : OutPreDiffusion();

        // Pre-line guard: counts consecutive samples whose input and output are
        // both silent; any audible sample starts the count again.
        Annule(p);
        if (p == 0.0f && x == 0.0f) {
            if (++mLignePre.iCptSilence > mLignePre.iLimiteSilence) {
                mLignePre.iCptSilence = 0;
                if (fCouleurY1 != 0.0f) {
                    EffaceLigne(mLignePre);
                    fCouleurY1 = fCouleurY2 = fCouleurX1 = fCouleurX2 = 0.0f;
                }
            }
        } else {
            mLignePre.iCptSilence = 0;
        }

        const float fEntreePrincipale = Propre(bColore ? p : x + p);
        mLignePrincipale.pBuffer[mLignePrincipale.iEcriture] = fEntreePrincipale;
        const float q = OutDiffusion0();
        float y = (p + q) * fGainSortie;

        // Main-line guard, likewise.
        Annule(y);
        if (y == 0.0f && Minuscule(fEntreePrincipale)) {
            if (++mLignePrincipale.iCptSilence > mLignePrincipale.iLimiteSilence) {
                mLignePrincipale.iCptSilence = 0;
                if (fRetourF1 != 0.0f) {
                    EffaceLigne(mLignePrincipale);
                    fRetourF1 = fRetourF2 = 0.0f;
                }
            }
        } else {
            mLignePrincipale.iCptSilence = 0;
        }

        out[k] = BorneSure(((1.0f - fMix) * x + fMix * y) * fNiveau, -kSortieMax, kSortieMax);
        mLignePre.iEcriture = (mLignePre.iEcriture + 1) & mLignePre.iMasque;
        mLignePrincipale.iEcriture = (mLignePrincipale.iEcriture + 1) & mLignePrincipale.iMasque;
    }
    Annule(fMix);
}
