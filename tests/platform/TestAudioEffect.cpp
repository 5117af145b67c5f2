// The plug-in bases in-process: the record's fields and setters, the
// dispatcher's routing and its bounds on everything written into host
// memory, the host calls and the record entries.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "platform/vst/AEffEditor.h"
#include "platform/vst/AudioEffectX.h"
#include "platform/vst/CGardeDenormaux.h"
#include "support/AppelsVst.h"

namespace {

// A host callback that records the last request of each opcode.
struct stJournalHote {
    // Counts are kept per opcode for opcodes 0 to 63; the remaining fields hold only the most
    // recent call's arguments, so a test must read them right after the call it checks.
    int tNb[64];
    VstInt32 iIndex;
    VstIntPtr lValeur;
    float fOpt;
    void* pPtr;
    // The answer for every opcode except audioMasterGetTime; SetUp sets it to 1 so host calls
    // succeed unless a test changes it.
    VstIntPtr lReponse;
    VstTimeInfo cTemps;
};
stJournalHote gJournal;

// Opcodes outside 0..63 are not counted but still overwrite the recorded arguments. For
// audioMasterGetTime it returns the address of cTemps, so a test can check that the pointer
// survives the trip through the pointer-sized answer.
VstIntPtr HoteFactice(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    if (opcode >= 0 && opcode < 64) ++gJournal.tNb[opcode];
    gJournal.iIndex = index;
    gJournal.lValeur = value;
    gJournal.fOpt = opt;
    gJournal.pPtr = ptr;
    if (opcode == audioMasterGetTime) return reinterpret_cast<VstIntPtr>(&gJournal.cTemps);
    return gJournal.lReponse;
}

// Counts opens, closes and idles. open and close still call the base class, so its state (parent
// window, isOpen) stays live for the tests to read. getRect hands out its own member: top 0, left
// 0, bottom 120, right 340, which is a width of 340 and a height of 120.
class CEditeurEssai : public AEffEditor {
public:
    explicit CEditeurEssai(AudioEffect* e) : AEffEditor(e) {}
    bool getRect(ERect** r) override {
        *r = &cRect;
        return true;
    }
    bool open(void* p) override {
        ++iNbOuvertures;
        return AEffEditor::open(p);
    }
    void close() override {
        ++iNbFermetures;
        AEffEditor::close();
    }
    void idle() override { ++iNbIdle; }
    ERect cRect{0, 0, 120, 340};
    int iNbOuvertures = 0, iNbFermetures = 0, iNbIdle = 0;
};

// Remplit writes kTailleTamponTexte bytes in all, terminator included, into whatever buffer the
// dispatcher hands it. The tests expect the host's buffer to receive no more than its own limit.
constexpr int kTailleEcrite = AudioEffect::kTailleTamponTexte - 1;

// An object whose text operations write far more than any host limit, with
// plain fills, to show the dispatcher's bound.
class CEffetEssai : public AudioEffectX {
public:
    // 3 programs and 4 parameters, which the record test reads back as numPrograms and numParams.
    explicit CEffetEssai(audioMasterCallback h) : AudioEffectX(h, 3, 4) {}
    // A static count, so a test can see that effClose destroyed the object even after its pointer
    // is gone.
    ~CEffetEssai() override { ++iNbDetruits; }

