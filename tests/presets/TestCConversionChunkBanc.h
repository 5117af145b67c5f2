#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "presets/CConversionChunk.h"
#include "presets/ChampsProgramme.h"
#include "support/presets/GenerateurChunk.h"
#include "support/presets/InvariantsChunk.h"

// The bench shared by the chunk converter's tests: the field offsets, the
// restore around the converter into a constructed block, and the writers of
// fields into a chunk.
namespace banc_conversion_chunk {

using Bloc = std::vector<unsigned char>;

constexpr int kProgA = offsetof(ZoneChunk_3_0, mProgrammeA);
constexpr int kProgB = offsetof(ZoneChunk_3_0, mProgrammeB);
constexpr int kInfo = offsetof(ParamProgramme_3_0, mInfo);
constexpr int kMatrices = offsetof(ParamProgramme_1_0_Old, zMatrices);
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

inline const char* NomDisposition(int d) { return d >= 0 ? sDispositionsChunk[d].sNom : "none"; }

// A live block that receives a chunk, the reset block it started from, and
// what the restore answered.
struct stChargement {
    ZoneChunk_3_0 z;
    ZoneChunk_3_0 reinit;
    int iScore = 0;
    stBilanConversion b;

    const unsigned char* Octets() const { return reinterpret_cast<const unsigned char*>(&z); }
    float F(int o) const {
        float f;
        std::memcpy(&f, Octets() + o, 4);
        return f;
    }
    int I(int o) const {
        int i;
        std::memcpy(&i, Octets() + o, 4);
        return i;
    }
    std::string T(int o) const { return std::string(reinterpret_cast<const char*>(Octets() + o)); }
};

// The user's own options and a marked reserved tail in the receiving block,
// so that a conversion that took them from the chunk would show.
inline void OptionsUtilisateur(ZoneChunk_3_0& z) {
    z.fGainOutOn = 1.0f;
    z.fIncrWheel = 2.0f;
    z.fPopUpActive = 0.0f;
    z.fNomPopUpActive = 0.0f;
    z.fGuiFollowPreset = 0.0f;
    z.fFreqAsBpm = 1.0f;
    z.fRafraichissementVumetre = 2.0f;
    z.fOscAsFreq = 1.0f;
    z.fPopUpSwitchActive = 0.0f;
    std::memset(z.sReserve, 0x5a, sizeof z.sReserve);
}

// The chunk restore around the converter, into a constructed block (with the
// user's options when asked). The chunk is handed over in a buffer of exactly
// its size, so that the sanitizers see any read past its end.
inline std::unique_ptr<stChargement> Charge(const Bloc& bloc, bool bOptionsUtilisateur = false) {
    auto c = std::make_unique<stChargement>();
    ConstruitChunk(c->z);
    if (bOptionsUtilisateur) OptionsUtilisateur(c->z);
    c->reinit = c->z;
    ReinitChunk(c->reinit);
    const Bloc exact(bloc);
    c->iScore = ChargeChunkHote(c->z, exact.data(), exact.size(), &c->b);
    return c;
}

inline void AttendInvariants(const stChargement& c) {
    const char* s = VerifieInvariantsChunk(c.z, c.reinit, c.iScore);
    EXPECT_EQ(s, nullptr) << s;
}

inline bool MemesOctets(const void* a, const void* b, std::size_t n) { return std::memcmp(a, b, n) == 0; }

inline void F(Bloc& b, int o, float f, bool inv) { EcritFloatBloc(b, static_cast<std::size_t>(o), f, inv); }
inline void I(Bloc& b, int o, int i, bool inv) { EcritIntBloc(b, static_cast<std::size_t>(o), i, inv); }
inline void T(Bloc& b, int o, int w, const char* s) { EcritTexteBloc(b, static_cast<std::size_t>(o), w, s); }

constexpr int kSeq = 4172, kPoly = 8884, kSelecteur = offsetof(ZoneChunk_3_0, fSelecteurAB);
constexpr int kBanque = kProgA + kInfo + offsetof(InfoPreset, sNomBanque);
constexpr int kDateCreation = kProgA + kInfo + offsetof(InfoPreset, sDateCreation);
constexpr int kNumero = kProgA + kInfo + offsetof(InfoPreset, iNumeroPreset);
constexpr int kNomProgramme = kProgA + 9056;
constexpr int kSup1 = kMatrices + offsetof(stMatricesFormat1, fSwitchSup);
constexpr int kSeqTrigg1 = kMatrices + offsetof(stMatricesFormat1, fSwitchSeqTrigg);
constexpr int kSup2 = kMatrices + offsetof(stMatricesFormat2, fSwitchSup);
constexpr int kSeqTrigg2 = kMatrices + offsetof(stMatricesFormat2, fSwitchSeqTrigg);

}  // namespace banc_conversion_chunk
