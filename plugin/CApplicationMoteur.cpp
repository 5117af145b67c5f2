/*
 * Sends engine settings from the stored program: each engine index belongs to a group, and one
 * call rebuilds that whole group from the program and calls its engine setters. AppliqueGroupe
 * wraps the call's arguments in a stGroupes object, picks the group from the index through Groupe,
 * and calls the matching member function from sFonctions. Each group function reads its values
 * through v, converts them with CConversionsParametres, and passes the results to the engine. The
 * conversions that snap run through ParCopie, so the program may be written back. AppliqueTout
 * runs every index in order for a whole program, and the same template serves CAlgoViv3 and
 * CInterfaceReglagesMoteur.
 */
#include "plugin/CApplicationMoteur.h"

#include <iterator>

#include "engine/CAlgoViv3.h"
#include "plugin/CInterfaceReglagesMoteur.h"
#include "plugin/IndexParametres.h"

// One call of the engine step: the index, the program, the engine and what
// the groups read of the plug-in object. Each group is one member function;
// the index's group (sGroupes) picks it from sFonctions.
template <class TMoteur>
struct CApplicationMoteur::stGroupes {
    using C = CConversionsParametres;

    // The index this call was made for; groups that cover several oscillators, envelopes, inputs
    // or layers use it to pick which one to send.
    int iIndex;
    // Not const because ParCopie may store a snapped value back into the program.
    ParamProgramme_3_0& p;
    TMoteur& m;
    const CConversionsParametres& c;
    const stContexteApplication& x;
    // While a program is loaded or re-applied the conversions write no
    // text: each one would write over the last one's.
    char* const t = x.iChargementProgramme != 0 ? nullptr : x.sTexte;
    // Kept at 0 whenever t is null, so the conversions always get a matching buffer and size.
    const int nt = x.iChargementProgramme != 0 ? 0 : x.iTailleTexte;
    const int direct = x.iAppelDirect;
    // The host tempo arrives as a double and the engine setters take it as a float.
    const float tempo = static_cast<float>(x.dTempoHote);

    // Reads through Lu: NaN and -inf give 0, +inf gives 1, and an index without a float gives 0.
    float v(int i) const { return Lu(p, i); }

    // Used for the indices that reach no engine setter, and for every index outside
    // 0..kNbIndexMoteur-1.
    void Aucun() {}

    // ---------------------------------------------------------------- oscillators
    void AccordOsc() {
        // n starts at 0 and takes the oscillator whose coarse-tune index matches; the group table
        // sends only that oscillator's coarse-tune indices here.
        int n = 0;
        for (int k = 0; k < 3; ++k)
            if (sAccords[k].iIndex == iIndex) n = k;
        AccordOscillateur(n);
    }
    // n is the oscillator, 0..2, and selects its row in sAccords.
    void AccordOscillateur(int n) {
        const stAccord& a = sAccords[n];
        // The low range (below 1/6) answers a frequency in Hz, the others a factor.
        const int bas = v(a.iRange) < 1.0f / 6.0f ? 1 : 0;
        // The tuning conversion works on a copy of the stored coarse tune. It gets the
        // oscillator's table selector (1 only for oscillator 3), the text buffer, the direct-call
        // flag and the low-range flag.
        m.SetOscillateurCoarseTune(n, ParCopie(x, p, a.iIndex, [&](float* q) {
                                       return c.ParamVersTuneOsc(a.iTableOsc3, q, t, nt, direct, bas, 1);
                                   }));
    }
    void RangeOsc() {
        // The range indices follow RANGE_OSCILLATEUR1, so the first range index gives oscillator 0
        // and the third gives oscillator 2.
        const int n = iIndex - RANGE_OSCILLATEUR1;
        m.SetOscillateurRange(n, C::ParamVersRangeOsc(sGenresRange[n], v(iIndex), t, nt));
        // The coarse tune is a frequency in Hz in the low range and a factor
        // in the others: it is converted again under the new range, as a
        // whole program's application converts it, so that a range set alone
        // plays as the same range loaded with the program.
        AccordOscillateur(n);
    }
    void LargeurOsc() {
        // All three entries are scanned; since each index appears once, at most one setter call is
        // made.
        for (const stLargeur& l : sLargeurs)
            if (l.iIndex == iIndex) m.SetOscillateurWidth(l.iOscillateur, C::ParamVersWidth(v(iIndex), l.iCarre));
    }
    void NiveauOsc() {
        // iNiv133 picks the level table: up to 1.33 when set, up to 1 otherwise. iSortie tells the
        // engine which output of the oscillator the level feeds.
        for (const stNiveauOsc& l : sNiveauxOsc)
            if (l.iIndex == iIndex)
                m.SetOscillateurLevel(l.iOscillateur,
                                      l.iNiv133 != 0 ? C::ParamVersNiv133(v(iIndex)) : C::ParamVersNiv10(v(iIndex)),
                                      l.iSortie);
    }

