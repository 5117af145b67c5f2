#pragma once

#include <memory>
#include <string>
#include <thread>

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
//
// Its place in the lock order (the whole order of the plug-in's locks is
// written in plugin/CAccesMoteur.h): a hold that may wait (a writer's, not
// a try) is taken first, before any lock of the plug-in or the library
// (CVerrouTenu, CVerrouBibliotheque), since a wait for another process
// there would stall every host call and tick behind it. Under those locks
// only a hold nested in the calling thread's own, or a try, is taken. Every
// build checks it: a hold that would wait while the thread holds any of
// those locks stops the process with a message naming the folder (a
// deadlock across processes is never left to chance).
//
// A writer's functions take the hold as their proof (a const
// CVerrouDossier&) and look at it (Refuse): a hold of another folder, one
// that holds nothing (a try that found the folder busy), or one taken on
// another thread, is refused and nothing is written.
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

    // True when this hold stands for the calling thread's writes into
    // sDossier: a hold of that folder, taken on this thread, that holds
    // the lock (its own, or nested in the thread's own), or a folder where
    // no lock file can be made (nothing can be held there, and no write
    // there succeeds either).
    bool Couvre(const std::string& sDossier) const;
    // A writer's check of its proof: false when the hold covers sDossier;
    // else true, and the refusal noted as the thread's write failure
    // (CEcritureSure::NoteRefus) so that the musician reads why nothing
    // was written.
    bool Refuse(const std::string& sDossier) const;
    static constexpr const char* kRaisonNonTenu = "The preset folder's lock is not held";

private:
    // Stops the process when a hold of sDossier is about to wait while the
    // calling thread holds a lock of the plug-in (see the lock order above).
    static void VerifieOrdre(const std::string& sDossier);

    std::string sDossier;    // the folder asked for
    std::thread::id idFil;   // the thread that took the hold
    bool bSansVerrou = false;  // the folder takes no lock file
    std::string sChemin;
    int iFd = -1;
    bool bOccupe = false;
    bool bImbrique = false;  // within this thread's own hold of the folder
    bool bPremier = false;   // the thread's outermost hold
};
