// The VST layer through a real plug-in module: the test instrument is loaded
// with dlopen exactly as a Linux host loads a plug-in (entry lookup, host
// callback, record checks) and driven through the record's entries only.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "plugin/TextesSynthTest.h"
#include "platform/hote/CHoteVst.h"
#include "platform/vst/ProprietesVst.h"
#include "SymbolesElf.h"
#include "support/AppelsVst.h"
#include "support/Mesures.h"

namespace {

using namespace textes_synth_test;

// Path of the test instrument's module; each load below opens this same file, both through the
// host class and through dlopen directly.
constexpr const char* kPlugin = VORA_PLUGIN_TEST;
// Four-character codes sent as the index of effVendorSpecific; the test instrument answers each
// one with a value that the tests below check.
constexpr VstInt32 kDemandeAppelsHote = CodeQuatreCar("Hote");
constexpr VstInt32 kDemandeEcho = CodeQuatreCar("Echo");
constexpr VstInt32 kDemandeEditeur = CodeQuatreCar("Edit");
constexpr VstInt32 kDemandeNotes = CodeQuatreCar("Note");

// The text a correct bounded copy leaves in a buffer of iLimite bytes: the first iLimite - 1
// bytes, so a 30-byte name in a 24-byte field comes back as its first 23. It cuts by bytes, so it
// matches only texts whose cut falls between characters.
std::string Tronque(const std::string& s, int iLimite) { return s.substr(0, static_cast<std::size_t>(iLimite - 1)); }

// Every test built on this fixture gets a freshly loaded instance, and an ASSERT failure in SetUp
// stops that test before its body runs.
class PluginVst : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(hote.Charge(kPlugin)) << hote.Erreur(); }

    // Renders n samples in blocks, appending the left channel to tSortie.
    void Rends(int n, int iBloc, std::vector<float>& tSortie) {
        // The synth renders into two output channels, so both buffers are needed, but only the
        // left one is kept.
        std::vector<float> g(static_cast<std::size_t>(iBloc)), d(static_cast<std::size_t>(iBloc));
        float* pSorties[2] = {g.data(), d.data()};
        for (int fait = 0; fait < n; fait += iBloc) {
            // The last block is shorter when n is not a multiple of iBloc: 24000 samples in blocks
            // of 441 give 54 full blocks (23814 samples) and then one of 186.
            const int k = std::min(iBloc, n - fait);
            // There are no input buffers because the instrument reports zero inputs.
            hote.Traite(nullptr, pSorties, k);
            tSortie.insert(tSortie.end(), g.begin(), g.begin() + k);
        }
    }

    // Reads a host-sized text buffer followed by guard bytes; fails the test
    // when a guard byte changed.
    std::string Texte(VstInt32 op, int iLimite, VstInt32 index = 0, VstIntPtr* pReponse = nullptr) {
        // The dispatcher gets no buffer size, so the 32 guard bytes after iLimite are the only way
        // to see a write that runs past the host's limit.
        std::vector<char> t(static_cast<std::size_t>(iLimite + 32), '\x5A');
        const VstIntPtr r = hote.Dispatch(op, index, 0, t.data());
        if (pReponse != nullptr) *pReponse = r;
        for (std::size_t i = static_cast<std::size_t>(iLimite); i < t.size(); ++i)
            EXPECT_EQ(t[i], '\x5A') << "opcode " << op << " wrote past its " << iLimite << " bytes";
        // strnlen is bounded by the whole vector, so a reply with no terminator is never read past
        // the end. Such a reply then includes guard bytes and fails the comparison.
        return std::string(t.data(), strnlen(t.data(), t.size()));
    }

    // Holds the loaded module and its instance for the length of one test.
    CHoteVst hote;
};