    // ---------------------------------------------------------------- noise and filter
    void CouleurBruit() { m.SetCouleurNoise(v(COULEUR_NOISE), C::ParamVersGainFiltreStatique(v(COULEUR_NOISE))); }
    void NiveauBruit() { m.SetLevelNoise(C::ParamVersNiv10(v(LEVEL_NOISE))); }
    void Filtre() {
        // The filter type is the third of the type switch mapped through sTypesFiltre. The
        // resonance conversion also reads the type switch, and the fourth setter argument is
        // always 0.
        m.SetFiltreDynamique(sTypesFiltre[C::PositionTiers(v(TYPE_FILTRE))],
                             C::ParamVersFreqFiltreDynamique(v(FREQUENCE_FILTRE)),
                             C::ParamVersResFiltreDynamique(v(RESONNANCE_FILTRE), v(TYPE_FILTRE)), 0.0f,
                             C::ParamVersNiv10(v(VOLUME_FILTRE)));
    }

    // ---------------------------------------------------------------- envelopes
    void Enveloppe() {
        // Finds the envelope whose four time indices or form switch match, as AccordOsc does; n
        // stays 0 if none matches.
        int n = 0;
        for (int k = 0; k < 3; ++k) {
            const stEnveloppe& e = sEnveloppes[k];
            if (iIndex == e.t1 || iIndex == e.t2 || iIndex == e.t3 || iIndex == e.t4 || iIndex == e.iForme) n = k;
        }
        const stEnveloppe& e = sEnveloppes[n];
        // All three envelopes are ADSR from 0.5, as their names and texts say.
        if (!C::EstAdsr(v(e.iForme))) {
            // Trapezoid: attack, on time, decay, off time; it loops unless the
            // off time stands at its very top.
            m.SetEnveloppeType(n, 1, 1, v(e.t4) == 1.0f ? 0 : 1);
            m.SetEnveloppeAttaque(n, C::ParamVersTempsAttack(v(e.t1)));
            m.SetEnveloppeOn(n, C::ParamVersTempsOn(v(e.t2)));
            m.SetEnveloppeDecay(n, C::ParamVersTempsRelease(v(e.t3)));
            m.SetEnveloppeSustain(n, 0.0f);
            m.SetEnveloppeRelease(n, 0.0f);
            m.SetEnveloppeOff(n, C::ParamVersTempsOff(v(e.t4)));
        } else {
            // ADSR: the decay reads the attack table, T3 is the sustain level.
            m.SetEnveloppeType(n, 1, 0, 0);
            m.SetEnveloppeAttaque(n, C::ParamVersTempsAttack(v(e.t1)));
            m.SetEnveloppeOn(n, 0.0f);
            m.SetEnveloppeDecay(n, C::ParamVersTempsAttack(v(e.t2)));
            m.SetEnveloppeSustain(n, v(e.t3));
            m.SetEnveloppeRelease(n, C::ParamVersTempsRelease(v(e.t4)));
            m.SetEnveloppeOff(n, 0.0f);
        }
    }
    void NiveauVca() {
        // One group sets both the VCA level and envelope 0's level, so either of its two indices
        // resends both.
        m.SetVCALevel(0, C::ParamVersNiv10(v(ENV_VCA_LEVEL)));
        m.SetEnveloppeLevel(0, C::ParamVersNiv10(v(ENV_TRAPEZ_LEVEL)));
    }
    void NiveauEnveloppe() {
        // ENV_SUP_TRAPEZ_LEVEL sets envelope 1; the group's other index sets envelope 2.
        m.SetEnveloppeLevel(iIndex == ENV_SUP_TRAPEZ_LEVEL ? 1 : 2, C::ParamVersNiv10(v(iIndex)));
    }

