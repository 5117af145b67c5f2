#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A store of several files of one folder (a preset's value and information
// files) made one step for the reader. Before the first file is replaced,
// the journal keeps the old content of each (or that it was absent) and a
// hash of the new content, in a hidden file (".vora-journal-<stem>-XXXXXX")
// that its writer holds locked (flock) until the store is over:
//   - a store that completes removes its journal (the store's last step);
//   - a store that fails puts the old files back itself (Retablit);
//   - a writer killed midway leaves a journal nobody holds: the next start
//     (Recupere) puts the old files back, so every preset reads whole-old
//     or whole-new. Files that hold neither the old nor the new content
//     belong to a later store, which a stale journal never undoes.
// The files keep their names and formats: a journal is only there while a
// store runs or after a kill.
class CJournalEcriture {
public:
    struct stFichier {
        std::string sNom;      // a plain name in the folder
        bool bNouveau = true;  // false: the store removes the file
        std::string sContenu;  // the new content
    };

    CJournalEcriture() = default;
    ~CJournalEcriture() { Abandonne(); }
    CJournalEcriture(const CJournalEcriture&) = delete;
    CJournalEcriture& operator=(const CJournalEcriture&) = delete;

    // Reads the present state of each file and writes the journal, locked.
    // 0, or 1 (nothing written).
    int Ouvre(const std::string& sDossier, const std::vector<stFichier>& fichiers);
    // The store completed: the journal goes.
    void Valide();
    // The store failed: the old files are put back, then the journal goes.
    // 0, or 1 when a file could not be put back (the journal then stays for
    // the next start, which completes it).
    int Retablit();
    // The store did not touch the files (a number another writer took): the
    // journal goes and nothing is put back.
    void Abandonne() { Valide(); }

    // At start, in one folder: each journal whose writer is gone is
    // completed (old files back) and removed. Answers the number handled.
    static int Recupere(const std::string& sDossier);
    // The same over the names a listing of the folder just gave.
    static int Recupere(const std::string& sDossier, const std::vector<std::string>& noms);
    // The stem ("preset1001") whose store a journal's name says it keeps;
    // empty for a name that is no journal's.
    static std::string RadicalJournal(const std::string& sNom);

    // The content of a journal as written; Lit answers false for a journal
    // that is cut or damaged (nothing of its store was published then).
    struct stEntree {
        std::string sNom;
        bool bAncien = false;  // the file existed before the store
        std::string sAncien;
        bool bNouveau = false;
        std::uint64_t iHashNouveau = 0;
    };
    static std::string Rendu(const std::vector<stEntree>& entrees);
    static bool Lit(const std::string& s, std::vector<stEntree>& entrees);
    static std::uint64_t Hash(const std::string& s);

private:
    static int RemetAnciens(const std::string& sDossier, const std::vector<stEntree>& entrees);

    std::string sDossier;
    std::string sJournal;
    int iFd = -1;
    std::vector<stEntree> mEntrees;
};
