/*
 * Routes control and audio between module outputs and inputs for the engine.
 * RechercheStructureEchange resolves a source id to an output exchange record,
 * InitStructureEchange hands that record to the input named by a destination id, and
 * InitAmountStructureEchange sets the link's amount under the key base plus source.
 * GestionConnection runs these steps for one voice or for all voices and reports each completed
 * step to the observer. Play-mode changes silence the keyboard and may rerun the pin-matrix
 * analysis before the keyboard is reprogrammed. The keyboard-to-sequencer coupling switches the
 * play mode and three fixed links in and out together.
 */
#include "engine/CAlgoViv3.h"

#include <cmath>
#include <initializer_list>

#include "dsp/modules/OutilsSignal.h"

// CAlgoViv3: the play modes, the connections between module outputs and
// inputs, the engine's own records and ports, the pin matrices and the
// keyboard-to-sequencer coupling.

// ---------------------------------------------------------------- play modes

void CAlgoViv3::SelectModeJeux(int iMode, int iClav, int iVoixParNote) {
    // Only values the keyboard and the voice groups can hold are kept.
    iMode = BorneSure(iMode, 0, kModeAffectationMax);
    // Voices per note is kept to at least 1. The keyboard number is passed on as given.
    iVoixParNote = BorneSure(iVoixParNote, 1, kVoixParNoteMax);
    // Until bModeJeuEnPlace is set, even an unchanged request goes through, so the first call
    // always programs the keyboard.
    if (bModeJeuEnPlace && iMode == iModeAffectation && iClav == iClavier && iVoixParNote == iVoixParNoteDemande)
        return;
    iModeAffectation = iMode;
    iClavier = iClav;
    iVoixParNoteDemande = iVoixParNote;
    ProgModeJeuxInterne();
}

void CAlgoViv3::SetSeqTriphonique(int iFlag) {
    // The flag it holds changes nothing: the notes that sound go on (the
    // play-mode group sends it with every index of the group).
    const int f = iFlag != 0 ? 1 : 0;
    if (bModeJeuEnPlace && f == iTriphoniqueDemande) return;
    iTriphoniqueDemande = f;
    // The matrices are reanalysed only when the requested flag differs from the one the last
    // analysis used. AnalyseInterne then marks the flag as applied.
    if (iTriphoniqueDemande != iTriphoniqueApplique) AnalyseInterne();
    ProgModeJeuxInterne();
}

void CAlgoViv3::ProgModeJeux() {
    ProgModeJeuxInterne();
}

// The steps run in this order: silence, then analysis, then keyboard programming. TypeClavier must
// receive the voices-per-note value that the analysis has just marked as applied.
void CAlgoViv3::ProgModeJeuxInterne() {
    // All notes are turned off and every voice's envelopes are stopped first, so no note started
    // under the old mode keeps sounding under the new one.
    mClaviers.TraitementNote(stNote{kNoteToutesOff, 0, 0, 0});
    for (CSem& s : tVoies) s.StopEnveloppes();
    // Reanalysis copies the requested voices per note into iVoixParNoteApplique. Without it,
    // TypeClavier would get the previous value.
    if (iVoixParNoteDemande != iVoixParNoteApplique) AnalyseInterne();
    mClaviers.TypeClavier(iClavier, iModeAffectation, iVoixParNoteApplique);
    mClaviers.SetModeTriphonique(iClavier, iTriphoniqueDemande);
    bModeJeuEnPlace = true;
    PublieTouches();
}

void CAlgoViv3::SetNbrPolyphonie(int n) {
    // Polyphony is held between 1 and kNbVoies, and a request for the current size does nothing.
    n = BorneSure(n, 1, kNbVoies);
    if (n == iPolyphonie) return;
    if (n < iPolyphonie) {
        // Shrinking frees slots of keyboard 0 from the top down. For example, going from 4 to 2
        // releases slot 3, then slot 2.
        while (iPolyphonie > n) {
            --iPolyphonie;
            mClaviers.LiberationSEM(0, iPolyphonie);
        }
    } else {
        // Growing assigns only the slots that are not already assigned, so a slot held from before
        // is not assigned twice.
        for (int p = iPolyphonie; p < n; ++p)
            if (!mClaviers.IsAlreadyAffected(0, p)) mClaviers.AffectationSEM(0, p);
    }
    iPolyphonie = n;
}