// A null entry name asks the host for its default lookup, and that lookup is expected to settle on
// VSTPluginMain. The other two names must be found as given.
TEST(PluginVstEntree, LesDeuxNomsDEntreeDonnentUneInstance) {
    const struct {
        const char* pDemande;
        const char* pAttendu;
    } tCas[] = {{nullptr, "VSTPluginMain"}, {"VSTPluginMain", "VSTPluginMain"}, {"main", "main"}};
    for (const auto& c : tCas) {
        // A fresh host for each case, so each entry name is resolved and called on a module loaded
        // from scratch.
        CHoteVst hote;
        ASSERT_TRUE(hote.Charge(kPlugin, c.pDemande)) << hote.Erreur();
        EXPECT_EQ(hote.EntreeUtilisee(), c.pAttendu);
        // The entry asked the host's version before creating the instance.
        EXPECT_GE(hote.NombreAppels(audioMasterVersion), 1);
        const AEffect* e = hote.Effet();
        // The record magic, which is CodeQuatreCar("VstP").
        EXPECT_EQ(e->magic, 0x56737450);
        EXPECT_EQ(e->uniqueID, CodeQuatreCar("VoTs"));
        EXPECT_EQ(e->numPrograms, 2);
        EXPECT_EQ(e->numParams, 3);
        EXPECT_EQ(e->numInputs, 0);
        EXPECT_EQ(e->numOutputs, 2);
        // The flags are compared whole, so any extra or missing bit fails the test.
        EXPECT_EQ(e->flags, effFlagsHasEditor | effFlagsCanReplacing | effFlagsProgramChunks | effFlagsIsSynth);
        EXPECT_EQ(e->version, 1100);
        EXPECT_EQ(e->initialDelay, 0);
        // resvd1 still holds the host's own address, so the plug-in never wrote to that field.
        EXPECT_EQ(e->resvd1, reinterpret_cast<VstIntPtr>(&hote));  // the host's own field, left to it
        EXPECT_NE(e->processReplacing, nullptr);
        EXPECT_NE(e->process, nullptr);
        EXPECT_EQ(e->processDoubleReplacing, nullptr);
    }
}

