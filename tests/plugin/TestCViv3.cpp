#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "TestCViv3Essai.h"
#include "support/AppelsVst.h"
#include "plugin/CTableParametres.h"
#include "plugin/CViv3.h"
#include "presets/CFichierInformation.h"
#include "presets/CMarqueurModif.h"
#include "presets/UsineEmbarquee.h"
#include "support/Mesures.h"

namespace {

CInstanceEssai Instance(CMinuterie::eMode mode = CMinuterie::eMode::Manuel) {
    CInstanceEssai::stReglages r;
    r.iMode = mode;
    // A timer thread ticks at once: the patch is not laid under it.
    r.bPatch = mode == CMinuterie::eMode::Manuel;
    return CInstanceEssai(r);
}

float Rms(CViv3& p, int n, int iBloc = 441) {
    std::vector<float> g(static_cast<std::size_t>(iBloc)), d(static_cast<std::size_t>(iBloc));
    float* s[2] = {g.data(), d.data()};
    double e = 0.0;
    for (int k = 0; k < n; k += iBloc) {
        p.processReplacing(nullptr, s, iBloc);
        e = std::max(e, mesures::Rms(g));
    }
    return static_cast<float>(e);
}

}  // namespace

// Empty factory and user folders: the program catalogue is empty, so the
// start-up stops there: no timer, nothing built, silence whatever is played,
// the block holding the reset's defaults; the instance still closes cleanly.
TEST(Viv3Demarrage, CatalogueVideInstanceMuette) {
    CInstanceEssai::stReglages r;
    r.bUsine = false;
    CInstanceEssai p(r);
    EXPECT_EQ(p->DossierPreferencesTrouve(), 1);
    EXPECT_EQ(p->Bibliotheque().TailleCatalogue(), 0);
    EXPECT_EQ(p->EstConstruit(), 0);
    EXPECT_FALSE(p->MinuterieInstallee());
    EXPECT_FALSE(p->TicMinuterie());
    EXPECT_EQ(p->Chunk()->fVersion, 3.0f);
    EXPECT_EQ(p->Chunk()->fSelectionGroupe1, 1.0f) << "the defaults of the reset";
    EXPECT_EQ(p->Chunk()->mProgrammeA.mInfo.iNumeroPreset, 0) << "no preset loaded";
    p->Moteur().TraitementNoteMidi(60, 1, 100);
    EXPECT_EQ(Rms(*p, 4410), 0.0f);
    p.Ferme();
}

// Without any preferences folder (no home at all) the start-up resets the
// programs through the block, which is allocated before; the factory set
// still starts the instance, with no user folder to write into.
TEST(Viv3Demarrage, SansDossierDePreferences) {
    CEnvironnementPresets env;
    ASSERT_EQ(CDossiersPresets::InstalleUsineEmbarquee(env.Usine()), 0);
    stCrochetDossiers c;
    c.bSansMaison = true;
    c.bUsine = true;
    c.sUsine = env.Usine();
    CDossiersSysteme::FixeCrochet(c);
    stOptionsViv3 o;
    o.iModeMinuterie = CMinuterie::eMode::Manuel;
    auto p = std::make_unique<CViv3>(nullptr, o);
    EXPECT_EQ(p->DossierPreferencesTrouve(), 0);
    EXPECT_EQ(p->Bibliotheque().DossierUtilisateur(), "");
    EXPECT_EQ(p->EstConstruit(), 1);
    EXPECT_EQ(p->Chunk()->mProgrammeA.mInfo.iUsine, 1) << "factory preset 0";
    p.reset();
    EXPECT_FALSE(ExisteFichier(env.sRacine + "/prefs/VORA-lab")) << "nothing written anywhere";
}

