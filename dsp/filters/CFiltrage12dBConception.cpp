/*
 * Turns the latched frequency, Q, gain and type into biquad coefficient records and hands them to
 * the filter sections as glide targets, through a staged design that block processing advances one
 * stage per call. ConceptionType fills the section records and the lookup's design values.
 * EtapeConceptionBase then either commits at once or, when a correction length is designed,
 * spreads the sinc, the impulses and the FIR over later stages before CommitConception. The
 * switches iDeuxiemeSectionConcue and iCascadeBandeConcue, set during the design, decide which
 * records CommitConception targets.
 */
#include "dsp/filters/CFiltrage12dB.h"

#include <algorithm>
#include <cmath>

// The block filter's design: the state machine that the block processing
// advances one stage per block (the base-rate design, the impulses and the
// FIR of the correction, then the commit to the sections' targets), and the
// design of each user type from the lookups' parameter sets.

namespace {
// Each added section of the 18 and 24 dB low-pass and of the 24 dB band-pass is looked up with
// this Q through avecQUn, so only the first section carries the requested resonance.
constexpr float kQPrisUn = 1.0f;                 // Q of the added low-pass sections
constexpr float kQButterworth = 0.707f;
// The 18 dB band-pass always uses this output gain, about -12 dB, and ignores the gain request.
constexpr float kGainBande18 = 0.251189f;        // 10^(-0.6)
}  // namespace

// ---------------------------------------------------------------- design state machine

void CFiltrage12dB::CalculFiltreDirecte() {
    // Latches the requests and runs the stages at once. The loop stops at kEtapeFinie or after
    // eight calls, whichever comes first, and a stage that has not moved on is left in iEtape for
    // block processing to resume.
    fFreq = fFreqDemandee;
    fQ = fQDemande;
    fGain = fGainDemande;
    iType = iTypeDemande;
    iTypeChange = 0;
    // The fade is finished before the stages run, since kEtapeAttenteFondu only moves on once the
    // fade position passes kFinFondu.
    mCorrection.FonduFini();
    iEtape = kEtapeConception;
    for (int k = 0; k < 8 && iEtape != kEtapeFinie; ++k) AvanceConception();
}

// Runs only the stage held in iEtape, and each stage function sets the next one. kEtapeFinie and
// unknown values fall to default and do nothing, so calls after the end change nothing.
void CFiltrage12dB::AvanceConception() {
    switch (iEtape) {
        case kEtapeConception: EtapeConceptionBase(); break;
        case kEtapeImpulsions: EtapeImpulsions(); break;
        case kEtapeAttenteFondu:
            // Holds here, call after call, until the fade position passes kFinFondu, and only then
            // lets the FIR be computed.
            if (mCorrection.PositionFondu() > CCorrectionFir::kFinFondu) iEtape = kEtapeFir;
            break;
        case kEtapeFir: EtapeFirCorrection(); break;
        default: break;
    }
}

// First stage: it designs the type when the table is on, and otherwise keeps the records written
// by SetParamFiltreSepare.
void CFiltrage12dB::EtapeConceptionBase() {
    if (iTableOn) {
        ConceptionType();
        // Copies for the base-rate impulse, and the switches of the cascade.
        tRecords[kRecImpulsion1] = tRecords[kRecSection1];
        tRecords[kRecImpulsion2] = tRecords[kRecSection2];
        iCascadeBande = iCascadeBandeConcue;
        iDeuxiemeSection = iDeuxiemeSectionConcue;
        if (iCascadeBandeConcue) {
            tSections[2].Cible(tRecords[kRecSection3]);
            if (iDeuxiemeSectionConcue) tSections[3].Cible(tRecords[kRecSection4]);
        }
    } else if (mRecherche.iTailleSinCard < 1) {
        // Hand-made designs (SetParamFiltreSepare) without a sinc: no correction.
        mRecherche.iLongCorrConcue = 0;
    }
    // With no correction length, the whole design completes in this one stage and AucuneCorrection
    // drops the FIR.
    if (mRecherche.iLongCorrConcue == 0) {
        mCorrection.AucuneCorrection();
        CommitConception();
        return;
    }
    // Correction stage 0: the windowed sinc.
    if (mRecherche.iTailleSinCard >= 1)
        mCorrection.CalculSinus(mRecherche.fDecalSinCard, mRecherche.iTailleSinCard);
    // With a correction, the sinc is computed now when a size is chosen, and the impulses follow
    // on the next call.
    iEtape = kEtapeImpulsions;
}