// ---------------------------------------------------------------- connections

void CAlgoViv3::ConnexionInterne(int iSource, int iDestination, float fAmount, int iVoie) {
    // Connects and sets the amount in one call, with key base 0, so the key is the source id
    // itself. An unknown source changes nothing.
    stEchangeAudio* r = RechercheStructureEchange(iSource, iVoie);
    if (r == nullptr) return;
    InitStructureEchange(iDestination, iSource, r, iVoie, 0, 0);
    InitAmountStructureEchange(iDestination, iSource, 0, fAmount, iVoie);
}

stEchangeAudio* CAlgoViv3::RechercheStructureEchange(int iSource, int iVoie) {
    if (!EstVoie(iVoie)) return nullptr;
    // Ids outside the engine's own range name outputs of the voice modules and are looked up in
    // that voice.
    if (iSource < kSrcPremierClavier || iSource > kSrcDerniere) return tVoies[iVoie].RechercheStructureEchange(iSource);
    switch (iSource) {
        // Keyboard outputs are always read from keyboard 0, once per voice.
        case 42: return mClaviers.GetStructureEchangeSortie(CClavier::kSortieMolette, 0, iVoie);
        case 44: return mClaviers.GetStructureEchangeSortie(CClavier::kSortiePitchBend, 0, iVoie);
        case 45: return mClaviers.GetStructureEchangeSortie(CClavier::kSortieControleLibre, 0, iVoie);
        case 46: return mClaviers.GetStructureEchangeSortie(CClavier::kSortieFootSwitch, 0, iVoie);
        case 52: return mClaviers.GetStructureEchangeSortie(CGestionClaviers::kSortieAfterTouch, 0, iVoie);
        case 53: return mClaviers.GetStructureEchangeSortie(CGestionClaviers::kSortieTrigger, 0, iVoie);
        case 54: return mClaviers.GetStructureEchangeSortie(CGestionClaviers::kSortieGate, 0, iVoie);
        case 55: return mClaviers.GetStructureEchangeSortie(CGestionClaviers::kSortieVelocite, 0, iVoie);
        case 56: case 57: case 58: case 59:
            // Ids 56 to 59 map in order onto the four follower outputs starting at kSortieSuivi1;
            // for example, 57 gives kSortieSuivi1 + 1.
            return mClaviers.GetStructureEchangeSortie(CGestionClaviers::kSortieSuivi1 + iSource - 56, 0, iVoie);
        case 60: case 61: case 62: case 63:
            // In the same way, ids 60 to 63 map to the keyboard trigger output and the three
            // outputs after it.
            return mClaviers.GetStructureEchangeSortie(CClavier::kSortieTriggClavier + iSource - 60, 0, iVoie);
        case 67: case 68: case 69: case 70: case 71: case 90: case 91: case 95:
            // These ids lie inside the engine range but still belong to the voice modules.
            return tVoies[iVoie].RechercheStructureEchange(iSource);
        // Each voice has its own colour filter, so the voice index picks the filter.
        case kSrcFiltreCouleur: return tFiltresCouleur[iVoie].GetStructureEchangeSortie();
        case 99: case 100: case 101: return mBruit.GetStructureEchangeSortie(iSource - kSrcBruit, iVoie);
        // The audio inputs and joystick axes are engine-wide records. The voice is ignored, and
        // each lookup counts one more user of the record.
        case kSrcEntree1: return GetStructureSortie(kSortieEntree1);
        case kSrcEntree2: return GetStructureSortie(kSortieEntree2);
        case kSrcReverb: return mReverb.GetStructureEchangeSortie();
        case kSrcRingMod: return mRingMod.GetStructureEchangeSortie();
        case kSrcJoystickV: return GetStructureSortie(kSortieJoystickV);
        case kSrcJoystickH: return GetStructureSortie(kSortieJoystickH);
        case kSrcPitchTracker: return mPitchTracker.GetStructureEchangeSortie();
        case kSrcTransientImpulsion: return mTransientTracker.GetStructureEchangeSortie(CTransientTracker::kSortieSuiveur);
        case kSrcTransientTrigger: return mTransientTracker.GetStructureEchangeSortie(CTransientTracker::kSortieTrigger);
        case kSrcEnvFollower: return mEnvFollower.GetStructureEchangeSortie();
        default: break;
    }
    // Any other id from kSrcSequenceur up maps onto the sequencer outputs counted from
    // kSortieValeur; for example, kSrcSequenceur + 2 gives kSortieValeur + 2. Every remaining id
    // yields null.
    if (iSource >= kSrcSequenceur)
        return mSequenceur.GetStructureEchangeSortie(CSeqRiv256::kSortieValeur + iSource - kSrcSequenceur);
    return nullptr;
}

