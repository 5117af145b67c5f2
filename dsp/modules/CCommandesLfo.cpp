#include "dsp/modules/CCommandesLfo.h"

#include <algorithm>
#include <cmath>

#include "dsp/modules/OutilsSignal.h"

namespace {
// Depth values below this are set to zero: the depth is never negative and
// never reaches the denormal range.
constexpr float kSeuilProfondeur = 1e-20f;
// Longest delay in frames (an int must hold it; about 11 hours at 44.1 kHz).
constexpr float kTramesDelaiMax = 1e9f;
}  // namespace

void CCommandesLfo::Init(float fEchParMs_, int N_) {
    N = N_;
    pReset = nullptr;
    pFondu = nullptr;
    fNiveauSortie = 1.0f;
    fDelaiMs = 0.0f;
    fFonduMs = 1.0f;
    iFonduRegle = 0;
    RepartDuDebut();
    ChgtFreq(fEchParMs_);
}

void CCommandesLfo::RepartDuDebut() {
    fProfondeur = 0.0f;
    fNiveau = 1.0f;
    iGateVue = 0;
    iCptTrames = 0;
}

void CCommandesLfo::ChgtFreq(float fEchParMs_) {
    fEchParMs = fEchParMs_;
    fCoefProfondeur = CoefLissage(kTempsProfondeurMs, fEchParMs, N);
    CalculeFondu();
}

void CCommandesLfo::SetDelai(float fDelai, float fFondu) {
    fDelaiMs = fDelai > 0.0f ? fDelai : 0.0f;
    fFonduMs = fFondu < kFonduMinMs ? kFonduMinMs : fFondu;
    iFonduRegle = 1;
    CalculeFondu();
}

void CCommandesLfo::CalculeFondu() {
    if (!iFonduRegle) {
        // Until a delay is set, the fade is immediate.
        fCoefFondu = 1.0f;
        iNbTramesDelai = 0;
        return;
    }
    // The fade steps once per frame: its time constant in frames is
    // fade time x samples per ms / N.
    fCoefFondu = CoefLissage(fFonduMs, fEchParMs, N);
    const float fTrames = fEchParMs * fDelaiMs / static_cast<float>(N);
    iNbTramesDelai = static_cast<int>(std::min(fTrames, kTramesDelaiMax));
}

bool CCommandesLfo::ResetHaut() const {
    // A non-finite trigger value reads as 0 (low), as every port sum does.
    return pReset != nullptr && pReset->pBuffer != nullptr &&
           FiniOuZero(pReset->pBuffer[0]) > kSeuilHaut;
}

float CCommandesLfo::ValeurProfondeur(const stEntree& e) {
    const float x = e.pSource->pBuffer[0];
    const float a = e.fAmountCible;
    if (e.iBipolaire == kBipolaireDemiPlage)
        return a >= 0.0f ? a * (x + 1.0f) * 0.5f : a * (x - 1.0f) * 0.5f;
    return x * a;
}

void CCommandesLfo::PasProfondeur(float fSomme) {
    // A non-finite sum reads as 0; a depth that became non-finite restarts from 0.
    fSomme = FiniOuZero(fSomme);
    RepareNonFini(fProfondeur);
    fProfondeur -= (fProfondeur - fSomme) * fCoefProfondeur;
    Annule(fProfondeur);
    AnnuleSousSeuil(fProfondeur, kSeuilProfondeur);
}

void CCommandesLfo::RepareNonFinis() {
    RepareNonFini(fProfondeur);
    RepareNonFini(fNiveau);
}

void CCommandesLfo::PasFondu() {
    if (pFondu == nullptr || pFondu->pBuffer == nullptr) {
        iCptTrames = 0;
        fNiveau = fNiveauSortie;
        return;
    }
    const float g = FiniOuZero(pFondu->pBuffer[0]);
    bool bPasGate = false;
    if (g > kSeuilHaut) {
        if (iGateVue == 0) fNiveau = 0.0f;  // a rising gate silences the LFO
        iGateVue = 1;
        bPasGate = true;
    } else if (g < kSeuilBas) {
        iGateVue = 0;  // a falling gate freezes the level where it is
        iCptTrames = 0;
    } else if (iGateVue == 1) {
        bPasGate = true;
    } else {
        iCptTrames = 0;
    }
    if (bPasGate) {
        ++iCptTrames;
        if (iCptTrames > iNbTramesDelai) fNiveau += (fNiveauSortie - fNiveau) * fCoefFondu;
        if (fNiveau < kSeuilAnnulationFloat) fNiveau = 0.0f;
    }
}