// Section 1 is always targeted, even when iIIROn ends up 0. The other sections are targeted only
// when their switch is set, so an unused section keeps its last targets. The switches and the
// output gain change here, together with the targets.
void CFiltrage12dB::CommitConception() {
    tSections[0].Cible(tRecords[kRecSection1]);
    if (iDeuxiemeSectionConcue) tSections[1].Cible(tRecords[kRecSection2]);
    if (iCascadeBandeConcue) {
        tSections[2].Cible(tRecords[kRecSection3]);
        if (iDeuxiemeSectionConcue) tSections[3].Cible(tRecords[kRecSection4]);
    }
    iDeuxiemeSection = iDeuxiemeSectionConcue;
    iCascadeBande = iCascadeBandeConcue;
    iIIROn = mRecherche.iIIROnConcu;
    fGainSortieCible = mRecherche.fGainSortieConcu;
    iEtape = kEtapeFinie;
}

void CFiltrage12dB::EtapeImpulsions() {
    // Base-rate impulse of section 1 (for the double bell, run through section
    // 2 as well); four-times-rate impulse through the four-times designs.
    const bool bDouble = iType == kTypeDoubleCloche;
    // Up to four four-times-rate records run in series: SurEch1 always, SurEch2 for the double
    // bell, then SurEch2, 3 and 4 for bits 1, 2 and 4 of iSurEchExtra. The nb < 4 test keeps the
    // array in bounds: a double bell with bits 1 and 2 set already has four entries, so SurEch4 is
    // dropped.
    const Coefficients12dB* tSurEch[4];
    int nb = 0;
    tSurEch[nb++] = &tRecords[kRecSurEch1];
    if (bDouble) tSurEch[nb++] = &tRecords[kRecSurEch2];
    if (iSurEchExtra & 1) tSurEch[nb++] = &tRecords[kRecSurEch2];
    if (iSurEchExtra & 2) tSurEch[nb++] = &tRecords[kRecSurEch3];
    if (iSurEchExtra & 4 && nb < 4) tSurEch[nb++] = &tRecords[kRecSurEch4];
    // The second base-rate impulse is passed only for a double bell whose second section is
    // designed, and null is passed otherwise.
    mCorrection.CalculImpulsions(tRecords[kRecImpulsion1],
                                 bDouble && iDeuxiemeSectionConcue ? &tRecords[kRecImpulsion2] : nullptr,
                                 tSurEch, nb, mRecherche.iLongCorrConcue, mRecherche.iTailleSinCard);
    // Skips the wait stage when the fade is already past its end.
    iEtape = mCorrection.PositionFondu() > CCorrectionFir::kFinFondu ? kEtapeFir : kEtapeAttenteFondu;
}

void CFiltrage12dB::CalculPonderationCorrection(float fTaux) {
    mCorrection.CalculPonderation(mRecherche.iLongCorrConcue, fTaux);
}

void CFiltrage12dB::EtapeFirCorrection() {
    // The window weighting is recomputed for the designed length and window rate before each FIR.
    CalculPonderationCorrection(mRecherche.fTauxFenetre);
    // In series (FIR after IIR and not held), the FIR is built with the section-1 impulse record,
    // and it gets null otherwise.
    const bool bSerie = iFIRSurIIR && !iMaintienFIR;
    mCorrection.CalculFir(mRecherche.iLongCorrConcue, mRecherche.iTailleSinCard,
                          bSerie ? &tRecords[kRecImpulsion1] : nullptr);
    CommitConception();
}

