#pragma once

// The data of the five pin matrices: geometries, the source of each row, the
// destination, scaling and voice choice of each column, the matrix codes of
// the supplementary matrix's menu-routed cells and the two menu tables.
// CMatricesSwitch turns a cell into connections from these tables; the few
// rules that do not fit a table (a row whose source depends on the
// destination, the sequencer's voice groups) are written there.

namespace tables_matrices {

// Matrix numbers, as the plug-in hands the matrices over.
constexpr int kPrincipale = 0;       // 16 x 16
constexpr int kSupplementaire = 1;   // 15 x 15, two menu rows and four menu columns
constexpr int kTrigger = 2;          // 3 x 4
constexpr int kSeqSupplementaire = 3;  // 6 x 11
constexpr int kSeqTrigger = 4;       // 6 x 7
constexpr int kNbMatrices = 5;

constexpr int kNbLignes[kNbMatrices] = {16, 15, 3, 6, 6};
constexpr int kNbColonnes[kNbMatrices] = {16, 15, 4, 11, 7};
constexpr int kNbCellulesMax = 16 * 16;

// A connection key is 124 x matrix code + source id. Codes 1..5 are the five
// matrices (the supplementary matrix's menu cells take 6..17), 0 the
// built-in links.
constexpr int kPasCle = 124;
constexpr int kCodes[kNbMatrices] = {1, 2, 3, 4, 5};

// Voice choice of a column: all 18 voices in one request, voice 0 only, or
// the sequencer layer's voice group.
constexpr int kToutesVoies = -1;
constexpr int kVoie0 = 0;
constexpr int kGroupe = 1;

// One column: its destination, the destination the engine rows take (the
// global half of a bus pair), the scale of the pin value and the voices.
struct stColonne {
    int iDestination;
    int iDestinationMoteur;
    float fEchelle;
    int iVoies;
};

// ------------------------------------------------------------ main matrix
// Rows: oscillator 1 sine and saw, oscillator 2 square and triangle,
// oscillator 3 square and triangle, noise-colour filter, audio inputs 1 and
// 2, ladder filter, envelope 1 levelled, amplifier, ring modulator, spring
// reverb, joystick horizontal and vertical.
constexpr int kSourcesPrincipale[16] = {1, 3, 8, 10, 14, 16, 98, 102, 103, 95, 27, 18, 105, 104, 107, 106};
// Rows whose source exists once in the engine: they take the second
// destination of the columns that have two.
constexpr bool kLigneMoteurPrincipale[16] = {false, false, false, false, false, false, true, true,
                                             true,  false, false, false, true,  true,  true,  true};
constexpr stColonne kColonnesPrincipale[16] = {
    {149, 149, 1.0f, kVoie0},         // needle meter
    {151, 151, 1.0f, kToutesVoies},   // output channel 1
    {152, 152, 1.0f, kToutesVoies},   // output channel 2
    {25, 25, 1.0f, kToutesVoies},     // amplifier signal
    {157, 158, 1.0f, kToutesVoies},   // ring modulator input a
    {159, 160, 1.0f, kToutesVoies},   // ring modulator input b
    {153, 154, 1.0f, kToutesVoies},   // reverb input
    {139, 139, 1.0f, kToutesVoies},   // ladder filter audio
    {0, 0, 54.0f, kToutesVoies},      // oscillator 1 pitch
    {8, 8, 54.0f, kToutesVoies},      // oscillator 2 pitch
    {16, 16, 72.0f, kToutesVoies},    // oscillator 3 pitch
    {65, 65, 1.0f, kToutesVoies},     // envelope 1 modulation
    {155, 156, 1.0f, kToutesVoies},   // reverb modulation
    {140, 140, 90.0f, kToutesVoies},  // ladder filter cutoff
    {161, 162, 1.0f, kToutesVoies},   // output channel 1 level
    {163, 164, 1.0f, kToutesVoies},   // output channel 2 level
};
// The ladder filter fed back into its own audio input is scaled down.
constexpr int kLigneFiltre = 9;
constexpr int kColonneAudioFiltre = 7;
constexpr float kEchelleRetourFiltre = 0.01f;

// ------------------------------------------------------------ supplementary matrix
// Rows 0..12 (rows 11 and 12 depend on the destination, rows 13 and 14 come
// from the menu source slots): oscillator 3 square and triangle, pitch
// tracker, transient tracker envelope, envelope follower, modulation wheel,
// aftertouch, velocity, key pitches 1 and 2, LFO mix.
constexpr int kSourcesSupplementaire[11] = {14, 16, 108, 109, 111, 42, 52, 55, 56, 57, 67};
// Rows 11 and 12: envelopes 2 and 3, bipolar levelled output towards the
// level inputs that the destination menus offer, levelled output otherwise.
constexpr int kLigneEnveloppe2 = 11;
constexpr int kLigneEnveloppe3 = 12;
constexpr int kSourcesEnveloppe[2][2] = {{31, 33}, {35, 37}};  // {levelled, bipolar levelled}
constexpr int kDestinationsNiveau[7] = {2, 3, 12, 13, 20, 21, 105};
constexpr int kLigneMenuSource0 = 13;
constexpr int kLigneMenuSource1 = 14;
// Rows 2..9 take the second destination of the columns that have two.
constexpr int kPremiereLigneMoteurSup = 2;
constexpr int kDerniereLigneMoteurSup = 9;
constexpr stColonne kColonnesSupplementaire[11] = {
    {1, 1, 1.0f, kToutesVoies},       // oscillator 1 width
    {9, 9, 1.0f, kToutesVoies},       // oscillator 2 width
    {17, 17, 1.0f, kToutesVoies},     // oscillator 3 width
    {0, 0, 48.0f, kToutesVoies},      // oscillator 1 pitch
    {8, 8, 48.0f, kToutesVoies},      // oscillator 2 pitch
    {16, 16, 48.0f, kToutesVoies},    // oscillator 3 pitch
    {65, 65, 1.0f, kToutesVoies},     // envelope 1 modulation
    {155, 156, 1.0f, kToutesVoies},   // reverb modulation
    {140, 140, 96.0f, kToutesVoies},  // ladder filter cutoff
    {161, 162, 1.0f, kToutesVoies},   // output channel 1 level
    {163, 164, 1.0f, kToutesVoies},   // output channel 2 level
};
// Columns 11..14 take their destination from the menu destination slots 0..3.
constexpr int kPremiereColonneMenu = 11;
// Menu destinations: the delay's engine ports become its per-voice buses,
// except from rows 2..5 (global sources), which keep the port and reach it
// from voice 0 only.
constexpr int kDelaiPort0 = 172, kDelaiBus0 = 171;
constexpr int kDelaiPort1 = 174, kDelaiBus1 = 173;
constexpr int kPremiereLigneDelaiPort = 2;
constexpr int kDerniereLigneDelaiPort = 5;
// Menu destinations whose pin value is scaled.
constexpr int kDestinationsEchelle96[2] = {109, 135};
constexpr float kEchelleMenu = 96.0f;
// Matrix code of a cell: rows 0..12, then row 13, then row 14; columns 0..10
// share one code, columns 11..14 have one each.
constexpr int kCodesSupplementaire[3][5] = {
    {2, 14, 15, 16, 17},  // rows 0..12
    {14, 6, 7, 8, 9},     // row 13
    {15, 10, 11, 12, 13}, // row 14
};

// ------------------------------------------------------------ trigger matrix
// Rows: keyboard per-voice trigger and gate (all voices), transient tracker
// trigger (voice 0). Columns: envelopes 1, 2, 3 and the LFO.
constexpr int kSourcesTrigger[3] = {53, 54, 110};
constexpr int kVoiesTrigger[3] = {kToutesVoies, kToutesVoies, kVoie0};
constexpr int kDestinationsTrigger[3][4] = {
    {61, 72, 83, 113},  // the envelopes' start inputs, one LFO trigger input
    {60, 71, 82, 112},  // the envelopes' gate inputs, the other LFO trigger input
    {61, 72, 83, 113},
};

// ------------------------------------------------------------ sequencer supplementary matrix
// Rows: the layers' values A and B; rows 2k and 2k + 1 are layer k's.
constexpr int kSourcesSeqSupplementaire[6] = {112, 113, 114, 115, 116, 117};
constexpr stColonne kColonnesSeqSupplementaire[11] = {
    {1, 1, 1.0f, kGroupe},        {9, 9, 1.0f, kGroupe},    {17, 17, 1.0f, kGroupe},
    {0, 0, 48.0f, kGroupe},       {8, 8, 48.0f, kGroupe},   {16, 16, 48.0f, kGroupe},
    {65, 65, 1.0f, kGroupe},      {156, 156, 1.0f, kVoie0}, {140, 140, 48.0f, kGroupe},
    {162, 162, 1.0f, kVoie0},     {164, 164, 1.0f, kVoie0},
};

// ------------------------------------------------------------ sequencer trigger matrix
// Rows 0..2: keyboard trigger, keyboard gate, transient tracker trigger;
// rows 3..5: layers 1..3 (their step trigger and step gate).
constexpr int kSourcesSeqTriggerGlobales[3] = {60, 63, 110};
constexpr int kPremiereLigneCouche = 3;
constexpr int kSourceTriggCouche = 118;  // + layer
constexpr int kSourceGateCouche = 121;   // + layer
// Columns 0..2: envelopes' start and gate inputs; column 3: the LFO's
// second trigger; columns 4..6: the sequencer's clock start, reset and stop.
constexpr int kDepartsEnveloppes[3] = {61, 72, 83};
constexpr int kGatesEnveloppes[3] = {60, 71, 82};
constexpr int kColonneLfo = 3;
constexpr int kDestinationLfo = 113;
constexpr int kPremiereColonneHorloge = 4;
constexpr int kDestinationsHorloge[3] = {168, 170, 169};

// ------------------------------------------------------------ menus
constexpr int kNbMenusSource = 2;
constexpr int kNbMenusDestination = 4;
// Slots at start-up: the voltage processor and the sample and hold as
// sources, two voice destinations; the last two destination slots name
// nothing until a program sets them.
constexpr int kMenusSourceDepart[kNbMenusSource] = {90, 91};
constexpr int kMenusDestinationDepart[kNbMenusDestination] = {133, 134, -1, -1};
constexpr int kTableMenuSource[12] = {91, 90, 99, 3, 4, 27, 107, 106, 1, 3, 10, 8};
constexpr int kTableMenuDestination[30] = {134, 135, 133, 109, 110, 69, 64, 65, 67, 66,
                                           63,  68,  80,  75,  76,  78, 77, 74, 79, 91,
                                           141, 172, 174, 2,   3,   12, 13, 20, 21, 105};

// ------------------------------------------------------------ keyboard-to-sequencer coupling
// The pins that carry the keyboard and that the coupling takes off while the
// sequencer plays from the keyboard: {matrix, row, column}.
struct stCellule {
    int iMatrice, iLigne, iColonne;
};
constexpr stCellule kCellulesCouplage[11] = {
    {kTrigger, 0, 0},           {kTrigger, 1, 0},           {kSeqTrigger, 0, 4},
    {kSeqTrigger, 0, 5},        {kSeqTrigger, 1, 6},        {kSupplementaire, 8, 3},
    {kSupplementaire, 8, 4},    {kSupplementaire, 8, 5},    {kSupplementaire, 9, 3},
    {kSupplementaire, 9, 4},    {kSupplementaire, 9, 5},
};

static_assert(sizeof(kSourcesPrincipale) / sizeof(int) == 16);
static_assert(sizeof(kColonnesSupplementaire) / sizeof(stColonne) == kPremiereColonneMenu);
static_assert(sizeof(kColonnesSeqSupplementaire) / sizeof(stColonne) == 11);

}  // namespace tables_matrices
