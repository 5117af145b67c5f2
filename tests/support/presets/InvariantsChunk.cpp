/*
 * Checks a live block after conversion against a reset block. The version, the options, the format
 * mark and the reserved tail must stay byte for byte as in the reset; after a refused block the
 * whole block must stay so. Otherwise the score may not exceed 1, the selector and groupings must
 * be in range, and every field of both programs must keep its descriptor's rule. The answer is
 * null when all of this holds, else the message for the first broken rule.
 */
#include "support/presets/InvariantsChunk.h"

#include <cmath>
#include <cstring>

#include "presets/CControleNoms.h"
#include "presets/CConversionChunk.h"
#include "presets/ChampsProgramme.h"

namespace {

const unsigned char* Octets(const ZoneChunk_3_0& z) { return reinterpret_cast<const unsigned char*>(&z); }

float LitF(const unsigned char* p) {
    float f;
    std::memcpy(&f, p, 4);
    return f;
}
int LitI(const unsigned char* p) {
    int i;
    std::memcpy(&i, p, 4);
    return i;
}

// Bounds are inclusive; isfinite rejects NaN and infinities before the comparisons.
bool FloatDansRegle(float f, float fBas, float fHaut) { return std::isfinite(f) && f >= fBas && f <= fHaut; }

// A text needs a zero within its width, only accepted bytes before it and only zeros after it; for
// example width 4 holding "AB", zero, "X" fails on the X.
bool TexteValide(const unsigned char* p, int iLargeur) {
    int n = 0;
    while (n < iLargeur && p[n] != 0) ++n;
    if (n == iLargeur || !CControleNoms::OctetsAcceptes(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n)))
        return false;
    for (int k = n; k < iLargeur; ++k)  // the rest of a written field is zero
        if (p[k] != 0) return false;
    return true;
}

const char* VerifieProgramme(const unsigned char* p, const unsigned char* r) {
    for (const stChampProgramme& c : sChampsProgramme) {
        const unsigned char* q = p + c.iOffset;
        if (c.iRegle == eRegleChamp::NonPris) {
            // Fields the conversion does not take must match the reset block over their full size.
            if (std::memcmp(q, r + c.iOffset, static_cast<std::size_t>(c.Taille())) != 0) return "a field not taken changed";
            continue;
        }
        if (c.iRegle == eRegleChamp::Identite) {
            if (LitI(q) < 0) return "a negative revision mark";
            continue;
        }
        switch (c.iGenre) {
            case eGenreChamp::Float:
                for (int k = 0; k < c.iNombre; ++k)
                    if (!FloatDansRegle(LitF(q + 4 * k), c.fBas, c.fHaut)) return "a float outside its range";
                break;
            case eGenreChamp::Drapeau:
                if (LitI(q) != 0 && LitI(q) != 1) return "a flag neither 0 nor 1";
                break;
            case eGenreChamp::Nombre:
                // Numbers must lie between 0 and kNumeroMax inclusive.
                if (LitI(q) < 0 || LitI(q) > kNumeroMax) return "a preset number outside 0..100000";
                break;
            case eGenreChamp::Texte:
                if (!TexteValide(q, c.iNombre)) return "a text badly ended or with a refused character";
                break;
        }
    }
    const unsigned char* pInfo = p + offsetof(ParamProgramme_3_0, mInfo);
    const unsigned char* rInfo = r + offsetof(ParamProgramme_3_0, mInfo);
    for (const stChampInfo& c : sChampsInfoPreset) {
        const unsigned char* q = pInfo + c.iOffset;
        if (c.iRegle == eRegleChamp::NonPris) {
            // Untaken information fields are compared over 4 bytes, the size of one int.
            if (std::memcmp(q, rInfo + c.iOffset, 4) != 0) return "an information int not taken changed";
        } else if (c.iRegle == eRegleChamp::Identite) {
            if (LitI(q) < 0) return "a negative identity stamp";
        } else if (c.iGenre == eGenreChamp::Texte) {
            if (!TexteValide(q, c.iNombre)) return "an information text badly ended or with a refused character";
        } else if (c.iGenre == eGenreChamp::Drapeau) {
            if (LitI(q) != 0 && LitI(q) != 1) return "the factory flag neither 0 nor 1";
        } else if (LitI(q) < 0 || LitI(q) > kNumeroMax) {
            return "the preset number outside 0..100000";
        }
    }
    return nullptr;
}

}  // namespace

const char* VerifieInvariantsChunk(const ZoneChunk_3_0& z, const ZoneChunk_3_0& reinit, int iScore) {
    const unsigned char* a = Octets(z);
    const unsigned char* b = Octets(reinit);
    if (z.fVersion != reinit.fVersion) return "the version changed";
    // The range from fGainOutOn up to fSelectionGroupe1 covers the options and the format mark.
    const std::size_t iOptions = offsetof(ZoneChunk_3_0, fGainOutOn);
    const std::size_t iFinOptions = offsetof(ZoneChunk_3_0, fSelectionGroupe1);  // options and format mark
    if (std::memcmp(a + iOptions, b + iOptions, iFinOptions - iOptions) != 0) return "an option or the format mark changed";
    // From fPopUpSwitchActive to the end of the struct: the last options and the reserved tail.
    const std::size_t iQueue = offsetof(ZoneChunk_3_0, fPopUpSwitchActive);
    if (std::memcmp(a + iQueue, b + iQueue, sizeof(ZoneChunk_3_0) - iQueue) != 0) return "an option or the reserved tail changed";
    // kScoreInconnu marks a refused block: then nothing at all may differ from the reset.
    if (iScore == CConversionChunk::kScoreInconnu)
        return std::memcmp(a, b, sizeof(ZoneChunk_3_0)) == 0 ? nullptr : "a refused block changed the live block";
    if (iScore > 1) return "a score above 1";
    if (!FloatDansRegle(z.fSelecteurAB, 0.0f, 1.0f)) return "the selector outside 0..1";
    if (!FloatDansRegle(z.fSelectionGroupe1, 0.0f, 30.0f) || !FloatDansRegle(z.fSelectionGroupe2, 0.0f, 30.0f))
        return "a grouping selection outside 0..30";
    // Each program is checked against the same program of the reset block at the same offset.
    const std::size_t iA = offsetof(ZoneChunk_3_0, mProgrammeA), iB = offsetof(ZoneChunk_3_0, mProgrammeB);
    if (const char* s = VerifieProgramme(a + iA, b + iA)) return s;
    return VerifieProgramme(a + iB, b + iB);
}
