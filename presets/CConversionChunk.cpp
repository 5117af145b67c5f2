#include "presets/CConversionChunk.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "presets/CControleNoms.h"
#include "presets/ChampsProgramme.h"

namespace {

constexpr int kOffsetMatrices = offsetof(ParamProgramme_1_0_Old, zMatrices);
constexpr int kOffsetInfo = offsetof(ParamProgramme_3_0, mInfo);
constexpr int kTailleZoneMatrices = sizeof(stZoneMatrices);
// The grouping selections are menu indices held as floats.
constexpr float kGroupeMax = 30.0f;
// Format 1 stored column 8 of the supplementary matrix at twice the scale of format 2.
constexpr int kColonneFacteur = 8;
constexpr float kFacteur1Vers2 = 0.5f;
constexpr float kFacteur2Vers1 = 2.0f;

using M1 = stMatricesFormat1;
using M2 = stMatricesFormat2;
constexpr int kNbPinsPrincipale = sizeof(M2::fSwitch) / 4;
constexpr int kNbPinsSeqSup = sizeof(M2::fSwitchSeqSup) / 4;
static_assert(sizeof(M1::fSwitch) == sizeof(M2::fSwitch) && sizeof(M1::fSwitchSeqSup) == sizeof(M2::fSwitchSeqSup));

std::uint32_t Inverse32(std::uint32_t x) {
    return (x >> 24) | ((x >> 8) & 0x0000ff00u) | ((x << 8) & 0x00ff0000u) | (x << 24);
}

void EcritFloat(unsigned char* p, float f) { std::memcpy(p, &f, 4); }
void EcritInt(unsigned char* p, int i) { std::memcpy(p, &i, 4); }

int LargeurV2(int iOffsetV2) { return sChampsProgramme[ChampParOffset(iOffsetV2)].iNombre; }

}  // namespace

void EcritTexteChamp(unsigned char* pChamp, int iLargeur, const char* sTexte) {
    int n = 0;
    while (n < iLargeur - 1 && sTexte[n] != 0) {
        pChamp[n] = static_cast<unsigned char>(sTexte[n]);
        ++n;
    }
    std::memset(pChamp + n, 0, static_cast<std::size_t>(iLargeur - n));
}

CConversionChunk::CConversionChunk(const void* pSrc, std::size_t iTaille, int iInv)
    : pSource(static_cast<const unsigned char*>(pSrc)), iTailleSource(iTaille), iInverse(iInv) {}

int CConversionChunk::VersionEntiere(float fVersion) {
    if (!(std::isfinite(fVersion) && fVersion >= 1.0f && fVersion < 4.0f)) return 0;
    return static_cast<int>(fVersion);
}

float CConversionChunk::EndianSwapFloat(float f) const {
    if (!iInverse) return f;
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    u = Inverse32(u);
    std::memcpy(&f, &u, 4);
    return f;
}

int CConversionChunk::EndianSwapInt(int i) const {
    if (!iInverse) return i;
    std::uint32_t u;
    std::memcpy(&u, &i, 4);
    u = Inverse32(u);
    std::memcpy(&i, &u, 4);
    return i;
}

float CConversionChunk::LitFloat(int iOffset) const {
    float f;
    std::memcpy(&f, pSource + iOffset, 4);
    return EndianSwapFloat(f);
}

int CConversionChunk::LitInt(int iOffset) const {
    int i;
    std::memcpy(&i, pSource + iOffset, 4);
    return EndianSwapInt(i);
}

