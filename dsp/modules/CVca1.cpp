#include "dsp/modules/CVca1.h"

#include <cmath>

CCompteurInstances CVca1::sCptInstance;

namespace {
constexpr double kTempsNiveauMs = 10.0;  // output level glide, per sample
}  // namespace

CVca1::CVca1() { sCptInstance.Ajoute(); }

CVca1::~CVca1() {
    sCptInstance.Retire();
}

int CVca1::Init(float fFreqEch, int N) {
    mCorps.Init(fFreqEch, N);
    fEtatSignal = 0.0f;
    ChgtFreq(fFreqEch);
    return 0;
}

void CVca1::ChgtFreq(float fFreqEch) {
    mCorps.ChgtFreq(fFreqEch);
    fCoefNiveau = CoefLissage(kTempsNiveauMs, mCorps.mCadence.fEchParMs);
}

void CVca1::Fin() { mCorps.Fin(); }

void CVca1::SetVolume(float fNiveau, int iIndex) {
    switch (iIndex) {
        case kVolumeGain1: mCorps.tNiveauxCibles[0] = fNiveau; break;
        case kVolumeGain2: mCorps.tNiveauxCibles[1] = fNiveau; break;
        case kVolumeSortie: mCorps.fSortieCible = fNiveau; break;
        default: break;
    }
}

void CVca1::Actif(int iOn) {
    // Switch-on: nothing glides, every amount and level is at its target (the
    // gains trimmed).
    if (mCorps.Bascule(iOn)) mCorps.PrendNiveaux(mCorps.fFacteurReglage);
}

void CVca1::Traitement() {
    if (mCorps.AuRepos()) return;
    const int N = mCorps.mCadence.N;
    mCorps.CombineControles(eFormeControle::ParConnexion);

    float* out = mCorps.mSortie.Buffer();
    stEchangeAudio& echange = mCorps.mSortie.Echange();
    if (mCorps.mEntrees.Port(kPortSignal).iNb == 0) {
        for (int k = 0; k < N; ++k) out[k] = 0.0f;
        return;
    }

    // Signal sum: per-sample sources into the buffer, the per-frame part
    // gliding in per sample; without per-sample sources the frame is
    // single-valued and its value becomes the glide state.
    if (mCorps.LitChemin(kPortSignal, out, fEtatSignal)) {
        echange.iCadence = kCadenceEchantillon;
    } else {
        echange.iCadence = kCadenceTrame;
        fEtatSignal = out[0];
    }
    const int n = echange.iCadence == kCadenceTrame ? 1 : N;

    mCorps.GlisseNiveaux();
    const float* G = mCorps.tNiveaux;
    mCorps.tControles[0].Applique(out, n, G[0],
                                  mCorps.iVersion == 1 ? eFormeGain::Produit : eFormeGain::Somme);
    mCorps.tControles[1].Applique(out, n, G[1], eFormeGain::Somme);

    float& fSortieNiveau = mCorps.fSortieNiveau;
    const float fSortieCible = mCorps.fSortieCible;
    if (std::fabs(fSortieNiveau - fSortieCible) <= kEcartGlisse) {
        fSortieNiveau = fSortieCible;
        if (fSortieCible != 1.0f)
            for (int k = 0; k < n; ++k) out[k] *= fSortieCible;
    } else if (n == N) {
        for (int k = 0; k < N; ++k) {
            fSortieNiveau += (fSortieCible - fSortieNiveau) * fCoefNiveau;
            out[k] *= fSortieNiveau;
        }
    } else {
        fSortieNiveau = fSortieCible;
        out[0] *= fSortieCible;
    }

    // A per-frame output still fills the whole frame, for readers that take N values.
    if (n == 1) mCorps.mSortie.PublieTrame(out[0]);
}
