#include "dsp/modules/COscillateur.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <new>

#include "dsp/modules/OutilsSignal.h"

namespace {

// The logistic-map state that every oscillator of the process steps for its
// drift and its random starts, in the order in which the oscillators process.
// Engines of several plug-in instances may render on several threads: the
// value is a lock-free atomic read and written with relaxed order, so the
// sequence is the plain map on one thread and no access is a data race.
std::atomic<double> sValeurAleatFreq{0.2};

// Bounds of the drift's and of the random start's map steps.
constexpr double kAleatDeriveBas = 1e-16;
constexpr double kAleatDeriveHaut = 0.9999999999999999;
constexpr double kAleatDepartBas = 1e-13;
constexpr double kAleatDepartHaut = 0.9999999999999;

// Frequency and width limits. The wide width range serves edge-only shapes;
// the triangle and the sine need the narrower one (the triangle's slopes).
constexpr float kFreqMin = 0.1f;
constexpr float kFreqMax = 16000.0f;
constexpr float kWidthMinEtroit = 0.1f, kWidthMaxEtroit = 0.9f;
constexpr float kWidthMinLarge = 0.01f, kWidthMaxLarge = 0.99f;
constexpr float kFacteurWidthMod = 0.48f;      // width units per unit of port 8
constexpr float kEcartFinGlisseWidth = 0.01f;  // the width glide ends within this
constexpr float kEcartNiveau = 0.01f;          // a level glides when further than this
// 2^(1/12) rounded to single precision, raised in double precision.
constexpr double kDemiTon = 1.0594631433486938;

// Values of the rings and histories after a re-initialisation.
constexpr float kHistoPeriodeRepos = 1.0f;
constexpr float kHistoWidthRepos = 0.5f;
constexpr float kWidthRepos = 0.1f;

// The square's two levels; every square step goes to one of them from the
// level in force, so the level stays exact whatever the pulse count does.
constexpr float kCarreHaut = 0.5f;
constexpr float kCarreBas = -0.5f;

// Triangle: the integrator's bounds and the length of its silent start.
constexpr double kLimiteTriangle = 0.505;
constexpr int kFacteurDemarrageTri = 4;  // x D samples after a random start

constexpr int kAnneauMin = 256;
constexpr int kDecompteMix = 3;

}  // namespace

int COscillateur::sCptInstance = 0;

double COscillateur::GetValeurAleatoire() { return sValeurAleatFreq.load(std::memory_order_relaxed); }
void COscillateur::SetValeurAleatoire(double r) { sValeurAleatFreq.store(r, std::memory_order_relaxed); }

double COscillateur::PasAleatoire(double dBasse, double dHaute) {
    double r = sValeurAleatFreq.load(std::memory_order_relaxed);
    r = 4.0 * r * (1.0 - r);
    r = std::min(std::max(r, dBasse), dHaute);
    sValeurAleatFreq.store(r, std::memory_order_relaxed);
    return r;
}

COscillateur::COscillateur() { ++sCptInstance; }

COscillateur::~COscillateur() {
    if (--sCptInstance < 0) sCptInstance = 0;
}

// ---------------------------------------------------------------------------
// Lifecycle

int COscillateur::Init(float fFreqEch, int iNum, stTable* pTableSinus) {
    Fin();
    iInitialise = 0;
    iAmorce = 0;
    iNumero = iNum;
    mCadence.N = kNbEchTrame;
    ChgtFreq(fFreqEch);
    const int N = mCadence.N;

    pSinus = pTableSinus ? pTableSinus->pDonnees : nullptr;
    iNbEntreesSinus = pTableSinus ? pTableSinus->iNbEntrees : 0;
    iDernierIndexSinus = pTableSinus ? pTableSinus->iDernierIndex : 0;

    // The pitch and width buffers keep D + 1 values of history in front of a
    // frame; they are sized for the largest D of any rate so that a later rate
    // change cannot overrun them.
    const int iTailleMod = CTablesImpulsion::kRetardMax + 1 + N;
    pBufPitch = new (std::nothrow) float[iTailleMod]();
    pBufWidth = new (std::nothrow) float[iTailleMod]();
    bool bEchec = pBufPitch == nullptr || pBufWidth == nullptr;
    for (float*& b : tBufNiveau) {
        b = new (std::nothrow) float[N]();
        bEchec = bEchec || b == nullptr;
    }
    if (bEchec) {
        Fin();
        return 1;
    }

    // The sync output carries events, the others values.
    for (int k = 0; k < kNbSorties; ++k)
        mSorties.Sortie(k).Init(N, k == kSortieSynchro ? kNatureSync : kNatureSignal);
    mSorties.AnnuleEffacement();

    // Look-ahead: two frames, or more when a step table outlasts a frame.
    const int iLongueur = CTablesImpulsion::kLongueurEchMax;
    iAvance = 2 * N + (iLongueur > N ? iLongueur : 0);
    iTailleAnneau = kAnneauMin;
    while (N + iAvance > iTailleAnneau) iTailleAnneau *= 2;
    iMasque = iTailleAnneau - 1;
    tScie = new float[iTailleAnneau]();
    tCarre = new float[iTailleAnneau]();
    tEntreeTri = new float[iTailleAnneau]();
    tTriangle = new float[iTailleAnneau]();
    tSinus = new float[iTailleAnneau]();
    tSynchro = new int[iTailleAnneau]();
    tHistoPeriode = new float[iTailleAnneau]();
    tHistoWidth = new float[iTailleAnneau]();
    tHistoTemps = new std::int64_t[iTailleAnneau]();
    tHistoHaut = new std::int64_t[iTailleAnneau]();
    tHistoSynchro = new int[iTailleAnneau]();
    tEntreeSynchro = new int[iTailleAnneau];
    std::fill(tEntreeSynchro, tEntreeSynchro + iTailleAnneau, kSansEvenement);
    bAnneauxPropres = false;
    bEntreeSynchroPropre = true;
    bSortiesPropres = false;

    mEntrees.Init(N);
    pSourceSynchro = nullptr;
    iPosLectureSynchro = iPosEcritureSynchro = 0;
    iSynchroDemarree = 0;
    iActif = 0;

    fDerive = 0.0f;
    fDeriveCoef = 0.01f;
    fDeriveProfondeur = 0.002f;
    ReInitialisation();

    iModeSynchroCible = 0;
    fFreqBase = 1.0f;
    fFreqDerivee = 1.0f;
    fWidthCible = kWidthRepos;
    for (int s = 0; s < kNbFormes; ++s) {
        fMixCible[s] = fMix[s] = 0.0f;
        iForme[s] = 0;
    }
    iImpulsionsCible = 0;
    for (int k = 0; k < kNbSorties; ++k) fNiveauCible[k] = fNiveau[k] = 0.0f;
    iInitialise = 1;
    return 0;
}

