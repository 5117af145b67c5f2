#include "dsp/effects/CDelai.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kTempsMixMs = 30.0;     // mix and levels glide
constexpr double kTempsTempsMs = 100.0;  // delay times glide
constexpr float kTempsInitMs = 1000.0f;
// Time modulation in semitones per unit: -24 in stereo (about 2^-2m), -48 in
// mono (about 2^-4m).
constexpr double kDemiTonsModStereo = -24.0;
constexpr double kDemiTonsModMono = -48.0;
// Feedback filter damping: above this knee the setting counts for 80 %.
constexpr float kGenouAmorti = 0.8f;
constexpr float kPenteAmorti = 0.8f;
constexpr float kMsParMinute = 60000.0f;
// Time modulation beyond this many semitones (100 octaves) already pins the
// time to one of its bounds; the bound keeps the fast power in its range.
constexpr double kDemiTonsModMax = 1200.0;
}  // namespace

int CDelai::Init(float fFreq, int n) {
    N = n;
    fMixReglage = fMix = 1.0f;
    mLigneG.Init(fFreq, kLongueurLigneMs);
    mLigneD.Init(fFreq, kLongueurLigneMs);
    mLigneG.SetTypeInterp(CGestionFifo::kInterpSpline);
    mLigneD.SetTypeInterp(CGestionFifo::kInterpSpline);
    mLigneG.DemarreRampeEntree();
    mLigneD.DemarreRampeEntree();
    for (int c = 0; c < 2; ++c) tTemps[c] = tTempsModuleMono[c] = tTempsReglage[c] = kTempsInitMs;
    fB1 = fB2 = 0.0f;
    fG = 0.5f;
    fY1G = fY2G = fY1D = fY2D = 0.0f;
    for (int i = 0; i < 4; ++i) tNiveau[i] = tNiveauReglage[i] = 1.0f;
    mEntrees.Init(N);
    for (auto& t : tTravail) t.assign(static_cast<size_t>(N) + 1, 0.0f);
    for (int p = 0; p < 3; ++p) {
        tRampe[p] = 0.0f;
        tPresence[p] = 0;
    }
    fFreqEch = fFreq;
    fEchParMs = fFreq / 1000.0f;
    fA30 = CoefLissage(kTempsMixMs, fEchParMs);
    fA100 = CoefLissage(kTempsTempsMs, fEchParMs);
    return 0;
}

void CDelai::ChgtFreq(float fFreq) {
    fFreqEch = fFreq;
    fEchParMs = fFreq / 1000.0f;
    fA30 = CoefLissage(kTempsMixMs, fEchParMs);
    fA100 = CoefLissage(kTempsTempsMs, fEchParMs);
    mLigneG.ChgtFreq(fFreq);
    mLigneD.ChgtFreq(fFreq);
}

void CDelai::Restart() {
    // Emptied lines: the first echo rises from silence.
    for (CGestionFifo* l : {&mLigneG, &mLigneD}) {
        l->ReInitFifo();
        l->DemarreRampeEntree();
    }
    for (auto& t : tTravail) std::fill(t.begin(), t.end(), 0.0f);
    for (float& r : tRampe) r = 0.0f;
}

void CDelai::PrendCibles() {
    PrendCiblesEntrees();
    fMix = fMixReglage;
    for (int i = 0; i < 4; ++i) tNiveau[i] = tNiveauReglage[i];
    for (int c = 0; c < 2; ++c) tTemps[c] = tTempsModuleMono[c] = tTempsReglage[c];
}

void CDelai::RepartDuDebut() {
    Restart();
    fY1G = fY2G = fY1D = fY2D = 0.0f;
}

void CDelai::Fin() {
    mLigneG.Fin();
    mLigneD.Fin();
    for (auto& t : tTravail) std::vector<float>().swap(t);
    mEntrees.Fin();
}

void CDelai::SetTemps(float fGaucheMs, float fDroitMs, double dFacteurGauche, double dFacteurDroit,
                      float fTempo, int iSync) {
    tTempsReglage[0] = fGaucheMs;
    tTempsReglage[1] = fDroitMs;
    if (iSync != 0 && fTempo != 0.0f) {
        // The host's tempo range; it also keeps a stray value from giving
        // negative or endless times.
        const float t = BorneSure(fTempo, kTempoMin, kTempoMax);
        const float fBattement = kMsParMinute / t;
        const double tFacteur[2] = {dFacteurGauche, dFacteurDroit};
        for (int c = 0; c < 2; ++c) {
            const double k = tFacteur[c];
            // A negative factor divides the beat (-3: a third of a beat).
            tTempsReglage[c] = static_cast<float>(k >= 0.0 ? fBattement * k : -fBattement / k);
        }
    }
    for (float& t : tTempsReglage) {
        if (t > kTempsMaxMs) t = kTempsMaxMs;
        if (!(t >= 0.0f)) t = 0.0f;  // a negative time reads the newest value
    }
}

