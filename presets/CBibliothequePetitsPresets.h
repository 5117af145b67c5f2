#pragma once

#include <atomic>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "presets/IdentiteFichier.h"
#include "presets/InfoPreset.h"
#include "presets/ParamProgramme.h"

class CVerrouDossier;

class CBibliothequePresets;
class CServicesPresets;
class CServicesPresetsAnnexes;

// One of the two small preset libraries of an instance: matrix presets (the
// three main pin matrices of a program) or sequencer presets (the rows, the
// two sequencer matrices and the sequencer settings). One implementation,
// parameterised by the library's items: folder name, factory count, the
// program's number and marks, its control tag and menu.
//
// Numbers below the factory count are read from the factory folder, the
// others from the user folder, by number; numbering never gives a number
// below the factory count, and renaming, storing over and deleting such a
// number do nothing. Only a scan and the storing of a new preset add
// catalogue entries; an absent number reads as an empty entry with number 0.
// Every file is written through CEcritureSure. Every public operation holds
// the program preset library's lock.
class CBibliothequePetitsPresets {
public:
    enum eGenre { kMatrices, kSequences };

    CBibliothequePetitsPresets(eGenre iGenre, CBibliothequePresets& bibliotheque, CServicesPresets& services,
                               CServicesPresetsAnnexes& annexes);

    int NombreUsine() const { return iGenre == kMatrices ? 3 : 1; }

    // Scan (InitImageDisquePresetsMatrice / ...Sequencer).
    void InitImageDisque();
    int RetourneNombrePreset();
    int RetournePresetCourant();
    // 1 while the current program's number is one of the factory numbers
    // (or below them), else 0.
    int RetourneUsineCourant();
    // The name of entry k into s (64 bytes) when k is below the count; s
    // is returned untouched otherwise. A listed number without an entry
    // gives an empty name.
    char* RetourneNomPreset(char* s, int k);
    // Both answer 0 when the files were written, 1 when nothing was stored
    // (a name CControleNoms::RefusNom refuses stores nothing).
    int ChangeNomPreset(const char* sNom);
    int NouveauPreset(int iReinit);
    void ChangePreset(int k);
    // 0 when the preset was deleted (its tombstone written).
    int EffacePreset(int k);
    int RechercheNumeroLibre();

    // Files (LecturePresetMatrice, EcriturePresetMatrice, ...).
    int LecturePreset(int iNumero);
    // A preset's values read into p (its part of p first set to the
    // defaults), the current program untouched: 0 read, 1 no file. The
    // file's bytes are kept while it keeps its identity: the marks of a
    // whole library of programs compare each with its ticked preset
    // without opening that preset's file for each program.
    int LectureDans(int iNumero, ParamProgramme_3_0& p);
    // The value file of a preset number.
    std::string CheminValeurs(int iNumero);
    // The catalogue index -> preset number the program's index loads
    // (an absent index loads preset 0); one entry per index.
    std::vector<int> NumerosParIndex();
    int EcriturePreset(int iReinit, int iNouveau);
    int EcritureInformation(const char* sNom, int iNumero);

    // The end of a program preset's load: the program's entry, when the
    // catalogue has one, is refreshed from its information file.
    void RafraichitEntree(const ParamProgramme_3_0& programme);
    // The end of any program load (a program preset, a picture's preset, a
    // restored state): the program's modified mark (and its shown copy) says
    // whether its matrices (or rows, sequencer matrices and settings) differ
    // from what its ticked preset holds, so that choosing that preset while
    // no mark shows changes nothing. A ticked entry that cannot be read
    // leaves the marks alone. Reads files: never on the audio thread.
    void MarqueEcart(ParamProgramme_3_0& programme);

    // A restored state's programs keep their block as the host gave it (a
    // save right after the restore hands back the same bytes), so their
    // difference from the ticked preset is kept here, beside the block and
    // never stored. NoteEtatRestaure (iPlace 0 for program A, 1 for B, off
    // the audio thread) notes whether the program differs while its stored
    // mark is clear; EcartRestaure answers it for the texts that show the
    // mark, until anything that sets or clears the program's mark of this
    // library (a preset chosen or stored, a program load, OublieEcart) drops
    // it. OublieEcart and EcartRestaure take no lock and never allocate:
    // any thread, the audio thread included.
    void NoteEtatRestaure(int iPlace, const ParamProgramme_3_0& programme);
    bool EcartRestaure(const ParamProgramme_3_0& programme) const;
    void OublieEcart(const ParamProgramme_3_0& programme);
    // A program copied over another: the copy takes the source's noted
    // difference (or none).
    void SuitCopie(const ParamProgramme_3_0& source, const ParamProgramme_3_0& copie);
    // 1 when the program holds other values of this library's part than its
    // ticked preset, 0 when not, -1 when the preset cannot be read.
    int Ecart(const ParamProgramme_3_0& programme);

    // Sequencer library only: a random sequence over the first 45 steps.
    void RandomPresetSequencer();

    // For tests and tools.
    std::map<int, InfoPreset> Catalogue();
    std::string DossierUsine();
    std::string DossierUtilisateur();
    // The generator's state (x, r).
    double fEtatAleatoire = 0.1;
    double fFacteurAleatoire = 0.999999999999999;

private:
    // The program's number of this library, stored and read as a relaxed
    // atomic word: the audio thread stores a MIDI program change's number
    // without the lock, and the panel's idle reads it without the lock.
    int LitNumero(const ParamProgramme_3_0& p) const;
    void PoseNumero(ParamProgramme_3_0& p, int n) const;
    // The kind's modified mark and its shown copy set (an edit's decision:
    // sent whole to what plays).
    void PoseMarques(ParamProgramme_3_0& p, int iValeur) const;
    void EffaceMarques(ParamProgramme_3_0& p);
    void Defauts(ParamProgramme_3_0& p);
    // What "From init" starts from (the factory preset 0, else Defauts).
    void Initiaux(ParamProgramme_3_0& p);
    void Scan();
    bool Permis();
    std::string Dossier(int iNumero);
    int NumeroLibre();
    // 0, 1 failure, 2 the number was taken on disk meanwhile (new only).
    // The writers below run under the user folder's lock: dossier, its hold
    // (CBibliothequePresets::TenueEcrivain, taken before the library's lock).
    int Publie(const CVerrouDossier& dossier, int iNumero, const std::string& sInfo, const std::string& sValeurs,
               bool bNouveau);
    void IndiqueModification(const CVerrouDossier& dossier);

    eGenre iGenre;
    CBibliothequePresets& mBibliotheque;
    CServicesPresets& mServices;
    CServicesPresetsAnnexes& mAnnexes;
    std::map<int, InfoPreset> mCatalogue;
    std::set<int> mPris;  // user numbers taken on disk without an entry
    // The value files' bytes as last read, with the identity they were read with, by number.
    struct stValeursLues {
        stIdentiteFichier mIdentite;
        std::string sOctets;
    };
    std::map<int, stValeursLues> mValeursLues;
    // The identity of each information file the catalogue holds as read: a
    // refresh of an entry reads only a file that changed since.
    std::map<int, stIdentiteFichier> mIdentitesInfo;
    int iTaille = 0;
    // The programs (A, B) of a restored state noted as differing; null: none.
    static constexpr int kPlacesRestaurees = 2;
    std::atomic<const ParamProgramme_3_0*> tEcartsRestaures[kPlacesRestaurees] = {};
};