void COscillateur::ChgtFreq(float fFreqEch) {
    const int Rancien = R;
    mCadence.ChgtFreq(fFreqEch);
    const double ms = mCadence.fEchParMs;
    const int N = mCadence.N;
    fCoef1msEch = CoefLissage(1.0, ms);
    fCoef1msTrame = CoefLissage(1.0, ms, N);
    fCoef5msTrame = CoefLissage(5.0, ms, N);
    fCoef100msTrame = CoefLissage(100.0, ms, N);
    fCoef50msEch = CoefLissage(50.0, ms);

    pJeu = &CTablesImpulsion::JeuPourFrequence(fFreqEch);
    R = pJeu->iResolution;
    O = pJeu->iDecalage;
    D = pJeu->iRetard;
    fHorloge = static_cast<float>(R) * fFreqEch;

    // Sub-sample times follow the new resolution, and the geometry and the
    // sine increment are computed again for the new rate at the next sample.
    if (Rancien != R) iTemps = iTemps * R / Rancien;
    iFrontsCalcules = 0;
    iSinusCalcule = 0;
}

void COscillateur::Fin() {
    auto libere = [](auto*& p) {
        delete[] p;
        p = nullptr;
    };
    libere(pBufPitch);
    libere(pBufWidth);
    for (float*& b : tBufNiveau) libere(b);
    mSorties.Fin();
    mEntrees.Fin();
    libere(tScie);
    libere(tCarre);
    libere(tEntreeTri);
    libere(tTriangle);
    libere(tSinus);
    libere(tSynchro);
    libere(tHistoPeriode);
    libere(tHistoWidth);
    libere(tHistoTemps);
    libere(tHistoHaut);
    libere(tHistoSynchro);
    libere(tEntreeSynchro);
    bAnneauxPropres = bEntreeSynchroPropre = bSortiesPropres = false;
    pSourceSynchro = nullptr;
    iInitialise = 0;
    // A finished oscillator has no users left (an idle frame still resets it once).
    for (CSortieModule& s : mSorties) s.RemetAZero();
}

void COscillateur::ReInitialisation() {
    if (!bSortiesPropres) {
        if (mSorties.Sortie(kSortieMix).Buffer()) mSorties.Sortie(kSortieMix).Efface();
        if (mSorties.Sortie(kSortieSynchro).Echange().pBufferEvenement) mSorties.Sortie(kSortieSynchro).Efface();
    }
    // Rings written since they were last set to rest (the first frame
    // after a restart marks them): a second restart finds them at rest.
    if (tScie && !bAnneauxPropres) {
        bAnneauxPropres = true;
        std::fill(tScie, tScie + iTailleAnneau, 0.0f);
        std::fill(tCarre, tCarre + iTailleAnneau, 0.0f);
        std::fill(tEntreeTri, tEntreeTri + iTailleAnneau, 0.0f);
        std::fill(tTriangle, tTriangle + iTailleAnneau, 0.0f);
        std::fill(tSinus, tSinus + iTailleAnneau, 0.0f);
        std::fill(tHistoPeriode, tHistoPeriode + iTailleAnneau, kHistoPeriodeRepos);
        std::fill(tHistoWidth, tHistoWidth + iTailleAnneau, kHistoWidthRepos);
        std::fill(tHistoTemps, tHistoTemps + iTailleAnneau, 0);
        std::fill(tHistoHaut, tHistoHaut + iTailleAnneau, 0);
        std::fill(tHistoSynchro, tHistoSynchro + iTailleAnneau, 0);
        std::fill(tSynchro, tSynchro + iTailleAnneau, kSansEvenement);
    }
    // A placeholder step until the geometry is first computed.
    fIncrementSinus = 0.25f * static_cast<float>(iNbEntreesSinus);
    fPosSinus = 0.0f;
    for (int& u : iAnneauUtilise) u = 0;
    iSynchroUtilisee = 0;
    iDecompteMix = 0;

    fFreqLissee = fNouvelleFreq = fFreqEnCours = fPeriodeEnCours = 1.0f;
    iFreqAttente = 0;
    fWidthEnCours = fWidthAttente = fWidthLisse = kWidthRepos;
    iWidthAttente = 0;

    dPhase = 0.0;
    iTemps = 0;
    dDecrement = 0.0;
    dSeuilBas = dSeuilHaut = 0.0;
    iPeriode = iHaut = 0;
    dSautScieDescente = 1.0;
    iEtat = 0;
    fNiveauCarre = kCarreBas;
    fNiveauEntreeTri = -0.5f;
    iImpulsions = iSousFront = iImpulsionsTrame = 0;
    dSeuilSousFront = dPasSousFront = 1.0;
    dX = 1.0;
    iAttente = iMachine = 0;
    iFlagSynchroEch = 0;
    iIndexHisto = 0;
    dIntegrateur = 0.0;
    dGain = dGainPrec = 1.0;
    iPosEcriture = 0;
    iPosEvenement = -1;

    // Nothing computed yet: the first frame computes the geometry for every
    // needed shape and draws the random start, whatever the parameters are.
    iFrontsCalcules = iSinusCalcule = 0;
    iBesoinTriPrec = iBesoinFrontsPrec = iRedemarrageFronts = 0;

    iPremiereTrame = 1;
    iActif = 0;
    iModeSynchro = 0;
    iPosLecture = 0;
    iAmorce = 0;
}

// ---------------------------------------------------------------------------
// Protocol

stEchangeAudio* COscillateur::GetStructureEchangeSortie(int iSortie) {
    stEchangeAudio* e = mSorties.Prend(iSortie);
    if (e == nullptr) return nullptr;
    if (iSortie >= kSortieSinus && iSortie <= kSortieTriangle) fNiveau[iSortie] = fNiveauCible[iSortie];
    return e;
}

void COscillateur::LibereStructureEchangeSortie(int iSortie) {
    // A release without a matching use changes nothing, so the total stays
    // the sum of the outputs' users and never stops an oscillator still used.
    if (!mSorties.Libere(iSortie)) return;
    if (mSorties.Utilisateurs(iSortie) == 0) mSorties.Sortie(iSortie).Efface();
    if (!mSorties.EnUsage()) RepartDuDebut();
}

