// The wrapper against the VST test double, through the unit's entry as the
// driver plays it: lifecycle, status codes, the host callback, rendering,
// MIDI, parameters, properties and state. Here the lifecycle and the status
// codes; the other parts in TestWrapperAuDouble*.cpp beside it.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "BancAuDouble.h"

using namespace banc_au;
using double_vst::stAppel;

// ---- Lifecycle ------------------------------------------------------------------

// Two units initialising at once on two host threads load the bundle once
// and make two instances (first in the program: it needs a process in
// which nothing was loaded yet; run under the thread sanitizer by name).
TEST(AuChargement, ConcurrentDeuxUnitesChargentUneFois) {
    if (CFNombreChargementsExecutables() > 0) GTEST_SKIP() << "a bundle is already loaded in this process";
    ASSERT_TRUE(Env().bPret);
    Env().d.Reinitialise();
    const int iEntrees = Env().d.NombreEntrees();
    CUnite a, b;
    std::atomic<int> iPrets{0};
    OSStatus ra = -1, rb = -1;
    auto Initialise = [&](CUnite& u, OSStatus& r) {
        iPrets.fetch_add(1);
        while (iPrets.load() < 2) std::this_thread::yield();
        r = u.Initialise();
    };
    std::thread fa(Initialise, std::ref(a), std::ref(ra));
    std::thread fb(Initialise, std::ref(b), std::ref(rb));
    fa.join();
    fb.join();
    EXPECT_EQ(ra, noErr);
    EXPECT_EQ(rb, noErr);
    EXPECT_EQ(CFNombreChargementsExecutables(), 1);
    EXPECT_EQ(Env().d.NombreEntrees(), iEntrees + 2);
    EXPECT_EQ(Env().d.InstancesVivantes(), 2);
}

TEST_F(AuDouble, OuvrirNeChargeRienEtMonoEstRefuse) {
    const long lChargements = CFNombreChargementsExecutables();
    const int iEntrees = d().NombreEntrees();
    CUnite u;
    ASSERT_TRUE(u.Ouverte());
    EXPECT_EQ(CFNombreChargementsExecutables(), lChargements);
    EXPECT_EQ(d().NombreEntrees(), iEntrees);
    EXPECT_EQ(u.Initialise(44100.0, 1), kAudioUnitErr_FormatNotSupported);
    EXPECT_EQ(CFNombreChargementsExecutables(), lChargements);
    EXPECT_EQ(d().NombreEntrees(), iEntrees);
    EXPECT_EQ(d().NombreAppels(), 0);
}

// Stereo: one load in the process, one entry call, then effEditGetRect and
// effSetSampleRate with the rate, and nothing else.
TEST_F(AuDouble, InitialiseStereoChargeUneFoisPuisRectangleEtFrequence) {
    for (double fe : {44100.0, 48000.0, 96000.0}) {
        d().Reinitialise();
        CUnite u;
        const int iEntrees = d().NombreEntrees();
        ASSERT_EQ(u.Initialise(fe), noErr) << fe;
        EXPECT_EQ(CFNombreChargementsExecutables(), 1);
        EXPECT_EQ(d().NombreEntrees(), iEntrees + 1);
        const auto t = d().Tous();
        ASSERT_EQ(t.size(), 2u) << fe;
        EXPECT_EQ(t[0].iOpcode, kEffEditGetRect);
        EXPECT_EQ(t[1].iOpcode, kEffSetSampleRate);
        EXPECT_EQ(t[1].fOption, static_cast<float>(fe));
    }
}

