#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Safe writing of one file: the whole content goes into a temporary file in
// the target's folder (a hidden name that no scan probes), every write is
// checked, the file is flushed to disk and closed, and only then is it
// published over the target in one step. A failure at any point leaves the
// target as it was and removes the temporary. Only a regular file (or a
// link to one) is ever replaced: a target that is a folder, a device, a
// FIFO or a socket is refused before anything is written. Two
// publications: a rename (replaces the target) and an exclusive one (a
// hard link, which fails when the target exists).
//
// Temporaries carry the writing process's id in their hidden names
// (".vora-ecriture-<pid>-XXXXXX", ".vora-ancien-<pid>-XXXXXX"), so that
// the next start removes those of a process that died mid-write, and never
// one that a live process is still writing.
//
// A process-wide failure hook lets tests fail one step (CI runs as root,
// whom read-only folders do not stop), and a stop hook lets the presets
// tool kill itself at a chosen step of its file work.
class CEcritureSure {
public:
    enum eEtape { kCreation, kEcriture, kFermeture, kPublication, kNbEtapes };
    enum eResultat { kReussi = 0, kEchec = 1, kExiste = 2 };

    // What the folder refuses, for tests of folders without hard links or
    // without a non-replacing rename (process-wide).
    enum eRefus { kRefusLien = 1, kRefusRenommageExclusif = 2 };

    CEcritureSure() = default;
    ~CEcritureSure() { Abandonne(); }
    CEcritureSure(const CEcritureSure&) = delete;
    CEcritureSure& operator=(const CEcritureSure&) = delete;

    // Writes the temporary for sCible. kReussi or kEchec.
    int Prepare(const std::string& sCible, const void* pDonnees, std::size_t iTaille);
    // Renames the temporary over the target. kReussi or kEchec (the
    // temporary is then removed).
    int Publie();
    // Links the temporary to the target; kExiste when the target exists.
    int PublieExclusif();
    // Removes a temporary not yet published.
    void Abandonne();

    // Prepare and publish by rename in one call.
    static int Ecrit(const std::string& sCible, const void* pDonnees, std::size_t iTaille);
    static int Ecrit(const std::string& sCible, const std::string& sContenu) {
        return Ecrit(sCible, sContenu.data(), sContenu.size());
    }

    // A file the user named (an export, a tool's output), never one of the
    // preset folders' own, where a link is never followed. A symbolic link
    // there is written through: the file it names is the one replaced (its
    // temporary made beside that file) and the link stays. A link that names
    // no file (its target or a folder on the way missing, or a loop) is
    // refused, and so is a target that is no regular file (a link to a
    // folder included): the refusal names the path as given and is noted as
    // the thread's failure before anything is written.
    static int EcritNomme(const std::string& sNomme, const void* pDonnees, std::size_t iTaille);
    static int EcritNomme(const std::string& sNomme, const std::string& sContenu) {
        return EcritNomme(sNomme, sContenu.data(), sContenu.size());
    }
    // The path to write for sNomme: sNomme itself when it is no symbolic
    // link, else the file the link names; false (and sCible empty) for a
    // link that names no file.
    static bool ResoutLien(const std::string& sNomme, std::string& sCible);
    // What a refusal of a link that names no file says.
    static constexpr const char* kLienPendant = "a symbolic link that names no file, refused";

    // The hook: the iRang-th coming occurrence of the step (1 = the next)
    // fails; 0 clears that step. AnnuleEchecs clears all.
    static void FixeEchec(eEtape iEtape, int iRang);
    static void AnnuleEchecs();
    // True while a failure set by FixeEchec has not happened yet.
    static bool EchecEnAttente();
    // A full disk: from the iRang-th coming write on (1 = the next), every
    // write fails; 0 clears.
    static void FixePlein(int iRang);

    // A test's pause: f(pDonnees) is called at the start of every file
    // written (on the writing thread, inside the writer's work), so that a
    // test can hold a writer there; null clears.
    static void FixePause(void (*f)(void*), void* pDonnees);

    // The refusals of eRefus (a mask) that the coming publications meet; 0 clears.
    static void FixeRefus(int iMasque);

    // A new hidden file in sDossier named sPrefixe + XXXXXX, created, locked
    // (flock) and still linked once the lock is held. The descriptor, or -1;
    // *pNom gets its path.
    static int CreeVerrouille(const std::string& sDossier, const char* sPrefixe, std::string* pNom);
    // Writes the whole of s into fd, a file of ours made in sDossier
    // (CreeVerrouille), and flushes it to disk; the full-disk hook applies
    // as to every write. False on a failure, which is noted on sDossier as
    // the thread's failure, as a temporary's is (a journal that cannot be
    // written on a full disk says why, as the files it guards would).
    static bool EcritDescripteur(int fd, const std::string& sDossier, const std::string& s);
    // Opens sChemin and takes its lock without waiting, when no live
    // writer holds it and the file is still there: the descriptor, or -1.
    static int PrendVerrouMort(const std::string& sChemin);

    // Removes, in one folder, the temporaries whose writer no longer holds
    // their lock (and kept old files of older builds, and the folder's lock
    // file of CVerrouDossier that a killed writer left); never a file of
    // another name. Answers the number removed.
    static int NettoieTemporaires(const std::string& sDossier);
    // The same over the names a listing of the folder just gave.
    static int NettoieTemporaires(const std::string& sDossier, const std::vector<std::string>& noms);
    // True for a hidden name of ours (a temporary, a journal, a kept old file).
    static bool EstTemporaire(const char* sNom);

    // The first failure of the calling thread since its last OublieEchec:
    // the file or folder refused and the system's error (ENOSPC for the
    // full-disk hook, EIO for the step hook); an empty path when none. A
    // caller that reports a failure to the user names where and why from it.
    // A target that is no regular file is noted with EISDIR (a folder) or
    // EINVAL and sRaison, the words that say what it is.
    struct stEchec {
        std::string sChemin;
        int iErreur = 0;
        const char* sRaison = nullptr;  // a static text, or null: the system's text of iErreur
    };
    static void OublieEchec();
    static const stEchec& PremierEchec();
    // A writer's own refusal, noted as the thread's failure (unless one is
    // noted): sChemin the file or folder it concerns, iErreur the nearest
    // system error, sRaison (a static text) what the user reads.
    static void NoteRefus(const std::string& sChemin, int iErreur, const char* sRaison);
    // One line for the user: "<sQuoi> failed: <where>: <why>", from the
    // thread's first failure; without one, sOu and "nothing was written".
    static std::string Rapport(const char* sQuoi, const std::string& sOu);
    // The same without its first words: "<where>: <why>".
    static std::string Raison(const std::string& sOu);
    // Why sChemin cannot be replaced by a writer, or null when it can: it
    // does not exist, or is a regular file (links followed).
    static const char* RefusCible(const std::string& sChemin, int* pErreur = nullptr);

    // The stop hook: the process kills itself (SIGKILL) at the iPas-th
    // coming step of its file work; 0 disarms. PointArret marks one step.
    static void FixeArret(int iPas);
    static void PointArret();

private:
    void Ferme();
    // The exclusive publication where the folder refuses hard links.
    int PublieSansLien();

    std::string sCible;
    std::string sTemporaire;
    int iFd = -1;  // the temporary, open and locked until published or abandoned
};
