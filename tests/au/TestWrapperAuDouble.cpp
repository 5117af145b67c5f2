// The wrapper against the VST test double, through the unit's entry as the
// driver plays it: lifecycle, status codes, the host callback, rendering,
// MIDI, parameters, properties and state.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <atomic>
#include <functional>
#include <thread>

#include "BancAu.h"
#include "DoubleAu.h"
#include "support/CompteurAllocations.h"

using namespace banc_au;
using double_vst::stAppel;

namespace {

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

stEnvDouble& Env() {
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

}  // namespace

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

// ---- Host callback ----------------------------------------------------------------

TEST_F(AuDouble, RappelHotePendantLEntree) {
    CUnite u;
    ASSERT_EQ(u.Initialise(), noErr);
    ASSERT_GE(d().NombreEntrees(), 1);
    double_vst::stEntree e{};
    ASSERT_EQ(d().LitEntree(d().NombreEntrees() - 1, &e), 1);
    EXPECT_EQ(e.iVersion, 7);
    EXPECT_EQ(e.iIdCourant, 0x41415348);
    EXPECT_EQ(e.bUtilisateurNul, 1);
    // Requests that need the unit answer 0 while its user field is null.
    EXPECT_EQ(e.iTempsPendantEntree, 0);
    EXPECT_EQ(e.iAutomatePendantEntree, 0);
}

namespace {

struct stEcoute {
    int iValeurs = 0, iDebuts = 0, iFins = 0;
    AudioUnitParameterID iDernier = 0;
    float fValeur = 0.0f;
};

void Ecoute(void* p, void*, const AudioUnitEvent* ev, UInt64, AudioUnitParameterValue v) {
    stEcoute& e = *static_cast<stEcoute*>(p);
    if (ev->mEventType == kAudioUnitEvent_ParameterValueChange) {
        ++e.iValeurs;
        e.fValeur = v;
    } else if (ev->mEventType == kAudioUnitEvent_BeginParameterChangeGesture) {
        ++e.iDebuts;
    } else {
        ++e.iFins;
    }
    e.iDernier = ev->mArgument.mParameter.mParameterID;
}

// Runs one host callback of the double on the next processing call.
double_vst::stRappel Rappel(CDouble& d, CUnite& u, std::int32_t opcode, std::int32_t index = 0,
                            std::int64_t valeur = 0, float option = 0.0f) {
    d.AjouteRappel(double_vst::kDeclencheurProcess, opcode, index, valeur, option);
    float g[8], dr[8];
    u.RendsDeuxTampons(g, dr, 8);
    double_vst::stRappel r{};
    d.LitRappel(d.NombreRappels() - 1, &r);
    d.Reinitialise();
    return r;
}

}  // namespace

TEST_F(AuDouble, AutomationEtGestes) {
    CUnite u;
    ASSERT_EQ(u.Initialise(), noErr);
    stEcoute e;
    AUEventListenerRef ecouteur = nullptr;
    ASSERT_EQ(AUEventListenerCreate(&Ecoute, &e, &ecouteur), noErr);
    // Before the list was fetched the count is 0: ignored.
    EXPECT_EQ(Rappel(d(), u, 0, 5, 0, 0.25f).iReponse, 0);
    EXPECT_EQ(e.iValeurs, 0);
    ASSERT_EQ(u.mode.ListeParametres().size(), 152u);
    for (int index : {-1, 152, 1000}) {
        EXPECT_EQ(Rappel(d(), u, 0, index, 0, 0.25f).iReponse, 0) << index;
        EXPECT_EQ(Rappel(d(), u, 43, index).iReponse, 0) << index;
    }
    EXPECT_EQ(e.iValeurs + e.iDebuts + e.iFins, 0);
    Rappel(d(), u, 0, 14, 0, 0.25f);
    EXPECT_EQ(e.iValeurs, 1);
    EXPECT_EQ(e.iDernier, 14u);
    EXPECT_EQ(e.fValeur, 0.25f);
    float f = 0.0f;
    ASSERT_EQ(u.mode.LitParametre(14, f), noErr);
    EXPECT_EQ(f, 0.25f);
    Rappel(d(), u, 43, 151);
    Rappel(d(), u, 44, 151);
    EXPECT_EQ(e.iDebuts, 1);
    EXPECT_EQ(e.iFins, 1);
    EXPECT_EQ(e.iDernier, 151u);
    EXPECT_EQ(e.iValeurs, 1);
    AUListenerDispose(ecouteur);
}

TEST_F(AuDouble, TempsSelonLesRappelsDeLHote) {
    CUnite u;
    ASSERT_EQ(u.Initialise(), noErr);
    u.transport.dTempo = 90.0;
    u.transport.dPosition = 88200.0;
    u.transport.dFreqEch = 44100.0;
    // No tempo callback: 0, flags 0.
    ASSERT_EQ(u.mode.DonneRappelsTemps(false, true, true), noErr);
    double_vst::stRappel r = Rappel(d(), u, 7);
    EXPECT_EQ(r.iReponse, 0);
    // Tempo only: 0x600, samplePos untouched.
    ASSERT_EQ(u.mode.DonneRappelsTemps(true, false, false), noErr);
    r = Rappel(d(), u, 7);
    ASSERT_EQ(r.bTemps, 1);
    EXPECT_EQ(r.temps.flags, 0x600);
    EXPECT_EQ(r.temps.tempo, 90.0);
    const double dPosAvant = r.temps.samplePos;
    // With a playing transport: 0x602 and samplePos.
    ASSERT_EQ(u.mode.DonneRappelsTemps(true, true, false), noErr);
    u.transport.bLecture = true;
    r = Rappel(d(), u, 7);
    EXPECT_EQ(r.temps.flags, 0x602);
    EXPECT_EQ(r.temps.samplePos, u.transport.dPosition);
    EXPECT_NE(r.temps.samplePos, dPosAvant == u.transport.dPosition ? -1.0 : dPosAvant);
    // Musical time: + 0x2800, 4/4 and the bar start.
    ASSERT_EQ(u.mode.DonneRappelsTemps(true, true, true), noErr);
    r = Rappel(d(), u, 7);
    EXPECT_EQ(r.temps.flags, 0x602 | 0x2800);
    EXPECT_EQ(r.temps.timeSigNumerator, 4);
    EXPECT_EQ(r.temps.timeSigDenominator, 4);
    EXPECT_EQ(r.temps.barStartPos, u.transport.DebutMesure());
    // A NaN tempo: no record.
    u.transport.dTempo = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(Rappel(d(), u, 7).iReponse, 0);
}

// The vendor string: exactly nine bytes, the next one untouched.
TEST_F(AuDouble, ChaineDuFabricantNeufOctets) {
    CUnite u;
    ASSERT_EQ(u.Initialise(), noErr);
    const double_vst::stRappel r = Rappel(d(), u, 32);
    EXPECT_EQ(r.iReponse, 0);
    EXPECT_EQ(std::memcmp(r.tampon, "VORA-lab\0", 9), 0);
    EXPECT_EQ(r.tampon[9], double_vst::kOctetGarde);
    // Requests the callback does not know answer 0.
    EXPECT_EQ(Rappel(d(), u, 16).iReponse, 0);
    EXPECT_EQ(Rappel(d(), u, 37).iReponse, 0);
}

TEST_F(AuDouble, DemandesDeTailleBornees) {
    CUnite u;
    ASSERT_EQ(u.Initialise(), noErr);
    WrapperAu* w = u.Objet();
    ASSERT_NE(w, nullptr);
    Rappel(d(), u, 15, 640, 480);
    EXPECT_EQ(w->LargeurEditeur(), 640);
    EXPECT_EQ(w->HauteurEditeur(), 480);
    for (auto p : {std::pair<int, long>{0, 480}, {640, 0}, {32768, 480}, {640, 40000}, {-3, 480}}) {
        Rappel(d(), u, 15, p.first, p.second);
        EXPECT_EQ(w->LargeurEditeur(), 640);
        EXPECT_EQ(w->HauteurEditeur(), 480);
    }
}

// ---- Render -----------------------------------------------------------------------

// The double's left output holds call * 4096 + frame.
TEST_F(AuDouble, RenduEntrelaceEnTranchesEtDeuxTamponsEnUnAppel) {
    CUnite u;
    ASSERT_EQ(u.Initialise(), noErr);
    std::vector<float> t(2 * 2500, 9.0f);
    ASSERT_EQ(u.RendsEntrelace(t.data(), 2500), noErr);
    const auto p = d().Appels(double_vst::kOpProcess);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].iValeur, 1024);
    EXPECT_EQ(p[1].iValeur, 1024);
    EXPECT_EQ(p[2].iValeur, 452);
    // Interleaved back, left then right: call 2's frame 0 sits at 1024.
    const float fBase = t[0] - 0.0f;
    EXPECT_EQ(t[2 * 1023], fBase + 1023.0f);
    EXPECT_EQ(t[2 * 1024], fBase + 4096.0f);
    EXPECT_EQ(t[2 * 2499], fBase + 2.0f * 4096.0f + 451.0f);
    EXPECT_LT(t[1], 0.0f);
    d().Reinitialise();
    std::vector<float> g(2500), dr(2500);
    ASSERT_EQ(u.RendsDeuxTampons(g.data(), dr.data(), 2500), noErr);
    const auto q = d().Appels(double_vst::kOpProcess);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].iValeur, 2500);
    EXPECT_EQ(g[2499] - g[0], 2499.0f);
}

