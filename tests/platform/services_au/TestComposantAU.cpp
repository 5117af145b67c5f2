// The component entry, the Audio Unit base classes and the parameter-event
// services, driven through the host-side calls as a host drives a unit.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/coreaudio/AUInstrumentBase.h"
#include "platform/coreaudio/ComponentEntryPoint.h"
#include "support/CompteurAllocations.h"

namespace {

// What the unit under test saw.
struct stMidiVu {
    // Filled by Note; for start and stop notes iCanal holds the group, and for stops iDonnee1
    // holds the note id.
    char cGenre;  // 'N' note-on, 'F' note-off, 'A' other, 'D' start note, 'S' stop note
    int iStatut, iCanal, iDonnee1, iDonnee2;
    UInt32 iTrame;
};

// Chooses where building the next unit fails: in its constructor with an int, a short or a
// std::runtime_error, or later in PostConstructor; kAucun lets it succeed.
enum class eEchec { kAucun, kInt, kShort, kAutre, kPostConstructeur };

// Shared between the tests and the unit, because the component entry builds the unit and a test
// has no pointer to it until it asks for the instance storage.
struct stEtatEssai {
    eEchec echec = eEchec::kAucun;
    // Raised only after a constructor gets past all its throws and lowered by the destructor, so
    // zero after a failed open or a close means no unit object was left behind.
    int iVivantes = 0;
    std::vector<stMidiVu> midi;
    // Each Render sets this to whether output bus 0 showed a buffer list at that moment.
    bool bListePendantRendu = false;
    // Backing store for parameter ids 0 to 3 in the global scope, element 0; SetParameter and
    // GetParameter pass every other id, scope or element to the base class.
    float tParametres[4] = {};
};
// SetUp and each open case reset this to a fresh value, because one unit at a time writes into it.
stEtatEssai etat;

class CUniteEssai : public AUInstrumentBase {
public:
    // The throws come before the counter rises, so a constructor that fails is never counted as
    // alive.
    explicit CUniteEssai(ComponentInstance instance) : AUInstrumentBase(instance, 0, 1, 32, 0) {
        if (etat.echec == eEchec::kInt) throw 42;
        if (etat.echec == eEchec::kShort) throw static_cast<short>(-5);
        if (etat.echec == eEchec::kAutre) throw std::runtime_error("essai");
        ++etat.iVivantes;
        // Reserved up front so the handlers' push_back does not allocate in the
        // allocation-counting test, which records 8 blocks of 3 events, 24 in all.
        etat.midi.reserve(64);
    }
    ~CUniteEssai() override { --etat.iVivantes; }

    // Runs after the constructor has succeeded; a throw here checks that the open path deletes an
    // object it had already built.
    void PostConstructor() override {
        if (etat.echec == eEchec::kPostConstructeur) throw 9;
    }

    OSStatus HandleNoteOn(UInt8 c, UInt8 n, UInt8 v, UInt32 t) override { return Note('N', 0x90, c, n, v, t); }
    OSStatus HandleNoteOff(UInt8 c, UInt8 n, UInt8 v, UInt32 t) override { return Note('F', 0x80, c, n, v, t); }
    OSStatus HandleNonNoteEvent(UInt8 s, UInt8 c, UInt8 d1, UInt8 d2, UInt32 t) override {
        return Note('A', s, c, d1, d2, t);
    }
    // Hands back the fixed id 1234 so the test can see StopNote receive it, and records the group
    // as the channel; the casts truncate the float pitch and velocity, so 60.7 and 100.2 become 60
    // and 100.
    OSStatus StartNote(MusicDeviceInstrumentID, MusicDeviceGroupID g, NoteInstanceID* id, UInt32 t,
                       const MusicDeviceNoteParams& p) override {
        *id = 1234;
        return Note('D', 0, static_cast<int>(g), static_cast<int>(p.mPitch), static_cast<int>(p.mVelocity), t);
    }
    // Records the note id in the first data slot, which is how the test sees 1234 come back.
    OSStatus StopNote(MusicDeviceGroupID g, NoteInstanceID id, UInt32 t) override {
        return Note('S', 0, static_cast<int>(g), static_cast<int>(id), 0, t);
    }

