// Failures of the load that need a process in which no bundle was loaded
// yet (the bundle loads once per process): CTest runs each test in a
// process of its own; run together, a test finding a bundle already loaded
// skips.

#include <gtest/gtest.h>

#include <algorithm>

#include <dlfcn.h>

#include "BancAu.h"
#include "SymbolesElf.h"
#include "platform/coreaudio/ServicesAudioUnit.h"

using namespace banc_au;

namespace {

bool DejaCharge() { return CFNombreChargementsExecutables() > 0; }

}  // namespace

// No bundle: failed initialisation; a second unit after the bundle is put
// in place loads it.
TEST(AuScenario, BundleAbsentPuisPlace) {
    if (DejaCharge()) GTEST_SKIP() << "a bundle is already loaded in this process";
    CRacineTemp racine;
    FixeRacineSupportApplication(racine.Chemin().c_str());
    CUnite u;
    ASSERT_TRUE(u.Ouverte());
    EXPECT_EQ(u.Initialise(), kAudioUnitErr_FailedInitialization);
    EXPECT_EQ(u.Initialise(), kAudioUnitErr_FailedInitialization);
    ASSERT_TRUE(PlaceBundle(racine.Chemin(), VORA_DOUBLE_VST));
    EXPECT_EQ(u.Initialise(), kAudioUnitErr_FailedInitialization) << "the dead unit stays dead";
    CUnite v;
    EXPECT_EQ(v.Initialise(), noErr);
    EXPECT_EQ(CFNombreChargementsExecutables(), 1);
}

// A bundle whose executable has no entry.
TEST(AuScenario, BundleSansEntree) {
    if (DejaCharge()) GTEST_SKIP() << "a bundle is already loaded in this process";
    CRacineTemp racine;
    FixeRacineSupportApplication(racine.Chemin().c_str());
    ASSERT_TRUE(PlaceBundle(racine.Chemin(), VORA_DOUBLE_SANS_ENTREE));
    CUnite u;
    EXPECT_EQ(u.Initialise(), kAudioUnitErr_FailedInitialization);
    EXPECT_EQ(u.Initialise(), kAudioUnitErr_FailedInitialization);
    CUnite v;
    EXPECT_EQ(v.Initialise(), kAudioUnitErr_FailedInitialization);
}

// A root whose path does not fit the folder conversion's 128 bytes makes
// the load fail; nothing is written out of bounds.
TEST(AuScenario, RacineTropLongue) {
    if (DejaCharge()) GTEST_SKIP() << "a bundle is already loaded in this process";
    CRacineTemp racine;
    std::string sLongue = racine.Chemin() + "/" + std::string(140, 'r');
    ASSERT_TRUE(PlaceBundle(sLongue, VORA_DOUBLE_VST));
    FixeRacineSupportApplication(sLongue.c_str());
    CUnite u;
    EXPECT_EQ(u.Initialise(), kAudioUnitErr_FailedInitialization);
    EXPECT_EQ(CFNombreChargementsExecutables(), 0);
}

// The wrapper loaded from outside a bundle tree finds no bundle of its own:
// the Cocoa view property answers -10863.
TEST(AuScenario, HorsArbreLaVueEstIntrouvable) {
    const std::string sArbre = CModeAu::CheminWrapper(kArbreBuild);
    if (dlopen(sArbre.c_str(), RTLD_NOW | RTLD_NOLOAD) != nullptr)
        GTEST_SKIP() << "the staged wrapper is already loaded in this process";
    CRacineTemp racine;
    const std::string sCopie = racine.Chemin() + "/wrapper.so";
    ASSERT_TRUE(std::filesystem::copy_file(sArbre, sCopie));
    void* m = dlopen(sCopie.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(m, nullptr) << dlerror();
    auto entree = reinterpret_cast<ComponentRoutineProc>(dlsym(m, "WrapperAuEntry"));
    ASSERT_NE(entree, nullptr);
    AudioUnit u = nullptr;
    ASSERT_EQ(OuvreComposant(entree, &u), noErr);
    UInt32 taille = 0;
    Boolean modifiable = 0;
    EXPECT_EQ(AudioUnitGetPropertyInfo(u, kAudioUnitProperty_CocoaUI, kAudioUnitScope_Global, 0, &taille, &modifiable),
              kAudioUnitErr_CannotDoInCurrentContext);
    AudioUnitCocoaViewInfo vue{};
    UInt32 t = sizeof vue;
    EXPECT_EQ(AudioUnitGetProperty(u, kAudioUnitProperty_CocoaUI, kAudioUnitScope_Global, 0, &vue, &t),
              kAudioUnitErr_CannotDoInCurrentContext);
    FermeComposant(u);
}

// The unit's library exports its component entry and its view factory's
// creation function, nothing else, and finds the services library beside
// itself.
TEST(AuBibliotheque, ExporteLEntreeEtLaFabriqueSeulement) {
    std::vector<std::string> tNoms;
    ASSERT_TRUE(SymbolesExportes(CModeAu::CheminWrapper(kArbreBuild), tNoms));
    std::sort(tNoms.begin(), tNoms.end());
    EXPECT_EQ(tNoms, (std::vector<std::string>{"VstGuiCocoaInterface_VORA3_I_Cree", "WrapperAuEntry"}));
}