// Mirrors RechercheStructureEchange id by id, so an output claimed by a lookup is released through
// the same module that supplied it.
void CAlgoViv3::LibereStructureEchangeSortie(int iSource, int iVoie) {
    if (!EstVoie(iVoie)) return;
    if (iSource < kSrcPremierClavier || iSource > kSrcDerniere) {
        tVoies[iVoie].LibereStructureEchangeSortie(iSource);
        return;
    }
    switch (iSource) {
        case 42: mClaviers.LibereStructureEchangeSortie(CClavier::kSortieMolette, 0, iVoie); return;
        case 44: mClaviers.LibereStructureEchangeSortie(CClavier::kSortiePitchBend, 0, iVoie); return;
        case 45: mClaviers.LibereStructureEchangeSortie(CClavier::kSortieControleLibre, 0, iVoie); return;
        case 46: mClaviers.LibereStructureEchangeSortie(CClavier::kSortieFootSwitch, 0, iVoie); return;
        case 52: mClaviers.LibereStructureEchangeSortie(CGestionClaviers::kSortieAfterTouch, 0, iVoie); return;
        case 53: mClaviers.LibereStructureEchangeSortie(CGestionClaviers::kSortieTrigger, 0, iVoie); return;
        case 54: mClaviers.LibereStructureEchangeSortie(CGestionClaviers::kSortieGate, 0, iVoie); return;
        case 55: mClaviers.LibereStructureEchangeSortie(CGestionClaviers::kSortieVelocite, 0, iVoie); return;
        case 56: case 57: case 58: case 59:
            mClaviers.LibereStructureEchangeSortie(CGestionClaviers::kSortieSuivi1 + iSource - 56, 0, iVoie);
            return;
        case 60: case 61: case 62: case 63:
            mClaviers.LibereStructureEchangeSortie(CClavier::kSortieTriggClavier + iSource - 60, 0, iVoie);
            return;
        case 67: case 68: case 69: case 70: case 71: case 90: case 91: case 95:
            tVoies[iVoie].LibereStructureEchangeSortie(iSource);
            return;
        case kSrcFiltreCouleur: tFiltresCouleur[iVoie].LibereStructureEchangeSortie(); return;
        case 99: case 100: case 101: mBruit.LibereStructureEchangeSortie(iSource - kSrcBruit, iVoie); return;
        case kSrcEntree1: LibereStructureSortie(kSortieEntree1); return;
        case kSrcEntree2: LibereStructureSortie(kSortieEntree2); return;
        case kSrcReverb: mReverb.LibereStructureEchangeSortie(); return;
        case kSrcRingMod: mRingMod.LibereStructureEchangeSortie(); return;
        case kSrcJoystickV: LibereStructureSortie(kSortieJoystickV); return;
        case kSrcJoystickH: LibereStructureSortie(kSortieJoystickH); return;
        case kSrcPitchTracker: mPitchTracker.LibereStructureEchangeSortie(); return;
        case kSrcTransientImpulsion: mTransientTracker.LibereStructureEchangeSortie(CTransientTracker::kSortieSuiveur); return;
        case kSrcTransientTrigger: mTransientTracker.LibereStructureEchangeSortie(CTransientTracker::kSortieTrigger); return;
        case kSrcEnvFollower: mEnvFollower.LibereStructureEchangeSortie(); return;
        default: break;
    }
    if (iSource >= kSrcSequenceur)
        mSequenceur.LibereStructureEchangeSortie(CSeqRiv256::kSortieValeur + iSource - kSrcSequenceur);
}

