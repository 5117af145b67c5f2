#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "dsp/modules/CEntreesModule.h"
#include "dsp/modules/CLogistique.h"
#include "dsp/modules/CSortieModule.h"
#include "dsp/modules/OutilsSignal.h"

// The frame machinery shared by the voice filters: ports (1 audio, then the
// modulation ports 2..NbPorts), the work buffer that is also the output, the
// cutoff / resonance / level targets and their glides, the slow random drift
// of the cutoff, the modulation mixes, the audio mix with its DC blocker and
// the quiet-frame counter. The owning filter runs these steps in order from
// its Traitement and filters the work buffer in between.
//
// Port 2 mixes into the cutoff buffer (semitones), port 3 into the resonance
// buffer, further ports into buffers of their own. Each modulation buffer has
// N + 1 values; the last one stays 0 (a per-sample redesign reads index N).
template <int NbPorts>
class CTrameFiltreVoix {
public:
    static_assert(NbPorts >= 3, "audio, cutoff and resonance ports at least");
    static constexpr int kPortAudio = 1;
    static constexpr int kPortCoupure = 2;
    static constexpr int kPortResonance = 3;
    static constexpr int kNbModulations = NbPorts - 1;
    using tEntrees = CEntreesModule<1, NbPorts, 16>;

    // Time constants of the smoothers.
    static constexpr double kTempsControleMs = 2.0;     // modulation smoothing, coefficient glide: per sample
    static constexpr double kTempsNiveauMs = 10.0;      // output level: per sample
    static constexpr double kTempsParametreMs = 30.0;   // resonance and cutoff: per frame
    // DC blocker pole 10^(-16 / rate): corner 16 ln 10 / 2 pi = 5.86 Hz at any rate.
    static constexpr double kExposantPoleDc = -16.0;
    static constexpr double kFreqReference = 44100.0;  // rate the breakpoint tables stand for
    // Drift of the cutoff: one-pole low-pass of the generator's 1 - 2r, 500000 frames.
    static constexpr double kGraineAleat = 0.1;
    static constexpr double kFacteurDerive = 1.0;
    static constexpr float kCoefDerive = 2e-6f;
    // Quiet frames: a first sample below this (and not 0) counts as quiet.
    static constexpr float kSeuilCalme = 1e-20f;
    static constexpr int kTramesCalmesAvantPurge = 21;

    // Defaults after Init.
    static constexpr float kResonanceDefaut = 0.707f;
    static constexpr float kCoupureDefaut = 1000.0f;
    static constexpr float kNiveauDefaut = 1.0f;

    void Init(float fFreqEch, int N) {
        mCadence.Regle(fFreqEch, N);
        mEntrees.Init(N);
        mSortie.Init(N);
        for (auto& m : tModulations) m.assign(static_cast<size_t>(N) + 1, 0.0f);
        iActif = 0;
        fTune = 1.0f;
        fResonanceCible = fResonance = kResonanceDefaut;
        fCoupureCible = fCoupure = kCoupureDefaut;
        fNiveauCible = fNiveau = kNiveauDefaut;
        iCoupureParEchantillon = 0;
        fCoefDerive = kCoefDerive;
        fProfondeurDerive = 1.0f;
        RepartDuDebut();
        ChgtFreq(fFreqEch);
    }

    // Smoothing, DC and drift states where Init leaves them (settings kept).
    void RepartDuDebut() {
        for (float& e : fEtatLissage) e = 0.0f;
        fEtatDc = 0.0f;
        mDerive.Regle(kGraineAleat, kFacteurDerive);
        fDerive = 0.0f;
        iTramesCalmes = 0;
    }

    // Every rate-dependent value for the new rate, with the stored N.
    void ChgtFreq(float fFreqEch) {
        mCadence.ChgtFreq(fFreqEch);
        fK = fFreqEch / static_cast<float>(kFreqReference);
        const double p = std::pow(10.0, kExposantPoleDc / fFreqEch);
        fPoleDc = static_cast<float>(p);
        fUnMoinsPoleDc = static_cast<float>(1.0 - p);
        fCoefControle = CoefLissage(kTempsControleMs, mCadence.fEchParMs);
        fCoefNiveau = CoefLissage(kTempsNiveauMs, mCadence.fEchParMs);
        fCoefTrame = mCadence.fCoefGlisse;
        fCoefParametre = CoefLissage(kTempsParametreMs, mCadence.fEchParMs, mCadence.N);
    }

    void Fin() {
        mEntrees.Fin();
        mSortie.Fin();
        for (auto& m : tModulations) std::vector<float>().swap(m);
    }

    // Switch-on / restart snaps: amounts, resonance, cutoff and level at their targets.
    void PrendCibles() {
        mEntrees.PrendCibles();
        fResonance = fResonanceCible;
        fCoupure = fCoupureCible;
        fNiveau = fNiveauCible;
    }

