#pragma once

#include <cstdio>
#include <string>

#include "presets/ParamProgramme.h"
#include "presets/ZoneChunk.h"

class CServicesPresets;
class CServicesPresetsAnnexes;

// The three settings files of the user folder: "options" (the global
// options of the stored state), "InitSettings" (the default-value table, in
// the syntax of a preset value file) and "ControlMIDI" (the controller of
// each host parameter). Each has a stream reader (what the fuzz target
// drives), a rendering and a file-level reader and writer. Every write goes
// through CEcritureSure: a failed write leaves the old file whole.
class CFichiersReglages {
public:
    static constexpr int kNbParametresMidi = 152;
    static constexpr int kControleurMax = 127;

    // ---- "options" ----
    // The ten lines, in their order; a "%d" option is truncated toward zero,
    // 0 when not finite, saturated at the int range.
    static std::string RenduOptions(const ZoneChunk_3_0& z);
    // Keys in any order; other tokens passed over; a value that is not a
    // number (or not finite) keeps the option as it was.
    static void LitOptions(std::FILE* f, ZoneChunk_3_0& z);
    static void LectureOptions(const std::string& sDossierUtilisateur, ZoneChunk_3_0& z);
    static int EcritureOptions(const std::string& sDossierUtilisateur, const ZoneChunk_3_0& z);

    // ---- "InitSettings" ----
    // The preset value file of the table without its two preset-number
    // lines ("GLOBAL_TUNE" among the scalars): 767 + 9n records.
    static std::string RenduDefaut(const ParamProgramme_3_0& table, CServicesPresets& services);
    // Records into the table to the end of the stream (version 2.0 unless
    // stated); values that are not numbers are passed over.
    static void LitDefaut(std::FILE* f, ParamProgramme_3_0& table);
    // 0: folder refused or no file (the table then holds its factory
    // values); 1: the file was opened (an empty file included).
    static int LectureFichierDefaut(const std::string& sDossierUtilisateur, CServicesPresetsAnnexes& annexes);
    static int EcritureFichierDefaut(const std::string& sDossierUtilisateur, const ParamProgramme_3_0& table,
                                     CServicesPresets& services);

    // ---- "ControlMIDI" ----
    // 152 lines "PARAM%d#%d#".
    static std::string RenduMIDI(const int (&iControleurs)[kNbParametresMidi]);
    // Every entry -1, then each "PARAM<index>" token and the token after it:
    // taken when both are whole numbers, the index in 0..151 and the
    // controller in -1..127; else the line is skipped.
    static void LitMIDI(std::FILE* f, int (&iControleurs)[kNbParametresMidi]);
    // Parses the file (a missing one leaves every parameter unbound), then
    // clears the map and binds in index order. Answers the parsed array.
    static void LectureFichierMIDI(const std::string& sDossierUtilisateur, CServicesPresetsAnnexes& annexes,
                                   int (&iControleurs)[kNbParametresMidi]);
    static int EcritureFichierMIDI(const std::string& sDossierUtilisateur,
                                   const int (&iControleurs)[kNbParametresMidi]);
    // The map as one instance leaves it at close, while other instances may
    // have rewritten the file since it was read: the file as it is now (its
    // valid records; a file that cannot be read counts as empty) takes this
    // instance's controller for every parameter in bChange, and replaces the
    // old file in one step. With no change nothing is written, unless the
    // file does not exist: it is then written whole from iControleurs.
    // 0 written or nothing to write, 1 failure (the file as it was).
    static int FusionFichierMIDI(const std::string& sDossierUtilisateur,
                                 const int (&iControleurs)[kNbParametresMidi],
                                 const bool (&bChange)[kNbParametresMidi]);
    // The merge itself: tFichier takes iControleurs where bChange is set.
    static void FusionneMIDI(int (&tFichier)[kNbParametresMidi], const int (&iControleurs)[kNbParametresMidi],
                             const bool (&bChange)[kNbParametresMidi]);

    // ---- The three together ----
    // "options", "InitSettings" and "ControlMIDI" written as one step: the
    // three temporaries written first, then a journal of the three
    // (CJournalEcriture) before the first is published, so that a writer
    // killed midway leaves a journal that the next start's folder setup
    // completes (CPublicationPreset::Reprend): the old three come back,
    // never a mix. A failure puts the old files back. The files keep their
    // names and formats. 0 written, 1 failure.
    static int EcritureReglages(const std::string& sDossierUtilisateur, const ZoneChunk_3_0& z,
                                const ParamProgramme_3_0& table, CServicesPresets& services,
                                const int (&iControleurs)[kNbParametresMidi]);

    // True when the whole token is a decimal number (sign, digits, full
    // stop, exponent): what the settings readers take as a value.
    static bool EstNombre(const char* s);
    // True when the whole token is an optional minus and 1 to 9 digits.
    static bool EstEntier(const char* s);
};