// Maps an engine output id to its record. Only the two inputs and the two joystick axes have one;
// any other id gives null.
CAlgoViv3::stSortieMoteur* CAlgoViv3::SortieMoteur(int iSortie) {
    switch (iSortie) {
        case kSortieEntree1: return &tSortiesEntree[0];
        case kSortieEntree2: return &tSortiesEntree[1];
        case kSortieJoystickV: return &tSortiesJoystick[0];
        case kSortieJoystickH: return &tSortiesJoystick[1];
        default: return nullptr;
    }
}

stEchangeAudio* CAlgoViv3::GetStructureSortie(int iSortie) {
    stSortieMoteur* s = SortieMoteur(iSortie);
    if (s == nullptr) return nullptr;
    // Each lookup adds one user and flags the record as both used and written.
    if (++s->iNbUtilisateurs > 0) s->iUtilisee = s->iEcrite = 1;
    return &s->sEchange;
}

void CAlgoViv3::LibereStructureSortie(int iSortie) {
    stSortieMoteur* s = SortieMoteur(iSortie);
    if (s == nullptr) return;
    // The count never drops below zero. The used flag clears only when the last user leaves, and
    // the written flag is left as it is.
    if (--s->iNbUtilisateurs <= 0) {
        s->iNbUtilisateurs = 0;
        s->iUtilisee = 0;
    }
}

CAlgoViv3::tPortMoteur* CAlgoViv3::PortMoteur(int iPort, int iVoie) {
    // An out-of-range voice falls back to voice 0 instead of failing.
    if (!EstVoie(iVoie)) iVoie = 0;
    switch (iPort) {
        case kPortCanal1: return &tListes[kListeCanal1].tVoies[iVoie];
        case kPortCanal2: return &tListes[kListeCanal2].tVoies[iVoie];
        // The meter and the two engine level ports are single ports shared by all voices. The
        // other ports pick the voice's slot in their mixing list.
        case kPortVuMetre: return &mPortVuMetre;
        case kPortReverbEntree: return &tListes[kListeReverbEntree].tVoies[iVoie];
        case kPortReverbModulation: return &tListes[kListeReverbModulation].tVoies[iVoie];
        case kPortRing1: return &tListes[kListeRing1].tVoies[iVoie];
        case kPortRing2: return &tListes[kListeRing2].tVoies[iVoie];
        case kPortNiveau1: return &tListes[kListeNiveau1].tVoies[iVoie];
        case kPortNiveau1Moteur: return &mPortNiveau1;
        case kPortNiveau2: return &tListes[kListeNiveau2].tVoies[iVoie];
        case kPortNiveau2Moteur: return &mPortNiveau2;
        case kPortDelai1: return &tListes[kListeDelai1].tVoies[iVoie];
        case kPortDelai2: return &tListes[kListeDelai2].tVoies[iVoie];
        default: return nullptr;
    }
}

namespace {
// Engine input port of a destination id that names an engine list, else 0.
int PortDeDestination(int iDestination) {
    switch (iDestination) {
        case CAlgoViv3::kDstVuMetre: return CAlgoViv3::kPortVuMetre;
        case CAlgoViv3::kDstCanal1: return CAlgoViv3::kPortCanal1;
        case CAlgoViv3::kDstCanal2: return CAlgoViv3::kPortCanal2;
        case CAlgoViv3::kDstReverbEntree: return CAlgoViv3::kPortReverbEntree;
        case CAlgoViv3::kDstReverbModulation: return CAlgoViv3::kPortReverbModulation;
        case CAlgoViv3::kDstRing1: return CAlgoViv3::kPortRing1;
        case CAlgoViv3::kDstRing2: return CAlgoViv3::kPortRing2;
        case CAlgoViv3::kDstNiveau1: return CAlgoViv3::kPortNiveau1;
        case CAlgoViv3::kDstNiveau1Moteur: return CAlgoViv3::kPortNiveau1Moteur;
        case CAlgoViv3::kDstNiveau2: return CAlgoViv3::kPortNiveau2;
        case CAlgoViv3::kDstNiveau2Moteur: return CAlgoViv3::kPortNiveau2Moteur;
        case CAlgoViv3::kDstDelai1: return CAlgoViv3::kPortDelai1;
        case CAlgoViv3::kDstDelai2: return CAlgoViv3::kPortDelai2;
        default: return 0;
    }
}
}  // namespace