    // ---------------------------------------------------------------- LFO, sample and hold, voltage processor
    void Lfo() {
        // The tempo ratio is read from the rate as stored before a snap moves it.
        const int ratio = C::ParamToSyncLfo(v(LFO1_FREQ));
        // The LFO rate conversion may snap the stored rate; ParCopie writes the snapped value back
        // unless a program is loading.
        const float f = ParCopie(x, p, LFO1_FREQ, [&](float* q) { return c.ParamVersFreqLfo(q, 0, t, nt); });
        m.SetLfoFreq(f, ratio, tempo, Sup(v(LFO1_TEMPO_SYNCHRO)));
        // The wave is the fifth of the wave switch, mapped through sFormesLfo. The delay is read
        // from the release table and the fade from the attack table.
        m.SetLfoWave(sFormesLfo[C::PositionCinquiemes(v(LFO1_WAVE))], v(LFO1_WIDTH),
                     C::ParamVersTempsRelease(v(LFO1_DELAY)), C::ParamVersTempsAttack(v(LFO1_FADE_DELAY)),
                     C::ParamVersNiv10(v(LFO1_LEVEL)));
    }
    void SampleAndHold() {
        // Sample and hold takes its tempo ratio from the clock table, yet converts its rate with
        // the same LFO rate conversion.
        const int ratio = C::ParamToSyncClk(v(SAMPLE_HOLD_RATE));
        const float f = ParCopie(x, p, SAMPLE_HOLD_RATE, [&](float* q) { return c.ParamVersFreqLfo(q, 0, t, nt); });
        m.SetSampleAndHold(f, ratio, tempo, Sup(v(SAMPLE_HOLD_TEMPO_SYNCHRO)), C::ParamVersNiv10(v(SAMPLE_HOLD_LEVEL)));
    }
    void VoltageProcessor() {
        m.SetVoltageProcessor(Sup(v(VOLTAGE_PROCESSOR_TYPE)), Sup(v(VOLTAGE_PROCESSOR_INV)),
                              C::ParamVersTempsAttack(v(VOLTAGE_PROCESSOR_ATTACK)),
                              C::ParamVersTempsAttack(v(VOLTAGE_PROCESSOR_RELEASE)),
                              C::ParamVersNiv10(v(VOLTAGE_PROCESSOR_LEVEL)));
    }

    // ---------------------------------------------------------------- ring, reverb, inputs, analysers
    void RingMod() { m.SetGainRingMod(C::ParamVersNiv10(v(RING_MOD_LEVEL))); }
    void RingModDC() { m.SetRingModDC(Sup(v(RINGMOD_REMOVE_DC))); }
    void Reverb() {
        // The mix goes to the engine unconverted; the reverb type is the third of its switch.
        m.SetGainReverbe(v(REVERB_MIX), C::ParamVersNiv10(v(REVERB_LEVEL)), C::PositionTiers(v(REVERB_TYPE)));
    }
    // The input channel is the offset from INPUT_LEVEL1: the first input index gives 0, the second
    // gives 1.
    void NiveauEntree() { m.SetLevelEntreeVoie(C::ParamVersNiv20(v(iIndex)), iIndex - INPUT_LEVEL1); }
    void Porte() {
        m.SetGateEntree(
            C::ParamVersSeuilGate(v(LEVEL_GATE_ENTREE)), C::ParamVersSeuilAbsVoisement(v(OPENING_GATE_ENTREE)),
            C::ParamVersSeuilAbsVoisement(v(CLOSING_GATE_ENTREE)), C::ParamVersTempsAttack(v(ATTAQUE_GATE_ENTREE)),
            C::ParamVersTempsRelease(v(RELEASE_GATE_ENTREE)));
    }
    void PitchTracker() {
        // The pitch tracker's zero uses the tuning conversion with table selector 0 and the
        // low-range flag off, on a copy through ParCopie.
        const float zero =
            ParCopie(x, p, PITCH_SET_ZERO, [&](float* q) { return c.ParamVersTuneOsc(0, q, t, nt, direct, 0, 1); });
        // The tracker's range uses conversion kind 2, the same kind ValeurJouee uses for
        // PITCH_RANGE.
        m.SetPitchTracker(C::ParamVersTempsTrack(v(PITCH_QUALITY)), zero,
                          C::ParamVersRangeOsc(2, v(PITCH_RANGE), t, nt), Sup(v(PITCH_SNAP_FREQ)),
                          C::ParamVersNiv10(v(PITCH_OUT_LEVEL)));
    }
    void PitchTrackerAlgo() {
        m.SetPitchTrackerAlgo(C::ParamVersFreqVoisement(v(PITCH_LOW_FREQ)),
                              C::ParamVersFreqVoisement(v(PITCH_HIGH_FREQ)), 0);
    }
    void TransientTracker() {
        // The tracker's first value is its time setting, 73.
        m.SetTransientTracker(v(TRANSIENT_TIME), v(TRANSIENT_SENSIVITY),
                              C::ParamVersTempsGlide(v(TRANSIENT_RELEASE_TIME)),
                              C::ParamVersNiv10(v(TRANSIENT_OUT_LEVEL)));
    }
    void EnvFollower() {
        m.SetEnvFollow(C::ParamVersTempsGlide(v(ENVFOLLOW_ATTACK_TIME)),
                       C::ParamVersTempsGlide(v(ENVFOLLOW_RELEASE_TIME)), C::ParamVersNiv10(v(ENVFOLLOW_OUT_LEVEL)));
    }

