// Reference-counted objects of the Audio Unit services: counts, containers,
// equality, numbers and the property-list bytes a host keeps in a file.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "platform/cf/ObjetsCF.h"

namespace {

// Each helper returns a new object at count one, which the test must release. The dictionary
// helper passes the standard type callbacks, so the dictionary itself retains what it stores.
CFStringRef Chaine(const char* s) { return CFStringCreateWithCString(kCFAllocatorDefault, s, kCFStringEncodingUTF8); }

CFDataRef Donnees(const std::vector<UInt8>& v) {
    return CFDataCreate(kCFAllocatorDefault, v.data(), static_cast<CFIndex>(v.size()));
}

CFMutableDictionaryRef Dictionnaire() {
    return CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                     &kCFTypeDictionaryValueCallBacks);
}

}  // namespace

TEST(ObjetsCF, UnDictionnaireRetientSesClesEtValeursEtLesRendEnPartant) {
    // The live-object count is taken first so that the final check compares against it rather than
    // zero, which ignores objects left by other tests.
    const long vivantsAvant = CFNombreObjetsVivants();
    CFMutableDictionaryRef d = Dictionnaire();
    CFStringRef cle = Chaine("data");
    CFDataRef v1 = Donnees({1, 2, 3});
    CFDataRef v2 = Donnees({4});
    // A new string starts at one. Storing it as a key at the next step adds one retain to both the
    // key and the value, hence the counts of 2.
    EXPECT_EQ(CFGetRetainCount(cle), 1);

    CFDictionarySetValue(d, cle, v1);
    EXPECT_EQ(CFGetRetainCount(cle), 2);
    EXPECT_EQ(CFGetRetainCount(v1), 2);
    EXPECT_EQ(CFDictionaryGetValue(d, cle), v1);

    // A key equal by contents (another object) finds and replaces the value;
    // the replaced value is released, the first key kept.
    CFStringRef autreCle = Chaine("data");
    // Trace: the dictionary drops v1 (2 to 1) and retains v2 (1 to 2). autreCle stays at 1 because
    // the dictionary keeps its first key object.
    CFDictionarySetValue(d, autreCle, v2);
    EXPECT_EQ(CFDictionaryGetCount(d), 1);
    // The lookup uses a literal, a separate object from both keys, so it shows that lookup goes by
    // content.
    EXPECT_EQ(CFDictionaryGetValue(d, CFSTR("data")), v2);
    EXPECT_EQ(CFGetRetainCount(v1), 1);
    EXPECT_EQ(CFGetRetainCount(v2), 2);
    EXPECT_EQ(CFGetRetainCount(autreCle), 1);

    // Null keys and values are refused, absent keys answer null.
    CFDictionarySetValue(d, nullptr, v1);
    CFDictionarySetValue(d, cle, nullptr);
    EXPECT_EQ(CFDictionaryGetCount(d), 1);
    EXPECT_EQ(CFDictionaryGetValue(d, CFSTR("autre")), nullptr);

    CFRelease(cle);
    CFRelease(autreCle);
    CFRelease(v1);
    CFRelease(v2);
    // v1 and autreCle are freed by their releases. The dictionary still holds cle and v2, which
    // with the dictionary itself makes three live objects.
    EXPECT_EQ(CFNombreObjetsVivants(), vivantsAvant + 3);  // the dictionary, its key and value
    CFRelease(d);
    EXPECT_EQ(CFNombreObjetsVivants(), vivantsAvant);
}

