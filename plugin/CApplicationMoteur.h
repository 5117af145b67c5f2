#pragma once

#include <atomic>
#include <cmath>
#include <cstddef>
#include <limits>

#include "dsp/modules/OutilsSignal.h"
#include "plugin/CConversionsParametres.h"
#include "plugin/CTableParametres.h"
#include "plugin/IndexParametres.h"
#include "plugin/ValeursProgramme.h"
#include "presets/ParamProgramme.h"
#include "presets/ZoneChunk.h"

class CAlgoViv3;
class CInterfaceReglagesMoteur;

// What the engine step reads of the plug-in object besides the program: one
// per call, filled by the parameter dispatch. Nothing here is owned.
struct stContexteApplication {
    double dTempoHote = 120.0;      // host tempo (BPM), handed on as a float
    int iAppelDirect = 1;           // direct-call flag: 0 for the panel's and learned controllers' edits
    int iChargementProgramme = 0;   // program-loading flag: 1 while a program is loaded or re-applied
    float fValeurAppel = 0.0f;      // the call's value: the triggers 136..139 and 153 act on it
    int iDroitOuShift = 0;          // right-button-or-Shift state of the editor pointer
    char* sTexte = nullptr;         // text buffer the converting calls write into (may be null; none while loading)
    int iTailleTexte = 0;
    // Global options read by 184, 185 and 187 (null: those indices do nothing).
    const ZoneChunk_3_0* pZone = nullptr;
    // Option mirrors written by 184, 185 and 187 (each may be null).
    std::atomic<int>* pMiroirGuiSuitPreset = nullptr;
    std::atomic<int>* pMiroirFreqAsBpm = nullptr;
    std::atomic<int>* pMiroirOscAsFreq = nullptr;
    // Redraw of the editor's keyboard lights from the engine's note state
    // (getParameter(177)), run when the keyboard hold is released; null none.
    void (*pRedessineClavier)(void* pHote) = nullptr;
    void* pHote = nullptr;
};

// The engine step of the parameter dispatch: for an index 0..191 it reads the
// whole group the index belongs to back from the program, converts every
// member into its physical value and calls the group's engine setters in
// order. Each group is recomputed from the program at every call, so sending
// a group twice is sending it once, and re-applying 0..191 rebuilds the
// engine's state from a program.
//
// Values are read as stored: nothing is clamped in the program. Where a
// value becomes an index (delay tempo ratio, polyphony, menu entries, play
// mode) it is held within its list on a local copy. A non-finite stored value
// reads like the nearest end of the normalised range (NaN and -inf as 0, +inf
// as 1), so no NaN reaches the engine; plain numbers read NaN as 0 and are
// held within their lists. The conversions that snap or round (coarse tunes,
// LFO and sample-and-hold rates, clock rate, step count, chorus speed) write
// the re-normalised value back into the program, except while a program is
// loaded or re-applied.
//
// Allocates nothing, takes no lock, touches no file: runs on the thread that
// owns the engine (the audio thread, or the thread applying a state while
// processing is suspended). Single stored values are read and written back
// as relaxed atomics (ValeursProgramme.h).
//
// The groups are written once (CApplicationMoteur.cpp), one function per
// group, over the engine itself or over its setters' interface, through which
// a recording double stands in for CAlgoViv3 in tests.
class CApplicationMoteur {
public:
    static constexpr int kNbIndexMoteur = RINGMOD_REMOVE_DC + 1;  // indices 0..191 reach the engine

    // The engine step of one index; indices outside 0..191 do nothing.
    static void Applique(int iIndex, ParamProgramme_3_0& programme, CAlgoViv3& moteur,
                         const CConversionsParametres& conversions, const stContexteApplication& contexte);

