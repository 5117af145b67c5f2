#pragma once

#include <array>
#include <cstddef>

#include "presets/ParamProgramme.h"

// The field-descriptor table of a stored program: one entry per field of the
// parameter part (bytes 0..9183) with its offset, kind, parameter index,
// preset key and load rule, and its place in the order in which conversion
// checks it. Conversion, the fixture generator and the fuzz checks all walk
// this table; nothing else states where a program's fields lie (the records
// in ParamProgramme.h name the same offsets for code that reads a program).

enum class eGenreChamp : unsigned char {
    Float,    // 32-bit floats
    Drapeau,  // flag int, 0 or 1
    Nombre,   // number int: preset numbers, 0..100000
    Texte,    // NUL-terminated text of iNombre bytes
};

enum class eRegleChamp : unsigned char {
    Coute,    // out of fBas..fHaut (or not a number) it keeps the receiving block's
              // reset value, never the end of its range (which could sound far
              // louder than what was saved); a correction lowers the score by one
    Libre,    // clamped into fBas..fHaut without cost (older versions left these
              // unset or wider: their stored programs play as they always did)
    NonPris,  // never taken from an incoming block: keeps the reset value
    LibreV2,  // as Libre, from layouts whose programs carry it (version 2 on); else the reset value
    Centre,   // set to 0.5 whatever came in (pitch bend)
    Identite, // an identity stamp, revision mark or typed-texts mark: taken as it is (a
              // negative value as 0), without cost, from layouts whose programs carry an
              // InfoPreset; else 0
};

// Steps of a program's conversion, in order. 1..6 are the parameter part's own
// steps; the matrix area is converted on its own, after both parameter parts.
constexpr int kEtapeNonPris = 0;
constexpr int kEtapeDeuxFois = 1;      // the floats checked twice, first pass
constexpr int kEtapeDrapeaux = 2;      // marks
constexpr int kEtapeTextes = 3;        // the version-2 texts and the program name
constexpr int kEtapeInfoV2 = 4;        // version-2 preset number and factory flag
constexpr int kEtapeFloats = 5;        // every parameter float (second pass of step 1)
constexpr int kEtapeSequenceur = 6;    // matrix and sequencer preset numbers, then the rows
constexpr int kEtapeMatrices = 7;      // the matrix area
constexpr int kNbEtapesPartie = 6;

// Pin values are strengths -2..2; preset numbers lie in 0..100000.
constexpr float kPinBas = -2.0f;
constexpr float kPinHaut = 2.0f;
constexpr int kNumeroMax = 100000;

struct stChampProgramme {
    int iOffset;           // bytes from the program's start
    int iNombre;           // numbers in the field; bytes for a text
    eGenreChamp iGenre;
    int iIndex;            // parameter index, -1 none
    const char* sCle;      // preset key, nullptr none
    float fBas, fHaut;     // range of a float (flags 0..1, numbers 0..100000)
    eRegleChamp iRegle;
    bool bDeuxFois;        // checked again in step kEtapeFloats: a bad value costs two
    int iEtape;            // step of its (first) check
    int iRang;             // place within its step (offset order when equal)

    constexpr int Taille() const { return iGenre == eGenreChamp::Texte ? iNombre : 4 * iNombre; }
    constexpr bool EstTexte() const { return iGenre == eGenreChamp::Texte; }
};

