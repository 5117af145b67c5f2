#include "dsp/modules/reference/COscillateurReference.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "dsp/modules/reference/ConstantesOscillateurReference.h"
#include "dsp/modules/OutilsSignal.h"

using namespace oscillateur_reference;

// Parameters: the frame's modulation, the width and frequency evaluation and
// the period geometry the edge machine runs on.

void COscillateurReference::RepareEtats() {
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

void COscillateurReference::PreparationTrame() {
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

void COscillateurReference::TraitementModulation() {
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

bool COscillateurReference::TraitementParametre() {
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

void COscillateurReference::CalculParametres() {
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

void COscillateurReference::CalculSousFronts() {
    if (iImpulsions > 0) {
        dPasSousFront = (static_cast<double>(iHaut) / dX) / static_cast<float>(2 * iImpulsions + 1);
        dSeuilSousFront = 0.5 - dPasSousFront + 0.5 * dDecrement;
    }
}

int COscillateurReference::TrancheDeLaPhase(double dPhaseRef) const {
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

void COscillateurReference::ChangeImpulsions() {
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

int COscillateurReference::TrancheSuivante() const {
    // The slice of the sample about to be generated. Its threshold is not yet
    // crossed, so no edge of the new slicing is inserted at once away from
    // its instant, nor does the high part run past its end. And the edge that
    // ends it lies after the last step inserted: that step's crossing was at
    // the latest at this sample, within half a sample of its instant, so the
    // steps keep their order and the square its two levels.
    return TrancheDeLaPhase(dPhase - dDecrement);
}

void COscillateurReference::EtatDepuisPhase() {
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
