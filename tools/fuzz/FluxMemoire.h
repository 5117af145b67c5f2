#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// A read-only stream over the fuzzer's bytes (nullptr for an empty input:
// the readers' empty-file case is covered by the tests).
inline std::FILE* OuvreFluxMemoire(const std::uint8_t* pDonnees, std::size_t iTaille) {
    if (iTaille == 0) return nullptr;
    return fmemopen(const_cast<std::uint8_t*>(pDonnees), iTaille, "rb");
}