TEST_F(AuDouble, DispositionsRefuseesNEcriventRien) {
    CUnite u;
    ASSERT_EQ(u.Initialise(), noErr);
    std::vector<float> a(4096, 5.0f), b(4096, 5.0f), c(4096, 5.0f);
    AudioTimeStamp ts{};
    struct stCas {
        const char* sNom;
        UInt32 nTampons;
        UInt32 canaux;
        UInt32 octets;
    } cas[] = {
        {"one mono buffer", 1, 1, 4096 * 4},
        {"three buffers", 3, 1, 4096 * 4},
        {"interleaved buffer too small", 1, 2, 512 * 2 * 4 - 4},
        {"two buffers too small", 2, 1, 512 * 4 - 4},
    };
    for (const stCas& k : cas) {
        AudioBufferListN<3> l{};
        l.mNumberBuffers = k.nTampons;
        float* p[3] = {a.data(), b.data(), c.data()};
        for (UInt32 i = 0; i < 3; ++i) l.mBuffers[i] = {k.canaux, k.octets, p[i]};
        AudioUnitRenderActionFlags f = 0;
        EXPECT_EQ(AudioUnitRender(u.Unite(), &f, &ts, 0, 512, l.Liste()), kAudioUnitErr_FormatNotSupported) << k.sNom;
    }
    for (std::size_t i = 0; i < 4096; ++i) ASSERT_TRUE(a[i] == 5.0f && b[i] == 5.0f && c[i] == 5.0f) << i;
    EXPECT_TRUE(d().Appels(double_vst::kOpProcess).empty());
    AudioUnitRenderActionFlags f = 0;
    EXPECT_EQ(AudioUnitRender(u.Unite(), &f, &ts, 0, 512, nullptr), kErrAutreEchec);
}

