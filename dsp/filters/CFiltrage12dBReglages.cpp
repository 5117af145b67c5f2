/*
 * Stores the block filter's requests and reports its design. A type change raises iTypeChange,
 * while frequency, gain and Q are only stored. The table, IIR, inversion, correction and hand-made
 * design setters put iEtape back to kEtapeConception, so the design state machine starts over. The
 * getters copy the sections' targets, the switches, the output gain target and the FIR in force
 * into a CoeffFiltre.
 */
#include "dsp/filters/CFiltrage12dB.h"

#include "dsp/filters/TablesFiltrage12dB.h"
#include "dsp/modules/OutilsSignal.h"

// The block filter's parameters: the setters that the next block latches,
// the hand-made designs of SetParamFiltreSepare, the correction's setters
// and getters, and the snapshot of the design in force (GetCoefficients).

static_assert(CoeffFiltre::kCapacite == CFiltrage12dB::kCapaciteCorrection,
              "the snapshot holds a whole correction");

// ---------------------------------------------------------------- setters

void CFiltrage12dB::SetTypeFiltre(int t) {
    // Only a different type raises iTypeChange, so setting the same type again does nothing.
    if (t != iTypeDemande) {
        iTypeDemande = t;
        iTypeChange = 1;
    }
}

void CFiltrage12dB::SetParamFiltre(float f, float g, float q) {
    // A non-finite request reads as 0 (a NaN would also never latch: it
    // differs from itself, so every block would restart the design).
    fFreqDemandee = FiniOuZero(f);
    fGainDemande = FiniOuZero(g);
    fQDemande = FiniOuZero(q);
}

void CFiltrage12dB::SetCorrection(int i) {
    iCorrectionOn = i;
    iEtape = kEtapeConception;
}

void CFiltrage12dB::SetTableOn(int i) {
    iTableOn = i;
    iEtape = kEtapeConception;
}

void CFiltrage12dB::SetIIR(int i) {
    mRecherche.iIIROnConcu = i;
    iEtape = kEtapeConception;
}

void CFiltrage12dB::SetInversionAutorise(int i) {
    mConception.SetInversionAutorise(i);
    iEtape = kEtapeConception;
}

float CFiltrage12dB::ParamVersTable(float x, const float* t, int n) {
    return CRechercheConception::ParamVersTable(x, t, n);
}

// Sections hold normalized coefficients without a0, so both getters write a0 as 1. This one reads
// the current, gliding values, and GetCoefficientsCibles reads the targets.
Coefficients12dB CFiltrage12dB::GetCoefficientsCourants(int s) const {
    const stSection& x = tSections[s];
    Coefficients12dB c;
    c.a0 = 1.0;
    c.a1 = x.a1;
    c.a2 = x.a2;
    c.b0 = x.b0;
    c.b1 = x.b1;
    c.b2 = x.b2;
    return c;
}

Coefficients12dB CFiltrage12dB::GetCoefficientsCibles(int s) const {
    const stSection& x = tSections[s];
    Coefficients12dB c;
    c.a0 = 1.0;
    c.a1 = x.ca1;
    c.a2 = x.ca2;
    c.b0 = x.cb0;
    c.b1 = x.cb1;
    c.b2 = x.cb2;
    return c;
}

void CFiltrage12dB::GetCoefficients(CoeffFiltre* p) const {
    p->iType = iType;
    // Slots 0 and 1 follow the IIR switch and slots 2 and 3 the band cascade, and slots 1 and 3
    // also need the second section. A slot that is off reads as identity rather than as its last
    // targets.
    const bool tOn[4] = {iIIROn != 0, iIIROn && iDeuxiemeSection, iCascadeBande != 0,
                         iCascadeBande && iDeuxiemeSection};
    for (int s = 0; s < 4; ++s) {
        if (tOn[s])
            p->tSections[s] = GetCoefficientsCibles(s);
        else
            CoefficientsIdentite(&p->tSections[s]);
    }
    p->fGainSortie = fGainSortieCible;
    p->iIIROn = iIIROn;
    p->iDeuxiemeSection = iDeuxiemeSection;
    p->iCascadeBande = iCascadeBande;
    // The correction is copied up to its length and zero-filled up to the capacity; with no FIR in
    // force, every slot is 0.
    const int L = mCorrection.Longueur();
    p->iLongCorrection = L;
    const float* fir = mCorrection.FirEnVigueur();
    for (int k = 0; k < CoeffFiltre::kCapacite; ++k)
        p->tCorrection[k] = (fir && k < L) ? fir[k] : 0.0f;
}

