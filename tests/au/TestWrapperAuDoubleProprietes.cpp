// The wrapper against the VST test double: parameters, properties and the
// state saved and restored through the chunk.

#include <gtest/gtest.h>

#include <cstring>

#include "BancAuDouble.h"

using namespace banc_au;

// ---- Parameters and properties ----------------------------------------------------------

TEST_F(AuDouble, ListeInformationsEtValeurs) {
    // A 200-character name, longer than the name field of AudioUnitParameterInfo, so parameter 9
    // tests truncation.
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
    // The list holds one 4-byte AudioUnitParameterID per parameter, so 152 × 4 = 608 bytes.
    EXPECT_EQ(taille, 608u);
    const auto ids = u.mode.ListeParametres();
    ASSERT_EQ(ids.size(), 152u);
    // IDs run without gaps from 0 to 151, so each ID equals its index.
    for (UInt32 i = 0; i < 152; ++i) EXPECT_EQ(ids[i], i);
    AudioUnitParameterInfo info{};
    ASSERT_EQ(u.mode.InfoParametre(7, info), noErr);
    EXPECT_STREQ(info.name, "Cutoff");
    EXPECT_EQ(info.minValue, 0.0f);
    EXPECT_EQ(info.maxValue, 1.0f);
    EXPECT_EQ(info.defaultValue, 0.0f);
    EXPECT_EQ(info.flags, 0xC0000000u);
    EXPECT_EQ(info.unit, kAudioUnitParameterUnit_Generic);
    // Filling the struct with 'Q' first means an unterminated copy would make strlen run past the
    // field. The checks below show the name stops at sizeof(name) − 1 characters and matches the
    // start of the long name.
    std::memset(&info, 'Q', sizeof info);
    ASSERT_EQ(u.mode.InfoParametre(9, info), noErr);
    EXPECT_EQ(std::strlen(info.name), sizeof(info.name) - 1);
    EXPECT_EQ(std::string(info.name), sLong.substr(0, sizeof(info.name) - 1));
    // Covers both ends of the range, an interior value and the last index, 151. Each value must
    // read back exactly, so the wrapper stores the float without altering it.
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
    // A single view class gives one CFURLRef plus one CFStringRef: two 8-byte pointers, hence 16.
    // The property is read-only.
    EXPECT_EQ(taille, 16u);
    EXPECT_EQ(modifiable, 0);
    AudioUnitCocoaViewInfo vue{};
    UInt32 t = sizeof vue;
    ASSERT_EQ(AudioUnitGetProperty(u.Unite(), kAudioUnitProperty_CocoaUI, kAudioUnitScope_Global, 0, &vue, &t), noErr);
    char tChemin[1024];
    // Turns the bundle URL into a file-system path so it can be compared with the AU bundle in the
    // build tree.
    ASSERT_TRUE(CFURLGetFileSystemRepresentation(vue.mCocoaAUViewBundleLocation, 1, reinterpret_cast<UInt8*>(tChemin),
                                                 sizeof tChemin));
    EXPECT_EQ(std::filesystem::path(tChemin), std::filesystem::path(std::string(kArbreBuild) + "/VORA-lab/AU/" +
                                                                     identite_au::kBundleAu));
    EXPECT_STREQ(CFStringGetCStringPtr(vue.mCocoaAUViewClass[0], kCFStringEncodingUTF8), "VstGuiCocoaInterface_VORA3_I");
    // The property gives the caller ownership of both CF objects, so the test releases them.
    CFRelease(vue.mCocoaAUViewBundleLocation);
    CFRelease(vue.mCocoaAUViewClass[0]);
    // Property 64100 gives the same answer in every scope and element tried here: a read-only
    // 8-byte pointer equal to the component instance storage.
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
    // Before Initialise there is no link to the plug-in. Reset still returns noErr, and the double
    // records no call.
    EXPECT_EQ(AudioUnitReset(avant.Unite(), kAudioUnitScope_Global, 0), noErr);
    EXPECT_EQ(d().NombreAppels(), 0);
    CUnite u;
    ASSERT_EQ(u.Initialise(), noErr);
    // Clears the calls made during Initialise, so the reset's single request is the only one
    // recorded.
    d().Reinitialise();
    EXPECT_EQ(AudioUnitReset(u.Unite(), kAudioUnitScope_Global, 0), noErr);
    const auto t = d().Tous();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].iOpcode, -4);
}

// ---- State ---------------------------------------------------------------------------

