// The instrument as a host meets it: the record the entry hands over, the
// answers to the host's questions, and an instance that cannot start.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BancVora3.h"
#include "SymbolesElf.h"
#include "platform/vst/ChainesVst.h"
#include "platform/vst/ProprietesVst.h"
#include "presets/ZoneChunk.h"
#include "support/Mesures.h"

using namespace banc_vora3;

namespace {

// A host-sized buffer followed by guard bytes; fails when a guard byte changed.
std::string Texte(CHoteVst& h, VstInt32 op, int iLimite, VstInt32 index = 0, VstIntPtr* pReponse = nullptr) {
    std::vector<char> t(static_cast<std::size_t>(iLimite + 32), '\x5A');
    const VstIntPtr r = h.Dispatch(op, index, 0, t.data());
    if (pReponse != nullptr) *pReponse = r;
    for (std::size_t i = static_cast<std::size_t>(iLimite); i < t.size(); ++i)
        EXPECT_EQ(t[i], '\x5A') << "opcode " << op << " wrote past its " << iLimite << " bytes";
    return std::string(t.data(), strnlen(t.data(), t.size()));
}

}  // namespace

TEST(Vora3Module, NExporteQueLesPointsDEntree) {
    std::vector<std::string> tNoms;
    ASSERT_TRUE(SymbolesExportes(kModule, tNoms));
    std::sort(tNoms.begin(), tNoms.end());
    EXPECT_EQ(tNoms, (std::vector<std::string>{"VSTPluginMain", "main"}));
}

TEST(Vora3Module, RecordLuParLesHotesDesLEntree) {
    for (const char* sEntree : {"VSTPluginMain", "main"}) {
        CRacine racine;
        CHoteVst h;
        ASSERT_TRUE(h.Charge(kModule, sEntree)) << h.Erreur();
        const AEffect* e = h.Effet();
        EXPECT_EQ(e->magic, kEffectMagic);
        EXPECT_EQ(e->uniqueID, CodeQuatreCar("VoVc"));
        EXPECT_EQ(e->numPrograms, 1);
        EXPECT_EQ(e->numParams, 152);
        EXPECT_EQ(e->numInputs, 0);
        EXPECT_EQ(e->numOutputs, 2);
#ifdef VORA3_AVEC_EDITEUR
        EXPECT_EQ(e->flags, effFlagsCanReplacing | effFlagsProgramChunks | effFlagsIsSynth | effFlagsHasEditor);
#else
        EXPECT_EQ(e->flags, effFlagsCanReplacing | effFlagsProgramChunks | effFlagsIsSynth);
#endif
        EXPECT_EQ(e->initialDelay, 0);
        EXPECT_EQ(e->version, 1);
        EXPECT_NE(e->processReplacing, nullptr);
        EXPECT_EQ(e->processDoubleReplacing, nullptr);
    }
}

TEST(Vora3Module, ReponsesAuxQuestionsDeLHote) {
    CInstance i;
    ASSERT_TRUE(i.Charge());
    CHoteVst& h = i.hote;
    VstIntPtr r = 0;
    EXPECT_EQ(Texte(h, effGetEffectName, 32, 0, &r), "VORA 3");
    EXPECT_EQ(r, 1);
    EXPECT_EQ(Texte(h, effGetVendorString, 64, 0, &r), "VORA-lab");
    EXPECT_EQ(r, 1);
    const std::string sProduit = Texte(h, effGetProductString, 64, 0, &r);
    EXPECT_EQ(sProduit, "VORA-lab VORA 3 ");
    EXPECT_EQ(sProduit.size(), 16u);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(h.Dispatch(effGetPlugCategory), kPlugCategSynth);
    EXPECT_EQ(h.Dispatch(effGetVendorVersion), 1);
    EXPECT_EQ(h.Dispatch(effGetVstVersion), 2400);
    EXPECT_EQ(h.Dispatch(effGetProgram), 0);

    const struct {
        const char* s;
        VstIntPtr iReponse;
    } tCanDo[] = {{"receiveVstEvents", 1}, {"receiveVstMidiEvent", 1}, {"2in2out", 1}, {"1in1out", 1},
                  {"1in2out", 1},         {"sendVstEvents", -1},      {"receiveVstTimeInfo", -1},
                  {"", -1},               {"2in2outX", -1}};
    for (const auto& c : tCanDo)
        EXPECT_EQ(h.Dispatch(effCanDo, 0, 0, const_cast<char*>(c.s)), c.iReponse) << '"' << c.s << '"';
    // The answer is pointer-sized: -1 stays -1 on both word sizes.
    EXPECT_LT(h.Dispatch(effCanDo, 0, 0, const_cast<char*>("bogus")), 0);
}

