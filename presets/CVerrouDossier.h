#pragma once

#include <string>

// One store at a time in one of our folders, across processes and across
// the instances of one process: an exclusive lock (flock) on the folder's
// lock file, held from the check of what the folder holds to the
// publication of the change that check allowed. Two writers that each
// found "my preset, unchanged" can then never both write over it: the
// second one checks after the first one's publication.
//
// The lock file (a hidden name that no scan probes) exists only while a
// writer holds it: the holder removes it as it lets go, and a waiter that
// then holds the lock of a removed file opens the name again. A file left
// by a killed writer is taken by the next writer as it stands, or removed
// by the next start's sweep. Where no lock file can be made (a read-only
// folder, where no write succeeds anyway) nothing is held and the writer
// goes on alone.
class CVerrouDossier {
public:
    static constexpr const char* kNom = ".vora-verrou";

    // Waits for the lock of sDossier (a path ending with "/").
    explicit CVerrouDossier(const std::string& sDossier);
    ~CVerrouDossier();
    CVerrouDossier(const CVerrouDossier&) = delete;
    CVerrouDossier& operator=(const CVerrouDossier&) = delete;

    bool Tenu() const { return iFd >= 0; }

private:
    std::string sChemin;
    int iFd = -1;
};