void COscillateur::RepartDuDebut() {
    const int iActifGarde = iActif;
    ReInitialisation();
    iActif = iActifGarde;
    // What a release keeps and a fresh oscillator has not: drift, counters,
    // the sync and triangle readers, the modulation smoothing.
    fDerive = 0.0f;
    iIndexEch = 0;
    iDemarrageTri = iPosLectureTri = 0;
    if (tEntreeSynchro && !bEntreeSynchroPropre) {
        bEntreeSynchroPropre = true;
        std::fill(tEntreeSynchro, tEntreeSynchro + iTailleAnneau, kSansEvenement);
    }
    iPosLectureSynchro = iPosEcritureSynchro = 0;
    iSynchroDemarree = 0;
    dPhaseSynchro = 0.0;
    iTempsSynchro = 0;
    fPitchLisse = fWidthModLisse = 0.0f;
    for (float& q : fNiveauLisse) q = 0.0f;
    // Every output's frame silent, as Init leaves it: an oscillator that
    // modulates another one processed before it in the frame is read before
    // it writes, and a frame left from before must not reach that reader.
    // Frames not written since they were last cleared are silent already.
    if (!bSortiesPropres) {
        mSorties.EffaceTout();
        bSortiesPropres = true;
    }
}

void COscillateur::TireDerive() {
    // The drift follows x := x - c (x - u) once a frame, u = 1 - 2r with r
    // the shared draw (var u = 1/2): it settles with variance c / (2 (2 - c)),
    // which u scaled by sqrt(c / (2 - c)) has. Without drift nothing is drawn.
    const double c = std::min(std::max(static_cast<double>(FiniOuZero(fDeriveCoef)), 0.0), 1.0);
    if (c == 0.0) {
        fDerive = 0.0f;
        return;
    }
    const double r = PasAleatoire(kAleatDeriveBas, kAleatDeriveHaut);
    fDerive = static_cast<float>((1.0 - 2.0 * r) * std::sqrt(c / (2.0 - c)));
}

int COscillateur::ConnectionEntree(int iPort, stEchangeAudio* pSource, int iCle, int iBipolaire,
                                   int iAdditif) {
    if (iPort == kPortSynchro) {
        // Only another oscillator's sync output can drive hard sync; any other
        // record is refused and leaves the port without source.
        if (pSource != nullptr && pSource->iNature == kNatureSync) {
            pSourceSynchro = pSource;
            return 0;
        }
        pSourceSynchro = nullptr;
        return 1;
    }
    return mEntrees.Connection(iPort, pSource, iCle, iBipolaire, iAdditif);
}

void COscillateur::DeconnectionEntree(int iPort, int iCle) {
    if (iPort == kPortSynchro) {
        pSourceSynchro = nullptr;
        iSynchroDemarree = 0;
        return;
    }
    mEntrees.Deconnection(iPort, iCle);
}

void COscillateur::Actif(int iOn) {
    if (!iInitialise) return;
    if (!iActif && iOn) {
        // A level set while it was off is heard from the first frame.
        mEntrees.PrendCibles();
        PrendNiveaux();
    }
    if (iActif && !iOn)
        for (int k = kSortieMix; k <= kSortieTriangle; ++k) mSorties.Sortie(k).Efface();
    iActif = iOn;
}

void COscillateur::SetLevel(float fNiveauVal, int iIndex) {
    if (iIndex >= kSortieSinus && iIndex <= kSortieTriangle) fNiveauCible[iIndex] = fNiveauVal;
}

void COscillateur::SetFormeOnde(int iScie, int iCarre, int, int iTri, int iSin, int iNbImpulsions) {
    fMixCible[kScie] = static_cast<float>(iScie);
    fMixCible[kCarre] = static_cast<float>(iCarre);
    fMixCible[kTriangle] = static_cast<float>(iTri);
    fMixCible[kSinus] = static_cast<float>(iSin);
    if (!iActif)
        for (int s = 0; s < kNbFormes; ++s) fMix[s] = fMixCible[s];
    // Counts are held where 2 x count + 1 slices stay a valid int (and the
    // slices longer than a sample at any audible pitch).
    iImpulsionsCible = std::clamp(iNbImpulsions, 0, kMaxImpulsions);
}

// ---------------------------------------------------------------------------
// Frame

void COscillateur::Traitement() {
    if (!mSorties.EnUsage()) {
        if (mSorties.PremierRepos()) {
            // The first idle frame clears what a user may have left.
            bSortiesPropres = false;
            ReInitialisation();
        }
        return;
    }
    if (!iActif) return;
    bAnneauxPropres = bEntreeSynchroPropre = bSortiesPropres = false;
    if (iPremiereTrame) iPosEcriture = iPosLecture;
    SelectionFormes();
    if (pSourceSynchro != nullptr && pSourceSynchro->pBufferEvenement != nullptr) {
        const int* ev = pSourceSynchro->pBufferEvenement;
        for (int k = 0; k < mCadence.N; ++k) {
            tEntreeSynchro[iPosEcritureSynchro] = ev[k];
            iPosEcritureSynchro = (iPosEcritureSynchro + 1) & iMasque;
        }
    }
    GenerationEchantillons();
    SortieEchantillons();
    iPremiereTrame = 0;
    iPosLecture = (iPosLecture + mCadence.N) & iMasque;
}

void COscillateur::GenerationEchantillons() {
    if (!iAmorce) {
        do {
            GenerationTrameEchantillons();
        } while (((iPosEcriture - iPosLecture) & iMasque) < iAvance);
        iAmorce = 1;
    } else {
        GenerationTrameEchantillons();
    }
}

void COscillateur::SelectionFormes() {
    iBesoinFronts = iBesoinCarre = iBesoinScie = iBesoinSinus = 0;
    auto voulue = [&](int s) {
        return fMix[s] != 0.0f || fMixCible[s] != 0.0f ||
               mSorties.Sortie(kSortieDeForme[s]).iUtilisee;
    };
    if (voulue(kCarre)) {
        iForme[kCarre] = 1;
        iBesoinFronts = iBesoinCarre = 1;
        // The generator takes the count once no edge waits (ChangeImpulsions).
        iImpulsionsTrame = iImpulsionsCible;
    } else {
        iForme[kCarre] = 0;
    }
    if (voulue(kScie)) {
        iForme[kScie] = 1;
        iBesoinFronts = iBesoinScie = 1;
    } else {
        iForme[kScie] = 0;
    }
    if (voulue(kTriangle)) {
        iForme[kTriangle] = 1;
        iBesoinCarre = iBesoinFronts = iBesoinTri = 1;
    } else {
        iForme[kTriangle] = 0;
        iBesoinTri = 0;
    }
    if (voulue(kSinus)) {
        iForme[kSinus] = 1;
        iBesoinSinus = 1;
    } else {
        iForme[kSinus] = 0;
    }
    // A triangle that becomes needed mid-note restarts its integrator from the
    // history once 2D samples of current edges lie behind it (a first frame
    // sets its own, longer, start below).
    if (iBesoinTri && !iBesoinTriPrec && !iPremiereTrame) iDemarrageTri = 2 * D + 1;
    // Edges that become needed mid-note restart their state (CalculParametres).
    if (iBesoinFronts && !iBesoinFrontsPrec && !iPremiereTrame) iRedemarrageFronts = 1;
    iBesoinTriPrec = iBesoinTri;
    iBesoinFrontsPrec = iBesoinFronts;
}

