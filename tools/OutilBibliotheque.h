#pragma once

#include <string>
#include <vector>

#include "presets/ParamProgramme.h"
#include "presets/ZoneChunk.h"
#include "presets/stBilanConversion.h"

// The preset library's subcommands of the presets tool (init, scan, save,
// recall, load, delete, poll, factory-gen, and the seeds of the library's
// fuzz targets), and the help of every subcommand ("COMMAND --help", "-h"
// or "help", and "help [COMMAND]"), and the refusal of every command line
// the tool does not take, on one line that says what is wrong. Answers the
// exit status, or -1 for a line without a command and for the block
// commands (chunk-gen, chunk-load, fuzz-seeds chunk) with their words
// counted, which the caller runs.
int CommandeBibliotheque(int argc, char** argv);
// A word the tool does not take: the line "<what> takes <what it takes>,
// not "<word>"" on stderr; answers the exit status, 2.
int RefuseMot(const char* sQuoi, const char* sPrend, const char* sMot);
// The tool's use in a few lines, for a line without a command.
std::string TexteUsageCourt();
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