// The start-up order's results: preset 0 of the factory set in both
// programs, A selected, 188/189 at 3 and 1, a timer, inside a fade with the
// re-application due, the browser on preset 0 and the program-change group
// taken from it.
TEST(Viv3Demarrage, EtatApresConstruction) {
    CInstanceEssai::stReglages r;
    r.bPatch = false;
    CInstanceEssai p(r);
    ASSERT_EQ(p->EstConstruit(), 1);
    EXPECT_TRUE(p->MinuterieInstallee());
    const ZoneChunk_3_0& z = *p->Chunk();
    EXPECT_EQ(z.fSelecteurAB, 0.0f);
    EXPECT_EQ(z.fSelectionGroupe1, 3.0f);
    EXPECT_EQ(z.fSelectionGroupe2, 1.0f);
    EXPECT_EQ(z.fPopUpActive, 1.0f);
    EXPECT_EQ(z.fGuiFollowPreset, 1.0f);
    EXPECT_EQ(z.fOscAsFreq, 0.0f);
    // The program is applied before the first sample: no start-up fade.
    EXPECT_FALSE(p->Fondu().Actif());
    EXPECT_EQ(p->Fondu().Reprogrammation(), 0);
    EXPECT_EQ(p->TempoHote(), 120.0);
    EXPECT_EQ(p->ChargementProgramme(), 0);
    // Preset 0 as its information file states it, in both programs.
    InfoPreset info;
    ASSERT_EQ(CFichierInformation::LectureInformationPreset(0, &info, p.env.Usine()), 0);
    for (const ParamProgramme_3_0* q : {&z.mProgrammeA, &z.mProgrammeB}) {
        EXPECT_STREQ(q->mInfo.sNomPreset, info.sNomPreset);
        EXPECT_EQ(q->mInfo.iUsine, 1);
        EXPECT_EQ(q->mInfo.iNumeroPreset, 0);
        EXPECT_EQ(q->mParametres.iModifie, 0);
    }
    EXPECT_EQ(std::memcmp(z.mProgrammeA.mParametres.fParametres, z.mProgrammeB.mParametres.fParametres,
                          sizeof z.mProgrammeA.mParametres.fParametres),
              0);
    EXPECT_EQ(p->Bibliotheque().TailleCatalogue(), NombreProgrammesUsine());
    int s = -1, t = -1, k = -1;
    p->Bibliotheque().PlaceCourante(s, t, k);
    EXPECT_EQ(p->Bibliotheque().SelectionPreset(s, t, k), 0) << "the browser on preset 0";
    // The host's program name is the preset's at the browser place.
    char sNom[64];
    p->getProgramName(sNom);
    EXPECT_EQ(std::string(sNom), std::string(info.sNomPreset).substr(0, 23));
    p->TicMinuterie();
    EXPECT_EQ(p->ChargementProgramme(), 0);
    EXPECT_EQ(p->Fondu().Reprogrammation(), 0);
}

// A default-settings file makes program A the default table's program,
// marked modified, while program B holds preset 0. The table is read from
// the file over the factory values.
TEST(Viv3Demarrage, FichierDeReglagesParDefaut) {
    CInstanceEssai::stReglages r;
    r.bPatch = false;
    CInstanceEssai p(r);
    const float fAvant = p->GetValeurDefaut(14);
    p->SetValeurDefaut(14, 0.3125f);  // rewrites "InitSettings"
    ASSERT_TRUE(ExisteFichier(p.env.Utilisateur() + "InitSettings"));
    p.Demarre(r);
    ASSERT_EQ(p->EstConstruit(), 1);
    const ZoneChunk_3_0& z = *p->Chunk();
    EXPECT_EQ(p->GetValeurDefaut(14), 0.3125f);
    EXPECT_EQ(z.mProgrammeA.mParametres.iModifie, 1);
    EXPECT_EQ(patch_usine::Valeur(const_cast<ParamProgramme_3_0&>(z.mProgrammeA), 14), 0.3125f);
    EXPECT_EQ(z.mProgrammeB.mInfo.iNumeroPreset, 0);
    EXPECT_EQ(z.mProgrammeB.mParametres.iModifie, 0);
    // An empty file: the factory table.
    EcritFichier(p.env.Utilisateur() + "InitSettings", "");
    p.Demarre(r);
    EXPECT_EQ(p->GetValeurDefaut(14), fAvant);
    EXPECT_EQ(p->Chunk()->mProgrammeA.mParametres.iModifie, 1);
}