namespace champs {
constexpr stChampProgramme Coute(int o, int i, const char* c, float b, float h) {
    return {o, 1, eGenreChamp::Float, i, c, b, h, eRegleChamp::Coute, false, kEtapeFloats, 0};
}
constexpr stChampProgramme Libre(int o, int i, const char* c, float b, float h) {
    return {o, 1, eGenreChamp::Float, i, c, b, h, eRegleChamp::Libre, false, kEtapeFloats, 0};
}
constexpr stChampProgramme DeuxFois(int o, int i, const char* c, float b, float h) {
    return {o, 1, eGenreChamp::Float, i, c, b, h, eRegleChamp::Coute, true, kEtapeDeuxFois, 0};
}
// The program's revision mark (and its typed-texts mark): no check step
// (CopieInfo takes them with the preset information).
constexpr stChampProgramme Revision(int o) {
    return {o, 1, eGenreChamp::Nombre, -1, nullptr, 0.0f, 0.0f, eRegleChamp::Identite, false, kEtapeNonPris, 0};
}
constexpr stChampProgramme NonPris(int o, int i, const char* c, int n = 1) {
    return {o, n, eGenreChamp::Float, i, c, 0.0f, 0.0f, eRegleChamp::NonPris, false, kEtapeNonPris, 0};
}
// The sequencer sustain times, which version-1 programs did not have.
constexpr stChampProgramme TenueSequenceur(int o, int i, const char* c) {
    return {o, 1, eGenreChamp::Float, i, c, 0.0f, 1.0f, eRegleChamp::LibreV2, false, kEtapeFloats, 0};
}
constexpr stChampProgramme PitchBend(int o, int i) {
    return {o, 1, eGenreChamp::Float, i, nullptr, 0.5f, 0.5f, eRegleChamp::Centre, false, kEtapeFloats, 0};
}
constexpr stChampProgramme Matrice(int o, int n, int i, const char* c) {
    return {o, n, eGenreChamp::Float, i, c, kPinBas, kPinHaut, eRegleChamp::Coute, false, kEtapeMatrices, 0};
}
constexpr stChampProgramme Menu(int o, int i, const char* c, float h) {
    return {o, 1, eGenreChamp::Float, i, c, 0.0f, h, eRegleChamp::Coute, false, kEtapeMatrices, 0};
}
constexpr stChampProgramme Sequenceur(int o, int n, int i, const char* c, int rang) {
    return {o, n, eGenreChamp::Float, i, c, 0.0f, 1.0f, eRegleChamp::Libre, false, kEtapeSequenceur, rang};
}
constexpr stChampProgramme Texte(int o, int w, int rang) {
    return {o, w, eGenreChamp::Texte, -1, nullptr, 0.0f, 0.0f, eRegleChamp::Coute, false, kEtapeTextes, rang};
}
constexpr stChampProgramme Drapeau(int o, int etape, int rang) {
    return {o, 1, eGenreChamp::Drapeau, -1, nullptr, 0.0f, 1.0f, eRegleChamp::Coute, false, etape, rang};
}
constexpr stChampProgramme Nombre(int o, const char* c, int etape, int rang) {
    return {o, 1, eGenreChamp::Nombre, -1, c, 0.0f, float(kNumeroMax), eRegleChamp::Libre, false, etape, rang};
}
}  // namespace champs