TEST(PluginVstEntree, SeulsLesNomsDEntreeSontExportes) {
    std::vector<std::string> tNoms;
    ASSERT_TRUE(SymbolesExportes(kPlugin, tNoms));
    // The export list is sorted so that the order the symbol table gives does not matter.
    std::sort(tNoms.begin(), tNoms.end());
    EXPECT_EQ(tNoms, (std::vector<std::string>{"VSTPluginMain", "main"}));

    // RTLD_NOW resolves every symbol at load time, so a module with an unresolved reference fails
    // here rather than later.
    void* pModule = dlopen(kPlugin, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(pModule, nullptr) << dlerror();
    EXPECT_NE(dlsym(pModule, "VSTPluginMain"), nullptr);
    EXPECT_NE(dlsym(pModule, "main"), nullptr);
    // The factory and the layer stay inside the module.
    EXPECT_EQ(dlsym(pModule, "_Z20createEffectInstancePFlP7AEffectiilPvfE"), nullptr);
    EXPECT_EQ(dlsym(pModule, "_ZN11AudioEffect13DepuisAEffectEP7AEffect"), nullptr);
    EXPECT_EQ(dlsym(pModule, "_ZN3vst11CopieBorneeEPcPKci"), nullptr);
    dlclose(pModule);
}

TEST(PluginVstEntree, ModuleAbsentOuSansEntreeRefuse) {
    CHoteVst hote;
    // A missing file must fail and leave an error text.
    EXPECT_FALSE(hote.Charge("/nonexistent/plugin.so"));
    EXPECT_FALSE(hote.Erreur().empty());
    // A module that exists but has no export of the requested name is refused too, and no instance
    // is left behind.
    EXPECT_FALSE(hote.Charge(kPlugin, "main_macho"));
    EXPECT_EQ(hote.Effet(), nullptr);
}

TEST_F(PluginVst, TextesCoupesAuxLimitesSansDeborder) {
    VstIntPtr r = 0;
    EXPECT_EQ(Texte(effGetEffectName, 32, 0, &r), Tronque(kNomEffet, 32));
    EXPECT_EQ(r, 1);
    EXPECT_EQ(Texte(effGetVendorString, 64, 0, &r), Tronque(kVendeur, 64));
    EXPECT_EQ(r, 1);
    EXPECT_EQ(Texte(effGetProductString, 64, 0, &r), Tronque(kProduit, 64));
    EXPECT_EQ(r, 1);
    EXPECT_EQ(Texte(effGetProgramName, 24), Tronque(kProgramme0, 24));
    EXPECT_EQ(Texte(effGetParamName, 9), Tronque(kNomVolume, 9));
    EXPECT_EQ(Texte(effGetParamLabel, 8), Tronque(kUniteVolume, 8));
    EXPECT_EQ(Texte(effGetParamDisplay, 8), "0.50000");  // "0.500000" cut
    EXPECT_EQ(Texte(effGetProgramNameIndexed, 24, 0, &r), Tronque(kProgramme0, 24));
    EXPECT_EQ(r, 1);
    EXPECT_EQ(Texte(effGetProgramNameIndexed, 24, 1, &r), kProgramme1);
    EXPECT_EQ(r, 1);
    // Index 2 is past the instrument's two programs.
    Texte(effGetProgramNameIndexed, 24, 2, &r);
    EXPECT_EQ(r, 0);  // hosts stop asking at the first answer that is not 1

    for (int iSortie = 0; iSortie < 2; ++iSortie) {
        VstPinProperties p;
        // The struct is filled with guard bytes so that a field left unterminated by the plug-in
        // shows up as stray bytes in the string comparisons.
        std::memset(&p, 0x5A, sizeof p);
        EXPECT_EQ(hote.Dispatch(effGetOutputProperties, iSortie, 0, &p), 1);
        char tLong[256], tCourt[64];
        // The label formats take the pin number counting from 1, while the dispatcher index counts
        // from 0.
        std::snprintf(tLong, sizeof tLong, kLabelSortie, iSortie + 1);
        std::snprintf(tCourt, sizeof tCourt, kLabelCourtSortie, iSortie + 1);
        EXPECT_EQ(std::string(p.label), Tronque(tLong, 64));
        EXPECT_EQ(std::string(p.shortLabel), Tronque(tCourt, 8));
        // Only the first output pin carries the stereo flag.
        EXPECT_EQ(p.flags, kVstPinIsActive | (iSortie == 0 ? kVstPinIsStereo : 0));
    }
    VstPinProperties p{};
    // Index 2 is past the two outputs, so the request is refused.
    EXPECT_EQ(hote.Dispatch(effGetOutputProperties, 2, 0, &p), 0);

    VstParameterProperties pp{};
    EXPECT_EQ(hote.Dispatch(effGetParameterProperties, 0, 0, &pp), 1);
    // 63 and 23 are one less than the label and category field sizes, so the plug-in's texts
    // filled those fields and were cut there.
    EXPECT_EQ(std::strlen(pp.label), 63u);
    EXPECT_EQ(std::string(pp.shortLabel), "Volume!");
    EXPECT_EQ(std::strlen(pp.categoryLabel), 23u);
    // Parameter 1 has no properties, so the request answers 0.
    EXPECT_EQ(hote.Dispatch(effGetParameterProperties, 1, 0, &pp), 0);
}

TEST_F(PluginVst, OpcodesRoutesVersLObjet) {
    const stCasOpcode tCas[] = {
        {effIdentify, nullptr, 0x4E764566},
        {effGetVstVersion, nullptr, 2400},
        {effGetPlugCategory, nullptr, kPlugCategSynth},
        {effGetVendorVersion, nullptr, 1234},
        {effCanDo, "receiveVstEvents", 1},
        {effCanDo, "receiveVstMidiEvent", 1},
        {effCanDo, "offline", -1},
        {effCanDo, "", -1},
        {effGetTailSize, nullptr, 0},
        {effKeysRequired, nullptr, 0},
        {9999, nullptr, 0},
        {-3, nullptr, 0},
    };
    // The unknown opcodes 9999 and -3 must answer 0, the same as the requests that have nothing to
    // report.
    for (const auto& c : tCas)
        EXPECT_EQ(hote.Dispatch(c.op, 0, 0, const_cast<char*>(c.pTexte)), c.lAttendu) << "opcode " << c.op;

    // The value argument carries the program number.
    hote.Dispatch(effSetProgram, 0, 1);
    EXPECT_EQ(hote.Dispatch(effGetProgram), 1);
    // 5 is out of range, so program 1 stays selected.
    hote.Dispatch(effSetProgram, 0, 5);  // the plug-in keeps its two programs
    EXPECT_EQ(hote.Dispatch(effGetProgram), 1);
    EXPECT_EQ(hote.Dispatch(effSetBypass, 0, 1), 1);
    EXPECT_EQ(hote.Dispatch(effVendorSpecific, CodeQuatreCar("Byps")), 1);

    // The value argument and the answer are pointer-sized both ways.
    const VstIntPtr tValeurs[] = {-2, static_cast<VstIntPtr>(0x7FFFFFFF),
                                  static_cast<VstIntPtr>(sizeof(VstIntPtr) == 8 ? 0x123456789ABCDLL : 0x1234567)};
    // The echo request hands back its value argument. The 64-bit case sets bits above 32, so any
    // narrowing of the value or the answer would show.
    for (VstIntPtr v : tValeurs) EXPECT_EQ(hote.Dispatch(effVendorSpecific, kDemandeEcho, v), v);

    AEffect* e = hote.Effet();
    // These calls go through the record's own function pointers, not through the dispatcher.
    e->setParameter(e, 0, 0.25f);
    EXPECT_FLOAT_EQ(e->getParameter(e, 0), 0.25f);
}

TEST_F(PluginVst, AppelsDuPluginVersLHote) {
    // The opt argument carries the value that the plug-in automates on parameter 0. The host
    // counts each callback it receives.
    EXPECT_EQ(hote.Dispatch(effVendorSpecific, kDemandeAppelsHote, 0, nullptr, 0.75f), 6);
    EXPECT_EQ(hote.NombreAppels(audioMasterBeginEdit), 1);
    EXPECT_EQ(hote.NombreAppels(audioMasterEndEdit), 1);
    EXPECT_EQ(hote.NombreAppels(audioMasterAutomate), 1);
    EXPECT_EQ(hote.DernierParametreAutomatise(), 0);
    EXPECT_FLOAT_EQ(hote.DerniereValeurAutomatisee(), 0.75f);
    EXPECT_EQ(hote.NombreAppels(audioMasterSizeWindow), 1);
    EXPECT_EQ(hote.DerniereLargeur(), 320);
    EXPECT_EQ(hote.DerniereHauteur(), 210);
    EXPECT_EQ(hote.NombreAppels(audioMasterUpdateDisplay), 1);
    AEffect* e = hote.Effet();
    // The automated value also reached the plug-in's own parameter.
    EXPECT_FLOAT_EQ(e->getParameter(e, 0), 0.75f);

    // Resume tells the host the synth wants MIDI.
    hote.Demarre(44100.0, 64);
    EXPECT_GE(hote.NombreAppels(audioMasterWantMidi), 1);
}

TEST_F(PluginVst, EditeurParLeDispatcher) {
    ERect* pRect = nullptr;
    // The instrument's editor reports a 300 x 200 rectangle, unlike the base editor, which reports
    // none.
    EXPECT_EQ(hote.Dispatch(effEditGetRect, 0, 0, &pRect), 1);
    ASSERT_NE(pRect, nullptr);
    EXPECT_EQ(pRect->right - pRect->left, 300);
    EXPECT_EQ(pRect->bottom - pRect->top, 200);
    EXPECT_EQ(hote.Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(0x2A00001)), 1);
    hote.Dispatch(effEditIdle);
    hote.Dispatch(effEditIdle);
    EXPECT_EQ(hote.Dispatch(effSetEditKnobMode, 0, 2), 1);
    hote.Dispatch(effEditClose);
    // Opens 1, closes 1, idles 2, knob mode 2 (+1).
    EXPECT_EQ(hote.Dispatch(effVendorSpecific, kDemandeEditeur), 1010203);
}

