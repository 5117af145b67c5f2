#pragma once

#include <cstdint>

#include "dsp/modules/CEntreesModule.h"
#include "dsp/modules/CSortieModule.h"
#include "dsp/modules/ProtocoleModule.h"

// The instrument's ring modulator: multiplies two signals at twice the sample
// rate (both upsampled by 2 through a 66-tap low-pass FIR, multiplied, filtered
// by the same FIR and decimated), so the sum and difference frequencies do not
// fold back. An optional high-pass removes DC from both inputs first; a gliding
// gain and a clamp at +-5 shape the result.
class CRingMod {
public:
    static constexpr int kPortSignal2 = 0;  // added to the second signal
    static constexpr int kPortSignal1 = 1;  // added to the first signal

    // The FIR: a symmetric low-pass for the doubled rate, flat to 0.4 of the
    // engine's rate and at least 79 dB down from half the engine's rate on.
    static constexpr int kNbCoefficients = 66;
    static const double sCoefficients[kNbCoefficients];

    CRingMod() = default;
    CRingMod(const CRingMod&) = delete;
    CRingMod& operator=(const CRingMod&) = delete;

    int Init(float fFreqEch, int N);
    void ChgtFreq(float fFreqEch);
    void Fin();
    void Restart();
    // One engine frame of the two signals (N values each, null for silence).
    void Traitement(const float* pSignal1 = nullptr, const float* pSignal2 = nullptr);
    int OnOff() const { return mSortie.iUtilisee; }

    void SetGain(float fGain) { fGainCible = fGain; }
    // Amounts and gain at their targets now.
    void PrendCibles() {
        PrendCiblesEntrees();
        fGain = fGainCible;
    }
    void SetRemoveDC(int iOn) { iRetireDC = iOn != 0 ? 1 : 0; }

    float GetPoleDC() const { return fPoleDC; }

    VORA_PROTOCOLE_ENTREES(mEntrees, CEntreesModule<0, 2, 16>)
    VORA_PROTOCOLE_SORTIE(mSortie)

private:
    // Ring of 512 floats written twice per value (at p in 256..511 and at its
    // mirror p - 256), so the latest 256 values always lie contiguous below p.
    static constexpr std::int64_t kTailleHistorique = 512;
    static constexpr std::int64_t kMiroir = 256;

    void AjouteEntrees(int iPort, float* pDest);
    void Libere();

    stCadenceModule mCadence;
    tEntrees mEntrees;
    CSortieModule mSortie;
    CTrameAudio mSignalA, mSignalB;

    float fCoefEchantillon = 0.0f;  // 10 ms per sample (kept, not used in processing)
    float fCoefTrame = 0.0f;        // 10 ms per frame: gain glide
    float fGain = 1.0f, fGainCible = 1.0f;
    int iRetireDC = 0;
    float fEtatDC1 = 0.0f, fEtatDC2 = 0.0f;  // for the second and the first signal
    float fPoleDC = 0.0f, fUnMoinsPoleDC = 1.0f;

    std::int64_t iNbTaps = kNbCoefficients;  // T
    std::int64_t iFacteur = 2;               // F
    std::int64_t iTapsParPhase = 33;         // L

    float* pHistA = nullptr;
    float* pHistB = nullptr;
    float* pHistProduit = nullptr;
    std::int64_t iPosEntree = kMiroir, iMiroirEntree = 0;
    std::int64_t iPosProduit = kMiroir, iMiroirProduit = 0;
};

static_assert(EstModuleProtocole<CRingMod>);