    // Captures MXCSR while processing, so a test can see the denormal modes in force inside the
    // call. It writes 1.0 to the left output as proof that the block reached the object.
    void processReplacing(float**, float** outputs, VstInt32 n) override {
        ++iNbTraitements;
#if defined(__SSE__)
        uiModeVu = _mm_getcsr();
#endif
        for (VstInt32 i = 0; i < n; ++i) outputs[0][i] = 1.0f;
    }
    // Calls the base resume, so a synth's request for MIDI to the host still happens.
    void resume() override {
        ++iNbReprises;
        AudioEffectX::resume();
    }
    void suspend() override { ++iNbSuspensions; }
    void setParameter(VstInt32 index, float value) override {
        iDernierParam = index;
        fDerniereValeur = value;
    }
    void getProgramName(char* t) override { Remplit(t, 'p'); }
    void getParameterLabel(VstInt32, char* t) override { Remplit(t, 'l'); }
    void getParameterDisplay(VstInt32, char* t) override { Remplit(t, 'd'); }
    void getParameterName(VstInt32, char* t) override { Remplit(t, 'n'); }
    void setProgramName(const char* n) override { sNomRecu = n; }
    bool getProgramNameIndexed(VstInt32, VstInt32 index, char* t) override {
        if (index > 0) return false;
        Remplit(t, 'i');
        return true;
    }
    bool getEffectName(char* t) override { return Remplit(t, 'e'); }
    bool getVendorString(char* t) override { return Remplit(t, 'v'); }
    bool getProductString(char* t) override { return Remplit(t, 'r'); }
    bool getOutputProperties(VstInt32 index, VstPinProperties* p) override {
        // Index 0 fills the labels without terminators; index 1 refuses but
        // scribbles first (the host's record must stay as it was).
        std::memset(p->label, 'L', sizeof p->label);
        std::memset(p->shortLabel, 'S', sizeof p->shortLabel);
        p->flags = kVstPinIsActive | kVstPinIsStereo;
        return index == 0;
    }
    bool getParameterProperties(VstInt32, VstParameterProperties* p) override {
        std::memset(p->label, 'L', sizeof p->label);
        std::memset(p->shortLabel, 'S', sizeof p->shortLabel);
        std::memset(p->categoryLabel, 'C', sizeof p->categoryLabel);
        return true;
    }
    // Any text other than "yes" answers -1, which lets a test check that a negative answer comes
    // back sign-extended.
    VstInt32 canDo(const char* t) override { return std::strcmp(t, "yes") == 0 ? 1 : -1; }
    // Hands out a pointer to its own 12-byte array, not a copy, and records whether the dispatcher
    // asked for a preset.
    VstInt32 getChunk(void** d, bool bPreset) override {
        *d = tChunk;
        bChunkPreset = bPreset;
        return static_cast<VstInt32>(sizeof tChunk);
    }
    VstInt32 setChunk(void*, VstInt32 n, bool bPreset) override {
        iTailleChunkRecue = n;
        bChunkPreset = bPreset;
        return 1;
    }

    // Returns true so that the bool getters can return it directly.
    static bool Remplit(char* t, char c) {
        std::memset(t, c, kTailleEcrite);
        t[kTailleEcrite] = '\0';
        return true;
    }

    using AudioEffect::ChangeDrapeau;
    static int iNbDetruits;
    int iNbTraitements = 0, iNbReprises = 0, iNbSuspensions = 0;
    VstInt32 iDernierParam = -1;
    float fDerniereValeur = -1.0f;
    std::string sNomRecu;
    unsigned uiModeVu = 0;
    char tChunk[12] = {};
    bool bChunkPreset = false;
    VstInt32 iTailleChunkRecue = -1;
};
int CEffetEssai::iNbDetruits = 0;

class AudioEffectEssai : public ::testing::Test {
protected:
    // Zeroing the journal makes the counts per test. The object is created here and owned by the
    // record from then on.
    void SetUp() override {
        std::memset(&gJournal, 0, sizeof gJournal);
        gJournal.lReponse = 1;
        pEffet = new CEffetEssai(HoteFactice);
        e = pEffet->getAeffect();
    }
    // No delete: effClose through the dispatcher destroys the object, as the closing test shows.
    void TearDown() override {
        if (e != nullptr) e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f);
    }
    VstIntPtr Dispatch(VstInt32 op, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f) {
        return e->dispatcher(e, op, index, value, ptr, opt);
    }
    CEffetEssai* pEffet = nullptr;
    AEffect* e = nullptr;
};

