#include "engine/CSeqRiv256.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr float kSeuilHaut = 0.4f;  // a step flag, the gate input and the start and reset inputs
constexpr float kSeuilBas = 0.5f;   // the falling side of the stop input, the low side of the step input
constexpr double kDemiTon = 1.0594631433486938;  // 2^(1/12): the rate port counts semitones
// The clock rate is twice the step rate: 1..10000 is 0.5 to 5000 steps per second.
constexpr float kVitesseMin = 1.0f;
constexpr float kVitesseMax = 10000.0f;
constexpr float kGlisseMinMs = 0.1f;  // shortest glide; also the fixed glide of the B values
constexpr float kGlisseInitialeMs = 0.3f;
constexpr float kSustainInitial = 0.99f;
constexpr float kValeurNeutre = 0.5f;  // a cleared step's values: the middle of 0..1
constexpr int kLongueurInitiale = 8;
// A gate longer than this many samples is held there (it stays an int).
constexpr double kGateMaxEch = 1e9;
enum { kChampA = 0, kChampB = 1, kChampFlag = 2 };

// Sum of the first values of a port's sources, amounts not applied (the gate
// and clock command ports). A non-finite source reads as 0.
template <class tPort>
float SommeSources(const tPort& p) {
    float s = 0.0f;
    for (int i = 0; i < p.iNb; ++i) s += FiniOuZero(p.tSlots[i].pSource->pBuffer[0]);
    return FiniOuZero(s);
}
// Sum of the first values of a port's sources times their target amounts.
template <class tPort>
float SommePonderee(const tPort& p) {
    float s = 0.0f;
    for (int i = 0; i < p.iNb; ++i)
        s += FiniOuZero(p.tSlots[i].pSource->pBuffer[0]) * FiniOuZero(p.tSlots[i].fAmountCible);
    return FiniOuZero(s);
}
}  // namespace

int CSeqRiv256::Init(float fFreqEch, int N) {
    N = std::max(1, N);
    mCadence.Regle(fFreqEch, N);
    fVitesseHorloge = fVitesseEffective = kVitesseMin;
    iCompteur.store(0);
    iLongueur.store(kLongueurInitiale, std::memory_order_relaxed);
    iHorloge.store(0);
    iImpulsionDepart.store(0);
    iDemandeReset.store(0);
    iDemandeAvance.store(0);
    iDemandePasManuel.store(0);
    iPasArrive.store(0);
    iDemiPeriode = 0;
    dPhase = 0.0;
    fArretPrecedent = fPasExternePrecedent = 0.0f;
    fEntreeA = fEntreeB = 0.0f;
    iSens = kAvant;
    iModeHorloge = kHorlogeInterne;
    iCoucheCourante = 0;
    fValidationSortie = 0.0f;
    iClavierConnecte = 0;
    for (int c = 0; c < kNbCouches; ++c) {
        tCouches[c] = stCouche{};
        tCouches[c].fSustain = kSustainInitial;
        tCouches[c].fGlisseMsA = kGlisseInitialeMs;
        tMarques[c].store(0);
    }
    for (int c = 0; c < kNbCouches; ++c) {
        RemplitRangee(Rangee(c, kChampA), kValeurNeutre);
        RemplitRangee(Rangee(c, kChampB), kValeurNeutre);
        RemplitRangee(Rangee(c, kChampFlag), 0.0f);
    }
    mSorties.Init(N);
    for (int i = 0; i < kNbSorties; ++i) {
        // Values and triggers stand for the whole frame; a gate may end inside one.
        mSorties.Sortie(kSortieValeur + i).Echange().iCadence =
            kSortieValeur + i >= kSortieGate ? kCadenceEchantillon : kCadenceTrame;
    }
    mEntrees.Init(N);
    mCommandes.Init(N);
    ChgtFreq(fFreqEch);
    return 0;
}

void CSeqRiv256::ChgtFreq(float fFreqEch) {
    if (!(fFreqEch > 0.0f) || !std::isfinite(fFreqEch)) return;
    // What counts samples keeps its length in milliseconds: the phase of the
    // step in progress and the gates that run.
    const double dRapport = static_cast<double>(fFreqEch) / mCadence.fFreqEch;
    dPhase *= dRapport;
    for (stCouche& c : tCouches)
        c.iCptGate = static_cast<int>(std::min(kGateMaxEch, c.iCptGate * dRapport));
    mCadence.ChgtFreq(fFreqEch);
    CalculGlisses();
    for (int c = 0; c < kNbCouches; ++c) CalculGate(c, tCouches[c].fSustain);
}

