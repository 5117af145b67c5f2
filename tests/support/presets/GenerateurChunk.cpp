/*
 * Builds stored chunk blocks of each layout from the field descriptors. A live ZoneChunk_3_0 is
 * constructed and reset, its two programs are copied into a zeroed block at the layout's offsets,
 * and for a varied fill one CRemplisseur walks the selector, the groupings and then both programs,
 * so its single counter gives every value its own place. Byte reversal comes last and skips text
 * bytes. The offset helpers at the end check bounds through at() and write in the block's order.
 */
#include "support/presets/GenerateurChunk.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "presets/CConversionChunk.h"
#include "presets/ChampsProgramme.h"

namespace {

// Byte offset of the information record inside a program, used both when resetting and when
// varying it.
constexpr int kOffsetInfo = offsetof(ParamProgramme_3_0, mInfo);
// Offset of the matrix area in a program; format-1 matrices are cleared and written there.
constexpr int kOffsetMatrices = offsetof(ParamProgramme_1_0_Old, zMatrices);
// The instance number the stand-in reset names its programs with.
constexpr int kInstance = 0;
// Distinct values: the k-th taken float of a varied block sits at
// (k + 1) / (kPasVarie + 1) of its range.
constexpr int kPasVarie = 8192;

// memcpy writes four bytes in host order without any alignment requirement on p.
void EcritF(unsigned char* p, float f) { std::memcpy(p, &f, 4); }
void EcritI(unsigned char* p, int i) { std::memcpy(p, &i, 4); }

// The fixed default program's value of a float field.
float ValeurDefaut(const stChampProgramme& c) {
    // Centre fields take their low bound rather than the midpoint.
    if (c.iRegle == eRegleChamp::Centre) return c.fBas;
    if (c.iRegle == eRegleChamp::NonPris) return c.iIndex >= 0 ? 0.5f : 0.0f;  // reserved floats are cleared
    if (c.iEtape == kEtapeMatrices) return 0.0f;                               // no pin, menus on entry 0
    // Otherwise the midpoint of the range; for example 0..1 gives 0.5.
    return 0.5f * (c.fBas + c.fHaut);
}

void ReinitProgramme(unsigned char* pProg, char cLettre) {
    // Every described field is written: floats repeated iNombre times, flags and numbers 0, texts
    // empty.
    for (const stChampProgramme& c : sChampsProgramme) {
        unsigned char* p = pProg + c.iOffset;
        switch (c.iGenre) {
            case eGenreChamp::Float:
                for (int k = 0; k < c.iNombre; ++k) EcritF(p + 4 * k, ValeurDefaut(c));
                break;
            case eGenreChamp::Drapeau:
            case eGenreChamp::Nombre: EcritI(p, 0); break;
            case eGenreChamp::Texte: EcritTexteChamp(p, c.iNombre, ""); break;
        }
    }
    char sNom[32];
    // "VORA 3", the instance as six digits, then the letter: with kInstance 0 and 'A' this gives
    // "VORA 3000000A".
    std::snprintf(sNom, sizeof sNom, "%s%.6d%c", "VORA 3", kInstance, cLettre);
    // Written after the field loop, so it replaces the empty text that loop put in the name field.
    EcritTexteChamp(pProg + offsetof(ParamProgramme_1_0_Old, sNomProgramme), 32, sNom);
    unsigned char* pInfo = pProg + kOffsetInfo;
    for (const stChampInfo& c : sChampsInfoPreset) {
        if (c.iGenre == eGenreChamp::Texte) EcritTexteChamp(pInfo + c.iOffset, c.iNombre, "default");
        else EcritI(pInfo + c.iOffset, 0);
    }
}

// The allowed characters, cycled through for varied texts.
constexpr char sAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 _()+-./&";

// One counter serves floats, flags, numbers and texts, so each call of any kind advances it and no
// two drawn values share a step; one instance per block keeps both programs distinct.
class CRemplisseur {
public:
    float Float(float fBas, float fHaut) {
        // t = (k + 1) / (kPasVarie + 1); for example the first call over 0..30 gives 30 / 8193 ≈
        // 0.00366. t stays below 1 while the counter is under kPasVarie.
        const double t = double(iCompteur++ + 1) / double(kPasVarie + 1);
        return static_cast<float>(fBas + (double(fHaut) - fBas) * t);
    }
    // Alternates 0 and 1 with the counter's parity.
    int Drapeau() { return iCompteur++ % 2; }
    // Numbers start at 1000 and rise by one for each draw of any kind.
    int Nombre() { return 1000 + iCompteur++; }
    // Texts of 1, 31 and width - 1 characters in turn.
    void Texte(unsigned char* p, int iLargeur) {
        static constexpr int sLongueurs[] = {1, 31, -1};
        int n = sLongueurs[iTexte++ % 3];
        // -1 and any length that would leave no room for the terminating zero become width - 1;
        // for example at width 16, 31 becomes 15.
        if (n < 0 || n > iLargeur - 1) n = iLargeur - 1;
        char s[65];
        // sizeof - 1 leaves out the literal's terminating zero; starting at the counter shifts
        // each text's first character, so consecutive texts differ.
        for (int k = 0; k < n; ++k) s[k] = sAlphabet[(iCompteur + k) % (sizeof(sAlphabet) - 1)];
        s[n] = 0;
        ++iCompteur;
        EcritTexteChamp(p, iLargeur, s);
    }

private:
    int iCompteur = 0;
    int iTexte = 0;
};

// Fills every format-1 pin array with distinct floats from the pin range, in the order the calls
// below give.
void VarieMatrices1(unsigned char* pZone, CRemplisseur& r) {
    using M1 = stMatricesFormat1;
    auto pins = [&](std::size_t o, int n) {
        for (int k = 0; k < n; ++k) EcritF(pZone + o + 4 * k, r.Float(kPinBas, kPinHaut));
    };
    pins(offsetof(M1, fSwitch), sizeof(M1::fSwitch) / 4);
    pins(offsetof(M1, fSwitchSup), sizeof(M1::fSwitchSup) / 4);
    // Overwrites index 8 of each supplementary row (row-major, kColonnesSup1 per row) after that
    // row was drawn.
    for (int l = 0; l < kLignesSup1; ++l) EcritF(pZone + offsetof(M1, fSwitchSup) + 4 * (l * kColonnesSup1 + 8), 2.0f);
    pins(offsetof(M1, fSwitchTrigg), sizeof(M1::fSwitchTrigg) / 4);
    pins(offsetof(M1, fSwitchSeqSup), sizeof(M1::fSwitchSeqSup) / 4);
    pins(offsetof(M1, fSwitchSeqTrigg), sizeof(M1::fSwitchSeqTrigg) / 4);
}

void VarieProgramme(unsigned char* pProg, const stDispositionChunk& d, CRemplisseur& r) {
    // A format of 0 in the descriptor is treated as format 2.
    const int iFormat = d.iFormatMatrices == 0 ? 2 : d.iFormatMatrices;
    const bool bInfoPreset = d.bInfoPreset;
    for (const stChampProgramme& c : sChampsProgramme) {
        // The sustain times last (below): the other values stay as they were
        // before the conversion took them.
        // The revision mark stays 0, as the layouts' own versions wrote it.
        if (c.iRegle == eRegleChamp::NonPris || c.iRegle == eRegleChamp::Centre || c.iRegle == eRegleChamp::LibreV2 ||
            c.iRegle == eRegleChamp::Identite)
            continue;
        // Format-1 layouts skip the descriptor's matrix fields; that area is cleared and refilled
        // by VarieMatrices1 below.
        if (c.iEtape == kEtapeMatrices && iFormat == 1) continue;
        unsigned char* p = pProg + c.iOffset;
        switch (c.iGenre) {
            case eGenreChamp::Float:
                for (int k = 0; k < c.iNombre; ++k) EcritF(p + 4 * k, r.Float(c.fBas, c.fHaut));
                break;
            case eGenreChamp::Drapeau: EcritI(p, r.Drapeau()); break;
            case eGenreChamp::Nombre: EcritI(p, r.Nombre()); break;
            case eGenreChamp::Texte: r.Texte(p, c.iNombre); break;
        }
    }
    if (iFormat == 1) {
        // Cleared first so that the bytes the format-1 arrays do not cover stay zero.
        std::memset(pProg + kOffsetMatrices, 0, sizeof(stZoneMatrices));
        VarieMatrices1(pProg + kOffsetMatrices, r);
    }
    if (bInfoPreset)
        for (const stChampInfo& c : sChampsInfoPreset) {
            unsigned char* p = pProg + kOffsetInfo + c.iOffset;
            // The identity stamp stays 0, as the layouts' own versions wrote it.
            if (c.iRegle == eRegleChamp::NonPris || c.iRegle == eRegleChamp::Identite) continue;
            if (c.iGenre == eGenreChamp::Texte) r.Texte(p, c.iNombre);
            else if (c.iGenre == eGenreChamp::Drapeau) EcritI(p, r.Drapeau());
            else EcritI(p, r.Nombre());
        }
    // Because LibreV2 fields are skipped in the first loop and drawn only here, every earlier
    // field gets the same counter value whether or not the layout holds them.
    if (!d.bTenuesSequenceur) return;
    for (const stChampProgramme& c : sChampsProgramme)
        if (c.iRegle == eRegleChamp::LibreV2) EcritF(pProg + c.iOffset, r.Float(c.fBas, c.fHaut));
}

// Reverses the byte order; for example 0x11223344 becomes 0x44332211.
std::uint32_t Inverse32(std::uint32_t x) {
    return (x >> 24) | ((x >> 8) & 0x0000ff00u) | ((x << 8) & 0x00ff0000u) | (x << 24);
}

}  // namespace