    // ---------------------------------------------------------------- output stage, joystick, general
    void Sortie() {
        // Position holds both pans within 0..1 before they reach the output stage.
        m.SetPanSynthese(Position(v(PAN_LEFT)), Position(v(PAN_RIGHT)));
        m.SetGainOut(C::ParamVersNiv20(v(OUTPUT_LEVEL_GENERAL)), C::ParamVersNiv10(v(OUTPUT_LEVEL1)),
                     C::ParamVersNiv10(v(OUTPUT_LEVEL2)));
    }
    void FiltreSortie() {
        // Either index of output filter 1 selects entry 0; any other index of the group selects
        // output filter 2.
        const stFiltreSortie& s = sFiltresSortie[(iIndex == OUTPUT_FREQ1 || iIndex == OUTPUT_FILTRE_ON1) ? 0 : 1];
        const int k = C::PositionTiers(v(s.iSelecteur));
        // One third k picks both the frequency table and the mode. For example, the top third
        // gives table 1 and mode 2, which is high-pass.
        m.SetFreqFiltreOut(s.iCanal, C::ParamVersFreqFiltreStatique(v(s.iFrequence), sTablesFiltreSortie[k]),
                           sModesFiltreSortie[k]);
    }
    void Joystick() {
        // Centred positions: 0.5 gives 0, 0 and 1 minus and plus the range.
        const float ph = Position(v(STICK_H)), pv = Position(v(STICK_V));
        const float rh = Position(v(STICK_RANGE_H)), rv = Position(v(STICK_RANGE_V));
        // Worked example: ph 0.75 and rh 0.4 give 1.5 × 0.4 − 0.4 = 0.2; ph 0 gives −0.4.
        const float h = (ph + ph) * rh - rh;
        const float vert = (pv + pv) * rv - rv;
        m.SetStick(h, vert);
    }
    void Detune() { m.SetDetune(v(DETUNE)); }
    void AccordGeneral() {
        m.SetGeneralTune(
            ParCopie(x, p, GLOBAL_TUNE, [&](float* q) { return c.ParamVersTuneOsc(1, q, t, nt, direct, 0, 1); }));
    }
    // Inf turns bypass on when the stored switch is below 0.5.
    void OnOff() { m.SetByPass(Inf(v(ACTIF_GENERAL))); }
    void FacteurFiltre() { m.SetFltFactor4(Sup(v(FLT_FACTOR_4))); }