TEST_F(AuDouble, TailleEditeurDepuisLeRectangle) {
    struct stCas {
        int bPresent, haut, gauche, bas, droite, iLargeur, iHauteur;
    };
    const stCas cas[] = {
        {1, 0, 0, 600, 800, 800, 600},   // the double's rectangle becomes the size
        {0, 0, 0, 0, 0, 599, 791},       // none: the defaults stay
        {1, 10, 10, 10, 300, 599, 791},  // zero height: the earlier size stays
        {1, 0, 0, 100, -5, 599, 791},    // negative width
    };
    for (const stCas& c : cas) {
        d().FixeRectangle(c.bPresent, static_cast<std::int16_t>(c.haut), static_cast<std::int16_t>(c.gauche),
                          static_cast<std::int16_t>(c.bas), static_cast<std::int16_t>(c.droite));
        CUnite u;
        ASSERT_EQ(u.Initialise(), noErr);
        WrapperAu* w = u.Objet();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->LargeurEditeur(), c.iLargeur) << c.droite;
        EXPECT_EQ(w->HauteurEditeur(), c.iHauteur) << c.bas;
    }
}

TEST_F(AuDouble, DeuxInstancesUnChargementFermetureEtReouverture) {
    const int iEntrees = d().NombreEntrees();
    {
        CUnite a, b;
        ASSERT_EQ(a.Initialise(), noErr);
        ASSERT_EQ(b.Initialise(), noErr);
        EXPECT_EQ(CFNombreChargementsExecutables(), 1);
        EXPECT_EQ(d().NombreEntrees(), iEntrees + 2);
        EXPECT_EQ(d().InstancesVivantes(), 2);
        // A second Initialize reloads nothing: size and rate again.
        const int n = d().NombreAppels();
        ASSERT_EQ(a.Initialise(48000.0), noErr);
        EXPECT_EQ(d().NombreEntrees(), iEntrees + 2);
        EXPECT_EQ(d().NombreAppels(), n + 2);
        const int iA = d().Tous()[static_cast<std::size_t>(n)].iInstance;
        a.mode.Ferme();
        EXPECT_EQ(d().Appels(kEffClose, iA).size(), 1u);
        EXPECT_EQ(d().InstancesVivantes(), 1);
    }
    EXPECT_EQ(d().InstancesVivantes(), 0);
    EXPECT_EQ(d().Appels(kEffClose).size(), 2u);
    CUnite c;
    ASSERT_EQ(c.Initialise(), noErr);
    EXPECT_EQ(d().NombreEntrees(), iEntrees + 3);
    EXPECT_EQ(CFNombreChargementsExecutables(), 1);
}

// The bundle's resource map is current during the entry and during every
// dispatcher call, and the caller's current file is back afterwards.
TEST_F(AuDouble, FichierRessourcesAutourDeChaqueAppel) {
    // The host's own current file (two threads' interleaved set-and-restore
    // may have left another one current: that is accepted).
    UseResFile(kFichierRessourcesInitial);
    const ResFileRefNum iAvant = CurResFile();
    CUnite u;
    ASSERT_EQ(u.Initialise(), noErr);
    UInt32 n = 0;
    Boolean m = 0;
    ASSERT_EQ(AudioUnitGetPropertyInfo(u.Unite(), kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0, &n, &m),
              noErr);
    AudioUnitReset(u.Unite(), kAudioUnitScope_Global, 0);
    const auto t = d().Tous();
    ASSERT_FALSE(t.empty());
    const ResFileRefNum iBundle = static_cast<ResFileRefNum>(t[0].iRessource);
    EXPECT_NE(iBundle, iAvant);
    for (const stAppel& a : t) {
        if (a.iOpcode < 1000) {
            EXPECT_EQ(a.iRessource, iBundle) << "opcode " << a.iOpcode;
        }
    }
    EXPECT_EQ(CurResFile(), iAvant);
    // The journal: every set of the bundle's map is followed by the restore
    // of the file that was current.
    long nPaires = 0;
    for (long i = 0; i + 1 < JournalRessourcesNombre(); ++i) {
        stOperationRessources a{}, b{};
        JournalRessourcesLit(i, &a);
        JournalRessourcesLit(i + 1, &b);
        if (a.iOperation != kUtilisation || a.iFichier != iBundle) continue;
        if (b.iOperation == kUtilisation && b.iFichier == a.iPrecedent && b.iPrecedent == iBundle) ++nPaires;
    }
    EXPECT_GE(nPaires, 4);
}

// ---- Status codes ---------------------------------------------------------------