TEST_F(AuDouble, DrapeauxRendusCommeVenus) {
    CUnite u;
    ASSERT_EQ(u.Initialise(), noErr);
    std::vector<float> g(256), dr(256), t(512);
    for (UInt32 f : {0u, 0x10u, 0x4u}) {
        EXPECT_EQ(u.RendsDeuxTampons(g.data(), dr.data(), 256, f), noErr);
        EXPECT_EQ(u.iDrapeaux, f);
        EXPECT_EQ(u.RendsEntrelace(t.data(), 256, f), noErr);
        EXPECT_EQ(u.iDrapeaux, f);
    }
}

TEST_F(AuDouble, SansPlugInLesDeuxDispositionsRendentDesZeros) {
    // Before Initialize, and for a unit whose plug-in never loaded.
    CUnite u;
    std::vector<float> g(300, 3.0f), dr(300, 3.0f), t(600, 3.0f);
    ASSERT_EQ(u.RendsDeuxTampons(g.data(), dr.data(), 300), noErr);
    ASSERT_EQ(u.RendsEntrelace(t.data(), 300), noErr);
    for (float x : g) EXPECT_EQ(x, 0.0f);
    for (float x : dr) EXPECT_EQ(x, 0.0f);
    for (float x : t) EXPECT_EQ(x, 0.0f);
    d().FixeRefus(1);
    ASSERT_EQ(u.Initialise(), kAudioUnitErr_FailedInitialization);
    std::fill(t.begin(), t.end(), 3.0f);
    ASSERT_EQ(u.RendsEntrelace(t.data(), 300), noErr);
    for (float x : t) EXPECT_EQ(x, 0.0f);
}

