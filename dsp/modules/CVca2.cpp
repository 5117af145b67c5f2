#include "dsp/modules/CVca2.h"

std::int64_t CVca2::sCptInstance = 0;

namespace {
constexpr double kTempsControleMs = 2.0;  // single-valued control part, per sample
}  // namespace

CVca2::CVca2() { ++sCptInstance; }

CVca2::~CVca2() {
    if (--sCptInstance < 1) sCptInstance = 0;
}

int CVca2::Init(float fFreqEch, int N) {
    mCadence.Regle(fFreqEch, N);
    mEntrees.Init(N);
    mSortie.Init(N);
    for (CControleGain& c : tControles) c.Init(N);
    for (CTrameAudio& t : tChemins) t.Init(N);
    for (float& h : tEtatsSignal) h = 0.0f;
    iActif = 0;
    iVersion_ = 0;
    iGeneral = 1;
    fFacteurReglage = 1.0f;
    for (int i = 0; i <= kNbChemins; ++i) tNiveaux[i] = tNiveauxCibles[i] = 1.0f;
    fSortieCible = fSortieNiveau = 1.0f;
    ChgtFreq(fFreqEch);
    return 0;
}

void CVca2::ChgtFreq(float fFreqEch) {
    mCadence.ChgtFreq(fFreqEch);
    fCoefControle = CoefLissage(kTempsControleMs, mCadence.fEchParMs);
}

void CVca2::Fin() {
    mEntrees.Fin();
    mSortie.Fin();
    for (CControleGain& c : tControles) c.Fin();
    for (CTrameAudio& t : tChemins) t.Fin();
}

// Index 2 names no level in the two-path amplifier and changes nothing.
void CVca2::SetVolume(float fValeur, int iIndex) {
    if (iIndex >= 0 && iIndex < kNbChemins)
        tNiveauxCibles[iIndex] = fValeur;
    else if (iIndex == kVolumeMaitre)
        tNiveauxCibles[kNbChemins] = fValeur;
    else if (iIndex == kVolumeSortie)
        fSortieCible = fValeur;
}

void CVca2::Actif(int iOn) {
    if (!iActif && iOn == 1) {
        mEntrees.PrendCibles();
        for (int i = 0; i <= kNbChemins; ++i) tNiveaux[i] = tNiveauxCibles[i];
        fSortieNiveau = fSortieCible;
    } else if (iActif && iOn == 0) {
        mSortie.Efface();
    }
    iActif = iOn;
}

bool CVca2::SommeChemin(int p) {
    const int N = mCadence.N;
    const float g = mCadence.fCoefGlisse;
    auto& port = mEntrees.Port(kPortSignal0 + p);
    float* B = tChemins[p].Buffer();
    float K = 0.0f;
    bool bEchantillonVu = false, bTrameVu = false;
    for (int i = 0; i < port.iNb; ++i) {
        stEntree& e = port.tSlots[i];
        const float w = GlisseAmount(e, g);
        const float* v = e.pSource->pBuffer;
        if (e.pSource->iCadence == kCadenceTrame) {
            K += w * v[0];
            bTrameVu = true;
        } else {
            for (int k = 0; k < N; ++k) B[k] = bEchantillonVu ? B[k] + w * v[k] : w * v[k];
            bEchantillonVu = true;
        }
    }
    if (!bEchantillonVu) {
        B[0] = K;
        return false;
    }
    if (bTrameVu) {
        // The single-valued part joins the per-sample one through a per-sample
        // glide with the frame coefficient, so a step in it never clicks.
        float H = tEtatsSignal[p];
        for (int k = 0; k < N; ++k) {
            H += (K - H) * g;
            B[k] += H;
        }
        Annule(H);
        tEtatsSignal[p] = H;
    }
    return true;
}

void CVca2::Traitement() {
    bool bEffacee;
    if (mSortie.AuRepos(iActif != 0, &bEffacee)) {
        if (bEffacee)
            for (CControleGain& c : tControles) c.Efface();
        return;
    }
    const int N = mCadence.N;
    for (int p = 0; p <= kNbChemins; ++p) {
        if (p == kNbChemins && !iGeneral) break;  // the master keeps its last buffer
        const auto& port = mEntrees.Port(kPortControle0 + p);
        tControles[p].Combine(port.tSlots, port.iNb, N, fCoefControle, eFormeControle::Produit);
    }
    const float g = mCadence.fCoefGlisse;
    for (int i = 0; i <= kNbChemins; ++i) {
        tNiveaux[i] += (tNiveauxCibles[i] * fFacteurReglage - tNiveaux[i]) * g;
        Annule(tNiveaux[i]);
    }

    const eFormeGain formeGain = iVersion_ == 0 ? eFormeGain::Somme : eFormeGain::Produit;
    bool tEchantillon[kNbChemins];
    bool tConnecte[kNbChemins];
    bool bToutUnique = true;
    for (int p = 0; p < kNbChemins; ++p) {
        tConnecte[p] = mEntrees.Port(kPortSignal0 + p).iNb > 0;
        tEchantillon[p] = tConnecte[p] && SommeChemin(p);
        if (tConnecte[p])
            tControles[p].Applique(tChemins[p].Buffer(), tEchantillon[p] ? N : 1,
                                   tNiveaux[p], formeGain);
        if (tEchantillon[p]) bToutUnique = false;
    }

    float* out = mSortie.Buffer();
    const CControleGain& maitre = tControles[kNbChemins];
    const float M = tNiveaux[kNbChemins];
    if (bToutUnique) {
        float O = 0.0f;
        for (int p = 0; p < kNbChemins; ++p)
            if (tConnecte[p]) O += tChemins[p].Buffer()[0];
        if (maitre.iConnecte) O *= (M + maitre.Buffer()[0]) * fSortieNiveau;
        mSortie.PublieTrame(O);
        return;
    }
    mSortie.Echange().iCadence = kCadenceEchantillon;
    for (int k = 0; k < N; ++k) out[k] = 0.0f;
    for (int p = 0; p < kNbChemins; ++p) {
        if (!tConnecte[p]) continue;
        const float* B = tChemins[p].Buffer();
        if (tEchantillon[p])
            for (int k = 0; k < N; ++k) out[k] += B[k];
        else
            for (int k = 0; k < N; ++k) out[k] += B[0];
    }
    if (maitre.iConnecte) {
        const float* q = maitre.Buffer();
        for (int k = 0; k < N; ++k) out[k] *= (M + q[k]) * fSortieNiveau;
    }
}