    // Notes whether the unit can see the buffer list during the call, then ORs an extra flag bit
    // before the base render so the host can check that changes to the flags reach it.
    OSStatus Render(AudioUnitRenderActionFlags& f, const AudioTimeStamp& ts, UInt32 n) override {
        etat.bListePendantRendu = GetOutput(0)->GetBufferList() != nullptr;
        f |= 0x100;  // flags travel back to the host
        return AUInstrumentBase::Render(f, ts, n);
    }

    OSStatus SetParameter(AudioUnitParameterID id, AudioUnitScope s, AudioUnitElement e, AudioUnitParameterValue v,
                          UInt32 o) override {
        // Requests outside the four slots go to the base; for id 9 the services test expects that
        // path to give kAudioUnitErr_InvalidParameter.
        if (s != kAudioUnitScope_Global || e != 0 || id >= 4) return AUInstrumentBase::SetParameter(id, s, e, v, o);
        etat.tParametres[id] = v;
        return noErr;
    }
    OSStatus GetParameter(AudioUnitParameterID id, AudioUnitScope s, AudioUnitElement e,
                          AudioUnitParameterValue& v) override {
        if (s != kAudioUnitScope_Global || e != 0 || id >= 4) return AUInstrumentBase::GetParameter(id, s, e, v);
        v = etat.tParametres[id];
        return noErr;
    }
    // This value appears as the version number in the saved state dictionary.
    ComponentResult Version() override { return 0x10000; }

private:
    // Shared sink of every handler: it appends one record and reports success.
    OSStatus Note(char g, int s, int c, int d1, int d2, UInt32 t) {
        etat.midi.push_back(stMidiVu{g, s, c, d1, d2, t});
        return noErr;
    }
};

// The entry handed to the component dispatcher; it treats the instance storage as the test unit
// and passes the call to the templated dispatcher.
ComponentResult EntreeEssai(ComponentParameters* p, void* stockage) {
    return ComponentEntryPoint<CUniteEssai>::Dispatch(p, static_cast<CUniteEssai*>(stockage));
}

class ComposantAU : public ::testing::Test {
protected:
    // Clears the shared state before opening, so counts from an earlier test cannot carry over.
    void SetUp() override {
        etat = stEtatEssai{};
        ASSERT_EQ(OuvreComposant(&EntreeEssai, &unite), noErr);
        ASSERT_NE(unite, nullptr);
    }
    // Closes the unit only if SetUp got one, then checks that no unit object outlives the test.
    void TearDown() override {
        if (unite != nullptr) {
            EXPECT_EQ(FermeComposant(unite), noErr);
        }
        EXPECT_EQ(etat.iVivantes, 0);
    }
    AudioUnit unite = nullptr;
};

}  // namespace

// Each row pairs a failure with the result the open must return; only the first row refuses an
// allocation instead of throwing, and it gets memFullErr.
TEST(OuvertureComposant, ChaqueEchecDeLOuvertureDonneSonCodeEtRienNeFuit) {
    struct stCas {
        eEchec echec;
        int iAllocationsRefusees;
        OSStatus iAttendu;
    };
    const stCas cas[] = {
        {eEchec::kAucun, 1, memFullErr},         {eEchec::kInt, 0, 42},
        {eEchec::kShort, 0, -5},                 {eEchec::kAutre, 0, kErrAutreEchec},
        {eEchec::kPostConstructeur, 0, 9},
    };
    for (const stCas& c : cas) {
        etat = stEtatEssai{};
        etat.echec = c.echec;
        // Sets how many allocations to refuse next; zero leaves allocation working.
        ComposantRefuseAllocations(c.iAllocationsRefusees);
        // Starts non-null so the check below proves that a failed open writes nullptr back.
        AudioUnit u = reinterpret_cast<AudioUnit>(0x1);
        EXPECT_EQ(OuvreComposant(&EntreeEssai, &u), c.iAttendu);
        EXPECT_EQ(u, nullptr);
        EXPECT_EQ(etat.iVivantes, 0) << "the object made before PostConstructor failed is deleted";
    }
    // The refusal was used up: the next open works, and closing deletes the unit.
    etat = stEtatEssai{};
    AudioUnit u = nullptr;
    ASSERT_EQ(OuvreComposant(&EntreeEssai, &u), noErr);
    EXPECT_EQ(etat.iVivantes, 1);
    // Once the open succeeds, the instance storage holds the unit object.
    EXPECT_NE(GetComponentInstanceStorage(u), nullptr);
    EXPECT_EQ(FermeComposant(u), noErr);
    EXPECT_EQ(etat.iVivantes, 0);
    // A null entry function is refused by its result before anything is built.
    EXPECT_EQ(OuvreComposant(nullptr, &u), kAudioUnitErr_InvalidParameter);
}