namespace {

// Reads the ClassInfo property and reports the status through r. On success the caller owns the
// returned property list and must CFRelease it.
CFPropertyListRef Sauve(CUnite& u, OSStatus& r) {
    CFPropertyListRef p = nullptr;
    UInt32 t = sizeof p;
    r = AudioUnitGetProperty(u.Unite(), kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &p, &t);
    return p;
}

OSStatus Restaure(CUnite& u, CFPropertyListRef p) {
    // The property value is the CFPropertyListRef itself, so its address and the size of a pointer
    // are passed.
    return AudioUnitSetProperty(u.Unite(), kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &p, sizeof p);
}

CFMutableDictionaryRef Dictionnaire() {
    // The CFType callbacks make the dictionary retain its keys and values. The test's own
    // references to the data objects must therefore still be released separately.
    return CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
}

}  // namespace

TEST_F(AuDouble, SauvegardeSelonLeChunk) {
    CUnite u;
    ASSERT_EQ(u.Initialise(), noErr);
    // Includes a byte above 127 and a trailing zero, so a signedness error or C-string handling
    // would corrupt the copy.
    const unsigned char octets[5] = {1, 2, 3, 250, 0};
    // The first argument is the chunk length the double reports. A second argument of 1 makes the
    // double return a null chunk, as the loop below uses.
    d().FixeChunk(5, 0, octets, 5);
    OSStatus r = 0;
    CFPropertyListRef p = Sauve(u, r);
    ASSERT_EQ(r, noErr);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(CFGetTypeID(p), CFDictionaryGetTypeID());
    // The dictionary holds exactly one entry, "data", containing the five reported bytes.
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
        // A non-null sentinel shows the wrapper writes null into the output on failure rather than
        // leaving it untouched.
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
    // A dictionary without a "data" key is accepted and ignored.
    CFMutableDictionaryRef sans = Dictionnaire();
    CFDictionarySetValue(sans, CFSTR("name"), CFSTR("x"));
    EXPECT_EQ(Restaure(u, sans), noErr);
    CFMutableDictionaryRef chaine = Dictionnaire();
    CFDictionarySetValue(chaine, CFSTR("data"), CFSTR("abc"));
    // A "data" value of the wrong CF type, a string here, is refused.
    EXPECT_EQ(Restaure(u, chaine), kErrAutreEchec);
    CFMutableDictionaryRef vide = Dictionnaire();
    CFDataRef dv = CFDataCreate(nullptr, nullptr, 0);
    CFDictionarySetValue(vide, CFSTR("data"), dv);
    // Empty data is accepted but sends nothing to the plug-in, as the next check confirms.
    EXPECT_EQ(Restaure(u, vide), noErr);
    EXPECT_TRUE(d().Appels(kEffSetChunk).empty());
    const unsigned char octets[7] = {9, 8, 7, 6, 5, 4, 3};
    CFMutableDictionaryRef plein = Dictionnaire();
    CFDataRef dp = CFDataCreate(nullptr, octets, 7);
    CFDictionarySetValue(plein, CFSTR("data"), dp);
    EXPECT_EQ(Restaure(u, plein), noErr);
    const auto s = d().Appels(kEffSetChunk);
    ASSERT_EQ(s.size(), 1u);
    // The set-chunk request carries the byte count, 7, as its value, and the double receives the
    // same seven bytes.
    EXPECT_EQ(s[0].iValeur, 7);
    unsigned char recu[16] = {};
    EXPECT_EQ(d().DernierChunkRecu(recu, sizeof recu), 7);
    EXPECT_EQ(std::memcmp(recu, octets, 7), 0);
    // Before Initialize, a restore initialises first.
    CUnite v;
    d().Reinitialise();
    // A restore on a unit that was never initialised runs initialisation first, editor rect then
    // sample rate. The chunk follows as the third call.
    EXPECT_EQ(Restaure(v, plein), noErr);
    const auto t = d().Tous();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].iOpcode, kEffEditGetRect);
    EXPECT_EQ(t[1].iOpcode, kEffSetSampleRate);
    EXPECT_EQ(t[2].iOpcode, kEffSetChunk);
    // Each object was created here with its own reference, and the dictionaries hold separate
    // retains, so all six are released.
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
    // With no link, the restore still succeeds; the bytes stay in the wrapper instead of reaching
    // the plug-in, so no set-chunk call is made.
    EXPECT_EQ(Restaure(u, dict), noErr);
    EXPECT_TRUE(d().Appels(kEffSetChunk).empty());
    OSStatus r = 0;
    // Saving without a plug-in returns the held bytes unchanged.
    CFPropertyListRef p = Sauve(u, r);
    ASSERT_EQ(r, noErr);
    ASSERT_NE(p, nullptr);
    CFDataRef v = static_cast<CFDataRef>(CFDictionaryGetValue(static_cast<CFDictionaryRef>(p), CFSTR("data")));
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(CFDataGetLength(v), 4);
    EXPECT_EQ(std::memcmp(CFDataGetBytePtr(v), octets, 4), 0);
    CFRelease(p);
    // At this first successful Initialise, the held bytes arrive intact as the third call, after
    // the two initialisation calls.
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
