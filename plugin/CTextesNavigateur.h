#pragma once

#include "plugin/CFaceModifiee.h"
#include "plugin/IndexParametres.h"
#include "plugin/MarquesProgramme.h"
#include "presets/CBibliothequePetitsPresets.h"
#include "presets/CBibliothequePresets.h"
#include "presets/ParamProgramme.h"

// The texts of the preset browser's display items 202..205 and 208..225:
// the names of the program's groups (the browser place's when it holds the
// program, else the program's own values of the grouping fields), the matrix and sequencer preset
// names of the current program, the name and information fields of the
// program that plays (the browser's preset when the library confirms it is
// that preset, else the program's own texts), and the current-preset texts. Each row is answered by
// the library operation of the same name; "*" follows a name while its
// modified mark is set (for the matrix and sequencer presets, also while a
// restored state's program differs from the preset it ticks).
//
// A read: nothing here changes the libraries or the program (a matrix or
// sequencer preset number out of its catalogue is clamped on a copy).
class CTextesNavigateur {
public:
    CTextesNavigateur(CBibliothequePresets& bibliotheque, CBibliothequePetitsPresets& matrices,
                      CBibliothequePetitsPresets& sequences, CFaceModifiee::tPlace fPlaceChargementStockage)
        : mBibliotheque(bibliotheque),
          mMatrices(matrices),
          mSequences(sequences),
          mFace(std::move(fPlaceChargementStockage)) {}

    // The text of iIndex for this program into texte (at most iTaille bytes
    // with the terminator); the empty text for an index without a row.
    void Texte(int iIndex, const ParamProgramme_3_0& programme, char* texte, int iTaille) const;

    static constexpr int kPremierIndex = GROUPE_BAS, kDernierIndex = COURANT_PROJET;

    // A user's edit of the program: its stored mark set, and the edit
    // counted for the face (CFaceModifiee::NoteEdition), except a value of
    // play (the wheel turned on the panel): the face never compares those,
    // so it keeps what its last comparison said.
    void NoteEdition(ParamProgramme_3_0& programme, int iIndex = -1) {
        // Set without the rule: an edit shows "*" at once; the rule
        // (CEcartPreset::Differe, through the face's comparison) decides at
        // the next one.
        marques::Pose(programme.mParametres.iModifie, 1);
        if (!CBibliothequePresets::ValeurDeJeu(iIndex)) mFace.NoteEdition();
    }
    // Editor's idle: the program face's "*" compared again when the program
    // changed (CFaceModifiee::Revoit); true when the face must be told.
    bool RevoitFace(const std::function<void(const std::function<void()>&)>& tour,
                    const ParamProgramme_3_0& programme) {
        return mFace.Revoit(mBibliotheque, tour, programme);
    }

private:
    // The rows 209..218: the fields of the program that plays (the preset at
    // the browser place when that is the program, else its own).
    static const CArbrePresets::eTexteInfo sChampsPlace[];
    // The rows 219..225: the current-preset texts, in that order.
    static const CBibliothequePresets::eTexteCourant sTextesCourants[];

    // The matrix or sequencer mark shown: the stored one, or the restored
    // state's difference the library noted.
    static int Marque(const CBibliothequePetitsPresets& b, const ParamProgramme_3_0& programme, const int& iMarque);
    void NomPetitPreset(CBibliothequePetitsPresets& b, int iNumero, int iModifie, char* sNom) const;

    CBibliothequePresets& mBibliotheque;
    CBibliothequePetitsPresets& mMatrices;
    CBibliothequePetitsPresets& mSequences;
    CFaceModifiee mFace;
};
