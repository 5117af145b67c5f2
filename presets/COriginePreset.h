#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "presets/IdentiteFichier.h"
#include "presets/InfoPreset.h"

// What a program was loaded from: the preset number it is, the
// fingerprint of that preset's value file and the marks of its information
// file that no rename changes (identity stamp, revision mark, creation
// date) as they were when the program took them. A store writes over that
// preset only while the disk still holds that preset as it was: a preset
// deleted, replaced by another one at the same number, or stored meanwhile
// by another instance is never overwritten by a program loaded before. A
// rename of its groups (here or in another instance) changes only texts of
// the information file: the preset is still the one the program took.
//
// The record also keeps the number the program's own information carried
// when it was made: a program applied by any other path (its number
// changed) no longer matches it and claims no preset.
class COriginePreset {
public:
    // Claims no preset: its next store takes a new number.
    void Oublie() { *this = COriginePreset(); }
    // The program whose information carries iNumeroBloc is preset iNumero,
    // as the folder holds it now (iNumero's files read again).
    void Note(int iNumero, int iNumeroBloc, const std::string& sDossier);
    // The same, the value file's bytes fingerprinted from the stream they
    // were just read from (rewound and read again).
    void Note(int iNumero, int iNumeroBloc, const std::string& sDossier, std::FILE* fValeurs);
    // The same from what the reader already holds: the information it read
    // (info, its revision mark), that file's fingerprint as it read it
    // (iInfo, 0: none), the value file's stream and its identity as read
    // (nothing opened again).
    void Note(int iNumero, int iNumeroBloc, const InfoPreset& info, int iRevision, std::uint64_t iInfo,
              std::FILE* fValeurs, const stIdentiteFichier& valeurs);
    // The preset number the program is, or -1 when it is none: recorded for
    // a program whose information still carries the recorded number (read
    // as a relaxed atomic: the audio thread may be applying a program).
    int Numero(const InfoPreset& bloc) const {
        return __atomic_load_n(&bloc.iNumeroPreset, __ATOMIC_RELAXED) == iNumeroBloc ? iNumero : -1;
    }
    // True when the program is that preset and the folder still holds it
    // as it was noted: its values unchanged, its information file that
    // preset's at the same revision (its texts may have been renamed).
    bool Confirmee(const InfoPreset& bloc, const std::string& sDossier) const;
    // True when both records were noted from the same preset as the folder
    // held it then (same number, values and marks): two programs that took
    // the same files.
    bool MemePresetQue(const COriginePreset& o) const;
    // The preset's stamp in its folder when noted (CCataloguePresets::
    // Empreinte): the catalogue's entry at the number is this preset while
    // its stamp is the same.
    std::uint64_t EmpreinteDossier() const { return iEmpreinteDossier; }
    // A key of the preset as noted: its number, its values' fingerprint and
    // its information's marks as MemePresetQue tells them apart (a rename
    // keeps it); 0 when it names none. Two records of the same files have
    // the same key whatever their folder stamps (a record made from the
    // texts a store is about to publish has the key the published files give).
    std::uint64_t Cle() const;

    // The fingerprint of the program's values and name as it took them
    // from the preset (EmpreinteTexte of the values' rendering as a value
    // file, carried on over the name): what a later edit is compared with;
    // 0 while unknown (a program restored from a host, its own values not
    // the preset's).
    void NoteValeursPrises(std::uint64_t iEmpreinte) { iValeursPrises = iEmpreinte; }
    std::uint64_t ValeursPrises(const InfoPreset& bloc) const { return Numero(bloc) >= 0 ? iValeursPrises : 0; }

    // FNV-1a over a text's bytes; never 0.
    static std::uint64_t EmpreinteTexte(const std::string& s);
    // FNV-1a over a stream's bytes from its start; 0 for none.
    static std::uint64_t EmpreinteFlux(std::FILE* f);
    // The same over a file of ours (0 when it cannot be read).
    static std::uint64_t EmpreinteFichier(const std::string& sChemin);
    // A fingerprint h carried on over n more bytes; never 0.
    static std::uint64_t PoursuitEmpreinte(std::uint64_t h, const unsigned char* t, std::size_t n);

private:
    // The information file's marks that say which preset and which store
    // of it it is.
    struct stMarques {
        int iIdentite = 0;
        int iRevision = 0;
        char sDateCreation[16] = {};
        char sDateModification[16] = {};
    };
    // Whether the marks read now are those noted: the same stamp, creation
    // date and revision (a preset no store of this version revised takes,
    // at its first rename, the revision its modification date stands for,
    // and until then is told by that date).
    static bool MemesMarques(const stMarques& notees, const stMarques& lues);
    // The marks of the preset's information file now; false when it cannot
    // be read.
    static bool LitMarques(int iNumero, const std::string& sDossier, stMarques& m);
    static void PrendMarques(const InfoPreset& info, int iRevision, stMarques& m);

    int iNumero = -1;
    int iNumeroBloc = -1;
    stMarques mMarques;
    std::uint64_t iValeurs = 0;
    std::uint64_t iValeursPrises = 0;
    std::uint64_t iEmpreinteDossier = 0;
};