    // A whole program as the parameter dispatch re-applies one: indices
    // 0..191 in order, each called with its stored value as the call's
    // value, and before the sequencer rows (165) of a direct call the
    // keyboard's connection to the sequencer switched off and back to its
    // stored state, as the dispatch does for that index. All of it inside
    // one scope of the engine (CAlgoViv3::CLot), so that the pin matrices'
    // amounts are sent once for the program rather than at each matrix,
    // menu and play-mode index: the engine is left as those calls of Applique
    // leave it, bit for bit. No text is written. The caller stores the
    // program's values first, restarts the engine and sets the context's
    // loading flag, as for any re-application.
    static void AppliqueProgramme(ParamProgramme_3_0& programme, CAlgoViv3& moteur,
                                  const CConversionsParametres& conversions, const stContexteApplication& contexte);
    // The same calls over the engine's setters as an interface (a recording
    // double in tests), without the engine's scope.
    static void AppliqueProgrammeVers(ParamProgramme_3_0& programme, CInterfaceReglagesMoteur& moteur,
                                      const CConversionsParametres& conversions,
                                      const stContexteApplication& contexte);

    // The same step over the engine's setters as an interface (a recording
    // double in tests).
    static void AppliqueVers(int iIndex, ParamProgramme_3_0& programme, CInterfaceReglagesMoteur& moteur,
                             const CConversionsParametres& conversions, const stContexteApplication& contexte);

    // ------------------------------------------------------------ groups
    enum class eGroupe : unsigned char {
        Aucun,
        AccordOsc,         // 0, 4, 8
        RangeOsc,          // 108..110, then the coarse tune of that oscillator
        LargeurOsc,        // 1, 5, 9
        NiveauOsc,         // 2, 3, 6, 7, 10, 11
        CouleurBruit,      // 12
        NiveauBruit,       // 13
        Filtre,            // 14, 15, 16, 119
        Enveloppe,         // 17..20, 23..26, 28..31, 111..113
        NiveauVca,         // 21, 22
        NiveauEnveloppe,   // 27, 32
        Lfo,               // 33..37, 114, 115
        SampleAndHold,     // 38, 39, 116
        VoltageProcessor,  // 40..42, 117, 118
        RingMod,           // 43
        RingModDC,         // 191
        Reverb,            // 44, 45, 150
        NiveauEntree,      // 46, 47
        Porte,             // 48..52
        PitchTracker,      // 67, 68, 71, 120, 121
        PitchTrackerAlgo,  // 69, 70
        TransientTracker,  // 72..75
        EnvFollower,       // 76..78
        Sortie,            // 53..56, 100
        FiltreSortie,      // 57, 58, 122, 123
        Joystick,          // 59..62
        Detune,            // 66
        AccordGeneral,     // 101
        OnOff,             // 107
        FacteurFiltre,     // 190
        Glide,             // 63, 124..126
        PitchBend,         // 64
        Molette,           // 65
        PlagesControleurs, // 102..106
        PlagePitchBend,    // 128
        Maintien,          // 151
        TriggClavier,      // 153
        ModeJeu,           // 127, 134, 175, 176
        SeqNiveaux,        // 79..87
        SeqHorloge,        // 88, 130, 131, 135
        SeqSustain,        // 89..91
        SeqCouche,         // 129
        SeqClavier,        // 132
        SeqSens,           // 133
        SeqPasSuivant,     // 136
        SeqDepart,         // 137
        SeqArret,          // 138
        SeqReset,          // 139
        SeqValeur,         // 140..145
        SeqRangees,        // 165
        Delai,             // 92..96, 146, 147
        Chorus,            // 97..99, 148, 149
        Matrice,           // 160..164
        MenuSource,        // 154, 155
        MenuDestination,   // 156..159
        Option,            // 184, 185, 187
        Nombre,            // the count of groups, not a group
    };
    static constexpr eGroupe Groupe(int iIndex) {
        return iIndex >= 0 && iIndex < kNbIndexMoteur ? sGroupes[iIndex] : eGroupe::Aucun;
    }

