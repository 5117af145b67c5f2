/*
 * Runs the three-path amplifier-mixer, keeping all state in the shared body mCorps. Each frame,
 * Traitement combines the gain controls, glides the levels, then glides each path's signal into
 * its own buffer, applies the path gain and sums it into the output. The master stage then scales
 * that sum.
 */
#include "dsp/modules/CVca3.h"

CCompteurInstances CVca3::sCptInstance;

CVca3::CVca3() { sCptInstance.Ajoute(); }

CVca3::~CVca3() {
    sCptInstance.Retire();
}

int CVca3::Init(float fFreqEch, int N) {
    mCorps.Init(fFreqEch, N);
    return 0;
}

void CVca3::ChgtFreq(float fFreqEch) { mCorps.ChgtFreq(fFreqEch); }

void CVca3::Fin() { mCorps.Fin(); }

void CVca3::SetVolume(float fValeur, int iIndex) {
    // Indices 0..2 are path levels and 3 is the master's slot (kNbChemins) in the same array;
    // other indices are ignored.
    if (iIndex >= 0 && iIndex <= kVolumeMaitre)
        mCorps.tNiveauxCibles[iIndex] = fValeur;
    else if (iIndex == kVolumeSortie)
        mCorps.fSortieCible = fValeur;
}

void CVca3::Actif(int iOn) {
    // The master port reads target amounts anyway, so taking every port's
    // targets is the same as sparing it.
    if (mCorps.Bascule(iOn)) mCorps.PrendNiveaux(1.0f);
}

void CVca3::Traitement() {
    if (mCorps.AuRepos()) return;
    const int N = mCorps.mCadence.N;
    const int iVersion = mCorps.iVersion;
    // Version 2 and up adds the controls; earlier versions multiply them.
    mCorps.CombineControles(iVersion >= 2 ? eFormeControle::Somme : eFormeControle::Produit);
    mCorps.GlisseNiveaux();

    const eFormeGain formeGain = iVersion == 0   ? eFormeGain::Somme
                                 : iVersion == 1 ? eFormeGain::Produit
                                                 : eFormeGain::Bornee;
    const float g = mCorps.mCadence.fCoefGlisse;
    float* out = mCorps.mSortie.Buffer();
    bool bSortieEcrite = false;
    for (int p = 0; p < kNbChemins; ++p) {
        // Every buffer value of every source, whatever its rate.
        float* B = mCorps.tChemins[p].Buffer();
        // A path whose port answers false is skipped and adds nothing to the sum.
        if (!mCorps.mEntrees.Port(kPortSignal0 + p).EcritGlisse(B, N, g, false)) continue;
        mCorps.tControles[p].Applique(B, N, mCorps.tNiveaux[p], formeGain);
        // The first path written overwrites the output and later ones add to it, so the output
        // needs no clearing beforehand.
        for (int k = 0; k < N; ++k) out[k] = bSortieEcrite ? out[k] + B[k] : B[k];
        bSortieEcrite = true;
    }
    // With no path written, the master stage runs on silence.
    if (!bSortieEcrite)
        for (int k = 0; k < N; ++k) out[k] = 0.0f;

    mCorps.tControles[kNbChemins].AppliqueMaitre(out, N, mCorps.tNiveaux[kNbChemins],
                                                 mCorps.fSortieNiveau);
}