// In offset order.
inline constexpr stChampProgramme sChampsProgramme[] = {
    // Parameter floats.
    champs::Coute(0, 107, "ACTIF_GENERAL", 0.0f, 1.0f),
    champs::Coute(4, 108, "RANGE_OSCILLATEUR1", 0.0f, 1.0f),
    champs::Coute(8, 0, "COARSE_TUNE_OSCILLATEUR1", 0.0f, 1.0f),
    champs::Coute(12, 2, "LEVEL_SINE_OSCILLATEUR1", 0.0f, 1.0f),
    champs::Coute(16, 3, "LEVEL_SAW_OSCILLATEUR1", 0.0f, 1.0f),
    champs::Coute(20, 1, "WIDTH_OSCILLATEUR1", 0.0f, 1.0f),
    champs::Coute(24, -1, nullptr, 0.0f, 1.0f),
    champs::Coute(28, 109, "RANGE_OSCILLATEUR2", 0.0f, 1.0f),
    champs::Coute(32, 4, "COARSE_TUNE_OSCILLATEUR2", 0.0f, 1.0f),
    champs::Coute(36, 6, "LEVEL_SQUARE_OSCILLATEUR2", 0.0f, 1.0f),
    champs::Coute(40, 7, "LEVEL_SAW_OSCILLATEUR2", 0.0f, 1.0f),
    champs::Coute(44, 5, "WIDTH_OSCILLATEUR2", 0.0f, 1.0f),
    champs::Coute(48, -1, nullptr, 0.0f, 1.0f),
    champs::Coute(52, 110, "RANGE_OSCILLATEUR3", 0.0f, 1.0f),
    champs::Coute(56, 8, "COARSE_TUNE_OSCILLATEUR3", 0.0f, 1.0f),
    champs::Coute(60, 10, "LEVEL_SQUARE_OSCILLATEUR3", 0.0f, 1.0f),
    champs::Coute(64, 11, "LEVEL_SAW_OSCILLATEUR3", 0.0f, 1.0f),
    champs::Coute(68, 9, "WIDTH_OSCILLATEUR3", 0.0f, 1.0f),
    champs::Coute(72, 12, "COULEUR_NOISE", 0.0f, 1.0f),
    champs::Coute(76, 13, "LEVEL_NOISE", 0.0f, 1.0f),
    champs::Coute(80, 14, "FREQUENCE_FILTRE", 0.0f, 1.0f),
    champs::Coute(84, 15, "RESONNANCE_FILTRE", 0.0f, 1.0f),
    champs::Coute(88, 16, "VOLUME_FILTRE", 0.0f, 1.0f),
    champs::Coute(92, 119, "TYPE_FILTRE", 0.0f, 1.0f),
    champs::Coute(96, 66, "DETUNE", 0.0f, 1.0f),
    champs::Coute(100, 53, "PAN_LEFT", 0.0f, 1.0f),
    champs::Coute(104, 54, "PAN_RIGHT", 0.0f, 1.0f),
    champs::Coute(108, 55, "OUTPUT_LEVEL1", 0.0f, 1.0f),
    champs::Coute(112, 56, "OUTPUT_LEVEL2", 0.0f, 1.0f),
    champs::Coute(116, 57, "OUTPUT_FREQ1", 0.0f, 1.0f),
    champs::Coute(120, 58, "OUTPUT_FREQ2", 0.0f, 1.0f),
    champs::Coute(124, 122, "OUTPUT_FILTRE_ON1", 0.0f, 1.0f),
    champs::Coute(128, 123, "OUTPUT_FILTRE_ON2", 0.0f, 1.0f),
    champs::Coute(132, 100, "OUTPUT_LEVEL_GENERAL", 0.0f, 1.0f),
    champs::Coute(136, 101, "GLOBAL_TUNE", 0.0f, 1.0f),
    champs::Coute(140, 59, "STICK_RANGE_V", 0.0f, 1.0f),
    champs::Coute(144, 60, "STICK_RANGE_H", 0.0f, 1.0f),
    champs::Coute(148, 61, "STICK_V", 0.0f, 1.0f),
    champs::Coute(152, 62, "STICK_H", 0.0f, 1.0f),
    champs::Coute(156, 17, "ENV_VCA_ATTAQUE", 0.0f, 1.0f),
    champs::Coute(160, 18, "ENV_VCA_TEMPS_ON", 0.0f, 1.0f),
    champs::Coute(164, 20, "ENV_VCA_TEMPS_OFF", 0.0f, 1.0f),
    champs::Coute(168, 19, "ENV_VCA_RELEASE", 0.0f, 1.0f),
    champs::Coute(172, 21, "ENV_VCA_LEVEL", 0.0f, 1.0f),
    champs::Coute(176, 22, "ENV_TRAPEZ_LEVEL", 0.0f, 1.0f),
    champs::Coute(180, 111, "ENV_VCA_TYPE", 0.0f, 1.0f),
    champs::Libre(184, 23, "ENV_SUP_ATTAQUE", 0.0f, 1.0f),
    champs::Libre(188, 24, "ENV_SUP_TEMPS_ON", 0.0f, 1.0f),
    champs::Libre(192, 26, "ENV_SUP_TEMPS_OFF", 0.0f, 1.0f),
    champs::Libre(196, 25, "ENV_SUP_RELEASE", 0.0f, 1.0f),
    champs::Libre(200, 27, "ENV_SUP_TRAPEZ_LEVEL", 0.0f, 1.0f),
    champs::Libre(204, 112, "ENV_SUP_TYPE", 0.0f, 1.0f),
    champs::Libre(208, 28, "ENV_SUP2_ATTAQUE", 0.0f, 1.0f),
    champs::Libre(212, 29, "ENV_SUP2_TEMPS_ON", 0.0f, 1.0f),
    champs::Libre(216, 31, "ENV_SUP2_TEMPS_OFF", 0.0f, 1.0f),
    champs::Libre(220, 30, "ENV_SUP2_RELEASE", 0.0f, 1.0f),
    champs::Libre(224, 32, "ENV_SUP2_TRAPEZ_LEVEL", 0.0f, 1.0f),
    champs::Libre(228, 113, "ENV_SUP2_TYPE", 0.0f, 1.0f),
    champs::TenueSequenceur(232, 90, "SEQ_SUSTAIN_TIME2"),
    champs::TenueSequenceur(236, 91, "SEQ_SUSTAIN_TIME3"),
    champs::Coute(240, 43, "RING_MOD_LEVEL", 0.0f, 1.0f),
    champs::Coute(244, 44, "REVERB_MIX", 0.0f, 1.0f),
    champs::Coute(248, 45, "REVERB_LEVEL", 0.0f, 1.0f),
    champs::Coute(252, 150, "REVERB_TYPE", 0.0f, 1.0f),
    champs::Coute(256, -1, nullptr, 0.0f, 1.0f),
    champs::Coute(260, 67, "PITCH_QUALITY", 0.0f, 1.0f),
    champs::Coute(264, 68, "PITCH_SET_ZERO", 0.0f, 1.0f),
    champs::Coute(268, 120, "PITCH_SNAP_FREQ", 0.0f, 1.0f),
    champs::Coute(272, 121, "PITCH_RANGE", 0.0f, 1.0f),
    champs::Coute(276, 69, "PITCH_LOW_FREQ", 0.0f, 1.0f),
    champs::Coute(280, 70, "PITCH_HIGH_FREQ", 0.0f, 1.0f),
    champs::Coute(284, 71, "PITCH_OUT_LEVEL", 0.0f, 1.0f),
    champs::Coute(288, 72, "TRANSIENT_SENSIVITY", 0.0f, 1.0f),
    champs::Coute(292, 73, "TRANSIENT_TIME", 0.0f, 1.0f),
    champs::Coute(296, 74, "TRANSIENT_RELEASE_TIME", 0.0f, 1.0f),
    champs::Coute(300, 75, "TRANSIENT_OUT_LEVEL", 0.0f, 1.0f),
    champs::Coute(304, 76, "ENVFOLLOW_ATTACK_TIME", 0.0f, 1.0f),
    champs::Coute(308, 77, "ENVFOLLOW_RELEASE_TIME", 0.0f, 1.0f),
    champs::Coute(312, 78, "ENVFOLLOW_OUT_LEVEL", 0.0f, 1.0f),
    champs::Coute(316, 46, "INPUT_LEVEL1", 0.0f, 1.0f),
    champs::Coute(320, 47, "INPUT_LEVEL2", 0.0f, 1.0f),
    champs::Coute(324, 52, "RELEASE_GATE_ENTREE", 0.0f, 1.0f),
    champs::Coute(328, 51, "ATTAQUE_GATE_ENTREE", 0.0f, 1.0f),
    champs::Coute(332, 49, "OPENING_GATE_ENTREE", 0.0f, 1.0f),
    champs::Coute(336, 50, "CLOSING_GATE_ENTREE", 0.0f, 1.0f),
    champs::Coute(340, 48, "LEVEL_GATE_ENTREE", 0.0f, 1.0f),
    // Matrix area, format 2 (the format-1 view is stMatricesFormat1).
    champs::Matrice(344, 256, 160, "MATRICE_SWITCH"),
    champs::Matrice(1368, 225, 161, "MATRICE_SWITCH_SUP"),
    champs::Matrice(2268, 12, 162, "MATRICE_SWITCH_TRIGG"),
    champs::Matrice(2316, 66, 163, "MATRICE_SWITCH_SEQ_SUP"),
    champs::Matrice(2580, 42, 164, "MATRICE_SWITCH_SEQ_TRIGG"),
    champs::Menu(2748, 154, "MENU_SOURCE1", 20.0f),
    champs::Menu(2752, 155, "MENU_SOURCE2", 20.0f),
    champs::Menu(2756, 156, "MENU_DESTINATION1", 50.0f),
    champs::Menu(2760, 157, "MENU_DESTINATION2", 50.0f),
    champs::Menu(2764, 158, "MENU_DESTINATION3", 50.0f),
    champs::Menu(2768, 159, "MENU_DESTINATION4", 50.0f),
    champs::Revision(2772),                   // the typed-texts mark, with the information
    champs::NonPris(2776, -1, nullptr, 310),  // reserved
    // Performance and sequencer floats; the last sequencer values A..F.
    champs::PitchBend(4016, 64),
    champs::Coute(4020, 65, "MOLETTE", 0.0f, 1.0f),
    champs::Coute(4024, 102, "MOLETTE_AMOUNT", 0.0f, 1.0f),
    champs::Coute(4028, 104, "AFTERTOUCH_AMOUNT", 0.0f, 1.0f),
    champs::Coute(4032, 103, "VELOCITE_AMOUNT", 0.0f, 1.0f),
    champs::Revision(4036),
    champs::Coute(4040, 105, "SUIVI_AMOUNT", 0.0f, 1.0f),
    champs::Coute(4044, 106, "SUIVI_AMOUNT2", 0.0f, 1.0f),
    champs::Coute(4048, 175, "MODE_JEUX", 0.0f, 10.0f),
    champs::Coute(4052, 127, "MODE_JEUX_PRIORITE", 0.0f, 10.0f),
    champs::Coute(4056, 63, "GLIDE", 0.0f, 1.0f),
    champs::Coute(4060, 125, "PORTAMENTO_ON", 0.0f, 1.0f),
    champs::Coute(4064, 124, "LEGATO_ON", 0.0f, 1.0f),
    champs::Coute(4068, 126, "GLISSENDO_ON", 0.0f, 1.0f),
    champs::Coute(4072, 128, "PITCH_BEND_RANGE", 0.0f, 1.0f),
    champs::Coute(4076, 79, "SEQ_RANGE_A", 0.0f, 1.0f),
    champs::Coute(4080, 80, "SEQ_RANGE_B", 0.0f, 1.0f),
    champs::Coute(4084, 81, "SEQ_RANGE_C", 0.0f, 1.0f),
    champs::Coute(4088, 82, "SEQ_RANGE_D", 0.0f, 1.0f),
    champs::Coute(4092, 83, "SEQ_RANGE_E", 0.0f, 1.0f),
    champs::Coute(4096, 84, "SEQ_RANGE_F", 0.0f, 1.0f),
    champs::Coute(4100, 85, "SEQ_SLEW_A", 0.0f, 1.0f),
    champs::Coute(4104, 86, "SEQ_SLEW_C", 0.0f, 1.0f),
    champs::Coute(4108, 87, "SEQ_SLEW_E", 0.0f, 1.0f),
    champs::TenueSequenceur(4112, 89, "SEQ_SUSTAIN_TIME1"),
    champs::Coute(4116, 88, "SEQ_CLOCK_RATE", 0.0f, 1.0f),
    champs::Coute(4120, 129, "SEQ_LAYER123", 0.0f, 1.0f),
    champs::Coute(4124, 130, "SEQ_PAS_PAS", 0.0f, 1.0f),
    champs::Coute(4128, 132, "SEQ_CONNECTION_CLAVIER", 0.0f, 1.0f),
    champs::Coute(4132, 131, "SEQ_NRB_CLOCK", 0.0f, 1.0f),
    champs::Coute(4136, 133, "SEQ_REVERSE", 0.0f, 1.0f),
    champs::Coute(4140, 134, "SEQ_TRIPHONIQUE", 0.0f, 1.0f),
    champs::Coute(4144, 135, "SEQ_SYNCHRO_TEMPO", 0.0f, 1.0f),
    champs::NonPris(4148, 140, nullptr),
    champs::NonPris(4152, 141, nullptr),
    champs::NonPris(4156, 142, nullptr),
    champs::NonPris(4160, 143, nullptr),
    champs::NonPris(4164, 144, nullptr),
    champs::NonPris(4168, 145, nullptr),
    // The nine sequencer rows, 128 cells each; clamped without cost.
    champs::Sequenceur(4172, kNbLignesSequenceur * kNbPasSequenceur, 165, "SEQUENCEUR", 2),
    // View, effect and voice floats.
    champs::Coute(8780, 167, "SEQ_CHECK1", 0.0f, 1.0f),
    champs::Coute(8784, 168, "SEQ_CHECK2", 0.0f, 1.0f),
    champs::Coute(8788, 169, "SEQ_CHECK3", 0.0f, 1.0f),
    champs::Coute(8792, 170, "SEQ_CHECK4", 0.0f, 1.0f),
    champs::Coute(8796, 171, "SEQ_CHECK5", 0.0f, 1.0f),
    champs::Coute(8800, 172, "SEQ_CHECK6", 0.0f, 1.0f),
    champs::Coute(8804, 174, "SEQ_ZOOM_OCTAVE", 0.0f, 1.0f),
    champs::Coute(8808, 173, "SEQ_ZOOM_OCTAVE_OFFSET", 0.0f, 1.0f),
    champs::Coute(8812, 166, "SELECT_AFFICHAGE", 0.0f, 1.0f),
    champs::Coute(8816, 97, "CHORUS_SPEED", 0.0f, 1.0f),
    champs::Coute(8820, 149, "CHORUS_TYPE", 0.0f, 1.0f),
    champs::Coute(8824, 98, "CHORUS_AMOUNT", 0.0f, 1.0f),
    champs::Coute(8828, -1, nullptr, 0.0f, 1.0f),
    champs::Coute(8832, 99, "CHORUS_DRYWET", 0.0f, 1.0f),
    champs::Coute(8836, 148, "CHORUS_ON", 0.0f, 1.0f),
    champs::Coute(8840, 92, "DELAY_TIME_LEFT", 0.0f, 1.0f),
    champs::Coute(8844, 93, "DELAY_TIME_RIGHT", 0.0f, 1.0f),
    champs::Coute(8848, 94, "DELAY_FEEDBACK_LEFT", 0.0f, 1.0f),
    champs::Coute(8852, 95, "DELAY_FEEDBACK_RIGHT", 0.0f, 1.0f),
    champs::Coute(8856, 96, "DELAY_DRYWET", 0.0f, 1.0f),
    champs::Coute(8860, 146, "DELAY_SYNCHRO", 0.0f, 1.0f),
    champs::Coute(8864, 147, "DELAY_ON", 0.0f, 1.0f),
    champs::Coute(8868, 290, "ROUTE_EFFECTS", 0.0f, 1.0f),
    champs::DeuxFois(8872, 151, nullptr, 0.0f, 1.0f),
    champs::DeuxFois(8876, 190, "FLT_FACTOR_4", 0.0f, 1.0f),
    champs::DeuxFois(8880, 191, "RINGMOD_REMOVE_DC", 0.0f, 1.0f),
    champs::DeuxFois(8884, 176, "NBR_VOICE_POLYPHONY", 0.0f, 18.0f),
    // The information in its version-2 form, and the program name.
    champs::Texte(8888, 32, 5),  // preset name
    champs::Texte(8920, 32, 4),  // bank
    champs::Texte(8952, 32, 3),  // author
    champs::Texte(8984, 32, 6),  // project
    champs::Texte(9016, 16, 1),  // creation date
    champs::Texte(9032, 16, 2),  // modification date
    champs::Drapeau(9048, kEtapeInfoV2, 1),  // factory flag
    champs::Nombre(9052, nullptr, kEtapeInfoV2, 0),  // preset number
    champs::Texte(9056, 32, 0),  // program name
    // Marks and the matrix and sequencer preset numbers.
    champs::Drapeau(9088, kEtapeDrapeaux, 1),
    champs::Drapeau(9092, kEtapeDrapeaux, 0),
    champs::Nombre(9096, "NUM_PRESET_MATRICE", kEtapeSequenceur, 0),
    champs::Drapeau(9100, kEtapeDrapeaux, 3),
    champs::Drapeau(9104, kEtapeDrapeaux, 2),
    champs::Nombre(9108, "NUM_PRESET_SEQUENCER", kEtapeSequenceur, 1),
    champs::Drapeau(9112, kEtapeDrapeaux, 5),
    champs::Drapeau(9116, kEtapeDrapeaux, 4),
    // Modulation floats.
    champs::Libre(9120, 34, "LFO1_FREQ", 0.0f, 1.0f),
    champs::Libre(9124, 33, "LFO1_WIDTH", 0.0f, 1.0f),
    champs::Libre(9128, 35, "LFO1_DELAY", 0.0f, 1.0f),
    champs::Libre(9132, 36, "LFO1_FADE_DELAY", 0.0f, 1.0f),
    champs::Libre(9136, 37, "LFO1_LEVEL", 0.0f, 1.0f),
    champs::Libre(9140, 114, "LFO1_WAVE", 0.0f, 1.0f),
    champs::Libre(9144, 115, "LFO1_TEMPO_SYNCHRO", 0.0f, 1.0f),
    champs::Libre(9148, 39, "SAMPLE_HOLD_RATE", 0.0f, 1.0f),
    champs::Libre(9152, 38, "SAMPLE_HOLD_LEVEL", 0.0f, 1.0f),
    champs::Libre(9156, 116, "SAMPLE_HOLD_TEMPO_SYNCHRO", 0.0f, 1.0f),
    champs::Libre(9160, 40, "VOLTAGE_PROCESSOR_ATTACK", 0.0f, 1.0f),
    champs::Libre(9164, 41, "VOLTAGE_PROCESSOR_RELEASE", 0.0f, 1.0f),
    champs::Libre(9168, 42, "VOLTAGE_PROCESSOR_LEVEL", 0.0f, 1.0f),
    champs::Libre(9172, 117, "VOLTAGE_PROCESSOR_TYPE", 0.0f, 1.0f),
    champs::Libre(9176, 118, "VOLTAGE_PROCESSOR_INV", 0.0f, 1.0f),
    champs::DeuxFois(9180, -1, nullptr, 0.0f, 1.0f),
};

