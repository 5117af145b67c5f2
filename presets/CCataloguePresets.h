#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "presets/CListageDossier.h"
#include "presets/IdentiteFichier.h"
#include "presets/InfoPreset.h"

// The preset catalogue: the information record of every live program
// preset, by preset number, built by scanning the factory folder (numbers
// 0..999) and the user folder (from 1000), and the allocation rule of new
// user numbers.
class CCataloguePresets {
public:
    static constexpr int kPremierUtilisateur = 1000;
    static constexpr int kDernierNumero = 100000;

    // Rebuilds the catalogue: numbers are walked from 0; three missing in a
    // row end the factory range (the walk goes on at 1000) and then the
    // scan, once past the library's high-water mark (CMarqueNumeros, read
    // into iMarque). Each folder is listed once: only the numbers that
    // hold a file are opened (see CFichierInformation::NumerosPresents).
    // Tombstones are not listed and do not count as missing. Each
    // information file is opened once; a preset whose two files kept the
    // identities the last scan read them with is kept as read then, its
    // files not opened (a rescan costs what changed).
    // A ".init" file found live where the ".inf" is missing is activated. A
    // live information file without its value file is set aside like a
    // damaged one. User numbers that hold files but no listed preset (a
    // tombstone, a value file alone, a damaged information file) are taken:
    // they do not count as missing and go into mPris.
    // Answers false when the scan found the catalogue as it was: every
    // preset kept as read before (none edited since), the same taken numbers
    // and mark (what the catalogue feeds need not be built again).
    // With bJuge (the start's scan) what reads as damaged is set aside at
    // once, as said above, and named in mMisDeCote. Without (every later
    // scan: a file may be in the middle of a copy or an edit) it stays where
    // it is and waits in mSuspens: a preset listed before keeps its entry,
    // a number listed nowhere is taken.
    bool Scan(const std::string& sDossierUsine, const std::string& sDossierUtilisateur, bool bJuge = true);
    // The same for the numbers given alone (another instance told that it
    // changed them): each is read again from its folder as the scan reads
    // it, whatever identity its files show (a file rewritten in place is
    // read too), the rest of the catalogue kept as it is; the mark read
    // again. Only the numbers of pAJuger are judged (bJuge above), each
    // while its files are still as its wait in mSuspens last saw them.
    void ScanNumeros(const std::string& sDossierUsine, const std::string& sDossierUtilisateur, const std::set<int>& numeros,
                     const std::set<int>* pAJuger = nullptr);

    // A number whose files a scan without judgement found damaged (an
    // information file that is empty, half written or not ours), or an
    // information file without its value file: its files as the folder
    // showed them at the read, and since when a poll has seen them so
    // (the polls' clock). bSeul: a live information file that waits for
    // its value file (a copy of the two by hand), never judged by a poll.
    using tInstant = std::chrono::steady_clock::time_point;
    struct stSuspens {
        stIdentiteFichier mInfo, mInit, mValeurs;
        bool bSeul = false;
        bool bVu = false;
        tInstant tVu{};
        bool MemesFichiers(const stSuspens& a) const {
            return mInfo == a.mInfo && mInit == a.mInit && mValeurs == a.mValeurs;
        }
    };
    std::map<int, stSuspens> mSuspens;
    // The files of the numbers given as the folders show them now.
    static std::map<int, stSuspens> Regarde(const std::string& sDossierUsine, const std::string& sDossierUtilisateur,
                                            const std::map<int, stSuspens>& numeros);
    // The names of the files a judging read set aside (renamed with
    // ".damaged"), in order, until the library takes them.
    std::vector<std::string> mMisDeCote;

    // The next user number: one past the highest number ever used in the
    // library (listed presets, the taken numbers of mPris, the high-water
    // mark iMarque), at least 1001; 1000 for a library that never held a
    // user preset nor any preset at all. A number once given is never given
    // again: a deleted preset's number keeps its tombstone, and a gap is
    // never filled (what it held once is not known).
    int RechercheNumeroLibre() const;
    // Once numbers above every one ever used have run out (past
    // kDernierNumero): the lowest user number that no file of the folder
    // (tombstones included), no listed or taken number and not the mark
    // holds, or -1 when every one does (the user range is full).
    int NumeroJamaisTenu(const std::string& sDossierUtilisateur) const;