TEST_F(PluginVst, ChunkAllerRetour) {
    AEffect* e = hote.Effet();
    e->setParameter(e, 0, 0.3f);
    hote.Dispatch(effSetProgram, 0, 1);
    void* pDonnees = nullptr;
    // The answer is the chunk size, and pDonnees receives a pointer to bytes held by the plug-in.
    const VstIntPtr n = hote.Dispatch(effGetChunk, 0, 0, &pDonnees);
    ASSERT_EQ(n, 16);
    ASSERT_NE(pDonnees, nullptr);
    // A copy is kept so the bytes sent back below do not depend on the plug-in's buffer while its
    // state changes.
    std::vector<char> tCopie(static_cast<const char*>(pDonnees), static_cast<const char*>(pDonnees) + n);

    e->setParameter(e, 0, 0.9f);
    hote.Dispatch(effSetProgram, 0, 0);
    // The value argument carries the size. 3 does not match 16, so the chunk is refused and the
    // parameter keeps 0.9.
    EXPECT_EQ(hote.Dispatch(effSetChunk, 0, 3, tCopie.data()), 0);  // wrong size: refused
    EXPECT_FLOAT_EQ(e->getParameter(e, 0), 0.9f);
    EXPECT_EQ(hote.Dispatch(effSetChunk, 0, n, tCopie.data()), 1);
    EXPECT_FLOAT_EQ(e->getParameter(e, 0), 0.3f);
    // The chunk also restores the program index, not only the parameter.
    EXPECT_EQ(hote.Dispatch(effGetProgram), 1);
}

