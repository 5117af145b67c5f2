/*
 * Debut sets the target and, only while the gain differs from it, saves the frame without the
 * effect in tSec; Melange then steps the gain by fPas per sample toward the target and blends
 * those copies into the effect's in-place output, keeping the gain reached for the next frame.
 */
#include "dsp/effects/CFonduEffet.h"

#include <algorithm>

int CFonduEffet::Init(float fFreqEch, int n) {
    N = n;
    for (auto& t : tSec) t.reset(new float[static_cast<std::size_t>(n)]());
    fGain = fCible = 0.0f;
    bFondu = false;
    ChgtFreq(fFreqEch);
    return 0;
}

void CFonduEffet::ChgtFreq(float fFreqEch) {
    const float echantillons = kTempsFonduMs * 0.001f * fFreqEch;
    // For example, 5 ms at 48000 Hz is 240 samples, so a step of 1/240; at 200 Hz or below the
    // fade takes a single sample.
    fPas = echantillons > 1.0f ? 1.0f / echantillons : 1.0f;
}

void CFonduEffet::Fin() {
    for (auto& t : tSec) t.reset();
    N = 0;
}

bool CFonduEffet::Debut(int iOn, const float* pCanal1, const float* pCanal2, int iNb) {
    fCible = iOn != 0 ? 1.0f : 0.0f;
    bFondu = fGain != fCible && N > 0;
    if (!bFondu) return fGain == 1.0f;
    iNb = std::min(iNb, N);
    std::copy(pCanal1, pCanal1 + iNb, tSec[0].get());
    if (pCanal2 != nullptr) std::copy(pCanal2, pCanal2 + iNb, tSec[1].get());
    return true;
}

bool CFonduEffet::Melange(float* pCanal1, float* pCanal2, int iNb) {
    if (!bFondu) return false;
    iNb = std::min(iNb, N);
    float* canaux[2] = {pCanal1, pCanal2};
    const float g0 = fGain;
    float g = g0;
    for (int c = 0; c < 2; ++c) {
        float* y = canaux[c];
        if (y == nullptr) continue;
        const float* x = tSec[c].get();
        // Each channel restarts from the frame's starting gain so both ramp alike.
        g = g0;
        for (int i = 0; i < iNb; ++i) {
            g = fCible > g ? std::min(g + fPas, fCible) : std::max(g - fPas, fCible);
            // At either end the output is exactly one path.
            if (g <= 0.0f)
                y[i] = x[i];
            else if (g < 1.0f)
                y[i] = x[i] + g * (y[i] - x[i]);
        }
    }
    fGain = g;
    bFondu = false;
    // True only in the frame where the gain reaches 0 with the target off.
    return fGain == 0.0f && fCible == 0.0f;
}
