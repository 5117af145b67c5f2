/*
 * Turns a parameter's normalised value into the text a host or the panel shows.
 * ConvertParamToValue finds the index's rule in sRegles and formats v through
 * CConversionsParametres and the texte helpers. Many rules first read another index's stored value
 * or a mirror through mEtat (range, envelope type, sync switch, filter select) to choose the
 * conversion. The note tables give a frequency its note name and an offset mark. Browser items and
 * learn texts are passed on to mEtat and mTable.
 */
#include "plugin/CTextesParametres.h"

#include <cmath>

#include "plugin/OutilsTexte.h"

using CC = CConversionsParametres;

// Ascending frequencies, one per note, indexed like sTableNameNote; index 12 is C-1 at 16.35 and
// 440 sits at index 69 ("A3"). The first twelve entries, all 0.1, pair with the blank name " _  ".
// The trailing comments give the index of each row's first entry.
const float CTextesParametres::sTableFreqNote[kNbNotes] = {
    0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f,  // 0
    0.1f, 0.1f, 0.1f, 0.1f, 16.35f, 17.32f, 18.35f, 19.44f,  // 8
    20.6f, 21.82f, 23.12f, 24.5f, 25.95f, 27.5f, 29.13f, 30.86f,  // 16
    32.7f, 34.64f, 36.7f, 38.89f, 41.2f, 43.65f, 46.24f, 48.99f,  // 24
    51.91f, 55.0f, 58.27f, 61.73f, 65.4f, 69.29f, 73.41f, 77.78f,  // 32
    82.4f, 87.3f, 92.49f, 97.99f, 103.82f, 110.0f, 116.54f, 123.47f,  // 40
    130.81f, 138.59f, 146.83f, 155.56f, 164.81f, 174.61f, 184.99f, 195.99f,  // 48
    207.65f, 220.0f, 233.08f, 246.94f, 261.62f, 277.18f, 293.66f, 311.12f,  // 56
    329.62f, 349.22f, 369.99f, 391.99f, 415.3f, 440.0f, 466.16f, 493.88f,  // 64
    523.25f, 554.36f, 587.32f, 622.25f, 659.25f, 698.45f, 739.98f, 783.99f,  // 72
    830.6f, 880.0f, 932.32f, 987.76f, 1046.5f, 1108.73f, 1174.65f, 1244.5f,  // 80
    1318.51f, 1396.91f, 1479.97f, 1567.98f, 1661.21f, 1760.0f, 1864.65f, 1975.53f,  // 88
    2093.0f, 2217.46f, 2349.31f, 2489.01f, 2637.02f, 2793.82f, 2959.95f, 3135.96f,  // 96
    3322.43f, 3520.0f, 3729.31f, 3951.06f, 4186.01f, 4434.92f, 4698.64f, 4978.03f,  // 104
    5274.04f, 5587.65f, 5919.91f, 6271.93f, 6644.87f, 7040.0f, 7458.62f, 7902.13f,  // 112
    8372.02f, 8869.84f, 9397.27f, 9956.06f, 10548.08f, 11175.3f, 11839.82f, 12543.85f,  // 120
    13289.75f, 14080.0f, 14917.24f, 15804.26f, 16744.03f, 17739.68f, 18794.54f, 19912.12f,  // 128
    21096.16f, 22350.6f, 23679.64f, 25087.7f, 26579.5f, 28160.0f, 29834.48f, 31608.53f,  // 136
};

