#include "dsp/modules/CVca1.h"

#include <cmath>

std::int64_t CVca1::sCptInstance = 0;

namespace {
constexpr double kTempsControleMs = 2.0;   // control smoothing, per sample
constexpr double kTempsNiveauMs = 10.0;    // output level glide, per sample
constexpr double kTempsTrameMs = 10.0;     // gains and per-frame signal, per frame
}  // namespace

CVca1::CVca1() { ++sCptInstance; }

CVca1::~CVca1() {
    if (--sCptInstance < 1) sCptInstance = 0;
}

int CVca1::Init(float fFreqEch, int N) {
    mCadence.Regle(fFreqEch, N);
    mEntrees.Init(N);
    mSortie.Init(N);
    mControle1.Init(N);
    mControle2.Init(N);
    iActif = 0;
    fFacteurReglage = 1.0f;
    fEtatSignal = 0.0f;
    fGain1Cible = fGain1 = 1.0f;
    fGain2Cible = fGain2 = 1.0f;
    iVersion_ = 0;
    fSortieCible = fSortieNiveau = 1.0f;
    ChgtFreq(fFreqEch);
    return 0;
}

void CVca1::ChgtFreq(float fFreqEch) {
    mCadence.ChgtFreq(fFreqEch);
    fCoefControle = CoefLissage(kTempsControleMs, mCadence.fEchParMs);
    fCoefNiveau = CoefLissage(kTempsNiveauMs, mCadence.fEchParMs);
    fCoefTrame = CoefLissage(kTempsTrameMs, mCadence.fEchParMs, mCadence.N);
}

void CVca1::Fin() {
    mEntrees.Fin();
    mSortie.Fin();
    mControle1.Fin();
    mControle2.Fin();
}

void CVca1::SetVolume(float fNiveau, int iIndex) {
    switch (iIndex) {
        case kVolumeGain1: fGain1Cible = fNiveau; break;
        case kVolumeGain2: fGain2Cible = fNiveau; break;
        case kVolumeSortie: fSortieCible = fNiveau; break;
        default: break;
    }
}

void CVca1::Actif(int iOn) {
    if (!iActif && iOn == 1) {
        // Switch-on: nothing glides, every amount and level is at its target.
        mEntrees.PrendCibles();
        fGain1 = fGain1Cible * fFacteurReglage;
        fGain2 = fGain2Cible * fFacteurReglage;
        fSortieNiveau = fSortieCible;
    } else if (iActif && iOn == 0) {
        mSortie.Efface();
    }
    iActif = iOn;
}

void CVca1::Traitement() {
    bool bEffacee;
    if (mSortie.AuRepos(iActif != 0, &bEffacee)) {
        if (bEffacee) {
            mControle1.Efface();
            mControle2.Efface();
        }
        return;
    }
    const int N = mCadence.N;
    for (int iPort : {kPortControle1, kPortControle2}) {
        const auto& port = mEntrees.Port(iPort);
        CControleGain& ctl = iPort == kPortControle1 ? mControle1 : mControle2;
        ctl.Combine(port.tSlots, port.iNb, N, fCoefControle, eFormeControle::ParConnexion);
    }

    auto& signal = mEntrees.Port(kPortSignal);
    float* out = mSortie.Buffer();
    stEchangeAudio& echange = mSortie.Echange();
    if (signal.iNb == 0) {
        for (int k = 0; k < N; ++k) out[k] = 0.0f;
        return;
    }

    // Signal sum: per-frame sources add into S, per-sample ones into the buffer.
    const float g = mCadence.fCoefGlisse;
    float S = 0.0f;
    bool bTrameVu = false, bEchantillonVu = false;
    for (int i = 0; i < signal.iNb; ++i) {
        stEntree& e = signal.tSlots[i];
        const float w = GlisseAmount(e, g);
        const float* v = e.pSource->pBuffer;
        if (e.pSource->iCadence == kCadenceTrame) {
            S += w * v[0];
            bTrameVu = true;
        } else {
            for (int k = 0; k < N; ++k) out[k] = bEchantillonVu ? out[k] + w * v[k] : w * v[k];
            bEchantillonVu = true;
        }
    }
    if (bEchantillonVu) {
        echange.iCadence = kCadenceEchantillon;
        if (bTrameVu) {
            // The per-frame part glides per sample; the glide value itself is the
            // state carried to the next frame.
            float q = fEtatSignal;
            for (int k = 0; k < N; ++k) {
                q += (S - q) * fCoefTrame;
                out[k] += q;
            }
            Annule(q);
            fEtatSignal = q;
        }
    } else {
        echange.iCadence = kCadenceTrame;
        out[0] = S;
        fEtatSignal = S;
    }
    const int n = echange.iCadence == kCadenceTrame ? 1 : N;

    fGain1 += (fGain1Cible * fFacteurReglage - fGain1) * fCoefTrame;
    Annule(fGain1);
    mControle1.Applique(out, n, fGain1, iVersion_ == 1 ? eFormeGain::Produit : eFormeGain::Somme);
    fGain2 += (fGain2Cible * fFacteurReglage - fGain2) * fCoefTrame;
    Annule(fGain2);
    mControle2.Applique(out, n, fGain2, eFormeGain::Somme);

    if (std::fabs(fSortieNiveau - fSortieCible) <= kEcartGlisse) {
        fSortieNiveau = fSortieCible;
        if (fSortieCible != 1.0f)
            for (int k = 0; k < n; ++k) out[k] *= fSortieCible;
    } else if (n == N) {
        for (int k = 0; k < N; ++k) {
            fSortieNiveau += (fSortieCible - fSortieNiveau) * fCoefNiveau;
            out[k] *= fSortieNiveau;
        }
    } else {
        fSortieNiveau = fSortieCible;
        out[0] *= fSortieCible;
    }

    // A per-frame output still fills the whole frame, for readers that take N values.
    if (n == 1) mSortie.PublieTrame(out[0]);
}
