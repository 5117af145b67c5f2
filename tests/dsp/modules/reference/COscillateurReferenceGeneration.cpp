#include "dsp/modules/reference/COscillateurReference.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "dsp/modules/reference/ConstantesOscillateurReference.h"
#include "dsp/modules/OutilsSignal.h"

using namespace oscillateur_reference;

// ---------------------------------------------------------------------------
// Generator

int COscillateurReference::SatureEvenement(std::int64_t t) {
    // The sync ring and event buffers hold ints; a time past their range (a
    // period of many seconds at a high rate) reads as the largest one.
    if (t > INT_MAX) return INT_MAX;
    if (t < -INT_MAX) return -INT_MAX;
    return static_cast<int>(t);
}

void COscillateurReference::GenerationTrameEchantillons() {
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

bool COscillateurReference::LectureSynchro(stEvenement& ev) {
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

void COscillateurReference::EvenementPropre(stEvenement& ev) {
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

void COscillateurReference::InsertionEtRetour(const stEvenement& ev) {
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

void COscillateurReference::Applique(float fFrequence) {
    fFreqEnCours = fFrequence;
    fPeriodeEnCours = 1.0f / fFrequence;
}

void COscillateurReference::AccumulationNaive() {
    const int p = iPosEcriture;
    if (iBesoinScie) tScie[p] += static_cast<float>(dPhase);
    if (iBesoinCarre) tCarre[p] += fNiveauCarre;
    if (iBesoinTri) tEntreeTri[p] += fNiveauEntreeTri;
    tSynchro[p] = SatureEvenement(iTemps);
}

void COscillateurReference::Triangle() {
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

void COscillateurReference::Sinus() {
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
