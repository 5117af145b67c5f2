#pragma once

#include <cstdint>
#include <limits>

#include "platform/vst/ProprietesVst.h"
#include "plugin/CInterfaceEtatParametres.h"
#include "presets/ParamProgramme.h"

// The parameter index space as data: one row per index 0..298 with its preset
// key, host short name, long name, unit rule, kind, number of switch
// positions, default value and where the value lives. The operations answer
// the per-index questions of the host, the panel and the preset files.

// Counts of the index space; appended to only.
constexpr int kNbParametresHote = 152;    // 0..151, the host's parameters
constexpr int kIndexMaxStocke = 290;      // highest index that stores a value
constexpr int kNbIndex = 299;             // 0..298 name something
constexpr int kIndexRouteEffets = 290;
constexpr int kTailleNomCourt = 8;        // host short name, blank-padded
constexpr int kTailleNomLong = 34;        // long names: up to 33 characters
constexpr int kTailleCle = 33;            // key buffer of GetNomParametre

// How a unit is chosen. The conditional ones read stored values of the
// current program and the option mirrors.
enum class eUniteParam : unsigned char {
    Vide,
    Pourcent,
    Hz,
    Ms,
    Db,
    DemiTon,
    AccordOsc,      // coarse tune: Hz or Bpm in the low range, else semi-tone or Hz
    DecayEnv,       // envelope decay: ms in trapezoid form, none in ADSR form
    OffEnv,         // envelope off time: ms below 1.0, none at the top
    VitesseSync,    // LFO and S&H rate: none while synchronised, else Hz or Bpm
    HorlogeSeq,     // clock rate: none while synchronised (below 0.5), else Hz or Bpm
    SustainSeq,     // sustain time: "Trig only" at exactly 0, else "Steps"
    TempsDelai,     // delay time: ms unless synchronised
    VitesseChorus,  // chorus speed: Hz or Bpm
};

enum class eGenreParam : unsigned char {
    Aucun,
    Continu,
    Switch,
    Declencheur,  // acts on a value below 0.5, stores nothing
    Bloc,         // a pin matrix or the sequencer rows, moved as a whole
    Nombre,       // a plain number, not normalised
    Commande,     // panel command or display item
};

enum class eLieuParam : unsigned char { Aucun, Programme, Global };

// Marks a row without a default value (a trigger, a command).
constexpr float kSansDefaut = std::numeric_limits<float>::quiet_NaN();

struct stParametre {
    const char* sCle;       // preset key, nullptr none
    const char* sNomCourt;  // exactly 8 characters, nullptr none
    const char* sNomLong;   // nullptr none
    eUniteParam iUnite;
    eGenreParam iGenre;
    int iPositions;         // positions of a switch, 0 otherwise
    float fDefaut;          // kSansDefaut none
    eLieuParam iLieu;
};

// Kind of a preset key, as the preset files use it.
constexpr int kCleAucune = 0;
constexpr int kCleScalaire = 1;
constexpr int kCleBloc = 3;

class CTableParametres {
public:
    explicit CTableParametres(const CInterfaceEtatParametres& etat) : mEtat(etat) {}

    // The row of an index 0..298; nullptr outside.
    static const stParametre* Ligne(int iIndex);

    // Host short name: the 8 characters and the terminator for 0..151 and 290,
    // the empty text otherwise; at most iTaille bytes are written.
    static void getParameterName(int iIndex, char* texte, int iTaille = kTailleNomCourt + 1);

    // Long name into texte (at most iTaille bytes); mode 0 names the current
    // state of an envelope parameter, any other mode the combined form.
    char* ParamName(int iIndex, int iMode, char* texte, int iTaille) const;
    // The long name an envelope parameter has in a form of its envelope
    // (kFormeTrapeze, kFormeAdsr or kFormeCombinee); any other index has
    // its one long name whatever the form.
    static constexpr int kFormeTrapeze = 0;
    static constexpr int kFormeAdsr = 1;
    static constexpr int kFormeCombinee = 2;
    static char* NomLongDeForme(int iIndex, int iForme, char* texte, int iTaille);

    // Unit into texte (at most iTaille bytes); empty above 150.
    char* ParamToUnit(int iIndex, char* texte, int iTaille) const;

    // Host properties: both labels are written, then 1 for a host parameter
    // (107 a switch, 108..110 switches of five steps), 0 otherwise.
    int getParameterProperties(int iIndex, VstParameterProperties* pProprietes) const;

    // 1 for a host parameter (MIDI learn accepts exactly these), 0 otherwise.
    static int TestParametreMidifiable(int iIndex);

    // 1 for the save button (199) while the current program is a factory preset.
    int GetTypeComposantGraphique(int iTag) const;

    // Preset key of an index into cle (kTailleCle bytes or more) and, for a
    // scalar, the program's value into *pValeur; returns kCleScalaire,
    // kCleBloc (value 0) or kCleAucune (nothing written).
    static int GetNomParametre(const ParamProgramme_3_0* pProgramme, char* cle, float* pValeur, int iIndex);

    // The program float of an index, nullptr for an index without one (value
    // blocks, options, commands).
    static float* AdresseValeur(ParamProgramme_3_0& programme, int iIndex);
    static const float* AdresseValeur(const ParamProgramme_3_0& programme, int iIndex);

    // The factory default of an index: true and *pValeur set when it has one.
    static bool ValeurDefaut(int iIndex, float* pValeur);

private:
    const CInterfaceEtatParametres& mEtat;
};