void CDelai::SetLevel(float fRetourGauche, float fRetourDroit, float fCroiseGD, float fCroiseDG) {
    float* s = tNiveauReglage;
    // A non-finite level is no level (and would pass every ceiling below).
    s[kNiveauRetourGauche] = FiniOuZero(fRetourGauche);
    s[kNiveauRetourDroit] = FiniOuZero(fRetourDroit);
    s[kNiveauCroiseDG] = FiniOuZero(fCroiseDG);
    s[kNiveauCroiseGD] = FiniOuZero(fCroiseGD);
    if (s[kNiveauRetourGauche] > kRetourMax) s[kNiveauRetourGauche] = kRetourMax;
    if (s[kNiveauRetourDroit] > kRetourMax) s[kNiveauRetourDroit] = kRetourMax;
    // Each line's own feedback plus what the other line sends it stays at 0.99.
    const double dMax = 0.99;
    if (static_cast<double>(s[kNiveauCroiseDG]) + s[kNiveauRetourGauche] > dMax)
        s[kNiveauCroiseDG] = kRetourMax - s[kNiveauRetourGauche];
    if (static_cast<double>(s[kNiveauCroiseGD]) + s[kNiveauRetourDroit] > dMax)
        s[kNiveauCroiseGD] = kRetourMax - s[kNiveauRetourDroit];
}

void CDelai::SetDamp(float v) {
    // Two coincident poles at v' with unity gain at DC. v' is kept inside
    // 0 .. 0.96 (a setting of 1), where the loop stays stable.
    v = BorneSure(v, 0.0f, 1.0f);
    const float w = v < kGenouAmorti ? v : kGenouAmorti + (v - kGenouAmorti) * kPenteAmorti;
    fB1 = 2.0f * w;
    fB2 = w * w;
    fG = 1.0f - 2.0f * w + w * w;
}

void CDelai::CopieModulation(int iPort, const float* pMod, long iDebut, int iNb) {
    float* w = tTravail[iPort].data();
    if (pMod != nullptr)
        std::copy(pMod + iDebut, pMod + iDebut + iNb, w);
    else
        std::fill(w, w + iNb, 0.0f);
}

void CDelai::RassembleModulation(int iPort, int iNb, bool bBufferAppelant) {
    auto& port = mEntrees.Port(iPort);
    float* w = tTravail[iPort].data();
    if (port.iNb == 0) {
        if (bBufferAppelant) NettoieModulation(iPort, iNb);
        tRampe[iPort] = w[iNb - 1];
        return;
    }
    tPresence[iPort] = 1;
    // Target amounts; the mix port has no caller buffer: its first source writes.
    const auto l = port.LitScindee(w, iNb, false, 0.0f, bBufferAppelant);
    if (l.bTrame) {
        // Per-frame sources glide in per sample with the 30 ms coefficient.
        Annule(tRampe[iPort]);
        RejointTrame(w, iNb, FiniOuZero(l.fTrame), fA30, tRampe[iPort], l.bEchantillon);
    } else {
        tRampe[iPort] = 0.0f;
    }
    NettoieModulation(iPort, iNb);
}

void CDelai::NettoieModulation(int iPort, int iNb) {
    // A non-finite modulation value (caller's buffer or port sum) reads as 0.
    float* w = tTravail[iPort].data();
    for (int k = 0; k < iNb; ++k) w[k] = FiniOuZero(w[k]);
}

void CDelai::RepareEtats() {
    // Once per block: a state that became non-finite starts again from 0.
    // The lines need no scan: they are repaired as they are written.
    RepareNonFini(fMix);
    for (float& v : tNiveau) RepareNonFini(v);
    for (float& v : tTemps) RepareNonFini(v);
    for (float& v : tTempsModuleMono) RepareNonFini(v);
    for (float& v : tRampe) RepareNonFini(v);
    for (float* v : {&fY1G, &fY2G, &fY1D, &fY2D}) RepareNonFini(*v);
}