void CAlgoViv3::InitStructureEchange(int iDestination, int iCle, stEchangeAudio* pSource, int iVoie,
                                     int iBipolaire, int iAdditif) {
    // A null source or an invalid voice connects nothing.
    if (pSource == nullptr || !EstVoie(iVoie)) return;
    switch (iDestination) {
        // Modules with their own inputs take the link directly, together with its bipolar and
        // additive flags.
        case kDstCouleurBruit: mBruit.ConnectionEntree(CNoise::kPortCouleur, pSource, iCle, iVoie, iBipolaire, iAdditif); return;
        case kDstNiveauBruit: mBruit.ConnectionEntree(CNoise::kPortNiveau, pSource, iCle, iVoie, iBipolaire, iAdditif); return;
        case kDstFiltreCouleur: tFiltresCouleur[iVoie].ConnectionEntree(0, pSource, iCle, iBipolaire, iAdditif); return;
        case kDstReverbPort1: mReverb.ConnectionEntree(1, pSource, iCle, iBipolaire, iAdditif); return;
        case kDstReverbPort0: mReverb.ConnectionEntree(0, pSource, iCle, iBipolaire, iAdditif); return;
        case kDstRingPort0: mRingMod.ConnectionEntree(0, pSource, iCle, iBipolaire, iAdditif); return;
        case kDstRingPort1: mRingMod.ConnectionEntree(1, pSource, iCle, iBipolaire, iAdditif); return;
        case kDstSeqPorte: mSequenceur.ConnectionEntree(CSeqRiv256::kPortPorte, pSource, iCle, iBipolaire, iAdditif); return;
        case kDstSeqValeurA: mSequenceur.ConnectionEntree(CSeqRiv256::kPortValeurA, pSource, iCle, iBipolaire, iAdditif); return;
        case kDstSeqValeurB: mSequenceur.ConnectionEntree(CSeqRiv256::kPortValeurB, pSource, iCle, iBipolaire, iAdditif); return;
        case kDstSeqDepart: mSequenceur.ConnectionEntree(CSeqRiv256::kPortDepart, pSource, iCle, iBipolaire, iAdditif); return;
        case kDstSeqArret: mSequenceur.ConnectionEntree(CSeqRiv256::kPortArret, pSource, iCle, iBipolaire, iAdditif); return;
        case kDstSeqReset: mSequenceur.ConnectionEntree(CSeqRiv256::kPortReset, pSource, iCle, iBipolaire, iAdditif); return;
        case kDstDelaiPort0: mDelai.ConnectionEntree(0, pSource, iCle, iBipolaire, iAdditif); return;
        case kDstDelaiPort1: mDelai.ConnectionEntree(1, pSource, iCle, iBipolaire, iAdditif); return;
        default: break;
    }
    // A destination that names an engine list becomes a slot on that port. The bipolar and
    // additive flags are not passed on; the slot always gets 0, 0.
    if (const int port = PortDeDestination(iDestination)) {
        PortMoteur(port, iVoie)->Ajoute(pSource, iCle, 0, 0);
        // These counters track the links on each level port. EtageSortie mixes the level buses
        // into the output gains only while the matching counter is nonzero.
        if (iDestination == kDstNiveau1 || iDestination == kDstNiveau1Moteur) ++tCompteurNiveau[0];
        if (iDestination == kDstNiveau2 || iDestination == kDstNiveau2Moteur) ++tCompteurNiveau[1];
        return;
    }
    // Any other destination id is handed to the voice.
    tVoies[iVoie].InitStructureEchange(iDestination, iCle, pSource, iBipolaire, iAdditif);
}

