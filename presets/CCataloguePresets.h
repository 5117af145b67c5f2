#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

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
    // scan. Tombstones are not listed and do not count as missing. A
    // ".init" file found live where the ".inf" is missing is activated. A
    // live information file without its value file is set aside like a
    // damaged one. User numbers that hold files but no listed preset (a
    // value file alone, a damaged information file) are taken: they do not
    // count as missing and go into mPris.
    void Scan(const std::string& sDossierUsine, const std::string& sDossierUtilisateur);

    // The next free user number: 1000 for an empty catalogue; else the
    // highest number of the lowest gap among the user numbers above 1000,
    // else one past the highest number, at least 1001. The taken numbers
    // of mPris count as used.
    int RechercheNumeroLibre() const;

    // A preset's stamp in a folder: its information file's bytes and its
    // value file's identity (device, inode, size, modification time), so
    // that any store, deletion or reuse of the number changes it; 0 when
    // either file is missing.
    static std::uint64_t Empreinte(const std::string& sDossier, int iNumero);
    // Records the stamp of a listed preset as the folder holds it now (after
    // this instance's own store of it, or a read of it outside a scan).
    void NoteEmpreinte(const std::string& sDossier, int iNumero) { mEmpreintes[iNumero] = Empreinte(sDossier, iNumero); }
    // True when the folder still holds the listed preset as the catalogue
    // took it (its stamp unchanged).
    bool EmpreinteIntacte(const std::string& sDossier, int iNumero) const;

    std::map<int, InfoPreset> mCatalogue;
    // The stamp of each listed preset as the catalogue read it (user
    // folder numbers), by number.
    std::map<int, std::uint64_t> mEmpreintes;
    // User numbers taken on disk without a listed preset.
    std::set<int> mPris;
    int iTaille = 0;
};
