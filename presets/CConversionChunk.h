#pragma once

#include <cstddef>

#include "presets/DispositionsChunk.h"
#include "presets/ZoneChunk.h"
#include "presets/stBilanConversion.h"

// Conversion of an incoming stored block (any of the four layouts, written
// in either byte order) into the live block, field by field: every number is
// range-checked and clamped, every text checked for its length and
// characters, and a validity score tells the caller whether to keep the
// result. One object per conversion holds the conversion's state (versions,
// matrix formats, byte-swap flag, score), so two conversions never share a
// flag. Nothing allocates; the host's bytes are read with 4-byte copies at
// their offsets (the buffer may be unaligned) and never past the given size.
class CConversionChunk {
public:
    static constexpr int kScoreInconnu = -10000;

    // iInverse: read every 32-bit number byte-reversed (texts never are).
    CConversionChunk(const void* pSource, std::size_t iTaille, int iInverse);
    CConversionChunk(const CConversionChunk&) = delete;
    CConversionChunk& operator=(const CConversionChunk&) = delete;

    // Picks the converter for the pair of versions and runs it into pDest.
    // Answers the validity score: 1 when nothing was corrected, 1 less per
    // costly correction, 0 at a rejected text (later costs go below), or
    // kScoreInconnu, with nothing written, for a pair without converter or a
    // block shorter than the layout its version names. A version-1
    // destination lays a ZoneChunk_1_0 over the start of pDest.
    int CopieChunk(int iVersionDest, int iVersionSource, int iExact1, ZoneChunk_3_0* pDest);

    const stBilanConversion& Bilan() const { return mBilan; }

    // A block that no project saved by any version could be: one with a
    // non-finite value, or with more costly corrections than kCouteesMax.
    // Values a version wrote are finite, and out of range only where an
    // older version kept a wider range or left a reserved float unset, a
    // few per program; random or overwritten bytes give hundreds. The
    // caller refuses such a block as a whole (preset 0 in both programs).
    static constexpr int kCouteesMax = 32;
    static bool Endommage(const stBilanConversion& b) {
        return b.iScore != kScoreInconnu && (b.iNonFinis > 0 || b.iCorrectionsCoutees > kCouteesMax);
    }

    // The name of the field at a byte offset of the stored block, as the
    // panel's message line shows it: "A FREQUENCE_FILTRE", "B
    // MATRICE_SWITCH[17]", "A/B selector"...
    static void NomChamp(int iOffset, char* sNom, std::size_t iTaille);
    // The message line after a load: the block damaged (and refused), or the
    // fields corrected; empty for a clean conversion or an unknown version.
    static void Rapport(const stBilanConversion& b, char* sTexte, std::size_t iTaille);
    // What made a block damaged, each value counted once: "3 values out of
    // range or refused, 1 value not a number".
    static void Dommages(const stBilanConversion& b, char* sTexte, std::size_t iTaille);

    // The whole number of a stored version: 1, 2 or 3 for a finite version in
    // 1 <= v < 4, else 0 (unrecognised). No unchecked float reaches an int.
    static int VersionEntiere(float fVersion);

    // The host-side path around the converter: the version read from the
    // block's first four bytes, a native try and, on kScoreInconnu, a
    // byte-reversed retry. pDest must already hold the reset block. The
    // report (when given) covers both tries.
    static int ConversionHote(ZoneChunk_3_0* pDest, const void* pSource, std::size_t iTaille,
                              stBilanConversion* pBilan = nullptr);

    // The argument byte-reversed while the byte-swap flag is set.
    float EndianSwapFloat(float f) const;
    int EndianSwapInt(int i) const;

    // The matrix-area conversions, from the source format (first digit) to the
    // destination format; offsets are those of the areas in the source block
    // and in the destination. Public so that the two no caller reaches can be
    // checked against the others.
    void CopieMatrices2_2(unsigned char* pDest, int iSource);
    void CopieMatrices1_2(unsigned char* pDest, int iSource);
    void CopieMatrices1_1(unsigned char* pDest, int iSource);
    void CopieMatrices2_1(unsigned char* pDest, int iSource);

private:
    void Copie3_3();
    void Copie2_3();
    void Copie1_3_Old();
    void Copie1_3();
    void Copie1_1();
    void Copie1_1_Old();
    // Every converter is this one walk over a source layout into a destination layout.
    void Copie(eDispositionChunk iSource, eDispositionChunk iDest);
    void CopieMemCommon1et2(unsigned char* pDest, int iSource);
    void CopieMatrices(unsigned char* pDest, int iSource);
    void CopieInfo(unsigned char* pDest, int iSourceProgramme, bool bDepuisV2);

    float LitFloat(int iOffset) const;
    int LitInt(int iOffset) const;
    // Answers false when the field kept the receiving block's reset value
    // (a costly field out of range), else true (taken or clamped).
    bool CopieVerifFloat(unsigned char* pDest, int iSource, float fBas, float fHaut, bool bCoute);
    void CopieVerifDrapeau(unsigned char* pDest, int iSource);
    void CopieVerifNombre(unsigned char* pDest, int iSource);
    void CopieVerifChaine(unsigned char* pDest, int iLargeurDest, int iSource, int iLargeurSource);
    // bCompte: a value the report counts (not a non-finite one, nor a second check).
    void Corrige(const unsigned char* pD, bool bCoute, bool bCompte);
    void NoteCorrection(const unsigned char* pD);

    const unsigned char* pSource;
    std::size_t iTailleSource;
    int iInverse;
    int iVersionSource = 0;
    int iVersionDest = 0;
    int iFormatSource = 0;
    int iFormatDest = 0;
    bool bTenuesSource = false;  // the source programs carry the sequencer sustain times
    bool bRevue = false;         // the second check of a twice-checked float is running
    unsigned char* pDest = nullptr;
    stBilanConversion mBilan;
};

// Writes a text into a field of iLargeur bytes and fills the rest of the
// field with zero bytes, so that equal states are equal bytes.
void EcritTexteChamp(unsigned char* pChamp, int iLargeur, const char* sTexte);