void CSeqRiv256::Fin() {
    mSorties.Fin();
    mEntrees.Fin();
    mCommandes.Fin();
}

// ---------------------------------------------------------------- protocol

int CSeqRiv256::ConnectionEntree(int iPort, stEchangeAudio* pSource, int iCle, int iBipolaire,
                                 int iAdditif) {
    if (tCommandes::EstPort(iPort))
        return mCommandes.Connection(iPort, pSource, iCle, iBipolaire, iAdditif);
    return mEntrees.Connection(iPort, pSource, iCle, iBipolaire, iAdditif);
}

void CSeqRiv256::DeconnectionEntree(int iPort, int iCle) {
    if (tCommandes::EstPort(iPort))
        mCommandes.Deconnection(iPort, iCle);
    else
        mEntrees.Deconnection(iPort, iCle);
}

void CSeqRiv256::AmountConnectionEntree(int iCle, int iPort, int, float fAmount) {
    if (iPort == kPortPasExterne) return;
    if (tCommandes::EstPort(iPort))
        mCommandes.Amount(iCle, iPort, fAmount);
    else
        mEntrees.Amount(iCle, iPort, fAmount);
}

stEchangeAudio* CSeqRiv256::GetStructureEchangeSortie(int iSortie) {
    if (!mSorties.EstSortie(iSortie) || mSorties.Sortie(iSortie).Buffer() == nullptr) return nullptr;
    return mSorties.Prend(iSortie);
}

// ---------------------------------------------------------------- settings

void CSeqRiv256::SetFreqClck(float fHz, int iLong, int iMode, int iSynchro, double dFacteur,
                             float fTempo) {
    iLongueur.store(std::clamp(iLong, kLongueurMin, kNbPas), std::memory_order_relaxed);
    if (iMode >= kHorlogeInterne && iMode <= kHorlogePorte) iModeHorloge = iMode;
    double v = 2.0 * static_cast<double>(fHz);
    if (iSynchro) {
        v = 2.0 * static_cast<double>(fTempo) / 60.0;
        if (dFacteur > 0.0)
            v *= dFacteur;
        else if (dFacteur < 0.0)
            v /= -dFacteur;
    }
    fVitesseHorloge = BorneSure(static_cast<float>(BorneSure<double>(v, 0.0, kVitesseMax)),
                                kVitesseMin, kVitesseMax);
    for (int c = 0; c < kNbCouches; ++c) CalculGate(c, tCouches[c].fSustain);
}

void CSeqRiv256::SetHorloge(int iOn) {
    if (iOn == 0) {
        iHorloge.store(0);
        return;
    }
    // The start pulse is raised before the clock shows as on, so the frame
    // never sees the clock on without the pulse of its start.
    if (iHorloge.load() == 0) iImpulsionDepart.store(1);
    iHorloge.store(1);
}

void CSeqRiv256::SetReverse(int s) {
    if (s >= kAvant && s <= kAvantUneFois) iSens = s;
}

void CSeqRiv256::NextStep(int iManuel) {
    if (iManuel == 0)
        iDemandeAvance.store(1);
    else
        iDemandePasManuel.store(1);
}

void CSeqRiv256::SetLayerCourant(int c) {
    if (EstCouche(c)) iCoucheCourante = c;
}

void CSeqRiv256::SetSustainTime(float fSustain, int c) {
    if (!EstCouche(c)) return;
    tCouches[c].fSustain = FiniOuZero(fSustain);
    CalculGate(c, tCouches[c].fSustain);
}

void CSeqRiv256::InitSustainTime(float fSustain, int c) {
    if (EstCouche(c)) CalculGate(c, FiniOuZero(fSustain));
}

void CSeqRiv256::SetOutLevel(int c, float fNiveauA, float fNiveauB, float fGlisseMs) {
    if (!EstCouche(c)) return;
    stCouche& k = tCouches[c];
    k.fNiveauA = FiniOuZero(fNiveauA);
    k.fNiveauB = FiniOuZero(fNiveauB);
    k.fGlisseMsA = BorneSure(fGlisseMs, kGlisseMinMs, std::numeric_limits<float>::max());
    k.fCoefA = CoefLissage(k.fGlisseMsA, mCadence.fEchParMs, mCadence.N);
}