void COscillateur::RepareEtats() {
    // A state that a non-finite value reached (an extreme setter value, a sum
    // that overflowed) starts again from 0 instead of staying broken.
    RepareNonFini(fDerive);
    RepareNonFini(fFreqLissee);
    RepareNonFini(fPitchLisse);
    RepareNonFini(fWidthModLisse);
    RepareNonFini(fWidthLisse);
    for (float& q : fNiveauLisse) RepareNonFini(q);
    for (float& n : fNiveau) RepareNonFini(n);
    for (float& m : fMix) RepareNonFini(m);
    RepareNonFini(dIntegrateur);
}

void COscillateur::PreparationTrame() {
    RepareEtats();
    // Setter values are read as 0 while they are not finite.
    const float fBase = FiniOuZero(fFreqBase);
    const double c = FiniOuZero(fDeriveCoef);
    const double r = PasAleatoire(kAleatDeriveBas, kAleatDeriveHaut);
    fDerive = static_cast<float>(fDerive - c * (fDerive - (1.0 - 2.0 * r)));
    RepareNonFini(fDerive);
    if (iPremiereTrame) {
        fFreqLissee = fBase;
    } else {
        fFreqLissee -= (fFreqLissee - fBase) * fCoef5msTrame;
        Annule(fFreqLissee);
    }
    fFreqDerivee = (fDerive * FiniOuZero(fDeriveProfondeur) + 1.0f) * fFreqLissee;
    TraitementModulation();
}

void COscillateur::TraitementModulation() {
    // Each source counts once per frame with its first value (a record without
    // a value buffer counts as 0).
    auto somme = [](const tEntrees::tPort& p) {
        float s = 0.0f;
        for (int i = 0; i < p.iNb; ++i) {
            const stEchangeAudio* src = p.tSlots[i].pSource;
            const float v = (src != nullptr && src->pBuffer != nullptr) ? src->pBuffer[0] : 0.0f;
            s += p.tSlots[i].fAmountCible * v;
        }
        // A non-finite sum (a NaN or infinite value or amount, or an
        // overflow) counts as 0 for this frame.
        return FiniOuZero(s);
    };
    const tEntrees::tPort& pitch = mEntrees.Port(kPortPitch);
    if (pitch.iNb == 0) {
        fPitchLisse = 0.0f;
    } else {
        fPitchLisse -= (fPitchLisse - somme(pitch)) * fCoef1msTrame;
        Annule(fPitchLisse);
    }
    const tEntrees::tPort& width = mEntrees.Port(kPortWidth);
    if (width.iNb == 0) {
        fWidthModLisse = 0.0f;
    } else {
        fWidthModLisse -= (fWidthModLisse - somme(width)) * fCoef1msTrame;
        Annule(fWidthModLisse);
    }
    for (int j = 0; j < kNbFormes; ++j) {
        const tEntrees::tPort& p = mEntrees.Port(kPortNiveauSinus + j);
        float& q = fNiveauLisse[j];
        if (p.iNb == 0) {
            q = 0.0f;
            continue;
        }
        q -= (q - (1.0f + somme(p))) * fCoef1msTrame;
        // A level factor never inverts its output; nor does it carry a
        // non-finite value (an overflowed sum) into the level buffer.
        if (!(q >= 0.0f) || !std::isfinite(q)) q = 0.0f;
        std::fill(tBufNiveau[j], tBufNiveau[j] + mCadence.N, q);
        Annule(q);
    }
}

bool COscillateur::TraitementParametre() {
    bool bEncore = false;
    const float fCible = FiniOuZero(fWidthCible);
    if (iPremiereTrame) {
        fWidthLisse = fCible;
    } else {
        fWidthLisse -= (fWidthLisse - fCible) * fCoef100msTrame;
        Annule(fWidthLisse);
    }
    if (std::fabs(fWidthLisse - fCible) <= kEcartFinGlisseWidth)
        fWidthLisse = fCible;
    else
        bEncore = true;

    bool bChangement = false;
    float w = fWidthLisse + kFacteurWidthMod * fWidthModLisse;
    // The clamps read a NaN as their lower bound: the width and the frequency
    // become integers in the period geometry.
    if (iBesoinTri || iBesoinSinus)
        w = BorneSure(w, kWidthMinEtroit, kWidthMaxEtroit);
    else
        w = BorneSure(w, kWidthMinLarge, kWidthMaxLarge);
    if (w != fWidthAttente) {
        fWidthAttente = w;
        iWidthAttente = 1;
        bChangement = true;
    }
    float f = fFreqDerivee;
    // The pitch holds for a frame at least (often for many): its frequency
    // ratio is computed once per change.
    if (fPitchLisse != 0.0f)
        f = static_cast<float>(fFreqDerivee * mRapportPitch.Valeur(fPitchLisse, [](float fPitch) {
                                   return std::pow(kDemiTon, double(fPitch));
                               }));
    f = BorneSure(f, kFreqMin, kFreqMax);
    if (f != fNouvelleFreq) {
        fNouvelleFreq = f;
        iFreqAttente = 1;
        bChangement = true;
    }
    // A shape that has just become needed gets its geometry at once, even with
    // nothing else changed (a connection made while a note holds).
    const bool bRecalcul = (iBesoinFronts && !iFrontsCalcules) || (iBesoinSinus && !iSinusCalcule) ||
                           iRedemarrageFronts;
    if (iMachine == 0) {
        iModeSynchro = iModeSynchroCible;
        if (bChangement || bRecalcul) {
            iFreqAttente = 0;
            fFreqEnCours = fNouvelleFreq;
            fPeriodeEnCours = 1.0f / fNouvelleFreq;
            if (iPremiereTrame) {
                fWidthEnCours = fWidthAttente;
                iWidthAttente = 0;
            }
            CalculParametres();
        }
    } else if (bRecalcul) {
        CalculParametres();
    }
    return bEncore;
}

