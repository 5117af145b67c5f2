#pragma once

#include <string>

// The writers of a preset's two files (value and information file, named
// by number) in one of our folders, each made one step for the reader
// through a journal (CJournalEcriture): after a kill at any moment the next
// start (Reprend) shows the preset whole-old or whole-new.
class CPublicationPreset {
public:
    // A new number's preset: the value file first, published only where no
    // value file exists (it claims the number), then the information file
    // (replacing a tombstone, never a live or damaged one). 0 stored, 2 the
    // number is taken meanwhile, 1 failure (nothing changed).
    static int Nouveau(const std::string& sDossier, int iNumero, const std::string& sInfo, const std::string& sValeurs);
    // Over the preset of the number: both files replaced. 0, or 1 (the old
    // preset whole).
    static int Ecrase(const std::string& sDossier, int iNumero, const std::string& sInfo, const std::string& sValeurs);
    // A tombstone over the information file, and the value file removed.
    // 0, or 1 (the preset as it was).
    static int Supprime(const std::string& sDossier, int iNumero);

    // At start, in one folder we write: the stores a kill cut are completed
    // (their old files put back), the temporaries nobody holds removed and,
    // in a user folder (bUtilisateur), value files that no information file
    // lists (a kill of an older build during a new preset, an import or a
    // deletion) removed, so that their numbers are free again.
    static void Reprend(const std::string& sDossier, bool bUtilisateur);
};