TEST_F(AudioEffectEssai, EnregistrementEtSesSetters) {
    EXPECT_EQ(e->magic, kEffectMagic);
    EXPECT_EQ(e->object, pEffet);
    EXPECT_EQ(AudioEffect::DepuisAEffect(e), pEffet);
    EXPECT_EQ(e->numPrograms, 3);
    EXPECT_EQ(e->numParams, 4);
    EXPECT_EQ(e->resvd1, 0);
    EXPECT_EQ(e->resvd2, 0);
    EXPECT_EQ(e->user, nullptr);
    EXPECT_FLOAT_EQ(e->ioRatio, 1.0f);
    EXPECT_EQ(e->version, 1);
    EXPECT_NE(e->process, nullptr);
    EXPECT_NE(e->setParameter, nullptr);
    EXPECT_NE(e->getParameter, nullptr);
    EXPECT_EQ(e->processDoubleReplacing, nullptr);
    // Before any setter, only the replacing flag is set.
    EXPECT_EQ(e->flags, effFlagsCanReplacing);
    for (char c : e->future) EXPECT_EQ(c, 0);

    pEffet->setNumInputs(0);
    pEffet->setNumOutputs(2);
    // The four characters are packed high byte first: 'V' 0x56, 'o' 0x6F, 'V' 0x56, 'c' 0x63 give
    // 0x566F5663.
    pEffet->setUniqueID(CodeQuatreCar("VoVc"));
    pEffet->setInitialDelay(44);
    pEffet->isSynth();
    pEffet->programsAreChunks();
    EXPECT_EQ(e->numInputs, 0);
    EXPECT_EQ(e->numOutputs, 2);
    EXPECT_EQ(e->uniqueID, 0x566F5663);
    EXPECT_EQ(e->initialDelay, 44);
    // A synth with chunk state and replacing: bits 4, 5 and 8.
    EXPECT_EQ(e->flags, 0x0130);
    // Setting an editor adds bit 0 (0x0001). Removing it and turning chunks off later leaves synth
    // and replacing, 0x0110.
    pEffet->setEditor(new CEditeurEssai(pEffet));
    EXPECT_EQ(e->flags, 0x0131);
    pEffet->canDoubleReplacing();
    EXPECT_EQ(e->flags & effFlagsCanDoubleReplacing, effFlagsCanDoubleReplacing);
    // The double-precision entry is filled only while the flag is on and is reset to null when it
    // is cleared.
    EXPECT_NE(e->processDoubleReplacing, nullptr);
    pEffet->canDoubleReplacing(false);
    pEffet->setEditor(nullptr);
    pEffet->programsAreChunks(false);
    EXPECT_EQ(e->flags, 0x0110);
    EXPECT_EQ(e->processDoubleReplacing, nullptr);
}

TEST_F(AudioEffectEssai, DispatcherRouteLesOpcodesVersLObjet) {
    pEffet->isSynth();
    Dispatch(effSetProgram, 0, 7);  // passed through unchecked: the object decides
    EXPECT_EQ(Dispatch(effGetProgram), 7);
    Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    EXPECT_FLOAT_EQ(pEffet->getSampleRate(), 48000.0f);
    Dispatch(effSetBlockSize, 0, 256);
    EXPECT_EQ(pEffet->getBlockSize(), 256);
    Dispatch(effSetBlockSizeAndSampleRate, 0, 64, nullptr, 96000.0f);
    EXPECT_EQ(pEffet->getBlockSize(), 64);
    EXPECT_FLOAT_EQ(pEffet->getSampleRate(), 96000.0f);
    Dispatch(effMainsChanged, 0, 1);
    Dispatch(effMainsChanged, 0, 0);
    EXPECT_EQ(pEffet->iNbReprises, 1);
    EXPECT_EQ(pEffet->iNbSuspensions, 1);
    // A synth's resume tells the host it wants MIDI.
    EXPECT_EQ(gJournal.tNb[audioMasterWantMidi], 1);
    // A 43-character name is cut to the 24-byte program-name limit: 23 characters plus the
    // terminator.
    char tNom[] = "a name from the host that is longer than 24";
    Dispatch(effSetProgramName, 0, 0, tNom);
    EXPECT_EQ(pEffet->sNomRecu, "a name from the host th");

    // The rows cover fixed answers (identify, VST version 2400, synth category), canDo with and
    // without text (null answers 0 without reaching the object), and opcodes with no handling,
    // including out-of-range and negative ones, all of which answer 0.
    const stCasOpcode tCas[] = {
        {effIdentify, nullptr, 0x4E764566},
        {effGetVstVersion, nullptr, 2400},
        {effGetPlugCategory, nullptr, kPlugCategSynth},
        {effCanBeAutomated, nullptr, 1},
        {effCanDo, "yes", 1},
        {effCanDo, "no", -1},  // a pointer-sized -1, not 0xFFFFFFFF
        {effCanDo, nullptr, 0},
        {effGetVu, nullptr, 0},
        {effIdle, nullptr, 0},
        {effGetTailSize, nullptr, 0},
        {effSetBypass, nullptr, 0},
        {effGetNumMidiInputChannels, nullptr, 0},
        {80, nullptr, 0},
        {1000, nullptr, 0},
        {-1, nullptr, 0},
        {-14, nullptr, 0},
        {static_cast<VstInt32>(0xDEADBEEF), nullptr, 0},
    };
    for (const auto& c : tCas)
        EXPECT_EQ(Dispatch(c.op, 0, 0, const_cast<char*>(c.pTexte)), c.lAttendu) << "opcode " << c.op;
}