// Each row sends one status byte and expects one record. The low four bits of the status become
// the channel and the record keeps only the high four bits, so 0x93 gives status 0x90 and channel
// 3, and even 0xF8 splits into 0xF0 and 8.
TEST_F(ComposantAU, LesMessagesMidiVontAuBonGestionnaireAvecLeCanalDuQuartetBas) {
    struct stCas {
        UInt32 statut, d1, d2;
        OSStatus iResultat;
        stMidiVu attendu;
    };
    const stCas cas[] = {
        {0x93, 60, 100, noErr, {'N', 0x90, 3, 60, 100, 17}},
        {0x93, 60, 0, noErr, {'F', 0x80, 3, 60, 0, 17}},      // zero velocity: a note-off
        {0x8F, 61, 64, noErr, {'F', 0x80, 15, 61, 64, 17}},
        {0xB1, 7, 100, noErr, {'A', 0xB0, 1, 7, 100, 17}},
        {0xE0, 0, 64, noErr, {'A', 0xE0, 0, 0, 64, 17}},
        {0xA2, 60, 30, noErr, {'A', 0xA0, 2, 60, 30, 17}},
        {0xF8, 0, 0, noErr, {'A', 0xF0, 8, 0, 0, 17}},
    };
    for (const stCas& c : cas) {
        // Cleared for each row so every message must produce exactly one record.
        etat.midi.clear();
        EXPECT_EQ(MusicDeviceMIDIEvent(unite, c.statut, c.d1, c.d2, 17), c.iResultat);
        ASSERT_EQ(etat.midi.size(), 1u) << std::hex << c.statut;
        const stMidiVu& v = etat.midi[0];
        EXPECT_EQ(v.cGenre, c.attendu.cGenre) << std::hex << c.statut;
        EXPECT_EQ(v.iStatut, c.attendu.iStatut);
        EXPECT_EQ(v.iCanal, c.attendu.iCanal);
        EXPECT_EQ(v.iDonnee1, c.attendu.iDonnee1);
        EXPECT_EQ(v.iDonnee2, c.attendu.iDonnee2);
        EXPECT_EQ(v.iTrame, 17u);
    }
    // A data byte cannot open a message.
    etat.midi.clear();
    // These statuses have the high bit clear and are refused without reaching any handler.
    for (UInt32 s : {0x00u, 0x45u, 0x7Fu}) EXPECT_EQ(MusicDeviceMIDIEvent(unite, s, 60, 100, 0), kAudioUnitErr_InvalidParameter);
    EXPECT_TRUE(etat.midi.empty());
}

// Note starts and stops skip MIDI decoding and reach StartNote and StopNote directly, with their
// group and parameters.
TEST_F(ComposantAU, UneNoteDebuteAvecSesParametresEtSArreteParSonNumero) {
    const MusicDeviceNoteParams p{2, 60.7f, 100.2f};
    NoteInstanceID id = 0;
    EXPECT_EQ(MusicDeviceStartNote(unite, 0, 19, &id, 5, &p), noErr);
    EXPECT_EQ(id, 1234u);
    EXPECT_EQ(MusicDeviceStartNote(unite, 0, 3, nullptr, 6, &p), noErr) << "the id is optional";
    // Missing note parameters are refused before the unit is called, which is why three records
    // are expected, not four.
    EXPECT_EQ(MusicDeviceStartNote(unite, 0, 3, &id, 6, nullptr), kAudioUnitErr_InvalidParameter);
    // Sends the id that still holds 1234, so the stop record carries it.
    EXPECT_EQ(MusicDeviceStopNote(unite, 19, id, 9), noErr);
    ASSERT_EQ(etat.midi.size(), 3u);
    EXPECT_EQ(etat.midi[0].cGenre, 'D');
    EXPECT_EQ(etat.midi[0].iCanal, 19);
    EXPECT_EQ(etat.midi[0].iDonnee1, 60);
    EXPECT_EQ(etat.midi[0].iDonnee2, 100);
    EXPECT_EQ(etat.midi[0].iTrame, 5u);
    EXPECT_EQ(etat.midi[2].cGenre, 'S');
    EXPECT_EQ(etat.midi[2].iDonnee1, 1234);
    EXPECT_EQ(etat.midi[2].iTrame, 9u);
}