    // The switch: at switch-on the targets are snapped (PrendCibles) and the
    // answer is true (the owner then snaps its own filter); switching off
    // clears the output.
    bool Bascule(int iOn) {
        const bool bAllume = iActif == 0 && iOn == 1;
        if (bAllume)
            PrendCibles();
        else if (iActif != 0 && iOn == 0)
            mSortie.Efface();
        iActif = iOn;
        return bAllume;
    }

    // The block length of TraitementBuffer: a positive count, at most N (the
    // work buffers hold N samples); N otherwise.
    int LongueurBloc(int iNb) const { return iNb > 0 ? std::min(iNb, mCadence.N) : mCadence.N; }

    // Step 2: drift of the cutoff, then the per-frame glides of resonance and cutoff.
    void GlisseParametres() {
        const double r = mDerive.Suivant();
        fDerive = static_cast<float>(fDerive - fCoefDerive * (static_cast<double>(fDerive) - (1.0 - 2.0 * r)));
        Annule(fDerive);
        const float g = fCoefParametre;
        fResonance += (fResonanceCible - fResonance) * g;
        Annule(fResonance);
        fCoupure += ((1.0f + fDerive * fProfondeurDerive) * fCoupureCible * fTune - fCoupure) * g;
        Annule(fCoupure);
    }

    // Step 3 for one modulation port over n samples; answers 1 when a
    // per-sample source was present.
    int Modulation(int iPort, int n) {
        auto& port = mEntrees.Port(iPort);
        const int m = iPort - kPortCoupure;
        float* b = tModulations[m].data();
        float& etat = fEtatLissage[m];
        if (port.iNb == 0) {
            for (int i = 0; i < n; ++i) b[i] = 0.0f;
            etat = 0.0f;
            return 0;
        }
        // Target amounts; the per-frame part reaches the samples through the
        // control smoother.
        const auto l = port.LitScindee(b, n, false, 0.0f);
        if (l.bTrame) {
            Annule(etat);
            RejointTrame(b, n, l.fTrame, fCoefControle, etat, l.bEchantillon);
        } else {
            etat = 0.0f;
        }
        return l.bEchantillon ? 1 : 0;
    }

    // Step 3 for every modulation port; the cutoff port's answer becomes the
    // cutoff per-sample flag, which is also answered.
    int MixModulations(int n) {
        iCoupureParEchantillon = Modulation(kPortCoupure, n);
        for (int p = kPortResonance; p <= NbPorts; ++p) Modulation(p, n);
        return iCoupureParEchantillon;
    }

    // Steps 4 and 5: the gliding audio mix of port 1 into the work buffer and
    // its DC blocker. Without a connection the frame is silence and the DC
    // state restarts. Answers whether port 1 has a connection.
    bool MixAudio(int n) {
        if (!MixAudioSansDc(n)) return false;
        BloqueDc(mSortie.Buffer(), n);
        return true;
    }
    // Step 4 alone: the mix, or silence and the DC state restarted; the DC
    // blocker of step 5 is the caller's (BloqueDc, or BloqueDcQuatre with
    // other voices' filters).
    bool MixAudioSansDc(int n) {
        float* w = mSortie.Buffer();
        if (!mEntrees.Port(kPortAudio).EcritGlisse(w, n, fCoefTrame, true)) {
            for (int i = 0; i < n; ++i) w[i] = 0.0f;
            fEtatDc = 0.0f;
            return false;
        }
        return true;
    }

    // The audio of TraitementBuffer: a caller's buffer, DC-blocked into the work buffer.
    void CopieAudio(const float* pEntree, int n) {
        float* w = mSortie.Buffer();
        for (int i = 0; i < n; ++i) w[i] = FiniOuZero(pEntree[i]);  // as a port reads a sum
        BloqueDc(w, n);
    }

    // Once per processed frame: a state that became non-finite restarts from 0
    // (the glides then bring resonance, cutoff and level back to their targets).
    void RepareNonFinis() {
        RepareNonFini(fEtatDc);
        for (float& e : fEtatLissage) RepareNonFini(e);
        RepareNonFini(fResonance);
        RepareNonFini(fCoupure);
        RepareNonFini(fNiveau);
        RepareNonFini(fDerive);
    }

    // One-pole high-pass: the low-passed input is subtracted.
    void BloqueDc(float* w, int n) {
        float s = fEtatDc;
        for (int i = 0; i < n; ++i) {
            s = fPoleDc * s + fUnMoinsPoleDc * w[i];
            Annule(s);
            w[i] -= s;
        }
        fEtatDc = s;
    }