TEST_F(AuDouble, CodesDeStatut) {
    CUnite u;
    ASSERT_EQ(u.Initialise(), noErr);
    AudioUnit a = u.Unite();
    UInt32 taille = 0;
    Boolean modifiable = 0;
    AudioUnitParameterID ids[152];
    UInt32 t = sizeof ids;
    AudioUnitParameterInfo info{};
    UInt32 ti = sizeof info;
    CFPropertyListRef etat = nullptr;
    UInt32 te = sizeof etat;
    struct stCas {
        const char* sNom;
        OSStatus iObtenu;
        OSStatus iAttendu;
    } cas[] = {
        {"list, group scope", AudioUnitGetProperty(a, kAudioUnitProperty_ParameterList, kAudioUnitScope_Group, 0, ids, &t),
         kAudioUnitErr_InvalidScope},
        {"list size, group scope",
         AudioUnitGetPropertyInfo(a, kAudioUnitProperty_ParameterList, kAudioUnitScope_Group, 0, &taille, &modifiable),
         kAudioUnitErr_InvalidScope},
        {"information, group scope",
         AudioUnitGetProperty(a, kAudioUnitProperty_ParameterInfo, kAudioUnitScope_Group, 3, &info, &ti),
         kAudioUnitErr_InvalidScope},
        {"information on 152",
         AudioUnitGetProperty(a, kAudioUnitProperty_ParameterInfo, kAudioUnitScope_Global, 152, &info, &ti),
         kAudioUnitErr_InvalidPropertyValue},
        {"value strings", AudioUnitGetProperty(a, kAudioUnitProperty_ParameterValueStrings, kAudioUnitScope_Global, 3,
                                                &etat, &te),
         kAudioUnitErr_InvalidProperty},
        {"set 152", AudioUnitSetParameter(a, 152, kAudioUnitScope_Global, 0, 0.5f, 0), kAudioUnitErr_InvalidPropertyValue},
        {"null save destination",
         AudioUnitGetProperty(a, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, nullptr, &te),
         kAudioUnitErr_InvalidParameter},
    };
    for (const stCas& c : cas) EXPECT_EQ(c.iObtenu, c.iAttendu) << c.sNom;
    CFPropertyListRef nul = nullptr;
    EXPECT_EQ(AudioUnitSetProperty(a, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &nul, sizeof nul),
              kAudioUnitErr_InvalidParameter);
}

TEST_F(AuDouble, OuvertureSansMemoireEtEntreeQuiRefuse) {
    CUnite u(false);
    ComposantRefuseAllocations(1);
    EXPECT_FALSE(u.mode.Ouvre());
    EXPECT_EQ(u.mode.Unite(), nullptr);
    EXPECT_NE(u.mode.Erreur().find("-108"), std::string::npos) << u.mode.Erreur();
    ASSERT_TRUE(u.mode.Ouvre());
    // An entry that answers null: failed initialisation, again later.
    d().FixeRefus(1);
    EXPECT_EQ(u.Initialise(), kAudioUnitErr_FailedInitialization);
    d().FixeRefus(0);
    EXPECT_EQ(u.Initialise(), kAudioUnitErr_FailedInitialization);
    float g[16], dr[16];
    std::fill(g, g + 16, 7.0f);
    std::fill(dr, dr + 16, 7.0f);
    EXPECT_EQ(u.RendsDeuxTampons(g, dr, 16), noErr);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(g[i] + dr[i], 0.0f);
    // A new unit reaches the plug-in.
    CUnite v;
    EXPECT_EQ(v.Initialise(), noErr);
    // An entry whose instance ran out of memory says so through errno: the
    // unit answers as for its own memory; a refusal stays a failed
    // initialisation.
    const struct {
        std::int32_t iRefus;
        OSStatus iAttendu;
    } tCas[] = {{kDoubleRefusMemoire, memFullErr}, {1, kAudioUnitErr_FailedInitialization}};
    for (const auto& c : tCas) {
        CUnite w;
        d().FixeRefus(c.iRefus);
        EXPECT_EQ(w.Initialise(), c.iAttendu) << c.iRefus;
        d().FixeRefus(0);
    }
}