    // ------------------------------------------------------------ call tables
    // Coarse tune of oscillator n: its index, its range switch, the table
    // selector of the tuning conversion (1 oscillator 3's low table).
    struct stAccord {
        int iIndex, iRange, iTableOsc3;
    };
    static constexpr stAccord sAccords[3] = {{COARSE_TUNE_OSCILLATEUR1, RANGE_OSCILLATEUR1, 0},
                                              {COARSE_TUNE_OSCILLATEUR2, RANGE_OSCILLATEUR2, 0},
                                              {COARSE_TUNE_OSCILLATEUR3, RANGE_OSCILLATEUR3, 1}};
    // Range switch of oscillator n and the conversion's kind (1 oscillator 3).
    static constexpr int sGenresRange[3] = {0, 0, 1};
    // Width of oscillator n: the table (0 saw, 1 square).
    struct stLargeur {
        int iIndex, iOscillateur, iCarre;
    };
    static constexpr stLargeur sLargeurs[3] = {
        {WIDTH_OSCILLATEUR1, 0, 0}, {WIDTH_OSCILLATEUR2, 1, 1}, {WIDTH_OSCILLATEUR3, 2, 1}};
    // Output levels: oscillator, level table (0 up to 1, 1 up to 1.33), output.
    struct stNiveauOsc {
        int iIndex, iOscillateur, iNiv133, iSortie;
    };
    static constexpr stNiveauOsc sNiveauxOsc[6] = {
        {LEVEL_SINE_OSCILLATEUR1, 0, 0, 1},   {LEVEL_SAW_OSCILLATEUR1, 0, 1, 3}, {LEVEL_SQUARE_OSCILLATEUR2, 1, 1, 2},
        {LEVEL_SAW_OSCILLATEUR2, 1, 1, 4},    {LEVEL_SQUARE_OSCILLATEUR3, 2, 1, 2}, {LEVEL_SAW_OSCILLATEUR3, 2, 0, 4}};
    // Envelope n: the four times and the form switch.
    struct stEnveloppe {
        int t1, t2, t3, t4, iForme;
    };
    static constexpr stEnveloppe sEnveloppes[3] = {
        {ENV_VCA_ATTAQUE, ENV_VCA_TEMPS_ON, ENV_VCA_RELEASE, ENV_VCA_TEMPS_OFF, ENV_VCA_TYPE},
        {ENV_SUP_ATTAQUE, ENV_SUP_TEMPS_ON, ENV_SUP_RELEASE, ENV_SUP_TEMPS_OFF, ENV_SUP_TYPE},
        {ENV_SUP2_ATTAQUE, ENV_SUP2_TEMPS_ON, ENV_SUP2_RELEASE, ENV_SUP2_TEMPS_OFF, ENV_SUP2_TYPE}};
    // LFO wave by fifth of the wave switch ("Square", "Rampe", "Saw", "Triangle", "Sine").
    static constexpr int sFormesLfo[5] = {3, 2, 1, 4, 0};
    // Voice filter type by third of the type switch.
    static constexpr int sTypesFiltre[3] = {5, 7, 8};
    // Output filter modes by third of the selector: low-pass, off, high-pass,
    // and the static-filter table each reads its frequency from (1 high-pass).
    static constexpr int sModesFiltreSortie[3] = {1, 0, 2};
    static constexpr int sTablesFiltreSortie[3] = {0, 1, 1};
    struct stFiltreSortie {
        int iFrequence, iSelecteur, iCanal;
    };
    static constexpr stFiltreSortie sFiltresSortie[2] = {{OUTPUT_FREQ1, OUTPUT_FILTRE_ON1, 0},
                                                         {OUTPUT_FREQ2, OUTPUT_FILTRE_ON2, 1}};
    // Sequencer clock mode by third of the step-mode switch
    // ("StepByStep", "StepByTrigg", "Off").
    static constexpr int sModesHorloge[3] = {1, 2, 0};
    // Sequencer direction by third ("Reverse", "One Shot", "Forward").
    static constexpr int sSensSeq[3] = {1, 2, 0};
    // Sequencer output levels of layer k: levels, slew.
    struct stNiveauxSeq {
        int iNiveauA, iNiveauB, iGlisse;
    };
    static constexpr stNiveauxSeq sNiveauxSeq[3] = {{SEQ_RANGE_A, SEQ_RANGE_B, SEQ_SLEW_A},
                                                       {SEQ_RANGE_C, SEQ_RANGE_D, SEQ_SLEW_C},
                                                       {SEQ_RANGE_E, SEQ_RANGE_F, SEQ_SLEW_E}};
    // Play-mode menu entries 0..5: allocation mode (-1: low or high note
    // priority by the priority switch, modes 4 and 5) and voices per note.
    struct stModeJeu {
        int iAffectation, iVoixParNote;
    };
    static constexpr int kNbModesJeu = 6;
    static constexpr stModeJeu sModesJeu[kNbModesJeu] = {{0, 1}, {2, 1}, {-1, 1}, {-1, 2}, {-1, 4}, {-1, 6}};
    static constexpr stModeJeu kModeJeuAutre = {0, 1};
    static constexpr int kAffectationPrioriteBasse = 4, kAffectationPrioriteHaute = 5;
    // Polyphony menu entries 0..17 give 1..18 voices; menu entries of the
    // matrix page: sources 0..11, destinations 0..29.
    static constexpr int kEntreePolyphonieMax = 17;
    static constexpr int kEntreeMenuSourceMax = 11;
    static constexpr int kEntreeMenuDestinationMax = 29;
    // Pin matrices in the engine's order (0 main, 1 supplementary, 2 trigger,
    // 3 sequencer supplementary, 4 sequencer trigger): the stored block and
    // its rows and columns. Index 160 + k sends matrix k.
    struct stGeometrieMatrice {
        std::size_t iOffset;  // within stMatricesFormat2
        int iLignes, iColonnes;
    };
    static constexpr int kNbMatrices = 5;
    static constexpr stGeometrieMatrice sGeometrieMatrices[kNbMatrices] = {
        {offsetof(stMatricesFormat2, fSwitch), 16, 16},
        {offsetof(stMatricesFormat2, fSwitchSup), kLignesSup2, kColonnesSup2},
        {offsetof(stMatricesFormat2, fSwitchTrigg), kLignesTrigg, kColonnesTrigg2},
        {offsetof(stMatricesFormat2, fSwitchSeqSup), 6, 11},
        {offsetof(stMatricesFormat2, fSwitchSeqTrigg), kLignesSeqTrigg, kColonnesSeqTrigg2},
    };
    // The chorus's second value, fixed.
    static constexpr float kChorusX1 = 10.0f;

