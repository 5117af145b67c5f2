#pragma once

#include <atomic>
#include <cmath>
#include <cstddef>
#include <limits>

#include "dsp/modules/OutilsSignal.h"
#include "plugin/CConversionsParametres.h"
#include "plugin/CTableParametres.h"
#include "plugin/ValeursProgramme.h"
#include "presets/ParamProgramme.h"
#include "presets/ZoneChunk.h"

class CAlgoViv3;

// What the engine step reads of the plug-in object besides the program: one
// per call, filled by the parameter dispatch. Nothing here is owned.
struct stContexteApplication {
    double dTempoHote = 120.0;      // host tempo (BPM), handed on as a float
    int iAppelDirect = 1;           // direct-call flag: 0 for the panel's and learned controllers' edits
    int iChargementProgramme = 0;   // program-loading flag: 1 while a program is loaded or re-applied
    float fValeurAppel = 0.0f;      // the call's value: the triggers 136..139 and 153 act on it
    int iDroitOuShift = 0;          // right-button-or-Shift state of the editor pointer
    char* sTexte = nullptr;         // shared text buffer the converting calls write into (may be null)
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
// the re-normalised value back into the program.
//
// Allocates nothing, takes no lock, touches no file: runs on the thread that
// owns the engine (the audio thread, or the thread applying a state while
// processing is suspended). Single stored values are read and written back
// as relaxed atomics (ValeursProgramme.h).
//
// The groups are written once as a template over the engine so that a
// recording double can stand in for CAlgoViv3 in tests.
class CApplicationMoteur {
public:
    static constexpr int kNbIndexMoteur = 192;  // indices 0..191 reach the engine

    // The engine step of one index; indices outside 0..191 do nothing.
    static void Applique(int iIndex, ParamProgramme_3_0& programme, CAlgoViv3& moteur,
                         const CConversionsParametres& conversions, const stContexteApplication& contexte);

    template <class TMoteur>
    static void AppliqueVers(int iIndex, ParamProgramme_3_0& programme, TMoteur& moteur,
                             const CConversionsParametres& conversions, const stContexteApplication& contexte);

