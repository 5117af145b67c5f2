#pragma once

#include <array>

#include "dsp/modules/CControleGain.h"
#include "dsp/modules/CEntreesModule.h"
#include "dsp/modules/CSortieModule.h"
#include "dsp/modules/OutilsSignal.h"

// The frame machinery shared by the amplifiers: rates, ports (the gain
// controls on ports 0..NbControles-1), the output, one gain control and one
// level per control port, the path buffers, the switch, the trim factor, the
// version and the master switch, the idle test and the split signal read. The
// owning amplifier holds one as a member and runs its own signal chain.
template <int NbPorts, int NbControles, int NbChemins>
class CCorpsVca {
public:
    using tEntrees = CEntreesModule<0, NbPorts, 16>;
    // Smoothing of a control's single-valued part, per sample.
    static constexpr double kTempsControleMs = 2.0;

    CCorpsVca() {
        for (int i = 0; i < NbControles; ++i) tNiveaux[i] = tNiveauxCibles[i] = 1.0f;
    }

    void Init(float fFreqEch, int N) {
        mCadence.Regle(fFreqEch, N);
        mEntrees.Init(N);
        mSortie.Init(N);
        for (CControleGain& c : tControles) c.Init(N);
        for (CTrameAudio& t : tChemins) t.Init(N);
        iActif = 0;
        iVersion = 0;
        iGeneral = 1;
        fFacteurReglage = 1.0f;
        for (int i = 0; i < NbControles; ++i) tNiveaux[i] = tNiveauxCibles[i] = 1.0f;
        fSortieCible = fSortieNiveau = 1.0f;
        ChgtFreq(fFreqEch);
    }
    void ChgtFreq(float fFreqEch) {
        mCadence.ChgtFreq(fFreqEch);
        fCoefControle = CoefLissage(kTempsControleMs, mCadence.fEchParMs);
    }
    void Fin() {
        mEntrees.Fin();
        mSortie.Fin();
        for (CControleGain& c : tControles) c.Fin();
        for (CTrameAudio& t : tChemins) t.Fin();
    }

    // A trim step of 0.1 lowers every gain level by a tenth.
    void SetReglage(int iPas) { fFacteurReglage = 1.0f - 0.1f * iPas; }

    // The switch: at switch-on every connection takes its target amount and
    // the answer is true (the owner then snaps its levels); switching off
    // clears the output.
    bool Bascule(int iOn) {
        const bool bAllume = !iActif && iOn == 1;
        if (bAllume)
            mEntrees.PrendCibles();
        else if (iActif && iOn == 0)
            mSortie.Efface();
        iActif = iOn;
        return bAllume;
    }
    // Switch-on snap of the levels: each takes its target times fFacteur,
    // the output level its target.
    void PrendNiveaux(float fFacteur) {
        for (int i = 0; i < NbControles; ++i) tNiveaux[i] = tNiveauxCibles[i] * fFacteur;
        fSortieNiveau = fSortieCible;
    }

    // The output and every control's buffer and glide state at rest.
    void RepartDuDebut() {
        mSortie.Efface();
        for (CControleGain& c : tControles) {
            c.Efface();
            c.fEtat = 0.0f;
        }
    }

    // Start-of-frame idle test: true when the frame is not processed; the
    // one-time output clear also clears the control buffers.
    bool AuRepos() {
        bool bEffacee;
        if (!mSortie.AuRepos(iActif != 0, &bEffacee)) return false;
        if (bEffacee)
            for (CControleGain& c : tControles) c.Efface();
        return true;
    }

    // Every gain control from its port; with the master switch off the last
    // control keeps its last buffer.
    void CombineControles(eFormeControle forme) {
        for (int p = 0; p < NbControles; ++p) {
            if (p == NbControles - 1 && !iGeneral) break;
            const auto& port = mEntrees.Port(p);
            tControles[p].Combine(port.tSlots, port.iNb, mCadence.N, fCoefControle, forme);
        }
    }
    // One per-frame glide step of every level towards its trimmed target.
    void GlisseNiveaux() {
        const float g = mCadence.fCoefGlisse;
        RepareNonFini(fSortieNiveau);
        for (int i = 0; i < NbControles; ++i) {
            RepareNonFini(tNiveaux[i]);
            tNiveaux[i] += (tNiveauxCibles[i] * fFacteurReglage - tNiveaux[i]) * g;
            Annule(tNiveaux[i]);
        }
    }

    // Gliding read of a signal port into B. With per-sample sources it
    // answers true and B holds N values: theirs, plus the per-frame part
    // reaching the samples through the per-sample glide state fEtat (frame
    // glide factor, so a step never clicks). Otherwise it answers false with
    // the per-frame sum in B[0] and fEtat untouched.
    bool LitChemin(int iPort, float* B, float& fEtat) {
        const float g = mCadence.fCoefGlisse;
        RepareNonFini(fEtat);
        const auto l = mEntrees.Port(iPort).LitScindee(B, mCadence.N, true, g);
        if (!l.bEchantillon) {
            B[0] = l.fTrame;
            return false;
        }
        if (l.bTrame) RejointTrame(B, mCadence.N, l.fTrame, g, fEtat, true);
        return true;
    }

    stCadenceModule mCadence;
    tEntrees mEntrees;
    CSortieModule mSortie;
    CControleGain tControles[NbControles];
    std::array<CTrameAudio, NbChemins> tChemins;
    int iActif = 0;
    int iVersion = 0;
    int iGeneral = 1;
    float fFacteurReglage = 1.0f;
    float fCoefControle = 0.0f;
    // One level per gain control, then the output level.
    float tNiveaux[NbControles] = {};
    float tNiveauxCibles[NbControles] = {};
    float fSortieCible = 1.0f, fSortieNiveau = 1.0f;
};
