// The VST test double the wrapper's tests rely on: what it records and how
// it answers, checked through its own entry with a small host of ours.

#include <dlfcn.h>
#include <pthread.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/carbon/RessourcesCarbon.h"
#include "platform/vst/AEffect.h"
#include "platform/vst/OpcodesVst.h"
#include "platform/vst/ProprietesVst.h"
#include "support/au/LienDoubleVst.h"

namespace {

using namespace double_vst;

// Lives at namespace scope so the pointer returned for audioMasterGetTime stays valid after the
// callback returns.
VstTimeInfo tempsHote{};

// Host callback handed to the double: it answers version, current id, time and vendor string, and
// returns 0 for any other opcode.
VstIntPtr Hote(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float) {
    switch (opcode) {
        case audioMasterVersion:
            return 7;
        case audioMasterCurrentId:
            return 0x41415348;
        case audioMasterGetTime:
            tempsHote.tempo = 133.0;
            tempsHote.flags = kVstTempoValid;
            return reinterpret_cast<VstIntPtr>(&tempsHote);
        case audioMasterGetVendorString:
            // Copies nine bytes, the text and its terminator, into the buffer the caller supplies.
            std::memcpy(ptr, "VORA-lab", 9);
            return 0;
        default:
            return 0;
    }
}

using Entree = AEffect* (*)(audioMasterCallback);

class DoubleVst : public ::testing::Test {
protected:
    // Loads the double, clears what it recorded, then finds its entry through a handle to the
    // module that Ouvre already loaded.
    void SetUp() override {
        ASSERT_TRUE(lien.Ouvre(VORA_DOUBLE_VST)) << dlerror();
        lien.Reinitialise();
        entree = reinterpret_cast<Entree>(dlsym(ModuleDouble(), "VSTPluginMain"));
        ASSERT_NE(entree, nullptr);
    }
    // RTLD_NOLOAD returns a handle only to a module that is already loaded, so this never loads a
    // second copy.
    static void* ModuleDouble() { return dlopen(VORA_DOUBLE_VST, RTLD_NOW | RTLD_NOLOAD); }

    VstIntPtr Envoie(AEffect* e, VstInt32 op, VstInt32 index = 0, VstIntPtr v = 0, void* p = nullptr, float o = 0) {
        return e->dispatcher(e, op, index, v, p, o);
    }
    // Copies out the whole call journal and expects every index below the count to be readable.
    std::vector<stAppel> Appels() {
        std::vector<stAppel> v(static_cast<std::size_t>(lien.NombreAppels()));
        for (std::size_t i = 0; i < v.size(); ++i) EXPECT_TRUE(lien.LitAppel(static_cast<std::int32_t>(i), &v[i]));
        return v;
    }

    CLienDoubleVst lien;
    Entree entree = nullptr;
};

}  // namespace

// The first instance records the host version and id it asked for during the entry while its user
// field was still null; a refused entry returns null but still appears in the entry journal.
TEST_F(DoubleVst, LEntreeDemandeVersionEtIdAvantQueLeChampUtilisateurSoitFixe) {
    AEffect* e = entree(&Hote);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->numInputs, 0);
    EXPECT_EQ(e->numOutputs, 2);
    EXPECT_EQ(e->numParams, kNombreParametresDefaut);
    ASSERT_EQ(lien.NombreEntrees(), 1);
    stEntree s{};
    ASSERT_TRUE(lien.LitEntree(0, &s));
    EXPECT_EQ(s.iVersion, 7);
    EXPECT_EQ(s.iIdCourant, 0x41415348);
    EXPECT_EQ(s.bUtilisateurNul, 1);
    EXPECT_EQ(s.bRefusee, 0);
    EXPECT_NE(s.iTempsPendantEntree, 0) << "this host answers time even during the entry";
    EXPECT_EQ(lien.InstancesVivantes(), 1);
    // Closing destroys the instance, so the live count drops back to zero.
    Envoie(e, effClose);
    EXPECT_EQ(lien.InstancesVivantes(), 0);

    lien.FixeRefus(1);
    // The parameter count applies to instances created afterwards, as the later one shows with 3.
    lien.FixeNombreParametres(3);
    EXPECT_EQ(entree(&Hote), nullptr);
    ASSERT_TRUE(lien.LitEntree(1, &s));
    EXPECT_EQ(s.bRefusee, 1);
    lien.FixeRefus(0);
    AEffect* petit = entree(&Hote);
    ASSERT_NE(petit, nullptr);
    EXPECT_EQ(petit->numParams, 3);
    Envoie(petit, effClose);
}