// Hand-made designs write straight into the records. With the table off, EtapeConceptionBase
// leaves them in place.
void CFiltrage12dB::SetParamFiltreSepare(int iCible, float f, float q1, float q2, float g,
                                         int code) {
    switch (iCible) {
        case kSepareSection1:
            mConception.CalculCoefficientTaux(fFreqEch, f, q1, q2, g, code, &tRecords[kRecSection1]);
            // A section-1 design also becomes the base-rate impulse, unless a later
            // kSepareImpulsion design overwrites it.
            tRecords[kRecImpulsion1] = tRecords[kRecSection1];
            break;
        case kSepareSection2:
            mConception.CalculCoefficientTaux(fFreqEch, f, q1, q2, g, code, &tRecords[kRecSection2]);
            tRecords[kRecImpulsion2] = tRecords[kRecSection2];
            iDeuxiemeSectionConcue = 1;
            break;
        case kSepareImpulsion:
            mConception.CalculCoefficientTaux(fFreqEch, f, q1, q2, g, code, &tRecords[kRecImpulsion1]);
            break;
        case kSepareSurEch1:
        case kSepareSurEch2:
        case kSepareSurEch3:
        case kSepareSurEch4: {
            const int r = kRecSurEch1 + (iCible - kSepareSurEch1);
            mConception.CalculCoefficientSurEch(f, q1, q2, g, code, &tRecords[r]);
            // SurEch2, 3 and 4 set bits 1, 2 and 4 of iSurEchExtra, the bits EtapeImpulsions
            // reads. SurEch1 needs no bit, since it always runs.
            if (iCible >= kSepareSurEch2) iSurEchExtra |= 1 << (iCible - kSepareSurEch2);
            break;
        }
        // An unknown target returns before the stage reset, so the design is not restarted.
        default: return;
    }
    iEtape = kEtapeConception;
}

// ---------------------------------------------------------------- correction setters

void CFiltrage12dB::SetCalageCorrection(float fDecal, int iTaille) {
    mRecherche.fDecalSinCard = BorneSure(fDecal, 0.0f, 1.0f);
    int idx = CRechercheConception::kIndexSinCardAucun;
    // Picks the first of the 20 size entries that is strictly above iTaille; when none is, the
    // "none" index stands.
    for (int k = 0; k < 20; ++k)
        if (sTableTailleSinCard[k] > iTaille) {
            idx = k;
            break;
        }
    mRecherche.ChoisitSinCard(idx);
    iEtape = kEtapeConception;
}

// The second argument is unused, and the length is limited by LimiteCorrection.
void CFiltrage12dB::SetLongueurCorrection(int L, int, float fTaux) {
    mRecherche.iLongCorrConcue = LimiteCorrection(L);
    mRecherche.fTauxFenetre = fTaux;
    iEtape = kEtapeConception;
}

void CFiltrage12dB::SetFIRSurIIR(int iSerie, int iMaintien) {
    iFIRSurIIR = iSerie;
    iMaintienFIR = iMaintien;
    iEtape = kEtapeConception;
}

void CFiltrage12dB::SetSortieSinusCard(float x, int iOn, int iPas) {
    // Changes only the correction's sinc output and does not restart the design.
    mCorrection.SetSortieSinusCard(x, iOn, iPas);
}

const float* CFiltrage12dB::GetCorrection(int* pLongueur) const {
    *pLongueur = mCorrection.Longueur();
    return mCorrection.FirEnVigueur();
}

int CFiltrage12dB::GetNewCorrection() { return mCorrection.GetNewCorrection(); }