void ConstruitChunk(ZoneChunk_3_0& z) {
    // All bytes zero first, then four of the options are set to 1.0.
    std::memset(&z, 0, sizeof z);
    z.fPopUpActive = 1.0f;
    z.fNomPopUpActive = 1.0f;
    z.fGuiFollowPreset = 1.0f;
    z.fPopUpSwitchActive = 1.0f;
}

void ReinitChunk(ZoneChunk_3_0& z) {
    z.fVersion = 3.0f;
    z.fFormatMatrices = 3.0f;
    z.fSelectionGroupe1 = 1.0f;
    z.fSelectionGroupe2 = 0.0f;
    ReinitProgramme(reinterpret_cast<unsigned char*>(&z.mProgrammeB), 'B');
    ReinitProgramme(reinterpret_cast<unsigned char*>(&z.mProgrammeA), 'A');
    z.fSelecteurAB = 0.0f;
}

int ChargeChunkHote(ZoneChunk_3_0& z, const void* pDonnees, std::size_t iTaille, stBilanConversion* pBilan) {
    // Reset first, so any field the converter leaves alone holds its reset value; the converter's
    // score is answered unchanged.
    ReinitChunk(z);
    return CConversionChunk::ConversionHote(&z, pDonnees, iTaille, pBilan);
}