// The host's buffers start filled with 5.0, so zeros afterwards show that the render wrote all 64
// frames on both channels.
TEST_F(ComposantAU, LaListeDeTamponsNExisteQuePendantLeRenduEtLesDrapeauxReviennent) {
    std::vector<float> g(64, 5.0f), d(64, 5.0f);
    AudioBufferListN<2> liste{2, {{1, 64 * sizeof(float), g.data()}, {1, 64 * sizeof(float), d.data()}}};
    // The silence flag goes in and must come back together with the bit the unit's Render adds.
    AudioUnitRenderActionFlags drapeaux = kAudioUnitRenderAction_OutputIsSilence;
    const AudioTimeStamp instant{0.0, 0, 0};
    EXPECT_EQ(AudioUnitRender(unite, &drapeaux, &instant, 0, 64, liste.Liste()), noErr);
    EXPECT_TRUE(etat.bListePendantRendu);
    EXPECT_EQ(drapeaux, kAudioUnitRenderAction_OutputIsSilence | 0x100u);
    for (int i = 0; i < 64; ++i) ASSERT_TRUE(g[static_cast<std::size_t>(i)] == 0.0f && d[static_cast<std::size_t>(i)] == 0.0f);
    // Outside a render the unit sees no list, and a render without one fails
    // by its result.
    CUniteEssai* objet = static_cast<CUniteEssai*>(GetComponentInstanceStorage(unite));
    EXPECT_EQ(objet->GetOutput(0)->GetBufferList(), nullptr);
    // Only output bus 0 exists, so bus 1 reads as null.
    EXPECT_EQ(objet->GetOutput(1), nullptr);
    // With no flags, timestamp or list, the call fails with the generic failure code.
    EXPECT_EQ(AudioUnitRender(unite, nullptr, nullptr, 0, 64, nullptr), kErrAutreEchec);
    // The flag that the first render left true must now read false.
    EXPECT_FALSE(etat.bListePendantRendu);
    // Rendering bus 1 is refused as an invalid element.
    EXPECT_EQ(AudioUnitRender(unite, &drapeaux, &instant, 1, 64, liste.Liste()), kAudioUnitErr_InvalidElement);
}