// ---- MIDI --------------------------------------------------------------------------

namespace {

struct stOctets {
    int s, d1, d2;
};

stOctets Octets(const double_vst::stEvenement& e) {
    return {static_cast<unsigned char>(e.evenement.midiData[0]), static_cast<unsigned char>(e.evenement.midiData[1]),
            static_cast<unsigned char>(e.evenement.midiData[2])};
}

}  // namespace

TEST_F(AuDouble, OctetsDesCinqOperations) {
    CUnite u;
    ASSERT_EQ(u.Initialise(), noErr);
    AudioUnit a = u.Unite();
    NoteInstanceID id = 999;
    MusicDeviceNoteParams p{2, 60.7f, 100.2f};
    EXPECT_EQ(MusicDeviceStartNote(a, 0, 3, &id, 0, &p), noErr);
    EXPECT_EQ(id, 60u);  // the note number sent stops that note
    EXPECT_EQ(MusicDeviceStopNote(a, 3, id, 0), noErr);
    MusicDeviceNoteParams p19{2, 61.0f, 90.0f};
    EXPECT_EQ(MusicDeviceStartNote(a, 0, 19, &id, 0, &p19), noErr);
    MusicDeviceNoteParams haut{2, 200.0f, -4.0f};
    EXPECT_EQ(MusicDeviceStartNote(a, 0, 0, &id, 0, &haut), noErr);
    EXPECT_EQ(id, 127u);
    MusicDeviceNoteParams nan{2, std::numeric_limits<float>::quiet_NaN(), 100.0f};
    EXPECT_EQ(MusicDeviceStartNote(a, 0, 0, &id, 0, &nan), kAudioUnitErr_InvalidParameter);
    EXPECT_EQ(MusicDeviceMIDIEvent(a, 0x95, 64, 101, 0), noErr);   // note-on
    EXPECT_EQ(MusicDeviceMIDIEvent(a, 0x85, 64, 77, 0), noErr);    // note-off: velocity 0
    EXPECT_EQ(MusicDeviceMIDIEvent(a, 0x92, 65, 0, 0), noErr);     // zero-velocity note-on: note-off
    EXPECT_EQ(MusicDeviceMIDIEvent(a, 0xB1, 1, 127, 0), noErr);    // other: status + channel
    EXPECT_EQ(MusicDeviceMIDIEvent(a, 0xE0, 0xFF, 0x80, 0), noErr);  // data bytes masked
    EXPECT_NE(MusicDeviceMIDIEvent(a, 0x40, 1, 1, 0), noErr);      // not a status byte
    std::vector<float> g(64), dr(64);
    ASSERT_EQ(u.RendsDeuxTampons(g.data(), dr.data(), 64), noErr);
    const stOctets attendus[] = {{0x93, 60, 100}, {0x80, 60, 0}, {0x93, 61, 90}, {0x90, 127, 0},
                                 {0x95, 64, 101}, {0x85, 64, 0}, {0x82, 65, 0},  {0xB1, 1, 127},
                                 {0xE0, 0x7F, 0}};
    const auto e = d().Evenements();
    ASSERT_EQ(e.size(), std::size(attendus));
    for (std::size_t k = 0; k < e.size(); ++k) {
        const stOctets o = Octets(e[k]);
        EXPECT_EQ(o.s, attendus[k].s) << k;
        EXPECT_EQ(o.d1, attendus[k].d1) << k;
        EXPECT_EQ(o.d2, attendus[k].d2) << k;
    }
    // One 32-byte event per request, with the fields as sent.
    const auto r = d().Appels(kEffProcessEvents);
    ASSERT_EQ(r.size(), e.size());
    for (const stAppel& c : r) EXPECT_EQ(c.iTaille, 32);
    const VstMidiEvent& m = e[0].evenement;
    EXPECT_EQ(m.type, kVstMidiType);
    EXPECT_EQ(m.byteSize, 24);
    EXPECT_EQ(m.flags + m.noteLength + m.noteOffset + m.midiData[3] + m.detune + m.noteOffVelocity + m.reserved1 +
                  m.reserved2,
              0);
}