void COscillateur::CalculParametres() {
    if (iBesoinFronts) {
        // Period in sub-sample units, in 64 bits: at 192 kHz and 0.1 Hz it
        // exceeds the range of an int.
        iPeriode = static_cast<std::int64_t>(fHorloge * fPeriodeEnCours + 0.5f);
        if (fWidthEnCours == 0.5f) {
            iHaut = iPeriode / 2;
            iPeriode = 2 * iHaut;
        } else {
            iHaut = static_cast<std::int64_t>(static_cast<float>(iPeriode) * fWidthEnCours + 0.5f);
        }
        const double H = static_cast<double>(iHaut);
        const double L = static_cast<double>(iPeriode - iHaut);
        if (fWidthEnCours > 0.5f) {
            dX = H;
            dDecrement = R / H;
            dSautScieDescente = L / H;
            dSeuilBas = dSeuilHaut = 0.5 * dDecrement - 0.5;
        } else {
            dX = L;
            dDecrement = R / L;
            dSautScieDescente = H / L;
            dSeuilBas = 0.5 * dDecrement - 0.5;
            dSeuilHaut = 0.5 - H / L + 0.5 * dDecrement;
        }
        CalculSousFronts();
        iFrontsCalcules = 1;
    } else {
        dX = 1.0;
        iFrontsCalcules = 0;
    }
    if (iBesoinSinus) {
        fIncrementSinus = mCadence.fPeriode * static_cast<float>(iNbEntreesSinus) * fFreqEnCours;
        iSinusCalcule = 1;
    } else {
        iSinusCalcule = 0;
    }
    if (iPremiereTrame) {
        // Random start.
        iDemarrageTri = kFacteurDemarrageTri * D;
        const double r = PasAleatoire(kAleatDepartBas, kAleatDepartHaut);
        if (iBesoinFronts) {
            dPhase = -0.5 * r;
            EtatDepuisPhase();
        }
        fPosSinus = static_cast<float>(iDernierIndexSinus * r);
        iPosEvenement = -1;
        iTemps = static_cast<std::int64_t>((0.5 - dPhase) * dX + 0.5);
    } else if (iRedemarrageFronts && iBesoinFronts) {
        // Edges needed again while the note holds: the edge state, frozen
        // while nothing needed it, restarts from the phase where it stood,
        // with levels that match the width in force and no stale edge pending.
        dPhase = std::min(std::max(dPhase, -0.5), 0.5);
        EtatDepuisPhase();
        iMachine = 0;
        iAttente = 0;
        iTemps = static_cast<std::int64_t>((0.5 - dPhase) * dX + 0.5);
    }
    iRedemarrageFronts = 0;
}

void COscillateur::CalculSousFronts() {
    if (iImpulsions > 0) {
        dPasSousFront = (static_cast<double>(iHaut) / dX) / static_cast<float>(2 * iImpulsions + 1);
        dSeuilSousFront = 0.5 - dPasSousFront + 0.5 * dDecrement;
    }
}

int COscillateur::TrancheDeLaPhase(double dPhaseRef) const {
    // The first k from 0 to 2n whose threshold lies below the phase: the slice
    // that the phase is in. Solved directly (a count can be large), then set
    // right against the comparison itself, which rounding may move by one.
    const int iDernier = 2 * iImpulsions;
    auto auDessus = [&](int k) { return dPhaseRef > dSeuilSousFront - k * dPasSousFront; };
    const double q = (dSeuilSousFront - dPhaseRef) / dPasSousFront;
    if (!(q < double(iDernier))) return iDernier;  // past the last slice, or not finite
    int k = q < 0.0 ? 0 : static_cast<int>(q) + 1;
    if (k > 0 && auDessus(k - 1)) --k;
    if (k < iDernier && !auDessus(k)) ++k;
    return k;
}

void COscillateur::ChangeImpulsions() {
    iImpulsions = iImpulsionsTrame;
    // In a first frame, or while edges are not needed, the next geometry
    // computes the slicing; a geometry that is due (new rate, edges needed
    // again) is computed now, so that the slice below is found in it.
    if (!iBesoinFronts || iPremiereTrame) return;
    if (iFrontsCalcules && !iRedemarrageFronts)
        CalculSousFronts();
    else
        CalculParametres();
    // In the high part the slicing of the new count takes over where the
    // phase stands. The square keeps its level until the next sub-edge, which
    // steps to the level that the next slice asks for.
    if (iEtat == 1 && iImpulsions > 0) iSousFront = TrancheSuivante();
}

int COscillateur::TrancheSuivante() const {
    // The slice of the sample about to be generated. Its threshold is not yet
    // crossed, so no edge of the new slicing is inserted at once away from
    // its instant, nor does the high part run past its end. And the edge that
    // ends it lies after the last step inserted: that step's crossing was at
    // the latest at this sample, within half a sample of its instant, so the
    // steps keep their order and the square its two levels.
    return TrancheDeLaPhase(dPhase - dDecrement);
}

void COscillateur::EtatDepuisPhase() {
    const double w = fWidthEnCours;
    if (dSeuilHaut > dPhase) {
        iEtat = 0;
        fNiveauCarre = kCarreBas;
        fNiveauEntreeTri = static_cast<float>(-0.5 * w);
        return;
    }
    iEtat = 1;
    fNiveauCarre = kCarreHaut;
    fNiveauEntreeTri = static_cast<float>((1.0 - w) * 0.5);
    if (iImpulsions > 0 && dPhase > dSeuilSousFront - 2 * iImpulsions * dPasSousFront) {
        iSousFront = TrancheDeLaPhase(dPhase);
        fNiveauCarre = (iSousFront % 2 == 0) ? kCarreHaut : kCarreBas;
    }
}

// ---------------------------------------------------------------------------
// Generator

int COscillateur::SatureEvenement(std::int64_t t) {
    // The sync ring and event buffers hold ints; a time past their range (a
    // period of many seconds at a high rate) reads as the largest one.
    if (t > INT_MAX) return INT_MAX;
    if (t < -INT_MAX) return -INT_MAX;
    return static_cast<int>(t);
}