void CSeqRiv256::SetEraseAll(int iPasCourantSeul) {
    if (iPasCourantSeul != 0) {
        const int p = iCompteur.load();
        if (!EstPas(p)) return;
        EcritPas(Rangee(iCoucheCourante, kChampA)[p], kValeurNeutre);
        EcritPas(Rangee(iCoucheCourante, kChampB)[p], kValeurNeutre);
        EcritPas(Rangee(iCoucheCourante, kChampFlag)[p], 0.0f);
        return;
    }
    for (int c = 0; c < kNbCouches; ++c) {
        RemplitRangee(Rangee(c, kChampA), kValeurNeutre);
        RemplitRangee(Rangee(c, kChampB), kValeurNeutre);
        RemplitRangee(Rangee(c, kChampFlag), 0.0f);
        stCouche& k = tCouches[c];
        k.fCibleA = k.fCibleB = 0.0f;
        k.iOn = 0;
        k.iCptGate = 0;
        k.fGlisseA = k.fGlisseB = 0.0f;
        tMarques[c].store(0);
    }
}

void CSeqRiv256::SetCompteur(int iPas) { iCompteur.store(std::clamp(iPas, 0, Longueur() - 1)); }

float CSeqRiv256::GetValeur(int i) const {
    const int p = iCompteur.load();
    if (i < 0 || i >= 2 * kNbCouches || !EstPas(p)) return 0.0f;
    return LitPas(tRangees[3 * (i / 2) + i % 2][p]);
}

void CSeqRiv256::SetValeur(int i, float fValeur) {
    const int p = iCompteur.load();
    if (i < 0 || i >= 2 * kNbCouches || !EstPas(p) || !std::isfinite(fValeur)) return;
    EcritPas(tRangees[3 * (i / 2) + i % 2][p], fValeur);
}

void CSeqRiv256::GetData(int r, float* pDest) const {
    if (r < 0 || r >= kNbRangees || pDest == nullptr) return;
    for (int p = 0; p < kNbPas; ++p) pDest[p] = LitPas(tRangees[r][p]);
}

void CSeqRiv256::SetData(int r, const float* pSource) {
    if (r < 0 || r >= kNbRangees || pSource == nullptr) return;
    // A non-finite value would stay in the step (and in every stored program): it reads as 0.
    for (int p = 0; p < kNbPas; ++p) EcritPas(tRangees[r][p], FiniOuZero(pSource[p]));
}

int CSeqRiv256::IsTrigg(int i) {
    if (EstCouche(i)) return tMarques[i].exchange(0) != 0 ? 1 : 0;
    if (i == kNbCouches) return iPasArrive.exchange(0) != 0 ? 1 : 0;
    return 0;
}

// Gate length: the sustain times the step period (2 / clock rate seconds),
// in whole samples at the current rate.
void CSeqRiv256::CalculGate(int c, float fSustain) {
    const double dSecondes = 2.0 * static_cast<double>(fSustain) / fVitesseHorloge;
    const double dEch = dSecondes * mCadence.fFreqEch;
    tCouches[c].iGateEch = static_cast<int>(BorneSure(dEch, 0.0, kGateMaxEch));
}

void CSeqRiv256::CalculGlisses() {
    fCoefB = CoefLissage(kGlisseMinMs, mCadence.fEchParMs, mCadence.N);
    for (stCouche& k : tCouches) {
        k.fGlisseMsA = std::max(k.fGlisseMsA, kGlisseMinMs);
        k.fCoefA = CoefLissage(k.fGlisseMsA, mCadence.fEchParMs, mCadence.N);
    }
}

// ---------------------------------------------------------------- frame

void CSeqRiv256::Traitement() {
    // Nobody listens: the counter, the clock and the values stand still (the
    // first idle frame clears the outputs once).
    if (mSorties.AuRepos()) return;
    GestionSequenceur();
}

void CSeqRiv256::RepartDuDebut() {
    iCompteur.store(0);
    iHorloge.store(0);
    iDemiPeriode = 0;
    dPhase = 0.0;
    fArretPrecedent = fPasExternePrecedent = 0.0f;
    for (stCouche& c : tCouches) {
        c.fCibleA = c.fCibleB = 0.0f;
        c.iOn = 0;
        c.iCptGate = 0;
        c.fGlisseA = c.fGlisseB = 0.0f;
    }
}