// In an interleaved block of 2500 frames, events reach the calls that hold
// them, in order, on the render thread.
TEST_F(AuDouble, EvenementsDansLAppelDeLeurDecalage) {
    CUnite u;
    ASSERT_EQ(u.Initialise(), noErr);
    const UInt32 tDecalages[] = {0, 1023, 1024, 1500, 2499, 3000};
    for (int k = 0; k < 6; ++k) ASSERT_EQ(MusicDeviceMIDIEvent(u.Unite(), 0x90, 60 + k, 100, tDecalages[k]), noErr);
    EXPECT_TRUE(d().Evenements().empty()) << "nothing before the render";
    std::vector<float> t(5000);
    std::uint64_t iFilRendu = 0;
    std::thread rendu([&] {
        u.RendsEntrelace(t.data(), 2500);
        iFilRendu = static_cast<std::uint64_t>(pthread_self());
    });
    rendu.join();
    const auto e = d().Evenements();
    ASSERT_EQ(e.size(), 6u);
    const int attendus[6][2] = {{0, 0}, {0, 1023}, {1, 0}, {1, 476}, {2, 451}, {2, 451}};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(e[k].iAppelProcess - e[0].iAppelProcess, attendus[k][0]) << k;
        EXPECT_EQ(e[k].evenement.deltaFrames, attendus[k][1]) << k;
        EXPECT_EQ(Octets(e[k]).d1, 60 + k);
        EXPECT_EQ(e[k].iFil, iFilRendu);
    }
}

// The ring holds 4095 waiting events; past them a note-on is refused, while
// a note-off is kept and reaches the plug-in after the others, at the
// block's last frame.
TEST_F(AuDouble, AnneauPleinRefuseLaNoteEnTropEtGardeLeRelachement) {
    constexpr int kPlaces = 4095;
    CUnite u;
    ASSERT_EQ(u.Initialise(), noErr);
    for (int k = 0; k < kPlaces; ++k) ASSERT_EQ(MusicDeviceMIDIEvent(u.Unite(), 0x90, k & 0x7F, 1, 0), noErr) << k;
    EXPECT_NE(MusicDeviceMIDIEvent(u.Unite(), 0x90, 5, 1, 0), noErr);
    EXPECT_EQ(MusicDeviceMIDIEvent(u.Unite(), 0x80, 5, 0, 0), noErr);
    std::vector<float> g(16), dr(16);
    u.RendsDeuxTampons(g.data(), dr.data(), 16);
    const auto e = d().Evenements();
    ASSERT_EQ(e.size(), static_cast<std::size_t>(kPlaces) + 1);
    for (int k = 0; k < kPlaces; ++k) EXPECT_EQ(Octets(e[static_cast<std::size_t>(k)]).d1, k & 0x7F);
    EXPECT_EQ(Octets(e.back()).d1, 5);
    EXPECT_EQ(static_cast<unsigned char>(e.back().evenement.midiData[0]), 0x80);
    EXPECT_EQ(e.back().evenement.deltaFrames, 15);
}

// No heap allocation in the process across Render, MIDI and the ring's drain.
TEST_F(AuDouble, RenduEtMidiNAllouentRien) {
    CUnite u;
    ASSERT_EQ(u.Initialise(), noErr);
    std::vector<float> t(2 * 2500), g(2500), dr(2500);
    u.RendsEntrelace(t.data(), 2500);
    u.RendsDeuxTampons(g.data(), dr.data(), 2500);
    CCompteurAllocations compteur;
    for (int k = 0; k < 20; ++k) {
        MusicDeviceMIDIEvent(u.Unite(), 0x90, 60, 100, static_cast<UInt32>(k * 131));
        MusicDeviceMIDIEvent(u.Unite(), 0xB0, 1, 64, static_cast<UInt32>(k * 171));
        u.RendsEntrelace(t.data(), 2500);
        MusicDeviceMIDIEvent(u.Unite(), 0x80, 60, 0, 10);
        u.RendsDeuxTampons(g.data(), dr.data(), 2500);
    }
    EXPECT_EQ(compteur.Nombre(), 0u);
}

// ---- Parameters and properties ----------------------------------------------------------