// Each opcode gets an 80-byte buffer filled with 0x5A. It must hold exactly iLimite-1 fill
// characters and a terminator, with every byte from iLimite on untouched. For effGetParamName
// (limit 9), that is 8 'n', a NUL at index 8, and bytes 9 to 79 still 0x5A. Getters returning void
// answer 0 and the bool ones answer 1.
TEST_F(AudioEffectEssai, TexteLongCoupeALaLimiteDuTamponHote) {
    const struct {
        VstInt32 op;
        int iLimite;
        char cRempli;
        VstIntPtr lReponse;
    } tCas[] = {
        {effGetProgramName, 24, 'p', 0},     {effGetParamLabel, 8, 'l', 0},   {effGetParamDisplay, 8, 'd', 0},
        {effGetParamName, 9, 'n', 0},        {effGetProgramNameIndexed, 24, 'i', 1},
        {effGetEffectName, 32, 'e', 1},      {effGetVendorString, 64, 'v', 1},
        {effGetProductString, 64, 'r', 1},
    };
    for (const auto& c : tCas) {
        char tTampon[64 + 16];
        std::memset(tTampon, 0x5A, sizeof tTampon);
        EXPECT_EQ(Dispatch(c.op, 0, 0, tTampon), c.lReponse) << "opcode " << c.op;
        EXPECT_EQ(std::string(tTampon), std::string(static_cast<std::size_t>(c.iLimite - 1), c.cRempli))
            << "opcode " << c.op;
        for (int i = c.iLimite; i < static_cast<int>(sizeof tTampon); ++i)
            ASSERT_EQ(tTampon[i], 0x5A) << "opcode " << c.op << " wrote byte " << i;
    }
    // A program that does not exist: answer 0, buffer untouched.
    char tTampon[24];
    std::memset(tTampon, 0x5A, sizeof tTampon);
    // getProgramNameIndexed refuses index 1, so nothing may be copied, not even a terminator.
    EXPECT_EQ(Dispatch(effGetProgramNameIndexed, 1, 0, tTampon), 0);
    EXPECT_EQ(tTampon[0], 0x5A);
    // Null buffers are refused, not written.
    EXPECT_EQ(Dispatch(effGetEffectName, 0, 0, nullptr), 0);
    EXPECT_EQ(Dispatch(effGetProgramName, 0, 0, nullptr), 0);
}