void COscillateur::GenerationTrameEchantillons() {
    const int N = mCadence.N;
    iPosEcriturePrec = (iPosEcriture - 1) & iMasque;
    iPosLectureTri = (iPosEcriture - 2 * D) & iMasque;
    iIndexEch = 0;
    PreparationTrame();
    // A new pulse count waits while an edge does (that edge was found with
    // the slicing in force) and is then taken by the insertion.
    if (iImpulsions != iImpulsionsTrame && iMachine == 0) ChangeImpulsions();
    bool bEvaluer = true;
    for (int i = 0; i < N;) {
        if (bEvaluer) bEvaluer = TraitementParametre();
        double dSeuil = 0.0;
        if (iBesoinFronts) {
            iTemps += R;
            dPhase -= dDecrement;
            if (iEtat == 0)
                dSeuil = dSeuilBas;
            else if (iImpulsions > 0)
                dSeuil = dSeuilSousFront - iSousFront * dPasSousFront;
            else
                dSeuil = dSeuilHaut;
        }
        stEvenement ev;
        bool bEvenement = false;
        if (iBesoinFronts && iModeSynchro > 0) bEvenement = LectureSynchro(ev);
        if (iBesoinFronts && !bEvenement && dSeuil >= dPhase && iMachine != 2) {
            iMachine = 1;
            if (++iAttente > D) {
                iAttente = 0;
                EvenementPropre(ev);
                bEvenement = true;
            }
        }
        if (bEvenement) {
            InsertionEtRetour(ev);
            i -= D + 1;
        }
        if (iBesoinFronts) AccumulationNaive();
        if (iPosEvenement == -1 || iPosEvenement == iPosEcriture) {
            if (iBesoinTri) Triangle();
            if (iBesoinSinus) Sinus();
        }
        // Bookkeeping.
        if (iPosEvenement == iPosEcriture) iPosEvenement = -1;
        iPosEcriturePrec = iPosEcriture;
        iPosEcriture = (iPosEcriture + 1) & iMasque;
        ++iIndexEch;
        const int h = iIndexHisto;
        tHistoSynchro[h] += iFlagSynchroEch;
        tHistoPeriode[h] = fPeriodeEnCours;
        tHistoWidth[h] = fWidthEnCours;
        tHistoTemps[h] = iTemps;
        tHistoHaut[h] = iHaut;
        iIndexHisto = (iIndexHisto + 1) & iMasque;
        if (iSynchroDemarree) iPosLectureSynchro = (iPosLectureSynchro + 1) & iMasque;
        iFlagSynchroEch = 0;
        ++i;
    }
}

bool COscillateur::LectureSynchro(stEvenement& ev) {
    int iDistance = iPosEcritureSynchro - iPosLectureSynchro;
    if (iDistance < 0) iDistance += iTailleAnneau;
    if (iDistance > iAvance) iSynchroDemarree = 1;
    const int iPrec = (iPosLectureSynchro - 1) & iMasque;
    const std::int64_t iChute =
        static_cast<std::int64_t>(tEntreeSynchro[iPrec]) - tEntreeSynchro[iPosLectureSynchro];
    // The master's period in sub-sample units, from the period its record
    // carries: a value that is not finite counts as 0, and one beyond any
    // period the clamps allow (10 s) is held there before it becomes an integer.
    const double dPeriodeMaitre =
        pSourceSynchro != nullptr
            ? BorneSure(double(fHorloge) * FiniOuZero(pSourceSynchro->fEchelleA), 0.0,
                        double(fHorloge) / kFreqMin)
            : 0.0;
    // A master value counts once, unless an own edge waits and the samples are
    // generated again.
    if (iMachine != 1) tEntreeSynchro[iPrec] = kSansEvenement;
    if (iSynchroDemarree && iMachine == 0 &&
        iChute > static_cast<std::int64_t>((dPeriodeMaitre + 0.5) * 0.25)) {
        const bool bAccepte = (iModeSynchro == 2) ? (iTemps > 0.75 * double(iPeriode)) : true;
        if (bAccepte) {
            iMachine = 2;
            dPhaseSynchro = dPhase;
            iTempsSynchro = iTemps;
        }
        iFlagSynchroEch = 1;
    }
    if (iMachine == 2 && ++iAttente > D) {
        iAttente = 0;
        ev.bSynchro = true;
        ev.iSoustraction = iTemps - iTempsSynchro;
        ev.dSautScie = std::max(0.0, 0.5 - dPhaseSynchro);
        // The period starts again: the square goes high, also from a low slice
        // of a pulse train, whose slicing starts again too.
        ev.fSautCarre = kCarreHaut - fNiveauCarre;
        ev.fSautTri = (iEtat == 0) ? 0.5f : 0.0f;
        iEtat = 1;
        iSousFront = 0;
        ev.iBase = O;
        return true;
    }
    return false;
}

void COscillateur::EvenementPropre(stEvenement& ev) {
    if (iEtat == 0) {
        // Period start.
        iEtat = 1;
        ev.iBase = O;
        ev.iSoustraction = iPeriode;
        iSousFront = 0;
        ev.dSautScie = 1.0;
        ev.fSautCarre = kCarreHaut - fNiveauCarre;  // +1 from the low level
        ev.fSautTri = 0.5f;
    } else if (iImpulsions <= 0 || iSousFront >= 2 * iImpulsions) {
        // End of the high part. The square steps to the low level from
        // wherever it stands: -1 from a high slice, 0 from a low slice that a
        // new count made the last one, so the level never keeps an offset.
        iEtat = 0;
        ev.dSautScie = dSautScieDescente;
        ev.iBase = O - iHaut;
        ev.fSautCarre = kCarreBas - fNiveauCarre;
        ev.fSautTri = -0.5f;
        ev.iSoustraction = 0;
    } else {
        // An inner edge of the pulse train. The time formula of the high state
        // counts one part too many here (H at a width up to 0.5, P - H above);
        // it is taken off so that t stays the time since the period start,
        // which the base of a sub-edge expects.
        ev.iBase = O - (iSousFront + 1) * (iHaut / (2 * iImpulsions + 1));
        // Even sub-edges end a high slice, odd ones a low slice.
        ev.fSautCarre = ((iSousFront % 2 == 0) ? kCarreBas : kCarreHaut) - fNiveauCarre;
        ev.dSautScie = 0.0;
        ev.fSautTri = 0.0f;
        ev.iSoustraction = (fWidthEnCours > 0.5f) ? iPeriode - iHaut : iHaut;
        ev.bSousFront = true;
        ++iSousFront;
    }
}