TEST_F(AuDouble, ListeInformationsEtValeurs) {
    const std::string sLong(200, 'x');
    d().FixeNomParametre(7, "Cutoff");
    d().FixeNomParametre(9, sLong.c_str());
    CUnite u;
    ASSERT_EQ(u.Initialise(), noErr);
    UInt32 taille = 0;
    Boolean modifiable = 1;
    ASSERT_EQ(AudioUnitGetPropertyInfo(u.Unite(), kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0, &taille,
                                       &modifiable),
              noErr);
    EXPECT_EQ(taille, 608u);
    const auto ids = u.mode.ListeParametres();
    ASSERT_EQ(ids.size(), 152u);
    for (UInt32 i = 0; i < 152; ++i) EXPECT_EQ(ids[i], i);
    AudioUnitParameterInfo info{};
    ASSERT_EQ(u.mode.InfoParametre(7, info), noErr);
    EXPECT_STREQ(info.name, "Cutoff");
    EXPECT_EQ(info.minValue, 0.0f);
    EXPECT_EQ(info.maxValue, 1.0f);
    EXPECT_EQ(info.defaultValue, 0.0f);
    EXPECT_EQ(info.flags, 0xC0000000u);
    EXPECT_EQ(info.unit, kAudioUnitParameterUnit_Generic);
    std::memset(&info, 'Q', sizeof info);
    ASSERT_EQ(u.mode.InfoParametre(9, info), noErr);
    EXPECT_EQ(std::strlen(info.name), sizeof(info.name) - 1);
    EXPECT_EQ(std::string(info.name), sLong.substr(0, sizeof(info.name) - 1));
    const std::pair<UInt32, float> tValeurs[] = {{0, 0.0f}, {14, 0.25f}, {75, 1.0f}, {151, 0.123456f}};
    for (const auto& p : tValeurs) {
        ASSERT_EQ(u.mode.EcritParametre(p.first, p.second), noErr);
        float f = -1.0f;
        ASSERT_EQ(u.mode.LitParametre(p.first, f), noErr);
        EXPECT_EQ(f, p.second) << p.first;
    }
}

TEST_F(AuDouble, ProprietesVueEtObjet) {
    CUnite u;
    ASSERT_EQ(u.Initialise(), noErr);
    UInt32 taille = 0;
    Boolean modifiable = 1;
    ASSERT_EQ(AudioUnitGetPropertyInfo(u.Unite(), kAudioUnitProperty_CocoaUI, kAudioUnitScope_Global, 0, &taille,
                                       &modifiable),
              noErr);
    EXPECT_EQ(taille, 16u);
    EXPECT_EQ(modifiable, 0);
    AudioUnitCocoaViewInfo vue{};
    UInt32 t = sizeof vue;
    ASSERT_EQ(AudioUnitGetProperty(u.Unite(), kAudioUnitProperty_CocoaUI, kAudioUnitScope_Global, 0, &vue, &t), noErr);
    char tChemin[1024];
    ASSERT_TRUE(CFURLGetFileSystemRepresentation(vue.mCocoaAUViewBundleLocation, 1, reinterpret_cast<UInt8*>(tChemin),
                                                 sizeof tChemin));
    EXPECT_EQ(std::filesystem::path(tChemin), std::filesystem::path(std::string(kArbreBuild) + "/VORA-lab/AU/" +
                                                                     identite_au::kBundleAu));
    EXPECT_STREQ(CFStringGetCStringPtr(vue.mCocoaAUViewClass[0], kCFStringEncodingUTF8), "VstGuiCocoaInterface_VORA3_I");
    CFRelease(vue.mCocoaAUViewBundleLocation);
    CFRelease(vue.mCocoaAUViewClass[0]);
    for (AudioUnitScope s : {kAudioUnitScope_Global, kAudioUnitScope_Output, kAudioUnitScope_Group})
        for (AudioUnitElement e : {0u, 5u}) {
            taille = 0;
            modifiable = 1;
            ASSERT_EQ(AudioUnitGetPropertyInfo(u.Unite(), 64100, s, e, &taille, &modifiable), noErr);
            EXPECT_EQ(taille, 8u);
            EXPECT_EQ(modifiable, 0);
            void* p = nullptr;
            UInt32 t8 = 8;
            ASSERT_EQ(AudioUnitGetProperty(u.Unite(), 64100, s, e, &p, &t8), noErr);
            EXPECT_EQ(p, GetComponentInstanceStorage(u.Unite()));
        }
}