    // ---------------------------------------------------------------- keyboard and performance
    void Glide() {
        // The last two arguments are always 0 and −1.
        m.SetGlide(C::ParamVersTempsGlide(v(GLIDE)), Sup(v(PORTAMENTO_ON)), Sup(v(LEGATO_ON)), Sup(v(GLISSENDO_ON)), 0,
                   -1);
    }
    // Maps 0..1 onto −1..1: a stored 0.5 gives 0 and 1 gives 1.
    void PitchBend() { m.SetPitchBend((v(PITCH_BEND) + v(PITCH_BEND)) - 1.0f, -1); }
    void Molette() { m.SetMolette(v(MOLETTE), -1); }
    void PlagesControleurs() {
        // The two follow amounts are doubled, so a stored 0.5 gives 1.
        m.SetControllerRange(v(MOLETTE_AMOUNT), v(VELOCITE_AMOUNT), v(AFTERTOUCH_AMOUNT), 2.0f * v(SUIVI_AMOUNT),
                             2.0f * v(SUIVI_AMOUNT2));
    }
    void PlagePitchBend() { m.SetPitchBendRange(C::ParamVersPitchBendRange(v(PITCH_BEND_RANGE))); }
    void Maintien() {
        m.SetFootSwitch(Sup(v(KEYB_HOLD)), -1);
        // The keyboard is redrawn only when the hold goes off and a redraw callback was supplied.
        if (v(KEYB_HOLD) < 0.5f && x.pRedessineClavier != nullptr) x.pRedessineClavier(x.pHote);
    }
    void TriggClavier() {
        // The keyboard trigger fires only outside loading and on a call value below 0.5, so
        // re-applying a whole program never fires it.
        if (x.iChargementProgramme == 0 && x.fValeurAppel < 0.5f) m.GenereTriggClavier();
    }

    // ---------------------------------------------------------------- play mode and polyphony
    void ModeJeu() {
        // The polyphony entry is held within 0..17, truncated, then incremented: a stored 3.0
        // gives 4 voices, and NaN gives 1.
        m.SetNbrPolyphonie(Entree(Brut(p, NBR_VOICE_POLYPHONY), kEntreePolyphonieMax) + 1);
        m.SetSeqTriphonique(Inf(v(SEQ_TRIPHONIQUE)));
        // The play-mode menu entry is compared exactly with 0..5.
        const float f = Brut(p, MODE_JEUX);
        // Any value that is not exactly 0..5, such as 2.5 or NaN, keeps kModeJeuAutre.
        stModeJeu mode = kModeJeuAutre;
        for (int k = 0; k < kNbModesJeu; ++k)
            if (f == static_cast<float>(k)) mode = sModesJeu[k];
        // Entries 2..5 carry −1 and take the note priority from the priority switch: high priority
        // at 0.5 and above, low below.
        if (mode.iAffectation < 0)
            mode.iAffectation = Sup(v(MODE_JEUX_PRIORITE)) != 0 ? kAffectationPrioriteHaute : kAffectationPrioriteBasse;
        m.SelectModeJeux(mode.iAffectation, -1, mode.iVoixParNote);
    }