int CConversionChunk::CopieChunk(int iVDest, int iVSource, int iExact1, ZoneChunk_3_0* pZone) {
    // The converters by pair of versions; iExact: -1 any, else the exact-1.0 flag.
    struct stConvertisseur {
        int iDest, iSource, iExact;
        void (CConversionChunk::*pCopie)();
        eDispositionChunk iDisposition;
        int iFormatSource;  // 0: from the receiving block's format mark
    };
    static constexpr stConvertisseur sConvertisseurs[] = {
        {3, 3, -1, &CConversionChunk::Copie3_3, kDisposition3_0, 0},
        {3, 2, -1, &CConversionChunk::Copie2_3, kDisposition2_0, 0},
        {3, 1, 1, &CConversionChunk::Copie1_3_Old, kDisposition1_0_Old, 1},
        {3, 1, 0, &CConversionChunk::Copie1_3, kDisposition1_0, 1},
        {1, 1, 1, &CConversionChunk::Copie1_1_Old, kDisposition1_0_Old, 1},
        {1, 1, 0, &CConversionChunk::Copie1_1, kDisposition1_0, 1},
    };

    mBilan = stBilanConversion{};
    mBilan.iInverse = iInverse;
    const stConvertisseur* pConv = nullptr;
    for (const stConvertisseur& c : sConvertisseurs)
        if (c.iDest == iVDest && c.iSource == iVSource && (c.iExact < 0 || c.iExact == (iExact1 != 0))) pConv = &c;
    if (pConv == nullptr) {
        mBilan.iScore = kScoreInconnu;
        return kScoreInconnu;
    }
    // A block shorter than its layout counts as an unknown version: nothing is
    // read past the host's bytes and the caller's retry and fallback follow.
    if (iTailleSource < static_cast<std::size_t>(sDispositionsChunk[pConv->iDisposition].iTaille)) {
        mBilan.iScore = kScoreInconnu;
        mBilan.iRefuseTaille = 1;
        return kScoreInconnu;
    }
    iVersionDest = iVDest;
    iVersionSource = iVSource;
    iFormatDest = iVDest == 3 ? 2 : 1;
    iFormatSource = pConv->iFormatSource != 0 ? pConv->iFormatSource : (pZone->fFormatMatrices != 0.0f ? 2 : 1);
    pDest = reinterpret_cast<unsigned char*>(pZone);
    mBilan.iDisposition = pConv->iDisposition;
    (this->*(pConv->pCopie))();
    return mBilan.iScore;
}

void CConversionChunk::Copie3_3() { Copie(kDisposition3_0, kDisposition3_0); }
void CConversionChunk::Copie2_3() { Copie(kDisposition2_0, kDisposition3_0); }
void CConversionChunk::Copie1_3_Old() { Copie(kDisposition1_0_Old, kDisposition3_0); }
void CConversionChunk::Copie1_3() { Copie(kDisposition1_0, kDisposition3_0); }
void CConversionChunk::Copie1_1() { Copie(kDisposition1_0, kDisposition1_0); }
void CConversionChunk::Copie1_1_Old() { Copie(kDisposition1_0_Old, kDisposition1_0); }

void CConversionChunk::Copie(eDispositionChunk iSrc, eDispositionChunk iDst) {
    const stDispositionChunk& s = sDispositionsChunk[iSrc];
    const stDispositionChunk& d = sDispositionsChunk[iDst];
    bTenuesSource = s.bTenuesSequenceur;
    CopieVerifFloat(pDest + d.iOffsetSelecteur, s.iOffsetSelecteur, 0.0f, 1.0f, true);
    if (s.iOffsetGroupe[0] >= 0 && d.iOffsetGroupe[0] >= 0)
        for (int g = 0; g < 2; ++g) CopieVerifFloat(pDest + d.iOffsetGroupe[g], s.iOffsetGroupe[g], 0.0f, kGroupeMax, true);
    for (int p = 0; p < 2; ++p) CopieMemCommon1et2(pDest + d.iOffsetProgramme[p], s.iOffsetProgramme[p]);
    for (int p = 0; p < 2; ++p)
        CopieMatrices(pDest + d.iOffsetProgramme[p] + kOffsetMatrices, s.iOffsetProgramme[p] + kOffsetMatrices);
    for (int p = 0; p < 2; ++p) CopieInfo(pDest + d.iOffsetProgramme[p], s.iOffsetProgramme[p], !s.bInfoPreset);
}