// Designs one base-rate record from mParamBase. Only section 1 with a correction also gets the
// four-times design from mParamSurEch. The Nyquist test runs before SetIIROn, so the base design
// already sees the IIR turned off.
void CFiltrage12dB::ConceptionSection(int iRecord) {
    if (mRecherche.iLongCorrConcue > 0 && iRecord == kRecSection1) {
        // A correction needs the four-times-rate design; a base design above
        // Nyquist leaves the response to the correction alone.
        if (mRecherche.mParamBase.fFreq > fFreqEch * 0.5f) mRecherche.iIIROnConcu = 0;
        const stParamConception& p = mRecherche.mParamSurEch;
        mConception.CalculCoefficientSurEch(p.fFreq, p.fQ1, p.fQ2, p.fGain, p.iCode,
                                            &tRecords[kRecSurEch1]);
        // The double bell runs the same four-times design twice, as it does at the base rate.
        if (iType == kTypeDoubleCloche) tRecords[kRecSurEch2] = tRecords[kRecSurEch1];
    }
    mConception.SetIIROn(mRecherche.iIIROnConcu);
    const stParamConception& p = mRecherche.mParamBase;
    mConception.CalculCoefficientIIR(p.fFreq, p.fQ1, p.fQ2, p.fGain, p.iCode, &tRecords[iRecord]);
}

