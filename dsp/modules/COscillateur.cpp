#include "dsp/modules/COscillateur.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>

#include "dsp/modules/ConstantesOscillateur.h"
#include "dsp/modules/OutilsSignal.h"

using namespace oscillateur;

namespace {

// The logistic-map state that every oscillator of the process steps for its
// drift and its random starts, in the order in which the oscillators process.
// Engines of several plug-in instances may render on several threads: the
// value is a lock-free atomic read and written with relaxed order, so the
// sequence is the plain map on one thread and no access is a data race.
std::atomic<double> sValeurAleatFreq{0.2};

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
    tHisto = new stHisto[iTailleAnneau]();
    tEntreeSynchro = new int[iTailleAnneau];
    std::fill(tEntreeSynchro, tEntreeSynchro + iTailleAnneau, kSansEvenement);
    OublieRampesSynchro();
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
    const int Rancien = R, Dancien = D;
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
    // The history is written only while a triangle is needed: a triangle
    // still in its silent start, whose start would now read 2D samples back
    // with a longer delay, waits that long again, never reading a place
    // written before it was needed.
    if (D > Dancien && iDemarrageTri > 0) iDemarrageTri = 2 * D + 1;
    iVerifCleTri = kFenetreCleTri * CTablesImpulsion::kRetardMax + 2;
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
    libere(tHisto);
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
        std::fill(tHisto, tHisto + iTailleAnneau, stHisto{kHistoPeriodeRepos, kHistoWidthRepos, 0, 0, 0});
        iFlagsHisto = 0;
        std::fill(tSynchro, tSynchro + iTailleAnneau, kSansEvenement);
        OublieRampesSynchro();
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
    iVerifCleTri = kFenetreCleTri * CTablesImpulsion::kRetardMax + 2;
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