void CConversionChunk::CopieMemCommon1et2(unsigned char* pProg, int iProg) {
    for (const stVerification& v : sOrdreVerifications) {
        const stChampProgramme& c = sChampsProgramme[v.iChamp];
        unsigned char* pD = pProg + c.iOffset;
        const int iS = iProg + c.iOffset;
        // The second check of a twice-checked float costs again but is the
        // same value: the report counts it once.
        bRevue = v.iEtape != c.iEtape;
        switch (c.iGenre) {
            case eGenreChamp::Float:
                // A field the source's version did not have keeps the reset value.
                if (c.iRegle == eRegleChamp::LibreV2 && !bTenuesSource) break;
                for (int k = 0; k < c.iNombre; ++k) {
                    if (c.iRegle == eRegleChamp::Centre)
                        EcritFloat(pD + 4 * k, c.fBas);
                    else
                        CopieVerifFloat(pD + 4 * k, iS + 4 * k, c.fBas, c.fHaut, c.iRegle == eRegleChamp::Coute);
                }
                break;
            case eGenreChamp::Drapeau: CopieVerifDrapeau(pD, iS); break;
            case eGenreChamp::Nombre: CopieVerifNombre(pD, iS); break;
            case eGenreChamp::Texte: CopieVerifChaine(pD, c.iNombre, iS, c.iNombre); break;
        }
    }
    bRevue = false;
}

void CConversionChunk::CopieMatrices(unsigned char* pZone, int iZone) {
    if (iFormatSource == 2 && iFormatDest == 2) CopieMatrices2_2(pZone, iZone);
    else if (iFormatSource == 1 && iFormatDest == 2) CopieMatrices1_2(pZone, iZone);
    else if (iFormatSource == 1 && iFormatDest == 1) CopieMatrices1_1(pZone, iZone);
    else CopieMatrices2_1(pZone, iZone);
}

void CConversionChunk::CopieMatrices2_2(unsigned char* pZone, int iZone) {
    // The 601 pins, then the six menus, in table order.
    for (const stChampProgramme& c : sChampsProgramme) {
        if (c.iEtape != kEtapeMatrices) continue;
        const int o = c.iOffset - kOffsetMatrices;
        for (int k = 0; k < c.iNombre; ++k)
            CopieVerifFloat(pZone + o + 4 * k, iZone + o + 4 * k, c.fBas, c.fHaut, c.iRegle == eRegleChamp::Coute);
    }
}

void CConversionChunk::CopieMatrices1_2(unsigned char* pZone, int iZone) {
    auto d = [&](std::size_t o, int k) { return pZone + o + 4 * k; };
    auto s = [&](std::size_t o, int k) { return iZone + static_cast<int>(o) + 4 * k; };
    // A costly pin out of range keeps its reset value; the sequencer trigger
    // rows, held without cost (older versions stored wider values there),
    // are clamped as they always were.
    auto pin = [&](unsigned char* pD, int iS, bool bCoute) {
        return CopieVerifFloat(pD, iS, kPinBas, kPinHaut, bCoute);
    };

    for (int k = 0; k < kNbPinsPrincipale; ++k) pin(d(offsetof(M2, fSwitch), k), s(offsetof(M1, fSwitch), k), true);
    // Supplementary matrix: 10 x 11 into the corner of 15 x 15, column 8 to the new scale.
    for (int r = 0; r < kLignesSup2; ++r)
        for (int c = 0; c < kColonnesSup2; ++c) {
            unsigned char* pD = d(offsetof(M2, fSwitchSup), r * kColonnesSup2 + c);
            if (r < kLignesSup1 && c < kColonnesSup1) {
                // A pin that kept its reset value is already at the new scale.
                if (pin(pD, s(offsetof(M1, fSwitchSup), r * kColonnesSup1 + c), true) && c == kColonneFacteur) {
                    float f;
                    std::memcpy(&f, pD, 4);
                    EcritFloat(pD, f * kFacteur1Vers2);
                }
            } else {
                EcritFloat(pD, 0.0f);
            }
        }
    // Trigger matrix: one value per row into the row's first column.
    for (int k = 0; k < kLignesTrigg * kColonnesTrigg2; ++k) {
        unsigned char* pD = d(offsetof(M2, fSwitchTrigg), k);
        if (k % kColonnesTrigg2 == 0) pin(pD, s(offsetof(M1, fSwitchTrigg), k / kColonnesTrigg2), true);
        else EcritFloat(pD, 0.0f);
    }
    for (int k = 0; k < kNbPinsSeqSup; ++k) pin(d(offsetof(M2, fSwitchSeqSup), k), s(offsetof(M1, fSwitchSeqSup), k), true);
    // Sequencer trigger rows [a, b, c, d] become [a, 0, 0, 0, b, c, d], without cost.
    for (int r = 0; r < kLignesSeqTrigg; ++r)
        for (int c = 0; c < kColonnesSeqTrigg2; ++c) {
            unsigned char* pD = d(offsetof(M2, fSwitchSeqTrigg), r * kColonnesSeqTrigg2 + c);
            const int iColSource = c == 0 ? 0 : c - (kColonnesSeqTrigg2 - kColonnesSeqTrigg1);
            if (c == 0 || iColSource > 0) pin(pD, s(offsetof(M1, fSwitchSeqTrigg), r * kColonnesSeqTrigg1 + iColSource), false);
            else EcritFloat(pD, 0.0f);
        }
    for (int k = 0; k < kNbMenusMatrice; ++k) EcritFloat(d(offsetof(M2, fMenuSource), k), 0.0f);
}

