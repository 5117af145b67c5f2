#pragma once

#include <cstdio>
#include <set>
#include <string>

// The library marker file "Modif" in the user folder, through which
// instances that share the folder learn of each other's library changes:
// the instance that changed the library writes its number; every other
// instance that polls appends its own and scans again; the first instance
// that finds its own acknowledgement deletes the file.
//
// The marker also says which program presets the change touched (their
// numbers), so that an instance that polls it reads those again and not the
// whole library. A marker that names none (one an older version wrote), or
// whose list grew past kNumerosMax, stands for a change of any preset.
class CMarqueurModif {
public:
    static std::string Chemin(const std::string& sDossierUtilisateur);

    // The program presets a change touched: their numbers, or all of them.
    struct stChangements {
        bool bTout = false;
        std::set<int> numeros;
        void Ajoute(const stChangements& c) {
            bTout = bTout || c.bTout;
            if (!bTout) numeros.insert(c.numeros.begin(), c.numeros.end());
            if (bTout || numeros.size() > kNumerosMax) {
                bTout = true;
                numeros.clear();
            }
        }
        bool Vide() const { return !bTout && numeros.empty(); }
    };
    static constexpr std::size_t kNumerosMax = 512;
    // Sonde's answer when another writer held the folder's lock: nothing
    // was read, the poll is to be made again at a later tick.
    static constexpr int kOccupe = -1;

    // Replaces the file by "!NUM_INSTANCE_MOD#%.6d#\n". 0, or 1 (file unchanged).
    // The caller holds the folder's lock (CVerrouDossier), as every change
    // of the marker is made: a marker read and then rewritten never loses
    // a change another instance wrote in between. *pAutre, when given, is
    // set when the marker replaced told of another instance's change that
    // this one had not acknowledged yet: this instance scans again as if
    // its poll had found it (two changes told one after the other, the
    // second over the first, would otherwise hide the first from the
    // second's writer).
    // pChangements: the program presets this change touched (none given:
    // any). A marker replaced while live keeps what it told: its presets
    // join this change's (an instance that had not polled it reads them
    // too), and *pAutre, when set, tells them.
    static int Ecrit(const std::string& sDossierUtilisateur, int iInstance, bool* pAutre = nullptr,
                     const stChangements* pChangements = nullptr, stChangements* pChangementsAutre = nullptr);

    // What the poll finds in the file.
    struct stLecture {
        bool bRetire = false;    // the first token is "removed"
        bool bIci = false;       // the change is this instance's own
        bool bVu = false;        // this instance has acknowledged it already
        stChangements mChangements;  // the presets it names
    };
    static stLecture Lit(std::FILE* f, int iInstance);

    // One poll as the instance: 1 when another instance changed the library
    // (this instance then scans again what *pChangements names), else 0. A
    // marker found is read and acknowledged under the folder's lock, only
    // tried: kOccupe when another writer holds it (nothing read, nothing
    // waited for).
    static int Sonde(const std::string& sDossierUtilisateur, int iInstance, stChangements* pChangements = nullptr);

    // At start-up: an existing file is rewritten as "!removed#" and deleted
    // (left as it was when it cannot be rewritten), under the folder's lock.
    // Tried only: a folder another writer holds keeps its marker (a later
    // poll removes it once served).
    static void RetireAuDemarrage(const std::string& sDossierUtilisateur);

    // A new instance number below 262,144 from a seeded source.
    static int TireNumeroInstance();

private:
    // Rewrites the marker as "!removed#", then deletes it; when the rewrite
    // fails nothing is deleted (a failed write leaves the marker as it was).
    static void Retire(const std::string& sChemin);
};