TEST_F(AuDouble, ResetEnvoieLaRequeteMoins4) {
    CUnite avant;
    EXPECT_EQ(AudioUnitReset(avant.Unite(), kAudioUnitScope_Global, 0), noErr);
    EXPECT_EQ(d().NombreAppels(), 0);
    CUnite u;
    ASSERT_EQ(u.Initialise(), noErr);
    d().Reinitialise();
    EXPECT_EQ(AudioUnitReset(u.Unite(), kAudioUnitScope_Global, 0), noErr);
    const auto t = d().Tous();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].iOpcode, -4);
}

// ---- State ---------------------------------------------------------------------------

namespace {

CFPropertyListRef Sauve(CUnite& u, OSStatus& r) {
    CFPropertyListRef p = nullptr;
    UInt32 t = sizeof p;
    r = AudioUnitGetProperty(u.Unite(), kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &p, &t);
    return p;
}

OSStatus Restaure(CUnite& u, CFPropertyListRef p) {
    return AudioUnitSetProperty(u.Unite(), kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &p, sizeof p);
}

CFMutableDictionaryRef Dictionnaire() {
    return CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
}

}  // namespace

TEST_F(AuDouble, SauvegardeSelonLeChunk) {
    CUnite u;
    ASSERT_EQ(u.Initialise(), noErr);
    const unsigned char octets[5] = {1, 2, 3, 250, 0};
    d().FixeChunk(5, 0, octets, 5);
    OSStatus r = 0;
    CFPropertyListRef p = Sauve(u, r);
    ASSERT_EQ(r, noErr);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(CFGetTypeID(p), CFDictionaryGetTypeID());
    EXPECT_EQ(CFDictionaryGetCount(static_cast<CFDictionaryRef>(p)), 1);
    CFDataRef v = static_cast<CFDataRef>(CFDictionaryGetValue(static_cast<CFDictionaryRef>(p), CFSTR("data")));
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(CFGetTypeID(v), CFDataGetTypeID());
    ASSERT_EQ(CFDataGetLength(v), 5);
    EXPECT_EQ(std::memcmp(CFDataGetBytePtr(v), octets, 5), 0);
    CFRelease(p);
    // Count 0: the base's dictionary, without "data".
    d().FixeChunk(0, 0, octets, 5);
    p = Sauve(u, r);
    ASSERT_EQ(r, noErr);
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(CFDictionaryContainsKey(static_cast<CFDictionaryRef>(p), CFSTR("data")));
    EXPECT_GT(CFDictionaryGetCount(static_cast<CFDictionaryRef>(p)), 0);
    CFRelease(p);
    // Negative count, null chunk: null and -1.
    for (auto c : {std::pair<int, int>{-3, 0}, {5, 1}}) {
        d().FixeChunk(c.first, c.second, octets, 5);
        p = reinterpret_cast<CFPropertyListRef>(0x1);
        UInt32 t = sizeof p;
        EXPECT_EQ(AudioUnitGetProperty(u.Unite(), kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &p, &t),
                  kErrAutreEchec);
        EXPECT_EQ(p, nullptr);
    }
}

TEST_F(AuDouble, RestaurationSelonLaValeurData) {
    CUnite u;
    ASSERT_EQ(u.Initialise(), noErr);
    d().Reinitialise();
    CFMutableDictionaryRef sans = Dictionnaire();
    CFDictionarySetValue(sans, CFSTR("name"), CFSTR("x"));
    EXPECT_EQ(Restaure(u, sans), noErr);
    CFMutableDictionaryRef chaine = Dictionnaire();
    CFDictionarySetValue(chaine, CFSTR("data"), CFSTR("abc"));
    EXPECT_EQ(Restaure(u, chaine), kErrAutreEchec);
    CFMutableDictionaryRef vide = Dictionnaire();
    CFDataRef dv = CFDataCreate(nullptr, nullptr, 0);
    CFDictionarySetValue(vide, CFSTR("data"), dv);
    EXPECT_EQ(Restaure(u, vide), noErr);
    EXPECT_TRUE(d().Appels(kEffSetChunk).empty());
    const unsigned char octets[7] = {9, 8, 7, 6, 5, 4, 3};
    CFMutableDictionaryRef plein = Dictionnaire();
    CFDataRef dp = CFDataCreate(nullptr, octets, 7);
    CFDictionarySetValue(plein, CFSTR("data"), dp);
    EXPECT_EQ(Restaure(u, plein), noErr);
    const auto s = d().Appels(kEffSetChunk);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].iValeur, 7);
    unsigned char recu[16] = {};
    EXPECT_EQ(d().DernierChunkRecu(recu, sizeof recu), 7);
    EXPECT_EQ(std::memcmp(recu, octets, 7), 0);
    // Before Initialize, a restore initialises first.
    CUnite v;
    d().Reinitialise();
    EXPECT_EQ(Restaure(v, plein), noErr);
    const auto t = d().Tous();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].iOpcode, kEffEditGetRect);
    EXPECT_EQ(t[1].iOpcode, kEffSetSampleRate);
    EXPECT_EQ(t[2].iOpcode, kEffSetChunk);
    for (CFTypeRef o : {static_cast<CFTypeRef>(sans), static_cast<CFTypeRef>(chaine), static_cast<CFTypeRef>(vide),
                        static_cast<CFTypeRef>(dv), static_cast<CFTypeRef>(plein), static_cast<CFTypeRef>(dp)})
        CFRelease(o);
}