TEST_F(PluginVst, NoteAuDecalageJoueeAlaBonneHauteur) {
    for (double dFreq : {44100.0, 48000.0, 96000.0}) {
        SCOPED_TRACE(dFreq);
        // A new host for each rate, so that rate is set before the first block is rendered.
        CHoteVst h;
        ASSERT_TRUE(h.Charge(kPlugin));
        h.ChangeTempo(133.0);
        h.Demarre(dFreq, 256);
        // A note on of note 69 (A, 440 Hz) at velocity 127, 100 samples into the block.
        const VstMidiEvent on = Midi(100, 0x90, 69, 127);
        h.EnvoieEvenements(&on, 1);
        std::vector<float> g(256), d(256);
        float* pSorties[2] = {g.data(), d.data()};
        h.Traite(nullptr, pSorties, 256);
        // Silent up to the note's offset, sounding from it.
        for (int i = 0; i < 100; ++i) ASSERT_EQ(g[static_cast<std::size_t>(i)], 0.0f) << i;
        EXPECT_GT(std::fabs(g[101]), 0.0f);
        // The instrument writes the same signal to both channels.
        EXPECT_EQ(g, d);

        std::vector<float> tSon;
        // Half a second of sound, rendered in whole 512-sample blocks. At 44100 Hz, 22050 samples
        // take 44 blocks, so 22528 samples are measured.
        const int n = static_cast<int>(dFreq / 2);
        std::vector<float> b(512), b2(512);
        float* p2[2] = {b.data(), b2.data()};
        for (int fait = 0; fait < n; fait += 512) {
            h.Traite(nullptr, p2, 512);
            tSon.insert(tSon.end(), b.begin(), b.end());
        }
        // The pitch must be within 0.05 Hz of 440 at every rate, which shows the note's pitch
        // follows the host's sample rate.
        EXPECT_NEAR(mesures::FrequenceParPassagesZero(tSon, dFreq), 440.0, 0.05);
        // Velocity 127 x 0.5 x volume 0.5.
        EXPECT_NEAR(mesures::Crete(tSon), 0.25, 1e-3);
        AEffect* e = h.Effet();
        // The plug-in read the host's tempo through the time info.
        EXPECT_FLOAT_EQ(e->getParameter(e, 1), 0.133f);
#if defined(__SSE__)
        EXPECT_EQ(e->getParameter(e, 2), 1.0f);  // ran under flush-to-zero
#endif
    }
}

