#pragma once

#include "platform/cf/TypesCF.h"

// Reference-counted objects: strings, data, numbers, arrays, dictionaries
// and URLs, each with its type id. Our own stand-in: an object starts with
// one reference (the "Create" and "Copy" calls hand it over), CFRetain adds
// one, CFRelease drops one and frees the object at zero; "Get" calls hand
// out borrowed references. Counts are atomic, so objects may be passed
// between threads. Containers retain what they hold.
//
// The objects live in the one shared library of services, so a dictionary
// made by the wrapper is read by the driver with the same type ids.

// The opaque records (defined in ObjetsCF.cpp).
struct stObjetCF;
struct stChaineCF;
struct stDonneesCF;
struct stNombreCF;
struct stTableauCF;
struct stDictionnaireCF;
struct stUrlCF;

using CFTypeRef = const void*;
using CFPropertyListRef = CFTypeRef;
using CFStringRef = const stChaineCF*;
using CFDataRef = const stDonneesCF*;
using CFNumberRef = const stNombreCF*;
using CFArrayRef = const stTableauCF*;
using CFDictionaryRef = const stDictionnaireCF*;
using CFMutableDictionaryRef = stDictionnaireCF*;
using CFURLRef = const stUrlCF*;

using CFStringEncoding = UInt32;
constexpr CFStringEncoding kCFStringEncodingUTF8 = 1;

enum CFNumberType : CFIndex {
    kCFNumberSInt32Type = 1,
    kCFNumberSInt64Type = 2,
    kCFNumberFloat64Type = 3,
};

enum CFURLPathStyle : CFIndex {
    kCFURLPOSIXPathStyle = 0,
};

// Container call-back sets: named by the calls, but every container here
// retains its keys and values and compares them with CFEqual.
struct CFDictionaryKeyCallBacks { CFIndex version; };
struct CFDictionaryValueCallBacks { CFIndex version; };
struct CFArrayCallBacks { CFIndex version; };

extern "C" {

VORA_SERVICES_AU extern const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks;
VORA_SERVICES_AU extern const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks;
VORA_SERVICES_AU extern const CFArrayCallBacks kCFTypeArrayCallBacks;

// Any object. CFRetain answers its argument; null is accepted and ignored by
// CFRelease and CFRetain. CFGetRetainCount of an interned constant string is
// a large fixed number.
VORA_SERVICES_AU CFTypeRef CFRetain(CFTypeRef objet);
VORA_SERVICES_AU void CFRelease(CFTypeRef objet);
VORA_SERVICES_AU CFIndex CFGetRetainCount(CFTypeRef objet);
VORA_SERVICES_AU CFTypeID CFGetTypeID(CFTypeRef objet);  // 0 for null
// Same type and same contents (dictionaries and arrays compared deeply).
VORA_SERVICES_AU Boolean CFEqual(CFTypeRef a, CFTypeRef b);

VORA_SERVICES_AU CFTypeID CFStringGetTypeID();
VORA_SERVICES_AU CFTypeID CFDataGetTypeID();
VORA_SERVICES_AU CFTypeID CFNumberGetTypeID();
VORA_SERVICES_AU CFTypeID CFArrayGetTypeID();
VORA_SERVICES_AU CFTypeID CFDictionaryGetTypeID();
VORA_SERVICES_AU CFTypeID CFURLGetTypeID();
VORA_SERVICES_AU CFTypeID CFBundleGetTypeID();

// Strings: bytes as given (UTF-8), without the final NUL.
VORA_SERVICES_AU CFStringRef CFStringCreateWithCString(CFAllocatorRef alloc, const char* texte, CFStringEncoding codage);
// Copies the text and a NUL into the buffer; false (nothing useful written)
// when the text and its NUL do not fit.
VORA_SERVICES_AU Boolean CFStringGetCString(CFStringRef chaine, char* tampon, CFIndex taille, CFStringEncoding codage);
// The string's own NUL-ended bytes (valid while the string lives).
VORA_SERVICES_AU const char* CFStringGetCStringPtr(CFStringRef chaine, CFStringEncoding codage);
VORA_SERVICES_AU CFIndex CFStringGetLength(CFStringRef chaine);
// The interned, never freed string of a literal (through CFSTR).
VORA_SERVICES_AU CFStringRef CFChaineConstante(const char* texte);

// Data: a copy of the bytes. A negative length or null bytes with a
// positive length give null.
VORA_SERVICES_AU CFDataRef CFDataCreate(CFAllocatorRef alloc, const UInt8* octets, CFIndex longueur);
VORA_SERVICES_AU CFIndex CFDataGetLength(CFDataRef donnees);
VORA_SERVICES_AU const UInt8* CFDataGetBytePtr(CFDataRef donnees);  // null when empty

VORA_SERVICES_AU CFNumberRef CFNumberCreate(CFAllocatorRef alloc, CFNumberType type, const void* valeur);
// Converts to the asked type; false when the value does not fit it exactly.
VORA_SERVICES_AU Boolean CFNumberGetValue(CFNumberRef nombre, CFNumberType type, void* valeur);

VORA_SERVICES_AU CFArrayRef CFArrayCreate(CFAllocatorRef alloc, const void** valeurs, CFIndex nombre,
                                          const CFArrayCallBacks* rappels);
VORA_SERVICES_AU CFIndex CFArrayGetCount(CFArrayRef tableau);
VORA_SERVICES_AU const void* CFArrayGetValueAtIndex(CFArrayRef tableau, CFIndex index);  // null out of range

// Dictionaries: keys compared with CFEqual; setting an existing key
// replaces (and releases) its value. Null keys or values are refused.
VORA_SERVICES_AU CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef alloc, CFIndex capacite,
                                                                  const CFDictionaryKeyCallBacks* rappelsCles,
                                                                  const CFDictionaryValueCallBacks* rappelsValeurs);