// No plug-in reachable: the bytes are kept, come back from SaveState, and
// reach the plug-in at the first successful Initialize.
TEST_F(AuDouble, EtatGardeSansPlugIn) {
    CUnite u;
    // Mono: Initialize fails and no link exists.
    const unsigned char octets[4] = {0xDE, 0xAD, 0xBE, 0xEF};
    CFMutableDictionaryRef dict = Dictionnaire();
    CFDataRef dd = CFDataCreate(nullptr, octets, 4);
    CFDictionarySetValue(dict, CFSTR("data"), dd);
    AudioStreamBasicDescription mono{44100.0, 1, kAudioFormatFlagIsNonInterleaved};
    ASSERT_EQ(AudioUnitSetProperty(u.Unite(), kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, &mono,
                                   sizeof mono),
              noErr);
    EXPECT_EQ(Restaure(u, dict), noErr);
    EXPECT_TRUE(d().Appels(kEffSetChunk).empty());
    OSStatus r = 0;
    CFPropertyListRef p = Sauve(u, r);
    ASSERT_EQ(r, noErr);
    ASSERT_NE(p, nullptr);
    CFDataRef v = static_cast<CFDataRef>(CFDictionaryGetValue(static_cast<CFDictionaryRef>(p), CFSTR("data")));
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(CFDataGetLength(v), 4);
    EXPECT_EQ(std::memcmp(CFDataGetBytePtr(v), octets, 4), 0);
    CFRelease(p);
    ASSERT_EQ(u.Initialise(), noErr);
    const auto t = d().Tous();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[2].iOpcode, kEffSetChunk);
    unsigned char recu[8] = {};
    EXPECT_EQ(d().DernierChunkRecu(recu, sizeof recu), 4);
    EXPECT_EQ(std::memcmp(recu, octets, 4), 0);
    CFRelease(dict);
    CFRelease(dd);
}

// A host thread on parameters, properties and state beside the render
// thread with MIDI delivered per the contract (run under the thread
// sanitizer by name).
TEST_F(AuDouble, ConcurrentRenduEtHote) {
    CUnite u;
    ASSERT_EQ(u.Initialise(), noErr);
    ASSERT_EQ(u.mode.ListeParametres().size(), 152u);
    std::atomic<bool> bFin{false};
    // The render goes on until the host thread has done some rounds too, so
    // the two always overlap, however the threads are scheduled.
    std::atomic<int> nHote{0};
    std::thread rendu([&] {
        std::vector<float> t(2 * 2048);
        for (int k = 0; k < 300 || nHote.load() < 20; ++k) {
            MusicDeviceMIDIEvent(u.Unite(), 0x90, 60 + (k % 12), 100, static_cast<UInt32>(k % 2048));
            u.RendsEntrelace(t.data(), 2048);
        }
        bFin.store(true);
    });
    int n = 0;
    while (!bFin.load()) {
        u.mode.EcritParametre(static_cast<UInt32>(n % 152), 0.5f);
        float f = 0.0f;
        u.mode.LitParametre(static_cast<UInt32>(n % 152), f);
        AudioUnitParameterInfo info{};
        u.mode.InfoParametre(static_cast<UInt32>(n % 152), info);
        std::vector<unsigned char> etat;
        u.mode.SauveEtat(etat);
        nHote.store(++n);
    }
    rendu.join();
    EXPECT_GE(n, 20);
}