TEST_F(PluginVst, AccordPuisRelachementsEtToutesNotesOff) {
    const double dFreq = 48000.0;
    // Blocks of 441 samples at 48 kHz.
    hote.Demarre(dFreq, 441);
    const VstMidiEvent tAccord[] = {Midi(0, 0x90, 60, 100), Midi(0, 0x90, 64, 100), Midi(0, 0x90, 67, 100)};
    hote.EnvoieEvenements(tAccord, 3);
    std::vector<float> tSon;
    Rends(24000, 441, tSon);
    auto Amplitude = [&](const std::vector<float>& x, int iNote) {
        return mesures::AmplitudeA(x, 440.0 * std::pow(2.0, (iNote - 69) / 12.0), dFreq);
    };
    // Each note of the chord should sound at 0.5 x 100/127 x 0.5, about 0.197, within 0.02.
    for (int iNote : {60, 64, 67}) EXPECT_NEAR(Amplitude(tSon, iNote), 0.5 * 100 / 127.0 * 0.5, 0.02) << iNote;

    // Note off of the third (velocity-0 note on), then of the second.
    const VstMidiEvent tFin[] = {Midi(0, 0x90, 67, 0), Midi(0, 0x80, 64, 0)};
    hote.EnvoieEvenements(tFin, 2);
    tSon.clear();
    Rends(24000, 441, tSon);
    // The first note of the chord, never released, keeps sounding.
    EXPECT_GT(Amplitude(tSon, 60), 0.15);
    EXPECT_LT(Amplitude(tSon, 64), 0.01);
    EXPECT_LT(Amplitude(tSon, 67), 0.01);

    // Controller 123 (All Notes Off), 10 samples into the next block.
    const VstMidiEvent toutesOff = Midi(10, 0xB0, 123, 0);
    hote.EnvoieEvenements(&toutesOff, 1);
    tSon.clear();
    Rends(4410, 441, tSon);
    // The first block is skipped because it holds the samples before the event at offset 10. From
    // sample 441 on, the output must be exactly silent.
    EXPECT_EQ(mesures::Crete(tSon.data() + 441, tSon.size() - 441), 0.0);
    EXPECT_EQ(hote.Dispatch(effVendorSpecific, kDemandeNotes), 3);
}

TEST_F(PluginVst, OrdresDAppelDesHotesObserves) {
    // Rate and block size before open, processing before any resume, a
    // second open, resume toggled: the instance keeps rendering.
    hote.Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    hote.Dispatch(effSetBlockSize, 0, 128);
    std::vector<float> tSon;
    const VstMidiEvent on = Midi(0, 0x90, 69, 100);
    hote.EnvoieEvenements(&on, 1);
    // This block is rendered before effOpen and before any resume.
    Rends(128, 128, tSon);
    hote.Dispatch(effOpen);
    hote.Dispatch(effOpen);
    for (int i = 0; i < 3; ++i) {
        hote.Dispatch(effMainsChanged, 0, 1);
        hote.Dispatch(effMainsChanged, 0, 0);
    }
    // The instance must be resumed once more after the toggling so that the check below hears
    // sound.
    hote.Dispatch(effMainsChanged, 0, 1);
    Rends(4800, 128, tSon);
    EXPECT_GT(mesures::Crete(tSon), 0.1);
    EXPECT_EQ(hote.Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(7)), 1);  // closed with the instance
    // The unload clears the instance record.
    hote.Decharge();
    EXPECT_EQ(hote.Effet(), nullptr);
}

TEST(PluginVstFils, MinuterieDuPluginConcurrenteAuTraitement) {
    // The plug-in's own timer thread calls the host while the host renders
    // on its thread; closing the instance stops and joins the timer.
    CHoteVst hote;
    ASSERT_TRUE(hote.Charge(kPlugin)) << hote.Erreur();
    hote.Demarre(44100.0, 64);
    // The float argument carries the timer period in seconds, one millisecond here.
    EXPECT_GE(hote.Dispatch(effVendorSpecific, CodeQuatreCar("Tick"), 0, nullptr, 0.001f), 0);
    std::vector<float> g(64), d(64);
    float* pSorties[2] = {g.data(), d.data()};
    const VstMidiEvent on = Midi(0, 0x90, 69, 100);
    hote.EnvoieEvenements(&on, 1);
    // Render until the timer ticked a few times (bounded, no timing), and a
    // fixed stretch at least: the timer may tick five times before the
    // first block on a busy machine.
    for (int i = 0; i < 2000000 && (i < 200 || hote.NombreAppels(audioMasterUpdateDisplay) < 5); ++i)
        hote.Traite(nullptr, pSorties, 64);
    EXPECT_GE(hote.NombreAppels(audioMasterUpdateDisplay), 5);
    // g holds the last block rendered, so the note is still sounding while the timer runs.
    EXPECT_GT(mesures::Crete(g), 0.1);
    hote.Decharge();
    EXPECT_EQ(hote.Effet(), nullptr);
}

}  // namespace