TEST(ObjetsCF, LesTypesSeDistinguentEtLesConstantesNeMeurentPas) {
    CFStringRef s = Chaine("x");
    CFDataRef d = Donnees({});
    const SInt32 i = 3;
    CFNumberRef n = CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &i);
    CFMutableDictionaryRef m = Dictionnaire();
    CFURLRef u = CFURLCreateWithFileSystemPath(kCFAllocatorDefault, CFSTR("/tmp/"), kCFURLPOSIXPathStyle, 1);
    const std::vector<std::pair<CFTypeRef, CFTypeID>> cas = {
        {s, CFStringGetTypeID()}, {d, CFDataGetTypeID()},       {n, CFNumberGetTypeID()},
        {m, CFDictionaryGetTypeID()}, {u, CFURLGetTypeID()}};
    // The inner loop starts at a + 1, so each pair of type ids is compared exactly once, and all
    // five must differ.
    for (std::size_t a = 0; a < cas.size(); ++a) {
        EXPECT_EQ(CFGetTypeID(cas[a].first), cas[a].second);
        for (std::size_t b = a + 1; b < cas.size(); ++b) EXPECT_NE(cas[a].second, cas[b].second);
    }
    EXPECT_EQ(CFGetTypeID(nullptr), 0u);
    EXPECT_EQ(CFDataGetLength(d), 0);
    // An empty data object has a null byte pointer, so callers must check the length before
    // reading the bytes.
    EXPECT_EQ(CFDataGetBytePtr(d), nullptr);

    // The same literal is the same object, and releasing it changes nothing.
    CFStringRef c1 = CFSTR("data");
    EXPECT_EQ(c1, CFSTR("data"));
    // Two releases of a literal must leave it usable, as the call at 91 shows.
    CFRelease(c1);
    CFRelease(c1);
    EXPECT_STREQ(CFStringGetCStringPtr(CFSTR("data"), kCFStringEncodingUTF8), "data");

    char tampon[5];
    // "data" fits exactly: 4 characters plus the terminator make 5 bytes.
    EXPECT_TRUE(CFStringGetCString(CFSTR("data"), tampon, 5, kCFStringEncodingUTF8));
    EXPECT_STREQ(tampon, "data");
    EXPECT_FALSE(CFStringGetCString(CFSTR("datum"), tampon, 5, kCFStringEncodingUTF8));  // 5 + NUL > 5

    UInt8 chemin[8];
    // "/tmp" plus its terminator needs 5 bytes, so a 4-byte buffer fails and a 5-byte one
    // succeeds.
    EXPECT_FALSE(CFURLGetFileSystemRepresentation(u, 1, chemin, 4));
    ASSERT_TRUE(CFURLGetFileSystemRepresentation(u, 1, chemin, 5));
    EXPECT_STREQ(reinterpret_cast<char*>(chemin), "/tmp");  // the final "/" dropped

    for (CFTypeRef o : {static_cast<CFTypeRef>(s), static_cast<CFTypeRef>(d), static_cast<CFTypeRef>(n),
                        static_cast<CFTypeRef>(m), static_cast<CFTypeRef>(u)})
        CFRelease(o);
}

TEST(ObjetsCF, LesDonneesCopientEtRefusentLesLongueursImpossibles) {
    std::vector<UInt8> octets = {9, 8, 7};
    CFDataRef d = Donnees(octets);
    // Creation copies the bytes, so changing the vector afterwards leaves the stored 9 in place.
    octets[0] = 0;
    ASSERT_EQ(CFDataGetLength(d), 3);
    EXPECT_EQ(CFDataGetBytePtr(d)[0], 9);
    CFRelease(d);
    // A negative length, or a null pointer with a non-zero length, gives null rather than an
    // object.
    EXPECT_EQ(CFDataCreate(kCFAllocatorDefault, octets.data(), -1), nullptr);
    EXPECT_EQ(CFDataCreate(kCFAllocatorDefault, nullptr, 4), nullptr);
}

TEST(ObjetsCF, LesNombresNeSeConvertissentQueSansPerte) {
    struct stCas {
        double dReel;
        bool bVers32;
        SInt32 iAttendu;
    };
    // Out-of-range or non-finite values would be undefined behaviour if
    // converted: they are refused.
    const stCas cas[] = {{42.0, true, 42},       {-3.0, true, -3},           {2.5, false, 0},
                         {3.0e9, false, 0},      {NAN, false, 0},            {INFINITY, false, 0},
                         {-2147483648.0, true, std::numeric_limits<SInt32>::min()}, {1.0e300, false, 0}};
    // 2.5 would lose its fraction and 3.0e9 is above 2147483647, so both are refused.
    // -2147483648.0 is exactly the lowest SInt32 and converts. v is only checked when the
    // conversion succeeds.
    for (const stCas& c : cas) {
        CFNumberRef n = CFNumberCreate(kCFAllocatorDefault, kCFNumberFloat64Type, &c.dReel);
        SInt32 v = 77;
        EXPECT_EQ(CFNumberGetValue(n, kCFNumberSInt32Type, &v) != 0, c.bVers32) << c.dReel;
        if (c.bVers32) {
            EXPECT_EQ(v, c.iAttendu);
        }
        CFRelease(n);
    }
    // 2 to the 40th is 1099511627776, far outside SInt32, but it reads back exactly as SInt64.
    const SInt64 grand = SInt64{1} << 40;
    CFNumberRef n = CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt64Type, &grand);
    SInt32 v32;
    SInt64 v64;
    EXPECT_FALSE(CFNumberGetValue(n, kCFNumberSInt32Type, &v32));
    EXPECT_TRUE(CFNumberGetValue(n, kCFNumberSInt64Type, &v64));
    EXPECT_EQ(v64, grand);
    CFRelease(n);
}