// Four-character names padded with blanks, matched index for index with sTableFreqNote, twelve per
// row.
const char* const CTextesParametres::sTableNameNote[kNbNotes] = {
    " _  ", " _  ", " _  ", " _  ", " _  ", " _  ", " _  ", " _  ", " _  ", " _  ", " _  ", " _  ",  // 0
    "C-1 ", "Db-1", "D-1 ", "Eb-1", "E-1 ", "F-1 ", "Gb-1", "G-1 ", "Ab-1", "A-1 ", "Bb-1", "B-1 ",  // 12
    "C0  ", "Db0 ", "D0  ", "Eb0 ", "E0  ", "F0  ", "Gb0 ", "G0  ", "Ab0 ", "A0  ", "Bb0 ", "B0  ",  // 24
    "C1  ", "Db1 ", "D1  ", "Eb1 ", "E1  ", "F1  ", "Gb1 ", "G1  ", "Ab1 ", "A1  ", "Bb1 ", "B1  ",  // 36
    "C2  ", "Db2 ", "D2  ", "Eb2 ", "E2  ", "F2  ", "Gb2 ", "G2  ", "Ab2 ", "A2  ", "Bb2 ", "B2  ",  // 48
    "C3  ", "Db3 ", "D3  ", "Eb3 ", "E3  ", "F3  ", "Gb3 ", "G3  ", "Ab3 ", "A3  ", "Bb3 ", "B3  ",  // 60
    "C4  ", "Db4 ", "D4  ", "Eb4 ", "E4  ", "F4  ", "Gb4 ", "G4  ", "Ab4 ", "A4  ", "Bb4 ", "B4  ",  // 72
    "C5  ", "Db5 ", "D5  ", "Eb5 ", "E5  ", "F5  ", "Gb5 ", "G5  ", "Ab5 ", "A5  ", "Bb5 ", "B5  ",  // 84
    "C6  ", "Db6 ", "D6  ", "Eb6 ", "E6  ", "F6  ", "Gb6 ", "G6  ", "Ab6 ", "A6  ", "Bb6 ", "B6  ",  // 96
    "C7  ", "Db7 ", "D7  ", "Eb7 ", "E7  ", "F7  ", "Gb7 ", "G7  ", "Ab7 ", "A7  ", "Bb7 ", "B7  ",  // 108
    "C8  ", "Db8 ", "D8  ", "Eb8 ", "E8  ", "F8  ", "Gb8 ", "G8  ", "Ab8 ", "A8  ", "Bb8 ", "B8  ",  // 120
    "C9  ", "Db9 ", "D9  ", "Eb9 ", "E9  ", "F9  ", "Gb9 ", "G9  ", "Ab9 ", "A9  ", "Bb9 ", "B9  ",  // 132
};

