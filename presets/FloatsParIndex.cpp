#include "presets/FloatsParIndex.h"

#include <array>

#include "presets/ChampsProgramme.h"

namespace {

// Program offsets by index: -1 where an index has no float of its own.
constexpr std::array<int, kIndexMaxFloat + 1> CalculeOffsets() {
    std::array<int, kIndexMaxFloat + 1> t{};
    for (int i = 0; i <= kIndexMaxFloat; ++i) {
        t[i] = -1;
        const int c = ChampParIndex(i);
        if (c >= 0 && sChampsProgramme[c].iGenre == eGenreChamp::Float && sChampsProgramme[c].iNombre == 1)
            t[i] = sChampsProgramme[c].iOffset;
    }
    return t;
}
constexpr std::array<int, kIndexMaxFloat + 1> sOffsets = CalculeOffsets();

}  // namespace

float* FloatParIndex(ParamProgramme_3_0& programme, int iIndex) {
    if (iIndex < 0 || iIndex > kIndexMaxFloat || sOffsets[iIndex] < 0) return nullptr;
    // The offsets name floats of the parameter part, which starts the program.
    return reinterpret_cast<float*>(reinterpret_cast<unsigned char*>(&programme.mParametres) + sOffsets[iIndex]);
}

const float* FloatParIndex(const ParamProgramme_3_0& programme, int iIndex) {
    return FloatParIndex(const_cast<ParamProgramme_3_0&>(programme), iIndex);
}