    // ------------------------------------------------------------ groups
    enum class eGroupe : unsigned char {
        Aucun,
        AccordOsc,         // 0, 4, 8
        RangeOsc,          // 108..110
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
    static constexpr stAccord sAccords[3] = {{0, 108, 0}, {4, 109, 0}, {8, 110, 1}};
    // Range switch of oscillator n and the conversion's kind (1 oscillator 3).
    static constexpr int sGenresRange[3] = {0, 0, 1};
    // Width of oscillator n: the table (0 saw, 1 square).
    struct stLargeur {
        int iIndex, iOscillateur, iCarre;
    };
    static constexpr stLargeur sLargeurs[3] = {{1, 0, 0}, {5, 1, 1}, {9, 2, 1}};
    // Output levels: oscillator, level table (0 up to 1, 1 up to 1.33), output.
    struct stNiveauOsc {
        int iIndex, iOscillateur, iNiv133, iSortie;
    };
    static constexpr stNiveauOsc sNiveauxOsc[6] = {{2, 0, 0, 1},  {3, 0, 1, 3},  {6, 1, 1, 2},
                                                    {7, 1, 1, 4},  {10, 2, 1, 2}, {11, 2, 0, 4}};
    // Envelope n: the four times and the form switch.
    struct stEnveloppe {
        int t1, t2, t3, t4, iForme;
    };
    static constexpr stEnveloppe sEnveloppes[3] = {{17, 18, 19, 20, 111}, {23, 24, 25, 26, 112}, {28, 29, 30, 31, 113}};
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
    static constexpr stFiltreSortie sFiltresSortie[2] = {{57, 122, 0}, {58, 123, 1}};
    // Sequencer clock mode by third of the step-mode switch
    // ("StepByStep", "StepByTrigg", "Off").
    static constexpr int sModesHorloge[3] = {1, 2, 0};
    // Sequencer direction by third ("Reverse", "One Shot", "Forward").
    static constexpr int sSensSeq[3] = {1, 2, 0};
    // Sequencer output levels of layer k: levels, slew.
    struct stNiveauxSeq {
        int iNiveauA, iNiveauB, iGlisse;
    };
    static constexpr stNiveauxSeq sNiveauxSeq[3] = {{79, 80, 85}, {81, 82, 86}, {83, 84, 87}};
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
    // the copy is stored back when the conversion changed it.
    template <class F>
    static auto ParCopie(ParamProgramme_3_0& p, int iIndex, F&& f) {
        float* a = Adresse(p, iIndex);
        const float v0 = valeurs::Lit(*a);
        float v = v0;
        const auto r = f(&v);
        if (!(v == v0)) valeurs::Ecrit(*a, v);
        return r;
    }
    static const float* BlocMatrice(const ParamProgramme_3_0& p, int k) {
        return reinterpret_cast<const float*>(reinterpret_cast<const unsigned char*>(&p.mParametres.zMatrices.m2) +
                                              sGeometrieMatrices[k].iOffset);
    }

private:
    static constexpr int Sup(float v) { return v >= 0.5f ? 1 : 0; }
    static constexpr int Inf(float v) { return v < 0.5f ? 1 : 0; }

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

// ==================================================================== groups

template <class TMoteur>
void CApplicationMoteur::AppliqueVers(int iIndex, ParamProgramme_3_0& p, TMoteur& m,
                                       const CConversionsParametres& c, const stContexteApplication& x) {
    using C = CConversionsParametres;
    char* const t = x.sTexte;
    const int nt = x.iTailleTexte;
    const int direct = x.iAppelDirect;
    const float tempo = static_cast<float>(x.dTempoHote);
    auto v = [&p](int i) { return Lu(p, i); };

    switch (Groupe(iIndex)) {
        case eGroupe::Aucun:
            break;

        // ---------------------------------------------------------------- oscillators
        case eGroupe::AccordOsc: {
            const int n = iIndex / 4;
            const stAccord& a = sAccords[n];
            // The low range (below 1/6) answers a frequency in Hz, the others a factor.
            const int bas = v(a.iRange) < 1.0f / 6.0f ? 1 : 0;
            m.SetOscillateurCoarseTune(n, ParCopie(p, a.iIndex, [&](float* q) { return c.ParamVersTuneOsc(a.iTableOsc3, q, t, nt, direct, bas, 1); }));
            break;
        }
        case eGroupe::RangeOsc: {
            const int n = iIndex - 108;
            m.SetOscillateurRange(n, C::ParamVersRangeOsc(sGenresRange[n], v(iIndex), t, nt));
            break;
        }
        case eGroupe::LargeurOsc:
            for (const stLargeur& l : sLargeurs)
                if (l.iIndex == iIndex) m.SetOscillateurWidth(l.iOscillateur, C::ParamVersWidth(v(iIndex), l.iCarre));
            break;
        case eGroupe::NiveauOsc:
            for (const stNiveauOsc& l : sNiveauxOsc)
                if (l.iIndex == iIndex)
                    m.SetOscillateurLevel(l.iOscillateur,
                                          l.iNiv133 != 0 ? C::ParamVersNiv133(v(iIndex)) : C::ParamVersNiv10(v(iIndex)),
                                          l.iSortie);
            break;

        // ---------------------------------------------------------------- noise and filter
        case eGroupe::CouleurBruit:
            m.SetCouleurNoise(v(12), C::ParamVersGainFiltreStatique(v(12)));
            break;
        case eGroupe::NiveauBruit:
            m.SetLevelNoise(C::ParamVersNiv10(v(13)));
            break;
        case eGroupe::Filtre:
            m.SetFiltreDynamique(sTypesFiltre[C::PositionTiers(v(119))], C::ParamVersFreqFiltreDynamique(v(14)),
                                 C::ParamVersResFiltreDynamique(v(15), v(119)), 0.0f, C::ParamVersNiv10(v(16)));
            break;

        // ---------------------------------------------------------------- envelopes
        case eGroupe::Enveloppe: {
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
            break;
        }
        case eGroupe::NiveauVca:
            m.SetVCALevel(0, C::ParamVersNiv10(v(21)));
            m.SetEnveloppeLevel(0, C::ParamVersNiv10(v(22)));
            break;
        case eGroupe::NiveauEnveloppe:
            m.SetEnveloppeLevel(iIndex == 27 ? 1 : 2, C::ParamVersNiv10(v(iIndex)));
            break;

        // ---------------------------------------------------------------- LFO, sample and hold, voltage processor
        case eGroupe::Lfo: {
            // The tempo ratio is read from the rate as stored before a snap moves it.
            const int ratio = C::ParamToSyncLfo(v(34));
            const float f = ParCopie(p, 34, [&](float* q) { return c.ParamVersFreqLfo(q, 0, t, nt); });
            m.SetLfoFreq(f, ratio, tempo, Sup(v(115)));
            m.SetLfoWave(sFormesLfo[C::PositionCinquiemes(v(114))], v(33), C::ParamVersTempsRelease(v(35)),
                         C::ParamVersTempsAttack(v(36)), C::ParamVersNiv10(v(37)));
            break;
        }
        case eGroupe::SampleAndHold: {
            const int ratio = C::ParamToSyncClk(v(39));
            const float f = ParCopie(p, 39, [&](float* q) { return c.ParamVersFreqLfo(q, 0, t, nt); });
            m.SetSampleAndHold(f, ratio, tempo, Sup(v(116)), C::ParamVersNiv10(v(38)));
            break;
        }
        case eGroupe::VoltageProcessor:
            m.SetVoltageProcessor(Sup(v(117)), Sup(v(118)), C::ParamVersTempsAttack(v(40)),
                                  C::ParamVersTempsAttack(v(41)), C::ParamVersNiv10(v(42)));
            break;

        // ---------------------------------------------------------------- ring, reverb, inputs, analysers
        case eGroupe::RingMod:
            m.SetGainRingMod(C::ParamVersNiv10(v(43)));
            break;
        case eGroupe::RingModDC:
            m.SetRingModDC(Sup(v(191)));
            break;
        case eGroupe::Reverb:
            m.SetGainReverbe(v(44), C::ParamVersNiv10(v(45)), C::PositionTiers(v(150)));
            break;
        case eGroupe::NiveauEntree:
            m.SetLevelEntreeVoie(C::ParamVersNiv20(v(iIndex)), iIndex - 46);
            break;
        case eGroupe::Porte:
            m.SetGateEntree(C::ParamVersSeuilGate(v(48)), C::ParamVersSeuilAbsVoisement(v(49)),
                            C::ParamVersSeuilAbsVoisement(v(50)), C::ParamVersTempsAttack(v(51)),
                            C::ParamVersTempsRelease(v(52)));
            break;
        case eGroupe::PitchTracker: {
            const float zero = ParCopie(p, 68, [&](float* q) { return c.ParamVersTuneOsc(0, q, t, nt, direct, 0, 1); });
            m.SetPitchTracker(C::ParamVersTempsTrack(v(67)), zero, C::ParamVersRangeOsc(2, v(121), t, nt), Sup(v(120)),
                              C::ParamVersNiv10(v(71)));
            break;
        }
        case eGroupe::PitchTrackerAlgo:
            m.SetPitchTrackerAlgo(C::ParamVersFreqVoisement(v(69)), C::ParamVersFreqVoisement(v(70)), 0);
            break;
        case eGroupe::TransientTracker:
            // The tracker's first value is its time setting, 73.
            m.SetTransientTracker(v(73), v(72), C::ParamVersTempsGlide(v(74)), C::ParamVersNiv10(v(75)));
            break;
        case eGroupe::EnvFollower:
            m.SetEnvFollow(C::ParamVersTempsGlide(v(76)), C::ParamVersTempsGlide(v(77)), C::ParamVersNiv10(v(78)));
            break;

        // ---------------------------------------------------------------- output stage, joystick, general
        case eGroupe::Sortie:
            m.SetPanSynthese(Position(v(53)), Position(v(54)));
            m.SetGainOut(C::ParamVersNiv20(v(100)), C::ParamVersNiv10(v(55)), C::ParamVersNiv10(v(56)));
            break;
        case eGroupe::FiltreSortie: {
            const stFiltreSortie& s = sFiltresSortie[(iIndex == 57 || iIndex == 122) ? 0 : 1];
            const int k = C::PositionTiers(v(s.iSelecteur));
            m.SetFreqFiltreOut(s.iCanal, C::ParamVersFreqFiltreStatique(v(s.iFrequence), sTablesFiltreSortie[k]),
                               sModesFiltreSortie[k]);
            break;
        }
        case eGroupe::Joystick: {
            // Centred positions: 0.5 gives 0, 0 and 1 minus and plus the range.
            const float ph = Position(v(62)), pv = Position(v(61));
            const float rh = Position(v(60)), rv = Position(v(59));
            const float h = (ph + ph) * rh - rh;
            const float vert = (pv + pv) * rv - rv;
            m.SetStick(h, vert);
            break;
        }
        case eGroupe::Detune:
            m.SetDetune(v(66));
            break;
        case eGroupe::AccordGeneral:
            m.SetGeneralTune(ParCopie(p, 101, [&](float* q) { return c.ParamVersTuneOsc(1, q, t, nt, direct, 0, 1); }));
            break;
        case eGroupe::OnOff:
            m.SetByPass(Inf(v(107)));
            break;
        case eGroupe::FacteurFiltre:
            m.SetFltFactor4(Sup(v(190)));
            break;

        // ---------------------------------------------------------------- keyboard and performance
        case eGroupe::Glide:
            m.SetGlide(C::ParamVersTempsGlide(v(63)), Sup(v(125)), Sup(v(124)), Sup(v(126)), 0, -1);
            break;
        case eGroupe::PitchBend:
            m.SetPitchBend((v(64) + v(64)) - 1.0f, -1);
            break;
        case eGroupe::Molette:
            m.SetMolette(v(65), -1);
            break;
        case eGroupe::PlagesControleurs:
            m.SetControllerRange(v(102), v(103), v(104), 2.0f * v(105), 2.0f * v(106));
            break;
        case eGroupe::PlagePitchBend:
            m.SetPitchBendRange(C::ParamVersPitchBendRange(v(128)));
            break;
        case eGroupe::Maintien:
            m.SetFootSwitch(Sup(v(151)), -1);
            if (v(151) < 0.5f && x.pRedessineClavier != nullptr) x.pRedessineClavier(x.pHote);
            break;
        case eGroupe::TriggClavier:
            if (x.iChargementProgramme == 0 && x.fValeurAppel < 0.5f) m.GenereTriggClavier();
            break;

        // ---------------------------------------------------------------- play mode and polyphony
        case eGroupe::ModeJeu: {
            m.SetNbrPolyphonie(Entree(Brut(p, 176), kEntreePolyphonieMax) + 1);
            m.SetSeqTriphonique(Inf(v(134)));
            // The play-mode menu entry is compared exactly with 0..5.
            const float f = Brut(p, 175);
            stModeJeu mode = kModeJeuAutre;
            for (int k = 0; k < kNbModesJeu; ++k)
                if (f == static_cast<float>(k)) mode = sModesJeu[k];
            if (mode.iAffectation < 0)
                mode.iAffectation = Sup(v(127)) != 0 ? kAffectationPrioriteHaute : kAffectationPrioriteBasse;
            m.SelectModeJeux(mode.iAffectation, -1, mode.iVoixParNote);
            break;
        }

        // ---------------------------------------------------------------- sequencer
        case eGroupe::SeqNiveaux:
            for (int k = 0; k < 3; ++k) {
                const stNiveauxSeq& s = sNiveauxSeq[k];
                m.SetSeqOutLevel(k, 2.0f * v(s.iNiveauA), 2.0f * v(s.iNiveauB), C::ParamVersTempsGlide(v(s.iGlisse)));
            }
            break;
        case eGroupe::SeqHorloge: {
            const int mode = sModesHorloge[C::PositionTiers(v(130))];
            const int sync = Inf(v(135));
            const int ratio = C::ParamToSyncClk(v(88));
            const int longueur = static_cast<int>(ParCopie(p, 131, [&](float* q) { return C::ParamVersNbrClock(q); }));
            const float rate = ParCopie(p, 88, [&](float* q) { return c.ParamVersClkRate(q, direct, t, nt); });
            m.SetSeqClock(rate, longueur, mode, sync, ratio, tempo);
            break;
        }
        case eGroupe::SeqSustain:
            m.SetSeqSustainTime(10.0f * v(iIndex), iIndex - 89);
            break;
        case eGroupe::SeqCouche:
            m.SetSeqLayer(C::PositionTiers(v(129)));
            break;
        case eGroupe::SeqClavier:
            m.SetSeqClavier(Inf(v(132)));
            break;
        case eGroupe::SeqSens:
            m.SetSeqReverse(sSensSeq[C::PositionTiers(v(133))]);
            break;
        case eGroupe::SeqPasSuivant:
            if (direct == 0 && x.fValeurAppel < 0.5f) m.SeqNextStep(x.iDroitOuShift != 0 ? 1 : 0);
            break;
        case eGroupe::SeqDepart:
            if (direct == 0 && x.fValeurAppel < 0.5f) m.SetSeqClockOn(1);
            break;
        case eGroupe::SeqArret:
            if (direct == 0 && x.fValeurAppel < 0.5f) m.SetSeqClockOn(0);
            break;
        case eGroupe::SeqReset:
            if (direct == 0 && x.fValeurAppel < 0.5f) m.SetSeqClockReset();
            break;
        case eGroupe::SeqValeur:
            if (direct == 0) m.SetSeqValeur(iIndex - 140, Fini(valeurs::Lit(p.mParametres.fDernieresValeurs[iIndex - 140])));
            break;
        case eGroupe::SeqRangees:
            for (int r = 0; r < kNbLignesSequenceur; ++r) m.SetSeqData(r, p.mParametres.fSequenceur[r]);
            break;

        // ---------------------------------------------------------------- delay and chorus
        case eGroupe::Delai: {
            const int sync = Sup(v(146));
            // The tempo ratio indices are held within the 26 divisions.
            m.SetTempsDelai(C::ParamVersTempsOff(v(92)), C::ParamVersTempsOff(v(93)), C::RapportTempoDelai(v(92), sync),
                            C::RapportTempoDelai(v(93), sync), tempo, sync);
            m.SetLevelDelai(v(94), v(95));
            m.SetDryWetDelai(v(96), Sup(v(147)));
            break;
        }
        case eGroupe::Chorus: {
            const float f = ParCopie(p, 97, [&](float* q) { return c.ParamVersFreqChorus(q, 0, t, nt); });
            m.SetChorus(f, kChorusX1, v(98), v(99), C::PositionTiers(v(149)), Sup(v(148)));
            break;
        }

        // ---------------------------------------------------------------- pin matrices and menus
        case eGroupe::Matrice: {
            // The call's value is not used: the index names the stored matrix to send.
            const int k = iIndex - 160;
            m.SetMatriceSwitch(k, BlocMatrice(p, k), sGeometrieMatrices[k].iLignes, sGeometrieMatrices[k].iColonnes);
            break;
        }
        case eGroupe::MenuSource:
            m.SetMenuSource(iIndex - 154, Entree(Brut(p, iIndex), kEntreeMenuSourceMax));
            break;
        case eGroupe::MenuDestination:
            m.SetMenuDestination(iIndex - 156, Entree(Brut(p, iIndex), kEntreeMenuDestinationMax));
            break;

        // ---------------------------------------------------------------- option mirrors
        case eGroupe::Option: {
            if (x.pZone == nullptr) break;
            const ZoneChunk_3_0& z = *x.pZone;
            std::atomic<int>* miroir = iIndex == 184 ? x.pMiroirGuiSuitPreset
                                       : iIndex == 185 ? x.pMiroirFreqAsBpm
                                                       : x.pMiroirOscAsFreq;
            const float option = valeurs::Lit(iIndex == 184 ? z.fGuiFollowPreset : iIndex == 185 ? z.fFreqAsBpm : z.fOscAsFreq);
            if (miroir != nullptr) miroir->store(Sup(option), std::memory_order_relaxed);
            break;
        }
    }
}