void CConversionChunk::CopieMatrices1_1(unsigned char* pZone, int iZone) {
    constexpr int kNbPins1 = offsetof(M1, sReserve) / 4;
    for (int k = 0; k < kNbPins1; ++k) CopieVerifFloat(pZone + 4 * k, iZone + 4 * k, kPinBas, kPinHaut, true);
}

void CConversionChunk::CopieMatrices2_1(unsigned char* pZone, int iZone) {
    auto d = [&](std::size_t o, int k) { return pZone + o + 4 * k; };
    auto s = [&](std::size_t o, int k) { return iZone + static_cast<int>(o) + 4 * k; };
    auto pin = [&](unsigned char* pD, int iS) { CopieVerifFloat(pD, iS, kPinBas, kPinHaut, true); };

    for (int k = 0; k < kNbPinsPrincipale; ++k) pin(d(offsetof(M1, fSwitch), k), s(offsetof(M2, fSwitch), k));
    for (int r = 0; r < kLignesSup1; ++r)
        for (int c = 0; c < kColonnesSup1; ++c) {
            unsigned char* pD = d(offsetof(M1, fSwitchSup), r * kColonnesSup1 + c);
            pin(pD, s(offsetof(M2, fSwitchSup), r * kColonnesSup2 + c));
            if (c == kColonneFacteur) {
                float f;
                std::memcpy(&f, pD, 4);
                EcritFloat(pD, f * kFacteur2Vers1);
            }
        }
    for (int k = 0; k < kLignesTrigg; ++k) pin(d(offsetof(M1, fSwitchTrigg), k), s(offsetof(M2, fSwitchTrigg), k * kColonnesTrigg2));
    for (int k = 0; k < kNbPinsSeqSup; ++k) pin(d(offsetof(M1, fSwitchSeqSup), k), s(offsetof(M2, fSwitchSeqSup), k));
    for (int r = 0; r < kLignesSeqTrigg; ++r)
        for (int c = 0; c < kColonnesSeqTrigg1; ++c) {
            const int iColSource = c == 0 ? 0 : c + (kColonnesSeqTrigg2 - kColonnesSeqTrigg1);
            pin(d(offsetof(M1, fSwitchSeqTrigg), r * kColonnesSeqTrigg1 + c),
                s(offsetof(M2, fSwitchSeqTrigg), r * kColonnesSeqTrigg2 + iColSource));
        }
    std::memset(pZone + offsetof(M1, sReserve), 0, kTailleZoneMatrices - offsetof(M1, sReserve));
}

void CConversionChunk::CopieInfo(unsigned char* pProg, int iProg, bool bDepuisV2) {
    // The marks of the parameter part that go with the information (the
    // revision mark): any number above 0 is one; a layout without an
    // InfoPreset gives none.
    for (const stChampProgramme& c : sChampsProgramme) {
        if (c.iRegle != eRegleChamp::Identite) continue;
        const int v = bDepuisV2 ? 0 : LitInt(iProg + c.iOffset);
        EcritInt(pProg + c.iOffset, v > 0 ? v : 0);
    }
    unsigned char* pInfo = pProg + kOffsetInfo;
    for (const stChampInfo& c : sChampsInfoPreset) {
        if (c.iRegle == eRegleChamp::NonPris) continue;
        unsigned char* pD = pInfo + c.iOffset;
        const int iS = bDepuisV2 ? iProg + c.iOffsetV2 : iProg + kOffsetInfo + c.iOffset;
        if (c.iRegle == eRegleChamp::Identite) {
            // Any number above 0 is a stamp; a layout without one gives none.
            const int v = bDepuisV2 ? 0 : LitInt(iS);
            EcritInt(pD, v > 0 ? v : 0);
            continue;
        }
        switch (c.iGenre) {
            case eGenreChamp::Texte:
                if (!bDepuisV2) CopieVerifChaine(pD, c.iNombre, iS, c.iNombre);
                else if (c.iOffsetV2 < 0) EcritTexteChamp(pD, c.iNombre, "default");
                else CopieVerifChaine(pD, c.iNombre, iS, LargeurV2(c.iOffsetV2));
                break;
            case eGenreChamp::Nombre: CopieVerifNombre(pD, iS); break;
            case eGenreChamp::Drapeau: CopieVerifDrapeau(pD, iS); break;
            case eGenreChamp::Float: break;
        }
    }
}