    // ------------------------------------------------------------ switches as they play
    // How the groups read a switch: two positions from 0.5 (single
    // precision), thirds, fifths, or the range code of a range switch.
    enum class eLecturePosition : unsigned char { Deux, Tiers, Cinquiemes, Range };
    struct stLecturePosition {
        int iIndex;
        eLecturePosition iLecture;
        int iGenreRange;  // the range conversion's kind (Range only)
    };
    static constexpr stLecturePosition sLecturesPositions[] = {
        {ACTIF_GENERAL, eLecturePosition::Deux, 0},
        {RANGE_OSCILLATEUR1, eLecturePosition::Range, sGenresRange[0]},
        {RANGE_OSCILLATEUR2, eLecturePosition::Range, sGenresRange[1]},
        {RANGE_OSCILLATEUR3, eLecturePosition::Range, sGenresRange[2]},
        {ENV_VCA_TYPE, eLecturePosition::Deux, 0},
        {ENV_SUP_TYPE, eLecturePosition::Deux, 0},
        {ENV_SUP2_TYPE, eLecturePosition::Deux, 0},
        {LFO1_WAVE, eLecturePosition::Cinquiemes, 0},
        {LFO1_TEMPO_SYNCHRO, eLecturePosition::Deux, 0},
        {SAMPLE_HOLD_TEMPO_SYNCHRO, eLecturePosition::Deux, 0},
        {VOLTAGE_PROCESSOR_TYPE, eLecturePosition::Deux, 0},
        {VOLTAGE_PROCESSOR_INV, eLecturePosition::Deux, 0},
        {TYPE_FILTRE, eLecturePosition::Tiers, 0},
        {PITCH_SNAP_FREQ, eLecturePosition::Deux, 0},
        {PITCH_RANGE, eLecturePosition::Range, 2},
        {OUTPUT_FILTRE_ON1, eLecturePosition::Tiers, 0},
        {OUTPUT_FILTRE_ON2, eLecturePosition::Tiers, 0},
        {LEGATO_ON, eLecturePosition::Deux, 0},
        {PORTAMENTO_ON, eLecturePosition::Deux, 0},
        {GLISSENDO_ON, eLecturePosition::Deux, 0},
        {MODE_JEUX_PRIORITE, eLecturePosition::Deux, 0},
        {SEQ_LAYER123, eLecturePosition::Tiers, 0},
        {SEQ_PAS_PAS, eLecturePosition::Tiers, 0},
        {SEQ_CONNECTION_CLAVIER, eLecturePosition::Deux, 0},
        {SEQ_REVERSE, eLecturePosition::Tiers, 0},
        {SEQ_TRIPHONIQUE, eLecturePosition::Deux, 0},
        {SEQ_SYNCHRO_TEMPO, eLecturePosition::Deux, 0},
        {DELAY_SYNCHRO, eLecturePosition::Deux, 0},
        {DELAY_ON, eLecturePosition::Deux, 0},
        {CHORUS_ON, eLecturePosition::Deux, 0},
        {CHORUS_TYPE, eLecturePosition::Tiers, 0},
        {REVERB_TYPE, eLecturePosition::Tiers, 0},
        {KEYB_HOLD, eLecturePosition::Deux, 0},
        {FLT_FACTOR_4, eLecturePosition::Deux, 0},
        {RINGMOD_REMOVE_DC, eLecturePosition::Deux, 0},
    };
    // A stored value as the engine plays it: for a switch of the list above
    // the position it selects (a range switch: the range code the engine
    // receives), as a float; any other index's value unchanged. Two values
    // of one position play alike and answer alike. Non-finite values of a
    // switch read as the groups read them.
    static float ValeurJouee(int iIndex, float fValeur);