void COscillateur::InsertionEtRetour(const stEvenement& ev) {
    iPosEvenement = iPosEcriture;
    // Time of this sample from the phase, with the state after the event.
    const double d = 0.5 - dPhase;
    const double P = static_cast<double>(iPeriode), H = static_cast<double>(iHaut);
    const bool bLarge = fWidthEnCours > 0.5f;
    double dT;
    if (iEtat == 1)
        dT = bLarge ? P + d * H - H + 0.5 : d * (P - H) + H + 0.5;
    else
        dT = bLarge ? d * H + 0.5 : d * (P - H) + 0.5;
    iTemps = ev.bSynchro ? ev.iSoustraction : static_cast<std::int64_t>(dT) - ev.iSoustraction;

    // Table entry at the write position: the step offset falls on the edge.
    const std::int64_t p = iTemps + ev.iBase;
    const std::int64_t iNb = pJeu->iNbEntrees;
    const float* tImp = pJeu->pImpulsion;
    const float* tImpScie = pJeu->pImpulsionScie;
    const double s = ev.dSautScie;
    const float q = ev.fSautCarre, u = ev.fSautTri;

    // Backward part: the samples before the write position.
    std::int64_t j = (p - R < iNb) ? p - R : iNb - 1;
    int pos = (iPosEcriture - 1) & iMasque;
    while (j > 0) {
        if (iBesoinScie) tScie[pos] += static_cast<float>(s * tImpScie[j]);
        if (iBesoinCarre) tCarre[pos] += q * tImp[j];
        if (iBesoinTri) tEntreeTri[pos] += u * tImp[j];
        j -= R;
        pos = (pos - 1) & iMasque;
    }
    // Forward part: from the write position on, the step less its height (the
    // naive values after the edge carry the height).
    j = p < 0 ? 0 : p;
    pos = iPosEcriture;
    while (j < iNb) {
        if (iBesoinScie) tScie[pos] += static_cast<float>(s * tImpScie[j] - s);
        if (iBesoinCarre) tCarre[pos] += q * tImp[j] - q;
        if (iBesoinTri) tEntreeTri[pos] += u * tImp[j] - u;
        j += R;
        pos = (pos + 1) & iMasque;
    }
    dPhase += s;
    fNiveauCarre += q;
    fNiveauEntreeTri += u;
    iMachine = 0;

    // Step back over the samples since the crossing; they are generated again
    // with the new state (their naive values come off here and on again then).
    for (int n = 0; n < D + 1; ++n) {
        dPhase = static_cast<float>(dPhase + dDecrement);
        iTemps -= R;
        iPosEcriture = iPosEcriturePrec;
        iPosEcriturePrec = (iPosEcriture - 1) & iMasque;
        if (iBesoinScie) tScie[iPosEcriture] -= static_cast<float>(dPhase);
        tSynchro[iPosEcriture] = SatureEvenement(iTemps);
        if (iBesoinCarre) tCarre[iPosEcriture] -= fNiveauCarre;
        if (iBesoinTri) tEntreeTri[iPosEcriture] -= fNiveauEntreeTri;
        --iIndexEch;
        iIndexHisto = (iIndexHisto - 1) & iMasque;
        if (iSynchroDemarree) iPosLectureSynchro = (iPosLectureSynchro - 1) & iMasque;
    }

    // A period start or sync reset takes what the parameter evaluation left
    // waiting. An inner edge of a pulse train takes a new frequency only: a
    // width taken there would move the end of the high part, perhaps behind
    // the phase, and the triangle input's level without a step; it waits for
    // the next period.
    if (iEtat == 1) {
        if (iWidthAttente && !ev.bSousFront) {
            iWidthAttente = 0;
            iFreqAttente = 0;
            fWidthEnCours = fWidthAttente;
            Applique(fNouvelleFreq);
            fNiveauEntreeTri = (1.0f - fWidthEnCours) * 0.5f;
            CalculParametres();
        }
        if (iFreqAttente) {
            iFreqAttente = 0;
            Applique(fNouvelleFreq);
            CalculParametres();
            // The new decrement moves the sub-edge thresholds a little: the
            // next one must still lie ahead (see TrancheSuivante).
            if (ev.bSousFront) iSousFront = std::max(iSousFront, TrancheSuivante());
        }
    }
    // A pulse count that waited for this edge.
    if (iImpulsions != iImpulsionsTrame) ChangeImpulsions();
}

void COscillateur::Applique(float fFrequence) {
    fFreqEnCours = fFrequence;
    fPeriodeEnCours = 1.0f / fFrequence;
}

void COscillateur::AccumulationNaive() {
    const int p = iPosEcriture;
    if (iBesoinScie) tScie[p] += static_cast<float>(dPhase);
    if (iBesoinCarre) tCarre[p] += fNiveauCarre;
    if (iBesoinTri) tEntreeTri[p] += fNiveauEntreeTri;
    tSynchro[p] = SatureEvenement(iTemps);
}

void COscillateur::Triangle() {
    const int p = iPosEcriture;
    if (iDemarrageTri >= 2) {
        tTriangle[p] = 0.0f;
        --iDemarrageTri;
        iPosLectureTri = (iPosLectureTri + 1) & iMasque;
        return;
    }
    const int h = (iIndexHisto - 2 * D) & iMasque;
    const double fe = mCadence.fFreqEch;
    if (iDemarrageTri == 1) {
        // Start the integrator where the waveform's position puts it.
        iDemarrageTri = 0;
        const double w = tHistoWidth[h], T = tHistoPeriode[h];
        const double a = static_cast<double>(tHistoTemps[h]), b = static_cast<double>(tHistoHaut[h]);
        const double g = T * (w * 0.5 * (1.0 - w) * fe);
        dGain = dGainPrec = (g == 0.0) ? 1.0 : 1.0 / g;
        if (a > b)
            dIntegrateur = 0.5 / dGain - 0.5 * w * (a - b) / R;
        else
            dIntegrateur = -0.5 / dGain + 0.5 * (1.0 - w) * a / R;
    }
    const double x = tEntreeTri[iPosLectureTri];
    const int s = tHistoSynchro[h];
    tHistoSynchro[h] = 0;
    const double T = tHistoPeriode[h], w = tHistoWidth[h];
    // Integral of the zero-mean pulse over the high part: the triangle then
    // rises by 1 over the high part and falls by 1 over the low part.
    const double g = w * 0.5 * (1.0 - w) * fe * T;
    dGain = (g == 0.0) ? 1.0 : 1.0 / g;
    if (s != 0 && g != 0.0) {
        const double y0 = dIntegrateur * dGainPrec;
        dGain = (0.5 - y0) / g;
        if (dGain != 0.0) dIntegrateur = y0 / dGain;
        dGainPrec = dGain;
    }
    if (dGain != 0.0) dIntegrateur = dIntegrateur * dGainPrec / dGain + x;
    const float y = static_cast<float>(dIntegrateur * dGain);
    // The limit keeps the integrator from drifting away.
    if (y > kLimiteTriangle) dIntegrateur = kLimiteTriangle / dGain;
    if (y < -kLimiteTriangle) dIntegrateur = -kLimiteTriangle / dGain;
    dGainPrec = dGain;
    tTriangle[p] = y;
    iPosLectureTri = (iPosLectureTri + 1) & iMasque;
}