void CConversionChunk::NoteCorrection(const unsigned char* pD) {
    const int o = static_cast<int>(pD - pDest);
    for (int& t : mBilan.tCorrections) {
        if (t == o) return;
        if (t < 0) {
            t = o;
            return;
        }
    }
}

void CConversionChunk::Corrige(const unsigned char* pD, bool bCoute, bool bCompte) {
    NoteCorrection(pD);
    if (bCompte) ++mBilan.iValeursCorrigees;
    if (bCoute) {
        --mBilan.iScore;
        ++mBilan.iCorrectionsCoutees;
    } else {
        ++mBilan.iCorrectionsLibres;
    }
}

bool CConversionChunk::CopieVerifFloat(unsigned char* pD, int iS, float fBas, float fHaut, bool bCoute) {
    const float v = LitFloat(iS);
    const bool bFini = std::isfinite(v);
    if (!bFini && !bRevue) ++mBilan.iNonFinis;
    // A NaN fails every comparison: it reads as below the range and becomes
    // the low bound, so no NaN reaches the live block.
    float r = v;
    if (!(v >= fBas)) r = fBas;
    else if (v > fHaut) r = fHaut;
    if (r == v) {
        EcritFloat(pD, r);
        return true;
    }
    // One value is counted once: a value that is not a number as such, a
    // twice-checked one at its first check.
    Corrige(pD, bCoute, bFini && !bRevue);
    // A costly field that came in out of range or garbage, whatever it
    // is, keeps the reset value the receiving block holds (a version-3
    // destination): the end of its range could be far louder than what
    // was saved (a filter opened wide, an envelope held on). Fields without
    // cost (older versions left them unset or wider) are clamped as their
    // stored programs have always been played.
    if (bCoute && iFormatDest == 2) return false;
    EcritFloat(pD, r);
    return true;
}

void CConversionChunk::CopieVerifDrapeau(unsigned char* pD, int iS) {
    const int v = LitInt(iS);
    if (v == 0 || v == 1) {
        EcritInt(pD, v);
        return;
    }
    // Out of range: the reset value stays (a version-3 destination), as for
    // every costly field; a version-1 destination takes the nearer end.
    Corrige(pD, true, true);
    if (iFormatDest != 2) EcritInt(pD, v < 0 ? 0 : 1);
}

void CConversionChunk::CopieVerifNombre(unsigned char* pD, int iS) {
    const int v = LitInt(iS);
    const int r = (v < 0 || v > kNumeroMax) ? 0 : v;
    // A number that names no preset (the -1 of an empty library's program)
    // is housekeeping: counted, not named in the report.
    if (r != v) ++mBilan.iCorrectionsLibres;
    EcritInt(pD, r);
}

void CConversionChunk::CopieVerifChaine(unsigned char* pD, int iLargeurDest, int iS, int iLargeurSource) {
    // Only the source field's own bytes are examined; a text without a
    // terminator inside them is longer than its field and is refused.
    const unsigned char* s = pSource + iS;
    int n = 0;
    bool bValide = true;
    while (n < iLargeurSource && s[n] != 0) ++n;
    if (n == iLargeurSource || !CControleNoms::OctetsAcceptes(reinterpret_cast<const char*>(s), static_cast<std::size_t>(n)))
        bValide = false;
    if (bValide) {
        std::memcpy(pD, s, static_cast<std::size_t>(n));
        std::memset(pD + n, 0, static_cast<std::size_t>(iLargeurDest - n));
    } else {
        EcritTexteChamp(pD, iLargeurDest, "error");
        NoteCorrection(pD);
        mBilan.iScore = 0;
        ++mBilan.iTextesRejetes;
    }
}