void CFiltrage12dB::ConceptionType() {
    // The request goes to the lookup before the switch, so every lookup below reads the latched
    // frequency, Q and gain at this rate.
    mRecherche.Demande(fFreq, fQ, fGain, fFreqEch, iCorrectionOn);
    const int t = iType;
    // Types below kTypePasseHaut6, above kTypeLoudness, or equal to 4 return before the resets, so
    // the records, switches and correction length stay as they were.
    if (t < kTypePasseHaut6 || t == 4 || t > kTypeLoudness) return;  // no design: records kept
    // Band mode is on only for the band-pass types from kTypePasseBande6 to kTypePasseBande24.
    mConception.SetModeBande(t >= kTypePasseBande6 && t <= kTypePasseBande24 ? 1 : 0);
    mRecherche.fGainSortieConcu = 1.0f;
    iDeuxiemeSectionConcue = 0;
    iCascadeBandeConcue = 0;
    mRecherche.iIIROnConcu = 1;
    mRecherche.iLongCorrConcue = 0;
    // The band-pass high-pass sections take the Q capped at 1: a Q of 2.5 gives 1, and a Q of 0.5
    // stays 0.5.
    const float qBande = std::min(fQ, 1.0f);
    // A lookup run with the Q in force replaced by 1 for one section.
    auto avecQUn = [this](void (CRechercheConception::*recherche)()) {
        mRecherche.SetQ(kQPrisUn);
        (mRecherche.*recherche)();
        mRecherche.SetQ(fQ);
    };
    switch (t) {
        case kTypePasseHaut6:
            mRecherche.InitParamTableHp6();
            ConceptionSection(kRecSection1);
            break;
        case kTypePasseHaut12:
        case kTypePasseHaut24:
            mRecherche.ConceptionDirecte(kCodePasseHaut, fQ, fQ, fGain);
            ConceptionSection(kRecSection1);
            if (t == kTypePasseHaut24) {
                // The 24 dB high-pass adds a Butterworth-Q section after the first section, which
                // uses the requested Q.
                mRecherche.ConceptionDirecte(kCodePasseHaut, kQButterworth, kQButterworth, fGain);
                ConceptionSection(kRecSection2);
                iDeuxiemeSectionConcue = 1;
            }
            break;
        case kTypePasseBas6:
            mRecherche.InitParamTableLp6();
            ConceptionSection(kRecSection1);
            break;
        case kTypePasseBas12:
        case kTypePasseBas18:
        case kTypePasseBas24:
            mRecherche.InitParamTableLp();
            ConceptionSection(kRecSection1);
            if (t != kTypePasseBas12) {
                // The second section is a 6 dB lookup for 18 dB in all, or a 12 dB one for 24 dB,
                // both at Q 1.
                avecQUn(t == kTypePasseBas18 ? &CRechercheConception::InitParamTableLp6
                                             : &CRechercheConception::InitParamTableLp);
                ConceptionSection(kRecSection2);
                iDeuxiemeSectionConcue = 1;
            }
            break;
        case kTypePlateauHaut:
        case kTypePlateauBas:
        case kTypePlateauHautIIR:
        case kTypePlateauBasIIR:
            mRecherche.InitParamTableShelf(t == kTypePlateauBas || t == kTypePlateauBasIIR,
                                t >= kTypePlateauHautIIR);
            ConceptionSection(kRecSection1);
            break;
        case kTypeCloche:
            mRecherche.InitParamTableBell(false);
            ConceptionSection(kRecSection1);
            break;
        case kTypeDoubleCloche:
            mRecherche.InitParamTableBell(true);
            ConceptionSection(kRecSection1);
            // The double bell repeats the same section, so its second record is a copy and not a
            // separate design.
            tRecords[kRecSection2] = tRecords[kRecSection1];
            iDeuxiemeSectionConcue = 1;
            break;
        case kTypePasseBande6:
            mRecherche.InitParamTableLp6();
            ConceptionSection(kRecSection1);
            // The 6 dB band-pass cascades a 6 dB low-pass in section 1 with a 6 dB high-pass at Q
            // 1 and 0 gain in section 3.
            mRecherche.ConceptionDirecte(kCodePasseHaut6, 1.0f, 1.0f, 0.0f);
            ConceptionSection(kRecSection3);
            iCascadeBandeConcue = 1;
            break;
        case kTypePasseBande12:
            mRecherche.InitParamTableLp();
            ConceptionSection(kRecSection1);
            mRecherche.ConceptionDirecte(kCodePasseHaut, qBande, qBande, 0.0f);
            ConceptionSection(kRecSection3);
            iCascadeBandeConcue = 1;
            // The gain request becomes a linear output gain: 6 dB gives 10^0.3, about 1.995, and 0
            // dB gives 1.
            mRecherche.fGainSortieConcu = static_cast<float>(std::pow(10.0, fGain / 20.0));
            break;
        case kTypePasseBande18:
            mRecherche.InitParamTableLp();
            ConceptionSection(kRecSection1);
            mRecherche.InitParamTableLp6();
            ConceptionSection(kRecSection2);
            mRecherche.ConceptionDirecte(kCodePasseHaut, qBande, qBande, 0.0f);
            ConceptionSection(kRecSection3);
            mRecherche.ConceptionDirecte(kCodePasseHaut6, qBande, qBande, 0.0f);
            ConceptionSection(kRecSection4);
            iDeuxiemeSectionConcue = 1;
            iCascadeBandeConcue = 1;
            mRecherche.fGainSortieConcu = kGainBande18;
            break;
        case kTypePasseBande24:
            mRecherche.InitParamTableLp();
            ConceptionSection(kRecSection1);
            avecQUn(&CRechercheConception::InitParamTableLp);
            ConceptionSection(kRecSection2);
            mRecherche.ConceptionDirecte(kCodePasseHaut, qBande, qBande, 0.0f);
            ConceptionSection(kRecSection3);
            // Section 4 repeats the high-pass just designed, so the high side is two 12 dB
            // sections like the low side.
            ConceptionSection(kRecSection4);
            iDeuxiemeSectionConcue = 1;
            iCascadeBandeConcue = 1;
            break;
        case kTypeLoudness:
            mRecherche.InitParamTableLoud(0);
            ConceptionSection(kRecSection1);
            mRecherche.InitParamTableLoud(1);
            ConceptionSection(kRecSection2);
            iDeuxiemeSectionConcue = 1;
            break;
        default: break;
    }
    // Whatever correction length the lookups left is limited by LimiteCorrection here, after every
    // type's design.
    mRecherche.iLongCorrConcue = LimiteCorrection(mRecherche.iLongCorrConcue);
}