void COscillateur::Sinus() {
    if (pSinus == nullptr) {
        tSinus[iPosEcriture] = 0.0f;
        return;
    }
    const float fNb = static_cast<float>(iNbEntreesSinus);
    fPosSinus += fIncrementSinus;
    fPosSinus -= static_cast<float>(static_cast<int>(fPosSinus / fNb)) * fNb;
    int i0 = static_cast<int>(fPosSinus);
    if (i0 < 0 || i0 >= iNbEntreesSinus) i0 = 0;  // guards a non-finite step
    const double a = fPosSinus - i0;
    tSinus[iPosEcriture] = static_cast<float>((1.0 - a) * pSinus[i0] + a * pSinus[i0 + 1]);
}

// ---------------------------------------------------------------------------
// Output stage

void COscillateur::AppliqueNiveau(const float* pAnneau, float& fCourant, float fCible, bool bMix,
                                  float* pDest, bool bAjoute, const float* pFacteur) {
    const int N = mCadence.N;
    fCible = FiniOuZero(fCible);  // a non-finite level target counts as 0
    const int r = iPosLecture;
    if (std::fabs(fCourant - fCible) > kEcartNiveau) {
        Annule(fCourant);
        for (int k = 0; k < N; ++k) {
            fCourant -= (fCourant - fCible) * fCoef50msEch;
            if (pDest == nullptr) continue;
            float v = pAnneau[(r + k) & iMasque] * fCourant;
            if (pFacteur) v *= pFacteur[k];
            pDest[k] = bAjoute ? pDest[k] + v : v;
        }
        Annule(fCourant);
        return;
    }
    fCourant = fCible;
    if (pDest == nullptr) return;
    // A settled mix level is a switch; a settled output level scales.
    const float g = bMix ? (fCible != 0.0f ? 1.0f : 0.0f) : fCible;
    if (g == 0.0f) {
        if (!bAjoute) std::fill(pDest, pDest + N, 0.0f);
        return;
    }
    for (int k = 0; k < N; ++k) {
        float v = pAnneau[(r + k) & iMasque] * g;
        if (pFacteur) v *= pFacteur[k];
        pDest[k] = bAjoute ? pDest[k] + v : v;
    }
}

void COscillateur::SortieForme(int s, const float* pAnneau, bool& bPremierMix) {
    CSortieModule& mix = mSorties.Sortie(kSortieMix);
    AppliqueNiveau(pAnneau, fMix[s], fMixCible[s], true, mix.iUtilisee ? mix.Buffer() : nullptr,
                   !bPremierMix, nullptr);
    if (mix.iUtilisee) bPremierMix = false;
    const int k = kSortieDeForme[s];
    CSortieModule& sortie = mSorties.Sortie(k);
    if (sortie.iUtilisee) {
        const int j = k - kSortieSinus;  // port 9..12 order follows outputs 1..4
        const float* fac = mEntrees.Port(kPortNiveauSinus + j).iNb > 0 ? tBufNiveau[j] : nullptr;
        AppliqueNiveau(pAnneau, fNiveau[k], fNiveauCible[k], false, sortie.Buffer(), false, fac);
    }
}

void COscillateur::EffaceZoneGarde(float* pAnneau) {
    const int debut = iPosLecture - iAvance;
    for (int k = 0; k < mCadence.N; ++k) pAnneau[(debut + k) & iMasque] = 0.0f;
}

void COscillateur::SortieEchantillons() {
    const int N = mCadence.N;
    bool bPremierMix = true;
    const float* tAnneaux[kNbFormes] = {tTriangle, tCarre, tScie, tSinus};
    for (int s = 0; s < kNbFormes; ++s) {
        if (iForme[s]) SortieForme(s, tAnneaux[s], bPremierMix);
    }

    // Rings of shapes that stopped are cleared once; the square ring (with the
    // triangle input, built from the same edges) once neither uses it.
    auto effaceSiLibre = [&](int s, bool bLibre, float* a, float* b) {
        if (!bLibre) {
            iAnneauUtilise[s] = 1;
        } else if (iAnneauUtilise[s]) {
            std::fill(a, a + iTailleAnneau, 0.0f);
            if (b) std::fill(b, b + iTailleAnneau, 0.0f);
            iAnneauUtilise[s] = 0;
        }
    };
    effaceSiLibre(kTriangle, !iForme[kTriangle], tTriangle, nullptr);
    effaceSiLibre(kCarre, !iForme[kCarre] && !iForme[kTriangle], tCarre, tEntreeTri);
    effaceSiLibre(kScie, !iForme[kScie], tScie, nullptr);
    effaceSiLibre(kSinus, !iForme[kSinus], tSinus, nullptr);

    // Step insertion adds into the rings: the frame read two frames ago is
    // cleared for the samples to come.
    if (iForme[kCarre] || iForme[kTriangle]) {
        EffaceZoneGarde(tCarre);
        EffaceZoneGarde(tEntreeTri);
    }
    if (iForme[kScie]) EffaceZoneGarde(tScie);

    CSortieModule& sync = mSorties.Sortie(kSortieSynchro);
    if (sync.iUtilisee) {
        sync.Echange().fEchelleA = fPeriodeEnCours;
        int* ev = sync.Echange().pBufferEvenement;
        for (int k = 0; k < N; ++k) ev[k] = tSynchro[(iPosLecture + k) & iMasque];
        iSynchroUtilisee = 1;
    } else if (iSynchroUtilisee) {
        std::fill(tSynchro, tSynchro + iTailleAnneau, kSansEvenement);
        iSynchroUtilisee = 0;
    }

    if (iForme[kTriangle] || iForme[kCarre] || iForme[kScie] || iForme[kSinus]) {
        iDecompteMix = kDecompteMix;
    } else if (iDecompteMix > 0) {
        --iDecompteMix;
        mSorties.Sortie(kSortieMix).Efface();
    }
}