int CConversionChunk::ConversionHote(ZoneChunk_3_0* pZone, const void* pSrc, std::size_t iTaille,
                                     stBilanConversion* pBilan) {
    stBilanConversion b;
    int iScore = kScoreInconnu;
    if (iTaille < 4) {
        b.iScore = kScoreInconnu;
        b.iRefuseTaille = 1;
    } else {
        float fVersion;
        std::memcpy(&fVersion, pSrc, 4);
        CConversionChunk mNatif(pSrc, iTaille, 0);
        iScore = mNatif.CopieChunk(3, VersionEntiere(fVersion), fVersion == 1.0f, pZone);
        b = mNatif.Bilan();
        if (iScore == kScoreInconnu) {
            CConversionChunk mInverse(pSrc, iTaille, 1);
            const float fInverse = mInverse.EndianSwapFloat(fVersion);
            iScore = mInverse.CopieChunk(3, VersionEntiere(fInverse), fInverse == 1.0f, pZone);
            const int iRefus = b.iRefuseTaille;
            b = mInverse.Bilan();
            b.iRefuseTaille |= iRefus;
        }
    }
    // Two programs without a name, neither their own nor their preset's: no
    // project holds such a pair (a block of zeros behind a version does).
    // Kept as it is, but reported.
    if (iScore != kScoreInconnu) {
        auto vide = [](const ParamProgramme_3_0& p) {
            return p.mParametres.sNomProgramme[0] == '\0' && p.mInfo.sNomPreset[0] == '\0';
        };
        b.iProgrammesVides = vide(pZone->mProgrammeA) && vide(pZone->mProgrammeB) ? 1 : 0;
    }
    if (pBilan) *pBilan = b;
    return iScore;
}

void CConversionChunk::NomChamp(int iOffset, char* sNom, std::size_t iTaille) {
    if (sNom == nullptr || iTaille == 0) return;
    struct stNom {
        int iOffset;
        const char* sNom;
    };
    static constexpr stNom sChampsBloc[] = {
        {offsetof(ZoneChunk_3_0, fVersion), "version"},
        {offsetof(ZoneChunk_3_0, fSelecteurAB), "A/B selector"},
        {offsetof(ZoneChunk_3_0, fSelectionGroupe1), "browser sort (second level)"},
        {offsetof(ZoneChunk_3_0, fSelectionGroupe2), "browser sort (top level)"},
    };
    // The program's fields that no preset key names.
#define VORA_CHAMP(champ) static_cast<int>(offsetof(ParamProgramme_3_0, mParametres.champ))
    static constexpr stNom sSansCle[] = {
        {VORA_CHAMP(sNomPresetV2), "preset name"},
        {VORA_CHAMP(sNomBanqueV2), "bank"},
        {VORA_CHAMP(sNomAuteurV2), "author"},
        {VORA_CHAMP(sNomProjetV2), "project"},
        {VORA_CHAMP(sDateCreationV2), "creation date"},
        {VORA_CHAMP(sDateModificationV2), "modification date"},
        {VORA_CHAMP(iUsineV2), "factory flag"},
        {VORA_CHAMP(iNumeroPresetV2), "preset number"},
        {VORA_CHAMP(sNomProgramme), "program name"},
        {VORA_CHAMP(iModifie), "modified mark"},
        {VORA_CHAMP(iModifieAffiche), "modified mark"},
        {VORA_CHAMP(iModifieMatrice), "matrix preset mark"},
        {VORA_CHAMP(iModifieMatriceAffiche), "matrix preset mark"},
        {VORA_CHAMP(iModifieSequencer), "sequencer preset mark"},
        {VORA_CHAMP(iModifieSequencerAffiche), "sequencer preset mark"},
    };
#undef VORA_CHAMP
    for (const stNom& c : sChampsBloc)
        if (c.iOffset == iOffset) {
            std::snprintf(sNom, iTaille, "%s", c.sNom);
            return;
        }
    for (int p = 0; p < 2; ++p) {
        const int d = p == 0 ? static_cast<int>(offsetof(ZoneChunk_3_0, mProgrammeA))
                             : static_cast<int>(offsetof(ZoneChunk_3_0, mProgrammeB));
        if (iOffset < d || iOffset >= d + static_cast<int>(sizeof(ParamProgramme_3_0))) continue;
        const char cProgramme = p == 0 ? 'A' : 'B';
        const int o = iOffset - d;
        if (o >= kOffsetInfo) {
            for (const stChampInfo& c : sChampsInfoPreset) {
                const int w = c.iGenre == eGenreChamp::Texte ? c.iNombre : 4;
                if (o - kOffsetInfo < c.iOffset || o - kOffsetInfo >= c.iOffset + w) continue;
                std::snprintf(sNom, iTaille, "%c %s", cProgramme, c.sCle != nullptr ? c.sCle : "reserved");
                return;
            }
            break;
        }
        for (const stChampProgramme& c : sChampsProgramme) {
            if (o < c.iOffset || o >= c.iOffset + c.Taille()) continue;
            const char* sCle = c.sCle;
            for (const stNom& n : sSansCle)
                if (n.iOffset == c.iOffset) sCle = n.sNom;
            char sIndex[24];
            if (sCle == nullptr) {
                if (c.iIndex >= 0) std::snprintf(sIndex, sizeof sIndex, "parameter %d", c.iIndex);
                else std::snprintf(sIndex, sizeof sIndex, "reserved %d", c.iOffset);
                sCle = sIndex;
            }
            if (c.iNombre > 1 && !c.EstTexte())
                std::snprintf(sNom, iTaille, "%c %s[%d]", cProgramme, sCle, (o - c.iOffset) / 4);
            else
                std::snprintf(sNom, iTaille, "%c %s", cProgramme, sCle);
            return;
        }
        break;
    }
    std::snprintf(sNom, iTaille, "byte %d", iOffset);
}