constexpr int kNbChampsProgramme = static_cast<int>(sizeof(sChampsProgramme) / sizeof(sChampsProgramme[0]));

// The entry of a field by its offset or by its parameter index; -1 when none.
constexpr int ChampParOffset(int iOffset) {
    for (int i = 0; i < kNbChampsProgramme; ++i)
        if (sChampsProgramme[i].iOffset == iOffset) return i;
    return -1;
}
constexpr int ChampParIndex(int iIndex) {
    for (int i = 0; i < kNbChampsProgramme; ++i)
        if (sChampsProgramme[i].iIndex == iIndex) return i;
    return -1;
}

// One check of the parameter part: a field and the step in which it runs.
struct stVerification {
    int iChamp;
    int iEtape;
};

constexpr int CompteVerifications() {
    int n = 0;
    for (int i = 0; i < kNbChampsProgramme; ++i) {
        const stChampProgramme& c = sChampsProgramme[i];
        if (c.iEtape >= 1 && c.iEtape <= kNbEtapesPartie) ++n;
        if (c.bDeuxFois) ++n;
    }
    return n;
}
constexpr int kNbVerifications = CompteVerifications();

// The checks of a program's parameter part in the order conversion runs them:
// by step, then by place within the step, then by offset. Worked out once at
// compile time.
constexpr std::array<stVerification, kNbVerifications> OrdonneVerifications() {
    std::array<stVerification, kNbVerifications> v{};
    int n = 0;
    for (int i = 0; i < kNbChampsProgramme; ++i) {
        const stChampProgramme& c = sChampsProgramme[i];
        if (c.iEtape >= 1 && c.iEtape <= kNbEtapesPartie) v[n++] = {i, c.iEtape};
        if (c.bDeuxFois) v[n++] = {i, kEtapeFloats};
    }
    auto avant = [](const stVerification& a, const stVerification& b) {
        const stChampProgramme& ca = sChampsProgramme[a.iChamp];
        const stChampProgramme& cb = sChampsProgramme[b.iChamp];
        // The second pass of a twice-checked float sits among the floats at its offset.
        const int ra = a.iEtape == ca.iEtape ? ca.iRang : 0;
        const int rb = b.iEtape == cb.iEtape ? cb.iRang : 0;
        if (a.iEtape != b.iEtape) return a.iEtape < b.iEtape;
        if (ra != rb) return ra < rb;
        return ca.iOffset < cb.iOffset;
    };
    for (int i = 1; i < kNbVerifications; ++i) {  // insertion sort, stable
        stVerification x = v[i];
        int j = i - 1;
        while (j >= 0 && avant(x, v[j])) {
            v[j + 1] = v[j];
            --j;
        }
        v[j + 1] = x;
    }
    return v;
}
inline constexpr std::array<stVerification, kNbVerifications> sOrdreVerifications = OrdonneVerifications();