// Each label is cut to its array: 64 bytes give 63 'L', 8 give 7 'S', and 24 give 23 'C'. On a
// refused index the host's record must still be 0x5A byte for byte, so the object's scribbles and
// flags never reach it.
TEST_F(AudioEffectEssai, FichesTermineesDansLeursTableauxOuLaisseesIntactes) {
    VstPinProperties p;
    std::memset(&p, 0x5A, sizeof p);
    EXPECT_EQ(Dispatch(effGetOutputProperties, 0, 0, &p), 1);
    EXPECT_EQ(std::string(p.label), std::string(63, 'L'));
    EXPECT_EQ(std::string(p.shortLabel), std::string(7, 'S'));
    EXPECT_EQ(p.flags, kVstPinIsActive | kVstPinIsStereo);

    std::memset(&p, 0x5A, sizeof p);
    EXPECT_EQ(Dispatch(effGetOutputProperties, 1, 0, &p), 0);
    for (std::size_t i = 0; i < sizeof p; ++i) ASSERT_EQ(reinterpret_cast<const char*>(&p)[i], 0x5A) << i;

    VstParameterProperties pp{};
    EXPECT_EQ(Dispatch(effGetParameterProperties, 0, 0, &pp), 1);
    EXPECT_EQ(std::string(pp.label), std::string(63, 'L'));
    EXPECT_EQ(std::string(pp.shortLabel), std::string(7, 'S'));
    EXPECT_EQ(std::string(pp.categoryLabel), std::string(23, 'C'));
    EXPECT_EQ(Dispatch(effGetInputProperties, 0, 0, &p), 0);
    EXPECT_EQ(Dispatch(effGetParameterProperties, 0, 0, nullptr), 0);
}

TEST_F(AudioEffectEssai, ChunksEchangesParPointeur) {
    void* pDonnees = nullptr;
    // The index selects the preset flag: 0 gives false and 1 gives true. The size answered is that
    // of the object's 12-byte array.
    EXPECT_EQ(Dispatch(effGetChunk, 0, 0, &pDonnees), 12);
    EXPECT_EQ(pDonnees, pEffet->tChunk);
    EXPECT_FALSE(pEffet->bChunkPreset);
    EXPECT_EQ(Dispatch(effGetChunk, 1, 0, &pDonnees), 12);
    EXPECT_TRUE(pEffet->bChunkPreset);

    char tBloc[40] = {};
    EXPECT_EQ(Dispatch(effSetChunk, 0, 40, tBloc), 1);
    EXPECT_EQ(pEffet->iTailleChunkRecue, 40);
    EXPECT_FALSE(pEffet->bChunkPreset);
    // Sizes that are no int: refused before the object sees them. On x86-64
    // the value argument is 64 bits wide and must not be cut to 32.
    pEffet->iTailleChunkRecue = -1;
    // A size of -1 is refused before setChunk runs, which is why iTailleChunkRecue stays at -1.
    EXPECT_EQ(Dispatch(effSetChunk, 0, -1, tBloc), 0);
    if (sizeof(VstIntPtr) == 8) {
        // 2^32 + 40 would become 40 if cut to 32 bits, so accepting it would look like the valid
        // case above.
        const VstIntPtr lTrop = static_cast<VstIntPtr>((static_cast<std::int64_t>(1) << 32) + 40);
        EXPECT_EQ(Dispatch(effSetChunk, 0, lTrop, tBloc), 0);
    }
    EXPECT_EQ(pEffet->iTailleChunkRecue, -1);
    EXPECT_EQ(Dispatch(effSetChunk, 0, 40, nullptr), 0);
}

// sizeWindow sends the width as the index and the height as the value. getTimeInfo passes its
// filter as the value.
TEST_F(AudioEffectEssai, AppelsHoteAvecLeursArguments) {
    EXPECT_TRUE(pEffet->beginEdit(5));
    EXPECT_EQ(gJournal.tNb[audioMasterBeginEdit], 1);
    EXPECT_EQ(gJournal.iIndex, 5);
    EXPECT_TRUE(pEffet->endEdit(6));
    EXPECT_EQ(gJournal.tNb[audioMasterEndEdit], 1);
    EXPECT_EQ(gJournal.iIndex, 6);
    EXPECT_TRUE(pEffet->sizeWindow(640, 480));
    EXPECT_EQ(gJournal.iIndex, 640);
    EXPECT_EQ(gJournal.lValeur, 480);
    EXPECT_TRUE(pEffet->updateDisplay());
    EXPECT_EQ(gJournal.tNb[audioMasterUpdateDisplay], 1);
    pEffet->setParameterAutomated(3, 0.25f);
    EXPECT_EQ(pEffet->iDernierParam, 3);
    EXPECT_FLOAT_EQ(pEffet->fDerniereValeur, 0.25f);
    EXPECT_EQ(gJournal.tNb[audioMasterAutomate], 1);
    EXPECT_EQ(gJournal.iIndex, 3);
    EXPECT_FLOAT_EQ(gJournal.fOpt, 0.25f);
    // The time info pointer comes back whole through the pointer-sized answer.
    EXPECT_EQ(pEffet->getTimeInfo(0x602), &gJournal.cTemps);
    EXPECT_EQ(gJournal.lValeur, 0x602);
    EXPECT_TRUE(pEffet->wantEvents());
    EXPECT_EQ(gJournal.tNb[audioMasterWantMidi], 1);
    // A host answers 0 for what it does not support.
    gJournal.lReponse = 0;
    EXPECT_FALSE(pEffet->sizeWindow(1, 1));
    EXPECT_EQ(pEffet->canHostDo("sizeWindow"), 0);
    // Any answer but 1 is a no, so 2 gives 0 just as 0 does.
    gJournal.lReponse = 2;  // only exactly 1 is yes
    EXPECT_EQ(pEffet->canHostDo("sizeWindow"), 0);
}