std::vector<unsigned char> GenereChunk(eDispositionChunk iDisposition, bool bInverse, eRemplissage iRemplissage) {
    const stDispositionChunk& d = sDispositionsChunk[iDisposition];
    ZoneChunk_3_0 z;
    ConstruitChunk(z);
    ReinitChunk(z);
    // The block has the layout's size and starts all zero.
    std::vector<unsigned char> bloc(static_cast<std::size_t>(d.iTaille), 0);
    unsigned char* b = bloc.data();
    // Only the 3.0 layout starts from the whole live block; the other layouts keep zero outside
    // the fields written below.
    if (iDisposition == kDisposition3_0) std::memcpy(b, &z, sizeof z);  // options and tail as the live block has them
    // The version float goes at offset 0, over whatever the copy put there.
    EcritF(b, d.fVersionType);
    const unsigned char* pProgs[2] = {reinterpret_cast<unsigned char*>(&z.mProgrammeA),
                                      reinterpret_cast<unsigned char*>(&z.mProgrammeB)};
    for (int p = 0; p < 2; ++p)
        std::memcpy(b + d.iOffsetProgramme[p], pProgs[p], static_cast<std::size_t>(d.iTailleProgramme));
    const int iFormat = d.iFormatMatrices == 0 ? 2 : d.iFormatMatrices;
    if (iFormat == 1)  // a reset holds no pin: the format-1 area is all zero as well
        for (int p = 0; p < 2; ++p) std::memset(b + d.iOffsetProgramme[p] + kOffsetMatrices, 0, sizeof(stZoneMatrices));
    EcritF(b + d.iOffsetSelecteur, z.fSelecteurAB);
    // A negative offset marks a layout without grouping selections.
    if (d.iOffsetGroupe[0] >= 0) {
        EcritF(b + d.iOffsetGroupe[0], z.fSelectionGroupe1);
        EcritF(b + d.iOffsetGroupe[1], z.fSelectionGroupe2);
    }
    if (iRemplissage == eRemplissage::Varie) {
        CRemplisseur r;
        // Selector first, then the groupings, then program A, then B: this order fixes which
        // counter value each field receives.
        EcritF(b + d.iOffsetSelecteur, r.Float(0.0f, 1.0f));
        if (d.iOffsetGroupe[0] >= 0)
            for (int g = 0; g < 2; ++g) EcritF(b + d.iOffsetGroupe[g], r.Float(0.0f, 30.0f));
        for (int p = 0; p < 2; ++p) VarieProgramme(b + d.iOffsetProgramme[p], d, r);
    }
    // Reversal comes after every value is written, so the varied values are reversed too.
    if (bInverse) InverseNombres(bloc, iDisposition);
    return bloc;
}