TEST(Vora3Module, ProprietesDesSorties) {
    CInstance i;
    ASSERT_TRUE(i.Charge());
    for (int k = 0; k < 3; ++k) {
        VstPinProperties p;
        std::memset(&p, 0x5A, sizeof p);
        const VstIntPtr r = i.hote.Dispatch(effGetOutputProperties, k, 0, &p);
        if (k < 2) {
            EXPECT_EQ(r, 1);
            EXPECT_STREQ(p.label, (std::string("VORA 3 ") + char('1' + k)).c_str());
            EXPECT_EQ(p.flags, kVstPinIsActive | kVstPinIsStereo);
        } else {
            EXPECT_EQ(r, 0);
            EXPECT_EQ(static_cast<unsigned char>(p.label[0]), 0x5A) << "the record is left alone";
        }
    }
}

TEST(Vora3Module, NomsDeProgrammeBornesALaLimiteVst) {
    CInstance i;
    ASSERT_TRUE(i.Charge());
    VstIntPtr r = 0;
    const std::string s0 = Texte(i.hote, effGetProgramNameIndexed, 24, 0, &r);
    EXPECT_EQ(r, 1);
    EXPECT_FALSE(s0.empty());
    EXPECT_LE(s0.size(), 23u);
    Texte(i.hote, effGetProgramNameIndexed, 24, 1, &r);
    EXPECT_EQ(r, 0);
    EXPECT_LE(Texte(i.hote, effGetProgramName, 24).size(), 23u);
    for (int p = 0; p < 152; p += 7) EXPECT_EQ(Texte(i.hote, effGetParamName, 9, p).size(), 8u) << p;
}