void CSeqRiv256::ReInitTrigg() {
    for (int c = 0; c < kNbCouches; ++c) {
        CSortieModule& s = mSorties.Sortie(kSortieTrigg + c);
        if (s.Buffer()) s.PublieTrame(0.0f);
    }
}

// One step of the counter in a direction (+1 or -1), wrapping within the
// length. A counter left beyond a shorter length wraps to 0 going forward and
// counts down through the steps beyond the length going backward.
int CSeqRiv256::Deplace(int p, int iPas, bool* pBoucle) {
    bool bBoucle = false;
    if (iPas > 0) {
        ++p;
        if (p >= Longueur()) {
            p = 0;
            bBoucle = true;
        }
    } else {
        --p;
        if (p < 0) {
            p = Longueur() - 1;
            bBoucle = true;
        }
    }
    if (pBoucle) *pBoucle = bBoucle;
    return p;
}

// The inputs of the frame; answers the advance flag raised by the external
// step input.
int CSeqRiv256::TraitementModulation() {
    // Rate port in semitones. It cannot take the clock out of its own range.
    const tEntrees::tPort& vitesse = mEntrees.Port(kPortVitesse);
    if (vitesse.iNb > 0) {
        const double s = SommePonderee(vitesse);
        fVitesseEffective = BorneSure(static_cast<float>(BorneSure<double>(
                                          fVitesseHorloge * std::pow(kDemiTon, s), 0.0, kVitesseMax)),
                                      kVitesseMin, kVitesseMax);
    } else {
        fVitesseEffective = fVitesseHorloge;
    }
    fEntreeA = SommePonderee(mEntrees.Port(kPortValeurA));
    fEntreeB = SommePonderee(mEntrees.Port(kPortValeurB));
    // Clock commands: their sources count unweighted.
    if (SommeSources(mCommandes.Port(kPortDepart)) > kSeuilHaut) {
        if (iHorloge.load() == 0) iImpulsionDepart.store(1);
        iHorloge.store(1);
    }
    if (SommeSources(mCommandes.Port(kPortReset)) > kSeuilHaut) iDemandeReset.store(1);
    const float fArret = SommeSources(mCommandes.Port(kPortArret));
    if (fArretPrecedent > kSeuilHaut && fArret < kSeuilBas) iHorloge.store(0);
    fArretPrecedent = fArret;
    const float fPas = SommeSources(mCommandes.Port(kPortPasExterne));
    const int iAvance = (fPasExternePrecedent < kSeuilBas && fPas > kSeuilHaut) ? 1 : 0;
    fPasExternePrecedent = fPas;
    return iAvance;
}