// The settings files at start-up and shutdown: the options over the
// construction values, the controller map bound in index order and written
// back at shutdown.
TEST(Viv3Demarrage, OptionsEtCarteDesControleurs) {
    CInstanceEssai::stReglages r;
    r.bPatch = false;
    CInstanceEssai p(r);
    const std::string u = p.env.Utilisateur();
    // Its shutdown writes the controller map: the files are made after it.
    p.Ferme();
    EcritFichier(u + "options", "!POP_UP_ACTIVE#0#\n!FREQ_AS_BPM#1#\n");
    EcritFichier(u + "ControlMIDI", "PARAM5#7#\nPARAM9#7#\nPARAM151#127#\nPARAM152#3#\n");
    p.Demarre(r);
    EXPECT_EQ(p->Chunk()->fPopUpActive, 0.0f);
    EXPECT_EQ(p->Chunk()->fFreqAsBpm, 1.0f);
    EXPECT_EQ(p->MiroirFreqAsBpm(), 1);
    EXPECT_EQ(p->Chunk()->fGuiFollowPreset, 1.0f) << "absent options keep their values";
    EXPECT_EQ(p->GetControlMidi(5), 7);
    EXPECT_EQ(p->GetControlMidi(9), 7);
    EXPECT_EQ(p->GetControlMidi(151), 127);
    EXPECT_EQ(p->GetControlMidi(6), -1);
    EXPECT_EQ(p->ParametreControle(7, 0), 5);
    EXPECT_EQ(p->ParametreControle(7, 1), 9);
    EXPECT_EQ(p->ParametreControle(7, 2), -1);
    p->SetControlMidi(9, 20);
    EXPECT_EQ(p->ParametreControle(7, 1), -1) << "moved off its old controller";
    p.Ferme();
    const std::string s = LitFichier(u + "ControlMIDI");
    EXPECT_NE(s.find("PARAM5#7#\n"), std::string::npos);
    EXPECT_NE(s.find("PARAM9#20#\n"), std::string::npos);
    EXPECT_NE(s.find("PARAM6#-1#\n"), std::string::npos);
    EXPECT_EQ(std::count(s.begin(), s.end(), '\n'), 152);
}

// A controller takes at most 16 parameters; the 17th stays unbound.
TEST(Viv3Controleurs, SeizeParametresParControleur) {
    CInstanceEssai p;
    for (int i = 0; i < 17; ++i) p->SetControlMidi(i, 3);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(p->ParametreControle(3, i), i);
    EXPECT_EQ(p->GetControlMidi(16), -1);
    p->DeAllocationControlMIDI();
    EXPECT_EQ(p->GetControlMidi(0), -1);
    EXPECT_EQ(p->ParametreControle(3, 0), -1);
}

// A marker left behind by an earlier run is removed at start-up; another
// instance's change is learnt at the tenth tick, which scans again.
TEST(Viv3Demarrage, MarqueurDeModification) {
    CInstanceEssai::stReglages r;
    r.bPatch = false;
    CInstanceEssai p(r);
    const std::string u = p.env.Utilisateur();
    const int iAutre = (p->GetNumInstance() + 1) & 0x3FFFF;
    ASSERT_EQ(CMarqueurModif::Ecrit(u, iAutre), 0);
    p.Demarre(r);
    EXPECT_FALSE(ExisteFichier(u + "Modif"));
    // Another instance stores a preset and announces it.
    const int n = NombreProgrammesUsine();
    ASSERT_EQ(p->Bibliotheque().TailleCatalogue(), n);
    InfoPreset i{};
    CFichierInformation::Defauts(&i, 1000);
    std::strcpy(i.sNomPreset, "Other");
    std::strcpy(i.sNomBanque, "Bank");
    std::strcpy(i.sNomAuteur, "Ann");
    ASSERT_EQ(CFichierInformation::EcritureInformationPreset(u, i), 0);
    EcritFichier(u + "preset1000.prt", "");
    ASSERT_EQ(CMarqueurModif::Ecrit(u, iAutre), 0);
    for (int k = 0; k < 9; ++k) p->TicMinuterie();
    EXPECT_EQ(p->Bibliotheque().TailleCatalogue(), n);
    p->TicMinuterie();
    EXPECT_EQ(p->Bibliotheque().TailleCatalogue(), n + 1);
}