void CConversionChunk::Dommages(const stBilanConversion& b, char* sTexte, std::size_t iTaille) {
    if (sTexte == nullptr || iTaille == 0) return;
    // Each value counted once, in one of the two kinds.
    const int iHors = b.iValeursCorrigees + b.iTextesRejetes;
    char sHors[64] = "", sNonNombres[64] = "";
    if (iHors > 0) std::snprintf(sHors, sizeof sHors, "%d %s out of range or refused", iHors, iHors == 1 ? "value" : "values");
    if (b.iNonFinis > 0)
        std::snprintf(sNonNombres, sizeof sNonNombres, "%d %s", b.iNonFinis,
                      b.iNonFinis == 1 ? "value not a number" : "values not numbers");
    std::snprintf(sTexte, iTaille, "%s%s%s", sHors, iHors > 0 && b.iNonFinis > 0 ? ", " : "", sNonNombres);
}

void CConversionChunk::Rapport(const stBilanConversion& b, char* sTexte, std::size_t iTaille) {
    if (sTexte == nullptr || iTaille == 0) return;
    sTexte[0] = '\0';
    if (b.iScore == kScoreInconnu) {
        std::snprintf(sTexte, iTaille, "State unreadable (cut short or of no known layout): preset 0 loaded in A and B");
        return;
    }
    if (Endommage(b)) {
        char sDommages[128];
        Dommages(b, sDommages, sizeof sDommages);
        std::snprintf(sTexte, iTaille, "State damaged (%s): preset 0 loaded in A and B", sDommages);
        return;
    }
    if (b.iProgrammesVides) {
        std::snprintf(sTexte, iTaille, "State loaded with two empty programs (no names): a blank or zeroed state");
        return;
    }
    if (b.tCorrections[0] < 0) return;
    std::size_t n = static_cast<std::size_t>(std::snprintf(sTexte, iTaille, "State loaded, corrected:"));
    int iNotes = 0;
    for (int o : b.tCorrections) {
        if (o < 0 || n >= iTaille) break;
        char sNom[80];
        NomChamp(o, sNom, sizeof sNom);
        n += static_cast<std::size_t>(std::snprintf(sTexte + n, iTaille - n, "%s %s", iNotes == 0 ? "" : ",", sNom));
        ++iNotes;
    }
    if (n < iTaille && iNotes == stBilanConversion::kNbCorrectionsNotees &&
        b.CorrectionsTotales() > stBilanConversion::kNbCorrectionsNotees)
        std::snprintf(sTexte + n, iTaille - n, " and more");
}
