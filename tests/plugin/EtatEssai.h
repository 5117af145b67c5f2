#pragma once

// The state tests' helpers (TestCViv3Etat*.cpp): the block getChunk hands
// back, a state loaded through setChunk, and the field a byte of the block
// belongs to.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "TestCViv3Essai.h"
#include "plugin/CViv3.h"
#include "presets/ChampsProgramme.h"

namespace etat_essai {

inline std::vector<unsigned char> Bloc(CViv3& v) {
    void* d = nullptr;
    const VstInt32 n = v.getChunk(&d, false);
    const unsigned char* p = static_cast<const unsigned char*>(d);
    return std::vector<unsigned char>(p, p + n);
}

// The name of the field at a byte of the block ("selector", "A.KEY+i"...).
inline std::string NomOctet(std::size_t k) {
    if (k < offsetof(ZoneChunk_3_0, mProgrammeA)) return "version";
    for (int p = 0; p < 2; ++p) {
        const std::size_t d = p == 0 ? offsetof(ZoneChunk_3_0, mProgrammeA) : offsetof(ZoneChunk_3_0, mProgrammeB);
        if (k < d || k >= d + sizeof(ParamProgramme_3_0)) continue;
        const int o = static_cast<int>(k - d);
        for (const stChampProgramme& c : sChampsProgramme)
            if (o >= c.iOffset && o < c.iOffset + c.Taille())
                return std::string(p == 0 ? "A." : "B.") + (c.sCle ? c.sCle : "?") + "+" +
                       std::to_string((o - c.iOffset) / (c.iGenre == eGenreChamp::Texte ? 1 : 4));
        return std::string(p == 0 ? "A." : "B.") + "@" + std::to_string(o);
    }
    if (k < offsetof(ZoneChunk_3_0, fGainOutOn)) return "selector";
    return "global@" + std::to_string(k);
}

inline std::vector<unsigned char> Charge(CViv3& p, const std::vector<unsigned char>& etat) {
    std::vector<unsigned char> copie = etat;
    EXPECT_EQ(p.setChunk(copie.data(), static_cast<VstInt32>(copie.size()), false), 0);
    return Bloc(p);
}

}  // namespace etat_essai
