#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "presets/CEcartPreset.h"
#include "presets/ZoneChunk.h"

class CArbrePresets;

// What the presets library needs of the plug-in object, its engine and its
// editor. The plug-in object implements it; tests use a recording fake.
// The library never includes anything above it: every call out goes here.
class CServicesPresets : public CEcartPreset::CJeu {
public:
    virtual ~CServicesPresets() = default;

    // The stored-state block (never null while the library is used).
    virtual ZoneChunk_3_0* Chunk() = 0;

    // The current program: A while the A/B selector is below 0.5, else B.
    ParamProgramme_3_0& ProgrammeCourant() {
        ZoneChunk_3_0* z = Chunk();
        // The selector is read by the audio thread while other threads set
        // it: a relaxed atomic read.
        float f;
        __atomic_load(&z->fSelecteurAB, &f, __ATOMIC_RELAXED);
        return f < 0.5f ? z->mProgrammeA : z->mProgrammeB;
    }

    // n bytes of the block at p rewritten whole by a load (a program or a
    // preset read, a copy): the plug-in sends them all to its engine.
    virtual void Recrit(const void* /*p*/, std::size_t /*n*/) {}
    // A store is about to publish user preset iNumero's files with these
    // texts (information, values), under the library's lock: what loads
    // presets off the files (the picture program changes play from) may
    // take it from now on. False: the store writes nothing and fails (its
    // caller runs it again on the program as it is now).
    virtual bool AnnonceStockage(int /*iNumero*/, const std::string& /*sInfo*/, const std::string& /*sValeurs*/) {
        return true;
    }
    // A group rename is about to rewrite these user presets' information
    // files (number, text as written), under the library's lock; arbre is
    // the browser's tree as the library will list them then. What loads
    // presets off the files may take them from now on. False: the rename
    // writes nothing (its caller runs it again on the program as it is now).
    virtual bool AnnonceRenommage(const CArbrePresets& /*arbre*/,
                                  const std::vector<std::pair<int, std::string>>& /*tInfos*/) {
        return true;
    }
    // The store wrote program prog's preset (its files are out).
    virtual void StockageEcrit(const ParamProgramme_3_0& /*prog*/) {}
    // The other program (A or B), which held the preset as stored before,
    // followed that store (its marks and revision rewritten).
    virtual void StockageSuivi(const ParamProgramme_3_0& /*prog*/) {}

    // Fills the current program from the default-value table (every value,
    // the matrices and sequencer rows; its InfoPreset untouched).
    virtual void PresetDefault() = 0;
    // The default-value table: one program's values.
    virtual const ParamProgramme_3_0& TableValeursDefaut() = 0;
    // A copy of it, for a thread other than the one that may rewrite it (a
    // state loaded refills the table while the panel's idle reads it):
    // taken under the table's own lock where it has one.
    virtual void CopieValeursDefaut(ParamProgramme_3_0& t) { t = TableValeursDefaut(); }
    // ParamVersNbrClock and ValeurJouee (CEcartPreset::CJeu): how a stored
    // value plays, through which a program is compared with its preset.
    // A note event to the engine (note -1 off: all notes off).
    virtual int NoteOnOff(int iNote, int iOn, int iVelocite) = 0;

    // The plug-in object's flags.
    virtual void SetChargementProgramme(int iValeur) = 0;   // program-loading
    virtual void SetReprogrammation(int iValeur) = 0;       // reprogram-pending
    virtual void SetAppelDirect(int iValeur) = 0;           // direct-call
    virtual void SetBypass(int iValeur) = 0;
    virtual int GetGuiSuitPreset() = 0;                     // GUI-follows-preset
    virtual void SetNumeroProgrammeCourant(int iNumero) = 0;  // the VST base's current program number
    virtual void setProgram(int iNumero) = 0;
    virtual void updateDisplay() = 0;
    virtual int GetNumInstance() = 0;

    // The editor (calls into a closed editor are ignored by the plug-in).
    virtual void MiseAjourComposantGraphique(int iTag, float fValeur) = 0;  // a control's value by tag
    virtual void ChangeStyleComposant(int iTag, int iStyle) = 0;            // a control's look
    virtual void MiseAjourMenuPreset() = 0;
    virtual void MiseAjourMenuPresetMatrice() = 0;
    virtual void MiseAjourMenuPresetSequencer() = 0;
    virtual void CheckMenuGroupe2() = 0;
};