// Instance numbers come from the library's seeded source.
TEST(Viv3Instance, NumeroDeLaSourceDeLaBibliotheque) {
    CInstanceEssai a, b;
    EXPECT_NE(a->GetNumInstance(), b->GetNumInstance());
    EXPECT_LE(a->GetNumInstance(), 0x3FFFF);
}

// The fade in stream time, without any tick: half a second of fade-out, the
// re-application by the audio thread at its end (the engine restarted, the
// held note cut), half a second of fade-in.
TEST(Viv3Fondu, EnTempsDuFlux) {
    auto p = Instance();
    Rms(*p, 44100);
    p->Moteur().TraitementNoteMidi(69, 1, 100);
    ASSERT_GT(Rms(*p, 4410), 0.01f);
    p->setProgram(1);
    Rms(*p, 22050);
    EXPECT_TRUE(p->Fondu().EnAttente());
    EXPECT_EQ(p->Fondu().Reprogrammation(), 1);
    const float fApres = Rms(*p, 441);
    EXPECT_LT(fApres, 1e-3f) << "re-applied: the note is gone";
    EXPECT_EQ(p->Fondu().Reprogrammation(), 0);
    p->Moteur().TraitementNoteMidi(72, 1, 100);
    Rms(*p, 22050);
    EXPECT_FALSE(p->Fondu().Actif());
    EXPECT_GT(Rms(*p, 4410), 0.01f);
}

// One output buffer: channel 1 only; none: nothing written.
TEST(Viv3Traitement, UnOuAucunTamponDeSortie) {
    auto p = Instance();
    p->TicMinuterie();
    Rms(*p, 44100 * 2);
    p->Moteur().TraitementNoteMidi(69, 1, 100);
    std::vector<float> g(441, 7.0f);
    float* s[2] = {g.data(), nullptr};
    for (int k = 0; k < 20; ++k) p->processReplacing(nullptr, s, 441);
    EXPECT_GT(mesures::Rms(g), 0.01);
    EXPECT_EQ(p->SortiesUtilisees(), 1);
    p->processReplacing(nullptr, nullptr, 441);
    float* aucun[2] = {nullptr, nullptr};
    p->processReplacing(nullptr, aucun, 441);
}

TEST(Viv3Instance, NumerosDistinctsDansLeProcessus) {
    std::set<int> s;
    for (int k = 0; k < 1000; ++k) {
        const int n = CViv3::TireNumeroInstance();
        EXPECT_GE(n, 0);
        EXPECT_LE(n, 0x3FFFF);
        s.insert(n);
    }
    EXPECT_EQ(s.size(), 1000u);
}

// The timer thread ticking beside processing and MIDI: the plug-in's flags
// are atomics (run under ThreadSanitizer). A fixed number of blocks; at four
// places the audio thread waits for the timer's next tick, so the two
// threads overlap whatever their speeds.
TEST(Viv3Concurrent, MinuterieEtTraitement) {
    auto p = Instance(CMinuterie::eMode::Fil);
    ASSERT_TRUE(p->MinuterieInstallee());
    p->resume();
    std::vector<float> g(256), d(256);
    float* s[2] = {g.data(), d.data()};
    VstMidiEvent e = Midi(0, 0x90, 60, 100);
    VstEventsN<1> liste{};
    liste.numEvents = 1;
    liste.events[0] = reinterpret_cast<VstEvent*>(&e);
    int iNonFinis = 0;
    for (int k = 0; k < 800; ++k) {
        if (k % 200 == 100) {
            const long n = p->NombreTics();
            while (p->NombreTics() == n) std::this_thread::yield();
        }
        if (k % 50 == 0) p->processEvents(liste.Liste());
        if (k % 97 == 0) p->setProgram(k);
        p->processReplacing(nullptr, s, 256);
        for (float x : g) iNonFinis += std::isfinite(x) ? 0 : 1;
    }
    EXPECT_EQ(iNonFinis, 0);
}