    // ---------------------------------------------------------------- sequencer
    void SeqNiveaux() {
        // All three layers are resent on every call, whichever of the group's indices triggered
        // it.
        for (int k = 0; k < 3; ++k) {
            const stNiveauxSeq& s = sNiveauxSeq[k];
            // Both levels are doubled; the slew goes through the glide time conversion.
            m.SetSeqOutLevel(k, 2.0f * v(s.iNiveauA), 2.0f * v(s.iNiveauB), C::ParamVersTempsGlide(v(s.iGlisse)));
        }
    }
    void SeqHorloge() {
        const int mode = sModesHorloge[C::PositionTiers(v(SEQ_PAS_PAS))];
        // Inf turns tempo sync on when the stored switch is below 0.5.
        const int sync = Inf(v(SEQ_SYNCHRO_TEMPO));
        const int ratio = C::ParamToSyncClk(v(SEQ_CLOCK_RATE));
        // The step count runs through ParCopie so its rounding can be stored back, then is
        // truncated to int.
        const int longueur =
            static_cast<int>(ParCopie(x, p, SEQ_NRB_CLOCK, [&](float* q) { return C::ParamVersNbrClock(q); }));
        const float rate = ParCopie(x, p, SEQ_CLOCK_RATE, [&](float* q) { return c.ParamVersClkRate(q, direct, t, nt); });
        m.SetSeqClock(rate, longueur, mode, sync, ratio, tempo);
    }
    // The sustain time is the stored value times 10 (0.3 gives 3). The layer is the offset from
    // SEQ_SUSTAIN_TIME1.
    void SeqSustain() { m.SetSeqSustainTime(10.0f * v(iIndex), iIndex - SEQ_SUSTAIN_TIME1); }
    void SeqCouche() { m.SetSeqLayer(C::PositionTiers(v(SEQ_LAYER123))); }
    void SeqClavier() { m.SetSeqClavier(Inf(v(SEQ_CONNECTION_CLAVIER))); }
    void SeqSens() { m.SetSeqReverse(sSensSeq[C::PositionTiers(v(SEQ_REVERSE))]); }
    void SeqPasSuivant() {
        // The step trigger acts only on panel or learned edits (direct 0) with a call value below
        // 0.5. Right button or Shift passes 1 to the engine.
        if (direct == 0 && x.fValeurAppel < 0.5f) m.SeqNextStep(x.iDroitOuShift != 0 ? 1 : 0);
    }
    void SeqDepart() {
        // Start, stop and reset follow the same rule as the step trigger: direct calls and calls
        // at 0.5 or above do nothing.
        if (direct == 0 && x.fValeurAppel < 0.5f) m.SetSeqClockOn(1);
    }
    void SeqArret() {
        if (direct == 0 && x.fValeurAppel < 0.5f) m.SetSeqClockOn(0);
    }
    void SeqReset() {
        if (direct == 0 && x.fValeurAppel < 0.5f) m.SetSeqClockReset();
    }
    void SeqValeur() {
        // Reads the last-value slot at the offset from SEQ_VALUE_A, through Fini; a direct call
        // sends nothing.
        if (direct == 0)
            m.SetSeqValeur(iIndex - SEQ_VALUE_A,
                           Fini(valeurs::Lit(p.mParametres.fDernieresValeurs[iIndex - SEQ_VALUE_A])));
    }
    void SeqRangees() {
        // The rows as the owner's copy holds them (single values read as relaxed atomics).
        float tRangee[kNbPasSequenceur];
        // Each row is copied into the local buffer before it is sent, so the engine never reads
        // the shared rows directly.
        for (int r = 0; r < kNbLignesSequenceur; ++r) {
            valeurs::LitRangee(tRangee, p.mParametres.fSequenceur[r]);
            m.SetSeqData(r, tRangee);
        }
    }

    // ---------------------------------------------------------------- delay and chorus
    void Delai() {
        // One sync switch decides both tempo ratios and the sync flag sent to the engine.
        const int sync = Sup(v(DELAY_SYNCHRO));
        // The tempo ratio indices are held within the 26 divisions.
        m.SetTempsDelai(C::ParamVersTempsOff(v(DELAY_TIME_LEFT)), C::ParamVersTempsOff(v(DELAY_TIME_RIGHT)),
                        C::RapportTempoDelai(v(DELAY_TIME_LEFT), sync), C::RapportTempoDelai(v(DELAY_TIME_RIGHT), sync),
                        tempo, sync);
        // The feedback values go to the engine unconverted.
        m.SetLevelDelai(v(DELAY_FEEDBACK_LEFT), v(DELAY_FEEDBACK_RIGHT));
        m.SetDryWetDelai(v(DELAY_DRYWET), Sup(v(DELAY_ON)));
    }
    void Chorus() {
        // The chorus speed conversion may snap the stored value; ParCopie stores it back unless a
        // program is loading.
        const float f = ParCopie(x, p, CHORUS_SPEED, [&](float* q) { return c.ParamVersFreqChorus(q, 0, t, nt); });
        m.SetChorus(f, kChorusX1, v(CHORUS_AMOUNT), v(CHORUS_DRYWET), C::PositionTiers(v(CHORUS_TYPE)),
                    Sup(v(CHORUS_ON)));
    }

    // ---------------------------------------------------------------- pin matrices and menus
    void Matrice() {
        // The call's value is not used: the index names the stored matrix to send.
        const int k = iIndex - MATRICE_SWITCH;
        // The block pointer comes from the matrix's offset within the stored matrices, and the row
        // and column counts from the same table entry.
        m.SetMatriceSwitch(k, BlocMatrice(p, k), sGeometrieMatrices[k].iLignes, sGeometrieMatrices[k].iColonnes);
    }
    // The menu entry is held within 0..kEntreeMenuSourceMax; destinations use
    // kEntreeMenuDestinationMax the same way.
    void MenuSource() { m.SetMenuSource(iIndex - MENU_SOURCE1, Entree(Brut(p, iIndex), kEntreeMenuSourceMax)); }
    void MenuDestination() {
        m.SetMenuDestination(iIndex - MENU_DESTINATION1, Entree(Brut(p, iIndex), kEntreeMenuDestinationMax));
    }