namespace {

// What a value text shows.
enum class eRegle : unsigned char {
    Accord,          // coarse tune 0, 4, 8: semitones, or a frequency in the low range
    Cent,            // v x 100
    Brut,            // v
    Couleur,         // 200 v - 100
    Table,           // a breakpoint table's value
    Resonance,       // filter resonance by the stored filter type
    OnEnv,           // envelope on time (trapezoid) or decay time (ADSR)
    DecayEnv,        // envelope decay time (trapezoid) or sustain level (ADSR)
    OffEnv,          // envelope off time (trapezoid) or release time (ADSR)
    VitesseSync,     // LFO or S&H rate: a tempo ladder position while synchronised
    Gate,            // input gate threshold
    Pan,             // pan position
    FiltreSortie,    // output filter frequency by the stored filter select
    AccordPitch,     // semitones of the pitch tracker's zero and the general tune
    NotesVoise,      // pitch tracker band limit as a note
    DeuxCents,       // v x 200
    Horloge,         // sequencer clock: a ladder position while synchronised, else a rate
    Sustain,         // sequencer sustain: v x 10, nothing at 0
    Delai,           // delay time: a tempo division while synchronised, else ms
    Chorus,          // chorus speed
    Mots,            // a word per switch position
    Range,           // range switch
    TypeEnv,         // envelope form, from the stored type
    PitchBendRange,  // whole semitones or octaves
    NbrClock,        // whole step count
    ValeurSeq,       // sequencer value, as a note while the right button or Shift is held
    Navigateur,      // display items of the preset browser
    Version,         // the version the plug-in reports to hosts
    ControleMidi,    // controller bound to the learn-pending parameter
    NomApprentissage,  // long name of the learn-pending parameter
};

// One rule and the data it needs; fields a rule does not use keep their defaults (iRef -1, no
// table, no words).
struct stRegle {
    eRegle iRegle;
    int iRef = -1;                   // stored index the rule reads (type, sync, range, select)
    int iArg = 0;                    // oscillator, range kind or ladder
    const float* pTable = nullptr;   // breakpoint table of Table
    int iPoints = 0;
    const char* const* pMots = nullptr;  // words of Mots, one per position
    int iNbMots = 0;                 // 2 (halves), 3 (thirds) or 5 (fifths)
};

// Indices iPremier..iDernier, both included, share the rule r.
struct stGroupe {
    int iPremier;
    int iDernier;
    stRegle r;
};

// The k-th word is shown for switch position k, so sOnOff shows "On" at position 0 and
// sTypeReverbe counts down.
const char* const sOffOn[] = {"Off", "On"};
const char* const sOnOff[] = {"On", "Off"};
const char* const sSynchro[] = {"Off", "Midi sync."};
const char* const sTypeProc[] = {"Type 1", "Type 2"};
const char* const sInversion[] = {"Off", "Inverted"};
const char* const sPriorite[] = {"Low priority", "High priority"};
const char* const sSyncDelai[] = {"Tempo Sync Off", "Tempo Sync On"};
const char* const sRoute[] = {"Chorus->Delay", "Delay->Chorus"};
const char* const sOndeLfo[] = {"Square", "Rampe", "Saw", "Triangle", "Sine"};
const char* const sTypeFiltre[] = {"2 Poles Res", "4 Poles Self (plan 3 Poles)", "4 Poles Self"};
const char* const sSelectFiltre[] = {"Low Pass", "Off", "High Pass"};
const char* const sCouche[] = {"Layer 1", "Layer 2", "Layer 3"};
const char* const sPasAPas[] = {"StepByStep", "StepByTrigg", "Off"};
const char* const sSens[] = {"Reverse", "One Shot", "Forward"};
const char* const sTypeChorus[] = {"Chorus 1", "Chorus 2", "Chorus 3"};
const char* const sTypeReverbe[] = {"3", "2", "1"};

// A rule that reads only v.
constexpr stRegle Simple(eRegle r) { return {r}; }
// A rule that reads the stored value of iRef; for Range, iRef stays -1 and only iArg is used.
constexpr stRegle Ref(eRegle r, int iRef, int iArg = 0) { return {r, iRef, iArg}; }
// A breakpoint table rule; every use here passes 11 points.
constexpr stRegle Tab(const float* t, int n) { return {eRegle::Table, -1, 0, t, n}; }
template <int N>
constexpr stRegle Mots(const char* const (&m)[N]) {
    // N is taken from the array, so iNbMots always equals the word count; a length other than 2 or
    // 3 is read as fifths.
    return {eRegle::Mots, -1, 0, nullptr, 0, m, N};
}

// The rules by index, in groups of consecutive indices. An index that no
// group names has the empty text.
const stGroupe sRegles[] = {
    {0, 0, Ref(eRegle::Accord, 108, 0)},
    {4, 4, Ref(eRegle::Accord, 109, 1)},
    {8, 8, Ref(eRegle::Accord, 110, 2)},
    {1, 1, Simple(eRegle::Cent)}, {5, 5, Simple(eRegle::Cent)}, {9, 9, Simple(eRegle::Cent)},
    {44, 44, Simple(eRegle::Cent)}, {59, 62, Simple(eRegle::Cent)}, {64, 66, Simple(eRegle::Cent)},
    {94, 96, Simple(eRegle::Cent)}, {98, 99, Simple(eRegle::Cent)}, {102, 106, Simple(eRegle::Cent)},
    {2, 3, Simple(eRegle::Brut)}, {6, 7, Simple(eRegle::Brut)}, {10, 11, Simple(eRegle::Brut)},
    {13, 13, Simple(eRegle::Brut)}, {16, 16, Simple(eRegle::Brut)}, {21, 22, Simple(eRegle::Brut)},
    {27, 27, Simple(eRegle::Brut)}, {32, 33, Simple(eRegle::Brut)}, {37, 38, Simple(eRegle::Brut)},
    {42, 43, Simple(eRegle::Brut)}, {45, 47, Simple(eRegle::Brut)}, {55, 56, Simple(eRegle::Brut)},
    {71, 73, Simple(eRegle::Brut)}, {75, 75, Simple(eRegle::Brut)}, {78, 78, Simple(eRegle::Brut)},
    {100, 100, Simple(eRegle::Brut)},
    {12, 12, Simple(eRegle::Couleur)},
    {14, 14, Tab(CC::sTableFreqFiltreDynamique, 11)},
    {15, 15, Ref(eRegle::Resonance, 119)},
    {17, 17, Tab(CC::sTableTempsAttack, 11)}, {23, 23, Tab(CC::sTableTempsAttack, 11)},
    {28, 28, Tab(CC::sTableTempsAttack, 11)}, {36, 36, Tab(CC::sTableTempsAttack, 11)},
    {40, 41, Tab(CC::sTableTempsAttack, 11)}, {51, 51, Tab(CC::sTableTempsAttack, 11)},
    {18, 18, Ref(eRegle::OnEnv, 111)}, {24, 24, Ref(eRegle::OnEnv, 112)}, {29, 29, Ref(eRegle::OnEnv, 113)},
    {19, 19, Ref(eRegle::DecayEnv, 111)}, {25, 25, Ref(eRegle::DecayEnv, 112)}, {30, 30, Ref(eRegle::DecayEnv, 113)},
    {20, 20, Ref(eRegle::OffEnv, 111)}, {26, 26, Ref(eRegle::OffEnv, 112)}, {31, 31, Ref(eRegle::OffEnv, 113)},
    {34, 34, Ref(eRegle::VitesseSync, 115, 0)},
    {39, 39, Ref(eRegle::VitesseSync, 116, 1)},
    {35, 35, Tab(CC::sTableTempsRelease, 11)}, {52, 52, Tab(CC::sTableTempsRelease, 11)},
    {48, 48, Simple(eRegle::Gate)},
    {49, 50, Tab(CC::sTableSeuilAbsVoise, 11)},
    {53, 54, Simple(eRegle::Pan)},
    {57, 57, Ref(eRegle::FiltreSortie, 122)}, {58, 58, Ref(eRegle::FiltreSortie, 123)},
    {63, 63, Tab(CC::sTableTempsGlide, 11)}, {74, 74, Tab(CC::sTableTempsGlide, 11)},
    {76, 77, Tab(CC::sTableTempsGlide, 11)}, {85, 87, Tab(CC::sTableTempsGlide, 11)},
    {67, 67, Tab(CC::sTableTempsTrack, 11)},
    {68, 68, Simple(eRegle::AccordPitch)}, {101, 101, Simple(eRegle::AccordPitch)},
    {69, 70, Simple(eRegle::NotesVoise)},
    {79, 84, Simple(eRegle::DeuxCents)},
    {88, 88, Ref(eRegle::Horloge, 135)},
    {89, 91, Simple(eRegle::Sustain)},
    {92, 93, Ref(eRegle::Delai, 146)},
    {97, 97, Simple(eRegle::Chorus)},
    {107, 107, Mots(sOffOn)}, {120, 120, Mots(sOffOn)}, {124, 126, Mots(sOffOn)},
    {147, 148, Mots(sOffOn)}, {151, 151, Mots(sOffOn)},
    {108, 109, Ref(eRegle::Range, -1, 0)}, {110, 110, Ref(eRegle::Range, -1, 1)},
    {121, 121, Ref(eRegle::Range, -1, 2)},
    {111, 113, Simple(eRegle::TypeEnv)},
    {114, 114, Mots(sOndeLfo)},
    {115, 116, Mots(sSynchro)},
    {117, 117, Mots(sTypeProc)},
    {118, 118, Mots(sInversion)},
    {119, 119, Mots(sTypeFiltre)},
    {122, 123, Mots(sSelectFiltre)},
    {127, 127, Mots(sPriorite)},
    {128, 128, Simple(eRegle::PitchBendRange)},
    {129, 129, Mots(sCouche)},
    {130, 130, Mots(sPasAPas)},
    {131, 131, Simple(eRegle::NbrClock)},
    {132, 132, Mots(sOnOff)}, {134, 135, Mots(sOnOff)},
    {133, 133, Mots(sSens)},
    {140, 145, Simple(eRegle::ValeurSeq)},
    {146, 146, Mots(sSyncDelai)},
    {149, 149, Mots(sTypeChorus)},
    {150, 150, Mots(sTypeReverbe)},
    {202, 205, Simple(eRegle::Navigateur)}, {208, 225, Simple(eRegle::Navigateur)},
    {249, 249, Simple(eRegle::Version)},
    {277, 277, Simple(eRegle::ControleMidi)},
    {279, 279, Simple(eRegle::NomApprentissage)},
    {290, 290, Mots(sRoute)},
};

// Linear scan over the groups; an index in no group, such as 137, gives nullptr and so the empty
// text.
const stRegle* RegleDe(int iIndex) {
    for (const stGroupe& g : sRegles)
        if (iIndex >= g.iPremier && iIndex <= g.iDernier) return &g.r;
    return nullptr;
}

// Two decimals, no unit: 0.25 under Cent prints "25.00".
char* Nombre(char* texte, int iTaille, float x) { return texte::Formate(texte, iTaille, "%.2f", static_cast<double>(x)); }

// A tempo ladder position: a division d as "Tempo/%d", a multiple m as "Tempo*%d".
char* TexteEchelle(char* texte, int iTaille, int r) {
    // A negative position is a division: -4 prints "Tempo/4", 2 prints "Tempo*2", and 0 prints
    // "Tempo*0".
    if (r < 0) return texte::Formate(texte, iTaille, "Tempo/%d", -r);
    return texte::Formate(texte, iTaille, "Tempo*%d", r);
}

// The host's parameters are indices 0..151.
bool EstParametreHote(int p) { return p >= 0 && p < kNbParametresHote; }

}  // namespace

