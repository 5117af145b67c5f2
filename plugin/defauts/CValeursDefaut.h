#pragma once

#include <cstddef>
#include <mutex>

#include "platform/vst/CVerrouTenu.h"
#include "plugin/IndexParametres.h"
#include "presets/ZoneChunk.h"

// The default-value table: one program's worth of values from which new and
// reset programs are copied, its factory values, and the resets built on it
// (one program, the whole stored-state block). The table starts with the
// factory values; the user may change single entries or make a whole
// program the default (the settings file that keeps it belongs to the
// preset library).
//
// Only the table's parameter floats, the five pin matrices, the six menu
// floats, the nine sequencer rows and the six last sequencer values are
// used; its reserved floats, texts, marks, numbers and information are
// never read.
//
// Threads: every rewrite of the table (InitValeurDefaut, SetValeurDefaut,
// MiseAJourTableValeurDefaut, Remplace) holds the table's own lock; the
// engine's owner reads single entries without it (GetValeurDefaut, never
// waiting on a lock), as relaxed atomics, which Remplace and SetValeurDefaut
// write; every other reader takes the table's lock: PresetDefault, Copie,
// LitValeurDefaut and the copies of the matrices and rows do.
class CValeursDefaut {
public:
    // Product name in default program names and the default information text.
    static constexpr const char* kNomProduit = "VORA 3";
    static constexpr const char* kTexteInfoDefaut = "default";
    static constexpr int kIndexGlobalTune = GLOBAL_TUNE;
    static constexpr int kIndexSelectAffichage = SELECT_AFFICHAGE;
    static constexpr int kIndexPitchBend = PITCH_BEND;

    // One run of parameter indices sharing a factory value.
    struct stPlage {
        int iPremier, iDernier;
        float fValeur;
    };

    CValeursDefaut() { InitValeurDefaut(); }

    // The factory values into the table.
    void InitValeurDefaut();
    // The factory values into a table of the caller's.
    static void RemplitUsine(ParamProgramme_3_0& t);
    // The whole table replaced (a settings file read into a table of the
    // caller's), and copied whole.
    void Remplace(const ParamProgramme_3_0& t);
    void Copie(ParamProgramme_3_0& t) const;

    // The table's entry of an index: for every index with a scalar preset
    // key and for 64, 140..145 and 151; 0 for any other index. Without the
    // lock: for a reader that holds the plug-in's program gate (the audio
    // thread); LitValeurDefaut is the same under the lock.
    float GetValeurDefaut(int iIndex) const;
    float LitValeurDefaut(int iIndex) const;
    // Stores into the same entries, except 64 (whose entry stays). Answers
    // whether something was stored; the caller rewrites the settings file
    // whatever the answer.
    bool SetValeurDefaut(int iIndex, float fValeur);

    // Makes a program the default: every parameter float but 64 and the
    // never-written float at 4036, the floats no parameter addresses, the
    // matrices, menus and sequencer rows; the last sequencer values 140..145
    // become 0.5 whatever the program holds.
    void MiseAJourTableValeurDefaut(const ParamProgramme_3_0& programme);

    // Fills the current program of z (chosen by its A/B selector) from the
    // table: its default name with the instance number, marks and matrix and
    // sequencer preset numbers cleared (the sequencer marks stay), every
    // parameter float but GLOBAL_TUNE (and SELECT_AFFICHAGE unless the
    // GUI-follows-preset mirror is on), matrices, sequencer rows, reserved
    // floats zeroed. Texts, dates, numbers and information stay.
    void PresetDefault(ZoneChunk_3_0& z, int iNumInstance, int iGuiSuitPreset) const;

    // Resets the whole block: version and format 3.0, grouping selections
    // 188 = 1.0 and 189 = 0, the table back to its factory values, the
    // default information in both programs, B then A filled by PresetDefault
    // (A stays selected), and with iResetTuning both GLOBAL_TUNEs at 0.5.
    // The global options and the reserved tail stay.
    void InitTotalePresetDefault(ZoneChunk_3_0& z, int iResetTuning, int iNumInstance, int iGuiSuitPreset);

    // The block as a new instance starts it, before its options are read
    // and its reset: every byte zero, then the global options' construction
    // values (pop-ups and their names shown, the panel following presets).
    static void InitBloc(ZoneChunk_3_0& z);

    // Copies of the table's matrices and sequencer rows.
    void DefaultMatriceSwitch(float* pCellules) const;          // 256
    void DefaultMatriceSwitchSup(float* pCellules) const;       // 225
    void DefaultMatriceSwitchTrigg(float* pCellules) const;     // 12
    void DefaultMatriceSwitchSeqSup(float* pCellules) const;    // 66
    void DefaultMatriceSwitchSeqTrigg(float* pCellules) const;  // 42
    void DefaultSequencer(float* const pLignes[kNbLignesSequenceur]) const;  // 9 rows of 128

    // The table itself, for a single-threaded owner (the tools, the tests).
    const ParamProgramme_3_0& Table() const { return mTable; }

    // The default program name of program A (iProgramme 0) or B, 13 characters.
    static void NomProgrammeDefaut(char (&sNom)[32], int iNumInstance, int iProgramme);
    // The default information: the text in the seven texts and both dates,
    // the factory flag, the preset number and the reserved int 0.
    static void InfoDefaut(InfoPreset& info);

    static const stPlage sValeursUsine[];
    static const int kNbPlages;

private:
    // The floats no parameter index addresses but the table still carries.
    static void CopieFloatsSansIndex(ParamProgramme_1_0_Old& dest, const ParamProgramme_1_0_Old& source);
    static void CopieMatricesEtSequenceur(ParamProgramme_1_0_Old& dest, const ParamProgramme_1_0_Old& source);
    bool AEntree(int iIndex) const;
    void CopieMatrice(float* pDest, const float* pSource, std::size_t iOctets) const;

    ParamProgramme_3_0 mTable;
    mutable CVerrouTenu<std::mutex> mVerrou;
};