void CAlgoViv3::InitAmountStructureEchange(int iDestination, int iSource, int iBaseCle, float fAmount,
                                           int iVoie) {
    if (!EstVoie(iVoie)) return;
    // The key is base plus source, the same key GestionConnection gives InitStructureEchange, so
    // the amount reaches the link it belongs to.
    const int cle = iBaseCle + iSource;
    switch (iDestination) {
        // Only the noise level port takes an amount in this switch. The noise colour port and the
        // sequencer gate have no case here and fall through to the checks below.
        case kDstNiveauBruit: mBruit.AmountConnectionEntree(cle, CNoise::kPortNiveau, 0, fAmount, iVoie); return;
        case kDstFiltreCouleur: tFiltresCouleur[iVoie].AmountConnectionEntree(cle, 0, 0, fAmount); return;
        case kDstReverbPort1: mReverb.AmountConnectionEntree(cle, 1, 0, fAmount); return;
        case kDstReverbPort0: mReverb.AmountConnectionEntree(cle, 0, 0, fAmount); return;
        case kDstRingPort0: mRingMod.AmountConnectionEntree(cle, 0, 0, fAmount); return;
        case kDstRingPort1: mRingMod.AmountConnectionEntree(cle, 1, 0, fAmount); return;
        case kDstSeqValeurA: mSequenceur.AmountConnectionEntree(cle, CSeqRiv256::kPortValeurA, 0, fAmount); return;
        case kDstSeqValeurB: mSequenceur.AmountConnectionEntree(cle, CSeqRiv256::kPortValeurB, 0, fAmount); return;
        case kDstSeqDepart: mSequenceur.AmountConnectionEntree(cle, CSeqRiv256::kPortDepart, 0, fAmount); return;
        case kDstSeqArret: mSequenceur.AmountConnectionEntree(cle, CSeqRiv256::kPortArret, 0, fAmount); return;
        case kDstSeqReset: mSequenceur.AmountConnectionEntree(cle, CSeqRiv256::kPortReset, 0, fAmount); return;
        case kDstDelaiPort0: mDelai.AmountConnectionEntree(cle, 0, 0, fAmount); return;
        case kDstDelaiPort1: mDelai.AmountConnectionEntree(cle, 1, 0, fAmount); return;
        default: break;
    }
    if (const int port = PortDeDestination(iDestination)) {
        // The engine-wide level ports exist only on voice 0, so their amount is set there
        // whichever voice was asked.
        AmountConnectionEntree(cle, port, fAmount, port == kPortNiveau1Moteur || port == kPortNiveau2Moteur ? 0 : iVoie);
        return;
    }
    // The voice ignores the ids it does not have (104 and 165 among them).
    tVoies[iVoie].InitAmountStructureEchange(iDestination, iSource, iBaseCle, fAmount, 0, 0);
}

// Disconnection follows the same routing as InitStructureEchange, by destination and key.
void CAlgoViv3::LibereStructureEchangeEntree(int iDestination, int iCle, int iVoie) {
    if (!EstVoie(iVoie)) return;
    switch (iDestination) {
        case kDstCouleurBruit: mBruit.DeconnectionEntree(CNoise::kPortCouleur, iCle, iVoie); return;
        case kDstNiveauBruit: mBruit.DeconnectionEntree(CNoise::kPortNiveau, iCle, iVoie); return;
        case kDstFiltreCouleur: tFiltresCouleur[iVoie].DeconnectionEntree(0, iCle); return;
        case kDstReverbPort1: mReverb.DeconnectionEntree(1, iCle); return;
        case kDstReverbPort0: mReverb.DeconnectionEntree(0, iCle); return;
        case kDstRingPort0: mRingMod.DeconnectionEntree(0, iCle); return;
        case kDstRingPort1: mRingMod.DeconnectionEntree(1, iCle); return;
        case kDstSeqPorte: mSequenceur.DeconnectionEntree(CSeqRiv256::kPortPorte, iCle); return;
        case kDstSeqValeurA: mSequenceur.DeconnectionEntree(CSeqRiv256::kPortValeurA, iCle); return;
        case kDstSeqValeurB: mSequenceur.DeconnectionEntree(CSeqRiv256::kPortValeurB, iCle); return;
        case kDstSeqDepart: mSequenceur.DeconnectionEntree(CSeqRiv256::kPortDepart, iCle); return;
        case kDstSeqArret: mSequenceur.DeconnectionEntree(CSeqRiv256::kPortArret, iCle); return;
        case kDstSeqReset: mSequenceur.DeconnectionEntree(CSeqRiv256::kPortReset, iCle); return;
        case kDstDelaiPort0: mDelai.DeconnectionEntree(0, iCle); return;
        case kDstDelaiPort1: mDelai.DeconnectionEntree(1, iCle); return;
        default: break;
    }
    if (const int port = PortDeDestination(iDestination)) {
        DeconnectionEntree(port, iCle, port == kPortNiveau1Moteur || port == kPortNiveau2Moteur ? 0 : iVoie);
        return;
    }
    tVoies[iVoie].LibereStructureEchangeEntree(iDestination, iCle);
}