    // ------------------------------------------------------------ reading the program
    // A stored value as the groups read it: NaN and -inf as 0, +inf as 1,
    // every finite value unchanged; 0 for an index without a float.
    static float Lu(const ParamProgramme_3_0& p, int iIndex) {
        const float* f = CTableParametres::AdresseValeur(p, iIndex);
        return f != nullptr ? Fini(valeurs::Lit(*f)) : 0.0f;
    }
    // The stored float unchanged (plain numbers), 0 for an index without one.
    static float Brut(const ParamProgramme_3_0& p, int iIndex) {
        const float* f = CTableParametres::AdresseValeur(p, iIndex);
        return f != nullptr ? valeurs::Lit(*f) : 0.0f;
    }
    static float Fini(float v) {
        if (std::isfinite(v)) return v;
        return v > 0.0f ? 1.0f : 0.0f;
    }
    // A stored value used as a position or a range (pans, joystick axes)
    // held within 0..1: a finite but absurd value would otherwise reach the
    // output stage as a huge gain.
    static float Position(float v) { return BorneSure(v, 0.0f, 1.0f); }
    // A plain number held within 0..iMax and truncated toward zero; NaN reads
    // as 0, +inf as iMax.
    static int Entree(float v, int iMax) {
        return static_cast<int>(BorneSure(v, 0.0f, static_cast<float>(iMax)));
    }
    // The stored float itself, for the conversions that write back.
    static float* Adresse(ParamProgramme_3_0& p, int iIndex) { return CTableParametres::AdresseValeur(p, iIndex); }
    // A conversion that may write its re-normalised value back, run on a copy
    // of the stored value (other threads read and store it at the same time):
    // the copy is stored back when the conversion changed it, except while a
    // program is loaded or re-applied (a loaded state or preset keeps its
    // values as loaded; the engine plays the converted value either way).
    template <class F>
    static auto ParCopie(const stContexteApplication& x, ParamProgramme_3_0& p, int iIndex, F&& f) {
        float* a = Adresse(p, iIndex);
        const float v0 = valeurs::Lit(*a);
        float v = v0;
        const auto r = f(&v);
        if (!(v == v0) && x.iChargementProgramme == 0) valeurs::Ecrit(*a, v);
        return r;
    }
    static const float* BlocMatrice(const ParamProgramme_3_0& p, int k) {
        return reinterpret_cast<const float*>(reinterpret_cast<const unsigned char*>(&p.mParametres.zMatrices.m2) +
                                              sGeometrieMatrices[k].iOffset);
    }

private:
    static constexpr int Sup(float v) { return v >= 0.5f ? 1 : 0; }
    static constexpr int Inf(float v) { return v < 0.5f ? 1 : 0; }