char* CTextesParametres::ConvertParamToValue(int iIndex, float v, char* texte, int iTaille) const {
    // Cleared first, so a rule that writes nothing, or an index without a rule, leaves the empty
    // text.
    texte::Vide(texte, iTaille);
    // Nothing above 290 has a rule, and negative indices are refused before the scan.
    if (iIndex < 0 || iIndex > kIndexRouteEffets) return texte;
    const stRegle* r = RegleDe(iIndex);
    if (r == nullptr) return texte;
    // The conversions that snap or re-normalise write into this copy only.
    float copie = v;
    switch (r->iRegle) {
        case eRegle::Accord: {
            // The last argument of ParamVersTuneOsc selects the third oscillator only for the rule
            // at index 8 (iArg 2).
            const int osc3 = r->iArg == 2 ? 1 : 0;
            // iRef is the oscillator's range switch (108, 109 or 110); a stored value below 1/6 is
            // the low range and gets the call with the fifth-from-last flag set.
            if (mEtat.ValeurStockee(r->iRef) < 1.0f / 6.0f) {
                mConversions.ParamVersTuneOsc(osc3, &copie, texte, iTaille, 0, 1, 0);
            } else {
                mConversions.ParamVersTuneOsc(osc3, &copie, texte, iTaille, 0, 0, 0);
                // With the frequency mirror on, the semitone text is overwritten by the
                // oscillator's current frequency.
                if (mEtat.MiroirOscAsFreq() != 0) Nombre(texte, iTaille, mEtat.FrequenceOscillateur(r->iArg));
            }
            break;
        }
        case eRegle::Cent: Nombre(texte, iTaille, v * 100.0f); break;
        case eRegle::Brut: Nombre(texte, iTaille, v); break;
        // 0 prints "-100.00", 0.5 prints "0.00", 1 prints "100.00".
        case eRegle::Couleur: Nombre(texte, iTaille, 200.0f * v - 100.0f); break;
        // The 11-point table from the rule maps v to the shown value, for example an attack time.
        case eRegle::Table: Nombre(texte, iTaille, CC::ParamVersTable(v, r->pTable, r->iPoints)); break;
        case eRegle::Resonance:
            // The resonance shown depends on the filter type stored at 119.
            Nombre(texte, iTaille, CC::ParamVersResFiltreDynamique(v, mEtat.ValeurStockee(r->iRef)));
            break;
        case eRegle::OnEnv:
            // In ADSR form this knob is the decay, which plays through the attack table.
            Nombre(texte, iTaille,
                   CC::EstAdsr(mEtat.ValeurStockee(r->iRef)) ? CC::ParamVersTempsAttack(v) : CC::ParamVersTempsOn(v));
            break;
        case eRegle::DecayEnv:
            // In ADSR form the knob is the sustain level, printed raw (0.7 prints "0.70"); in
            // trapezoid form it is a release-table time.
            Nombre(texte, iTaille, CC::EstAdsr(mEtat.ValeurStockee(r->iRef)) ? v : CC::ParamVersTempsRelease(v));
            break;
        case eRegle::OffEnv:
            // The ADSR check reads the envelope's type index; "No looping" tests the stored value
            // of this same index, not v.
            if (CC::EstAdsr(mEtat.ValeurStockee(r->iRef)))
                Nombre(texte, iTaille, CC::ParamVersTempsRelease(v));
            else if (mEtat.ValeurStockee(iIndex) >= 1.0f)
                texte::Copie(texte, iTaille, "No looping");
            else
                Nombre(texte, iTaille, CC::ParamVersTempsOff(v));
            break;
        case eRegle::VitesseSync:
            // The sync switch (115 for the LFO, 116 for S&H) at or above 0.5 gives a ladder
            // position; iArg picks the LFO ladder (0) or the clock ladder (1).
            if (mEtat.ValeurStockee(r->iRef) >= 0.5f)
                TexteEchelle(texte, iTaille, r->iArg == 0 ? CC::ParamToSyncLfo(v) : CC::ParamToSyncClk(v));
            else
                mConversions.ParamVersFreqLfo(&copie, 0, texte, iTaille);
            break;
        case eRegle::Gate:
            // Only exactly 0 prints "-inf"; any other value prints raw.
            if (v == 0.0f)
                texte::Copie(texte, iTaille, "-inf");
            else
                Nombre(texte, iTaille, v);
            break;
        case eRegle::Pan: AffichePan(v, texte, iTaille); break;
        case eRegle::FiltreSortie:
            Nombre(texte, iTaille,
                   CC::ParamVersFreqFiltreStatique(v, CC::PositionTiers(mEtat.ValeurStockee(r->iRef)) > 0 ? 1 : 0));
            break;
        case eRegle::AccordPitch: mConversions.ParamVersTuneOsc(0, &copie, texte, iTaille, 0, 0, 0); break;
        // The voicing frequency is shown as the nearest note with its Hz.
        case eRegle::NotesVoise: AfficheFreqNotes(CC::ParamVersFreqVoisement(v), 1, texte, iTaille); break;
        case eRegle::DeuxCents: Nombre(texte, iTaille, v * 200.0f); break;
        case eRegle::Horloge:
            // Index 135 is an sOnOff switch whose lower half reads "On", so below 0.5 is the
            // synchronised case and gives a clock ladder position.
            if (mEtat.ValeurStockee(r->iRef) < 0.5f)
                TexteEchelle(texte, iTaille, CC::ParamToSyncClk(v));
            else
                mConversions.ParamVersClkRate(&copie, 0, texte, iTaille);
            break;
        case eRegle::Sustain:
            // 0 leaves the text empty; 0.4 prints "4.00".
            if (v != 0.0f) Nombre(texte, iTaille, v * 10.0f);
            break;
        case eRegle::Delai:
            // While synchronised (from 0.5, as the delay plays), the ratio the
            // delay receives: a negative one divides the beat (faster echoes).
            if (mEtat.ValeurStockee(r->iRef) >= 0.5f) {
                // The switch at 146 at or above 0.5 means synchronised; a ratio of -4 prints
                // "Tempo/4.0", 2 prints "Tempo*2.0".
                const float rapport = CC::RapportTempoDelai(v, 1);
                if (rapport < 0.0f)
                    texte::Formate(texte, iTaille, "Tempo/%.1f", static_cast<double>(-rapport));
                else
                    texte::Formate(texte, iTaille, "Tempo*%.1f", static_cast<double>(rapport));
            } else {
                // Unsynchronised, the delay time goes through the envelope off-time conversion.
                Nombre(texte, iTaille, CC::ParamVersTempsOff(v));
            }
            break;
        case eRegle::Chorus: mConversions.ParamVersFreqChorus(&copie, 0, texte, iTaille); break;
        case eRegle::Mots: {
            int k = 0;
            // Two words use halves, three use thirds, anything else fifths; k must stay within the
            // word array's length.
            if (r->iNbMots == 2)
                k = CC::PositionDeux(v);
            else if (r->iNbMots == 3)
                k = CC::PositionTiers(v);
            else
                k = CC::PositionCinquiemes(v);
            texte::Copie(texte, iTaille, r->pMots[k]);
            break;
        }
        case eRegle::Range: CC::ParamVersRangeOsc(r->iArg, v, texte, iTaille); break;
        case eRegle::TypeEnv:
            // Reads the stored envelope type of this index, not v.
            texte::Copie(texte, iTaille, CC::EstAdsr(mEtat.ValeurStockee(iIndex)) ? "ADSR" : "Trapezoid");
            break;
        case eRegle::PitchBendRange: CC::ParamVersPitchBendRange(v, texte, iTaille); break;
        // ParamVersNbrClock takes the copy by pointer, so any snapping it does stays off v.
        case eRegle::NbrClock: Nombre(texte, iTaille, CC::ParamVersNbrClock(&copie)); break;
        case eRegle::ValeurSeq:
            if (mEtat.EtatDroitOuShift() != 0) {
                // v = 0.5 gives kFrequenceReference; the 0..1 range spans 96 steps of
                // kRapportDemiTon, 48 on each side, so v = 1 is 48 steps above.
                const double f = kFrequenceReference * std::pow(CC::kRapportDemiTon, (v - 0.5f) * 96.0f);
                AfficheFreqNotes(static_cast<float>(f), 1, texte, iTaille);
            } else {
                // "%%" prints a literal percent sign: 0.123 prints "12.30%".
                texte::Formate(texte, iTaille, "%.2f%%", static_cast<double>(v * 100.0f));
            }
            break;
        case eRegle::Navigateur: mEtat.TexteAffichageNavigateur(iIndex, texte, iTaille); break;
        case eRegle::Version: texte::Formate(texte, iTaille, "Version %d", kVersionModule); break;
        case eRegle::ControleMidi: {
            // The learn-pending parameter is held within the host's range before
            // its controller is looked up.
            const int p = mEtat.ParametreApprentissage();
            // A pending index outside 0..151 is not looked up and gives -1, printed as "None".
            const int c = EstParametreHote(p) ? mEtat.ControleMidiParametre(p) : -1;
            if (c < 0)
                texte::Copie(texte, iTaille, "None");
            else
                texte::Formate(texte, iTaille, "%d", c);
            break;
        }
        case eRegle::NomApprentissage: {
            const int p = mEtat.ParametreApprentissage();
            // Mode 0 names an envelope parameter by its envelope's current form; outside the
            // host's range the text stays empty.
            if (EstParametreHote(p)) mTable.ParamName(p, 0, texte, iTaille);
            break;
        }
    }
    return texte;
}