// With no host callback, every host call answers false or null, yet setParameterAutomated still
// sets the parameter on the object. getHostProductString leaves an empty string. Here the object
// is deleted directly, since no dispatcher close is made.
TEST(AudioEffect, SansRappelHoteLesAppelsRepondentFaux) {
    CEffetEssai* p = new CEffetEssai(nullptr);
    EXPECT_FALSE(p->beginEdit(0));
    EXPECT_FALSE(p->endEdit(0));
    EXPECT_FALSE(p->sizeWindow(10, 10));
    EXPECT_FALSE(p->updateDisplay());
    EXPECT_EQ(p->getTimeInfo(0x602), nullptr);
    p->setParameterAutomated(2, 0.5f);  // still applied
    EXPECT_EQ(p->iDernierParam, 2);
    char tProduit[kVstMaxProductStrLen];
    EXPECT_FALSE(p->getHostProductString(tProduit));
    EXPECT_STREQ(tProduit, "");
    p->resume();  // a synth without host: no call, no fault
    delete p;
}

TEST_F(AudioEffectEssai, EditeurRouteEtRouvertSansFermeture) {
    // With no editor, effEditOpen answers 0.
    EXPECT_EQ(Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(0x1234)), 0);  // no editor yet
    CEditeurEssai* pEd = new CEditeurEssai(pEffet);
    pEffet->setEditor(pEd);
    ERect* pRect = nullptr;
    EXPECT_EQ(Dispatch(effEditGetRect, 0, 0, &pRect), 1);
    ASSERT_NE(pRect, nullptr);
    EXPECT_EQ(pRect->right - pRect->left, 340);
    EXPECT_EQ(pRect->bottom - pRect->top, 120);
    EXPECT_EQ(Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(0x1234)), 1);
    EXPECT_EQ(pEd->getParentWindow(), reinterpret_cast<void*>(0x1234));
    // Opened again without a close: the first is closed before.
    EXPECT_EQ(Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(0x5678)), 1);
    EXPECT_EQ(pEd->iNbOuvertures, 2);
    EXPECT_EQ(pEd->iNbFermetures, 1);
    Dispatch(effEditIdle);
    EXPECT_EQ(pEd->iNbIdle, 1);
    EXPECT_EQ(Dispatch(effEditClose), 1);
    EXPECT_EQ(pEd->iNbFermetures, 2);
    EXPECT_FALSE(pEd->isOpen());
}

TEST(AudioEffect, FermetureDetruitLObjetEtSonEditeur) {
    CEffetEssai::iNbDetruits = 0;
    CEffetEssai* p = new CEffetEssai(HoteFactice);
    CEditeurEssai* pEd = new CEditeurEssai(p);
    p->setEditor(pEd);
    AEffect* e = p->getAeffect();
    e->dispatcher(e, effEditOpen, 0, 0, reinterpret_cast<void*>(1), 0.0f);
    // Closing with the editor still open destroys the object exactly once; only the object's
    // destructor count is checked.
    e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(CEffetEssai::iNbDetruits, 1);
}