// The embedded InfoPreset, in the order conversion checks it. iOffsetV2 is
// the field of the parameter part that fills it when an older block carries
// only the version-2 information (-1: that field becomes "default").
struct stChampInfo {
    int iOffset;         // bytes from the start of InfoPreset
    int iNombre;         // 1 for an int; bytes for a text
    eGenreChamp iGenre;
    const char* sCle;    // information-file key, nullptr none
    int iOffsetV2;
    eRegleChamp iRegle;
};

inline constexpr stChampInfo sChampsInfoPreset[] = {
    {452, 16, eGenreChamp::Texte, "DATE_CREATION", 9016, eRegleChamp::Coute},
    {468, 16, eGenreChamp::Texte, "DATE_MODIFICATION", 9032, eRegleChamp::Coute},
    {128, 64, eGenreChamp::Texte, "NOM_AUTEUR", 8952, eRegleChamp::Coute},
    {64, 64, eGenreChamp::Texte, "NOM_BANQUE", 8920, eRegleChamp::Coute},
    {0, 64, eGenreChamp::Texte, "NOM_PRESET", 8888, eRegleChamp::Coute},
    {192, 64, eGenreChamp::Texte, "NOM_PROJET", 8984, eRegleChamp::Coute},
    {384, 64, eGenreChamp::Texte, "NOM_FEELING", -1, eRegleChamp::Coute},
    {256, 64, eGenreChamp::Texte, "NOM_GENRE", -1, eRegleChamp::Coute},
    {320, 64, eGenreChamp::Texte, "NOM_TYPE", -1, eRegleChamp::Coute},
    {488, 1, eGenreChamp::Nombre, "NUMERO_PRESET", 9052, eRegleChamp::Libre},
    {484, 1, eGenreChamp::Drapeau, "USINE", 9048, eRegleChamp::Coute},
    // The identity stamp (older versions kept it 0; the version-2 layouts have none).
    {448, 1, eGenreChamp::Nombre, "IDENTITE", -1, eRegleChamp::Identite},
};
constexpr int kNbChampsInfo = static_cast<int>(sizeof(sChampsInfoPreset) / sizeof(sChampsInfoPreset[0]));