// Starts from the default output format, 44100 Hz stereo, then applies each row through
// SetProperty.
TEST_F(ComposantAU, LeFormatDeSortieNAccepteQuUneFrequenceFinieEtUnOuDeuxCanaux) {
    AudioStreamBasicDescription f{};
    UInt32 taille = sizeof f;
    ASSERT_EQ(AudioUnitGetProperty(unite, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, &f, &taille), noErr);
    EXPECT_EQ(f.mSampleRate, 44100.0);
    EXPECT_EQ(f.mChannelsPerFrame, 2u);
    struct stCas {
        AudioStreamBasicDescription format;
        AudioUnitScope scope;
        AudioUnitElement element;
        OSStatus iAttendu;
    };
    // Each accepted row replaces the stored format in turn, so after the loop the format read back
    // is the 96000 Hz one; refused rows, wrong elements and wrong scopes leave it unchanged.
    const stCas cas[] = {
        {{48000.0, 1, 0}, kAudioUnitScope_Output, 0, noErr},
        {{96000.0, 2, 0}, kAudioUnitScope_Output, 0, noErr},  // interleaved
        {{44100.0, 3, 0}, kAudioUnitScope_Output, 0, kAudioUnitErr_FormatNotSupported},
        {{44100.0, 0, 0}, kAudioUnitScope_Output, 0, kAudioUnitErr_FormatNotSupported},
        {{NAN, 2, 0}, kAudioUnitScope_Output, 0, kAudioUnitErr_FormatNotSupported},
        {{INFINITY, 2, 0}, kAudioUnitScope_Output, 0, kAudioUnitErr_FormatNotSupported},
        {{-48000.0, 2, 0}, kAudioUnitScope_Output, 0, kAudioUnitErr_FormatNotSupported},
        {{48000.0, 2, 0}, kAudioUnitScope_Output, 1, kAudioUnitErr_InvalidElement},
        {{48000.0, 2, 0}, kAudioUnitScope_Input, 0, kAudioUnitErr_InvalidElement},
        {{48000.0, 2, 0}, kAudioUnitScope_Global, 0, kAudioUnitErr_InvalidScope},
    };
    for (const stCas& c : cas)
        EXPECT_EQ(AudioUnitSetProperty(unite, kAudioUnitProperty_StreamFormat, c.scope, c.element, &c.format,
                                       sizeof c.format),
                  c.iAttendu)
            << c.format.mSampleRate << " " << c.format.mChannelsPerFrame;
    // A size of 4 bytes is smaller than the structure, so the set is refused before the data is
    // read.
    EXPECT_EQ(AudioUnitSetProperty(unite, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, &f, 4),
              kAudioUnitErr_InvalidPropertyValue);
    // The last accepted format stays.
    ASSERT_EQ(AudioUnitGetProperty(unite, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, &f, &taille), noErr);
    EXPECT_EQ(f.mSampleRate, 96000.0);
    EXPECT_EQ(f.mChannelsPerFrame, 2u);
    EXPECT_EQ(f.mFormatFlags, 0u);
    // Shrinks the destination size for the read to check the bounds test on the way out as well.
    taille = 4;
    EXPECT_EQ(AudioUnitGetProperty(unite, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, &f, &taille),
              kAudioUnitErr_InvalidPropertyValue)
        << "a destination too small is refused, not overrun";
}

namespace {
// Counts how many times the unit actually reached a host callback.
struct stHoteTemps {
    int iAppels = 0;
};
// Beat-and-tempo callback that writes fixed values and counts its call.
OSStatus TempsHote(void* d, Float64* temps, Float64* tempo) {
    ++static_cast<stHoteTemps*>(d)->iAppels;
    *temps = 3.5;
    *tempo = 120.0;
    return noErr;
}
// Transport callback that fills only the playing flag and the sample position; the other out
// pointers stay as the caller set them.
OSStatus TransportHote(void* d, Boolean* joue, Boolean*, Float64* echantillon, Boolean*, Float64*, Float64*) {
    ++static_cast<stHoteTemps*>(d)->iAppels;
    *joue = 1;
    *echantillon = 4410.0;
    return noErr;
}
}  // namespace

