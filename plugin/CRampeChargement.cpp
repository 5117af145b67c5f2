/*
 * Prepare renders up to Longueur samples of the engine into the fixed stereo ramp and fades them
 * linearly from fGain; Ajoute then adds the ramp into successive blocks, resuming where the
 * previous call stopped.
 */
#include "plugin/CRampeChargement.h"

#include <algorithm>

#include "engine/CAlgoViv3.h"

int CRampeChargement::Longueur(float fFreqEch) {
    // At 48000 Hz, 0.005 × 48000 gives 240 samples.
    return std::clamp(static_cast<int>(kDureeSecondes * fFreqEch), 1, kMaxRampe);
}

void CRampeChargement::Prepare(CAlgoViv3& moteur, float fFreqEch, bool bSilence, float fGain) {
    iLongueur = iPosition = 0;
    if (bSilence) return;
    const int L = Longueur(fFreqEch);
    int k = 0;
    while (k < L) {
        const int r = moteur.Replace(nullptr, nullptr, tRampe[0] + k, tRampe[1] + k, L - k, 0, 2);
        // Replace may return fewer samples than asked, so only the k samples received are faded
        // and added.
        if (r <= 0) break;
        k += r;
    }
    // Sample i at fGain (L - 1 - i) / L: down to 0 on the ramp's last sample.
    const float fPas = 1.0f / static_cast<float>(L);
    for (int i = 0; i < k; ++i) {
        const float g = fGain * (static_cast<float>(L - 1 - i) * fPas);
        tRampe[0][i] *= g;
        tRampe[1][i] *= g;
    }
    iLongueur = k;
}

void CRampeChargement::Ajoute(float* p1, float* p2, int n) {
    const int m = std::min(n, iLongueur - iPosition);
    for (int i = 0; i < m; ++i) {
        p1[i] += tRampe[0][iPosition + i];
        if (p2 != nullptr) p2[i] += tRampe[1][iPosition + i];
    }
    if (m > 0) iPosition += m;
}
