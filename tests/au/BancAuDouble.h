#pragma once

// What the tests of the wrapper against the VST test double share: one root
// per process with the double placed in it, the fixture that clears the
// double's journal, and the VST requests the tests look for.

#include <gtest/gtest.h>

#include <cstdint>

#include "BancAu.h"
#include "DoubleAu.h"

namespace banc_au {

// One root per process with the double placed in it, set as the
// application-support root before any load.
struct stEnvDouble {
    CRacineTemp racine;
    CDouble d;
    bool bPret = false;
    stEnvDouble() {
        bPret = !racine.Chemin().empty() && PlaceBundle(racine.Chemin(), VORA_DOUBLE_VST);
        FixeRacineSupportApplication(racine.Chemin().c_str());
        bPret = bPret && d.Ouvre(ExecutableVst(racine.Chemin()));
    }
};

inline stEnvDouble& Env() {
    static stEnvDouble e;
    return e;
}

class AuDouble : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Env().bPret) << "the double placed as the VST bundle";
        d().Reinitialise();
    }
    CDouble& d() { return Env().d; }
    // The instance of the double that a unit's Initialize just made: the
    // instance of the first call journaled after index iDepuis.
    int InstanceDepuis(int iDepuis) {
        const auto t = d().Tous();
        return static_cast<int>(t.size()) > iDepuis ? t[static_cast<std::size_t>(iDepuis)].iInstance : -1;
    }
};

constexpr std::int32_t kEffClose = 1, kEffGetParamName = 8, kEffSetSampleRate = 10, kEffEditGetRect = 13,
                       kEffGetChunk = 23, kEffSetChunk = 24, kEffProcessEvents = 25;

}  // namespace banc_au
