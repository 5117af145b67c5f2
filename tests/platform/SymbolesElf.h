#pragma once

#include <string>
#include <vector>

// The names a shared object exports: the defined global and weak symbols of
// its dynamic symbol table (what the dynamic loader can find with dlsym),
// read from the ELF file itself (32- or 64-bit). Answers false when the file
// is not a readable ELF object.
bool SymbolesExportes(const std::string& sChemin, std::vector<std::string>& tNoms);