    // BloqueDc of four filters' work buffers (n samples each) at once, one
    // filter in each lane of a vector: each lane does BloqueDc's operations
    // in its order, in single precision (the same bits); four samples of the
    // four buffers are turned into four vectors of one sample each and back.
    static void BloqueDcQuatre(CTrameFiltreVoix* const* t, int n) {
#if defined(__SSE2__)
        float* w[4];
        alignas(16) float p[4], u[4], e[4];
        for (int k = 0; k < 4; ++k) {
            w[k] = t[k]->mSortie.Buffer();
            p[k] = t[k]->fPoleDc;
            u[k] = t[k]->fUnMoinsPoleDc;
            e[k] = t[k]->fEtatDc;
        }
        const __m128 pole = _mm_load_ps(p), unMoinsPole = _mm_load_ps(u);
        __m128 s = _mm_load_ps(e);
        // One sample of the four buffers: the state's step, Annule, the subtraction.
        auto pas = [&](__m128 x) {
            s = Annule(_mm_add_ps(_mm_mul_ps(pole, s), _mm_mul_ps(unMoinsPole, x)));
            return _mm_sub_ps(x, s);
        };
        int i = 0;
        for (; i + 4 <= n; i += 4) {
            __m128 x0 = _mm_loadu_ps(w[0] + i), x1 = _mm_loadu_ps(w[1] + i);
            __m128 x2 = _mm_loadu_ps(w[2] + i), x3 = _mm_loadu_ps(w[3] + i);
            _MM_TRANSPOSE4_PS(x0, x1, x2, x3);
            x0 = pas(x0);
            x1 = pas(x1);
            x2 = pas(x2);
            x3 = pas(x3);
            _MM_TRANSPOSE4_PS(x0, x1, x2, x3);
            _mm_storeu_ps(w[0] + i, x0);
            _mm_storeu_ps(w[1] + i, x1);
            _mm_storeu_ps(w[2] + i, x2);
            _mm_storeu_ps(w[3] + i, x3);
        }
        for (; i < n; ++i) {
            alignas(16) float x[4] = {w[0][i], w[1][i], w[2][i], w[3][i]};
            _mm_store_ps(x, pas(_mm_load_ps(x)));
            for (int k = 0; k < 4; ++k) w[k][i] = x[k];
        }
        _mm_store_ps(e, s);
        for (int k = 0; k < 4; ++k) t[k]->fEtatDc = e[k];
#else
        for (int k = 0; k < 4; ++k) t[k]->BloqueDc(t[k]->mSortie.Buffer(), n);
#endif
    }

    // Step 7: counts quiet frames. A first sample at or above 1e-20 resets the
    // count, an exact 0 leaves it, anything else (tiny or negative) counts.
    // From the 21st quiet frame in a row on, every frame flushes the work
    // buffer's tiny values and the DC state, and the answer is true so that the
    // owner flushes its own filter memories.
    bool TrameCalme(int n) {
        const float x0 = mSortie.Buffer()[0];
        if (x0 >= kSeuilCalme) {
            iTramesCalmes = 0;
            return false;
        }
        if (x0 == 0.0f) return false;
        if (++iTramesCalmes < kTramesCalmesAvantPurge) return false;
        iTramesCalmes = kTramesCalmesAvantPurge - 1;
        float* w = mSortie.Buffer();
        for (int i = 0; i < n; ++i) Annule(w[i]);
        Annule(fEtatDc);
        return true;
    }

    float* Travail() { return mSortie.Buffer(); }
    float* Coupures() { return tModulations[0].data(); }
    float* Resonances() { return tModulations[1].data(); }
    const float* BufferModulation(int iPort) const { return tModulations[iPort - kPortCoupure].data(); }

    stCadenceModule mCadence;
    float fK = 1.0f;  // rate / 44100: scales the breakpoint tables
    tEntrees mEntrees;
    CSortieModule mSortie;
    std::vector<float> tModulations[kNbModulations];
    float fEtatLissage[kNbModulations] = {};
    int iCoupureParEchantillon = 0;

    int iActif = 0;
    float fTune = 1.0f;
    float fResonanceCible = kResonanceDefaut, fResonance = kResonanceDefaut;
    float fCoupureCible = kCoupureDefaut, fCoupure = kCoupureDefaut;
    float fNiveauCible = kNiveauDefaut, fNiveau = kNiveauDefaut;

    float fPoleDc = 0.0f, fUnMoinsPoleDc = 0.0f, fEtatDc = 0.0f;
    float fCoefControle = 0.0f;   // 2 ms per sample
    float fCoefNiveau = 0.0f;     // 10 ms per sample
    float fCoefTrame = 0.0f;      // 10 ms per frame (audio amount glide)
    float fCoefParametre = 0.0f;  // 30 ms per frame (resonance, cutoff)

    CLogistique mDerive;
    float fCoefDerive = kCoefDerive, fProfondeurDerive = 1.0f, fDerive = 0.0f;
    int iTramesCalmes = 0;
};