// Sends ten requests, then checks what each journal entry kept: the option, resource file and
// thread, the reply, the pointer written back, and copies of the data behind the pointer.
TEST_F(DoubleVst, LeJournalGardeChaqueRequeteAvecCeQueLePointeurPorte) {
    AEffect* e = entree(&Hote);
    ASSERT_NE(e, nullptr);
    const ResFileRefNum avant = CurResFile();
    // Switches the current resource file around this one call only, so the journal must show 77
    // for it.
    UseResFile(77);
    Envoie(e, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    UseResFile(avant);

    // Starts non-null so the two requests below prove the double writes the pointer in both cases.
    ERect* rect = reinterpret_cast<ERect*>(0x1);
    EXPECT_EQ(Envoie(e, effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, 800);
    EXPECT_EQ(rect->bottom - rect->top, 600);
    // With the rectangle zeroed, the next request hands back a null pointer.
    lien.FixeRectangle(0, 0, 0, 0, 0);
    Envoie(e, effEditGetRect, 0, 0, &rect);
    EXPECT_EQ(rect, nullptr);

    char nom[256];
    // Filled with 'x' so that a missing terminator would make the string checks fail.
    std::memset(nom, 'x', sizeof nom);
    Envoie(e, effGetParamName, 5, 0, nom);
    EXPECT_STREQ(nom, "Param 5");
    const std::string long300(300, 'L');
    // A 300-character name is longer than the 256-byte buffer, so only 255 characters and the
    // terminator fit.
    lien.FixeNomParametre(6, long300.c_str());
    Envoie(e, effGetParamName, 6, 0, nom);
    EXPECT_EQ(std::strlen(nom), 255u) << "an overlong name, cut only to a host's text buffer";

    const unsigned char chunk[5] = {3, 0, 0x40, 0x40, 9};
    lien.FixeChunk(5, 0, chunk, 5);
    void* donnees = nullptr;
    EXPECT_EQ(Envoie(e, effGetChunk, 0, 0, &donnees), 5);
    ASSERT_NE(donnees, nullptr);
    EXPECT_EQ(0, std::memcmp(donnees, chunk, 5));
    // A negative size with no data gives the negative reply and a null data pointer.
    lien.FixeChunk(-3, 1, nullptr, 0);
    EXPECT_EQ(Envoie(e, effGetChunk, 0, 0, &donnees), -3);
    EXPECT_EQ(donnees, nullptr);

    const unsigned char recu[3] = {1, 2, 3};
    // The value argument carries the chunk size, 3, and the double keeps its own copy of the
    // bytes.
    Envoie(e, effSetChunk, 0, 3, const_cast<unsigned char*>(recu));
    unsigned char copie[8] = {};
    EXPECT_EQ(lien.DernierChunkRecu(copie, sizeof copie), 3);
    EXPECT_EQ(0, std::memcmp(copie, recu, 3));

    {
        // The list and its event live on this stack frame only.
        VstMidiEvent m{kVstMidiType, 24, 11, 0, 0, 0, {char(0x93), 60, 100, 0}, 0, 0, 0, 0};
        VstEvents liste{1, 0, {reinterpret_cast<VstEvent*>(&m), nullptr}};
        EXPECT_EQ(Envoie(e, effProcessEvents, 0, 0, &liste), 1);
        // Clearing the event after the call shows the double copied it, since the later read still
        // finds delta 11 and status 0x93.
        std::memset(&m, 0, sizeof m);
    }
    // An unknown opcode is still journalled.
    Envoie(e, -4);

    const std::vector<stAppel> a = Appels();
    // Ten entries: sample rate, two rect requests, two name requests, two chunk reads, a chunk
    // write, the event list and opcode -4.
    ASSERT_EQ(a.size(), 10u);
    EXPECT_EQ(a[0].iOpcode, effSetSampleRate);
    EXPECT_EQ(a[0].fOption, 48000.0f);
    EXPECT_EQ(a[0].iRessource, 77) << "the resource file current during the call";
    EXPECT_EQ(a[0].iFil, static_cast<std::uint64_t>(pthread_self()));
    EXPECT_EQ(a[1].iReponse, 1);
    EXPECT_EQ(a[2].iPointeur, 0u);
    EXPECT_EQ(a[3].iIndex, 5);
    EXPECT_STREQ(reinterpret_cast<const char*>(a[3].donnees), "Param 5");
    // 256 is the 255 characters of the cut name plus its terminator.
    EXPECT_EQ(a[4].iTaille, 256);
    EXPECT_EQ(a[5].iReponse, 5);
    EXPECT_EQ(a[5].iTaille, 5);
    EXPECT_EQ(0, std::memcmp(a[5].donnees, chunk, 5));
    EXPECT_EQ(a[6].iPointeur, 0u);
    EXPECT_EQ(a[7].iOpcode, effSetChunk);
    EXPECT_EQ(a[7].iValeur, 3);
    EXPECT_EQ(a[7].iTaille, 3);
    EXPECT_EQ(a[8].iOpcode, effProcessEvents);
    EXPECT_EQ(a[8].iTaille, 32);
    EXPECT_EQ(a[9].iOpcode, -4);
    ASSERT_EQ(lien.NombreEvenements(), 1);
    stEvenement ev{};
    ASSERT_TRUE(lien.LitEvenement(0, &ev));
    EXPECT_EQ(ev.evenement.deltaFrames, 11);
    EXPECT_EQ(static_cast<unsigned char>(ev.evenement.midiData[0]), 0x93);
    EXPECT_EQ(ev.evenement.midiData[1], 60);
    Envoie(e, effClose);
}

// The left channel holds the process call count times 4096 plus the frame index: 4096 to 4099 on
// the first 4-frame call, and 8192 onward on the second.
TEST_F(DoubleVst, LeSignalMontreLesLimitesDesAppelsEtLesPositionsDesEvenements) {
    AEffect* e = entree(&Hote);
    ASSERT_NE(e, nullptr);
    std::vector<float> g(8), d(8);
    float* sorties[2] = {g.data(), d.data()};
    e->processReplacing(e, nullptr, sorties, 4);
    EXPECT_EQ(g[0], 4096.0f);
    EXPECT_EQ(g[3], 4099.0f);
    // Four event lists arrive before the second call, at frames 0, 2, 2 and 9.
    for (int delta : {0, 2, 2, 9}) {
        VstMidiEvent m{kVstMidiType, 24, delta, 0, 0, 0, {char(0x90), 60, 1, 0}, 0, 0, 0, 0};
        VstEvents liste{1, 0, {reinterpret_cast<VstEvent*>(&m), nullptr}};
        e->dispatcher(e, effProcessEvents, 0, 0, &liste, 0.0f);
    }
    e->processReplacing(e, nullptr, sorties, 8);
    // The right channel reads -1 less one for each event at that frame: one event at frame 0 gives
    // -2, two at frame 2 give -3, and delta 9 falls past the 8 frames and leaves no mark.
    const float attenduD[8] = {-2, -1, -3, -1, -1, -1, -1, -1};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(g[static_cast<std::size_t>(i)], 2 * 4096.0f + static_cast<float>(i));
        EXPECT_EQ(d[static_cast<std::size_t>(i)], attenduD[i]) << i;
    }
    // The events counted toward the second call, and the calls are journalled.
    stEvenement ev{};
    ASSERT_TRUE(lien.LitEvenement(3, &ev));
    // The fourth event is tied to process call number 1, the call made after the events were sent.
    EXPECT_EQ(ev.iAppelProcess, 1);
    const std::vector<stAppel> a = Appels();
    ASSERT_EQ(a.back().iOpcode, kOpProcess);
    EXPECT_EQ(a.back().iValeur, 8);
    e->setParameter(e, 14, 0.25f);
    EXPECT_EQ(e->getParameter(e, 14), 0.25f);
    // The double's stored parameter for the instance of the latest call matches what getParameter
    // returned.
    EXPECT_EQ(lien.Parametre(Appels().back().iInstance, 14), 0.25f);
    Envoie(e, effClose);
}

// Callbacks are queued per trigger before the instance exists; the two on effEditIdle fire in the
// order they were added, then the process trigger fires the time request.
TEST_F(DoubleVst, LeDoubleRappelleSonHoteSurLaRequeteChoisie) {
    lien.AjouteRappel(effEditIdle, audioMasterGetVendorString, 0, 0, 0.0f);
    lien.AjouteRappel(kDeclencheurProcess, audioMasterGetTime, 0, 0x600, 0.0f);
    lien.AjouteRappel(effEditIdle, audioMasterAutomate, 14, 0, 0.5f);
    AEffect* e = entree(&Hote);
    ASSERT_NE(e, nullptr);
    Envoie(e, effEditIdle);
    std::vector<float> g(4), d(4);
    float* sorties[2] = {g.data(), d.data()};
    e->processReplacing(e, nullptr, sorties, 4);
    ASSERT_EQ(lien.NombreRappels(), 3);
    stRappel r{};
    ASSERT_TRUE(lien.LitRappel(0, &r));
    EXPECT_EQ(r.iOpcode, audioMasterGetVendorString);
    EXPECT_EQ(0, std::memcmp(r.tampon, "VORA-lab", 9));
    // The guard byte after the nine copied bytes is unchanged, so the host wrote nothing beyond
    // them.
    EXPECT_EQ(r.tampon[9], kOctetGarde);
    ASSERT_TRUE(lien.LitRappel(1, &r));
    EXPECT_EQ(r.iOpcode, audioMasterAutomate);
    EXPECT_EQ(r.iIndex, 14);
    EXPECT_EQ(r.fOption, 0.5f);
    ASSERT_TRUE(lien.LitRappel(2, &r));
    EXPECT_EQ(r.iOpcode, audioMasterGetTime);
    // The time request got a structure back, and its tempo is the one Hote set.
    ASSERT_EQ(r.bTemps, 1);
    EXPECT_EQ(r.temps.tempo, 133.0);
    Envoie(e, effClose);
}

// The second module loads but exports neither entry name.
TEST(DoubleSansEntree, LeModuleSeChargeMaisNAPasDEntree) {
    void* m = dlopen(VORA_DOUBLE_SANS_ENTREE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(m, nullptr) << dlerror();
    EXPECT_EQ(dlsym(m, "VSTPluginMain"), nullptr);
    EXPECT_EQ(dlsym(m, "main"), nullptr);
    dlclose(m);
}
