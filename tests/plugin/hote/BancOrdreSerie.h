#pragma once

// The bench of the races between the panel's writers and what the audio
// thread changes itself (TestVora3OrdreFils.cpp describes the runs and holds
// the cases): the host that answers at a level, the prepared instance, each
// run in a forked copy of it with the panel open under the private X server,
// every serial order of an edit, the runs' results and their comparison, and
// the busy processes that load the machine. Kept apart from the cases so
// that the table of cases reads on its own.

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "BancVora3.h"
#include "plugin/CViv3Fonctions.h"

#ifdef VORA3_AVEC_FENETRE
class CServeurXEssai;
#endif

namespace banc_ordre_serie {

constexpr double kFreqEch = 44100.0;
constexpr int kBloc = 256;
constexpr int kBlocMidi = 8;
// The host's thread meets the edit's end there.
constexpr int kBlocRencontre = kBlocMidi + 4;
// Every note released, then, once their release has died away, the test
// note, with nothing applied again before it.
constexpr int kBlocRelache = kBlocMidi + 150;
constexpr int kBlocNoteEssai = kBlocMidi + 332;
constexpr int kBlocsNoteEssai = 40;
// The test note's RMS as heard: within 2 % (0.17 dB).
constexpr double kToleranceRms = 0.02;
// The idle timer's ticks on the event loop's thread during a race: a fixed
// number, a millisecond apart, from the block before the event's.
constexpr int kTicsFil = 24;
// A stored value edited before the Save, and its value.
constexpr int kParametre = 5;
constexpr float kValeurEditee = 0.77f;
// The matrix preset the test stores (after the factory's 0..2), and the
// cell of matrix 160 it changes from the program's: a static patch, louder.
constexpr int kPresetMatrice = 3;
constexpr int kMatrice = 160;
constexpr int kCelluleMatrice = 1;

// The host that answers its rendering thread's process level with the
// run's level; every other thread is the user's (1).
class CHoteNiveau : public CHoteVst {
protected:
    VstIntPtr RepondHote(AEffect* effet, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                         float opt) override;
};

// One loaded and started instance in its own folders, its idle timer
// ticked by the host (effIdle), and the panel's interface behind its record.
struct stInstance {
    stInstance();
    std::vector<unsigned char> Etat();
    void ChargeEtat(const std::vector<unsigned char>& e);
    void Evenements(const std::vector<VstMidiEvent>& e);
    // Declared first: the folders outlive the module's shutdown.
    banc_vora3::CRacine racine;
    CHoteNiveau hote;
    CViv3Fonctions* f = nullptr;
};

// The private X server the runs' panels connect to, set by a case for its
// runs (null: the panel stays closed).
#ifdef VORA3_AVEC_FENETRE
extern CServeurXEssai* gServeur;
#endif

// The panel's Save button: pressed and released.
void Sauve(CViv3Fonctions& f);

// An edit: what another thread does; for an edit made of two writers on two
// threads at once, the serial orders of its parts too.
using tEdition = std::function<void(stInstance&)>;
struct stEdition {
    std::string sNom;
    tEdition f;
    // The parts, one after the other in either order, the stream's events
    // possibly between them; empty: f is one edit.
    std::vector<tEdition> tParties = {};
};

// Two writers at once: the first on a thread of its own.
stEdition DeuxEcrivains(const std::string& sNom, tEdition a, tEdition b);

// A serial order: what is done before the event's block, what after block
// iBloc and what after a later block iBloc2 (null: nothing).
struct stSerie {
    std::string sNom;
    tEdition fAvant, fApres;
    int iBloc = kBlocMidi;
    tEdition fApres2 = nullptr;
    int iBloc2 = kBlocMidi;
};

// Every serial order of an edit and the stream's events: the edit (or
// each order of its parts) before the event's block, or after it or a
// later block the edit's thread may end in before the meeting; for two
// parts, the first before the event and the other after such a block, or
// the first after such a block and the other after a later one (the
// stream's second event between them).
std::vector<stSerie> Series(const stEdition& e);

// What the stream does: a note held from the first block (unless the
// events fall over silence), the events of the event's block and of the
// next one.
struct stFlux {
    std::vector<VstMidiEvent> ev, evApres;
    bool bNoteTenue = true;
};

struct stResultat {
    std::string sNom;
    std::vector<unsigned char> etat;
    std::string sFichiers;
    double dRms = 0.0;
    double dRmsNeuve = 0.0;
    bool bPanneau = false;
    int iRapportsTsan = 0;
    // The panel's message line (told, not compared).
    std::string sMessage;
};

// One run in a forked copy of p: a serial order (pSerie), or the edit
// racing the stream, released at iDecalageUs from the event's block.
stResultat Rendu(stInstance& p, const stFlux& flux, const stSerie* pSerie, const tEdition& edition, int iNiveau,
                 int iDecalageUs = 0);

// Two runs left the instrument the same: name, state, files, and the test
// note as heard (within kToleranceRms), here and on a new instance.
bool Egal(const stResultat& a, const stResultat& b);
// The first byte where two states differ.
std::size_t PremierEcart(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b);
// The first line where two listings of files differ, with the file it is in.
std::string EcartFichiers(const std::string& a, const std::string& b);
std::string Decrit(const stResultat& r);
// The numbers a listing of files skips among the presets of each folder
// (the programs' and the matrix and sequencer presets'): "" when each
// folder's numbers follow one another.
std::string NumerosSautes(const std::string& sFichiers);

// Busy processes that keep the cores loaded while they live.
class CChargeMachine {
public:
    CChargeMachine();
    ~CChargeMachine();
    CChargeMachine(const CChargeMachine&) = delete;
    CChargeMachine& operator=(const CChargeMachine&) = delete;

private:
    std::vector<pid_t> tPid;
};

// Races per case: a few in the normal build, one in a reduced one;
// VORA3_COURSES by hand.
int Courses();

// What a case prepares its instance as.
enum class ePreparation {
    // Program A a user preset of its own (as a host restores it), parameter
    // 5 edited.
    PresetUtilisateurEdite,
    // Matrix preset 3 stored with a cell program A does not have.
    PresetMatrice,
};

// What the prepared instance tells the case: the stream's events and the
// states a host loads.
struct stPrepare {
    int iPlace = -1;
    std::vector<unsigned char> etatPreset, etatEdite;
};

void Prepare(stInstance& p, ePreparation e, stPrepare& r);

// A word of program A in a state (0 when the state is too short).
int MotProgrammeA(const std::vector<unsigned char>& e, std::size_t iDecalage);

}  // namespace banc_ordre_serie