float CDelai::TempsModule(float fReglage, float fMod, double dFacteur) const {
    const double dDemiTons = BorneSure(fMod * dFacteur, -kDemiTonsModMax, kDemiTonsModMax);
    float t = static_cast<float>(fReglage * mOptim.PowDouziemeDeux(dDemiTons));
    if (t > kTempsMaxMs) t = kTempsMaxMs;
    if (!(t >= kTempsModuleMinMs)) t = kTempsModuleMinMs;
    return t;
}

void CDelai::TraitementStereo(float* pModG, float* pModD, float* pEntreeG, float* pEntreeD,
                              float* pSortieG, float* pSortieD, long iNb) {
    // Blocks of at most one engine frame: the work buffers and the port
    // sources hold one frame each.
    for (long d = 0; d < iNb; d += N) {
        const int n = static_cast<int>(std::min<long>(N, iNb - d));
        CopieModulation(kPortTempsGauche, pModG, d, n);
        CopieModulation(kPortTempsDroit, pModD, d, n);
        BlocStereo(pModG, pModD, pEntreeG + d, pEntreeD + d, pSortieG + d, pSortieD + d, n);
    }
}

void CDelai::BlocStereo(float* pModG, float* pModD, float* inG, float* inD, float* outG,
                        float* outD, int n) {
    tPresence[kPortTempsGauche] = pModG != nullptr;
    tPresence[kPortTempsDroit] = pModD != nullptr;
    tPresence[kPortMix] = 0;
    RepareEtats();
    RassembleModulation(kPortTempsGauche, n, true);
    RassembleModulation(kPortTempsDroit, n, true);
    RassembleModulation(kPortMix, n, false);
    const float* wG = tTravail[kPortTempsGauche].data();
    const float* wD = tTravail[kPortTempsDroit].data();
    const float* wM = tTravail[kPortMix].data();

    for (int k = 0; k < n; ++k) {
        float fCibleMix = fMixReglage;
        if (tPresence[kPortMix]) fCibleMix = BorneSure(fMixReglage + wM[k], 0.0f, 1.0f);
        fMix = Glisse(fMix, fCibleMix, fA30);
        for (int i = 0; i < 4; ++i) tNiveau[i] = Glisse(tNiveau[i], tNiveauReglage[i], fA30);

        float fCibleG = tTempsReglage[0], fCibleD = tTempsReglage[1];
        if (tPresence[kPortTempsGauche]) fCibleG = TempsModule(fCibleG, wG[k], kDemiTonsModStereo);
        if (tPresence[kPortTempsDroit]) fCibleD = TempsModule(fCibleD, wD[k], kDemiTonsModStereo);
        tTemps[0] = GlisseTemps(tTemps[0], fCibleG, fA100);
        tTemps[1] = GlisseTemps(tTemps[1], fCibleD, fA100);
        for (float& v : tNiveau) Annule(v);
        Annule(fMix);

        // The spline read returns the negated line value.
        const double yG = mLigneG.SortieFifo(tTemps[0]);
        const double yD = mLigneD.SortieFifo(tTemps[1]);
        const float xG = FiniOuZero(inG[k]), xD = FiniOuZero(inD[k]);

        double x = xG + tNiveau[kNiveauRetourGauche] * yG;
        Annule(x);
        const double zG = fG * x + fB1 * fY1G - fB2 * fY2G;
        fY2G = fY1G;
        fY1G = static_cast<float>(zG);
        x = xD + tNiveau[kNiveauRetourDroit] * yD;
        Annule(x);
        const double zD = fG * x + fB1 * fY1D - fB2 * fY2D;
        fY2D = fY1D;
        fY1D = static_cast<float>(zD);

        mLigneG.EntreeFifo(tNiveau[kNiveauCroiseDG] * yD + zG);
        mLigneD.EntreeFifo(tNiveau[kNiveauCroiseGD] * yG + zD);

        outG[k] = static_cast<float>(yG * fMix + (1.0f - fMix) * xG);
        outD[k] = static_cast<float>(yD * fMix + (1.0f - fMix) * xD);
    }
}

void CDelai::TraitementMono(float* pModG, float* pEntree, float* pSortie, long iNb) {
    for (long d = 0; d < iNb; d += N) {
        const int n = static_cast<int>(std::min<long>(N, iNb - d));
        CopieModulation(kPortTempsGauche, pModG, d, n);
        BlocMono(pModG, pEntree + d, pSortie + d, n);
    }
}