void CAlgoViv3::AmountConnectionEntree(int iCle, int iPort, float fAmount, int iVoie) {
    // A port id that PortMoteur does not know is ignored.
    if (tPortMoteur* p = PortMoteur(iPort, iVoie)) p->SetAmount(iCle, fAmount);
}

void CAlgoViv3::DeconnectionEntree(int iPort, int iCle, int iVoie) {
    tPortMoteur* p = PortMoteur(iPort, iVoie);
    if (p == nullptr) return;
    p->Retire(iCle);
    int* compteur = nullptr;
    if (iPort == kPortNiveau1 || iPort == kPortNiveau1Moteur) compteur = &tCompteurNiveau[0];
    if (iPort == kPortNiveau2 || iPort == kPortNiveau2Moteur) compteur = &tCompteurNiveau[1];
    // The counter stays at zero or above, so an extra disconnection cannot make it negative.
    if (compteur != nullptr && *compteur > 0) --*compteur;
}

// ---------------------------------------------------------------- connection requests

void CAlgoViv3::GestionConnection(int iAction, int iSource, int iDestination, float fAmount, int iBaseCle,
                                  int iVoie) {
    // -1 marks an unset source or destination. A negative voice means every voice from 0 to
    // kNbVoies - 1, while any voice from kNbVoies up is refused.
    if (iSource == -1 || iDestination == -1 || iVoie >= kNbVoies) return;
    // Disconnection needs real ids on both sides, because it releases the output it names.
    if (iAction == kDeconnecte && (iSource < 0 || iDestination < 0)) return;
    const int premiere = iVoie < 0 ? 0 : iVoie;
    const int fin = iVoie < 0 ? kNbVoies : iVoie + 1;
    // For example, base 100 and source 5 give key 105 for both the link and its amount.
    const int cle = iBaseCle + iSource;
    for (int v = premiere; v < fin; ++v) {
        switch (iAction) {
            case kDeconnecte:
                // The input is detached first, then one user of the source output is released for
                // this voice.
                LibereStructureEchangeEntree(iDestination, cle, v);
                LibereStructureEchangeSortie(iSource, v);
                break;
            case kConnecte: {
                stEchangeAudio* r = RechercheStructureEchange(iSource, v);
                // The continue also skips the observer for this voice, so the observer hears only
                // of links that were actually made.
                if (r == nullptr) continue;  // no such output for this voice
                InitStructureEchange(iDestination, cle, r, v, 0, 0);
                break;
            }
            case kAmount:
                InitAmountStructureEchange(iDestination, iSource, iBaseCle, fAmount, v);
                break;
            default:
                // An unknown action stops at the first voice, and nothing reaches the observer.
                return;
        }
        // The observer gets each completed step once per voice, with that voice's index rather
        // than -1.
        if (pObservateur != nullptr) pObservateur->GestionConnection(iAction, iSource, iDestination, fAmount, iBaseCle, v);
    }
}

// ---------------------------------------------------------------- pin matrices

void CAlgoViv3::AnalyseInterne() {
    // After the analysis, the requested voices per note and three-note flag count as applied.
    // These applied values are what ProgModeJeuxInterne and SetSeqTriphonique compare against.
    mMatrices.Analyse(*this, ModeApplique(), ModeDemande());
    iVoixParNoteApplique = iVoixParNoteDemande;
    iTriphoniqueApplique = iTriphoniqueDemande;
}

void CAlgoViv3::AnalyseMatriceSwitch() {
    AnalyseInterne();
}

void CAlgoViv3::OuvreLot() {
    // Batches nest, and only the outermost OuvreLot makes the matrices hold back amount changes.
    if (iProfondeurLot++ == 0) mMatrices.RetientAmounts(true);
}

