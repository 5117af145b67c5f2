/*
 * Declares only pure virtual setters, with no state or code of its own, grouped by the part of the
 * engine they reach. Every member returns void, so no setter can hand a refusal or a result back
 * to the parameter application. A class that stands in for the engine must override every one of
 * them before it can be created, and a recording double does so to keep what each call was given.
 */
#pragma once

// The engine setters the parameter application calls, with the engine's own
// signatures: the application runs over the engine itself (CAlgoViv3, calls
// made directly) or over this interface, through which a recording double
// stands in for the engine in tests. Nothing of the engine is included here.
class CInterfaceReglagesMoteur {
public:
    // Virtual so that an engine or a double deleted through a pointer to this interface runs its
    // own destructor.
    virtual ~CInterfaceReglagesMoteur() = default;

    // ---------------------------------------------------------------- voices
    virtual void SetOscillateurCoarseTune(int n, float fValeur) = 0;
    virtual void SetOscillateurRange(int n, int iCode) = 0;
    virtual void SetOscillateurWidth(int n, float fLargeur) = 0;
    virtual void SetOscillateurLevel(int n, float fNiveau, int iSortie) = 0;
    virtual void SetEnveloppeType(int n, int a, int b, int c) = 0;
    virtual void SetEnveloppeAttaque(int n, float fMs) = 0;
    virtual void SetEnveloppeOn(int n, float fMs) = 0;
    virtual void SetEnveloppeDecay(int n, float fMs) = 0;
    virtual void SetEnveloppeSustain(int n, float fNiveau) = 0;
    virtual void SetEnveloppeRelease(int n, float fMs) = 0;
    virtual void SetEnveloppeOff(int n, float fMs) = 0;
    virtual void SetEnveloppeLevel(int n, float fNiveau) = 0;
    virtual void SetVCALevel(int n, float fNiveau) = 0;
    virtual void SetGeneralTune(float fRapport) = 0;
    virtual void SetDetune(float fProfondeur) = 0;
    virtual void SetFltFactor4(int iOn) = 0;
    virtual void SetFiltreDynamique(int iType, float fFrequence, float fResonance, float a, float b) = 0;
    virtual void SetSampleAndHold(float f1, int i1, float f2, int i2, float f3) = 0;
    virtual void SetLfoWave(int iForme, float a, float b, float c, float d) = 0;
    virtual void SetLfoFreq(float f, int i1, float g, int i2) = 0;
    virtual void SetVoltageProcessor(int i1, int i2, float f1, float f2, float f3) = 0;

    // ---------------------------------------------------------------- global modules and engine fields
    virtual void SetCouleurNoise(float fCouleur, float fGainDb) = 0;
    virtual void SetLevelNoise(float fNiveau) = 0;
    virtual void SetGainRingMod(float fGain) = 0;
    virtual void SetRingModDC(int iOn) = 0;
    virtual void SetGainReverbe(float fMix, float fNiveau, int iMode) = 0;
    virtual void SetLevelEntreeVoie(float fNiveau, int iCanal) = 0;
    virtual void SetGateEntree(float fSeuilDb, float fOuvertureDb, float fFermetureDb, float fAttaqueMs,
                               float fReleaseMs) = 0;
    virtual void SetPitchTracker(float fQualite, float fZero, int iCodeOctave, int iAccroche, float fNiveauDb) = 0;
    virtual void SetPitchTrackerAlgo(float fBasse, float fHaute, int iAlgo) = 0;
    virtual void SetTransientTracker(float a, float b, float c, float d) = 0;
    virtual void SetEnvFollow(float fAttaqueMs, float fReleaseMs, float fNiveau) = 0;
    virtual void SetPanSynthese(float fPan1, float fPan2) = 0;
    virtual void SetGainOut(float fGain, float fGainCanal1, float fGainCanal2) = 0;
    virtual void SetFreqFiltreOut(int iCanal, float fFreq, int iMode) = 0;
    virtual void SetStick(float fHorizontal, float fVertical) = 0;
    virtual void SetByPass(int iOn) = 0;
    virtual void SetTempsDelai(float fTemps1, float fTemps2, float fFacteur1, float fFacteur2, float fTempo,
                               int iSync) = 0;
    virtual void SetLevelDelai(float fRetour1, float fRetour2) = 0;
    virtual void SetDryWetDelai(float fMix, int iOn) = 0;
    virtual void SetChorus(float fRate, float x1, float x2, float x3, int iType, int iOn) = 0;

    // ---------------------------------------------------------------- keyboard and play modes
    virtual void SetGlide(float fTempsMs, int a, int b, int c, int d, int e) = 0;
    virtual void SetPitchBend(float fValeur, int iCanal) = 0;
    virtual void SetMolette(float fValeur, int iCanal) = 0;
    virtual void SetControllerRange(float a, float b, float c, float d, float e) = 0;
    virtual void SetPitchBendRange(float fDemiTons) = 0;
    virtual void SetFootSwitch(int iOn, int iCanal) = 0;
    // Takes no value at all: the call itself is the whole request, so a double can only count it.
    virtual void GenereTriggClavier() = 0;
    virtual void SetNbrPolyphonie(int n) = 0;
    virtual void SetSeqTriphonique(int iFlag) = 0;
    virtual void SelectModeJeux(int iModeAffectation, int iClavier, int iVoixParNote) = 0;

    // ---------------------------------------------------------------- sequencer
    virtual void SetSeqOutLevel(int iCouche, float fNiveauA, float fNiveauB, float fGlisseMs) = 0;
    virtual void SetSeqClock(float fHz, int iLongueur, int iMode, int iSynchro, int iFacteur, float fTempo) = 0;
    virtual void SetSeqSustainTime(float fSustain, int iCouche) = 0;
    virtual void SetSeqLayer(int iCouche) = 0;
    virtual void SetSeqClavier(int iOn) = 0;
    virtual void SetSeqReverse(int iSens) = 0;
    virtual void SeqNextStep(int iManuel) = 0;
    virtual void SetSeqClockOn(int iOn) = 0;
    virtual void SetSeqClockReset() = 0;
    virtual void SetSeqValeur(int iValeur, float fValeur) = 0;
    // The source row comes through a const pointer, so the setter may not write into the caller's
    // array; the signature carries no length for it.
    virtual void SetSeqData(int iRangee, const float* pSource) = 0;

    // ---------------------------------------------------------------- matrices and menus
    virtual void SetMatriceSwitch(int iMatrice, const float* pValeurs, int iLignes, int iColonnes) = 0;
    virtual void SetMenuSource(int iSlot, int iChoix) = 0;
    virtual void SetMenuDestination(int iSlot, int iChoix) = 0;
};
