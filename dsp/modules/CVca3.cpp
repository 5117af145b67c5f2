#include "dsp/modules/CVca3.h"

std::int64_t CVca3::sCptInstance = 0;

namespace {
constexpr double kTempsControleMs = 2.0;  // single-valued control part, per sample
}  // namespace

CVca3::CVca3() { ++sCptInstance; }

CVca3::~CVca3() {
    if (--sCptInstance < 1) sCptInstance = 0;
}

int CVca3::Init(float fFreqEch, int N) {
    mCadence.Regle(fFreqEch, N);
    mEntrees.Init(N);
    mSortie.Init(N);
    for (CControleGain& c : tControles) c.Init(N);
    for (CTrameAudio& t : tChemins) t.Init(N);
    iActif = 0;
    iVersion_ = 0;
    iGeneral = 1;
    fFacteurReglage = 1.0f;
    for (int i = 0; i <= kNbChemins; ++i) tNiveaux[i] = tNiveauxCibles[i] = 1.0f;
    fSortieCible = fSortieNiveau = 1.0f;
    ChgtFreq(fFreqEch);
    return 0;
}

void CVca3::ChgtFreq(float fFreqEch) {
    mCadence.ChgtFreq(fFreqEch);
    fCoefControle = CoefLissage(kTempsControleMs, mCadence.fEchParMs);
}

void CVca3::Fin() {
    mEntrees.Fin();
    mSortie.Fin();
    for (CControleGain& c : tControles) c.Fin();
    for (CTrameAudio& t : tChemins) t.Fin();
}

void CVca3::SetVolume(float fValeur, int iIndex) {
    if (iIndex >= 0 && iIndex <= kVolumeMaitre)
        tNiveauxCibles[iIndex] = fValeur;
    else if (iIndex == kVolumeSortie)
        fSortieCible = fValeur;
}

void CVca3::Actif(int iOn) {
    if (!iActif && iOn == 1) {
        // The master port reads target amounts anyway, so taking every port's
        // targets is the same as sparing it.
        mEntrees.PrendCibles();
        for (int i = 0; i <= kNbChemins; ++i) tNiveaux[i] = tNiveauxCibles[i];
        fSortieNiveau = fSortieCible;
    } else if (iActif && iOn == 0) {
        mSortie.Efface();
    }
    iActif = iOn;
}

void CVca3::Traitement() {
    bool bEffacee;
    if (mSortie.AuRepos(iActif != 0, &bEffacee)) {
        if (bEffacee)
            for (CControleGain& c : tControles) c.Efface();
        return;
    }
    const int N = mCadence.N;
    const eFormeControle formeControle =
        iVersion_ >= 2 ? eFormeControle::Somme : eFormeControle::Produit;
    for (int p = 0; p <= kNbChemins; ++p) {
        if (p == kNbChemins && !iGeneral) break;  // the master keeps its last buffer
        const auto& port = mEntrees.Port(kPortControle0 + p);
        tControles[p].Combine(port.tSlots, port.iNb, N, fCoefControle, formeControle);
    }
    const float g = mCadence.fCoefGlisse;
    for (int i = 0; i <= kNbChemins; ++i) {
        tNiveaux[i] += (tNiveauxCibles[i] * fFacteurReglage - tNiveaux[i]) * g;
        Annule(tNiveaux[i]);
    }

    const eFormeGain formeGain = iVersion_ == 0   ? eFormeGain::Somme
                                 : iVersion_ == 1 ? eFormeGain::Produit
                                                  : eFormeGain::Bornee;
    float* out = mSortie.Buffer();
    bool bSortieEcrite = false;
    for (int p = 0; p < kNbChemins; ++p) {
        // Every buffer value of every source, whatever its rate.
        float* B = tChemins[p].Buffer();
        if (!mEntrees.Port(kPortSignal0 + p).EcritGlisse(B, N, g, false)) continue;
        tControles[p].Applique(B, N, tNiveaux[p], formeGain);
        for (int k = 0; k < N; ++k) out[k] = bSortieEcrite ? out[k] + B[k] : B[k];
        bSortieEcrite = true;
    }
    if (!bSortieEcrite)
        for (int k = 0; k < N; ++k) out[k] = 0.0f;

    const CControleGain& maitre = tControles[kNbChemins];
    if (maitre.iConnecte) {
        const float* q = maitre.Buffer();
        const float M = tNiveaux[kNbChemins];
        for (int k = 0; k < N; ++k) out[k] *= (M + q[k]) * fSortieNiveau;
    }
}