    // ---------------------------------------------------------------- option mirrors
    void Option() {
        // Without the global options zone the option indices do nothing.
        if (x.pZone == nullptr) return;
        const ZoneChunk_3_0& z = *x.pZone;
        // GUI_FOLLOW_PRESET and FREQ_AS_BPM pick their own mirror; every other index of this group
        // picks the OscAsFreq mirror, and the same choice picks the zone's value below.
        std::atomic<int>* miroir = iIndex == GUI_FOLLOW_PRESET ? x.pMiroirGuiSuitPreset
                                   : iIndex == FREQ_AS_BPM     ? x.pMiroirFreqAsBpm
                                                               : x.pMiroirOscAsFreq;
        const float option = valeurs::Lit(iIndex == GUI_FOLLOW_PRESET ? z.fGuiFollowPreset
                                          : iIndex == FREQ_AS_BPM     ? z.fFreqAsBpm
                                                                      : z.fOscAsFreq);
        // The mirror gets 1 for an option at 0.5 or above and 0 otherwise; a null mirror is
        // skipped.
        if (miroir != nullptr) miroir->store(Sup(option), std::memory_order_relaxed);
    }

    using tGroupe = void (stGroupes::*)();
    // In the order of eGroupe.
    static constexpr tGroupe sFonctions[] = {
        &stGroupes::Aucun,
        &stGroupes::AccordOsc,
        &stGroupes::RangeOsc,
        &stGroupes::LargeurOsc,
        &stGroupes::NiveauOsc,
        &stGroupes::CouleurBruit,
        &stGroupes::NiveauBruit,
        &stGroupes::Filtre,
        &stGroupes::Enveloppe,
        &stGroupes::NiveauVca,
        &stGroupes::NiveauEnveloppe,
        &stGroupes::Lfo,
        &stGroupes::SampleAndHold,
        &stGroupes::VoltageProcessor,
        &stGroupes::RingMod,
        &stGroupes::RingModDC,
        &stGroupes::Reverb,
        &stGroupes::NiveauEntree,
        &stGroupes::Porte,
        &stGroupes::PitchTracker,
        &stGroupes::PitchTrackerAlgo,
        &stGroupes::TransientTracker,
        &stGroupes::EnvFollower,
        &stGroupes::Sortie,
        &stGroupes::FiltreSortie,
        &stGroupes::Joystick,
        &stGroupes::Detune,
        &stGroupes::AccordGeneral,
        &stGroupes::OnOff,
        &stGroupes::FacteurFiltre,
        &stGroupes::Glide,
        &stGroupes::PitchBend,
        &stGroupes::Molette,
        &stGroupes::PlagesControleurs,
        &stGroupes::PlagePitchBend,
        &stGroupes::Maintien,
        &stGroupes::TriggClavier,
        &stGroupes::ModeJeu,
        &stGroupes::SeqNiveaux,
        &stGroupes::SeqHorloge,
        &stGroupes::SeqSustain,
        &stGroupes::SeqCouche,
        &stGroupes::SeqClavier,
        &stGroupes::SeqSens,
        &stGroupes::SeqPasSuivant,
        &stGroupes::SeqDepart,
        &stGroupes::SeqArret,
        &stGroupes::SeqReset,
        &stGroupes::SeqValeur,
        &stGroupes::SeqRangees,
        &stGroupes::Delai,
        &stGroupes::Chorus,
        &stGroupes::Matrice,
        &stGroupes::MenuSource,
        &stGroupes::MenuDestination,
        &stGroupes::Option,
    };
    // Keeps the table the same length as eGroupe, so adding a group means adding its function in
    // the same place.
    static_assert(std::size(sFonctions) == static_cast<std::size_t>(eGroupe::Nombre));
};

