#pragma once

#include "presets/ParamProgramme.h"

// The preset library's subcommands of the presets tool (init, scan, save,
// recall, load, delete, poll, factory-gen, and the seeds of the library's
// fuzz targets). Answers the exit status, or -1 when argv[1] is not one of them.
int CommandeBibliotheque(int argc, char** argv);
// The usage lines of these subcommands.
const char* UsageBibliotheque();
// The float of a scalar key in a program (a dummy for an unknown key).
float* ChampScalaire(ParamProgramme_3_0& p, const char* sCle);