void CDelai::BlocMono(float*, float* in, float* out, int n) {
    // The presence mark is left as it is: the mono form modulates only while a
    // port connection (or an earlier stereo frame) set it.
    RepareEtats();
    RassembleModulation(kPortTempsGauche, n, true);
    const float* wG = tTravail[kPortTempsGauche].data();
    for (int k = 0; k < n; ++k) {
        fMix = Glisse(fMix, fMixReglage, fA30);
        tNiveau[kNiveauRetourGauche] =
            Glisse(tNiveau[kNiveauRetourGauche], tNiveauReglage[kNiveauRetourGauche], fA30);
        tNiveau[kNiveauCroiseDG] = Glisse(tNiveau[kNiveauCroiseDG], tNiveauReglage[kNiveauCroiseDG], fA30);
        tTempsModuleMono[0] = tPresence[kPortTempsGauche]
                                  ? TempsModule(tTempsReglage[0], wG[k], kDemiTonsModMono)
                                  : tTempsReglage[0];
        tTemps[0] = GlisseTemps(tTemps[0], tTempsModuleMono[0], fA100);
        Annule(tNiveau[kNiveauRetourGauche]);

        const double y = mLigneG.SortieFifo(tTemps[0]);
        const float x = FiniOuZero(in[k]);
        double v = x + tNiveau[kNiveauRetourGauche] * y;
        Annule(v);
        mLigneG.EntreeFifo(v);
        // Dry and wet mixed as in the stereo form.
        out[k] = static_cast<float>((1.0f - fMix) * x + fMix * y);
    }
    Annule(fMix);
    Annule(tNiveau[kNiveauCroiseDG]);
}

void CDelai::TraitementMonoStereo(float* pModG, float* pModD, float* pEntree, float* pSortieG,
                                  float* pSortieD, long iNb) {
    for (long d = 0; d < iNb; d += N) {
        const int n = static_cast<int>(std::min<long>(N, iNb - d));
        CopieModulation(kPortTempsGauche, pModG, d, n);
        CopieModulation(kPortTempsDroit, pModD, d, n);
        RepareEtats();
        RassembleModulation(kPortTempsGauche, n, true);
        RassembleModulation(kPortTempsDroit, n, true);
        const float* wG = tTravail[kPortTempsGauche].data();
        const float* wD = tTravail[kPortTempsDroit].data();
        const float* in = pEntree + d;
        float* outG = pSortieG + d;
        float* outD = pSortieD + d;
        for (int k = 0; k < n; ++k) {
            fMix = Glisse(fMix, fMixReglage, fA30);
            for (int i = 0; i < 4; ++i) tNiveau[i] = Glisse(tNiveau[i], tNiveauReglage[i], fA30);
            tTempsModuleMono[0] = tPresence[kPortTempsGauche]
                                      ? TempsModule(tTempsReglage[0], wG[k], kDemiTonsModMono)
                                      : tTempsReglage[0];
            tTempsModuleMono[1] = tPresence[kPortTempsDroit]
                                      ? TempsModule(tTempsReglage[1], wD[k], kDemiTonsModMono)
                                      : tTempsReglage[1];
            tTemps[0] = GlisseTemps(tTemps[0], tTempsModuleMono[0], fA100);
            tTemps[1] = GlisseTemps(tTemps[1], tTempsModuleMono[1], fA100);
            for (float& v : tNiveau) Annule(v);
            const double yG = mLigneG.SortieFifo(tTemps[0]);
            const double yD = mLigneD.SortieFifo(tTemps[1]);
            const float x = FiniOuZero(in[k]);
            double vG = x + tNiveau[kNiveauRetourGauche] * yG + tNiveau[kNiveauCroiseDG] * yD;
            double vD = x + tNiveau[kNiveauRetourDroit] * yD + tNiveau[kNiveauCroiseGD] * yG;
            Annule(vG);
            Annule(vD);
            mLigneG.EntreeFifo(vG);
            mLigneD.EntreeFifo(vD);
            outG[k] = static_cast<float>((1.0f - fMix) * x + fMix * yG);
            outD[k] = static_cast<float>((1.0f - fMix) * x + fMix * yD);
        }
        Annule(fMix);
    }
}
