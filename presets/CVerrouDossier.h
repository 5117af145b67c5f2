#pragma once

#include <memory>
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

    // Waits for the lock of sDossier (a path ending with "/"); with bEssai,
    // only tries it: a lock another holder has is not waited for (Occupe).
    // A poll or a host call never waits on another process: it tries, and
    // one that finds the folder busy comes back at a later tick.
    explicit CVerrouDossier(const std::string& sDossier, bool bEssai = false);
    // Tried again and again for at most iMillisecondes: a writer the
    // musician started waits a moment for another writer's store, never for
    // a process that keeps the folder (Occupe then, nothing held).
    static std::unique_ptr<CVerrouDossier> PrendAuPlus(const std::string& sDossier, int iMillisecondes);
    // How long a writer the musician started waits so.
    static constexpr int kAttenteEcrivain = 2000;
    ~CVerrouDossier();
    CVerrouDossier(const CVerrouDossier&) = delete;
    CVerrouDossier& operator=(const CVerrouDossier&) = delete;

    // A thread that holds a folder's lock may take it again (nested): the
    // nested hold takes nothing and lets nothing go.
    bool Tenu() const { return iFd >= 0 || bImbrique; }
    // Tried only, and another holder had the lock: nothing is held.
    bool Occupe() const { return bOccupe; }
    // True when a hold of sDossier taken now by the calling thread waits
    // for nobody: the thread holds it already (the new hold is nested), or
    // the folder cannot take a lock file (nothing is held there). What a
    // caller under a lock of this instance checks before it takes a hold.
    static bool SansAttente(const std::string& sDossier);

private:
    std::string sChemin;
    int iFd = -1;
    bool bOccupe = false;
    bool bImbrique = false;  // within this thread's own hold of the folder
    bool bPremier = false;   // the thread's outermost hold
};