void CAlgoViv3::FermeLot() {
    // A close without a matching open is ignored. Only the close that brings the depth back to 0
    // releases the held amounts and sends them.
    if (iProfondeurLot <= 0 || --iProfondeurLot > 0) return;
    mMatrices.RetientAmounts(false);
    EnvoieAmountsRetenus();
}

void CAlgoViv3::SetMatriceSwitch(int iMatrice, const float* pValeurs, int iLignes, int iColonnes) {
    // Each of these setters reanalyses only when the matrix code reports a change.
    if (mMatrices.SetMatrice(iMatrice, pValeurs, iLignes, iColonnes)) AnalyseInterne();
}

void CAlgoViv3::SetMenuSource(int iSlot, int iChoix) {
    if (mMatrices.SetMenuSource(iSlot, iChoix)) AnalyseInterne();
}

void CAlgoViv3::SetMenuDestination(int iSlot, int iChoix) {
    if (mMatrices.SetMenuDestination(iSlot, iChoix)) AnalyseInterne();
}

namespace {
// Built-in links of the keyboard-to-sequencer coupling (matrix code 0, voice
// 0): keyboard trigger to the sequencer's gate and record input, its pitch
// and velocity copies to the recorded values A and B.
constexpr int kLiensCouplage[3][2] = {{CAlgoViv3::kSrcTriggClavier, CAlgoViv3::kDstSeqPorte},
                                      {CAlgoViv3::kSrcTriggClavier + 1, CAlgoViv3::kDstSeqValeurA},
                                      {CAlgoViv3::kSrcTriggClavier + 2, CAlgoViv3::kDstSeqValeurB}};
}  // namespace

void CAlgoViv3::SetSeqClavier(int iOn) {
    if (iOn != 0) {
        if (iCouplageClavier != 0) return;
        // The current mode is saved so that switching off can restore it. A second "on" without an
        // "off" is ignored, so the saved mode is never overwritten by the coupling mode.
        iModeAffectationSauve = iModeAffectation;
        iModeAffectation = kModeAffectationCouplage;
        ProgModeJeuxInterne();
        mSequenceur.SetKeybConnecte(1);
        // The keyboard's matrix links are suspended before the coupling links are made on voice 0.
        mMatrices.SuspendClavier(*this, ModeApplique());
        for (const auto& l : kLiensCouplage) GestionConnection(kConnecte, l[0], l[1], 0.0f, 0, 0);
        // Only the two value links get amount 1; the gate link at index 0 gets no amount request.
        for (int i = 1; i < 3; ++i) GestionConnection(kAmount, kLiensCouplage[i][0], kLiensCouplage[i][1], 1.0f, 0, 0);
        // While coupled, the first glide argument is 0. Switching off passes tGlisseCouplage[0]
        // back in its place.
        mClaviers.SetPortamentoOnOff(0, tGlisseCouplage[1], -1);
        iCouplageClavier = 1;
    } else {
        if (iCouplageClavier == 0) return;
        iModeAffectation = iModeAffectationSauve;
        ProgModeJeuxInterne();
        mSequenceur.SetKeybConnecte(0);
        // Switching off undoes the coupling in reverse order: the links are removed before the
        // keyboard's matrix links are restored.
        for (const auto& l : kLiensCouplage) GestionConnection(kDeconnecte, l[0], l[1], 0.0f, 0, 0);
        mMatrices.RetablitClavier(*this, ModeApplique());
        mClaviers.SetPortamentoOnOff(tGlisseCouplage[0], tGlisseCouplage[1], -1);
        iCouplageClavier = 0;
    }
}

void CAlgoViv3::SetPitchBendRange(float fDemiTons) {
    // A NaN or infinite range is ignored, and the previous range stays in effect.
    if (!std::isfinite(fDemiTons)) return;
    fPitchBend = fDemiTons;
    // The range becomes the pitch-bend amount on the three oscillator pitch inputs of every voice.
    // That makes 3 × kNbVoies amount requests, each reported to the observer.
    for (int v = 0; v < kNbVoies; ++v)
        for (int d : {kDstOsc1Pitch, kDstOsc2Pitch, kDstOsc3Pitch}) GestionConnection(kAmount, kSrcPitchBend, d, fDemiTons, 0, v);
}