VORA_SERVICES_AU CFDictionaryRef CFDictionaryCreate(CFAllocatorRef alloc, const void** cles, const void** valeurs,
                                                    CFIndex nombre, const CFDictionaryKeyCallBacks* rappelsCles,
                                                    const CFDictionaryValueCallBacks* rappelsValeurs);
VORA_SERVICES_AU void CFDictionarySetValue(CFMutableDictionaryRef dictionnaire, const void* cle, const void* valeur);
VORA_SERVICES_AU void CFDictionaryRemoveValue(CFMutableDictionaryRef dictionnaire, const void* cle);
VORA_SERVICES_AU const void* CFDictionaryGetValue(CFDictionaryRef dictionnaire, const void* cle);  // null: absent
VORA_SERVICES_AU Boolean CFDictionaryGetValueIfPresent(CFDictionaryRef dictionnaire, const void* cle,
                                                       const void** valeur);
VORA_SERVICES_AU Boolean CFDictionaryContainsKey(CFDictionaryRef dictionnaire, const void* cle);
VORA_SERVICES_AU CFIndex CFDictionaryGetCount(CFDictionaryRef dictionnaire);
// Fills the arrays (each of CFDictionaryGetCount entries, either may be null)
// in insertion order.
VORA_SERVICES_AU void CFDictionaryGetKeysAndValues(CFDictionaryRef dictionnaire, const void** cles,
                                                   const void** valeurs);

// File URLs: an absolute POSIX path (a final "/" is dropped, except for "/").
VORA_SERVICES_AU CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef alloc, CFStringRef chemin,
                                                        CFURLPathStyle style, Boolean estDossier);
VORA_SERVICES_AU CFURLRef CFURLCreateFromFileSystemRepresentation(CFAllocatorRef alloc, const UInt8* chemin,
                                                                  CFIndex longueur, Boolean estDossier);
// The path and a NUL into the buffer; false when they do not fit.
VORA_SERVICES_AU Boolean CFURLGetFileSystemRepresentation(CFURLRef url, Boolean resoudre, UInt8* tampon,
                                                          CFIndex taille);
VORA_SERVICES_AU CFStringRef CFURLCopyFileSystemPath(CFURLRef url, CFURLPathStyle style);

// Our own property-list bytes, for a host that keeps a saved state in a
// file: strings, data, numbers, arrays and dictionaries, nested. The writer
// answers null for any other object inside; the reader answers null for
// anything malformed (it never reads past the bytes given).
VORA_SERVICES_AU CFDataRef CFListeProprietesVersDonnees(CFPropertyListRef liste);
VORA_SERVICES_AU CFPropertyListRef CFListeProprietesDepuisDonnees(const UInt8* octets, CFIndex longueur);

// Objects alive in the process (interned strings not counted): for leak tests.
VORA_SERVICES_AU long CFNombreObjetsVivants();

}  // extern "C"

// A literal as an interned string.
#define CFSTR(texte) CFChaineConstante("" texte "")
