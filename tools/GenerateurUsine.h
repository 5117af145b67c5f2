#pragma once

#include <string>
#include <vector>

// The factory set, made by the project's own code with the library's own
// renderings:
//   - program presets 0..15, from the table presets/ProgrammesUsine.tsv:
//     preset 0 ("Init") the plug-in's default-value table's program (a
//     whole-block reset's program A) with the factory patch, every other
//     one that program with the settings of its line; factory flag 1;
//   - matrix presets 0, 1 and 2: program preset 0's three main pin
//     matrices ("Init", the same as the program's), then two pin layouts of
//     the project's own choosing over them;
//   - sequencer preset 0: program preset 0's sequencer rows, sequencer
//     matrices and settings ("Init", the same as the program's).
// The generator writes the set into a data folder and the library's
// embedded copy (presets/UsineEmbarquee.cpp); a test regenerates both and
// compares byte for byte.
struct stFichierUsine {
    std::string sNom;  // relative to the factory folder
    std::string sContenu;
};

#include "presets/ParamProgramme.h"

// The program the factory presets start from: program A of a new instance
// after the plug-in's own reset (plugin/defauts), the default-value table's
// program.
ParamProgramme_3_0 ProgrammeUsineDefaut();
// What factory program preset 0 holds: the default program with the
// factory patch laid over it.
ParamProgramme_3_0 ProgrammeUsine0();

// In installation order, each preset's value file before its information
// file, and program preset 0's information file last (it marks a folder
// as holding the set). Empty, with the reason in *pErreur, when the table
// cannot be read or holds a setting that does not exist.
std::vector<stFichierUsine> FichiersUsine(std::string* pErreur = nullptr);
// The programs of the table in number order (program 0 first), with their
// information. false, with the reason in *pErreur, when the table cannot be
// read or holds a setting that does not exist.
bool ProgrammesUsine(std::vector<ParamProgramme_3_0>& programmes, std::string* pErreur = nullptr);
// The C++ source of the embedded copy.
std::string SourceUsineEmbarquee(const std::vector<stFichierUsine>& fichiers);
// Writes the set into sDossierDonnees (subfolders made as needed) and, when
// sSource is not empty, the embedded source there. 0 or 1.
int EcritUsine(const std::string& sDossierDonnees, const std::string& sSource);