// With no callbacks registered, each host query fails with kAudioUnitErr_CannotDoInCurrentContext
// and leaves its outputs untouched.
TEST_F(ComposantAU, LesRappelsDeTempsDeLHoteSontFacultatifsEtPassentParUnePropriete) {
    CUniteEssai* objet = static_cast<CUniteEssai*>(GetComponentInstanceStorage(unite));
    Float64 temps = -1.0, tempo = -1.0;
    EXPECT_EQ(objet->CallHostBeatAndTempo(&temps, &tempo), kAudioUnitErr_CannotDoInCurrentContext);
    EXPECT_EQ(temps, -1.0) << "untouched without a callback";
    stHoteTemps hote;
    // The musical-time slot stays null, so that query must still fail after registration.
    const HostCallbackInfo rappels{&hote, &TempsHote, nullptr, &TransportHote};
    ASSERT_EQ(AudioUnitSetProperty(unite, kAudioUnitProperty_HostCallbacks, kAudioUnitScope_Global, 0, &rappels,
                                   sizeof rappels),
              noErr);
    EXPECT_EQ(objet->CallHostBeatAndTempo(&temps, &tempo), noErr);
    EXPECT_EQ(temps, 3.5);
    EXPECT_EQ(tempo, 120.0);
    Boolean joue = 0, change = 0, boucle = 0;
    Float64 echantillon = 0, db = 0, fb = 0;
    EXPECT_EQ(objet->CallHostTransportState(&joue, &change, &echantillon, &boucle, &db, &fb), noErr);
    EXPECT_EQ(joue, 1);
    EXPECT_EQ(echantillon, 4410.0);
    UInt32 prochain = 0, denominateur = 4;
    Float32 numerateur = 4;
    Float64 mesure = 0;
    EXPECT_EQ(objet->CallHostMusicalTimeLocation(&prochain, &numerateur, &denominateur, &mesure),
              kAudioUnitErr_CannotDoInCurrentContext);
    // Two calls, from the beat and transport queries; the musical-time query never reached a host
    // function.
    EXPECT_EQ(hote.iAppels, 2);
    // Host callbacks are accepted only in the global scope.
    EXPECT_EQ(AudioUnitSetProperty(unite, kAudioUnitProperty_HostCallbacks, kAudioUnitScope_Output, 0, &rappels,
                                   sizeof rappels),
              kAudioUnitErr_InvalidScope);
}

// Reads the saved state as a property list and checks its shape: a dictionary of four keys, none
// of them "data", with the unit's Version value under the version key.
TEST_F(ComposantAU, LEtatDeBaseEstUnDictionnaireANosClesSansData) {
    CFPropertyListRef liste = nullptr;
    UInt32 taille = sizeof liste;
    ASSERT_EQ(AudioUnitGetProperty(unite, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &liste, &taille), noErr);
    ASSERT_EQ(CFGetTypeID(liste), CFDictionaryGetTypeID());
    CFDictionaryRef d = static_cast<CFDictionaryRef>(liste);
    EXPECT_FALSE(CFDictionaryContainsKey(d, CFSTR("data")));
    EXPECT_EQ(CFDictionaryGetCount(d), 4);
    SInt32 version = 0;
    ASSERT_TRUE(CFNumberGetValue(static_cast<CFNumberRef>(CFDictionaryGetValue(d, CFSTR("vora-version"))),
                                 kCFNumberSInt32Type, &version));
    EXPECT_EQ(version, 0x10000);
    // A retain count of 1 means the caller holds the only reference, which the CFRelease below
    // gives up.
    EXPECT_EQ(CFGetRetainCount(liste), 1) << "the caller owns the state it gets";

    // Restoring: a dictionary is accepted; a null state or another type is not.
    EXPECT_EQ(AudioUnitSetProperty(unite, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &liste, sizeof liste), noErr);
    CFPropertyListRef nul = nullptr;
    EXPECT_EQ(AudioUnitSetProperty(unite, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &nul, sizeof nul),
              kAudioUnitErr_InvalidParameter);
    // A constant string is a property list of the wrong type, so it is refused as an invalid
    // value.
    CFPropertyListRef chaine = CFSTR("data");
    EXPECT_EQ(AudioUnitSetProperty(unite, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &chaine, sizeof chaine),
              kAudioUnitErr_InvalidPropertyValue);
    // Releases the reference that the get handed over.
    CFRelease(liste);

    // A null destination reaches the unit's SaveState, which refuses it.
    EXPECT_EQ(AudioUnitGetProperty(unite, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, nullptr, nullptr),
              kAudioUnitErr_InvalidParameter);
    // The base has no parameters of its own and no unknown property.
    UInt32 n = 99;
    Boolean modifiable = 1;
    // The base reports a zero-sized, read-only parameter list.
    EXPECT_EQ(AudioUnitGetPropertyInfo(unite, kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0, &n, &modifiable), noErr);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(modifiable, 0);
    // A property the base does not know gives kAudioUnitErr_InvalidProperty, even from the info
    // call.
    EXPECT_EQ(AudioUnitGetPropertyInfo(unite, kAudioUnitProperty_CocoaUI, kAudioUnitScope_Global, 0, &n, nullptr),
              kAudioUnitErr_InvalidProperty);
    AudioUnitParameterInfo info;
    // With a null size pointer, the parameter info request fails instead of being read.
    EXPECT_EQ(AudioUnitGetProperty(unite, kAudioUnitProperty_ParameterInfo, kAudioUnitScope_Global, 0, &info, nullptr),
              kAudioUnitErr_InvalidParameter);
}