void CSeqRiv256::GestionSequenceur() {
    const int N = mCadence.N;
    int iAvance = TraitementModulation();
    int p = iCompteur.load();

    // Clock.
    bool bDepart = false;
    if (iModeHorloge != kHorlogeInterne) {
        // Steps come from outside; a clock start steps once. The values are
        // always heard in these modes.
        if (Preleve(iImpulsionDepart)) iAvance = 1;
        fValidationSortie = 1.0f;
    } else {
        iAvance = 0;
        if (iHorloge.load() == 0) {
            fValidationSortie = iClavierConnecte ? 1.0f : 0.0f;
        } else if (Preleve(iImpulsionDepart)) {
            // Start: one step back, so that the advance below plays the
            // current step first.
            dPhase = 0.0;
            iAvance = 1;
            iDemiPeriode = 1;
            p = Deplace(p, iSens == kArriere ? 1 : -1);
            bDepart = true;
            fValidationSortie = 1.0f;
        } else {
            const double dPeriode = static_cast<double>(mCadence.fFreqEch) * 2.0 / fVitesseEffective;
            dPhase += N;
            if (iDemiPeriode) {
                if (dPhase >= 0.5 * dPeriode) iDemiPeriode = 0;
            } else if (dPhase >= dPeriode) {
                dPhase -= dPeriode;
                // At most one step per frame: a period shorter than the time
                // the clock needs to step is not made up later (a clock that
                // ran too fast and then slows down steps at its new rate).
                if (dPhase >= dPeriode) dPhase = std::fmod(dPhase, dPeriode);
                iAvance = 1;
                iDemiPeriode = 1;
            }
            fValidationSortie = 1.0f;
        }
    }
    if (Preleve(iDemandeAvance)) iAvance = 1;
    const int iManuel = Preleve(iDemandePasManuel) ? 1 : 0;
    if (Preleve(iDemandeReset)) {
        // With the advance below, forward plays step 0 and backward the last
        // step at once; clock mode 2 forward rests armed at -1 until the next
        // gate input.
        if (iSens == kArriere)
            p = iModeHorloge != kHorlogePorte ? Longueur() : 0;
        else
            p = iModeHorloge != kHorlogePorte ? -1 : -2;
        iDemiPeriode = 0;
        dPhase = 0.0;
        iAvance = 1;
    }
    const float g = SommeSources(mEntrees.Port(kPortPorte));
    if (iModeHorloge == kHorlogePorte && g > kSeuilHaut) iAvance = 1;

    int iChangement = 0;
    if (iAvance) {
        iChangement = 1;
        if (iSens == kArriere) {
            p = Deplace(p, -1);
        } else {
            bool bBoucle = false;
            p = Deplace(p, 1, &bBoucle);
            // Forward once: the clock stops when the counter wraps, but not
            // when the advance only undoes the start's step back (a start at
            // step 0 plays the whole pass).
            if (bBoucle && iSens == kAvantUneFois && !bDepart) iHorloge.store(0);
        }
    }
    if (iManuel) {
        iChangement = 1;
        p = Deplace(p, iSens == kAvant ? -1 : 1);
    }
    iCompteur.store(p);

    // Recording into the current layer's current step.
    if (g > kSeuilHaut && EstPas(p)) {
        EcritPas(Rangee(iCoucheCourante, kChampA)[p], FiniOuZero((fEntreeA + 1.0f) * 0.5f));
        EcritPas(Rangee(iCoucheCourante, kChampB)[p], FiniOuZero((fEntreeB + 1.0f) * 0.5f));
        EcritPas(Rangee(iCoucheCourante, kChampFlag)[p], g);
        iAvance = 1;
    }
    if (iAvance || iManuel) iPasArrive.store(1);

    for (int c = 0; c < kNbCouches; ++c) {
        stCouche& k = tCouches[c];
        if (iChangement) {
            // New step: an on step sets the targets; an off step (or the armed
            // counter) keeps them.
            if (EstPas(p) && Rangee(c, kChampFlag)[p] > kSeuilHaut) {
                k.fCibleA = 2.0f * Rangee(c, kChampA)[p] - 1.0f;
                k.fCibleB = 2.0f * Rangee(c, kChampB)[p] - 1.0f;
                RepareNonFini(k.fCibleA);
                RepareNonFini(k.fCibleB);
                k.iOn = 1;
            } else {
                k.iOn = 0;
            }
            // A gate still running is prolonged without a new trigger.
            CSortieModule& trigg = mSorties.Sortie(kSortieTrigg + c);
            if (k.iCptGate != 0) {
                trigg.PublieTrame(0.0f);
                if (k.iOn) k.iCptGate = k.iGateEch;
            } else {
                trigg.PublieTrame(k.iOn ? 1.0f : 0.0f);
                k.iCptGate = k.iOn ? k.iGateEch : 0;
            }
            if (k.iOn) tMarques[c].store(1);
        }
        // Glides and value outputs.
        k.fGlisseA += (k.fCibleA - k.fGlisseA) * k.fCoefA;
        k.fGlisseB += (k.fCibleB - k.fGlisseB) * fCoefB;
        RepareNonFini(k.fGlisseA);
        RepareNonFini(k.fGlisseB);
        Annule(k.fGlisseA);
        Annule(k.fGlisseB);
        mSorties.Sortie(kSortieValeur + 2 * c)
            .PublieTrame(k.fGlisseA * k.fNiveauA * fValidationSortie);
        mSorties.Sortie(kSortieValeur + 2 * c + 1)
            .PublieTrame(k.fGlisseB * k.fNiveauB * fValidationSortie);
        // Gate output: high for the samples of gate left in this frame.
        float* pGate = mSorties.Sortie(kSortieGate + c).Buffer();
        const int iHaut = std::min(k.iCptGate, N);
        std::fill_n(pGate, iHaut, 1.0f);
        std::fill_n(pGate + iHaut, N - iHaut, 0.0f);
        k.iCptGate = std::max(0, k.iCptGate - N);
    }
}