template <class TMoteur>
void CApplicationMoteur::AppliqueGroupe(int iIndex, ParamProgramme_3_0& programme, TMoteur& moteur,
                                        const CConversionsParametres& conversions,
                                        const stContexteApplication& contexte) {
    // The default members t, nt, direct and tempo are computed here from the context, after the
    // five references are bound.
    stGroupes<TMoteur> g{iIndex, programme, moteur, conversions, contexte};
    (g.*stGroupes<TMoteur>::sFonctions[static_cast<int>(Groupe(iIndex))])();
}

// Scans sLecturesPositions in order and answers from the first entry for the index.
float CApplicationMoteur::ValeurJouee(int iIndex, float fValeur) {
    using C = CConversionsParametres;
    for (const stLecturePosition& l : sLecturesPositions) {
        if (l.iIndex != iIndex) continue;
        // Fini runs before each reading, so NaN and -inf read as 0 and +inf as 1, as the groups
        // read them.
        const float v = Fini(fValeur);
        switch (l.iLecture) {
            case eLecturePosition::Deux: return static_cast<float>(Sup(v));
            case eLecturePosition::Tiers: return static_cast<float>(C::PositionTiers(v));
            case eLecturePosition::Cinquiemes: return static_cast<float>(C::PositionCinquiemes(v));
            // A range switch answers with the range code from the two-argument conversion, using
            // the entry's kind.
            case eLecturePosition::Range: return static_cast<float>(C::ParamVersRangeOsc(l.iGenreRange, v));
        }
    }
    // An index that is not in the list returns its value untouched, NaN included.
    return fValeur;
}

void CApplicationMoteur::Applique(int iIndex, ParamProgramme_3_0& programme, CAlgoViv3& moteur,
                                  const CConversionsParametres& conversions, const stContexteApplication& contexte) {
    // Runs the group over the concrete engine type.
    AppliqueGroupe(iIndex, programme, moteur, conversions, contexte);
}

template <class TMoteur>
void CApplicationMoteur::AppliqueTout(ParamProgramme_3_0& programme, TMoteur& moteur,
                                      const CConversionsParametres& conversions,
                                      const stContexteApplication& contexte) {
    // No text: each conversion would write over the last one's.
    stContexteApplication x = contexte;
    // Only the local copy loses its text buffer; the caller's context is left as it was.
    x.sTexte = nullptr;
    x.iTailleTexte = 0;
    for (int i = 0; i < kNbIndexMoteur; ++i) {
        // The keyboard-to-sequencer toggle happens only for direct calls, right before the
        // sequencer rows index.
        if (i == SEQUENCEUR && x.iAppelDirect != 0) {
            // As the dispatch sends the rows: the keyboard's connection to
            // the sequencer switched off, then back as stored.
            moteur.SetSeqClavier(0);
            // The call's value is set to the stored value so the connection's group sees what the
            // dispatch would pass.
            x.fValeurAppel = Brut(programme, SEQ_CONNECTION_CLAVIER);
            AppliqueGroupe(SEQ_CONNECTION_CLAVIER, programme, moteur, conversions, x);
        }
        // Each index is called with its own stored raw value as the call's value.
        x.fValeurAppel = Brut(programme, i);
        AppliqueGroupe(i, programme, moteur, conversions, x);
    }
}

void CApplicationMoteur::AppliqueProgramme(ParamProgramme_3_0& programme, CAlgoViv3& moteur,
                                           const CConversionsParametres& conversions,
                                           const stContexteApplication& contexte) {
    // The engine scope is held for the whole pass and ends when lot goes out of scope.
    CAlgoViv3::CLot lot(moteur);
    AppliqueTout(programme, moteur, conversions, contexte);
}

void CApplicationMoteur::AppliqueProgrammeVers(ParamProgramme_3_0& programme, CInterfaceReglagesMoteur& moteur,
                                               const CConversionsParametres& conversions,
                                               const stContexteApplication& contexte) {
    // The same loop over the interface, with no engine scope.
    AppliqueTout(programme, moteur, conversions, contexte);
}

void CApplicationMoteur::AppliqueVers(int iIndex, ParamProgramme_3_0& programme, CInterfaceReglagesMoteur& moteur,
                                      const CConversionsParametres& conversions,
                                      const stContexteApplication& contexte) {
    // One index over the interface, with the same dispatch as Applique.
    AppliqueGroupe(iIndex, programme, moteur, conversions, contexte);
}