namespace {
// Everything a listener heard, in order, with the value that came with each event.
struct stEcoute {
    std::vector<AudioUnitEvent> evenements;
    std::vector<AudioUnitParameterValue> valeurs;
};
// Listener callback that copies the event and value into the stEcoute its user data points to.
void Ecouteur(void* d, void*, const AudioUnitEvent* e, UInt64, AudioUnitParameterValue v) {
    static_cast<stEcoute*>(d)->evenements.push_back(*e);
    static_cast<stEcoute*>(d)->valeurs.push_back(v);
}
}  // namespace

// Sets a parameter through the services, then broadcasts three events; a notify with a null
// listener and object reaches every registered listener.
TEST_F(ComposantAU, UnParametreFixeParLesServicesEstEntenduParLesEcouteurs) {
    stEcoute ecoute;
    // Reserved ahead, like the unit's own records.
    ecoute.evenements.reserve(16);
    ecoute.valeurs.reserve(16);
    AUEventListenerRef ecouteur = nullptr;
    ASSERT_EQ(AUEventListenerCreate(&Ecouteur, &ecoute, &ecouteur), noErr);

    const AudioUnitParameter p{unite, 2, kAudioUnitScope_Global, 0};
    // The set goes through the unit's SetParameter, so it lands in etat.tParametres[2].
    EXPECT_EQ(AUParameterSet(nullptr, nullptr, &p, 0.75f, 0), noErr);
    EXPECT_EQ(etat.tParametres[2], 0.75f) << "set through the unit's entry";
    AudioUnitEvent e{};
    e.mEventType = kAudioUnitEvent_ParameterValueChange;
    e.mArgument.mParameter = p;
    EXPECT_EQ(AUEventListenerNotify(nullptr, nullptr, &e), noErr);
    e.mEventType = kAudioUnitEvent_BeginParameterChangeGesture;
    EXPECT_EQ(AUEventListenerNotify(nullptr, nullptr, &e), noErr);
    e.mEventType = kAudioUnitEvent_EndParameterChangeGesture;
    EXPECT_EQ(AUEventListenerNotify(nullptr, nullptr, &e), noErr);
    ASSERT_EQ(ecoute.evenements.size(), 3u);
    EXPECT_EQ(ecoute.evenements[0].mEventType, kAudioUnitEvent_ParameterValueChange);
    EXPECT_EQ(ecoute.evenements[0].mArgument.mParameter.mAudioUnit, unite);
    EXPECT_EQ(ecoute.evenements[0].mArgument.mParameter.mParameterID, 2u);
    EXPECT_EQ(ecoute.valeurs[0], 0.75f) << "the value read through the unit";
    EXPECT_EQ(ecoute.evenements[1].mEventType, kAudioUnitEvent_BeginParameterChangeGesture);
    EXPECT_EQ(ecoute.evenements[2].mEventType, kAudioUnitEvent_EndParameterChangeGesture);

    // Id 9 is outside the four ids the unit handles, so the base refuses it.
    const AudioUnitParameter hors{unite, 9, kAudioUnitScope_Global, 0};
    EXPECT_EQ(AUParameterSet(nullptr, nullptr, &hors, 0.5f, 0), kAudioUnitErr_InvalidParameter);
    EXPECT_EQ(AUEventListenerNotify(nullptr, nullptr, nullptr), kAudioUnitErr_InvalidParameter);

    EXPECT_EQ(AUListenerDispose(ecouteur), noErr);
    e.mEventType = kAudioUnitEvent_ParameterValueChange;
    // The notify still succeeds with no listener left; it simply reaches nobody.
    EXPECT_EQ(AUEventListenerNotify(nullptr, nullptr, &e), noErr);
    EXPECT_EQ(ecoute.evenements.size(), 3u) << "a disposed listener hears nothing";
}