// An object whose every request fails with memory refused.
class CEffetSansMemoire : public AudioEffectX {
public:
    explicit CEffetSansMemoire(audioMasterCallback h) : AudioEffectX(h, 1, 1) {}
    // effClose is let through so that the object can still be closed and deleted after every other
    // request has thrown.
    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override {
        if (opcode == effClose) return AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
        throw std::bad_alloc();
    }
    void setParameter(VstInt32, float) override { throw std::bad_alloc(); }
    float getParameter(VstInt32) override { throw std::bad_alloc(); }
    void processReplacing(float**, float**, VstInt32) override {}
};

// No exception crosses the record's entries into the host: the request
// answers 0 (a value 0) and the object stays usable and closes.
TEST(AudioEffect, UneExceptionNeSortPasDesEntrees) {
    CEffetSansMemoire* p = new CEffetSansMemoire(HoteFactice);
    AEffect* e = p->getAeffect();
    std::vector<unsigned char> etat(64, 0);
    // The entries catch the exception: the dispatcher answers 0, getParameter answers 0.0f, and
    // setParameter returns without effect.
    EXPECT_EQ(e->dispatcher(e, effSetChunk, 0, static_cast<VstIntPtr>(etat.size()), etat.data(), 0.0f), 0);
    EXPECT_EQ(e->dispatcher(e, effEditOpen, 0, 0, nullptr, 0.0f), 0);
    e->setParameter(e, 0, 0.5f);
    EXPECT_EQ(e->getParameter(e, 0), 0.0f);
    EXPECT_EQ(e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f), 0);
}

TEST(AudioEffect, EnregistrementSansObjetOuMauvaisMagiqueRepondZero) {
    CEffetEssai* p = new CEffetEssai(HoteFactice);
    // A copy of the record with its magic zeroed: DepuisAEffect finds no object, so every entry
    // answers 0 and does nothing. Closing the copy deletes nothing, hence the explicit delete.
    AEffect copie = *p->getAeffect();
    copie.magic = 0;
    EXPECT_EQ(AudioEffect::DepuisAEffect(&copie), nullptr);
    EXPECT_EQ(copie.dispatcher(&copie, effGetVstVersion, 0, 0, nullptr, 0.0f), 0);
    EXPECT_EQ(copie.dispatcher(&copie, effClose, 0, 0, nullptr, 0.0f), 0);  // nothing deleted
    float tSortie[4] = {};
    float* pSorties[2] = {tSortie, tSortie};
    copie.processReplacing(&copie, nullptr, pSorties, 4);
    EXPECT_EQ(p->iNbTraitements, 0);
    delete p;
}

TEST_F(AudioEffectEssai, ProcessReplacingSousGardeDesDenormaux) {
    float tGauche[8] = {}, tDroite[8] = {};
    float* pSorties[2] = {tGauche, tDroite};
#if defined(__SSE__)
    const unsigned uiAvant = _mm_getcsr();
#endif
    // Two 8-sample blocks reach the object, through processReplacing and through the old process
    // entry. The empty block is not passed on, so the count is 2.
    e->processReplacing(e, nullptr, pSorties, 8);
    e->process(e, nullptr, pSorties, 8);  // the old entry renders by replacing too
    e->processReplacing(e, nullptr, pSorties, 0);  // an empty block is not passed on
    EXPECT_EQ(pEffet->iNbTraitements, 2);
    EXPECT_EQ(tGauche[7], 1.0f);
#if defined(__SSE__)
    // Inside the call both flush-to-zero and denormals-are-zero are set. MXCSR is back to its
    // earlier value afterwards, so the guard restores what it changed.
    const unsigned uiVoulu = CGardeDenormaux::kFlushToZero | CGardeDenormaux::kDenormauxNuls;
    EXPECT_EQ(pEffet->uiModeVu & uiVoulu, uiVoulu);
    EXPECT_EQ(_mm_getcsr(), uiAvant);
#endif
    e->setParameter(e, 2, 0.75f);
    EXPECT_EQ(pEffet->iDernierParam, 2);
    EXPECT_FLOAT_EQ(pEffet->fDerniereValeur, 0.75f);
}

}  // namespace