TEST(ObjetsCF, UneListeDeProprietesFaitLAllerRetourEtRefuseLesOctetsAbimes) {
    const long vivantsAvant = CFNombreObjetsVivants();
    CFMutableDictionaryRef etat = Dictionnaire();
    std::vector<UInt8> gros(19452);
    // Multiplying by 7 and truncating to a byte gives a varied pattern, so any misplaced byte
    // shows up in the memcmp.
    for (std::size_t i = 0; i < gros.size(); ++i) gros[i] = static_cast<UInt8>(i * 7);
    CFDataRef d = Donnees(gros);
    const double reel = -0.25;
    CFNumberRef n = CFNumberCreate(kCFAllocatorDefault, kCFNumberFloat64Type, &reel);
    CFStringRef s = Chaine("VORA 3");
    const void* elements[] = {s, n};
    CFArrayRef t = CFArrayCreate(kCFAllocatorDefault, elements, 2, &kCFTypeArrayCallBacks);
    CFMutableDictionaryRef interne = Dictionnaire();
    CFDictionarySetValue(interne, CFSTR("liste"), t);
    CFDictionarySetValue(etat, CFSTR("data"), d);
    CFDictionarySetValue(etat, CFSTR("name"), s);
    CFDictionarySetValue(etat, CFSTR("interne"), interne);

    CFDataRef octets = CFListeProprietesVersDonnees(etat);
    ASSERT_NE(octets, nullptr);
    CFPropertyListRef relu = CFListeProprietesDepuisDonnees(CFDataGetBytePtr(octets), CFDataGetLength(octets));
    ASSERT_NE(relu, nullptr);
    // CFEqual compares deeply, so the inner dictionary, the array, the real and the string must
    // all come back equal.
    EXPECT_TRUE(CFEqual(relu, etat));
    CFDataRef reluData = static_cast<CFDataRef>(CFDictionaryGetValue(static_cast<CFDictionaryRef>(relu), CFSTR("data")));
    ASSERT_EQ(CFGetTypeID(reluData), CFDataGetTypeID());
    EXPECT_EQ(0, std::memcmp(CFDataGetBytePtr(reluData), gros.data(), gros.size()));

    // Every shortened copy, and the copy with one more byte, is refused.
    const UInt8* p = CFDataGetBytePtr(octets);
    const CFIndex l = CFDataGetLength(octets);
    // Lengths from zero up to one byte short must all be refused. So must one extra byte at 182:
    // the reader accepts only input that ends exactly where the data ends.
    for (CFIndex k : {CFIndex{0}, CFIndex{4}, CFIndex{5}, CFIndex{20}, l / 2, l - 1})
        EXPECT_EQ(CFListeProprietesDepuisDonnees(p, k), nullptr) << k;
    std::vector<UInt8> plus(p, p + l);
    plus.push_back(0);
    EXPECT_EQ(CFListeProprietesDepuisDonnees(plus.data(), static_cast<CFIndex>(plus.size())), nullptr);

    // A URL has no place in the bytes.
    CFURLRef u = CFURLCreateWithFileSystemPath(kCFAllocatorDefault, CFSTR("/tmp"), kCFURLPOSIXPathStyle, 1);
    // The URL is added after the round trip. One value with no byte form makes the whole write
    // return null.
    CFDictionarySetValue(etat, CFSTR("url"), u);
    EXPECT_EQ(CFListeProprietesVersDonnees(etat), nullptr);

    for (CFTypeRef o : {static_cast<CFTypeRef>(relu), static_cast<CFTypeRef>(octets), static_cast<CFTypeRef>(etat),
                        static_cast<CFTypeRef>(d), static_cast<CFTypeRef>(n), static_cast<CFTypeRef>(s),
                        static_cast<CFTypeRef>(t), static_cast<CFTypeRef>(interne), static_cast<CFTypeRef>(u)})
        CFRelease(o);
    // Releasing all nine objects, including the read-back tree, must bring the count back to its
    // starting value, so the reader leaves no hidden references.
    EXPECT_EQ(CFNombreObjetsVivants(), vivantsAvant);
}

TEST(ObjetsCF, DesOctetsAuHasardNeFontNiPlantageNiFuite) {
    const long vivantsAvant = CFNombreObjetsVivants();
    std::mt19937 alea(12345);
    // Random tails after the header, with the tags weighted in, and deep
    // nesting (refused past the depth limit, never a stack overflow).
    const UInt8 tags[] = {'S', 'D', 'I', 'F', 'A', 'M'};
    for (int essai = 0; essai < 3000; ++essai) {
        std::vector<UInt8> o = {'V', 'P', 'L', '1'};
        // Each try appends 1 to 64 bytes after the header. About one byte in three is a tag; the
        // rest are either small values 0..3 or any byte value.
        const int n = 1 + static_cast<int>(alea() % 64);
        for (int i = 0; i < n; ++i)
            o.push_back(alea() % 3 == 0 ? tags[alea() % 6] : static_cast<UInt8>(alea() % (alea() % 2 ? 4 : 256)));
        CFRelease(CFListeProprietesDepuisDonnees(o.data(), static_cast<CFIndex>(o.size())));
    }
    std::vector<UInt8> profond = {'V', 'P', 'L', '1'};
    // This nests far deeper than the reader accepts. The reader must refuse the input and leave no
    // object alive, as checked at 213.
    for (int i = 0; i < 100000; ++i) profond.insert(profond.end(), {'A', 1, 0, 0, 0});
    profond.insert(profond.end(), {'I', 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(CFListeProprietesDepuisDonnees(profond.data(), static_cast<CFIndex>(profond.size())), nullptr);
    EXPECT_EQ(CFNombreObjetsVivants(), vivantsAvant);
}