    // One call of the step, a function per group (CApplicationMoteur.cpp).
    template <class TMoteur>
    struct stGroupes;
    template <class TMoteur>
    static void AppliqueTout(ParamProgramme_3_0& programme, TMoteur& moteur, const CConversionsParametres& conversions,
                             const stContexteApplication& contexte);
    template <class TMoteur>
    static void AppliqueGroupe(int iIndex, ParamProgramme_3_0& programme, TMoteur& moteur,
                               const CConversionsParametres& conversions, const stContexteApplication& contexte);

    static constexpr eGroupe sGroupes[kNbIndexMoteur] = {
        // 0..11
        eGroupe::AccordOsc, eGroupe::LargeurOsc, eGroupe::NiveauOsc, eGroupe::NiveauOsc,
        eGroupe::AccordOsc, eGroupe::LargeurOsc, eGroupe::NiveauOsc, eGroupe::NiveauOsc,
        eGroupe::AccordOsc, eGroupe::LargeurOsc, eGroupe::NiveauOsc, eGroupe::NiveauOsc,
        // 12..16
        eGroupe::CouleurBruit, eGroupe::NiveauBruit, eGroupe::Filtre, eGroupe::Filtre, eGroupe::Filtre,
        // 17..32
        eGroupe::Enveloppe, eGroupe::Enveloppe, eGroupe::Enveloppe, eGroupe::Enveloppe,
        eGroupe::NiveauVca, eGroupe::NiveauVca,
        eGroupe::Enveloppe, eGroupe::Enveloppe, eGroupe::Enveloppe, eGroupe::Enveloppe, eGroupe::NiveauEnveloppe,
        eGroupe::Enveloppe, eGroupe::Enveloppe, eGroupe::Enveloppe, eGroupe::Enveloppe, eGroupe::NiveauEnveloppe,
        // 33..42
        eGroupe::Lfo, eGroupe::Lfo, eGroupe::Lfo, eGroupe::Lfo, eGroupe::Lfo,
        eGroupe::SampleAndHold, eGroupe::SampleAndHold,
        eGroupe::VoltageProcessor, eGroupe::VoltageProcessor, eGroupe::VoltageProcessor,
        // 43..52
        eGroupe::RingMod, eGroupe::Reverb, eGroupe::Reverb, eGroupe::NiveauEntree, eGroupe::NiveauEntree,
        eGroupe::Porte, eGroupe::Porte, eGroupe::Porte, eGroupe::Porte, eGroupe::Porte,
        // 53..62
        eGroupe::Sortie, eGroupe::Sortie, eGroupe::Sortie, eGroupe::Sortie,
        eGroupe::FiltreSortie, eGroupe::FiltreSortie,
        eGroupe::Joystick, eGroupe::Joystick, eGroupe::Joystick, eGroupe::Joystick,
        // 63..66
        eGroupe::Glide, eGroupe::PitchBend, eGroupe::Molette, eGroupe::Detune,
        // 67..78
        eGroupe::PitchTracker, eGroupe::PitchTracker, eGroupe::PitchTrackerAlgo, eGroupe::PitchTrackerAlgo,
        eGroupe::PitchTracker,
        eGroupe::TransientTracker, eGroupe::TransientTracker, eGroupe::TransientTracker, eGroupe::TransientTracker,
        eGroupe::EnvFollower, eGroupe::EnvFollower, eGroupe::EnvFollower,
        // 79..91
        eGroupe::SeqNiveaux, eGroupe::SeqNiveaux, eGroupe::SeqNiveaux, eGroupe::SeqNiveaux, eGroupe::SeqNiveaux,
        eGroupe::SeqNiveaux, eGroupe::SeqNiveaux, eGroupe::SeqNiveaux, eGroupe::SeqNiveaux,
        eGroupe::SeqHorloge, eGroupe::SeqSustain, eGroupe::SeqSustain, eGroupe::SeqSustain,
        // 92..99
        eGroupe::Delai, eGroupe::Delai, eGroupe::Delai, eGroupe::Delai, eGroupe::Delai,
        eGroupe::Chorus, eGroupe::Chorus, eGroupe::Chorus,
        // 100..107
        eGroupe::Sortie, eGroupe::AccordGeneral,
        eGroupe::PlagesControleurs, eGroupe::PlagesControleurs, eGroupe::PlagesControleurs,
        eGroupe::PlagesControleurs, eGroupe::PlagesControleurs, eGroupe::OnOff,
        // 108..113
        eGroupe::RangeOsc, eGroupe::RangeOsc, eGroupe::RangeOsc,
        eGroupe::Enveloppe, eGroupe::Enveloppe, eGroupe::Enveloppe,
        // 114..118
        eGroupe::Lfo, eGroupe::Lfo, eGroupe::SampleAndHold, eGroupe::VoltageProcessor, eGroupe::VoltageProcessor,
        // 119..123
        eGroupe::Filtre, eGroupe::PitchTracker, eGroupe::PitchTracker, eGroupe::FiltreSortie, eGroupe::FiltreSortie,
        // 124..128
        eGroupe::Glide, eGroupe::Glide, eGroupe::Glide, eGroupe::ModeJeu, eGroupe::PlagePitchBend,
        // 129..139
        eGroupe::SeqCouche, eGroupe::SeqHorloge, eGroupe::SeqHorloge, eGroupe::SeqClavier, eGroupe::SeqSens,
        eGroupe::ModeJeu, eGroupe::SeqHorloge,
        eGroupe::SeqPasSuivant, eGroupe::SeqDepart, eGroupe::SeqArret, eGroupe::SeqReset,
        // 140..145
        eGroupe::SeqValeur, eGroupe::SeqValeur, eGroupe::SeqValeur, eGroupe::SeqValeur, eGroupe::SeqValeur,
        eGroupe::SeqValeur,
        // 146..153
        eGroupe::Delai, eGroupe::Delai, eGroupe::Chorus, eGroupe::Chorus, eGroupe::Reverb, eGroupe::Maintien,
        eGroupe::Aucun, eGroupe::TriggClavier,
        // 154..159
        eGroupe::MenuSource, eGroupe::MenuSource,
        eGroupe::MenuDestination, eGroupe::MenuDestination, eGroupe::MenuDestination, eGroupe::MenuDestination,
        // 160..165
        eGroupe::Matrice, eGroupe::Matrice, eGroupe::Matrice, eGroupe::Matrice, eGroupe::Matrice,
        eGroupe::SeqRangees,
        // 166..174: panel page and sequencer display
        eGroupe::Aucun, eGroupe::Aucun, eGroupe::Aucun, eGroupe::Aucun, eGroupe::Aucun, eGroupe::Aucun,
        eGroupe::Aucun, eGroupe::Aucun, eGroupe::Aucun,
        // 175..176
        eGroupe::ModeJeu, eGroupe::ModeJeu,
        // 177..189: keyboard lights, A/B selector, options
        eGroupe::Aucun, eGroupe::Aucun, eGroupe::Aucun, eGroupe::Aucun, eGroupe::Aucun, eGroupe::Aucun,
        eGroupe::Aucun, eGroupe::Option, eGroupe::Option, eGroupe::Aucun, eGroupe::Option, eGroupe::Aucun,
        eGroupe::Aucun,
        // 190..191
        eGroupe::FacteurFiltre, eGroupe::RingModDC,
    };
};
