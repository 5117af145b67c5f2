#pragma once

#include <string>
#include <vector>

#include "presets/ParamProgramme.h"
#include "presets/ZoneChunk.h"
#include "presets/stBilanConversion.h"

// The preset library's subcommands of the presets tool (init, scan, save,
// recall, load, delete, poll, factory-gen, and the seeds of the library's
// fuzz targets), and the help of every subcommand ("COMMAND --help", "-h"
// or "help", and "help [COMMAND]"). Answers the exit status, or -1 when
// argv[1] is not one of them.
int CommandeBibliotheque(int argc, char** argv);
// The float of a scalar key in a program (a dummy for an unknown key).
float* ChampScalaire(ParamProgramme_3_0& p, const char* sCle);

// A block file read into z (reset first) as a host's state restore reads
// it, with its score and what it corrected. Answers an empty text when the
// file is a stored block, else the line that says why not ("<file>: ...").
// A file is read only when it is a regular file. With pOctets, the bytes
// read are kept there, so that a caller goes on with what was checked.
std::string LitBloc(const char* sChemin, ZoneChunk_3_0& z, int& iScore, stBilanConversion& b,
                    std::vector<unsigned char>* pOctets = nullptr);
// One file written by the safe writer (never over anything but a regular
// file; a symbolic link written through, one that names no file refused):
// an empty text, else why not ("<where>: <why>").
std::string EcritFichier(const std::string& sChemin, const void* p, std::size_t n);