void CTextesParametres::AfficheFreqNotes(float f, int iNote, char* texte, int iTaille) {
    if (texte == nullptr) return;
    // Mode 0 prints the plain frequency, with no note name.
    if (iNote == 0) {
        texte::Formate(texte, iTaille, "%.2f Hz", static_cast<double>(f));
        return;
    }
    // The 0.01 Hz tolerance lets a value a little under a table frequency still match that note.
    const double g = static_cast<double>(f) + 0.01;
    int i = 0;
    // From the top note's frequency up, the top note is used; below the first entry (0.1) i stays
    // 0; otherwise the ascending scan keeps the last index whose frequency is at or below g.
    if (g >= sTableFreqNote[kNbNotes - 1]) {
        i = kNbNotes - 1;
    } else if (!(sTableFreqNote[0] > g)) {
        for (int k = 0; k < kNbNotes; ++k)
            if (sTableFreqNote[k] <= g) i = k;
    }
    texte::Copie(texte, iTaille, sTableNameNote[i]);
    const double t = sTableFreqNote[i];
    // Above 2.9% over the matched note the next name plus "-" is shown: 460 Hz matches A3 (440)
    // and prints "Bb3 -" since 460 > 452.76.
    if (f > 1.029 * t) {
        // Nearer the next note up: its name and "-"; the top note only gets "+".
        if (i < kNbNotes - 1)
            texte::Formate(texte, iTaille, "%s-", sTableNameNote[i + 1]);
        else
            texte::Ajoute(texte, iTaille, "+");
    } else if (f > 1.005 * t) {
        // Between 0.5% and 2.9% over, "+" marks a sharp reading: 445 Hz gives "A3  +" and then
        // "(445.00 Hz)".
        texte::Ajoute(texte, iTaille, "+");
    }
    texte::Ajoute(texte, iTaille, "(%.2f Hz)", static_cast<double>(f));
}

void CTextesParametres::AffichePan(float v, char* texte, int iTaille) {
    // Exact 0, 0.5 and 1 get fixed labels; otherwise the distance from centre is a percentage of
    // the half range: 0.25 prints "L:50.00%", 0.9 prints "R:80.00%".
    if (v == 0.5f)
        texte::Copie(texte, iTaille, " C ");
    else if (v == 0.0f)
        texte::Copie(texte, iTaille, "L ");
    else if (v == 1.0f)
        texte::Copie(texte, iTaille, "R ");
    else if (v < 0.5f)
        texte::Formate(texte, iTaille, "L:%.2f%%", static_cast<double>((0.5f - v) * 200.0f));
    else
        texte::Formate(texte, iTaille, "R:%.2f%%", static_cast<double>((v - 0.5f) * 200.0f));
}