// Inside the counter's scope, eight blocks of MIDI, note start and stop, a parameter set, a
// notification and a 512-frame render must make no heap allocation; for that reason the vectors
// written by callbacks are reserved beforehand.
TEST_F(ComposantAU, RenduMidiNotesEtNotificationsNAllouentRien) {
    std::vector<float> g(512), d(512);
    AudioBufferListN<2> liste{2, {{1, 512 * sizeof(float), g.data()}, {1, 512 * sizeof(float), d.data()}}};
    stEcoute ecoute;
    ecoute.evenements.reserve(64);
    ecoute.valeurs.reserve(64);
    AUEventListenerRef ecouteur = nullptr;
    ASSERT_EQ(AUEventListenerCreate(&Ecouteur, &ecoute, &ecouteur), noErr);
    const MusicDeviceNoteParams p{2, 60.0f, 90.0f};
    const AudioUnitParameter param{unite, 1, kAudioUnitScope_Global, 0};
    AudioUnitEvent e{};
    e.mEventType = kAudioUnitEvent_ParameterValueChange;
    e.mArgument.mParameter = param;
    {
        // Counts allocations only while this object lives, so the setup above and the dispose
        // below fall outside it.
        CCompteurAllocations compteur;
        for (int bloc = 0; bloc < 8; ++bloc) {
            NoteInstanceID id = 0;
            AudioUnitRenderActionFlags f = 0;
            ASSERT_EQ(MusicDeviceMIDIEvent(unite, 0x90, 60, 100, 3), noErr);
            ASSERT_EQ(MusicDeviceStartNote(unite, 0, 0, &id, 4, &p), noErr);
            ASSERT_EQ(MusicDeviceStopNote(unite, 0, id, 5), noErr);
            ASSERT_EQ(AUParameterSet(nullptr, nullptr, &param, 0.25f, 0), noErr);
            ASSERT_EQ(AUEventListenerNotify(nullptr, nullptr, &e), noErr);
            // A null timestamp is accepted here, where the render has flags and a list.
            ASSERT_EQ(AudioUnitRender(unite, &f, nullptr, 0, 512, liste.Liste()), noErr);
        }
        EXPECT_EQ(compteur.Nombre(), 0u);
    }
    EXPECT_EQ(AUListenerDispose(ecouteur), noErr);
}

namespace {
void EcouteurCompteur(void* d, void*, const AudioUnitEvent*, UInt64, AudioUnitParameterValue) {
    static_cast<std::atomic<int>*>(d)->fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

// One thread sends 20000 notifications while this thread creates and disposes 50 listeners; the
// permanent listener must hear every notification, so the registration changes neither drop nor
// repeat its deliveries.
TEST(EcouteursAU, NotificationsEtInscriptionsSurDeuxFils) {
    std::atomic<int> fixe{0};
    std::atomic<int> passagers{0};
    AUEventListenerRef permanent = nullptr;
    ASSERT_EQ(AUEventListenerCreate(&EcouteurCompteur, &fixe, &permanent), noErr);
    AudioUnitEvent e{};
    e.mEventType = kAudioUnitEvent_BeginParameterChangeGesture;
    constexpr int kNotifications = 20000;
    // The notifying thread takes the event by reference and only reads it.
    std::thread rendu([&e] {
        for (int i = 0; i < kNotifications; ++i) AUEventListenerNotify(nullptr, nullptr, &e);
    });
    // A host thread comes and goes while the notifications run.
    for (int i = 0; i < 50; ++i) {
        AUEventListenerRef r = nullptr;
        // A creation that fails is skipped; the transient counter is never checked, because how
        // many notifications a transient listener catches depends on timing.
        if (AUEventListenerCreate(&EcouteurCompteur, &passagers, &r) == noErr) AUListenerDispose(r);
    }
    rendu.join();
    EXPECT_EQ(fixe.load(), kNotifications) << "the listener that stayed heard every event";
    EXPECT_EQ(AUListenerDispose(permanent), noErr);
    // Disposing a null listener is refused by its result.
    EXPECT_EQ(AUListenerDispose(nullptr), kAudioUnitErr_InvalidParameter);
}
