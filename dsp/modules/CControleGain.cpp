/*
 * Turns a gain-control port's connections into one per-sample control buffer per frame, then
 * scales path or mix buffers by it. Init must come before Combine. Combine fills the buffer and
 * the connected flag that Applique and AppliqueMaitre read, and fEtat carries the per-frame glide
 * from one frame to the next.
 */
#include "dsp/modules/CControleGain.h"

#include <algorithm>

#include "dsp/modules/OutilsSignal.h"

void CControleGain::Init(int N) {
    mTrame.Init(N);
    iConnecte = 0;
    fEtat = 0.0f;
}

void CControleGain::Combine(const stEntree* pSlots, int iNb, int N, float fCoef,
                            eFormeControle forme) {
    float* c = mTrame.sEchange.pBuffer;
    const bool bSomme = forme == eFormeControle::Somme;
    // With no connection the buffer keeps its old contents; only the flag and the glide state
    // change, and Applique then uses the level alone.
    if (iNb == 0) {
        // Neutral value of the form: a product starts from 1, a sum from 0.
        iConnecte = 0;
        fEtat = bSomme ? 0.0f : 1.0f;
        return;
    }
    iConnecte = 1;
    float p = FiniOuZero(fEtat);
    float F = bSomme ? 0.0f : 1.0f;
    // Per-frame terms gather in F, per-sample ones directly in c: the first per-sample source
    // writes c, later ones multiply or add into it.
    bool bAdditifTrameVu = false, bTrameVu = false, bEchantillonVu = false;
    for (int i = 0; i < iNb; ++i) {
        const stEntree& e = pSlots[i];
        const float a = e.fAmountCible;
        const float* v = e.pSource->pBuffer;
        const bool bAdditif =
            bSomme || (forme == eFormeControle::ParConnexion && e.iAdditif == 1);
        if (e.pSource->iCadence == kCadenceTrame) {
            bTrameVu = true;
            if (!bAdditif) {
                F *= a * v[0];
            } else {
                // The first additive per-frame term replaces any product before it.
                const float w = a * LectureBipolaire(v[0], e.iBipolaire);
                // E.g. per connection, a product term a 2, v 0.5 gives F 1, then an additive w 0.3
                // gives F 0.3, not 1.3.
                F = bAdditifTrameVu ? F + w : w;
                bAdditifTrameVu = true;
            }
        } else {
            const bool bPremier = !bEchantillonVu;
            bEchantillonVu = true;
            if (!bAdditif) {
                for (int k = 0; k < N; ++k) c[k] = bPremier ? v[k] * a : c[k] * v[k] * a;
            } else {
                for (int k = 0; k < N; ++k) {
                    const float w = a * LectureBipolaire(v[k], e.iBipolaire);
                    c[k] = bPremier ? w : c[k] + w;
                }
            }
        }
    }
    // A non-finite control sum reads as 0, per sample and for the per-frame part.
    if (bEchantillonVu)
        for (int k = 0; k < N; ++k) c[k] = FiniOuZero(c[k]);
    // The per-frame value is reached by a one-pole glide per sample from last frame's state: F 1,
    // p 0, fCoef 0.5 gives 0.5, 0.75, 0.875.
    if (bTrameVu) {
        F = FiniOuZero(F);
        Annule(p);
        for (int k = 0; k < N; ++k) {
            p += (F - p) * fCoef;
            if (!bEchantillonVu)
                c[k] = p;
            else
                c[k] = bSomme ? c[k] + p : c[k] * p;
        }
        Annule(p);
        fEtat = FiniOuZero(p);
    } else {
        // With only per-sample sources the last sample becomes the state, so a per-frame source
        // connected later glides from there.
        fEtat = c[N - 1];
    }
}

void CControleGain::Applique(float* out, int n, float G, eFormeGain forme) const {
    const float* c = mTrame.sEchange.pBuffer;
    if (!iConnecte) {
        for (int k = 0; k < n; ++k) out[k] *= G;
        return;
    }
    switch (forme) {
        case eFormeGain::Somme:
            for (int k = 0; k < n; ++k) out[k] *= c[k] + G;
            break;
        case eFormeGain::Produit:
            for (int k = 0; k < n; ++k)
                out[k] = static_cast<float>(out[k] * ((static_cast<double>(c[k]) + 1.0) * G));
            break;
        case eFormeGain::Bornee:
            for (int k = 0; k < n; ++k) out[k] *= std::max(0.0f, c[k] + 1.0f) * G;
            break;
    }
}

void CControleGain::AppliqueMaitre(float* out, int n, float M, float fSortie) const {
    // An unconnected control leaves the mix untouched, fSortie included.
    if (!iConnecte) return;
    const float* q = mTrame.sEchange.pBuffer;
    for (int k = 0; k < n; ++k) out[k] *= (M + q[k]) * fSortie;
}
