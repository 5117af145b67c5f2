/*
 * Moves a level toward a target by one step per frame while a gate input stays high, after a delay
 * counted in whole frames. A rising gate restarts the level from 0. SetTemps and ChgtFreq
 * recompute the coefficient and delay through Calcule, and Pas runs once per frame.
 */
#include "dsp/modules/CFonduPorte.h"

#include <algorithm>

#include "dsp/modules/OutilsSignal.h"

void CFonduPorte::Init(float fEchParMs_, int N_) {
    fEchParMs = fEchParMs_;
    N = N_;
    fDelaiMs = 0.0f;
    fFonduMs = 1.0f;
    fCoef = 1.0f;
    iTramesDelai = 0;
    fNiveau = 1.0f;
    iPorteVue = 0;
    iCompteur = 0;
}

void CFonduPorte::SetTemps(float fDelai, float fFondu) {
    fDelaiMs = std::max(0.0f, fDelai);
    fFonduMs = std::max(kTempsFonduMinMs, fFondu);
    Calcule();
}

void CFonduPorte::ChgtFreq(float fEchParMs_) {
    fEchParMs = fEchParMs_;
    Calcule();
}

void CFonduPorte::Calcule() {
    // A one-pole step per frame: time constant fFonduMs, N samples per step.
    fCoef = CoefLissage(fFonduMs, fEchParMs, N);
    // Truncated to whole frames. For example, 48 samples/ms, 10 ms and N 64 give 480/64 = 7.5, so
    // 7 frames, and the level first moves on the 8th held frame.
    iTramesDelai = static_cast<int>(fEchParMs * fDelaiMs / N);
}

void CFonduPorte::Pas(const stEchangeAudio* pPorte, float fCible) {
    // With no gate source, the level jumps straight to the target.
    if (pPorte == nullptr || pPorte->pBuffer == nullptr) {
        iCompteur = 0;
        fNiveau = fCible;
        return;
    }
    const float g = pPorte->pBuffer[0];
    bool bAvance = false;
    // Between the two thresholds the gate keeps its previous state.
    if (g > kSeuilHaut) {
        if (!iPorteVue) fNiveau = 0.0f;
        iPorteVue = 1;
        bAvance = true;
    } else if (g < kSeuilBas) {
        iPorteVue = 0;
        iCompteur = 0;
    } else if (iPorteVue) {
        bAvance = true;
    } else {
        iCompteur = 0;
    }
    if (bAvance) {
        ++iCompteur;
        if (iCompteur > iTramesDelai) fNiveau += (fCible - fNiveau) * fCoef;
        AnnuleSousSeuil(fNiveau, kSeuilAnnulationFloat);
    }
}