// A library preset whose name holds bytes of a one-byte encoding (a file
// from another machine): the host reads the name as the panel draws it,
// U+FFFD for each such byte, cut between characters to its 24 bytes. The
// factory set the first start wrote is edited, and a second start reads it.
TEST(Vora3Module, NomsDeProgrammeLusParLHoteEnUtf8Valide) {
    if (UsineInstallee()) GTEST_SKIP() << "a factory set is installed in " << kDossierUsineConfigure;
    CInstance i(44100.0, 512, true, false);
    ASSERT_TRUE(i.Charge());
    i.hote.Decharge();
    const std::string sInf = i.racine.sRacine + "/data/VORA-lab/VORA 3/preset0000.inf";
    std::string sFichier;
    {
        std::ifstream f(sInf, std::ios::binary);
        ASSERT_TRUE(f.good()) << sInf;
        sFichier.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    const std::string sAvant = "!NOM_PRESET#Init#";
    const std::size_t k = sFichier.find(sAvant);
    ASSERT_NE(k, std::string::npos) << sFichier;
    // "Pad °°°°°°°°°° warm" in Latin-1.
    sFichier.replace(k, sAvant.size(), "!NOM_PRESET#Pad " + std::string(10, '\xB0') + " warm#");
    std::ofstream(sInf, std::ios::binary | std::ios::trunc) << sFichier;
    ASSERT_TRUE(i.hote.Charge(kModule)) << i.hote.Erreur();
    i.hote.Demarre(44100.0, 512);
    auto utf8 = [](const std::string& s) {
        for (std::size_t j = 0; j < s.size();) {
            const int l = vst::LongueurSequenceUtf8(s.data() + j, s.size() - j);
            if (l == 0) return false;
            j += static_cast<std::size_t>(l);
        }
        return true;
    };
    const std::string sFffd = vst::kRemplacementUtf8;
    const std::string sNom = Texte(i.hote, effGetProgramName, 24);
    EXPECT_EQ(sNom, "Pad " + sFffd + sFffd + sFffd + sFffd + sFffd + sFffd);
    EXPECT_TRUE(utf8(sNom)) << sNom;
    VstIntPtr r = 0;
    const std::string sIndexe = Texte(i.hote, effGetProgramNameIndexed, 24, 0, &r);
    EXPECT_EQ(r, 1);
    EXPECT_TRUE(utf8(sIndexe)) << sIndexe;
    // A stored state whose program name holds such bytes: the indexed name,
    // which is the program's own, reaches the host as valid UTF-8 too.
    std::vector<unsigned char> b = i.Chunk();
    ASSERT_EQ(b.size(), sizeof(ZoneChunk_3_0));
    ZoneChunk_3_0 z;
    std::memcpy(&z, b.data(), sizeof z);
    char tNom[sizeof z.mProgrammeA.mParametres.sNomProgramme] = "Lead \xE9t\xE9";
    std::memcpy(z.mProgrammeA.mParametres.sNomProgramme, tNom, sizeof tNom);
    z.fSelecteurAB = 0.0f;
    std::memcpy(b.data(), &z, sizeof z);
    i.SetChunk(b);
    const std::string sEtat = Texte(i.hote, effGetProgramNameIndexed, 24, 0, &r);
    EXPECT_EQ(r, 1);
    EXPECT_TRUE(utf8(sEtat)) << sEtat;
    i.hote.Decharge();
}

// With no folder usable (no preferences, no data folder to install the
// factory set into) the factory set cannot be written: the instance says so
// in its bank name and still plays the Init program it carries, answers and
// closes cleanly. An installed factory set in the build's configured folder
// is always found; the object's own tests cover that machine's case with
// folders of their own.
TEST(Vora3Module, DossiersInutilisablesJoueLInitEmbarque) {
    if (UsineInstallee()) GTEST_SKIP() << "a factory set is installed in " << kDossierUsineConfigure;
    CInstance i(44100.0, 256, false, false);
    ASSERT_TRUE(i.Charge());
    EXPECT_EQ(i.hote.Dispatch(effGetPlugCategory), kPlugCategSynth);
    EXPECT_EQ(Texte(i.hote, effGetProgramName, 24), "Init");
    i.Evenements({Midi(0, 0x90, 60, 100), Midi(10, 0x90, 64, 100)});
    const std::vector<float> g = i.Gauche(i.Echantillons(1.0), 256);
    EXPECT_GT(mesures::Crete(g), 0.01) << "the embedded Init program plays";
    EXPECT_LT(mesures::Crete(g), 1.0);
    EXPECT_EQ(i.Chunk().size(), 19452u);
    i.hote.Decharge();
}

// A host rate of 0 runs the engine and the fade at 1 Hz without a fault.
// Run in a child process: a note played at 1 Hz leaves process-wide engine
// state behind that silences later instances at 48 kHz (reported), and the
// other tests share this process.
TEST(Vora3Module, FrequenceNulle) {
    // The instance ends before the child exits: its folders are removed.
    auto essai = [] {
        CInstance i(44100.0, 64);
        if (!i.Charge()) return 2;
        i.hote.Dispatch(effSetSampleRate, 0, 0, nullptr, 0.0f);
        i.Evenements({Midi(0, 0x90, 60, 100)});
        i.hote.Dispatch(effSetProgram, 0, 1);
        for (float x : i.Gauche(200, 64))
            if (!std::isfinite(x)) return 3;
        i.hote.Dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
        for (float x : i.Gauche(4410, 64))
            if (!std::isfinite(x)) return 4;
        i.hote.Decharge();
        return 0;
    };
    EXPECT_EXIT(std::exit(essai()), ::testing::ExitedWithCode(0), "");
}

// A host that closes the module and loads it again gets a working instance.
TEST(Vora3Module, RechargementDuModule) {
    for (int k = 0; k < 3; ++k) {
        CInstance i;
        ASSERT_TRUE(i.Charge());
        i.Stabilise();
        i.Evenements({Midi(0, 0x90, 69, 100)});
        EXPECT_GT(mesures::Rms(i.Gauche(i.Echantillons(0.3))), 0.01) << "load " << k;
    }
}

// An instance built and closed once without a change, on an empty home:
// the user folder then holds the two preset sub-folders and the controller
// map written at close (one line per host parameter), nothing else.
TEST(Vora3Module, PremiereFermetureLaisseLeDossierUtilisateur) {
    CInstance i(44100.0, 512, true, false);
    ASSERT_TRUE(i.Charge());
    i.Gauche(i.Echantillons(0.1));
    i.hote.Decharge();
    const std::string u = i.racine.Utilisateur();
    std::vector<std::string> tEntrees;
    for (const auto& e : std::filesystem::directory_iterator(u))
        tEntrees.push_back(e.path().filename().string() + (e.is_directory() ? "/" : ""));
    std::sort(tEntrees.begin(), tEntrees.end());
    EXPECT_EQ(tEntrees, (std::vector<std::string>{"ControlMIDI", "Matrix/", "Sequencer/"}));
    for (const char* s : {"Matrix", "Sequencer"})
        EXPECT_TRUE(std::filesystem::is_empty(u + s)) << s;
    std::ifstream f(u + "ControlMIDI", std::ios::binary);
    int iLignes = 0;
    for (std::string l; std::getline(f, l);) ++iLignes;
    EXPECT_EQ(iLignes, 152);
}