// The records and the table name the same fields.
static_assert(sChampsProgramme[ChampParIndex(0)].iOffset == offsetof(ParamProgramme_1_0_Old, fParametres[2]));
static_assert(sChampsProgramme[ChampParIndex(64)].iOffset == offsetof(ParamProgramme_1_0_Old, fPitchBend));
static_assert(sChampsProgramme[ChampParIndex(151)].iOffset == offsetof(ParamProgramme_1_0_Old, fMaintienClavier));
static_assert(sChampsProgramme[ChampParIndex(176)].iOffset == offsetof(ParamProgramme_1_0_Old, fPolyphonie));
static_assert(sChampsProgramme[ChampParIndex(165)].iOffset == offsetof(ParamProgramme_1_0_Old, fSequenceur));
static_assert(sChampsProgramme[ChampParIndex(165)].Taille() == sizeof(ParamProgramme_1_0_Old::fSequenceur));
static_assert(sChampsProgramme[ChampParIndex(161)].iOffset ==
              offsetof(ParamProgramme_1_0_Old, zMatrices) + offsetof(stMatricesFormat2, fSwitchSup));
static_assert(sChampsProgramme[ChampParIndex(154)].iOffset ==
              offsetof(ParamProgramme_1_0_Old, zMatrices) + offsetof(stMatricesFormat2, fMenuSource));
static_assert(sChampsProgramme[ChampParOffset(9056)].Taille() == sizeof(ParamProgramme_1_0_Old::sNomProgramme));
static_assert(sChampsProgramme[kNbChampsProgramme - 1].iOffset + 4 == kTaillePartieParametres);
