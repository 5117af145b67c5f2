#pragma once

#include <cstdio>
#include <string>

// The library marker file "Modif" in the user folder, through which
// instances that share the folder learn of each other's library changes:
// the instance that changed the library writes its number; every other
// instance that polls appends its own and scans again; the first instance
// that finds its own acknowledgement deletes the file.
class CMarqueurModif {
public:
    static std::string Chemin(const std::string& sDossierUtilisateur);

    // Replaces the file by "!NUM_INSTANCE_MOD#%.6d#\n". 0, or 1 (file unchanged).
    static int Ecrit(const std::string& sDossierUtilisateur, int iInstance);

    // What the poll finds in the file.
    struct stLecture {
        bool bRetire = false;    // the first token is "removed"
        bool bIci = false;       // the change is this instance's own
        bool bVu = false;        // this instance has acknowledged it already
    };
    static stLecture Lit(std::FILE* f, int iInstance);

    // One poll as the instance: 1 when another instance changed the library
    // (this instance then scans again), else 0.
    static int Sonde(const std::string& sDossierUtilisateur, int iInstance);

    // At start-up: an existing file is rewritten as "!removed#" and deleted
    // (left as it was when it cannot be rewritten).
    static void RetireAuDemarrage(const std::string& sDossierUtilisateur);

    // A new instance number below 262,144 from a seeded source.
    static int TireNumeroInstance();

private:
    // Rewrites the marker as "!removed#", then deletes it; when the rewrite
    // fails nothing is deleted (a failed write leaves the marker as it was).
    static void Retire(const std::string& sChemin);
};
