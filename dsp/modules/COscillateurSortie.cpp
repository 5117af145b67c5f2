#include "dsp/modules/COscillateur.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "dsp/modules/ConstantesOscillateur.h"
#include "dsp/modules/OutilsSignal.h"

using namespace oscillateur;

// ---------------------------------------------------------------------------
// Output stage

namespace {

// The frame read from a ring at r: at most two runs of places, the second
// from the ring's start. Calls f(ring offset, frame offset, count) per run.
template <typename F>
inline void ParTroncons(int r, int n, int iTaille, F f) {
    const int n1 = std::min(n, iTaille - r);
    f(r, 0, n1);
    if (n1 < n) f(0, n1, n - n1);
}

// One run of a settled level: each value times the level, times the port's
// factor, written or added.
template <bool bFacteur, bool bAjoute>
inline void EcritNiveau(const float* a, float g, const float* fac, float* dest, int n) {
    for (int k = 0; k < n; ++k) {
        float v = a[k] * g;
        if constexpr (bFacteur) v *= fac[k];
        dest[k] = bAjoute ? dest[k] + v : v;
    }
}

}  // namespace

void COscillateur::AppliqueNiveau(const float* pAnneau, float& fCourant, float fCible, bool bMix,
                                  float* pDest, bool bAjoute, const float* pFacteur) {
    const int N = mCadence.N;
    fCible = FiniOuZero(fCible);  // a non-finite level target counts as 0
    const int r = iPosLecture;
    if (std::fabs(fCourant - fCible) > kEcartNiveau) {
        Annule(fCourant);
        for (int k = 0; k < N; ++k) {
            fCourant -= (fCourant - fCible) * fCoef50msEch;
            if (pDest == nullptr) continue;
            float v = pAnneau[(r + k) & iMasque] * fCourant;
            if (pFacteur) v *= pFacteur[k];
            pDest[k] = bAjoute ? pDest[k] + v : v;
        }
        Annule(fCourant);
        return;
    }
    fCourant = fCible;
    if (pDest == nullptr) return;
    // A settled mix level is a switch; a settled output level scales.
    const float g = bMix ? (fCible != 0.0f ? 1.0f : 0.0f) : fCible;
    if (g == 0.0f) {
        if (!bAjoute) std::fill(pDest, pDest + N, 0.0f);
        return;
    }
    ParTroncons(r, N, iTailleAnneau, [&](int i, int k, int n) {
        const float* a = pAnneau + i;
        const float* fac = pFacteur ? pFacteur + k : nullptr;
        float* d = pDest + k;
        if (fac)
            bAjoute ? EcritNiveau<true, true>(a, g, fac, d, n) : EcritNiveau<true, false>(a, g, fac, d, n);
        else
            bAjoute ? EcritNiveau<false, true>(a, g, fac, d, n) : EcritNiveau<false, false>(a, g, fac, d, n);
    });
}

void COscillateur::SortieForme(int s, const float* pAnneau, bool& bPremierMix) {
    CSortieModule& mix = mSorties.Sortie(kSortieMix);
    AppliqueNiveau(pAnneau, fMix[s], fMixCible[s], true, mix.iUtilisee ? mix.Buffer() : nullptr,
                   !bPremierMix, nullptr);
    if (mix.iUtilisee) bPremierMix = false;
    const int k = kSortieDeForme[s];
    CSortieModule& sortie = mSorties.Sortie(k);
    if (sortie.iUtilisee) {
        const int j = k - kSortieSinus;  // port 9..12 order follows outputs 1..4
        const float* fac = mEntrees.Port(kPortNiveauSinus + j).iNb > 0 ? tBufNiveau[j] : nullptr;
        AppliqueNiveau(pAnneau, fNiveau[k], fNiveauCible[k], false, sortie.Buffer(), false, fac);
    }
}

void COscillateur::EffaceZoneGarde(float* pAnneau) {
    ParTroncons((iPosLecture - iAvance) & iMasque, mCadence.N, iTailleAnneau,
                [&](int i, int, int n) { std::fill(pAnneau + i, pAnneau + i + n, 0.0f); });
}

void COscillateur::SortieEchantillons() {
    const int N = mCadence.N;
    bool bPremierMix = true;
    const float* tAnneaux[kNbFormes] = {tTriangle, tCarre, tScie, tSinus};
    for (int s = 0; s < kNbFormes; ++s) {
        if (iForme[s]) SortieForme(s, tAnneaux[s], bPremierMix);
    }

    // Rings of shapes that stopped are cleared once; the square ring (with the
    // triangle input, built from the same edges) once neither uses it.
    auto effaceSiLibre = [&](int s, bool bLibre, float* a, float* b) {
        if (!bLibre) {
            iAnneauUtilise[s] = 1;
        } else if (iAnneauUtilise[s]) {
            std::fill(a, a + iTailleAnneau, 0.0f);
            if (b) std::fill(b, b + iTailleAnneau, 0.0f);
            iAnneauUtilise[s] = 0;
        }
    };
    effaceSiLibre(kTriangle, !iForme[kTriangle], tTriangle, nullptr);
    effaceSiLibre(kCarre, !iForme[kCarre] && !iForme[kTriangle], tCarre, tEntreeTri);
    effaceSiLibre(kScie, !iForme[kScie], tScie, nullptr);
    effaceSiLibre(kSinus, !iForme[kSinus], tSinus, nullptr);

    // Step insertion adds into the rings: the frame read two frames ago is
    // cleared for the samples to come.
    if (iForme[kCarre] || iForme[kTriangle]) {
        EffaceZoneGarde(tCarre);
        EffaceZoneGarde(tEntreeTri);
    }
    if (iForme[kScie]) EffaceZoneGarde(tScie);

    CSortieModule& sync = mSorties.Sortie(kSortieSynchro);
    if (sync.iUtilisee) {
        sync.Echange().fEchelleA = fPeriodeEnCours;
        int* ev = sync.Echange().pBufferEvenement;
        ParTroncons(iPosLecture, N, iTailleAnneau,
                    [&](int i, int k, int n) { std::copy(tSynchro + i, tSynchro + i + n, ev + k); });
        iSynchroUtilisee = 1;
    } else if (iSynchroUtilisee) {
        std::fill(tSynchro, tSynchro + iTailleAnneau, kSansEvenement);
        OublieRampesSynchro();
        iSynchroUtilisee = 0;
    }

    if (iForme[kTriangle] || iForme[kCarre] || iForme[kScie] || iForme[kSinus]) {
        iDecompteMix = kDecompteMix;
    } else if (iDecompteMix > 0) {
        --iDecompteMix;
        mSorties.Sortie(kSortieMix).Efface();
    }
}