    // A preset's stamp in a folder: its information file's bytes and its
    // value file's identity (device, inode, size, modification and change times), so
    // that any store, deletion or reuse of the number changes it; 0 when
    // either file is missing.
    static std::uint64_t Empreinte(const std::string& sDossier, int iNumero);
    // The same from the information file's fingerprint (0: none) and the
    // value file's identity.
    static std::uint64_t Empreinte(std::uint64_t iEmpreinteInfo, const stIdentiteFichier& valeurs);
    // Records the stamp of a listed preset as the folder holds it now (after
    // this instance's own store of it, or a read of it outside a scan).
    void NoteEmpreinte(const std::string& sDossier, int iNumero);
    // Counts every change of the catalogue (its entries, stamps, reads,
    // taken numbers and mark), by a scan or by any writer that edits it:
    // a scan made on a copy outside the library's lock replaces the
    // catalogue only while this count stands as the copy was taken.
    std::uint64_t uModifs = 0;
    void Change() { ++uModifs; }
    // True when the folder still holds the listed preset as the catalogue
    // took it (its stamp unchanged).
    bool EmpreinteIntacte(const std::string& sDossier, int iNumero) const;

    std::map<int, InfoPreset> mCatalogue;
    // The stamp of each listed preset as the catalogue read it (or as this
    // instance stored it), by number.
    std::map<int, std::uint64_t> mEmpreintes;
    // Counts the changes of mEmpreintes (Scan, NoteEmpreinte): what a
    // reader that took them compares to know whether they may have changed
    // since, without reading them again.
    std::uint64_t uEmpreintes = 0;
    // What the scan read of a listed preset's information file: the record
    // as read (before any edit of the catalogue's entry), its revision
    // mark, its bytes' fingerprint, and the identities of the two files.
    struct stLecture {
        InfoPreset mInfo{};
        int iRevision = 0;
        std::uint64_t iEmpreinteInfo = 0;
        stIdentiteFichier mIdentiteInfo, mIdentiteValeurs;
    };
    std::map<int, stLecture> mLectures;
    // The scan's read of a preset while its information file keeps the
    // identity it was read with (a reader takes it instead of opening the
    // file again), else null.
    const stLecture* LectureIntacte(const std::string& sDossier, int iNumero) const;
    // User numbers taken on disk without a listed preset.
    std::set<int> mPris;

    // The identities of a listed preset's two files as this instance last
    // knew them (read by a scan, or published by its own store): what the
    // polls compare the folders with, so that a change no marker told (a
    // file edited, added or removed by hand, a writer killed before its
    // marker) is found and only that number read again. A number a scan
    // took without a listed preset, or left waiting, is known so too (its
    // second file copied by hand is found).
    struct stConnus {
        stIdentiteFichier mInfo, mValeurs;
    };
    std::map<int, stConnus> mConnus;
    // The numbers whose files a listing of the folders (names and inodes)
    // shows otherwise than known: a listed preset's file gone or replaced,
    // a number that holds files but is neither listed nor taken, a taken
    // number whose files are all gone.
    std::set<int> EcartsListage(const std::vector<CListageDossier::stEntree>& usine,
                                const std::vector<CListageDossier::stEntree>& utilisateur) const;
    // Up to iNombre known presets from the number after iCurseur on (from
    // the first once past the last), iCurseur moved to the last one taken:
    // a round of the polls over the whole library, a fixed share a poll.
    std::vector<std::pair<int, stConnus>> Ronde(int& iCurseur, std::size_t iNombre) const;
    // The numbers of a round whose files no longer show the identities known.
    static std::set<int> EcartsRonde(const std::string& sDossierUsine, const std::string& sDossierUtilisateur,
                                     const std::vector<std::pair<int, stConnus>>& ronde);
    // The library's high-water mark as last read (0: none).
    int iMarque = 0;
    int iTaille = 0;

private:
    // One number's files read from its folder into the catalogue (listed,
    // taken, or nothing): kLu a live preset (listed when its record could
    // be read), kTenu a number taken without a listed preset (a tombstone,
    // a file alone), kManquant nothing there.
    // kSuspendu: files a read without judgement left waiting (mSuspens).
    enum eLecture { kLu, kTenu, kManquant, kSuspendu };
    // suspensAvant: the waiting numbers before this read (one that waits
    // again with the same files keeps since when it was seen so).
    eLecture LitNumero(int n, const std::string& sDossier, bool bJuge, const std::map<int, stSuspens>& suspensAvant);
    // A number's three files (information, ".init", values) as the folder
    // shows them.
    static stSuspens Fichiers(const std::string& sDossier, int n);
    // A number left waiting: the entry it had before (taken out of the maps
    // given) stays listed; without one, a user number is taken.
    void GardeSuspendu(int n, std::map<int, InfoPreset>& catalogue, std::map<int, std::uint64_t>& empreintes,
                       std::map<int, stLecture>& lectures);
};
