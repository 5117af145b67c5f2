/*
 * Sums the signal connections of each path, applies that path's gain control, then adds the paths
 * and applies the master control and the output level. Init resets the per-path glide states.
 * SetVolume only sets targets, which GlisseNiveaux moves the levels toward at the start of each
 * Traitement. When no connected path needs per-sample values, the result is published as one
 * per-frame value; otherwise the output is built sample by sample.
 */
#include "dsp/modules/CVca2.h"

CCompteurInstances CVca2::sCptInstance;

CVca2::CVca2() { sCptInstance.Ajoute(); }

CVca2::~CVca2() {
    sCptInstance.Retire();
}

int CVca2::Init(float fFreqEch, int N) {
    mCorps.Init(fFreqEch, N);
    for (float& h : tEtatsSignal) h = 0.0f;
    return 0;
}

void CVca2::ChgtFreq(float fFreqEch) { mCorps.ChgtFreq(fFreqEch); }

void CVca2::Fin() { mCorps.Fin(); }

// Index 2 names no level in the two-path amplifier and changes nothing.
void CVca2::SetVolume(float fValeur, int iIndex) {
    // Indices below kNbChemins are path levels; the master level is kept just after them, in
    // tNiveauxCibles[kNbChemins].
    if (iIndex >= 0 && iIndex < kNbChemins)
        mCorps.tNiveauxCibles[iIndex] = fValeur;
    else if (iIndex == kVolumeMaitre)
        mCorps.tNiveauxCibles[kNbChemins] = fValeur;
    else if (iIndex == kVolumeSortie)
        mCorps.fSortieCible = fValeur;
}

void CVca2::Actif(int iOn) {
    // At switch-on the levels jump to their targets with factor 1, untrimmed.
    if (mCorps.Bascule(iOn)) mCorps.PrendNiveaux(1.0f);
}

void CVca2::Traitement() {
    if (mCorps.AuRepos()) return;
    const int N = mCorps.mCadence.N;
    mCorps.CombineControles(eFormeControle::Produit);
    mCorps.GlisseNiveaux();

    // Version 0 combines each path's level with its controls as Somme; any other version uses
    // Produit.
    const eFormeGain formeGain = mCorps.iVersion == 0 ? eFormeGain::Somme : eFormeGain::Produit;
    bool tEchantillon[kNbChemins];
    bool tConnecte[kNbChemins];
    bool bToutUnique = true;
    for (int p = 0; p < kNbChemins; ++p) {
        float* B = mCorps.tChemins[p].Buffer();
        tConnecte[p] = mCorps.mEntrees.Port(kPortSignal0 + p).iNb > 0;
        // A path fed only by per-frame sources stays single-valued in B[0].
        tEchantillon[p] = tConnecte[p] && mCorps.LitChemin(kPortSignal0 + p, B, tEtatsSignal[p]);
        if (tConnecte[p])
            mCorps.tControles[p].Applique(B, tEchantillon[p] ? N : 1, mCorps.tNiveaux[p], formeGain);
        if (tEchantillon[p]) bToutUnique = false;
    }

    float* out = mCorps.mSortie.Buffer();
    const CControleGain& maitre = mCorps.tControles[kNbChemins];
    const float M = mCorps.tNiveaux[kNbChemins];
    if (bToutUnique) {
        // Only connected paths are added; an unconnected path's buffer is never read.
        float O = 0.0f;
        for (int p = 0; p < kNbChemins; ++p)
            if (tConnecte[p]) O += mCorps.tChemins[p].Buffer()[0];
        maitre.AppliqueMaitre(&O, 1, M, mCorps.fSortieNiveau);
        mCorps.mSortie.PublieTrame(O);
        return;
    }
    mCorps.mSortie.Echange().iCadence = kCadenceEchantillon;
    for (int k = 0; k < N; ++k) out[k] = 0.0f;
    for (int p = 0; p < kNbChemins; ++p) {
        if (!tConnecte[p]) continue;
        const float* B = mCorps.tChemins[p].Buffer();
        // A per-frame path holds one value in B[0], which is added to every sample.
        if (tEchantillon[p])
            for (int k = 0; k < N; ++k) out[k] += B[k];
        else
            for (int k = 0; k < N; ++k) out[k] += B[0];
    }
    maitre.AppliqueMaitre(out, N, M, mCorps.fSortieNiveau);
}