void InverseNombres(std::vector<unsigned char>& bloc, eDispositionChunk iDisposition) {
    const stDispositionChunk& d = sDispositionsChunk[iDisposition];
    // Marks every byte that belongs to a text field of either program, including the information
    // texts in layouts that carry them.
    std::vector<bool> texte(bloc.size(), false);
    for (int p = 0; p < 2; ++p) {
        const std::size_t o = static_cast<std::size_t>(d.iOffsetProgramme[p]);
        for (const stChampProgramme& c : sChampsProgramme)
            if (c.EstTexte())
                for (int k = 0; k < c.iNombre; ++k) texte[o + c.iOffset + k] = true;
        if (d.bInfoPreset)
            for (const stChampInfo& c : sChampsInfoPreset)
                if (c.iGenre == eGenreChamp::Texte)
                    for (int k = 0; k < c.iNombre; ++k) texte[o + kOffsetInfo + c.iOffset + k] = true;
    }
    // Walks the block in 4-byte words from offset 0; a word is skipped when its first byte lies in
    // a text, and a trailing part shorter than 4 bytes is left alone.
    for (std::size_t o = 0; o + 4 <= bloc.size(); o += 4) {
        if (texte[o]) continue;
        std::uint32_t u;
        std::memcpy(&u, &bloc[o], 4);
        u = Inverse32(u);
        std::memcpy(&bloc[o], &u, 4);
    }
}

void EcritFloatBloc(std::vector<unsigned char>& bloc, std::size_t iOffset, float f, bool bInverse) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    if (bInverse) u = Inverse32(u);
    // at(iOffset + 3) throws std::out_of_range unless all four bytes lie in the block; subtracting
    // 3 then points at the first of them.
    std::memcpy(&bloc.at(iOffset + 3) - 3, &u, 4);
}

void EcritIntBloc(std::vector<unsigned char>& bloc, std::size_t iOffset, int i, bool bInverse) {
    std::uint32_t u;
    std::memcpy(&u, &i, 4);
    if (bInverse) u = Inverse32(u);
    std::memcpy(&bloc.at(iOffset + 3) - 3, &u, 4);
}

float LitFloatBloc(const std::vector<unsigned char>& bloc, std::size_t iOffset, bool bInverse) {
    std::uint32_t u;
    std::memcpy(&u, &bloc.at(iOffset + 3) - 3, 4);
    if (bInverse) u = Inverse32(u);
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

void EcritTexteBloc(std::vector<unsigned char>& bloc, std::size_t iOffset, int iLargeur, const char* sTexte) {
    // Same bounds check over iLargeur bytes: at() on the field's last byte, then back to its
    // first.
    EcritTexteChamp(&bloc.at(iOffset + static_cast<std::size_t>(iLargeur) - 1) - (iLargeur - 1), iLargeur, sTexte);
}
