// Reference-counted objects of the services library.

#include "platform/cf/ObjetsCF.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/cf/ObjetCFInterne.h"

using namespace objets_cf;

// A string object; the constant flag marks the interned strings made by CFChaineConstante.
struct stChaineCF : stObjetCF {
    explicit stChaineCF(std::string s, bool constante = false) : stObjetCF(kTypeChaine, constante), texte(std::move(s)) {}
    // CFStringGetCStringPtr hands out a pointer into this text, valid while the object lives.
    std::string texte;
};

struct stDonneesCF : stObjetCF {
    stDonneesCF() : stObjetCF(kTypeDonnees) {}
    // Empty for data created with length zero, in which case CFDataGetBytePtr answers null.
    std::vector<UInt8> octets;
};

struct stNombreCF : stObjetCF {
    stNombreCF() : stObjetCF(kTypeNombre) {}
    // Selects which field holds the value: 32-bit integers are widened into iEntier, and reals go
    // to dReel with bEntier false.
    bool bEntier = true;
    SInt64 iEntier = 0;
    Float64 dReel = 0.0;
};

struct stTableauCF : stObjetCF {
    stTableauCF() : stObjetCF(kTypeTableau) {}
    // The array holds one reference per element, taken by CFArrayCreate or by the reader, and
    // drops them all here.
    ~stTableauCF() override {
        for (CFTypeRef v : valeurs) CFRelease(v);
    }
    std::vector<CFTypeRef> valeurs;
};

struct stDictionnaireCF : stObjetCF {
    stDictionnaireCF() : stObjetCF(kTypeDictionnaire) {}
    // Each key and value was retained once when stored, so both are released.
    ~stDictionnaireCF() override {
        for (auto& e : entrees) {
            CFRelease(e.first);
            CFRelease(e.second);
        }
    }
    // Insertion order; a saved state holds a handful of keys.
    std::vector<std::pair<CFTypeRef, CFTypeRef>> entrees;

    // Linear scan comparing keys by content through CFEqual, so two distinct string objects with
    // the same text find the same entry; answers the index or -1.
    long Trouve(CFTypeRef cle) const {
        for (std::size_t i = 0; i < entrees.size(); ++i)
            if (CFEqual(entrees[i].first, cle)) return static_cast<long>(i);
        return -1;
    }
};

struct stUrlCF : stObjetCF {
    // chemin has no trailing slash (except "/" itself) and no embedded NUL, as
    // CFURLCreateFromFileSystemRepresentation builds it.
    explicit stUrlCF(std::string s, bool dossier) : stObjetCF(kTypeUrl), chemin(std::move(s)), bDossier(dossier) {}
    std::string chemin;
    bool bDossier;
};

namespace {

// Objects created and not yet destroyed, interned constants excluded; read by
// CFNombreObjetsVivants.
std::atomic<long> iObjetsVivants{0};

// Interned strings: a constant count answered for them.
constexpr CFIndex kReferencesConstante = std::numeric_limits<int>::max();

// Creates with `new`, answering null instead of throwing.
template <class T, class... A>
T* Nouveau(A&&... args) {
    // Catches allocation failure and any exception from T's constructor alike.
    try {
        return new T(std::forward<A>(args)...);
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

namespace objets_cf {
void CompteNaissance() { iObjetsVivants.fetch_add(1, std::memory_order_relaxed); }
void CompteMort() { iObjetsVivants.fetch_sub(1, std::memory_order_relaxed); }
}  // namespace objets_cf

extern "C" {

const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks{0};
const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks{0};
const CFArrayCallBacks kCFTypeArrayCallBacks{0};

// Relaxed ordering suffices to add a reference, since the caller already holds one; interned
// constants and null are passed through untouched.
CFTypeRef CFRetain(CFTypeRef objet) {
    const stObjetCF* o = Objet(objet);
    if (o != nullptr && !o->bConstante) const_cast<stObjetCF*>(o)->iReferences.fetch_add(1, std::memory_order_relaxed);
    return objet;
}

void CFRelease(CFTypeRef objet) {
    const stObjetCF* o = Objet(objet);
    if (o == nullptr || o->bConstante) return;
    // fetch_sub answers the count before the decrement, so 1 means this was the last reference;
    // acq_rel orders all earlier use before the delete, which runs the concrete type's virtual
    // destructor.
    if (const_cast<stObjetCF*>(o)->iReferences.fetch_sub(1, std::memory_order_acq_rel) == 1) delete o;
}

CFIndex CFGetRetainCount(CFTypeRef objet) {
    const stObjetCF* o = Objet(objet);
    if (o == nullptr) return 0;
    // Interned strings have no real count, so a fixed large value is answered.
    if (o->bConstante) return kReferencesConstante;
    return o->iReferences.load(std::memory_order_relaxed);
}

// 0 is none of the type ids, so it stands for null.
CFTypeID CFGetTypeID(CFTypeRef objet) { return objet == nullptr ? 0 : Objet(objet)->iType; }

Boolean CFEqual(CFTypeRef a, CFTypeRef b) {
    // Covers identical pointers, including both null and a bundle compared with itself.
    if (a == b) return 1;
    if (a == nullptr || b == nullptr) return 0;
    const CFTypeID t = Objet(a)->iType;
    if (t != Objet(b)->iType) return 0;
    switch (t) {
        case kTypeChaine:
            return static_cast<const stChaineCF*>(Objet(a))->texte == static_cast<const stChaineCF*>(Objet(b))->texte;
        case kTypeDonnees:
            return static_cast<const stDonneesCF*>(Objet(a))->octets ==
                   static_cast<const stDonneesCF*>(Objet(b))->octets;
        case kTypeNombre: {
            const stNombreCF* x = static_cast<const stNombreCF*>(Objet(a));
            const stNombreCF* y = static_cast<const stNombreCF*>(Objet(b));
            // Two integers compare exactly; otherwise both sides become doubles, so the integer 3
            // equals the real 3.0.
            if (x->bEntier && y->bEntier) return x->iEntier == y->iEntier;
            const double dx = x->bEntier ? static_cast<double>(x->iEntier) : x->dReel;
            const double dy = y->bEntier ? static_cast<double>(y->iEntier) : y->dReel;
            return dx == dy;
        }
        case kTypeTableau: {
            const auto& x = static_cast<const stTableauCF*>(Objet(a))->valeurs;
            const auto& y = static_cast<const stTableauCF*>(Objet(b))->valeurs;
            if (x.size() != y.size()) return 0;
            // Element by element in order, recursing into nested arrays and dictionaries.
            for (std::size_t i = 0; i < x.size(); ++i)
                if (!CFEqual(x[i], y[i])) return 0;
            return 1;
        }
        case kTypeDictionnaire: {
            const stDictionnaireCF* x = static_cast<const stDictionnaireCF*>(Objet(a));
            const stDictionnaireCF* y = static_cast<const stDictionnaireCF*>(Objet(b));
            // Entry order is not compared: keys are unique within a dictionary, so equal sizes
            // plus every key of x found in y with an equal value means the same entries.
            if (x->entrees.size() != y->entrees.size()) return 0;
            for (const auto& e : x->entrees) {
                const long j = y->Trouve(e.first);
                if (j < 0 || !CFEqual(e.second, y->entrees[static_cast<std::size_t>(j)].second)) return 0;
            }
            return 1;
        }
        case kTypeUrl:
            return static_cast<const stUrlCF*>(Objet(a))->chemin == static_cast<const stUrlCF*>(Objet(b))->chemin;
        default:
            return 0;  // bundles: equal only to themselves
    }
}

CFTypeID CFStringGetTypeID() { return kTypeChaine; }
CFTypeID CFDataGetTypeID() { return kTypeDonnees; }
CFTypeID CFNumberGetTypeID() { return kTypeNombre; }
CFTypeID CFArrayGetTypeID() { return kTypeTableau; }
CFTypeID CFDictionaryGetTypeID() { return kTypeDictionnaire; }
CFTypeID CFURLGetTypeID() { return kTypeUrl; }
CFTypeID CFBundleGetTypeID() { return kTypeBundle; }

// The text is copied byte for byte up to its NUL, whatever the encoding argument.
CFStringRef CFStringCreateWithCString(CFAllocatorRef, const char* texte, CFStringEncoding) {
    if (texte == nullptr) return nullptr;
    return Nouveau<stChaineCF>(std::string(texte));
}

Boolean CFStringGetCString(CFStringRef chaine, char* tampon, CFIndex taille, CFStringEncoding) {
    if (!EstDeType(chaine, kTypeChaine) || tampon == nullptr || taille <= 0) return 0;
    const std::string& s = chaine->texte;
    // Needs room for the text plus its NUL: "abc" fails with a buffer of 3 and succeeds with 4.
    if (static_cast<CFIndex>(s.size()) + 1 > taille) return 0;
    std::memcpy(tampon, s.c_str(), s.size() + 1);
    return 1;
}

const char* CFStringGetCStringPtr(CFStringRef chaine, CFStringEncoding) {
    // Pointer into the object's own text; null for anything that is not a string.
    return EstDeType(chaine, kTypeChaine) ? chaine->texte.c_str() : nullptr;
}

CFIndex CFStringGetLength(CFStringRef chaine) {
    return EstDeType(chaine, kTypeChaine) ? static_cast<CFIndex>(chaine->texte.size()) : 0;
}

// Answers the same object for the same text every time, created on first request; it is flagged
// constant, so retain and release leave it alone and it is never counted among live objects.
CFStringRef CFChaineConstante(const char* texte) {
    if (texte == nullptr) return nullptr;
    // Interned for the life of the process (held by pointer: never destroyed,
    // so a string stays valid through other libraries' static destructors).
    static std::mutex* mutex = new std::mutex;
    static std::map<std::string, const stChaineCF*>* table = new std::map<std::string, const stChaineCF*>;
    std::lock_guard<std::mutex> verrou(*mutex);
    auto it = table->find(texte);
    if (it != table->end()) return it->second;
    // Created while the mutex is held, so two threads asking for the same new text get one object.
    const stChaineCF* s = new stChaineCF(texte, true);
    table->emplace(texte, s);
    return s;
}

CFDataRef CFDataCreate(CFAllocatorRef, const UInt8* octets, CFIndex longueur) {
    // Null bytes are accepted only with length 0, giving an empty data object.
    if (longueur < 0 || (octets == nullptr && longueur > 0)) return nullptr;
    stDonneesCF* d = Nouveau<stDonneesCF>();
    if (d == nullptr) return nullptr;
    try {
        // assign can throw on allocation; the half-built object is then deleted rather than
        // returned.
        d->octets.assign(octets, octets + longueur);
    } catch (...) {
        delete d;
        return nullptr;
    }
    return d;
}

CFIndex CFDataGetLength(CFDataRef donnees) {
    return EstDeType(donnees, kTypeDonnees) ? static_cast<CFIndex>(donnees->octets.size()) : 0;
}

const UInt8* CFDataGetBytePtr(CFDataRef donnees) {
    if (!EstDeType(donnees, kTypeDonnees) || donnees->octets.empty()) return nullptr;
    return donnees->octets.data();
}

// The value is copied out with memcpy, so valeur needs no particular alignment.
CFNumberRef CFNumberCreate(CFAllocatorRef, CFNumberType type, const void* valeur) {
    if (valeur == nullptr) return nullptr;
    stNombreCF* n = Nouveau<stNombreCF>();
    if (n == nullptr) return nullptr;
    switch (type) {
        case kCFNumberSInt32Type: {
            SInt32 v;
            std::memcpy(&v, valeur, sizeof v);
            n->iEntier = v;
            break;
        }
        case kCFNumberSInt64Type:
            std::memcpy(&n->iEntier, valeur, sizeof n->iEntier);
            break;
        case kCFNumberFloat64Type:
            n->bEntier = false;
            std::memcpy(&n->dReel, valeur, sizeof n->dReel);
            break;
        // Any other number type gives no object.
        default:
            delete n;
            return nullptr;
    }
    return n;
}

Boolean CFNumberGetValue(CFNumberRef nombre, CFNumberType type, void* valeur) {
    if (!EstDeType(nombre, kTypeNombre) || valeur == nullptr) return 0;
    if (type == kCFNumberFloat64Type) {
        // An integer asked for as a real is converted and written even when the conversion loses
        // precision; the answer is then false.
        const Float64 d = nombre->bEntier ? static_cast<Float64>(nombre->iEntier) : nombre->dReel;
        std::memcpy(valeur, &d, sizeof d);
        // An integer is exact in a real when it converts back to itself.
        return !nombre->bEntier || (d < 9.2233720368547758e18 && static_cast<SInt64>(d) == nombre->iEntier);
    }
    // An integer asked: a real converts only when finite, whole and in range
    // (a conversion out of range would be undefined).
    SInt64 i;
    if (nombre->bEntier) {
        i = nombre->iEntier;
    } else {
        const double d = nombre->dReel;
        // Accepts 42.0 or exactly -2^63, refuses 42.5, NaN, infinities and 2^63 itself.
        if (!std::isfinite(d) || d != std::trunc(d) || d < -9.2233720368547758e18 || d >= 9.2233720368547758e18)
            return 0;
        i = static_cast<SInt64>(d);
    }
    if (type == kCFNumberSInt64Type) {
        std::memcpy(valeur, &i, sizeof i);
        return 1;
    }
    if (type == kCFNumberSInt32Type) {
        // 3000000000 exceeds SInt32's maximum 2147483647 and is refused, leaving valeur untouched.
        if (i < std::numeric_limits<SInt32>::min() || i > std::numeric_limits<SInt32>::max()) return 0;
        const SInt32 v = static_cast<SInt32>(i);
        std::memcpy(valeur, &v, sizeof v);
        return 1;
    }
    return 0;
}

CFArrayRef CFArrayCreate(CFAllocatorRef, const void** valeurs, CFIndex nombre, const CFArrayCallBacks*) {
    // Every element must be non-null; a null anywhere refuses the whole array before anything is
    // allocated or retained.
    if (nombre < 0 || (valeurs == nullptr && nombre > 0)) return nullptr;
    for (CFIndex i = 0; i < nombre; ++i)
        if (valeurs[i] == nullptr) return nullptr;
    stTableauCF* t = Nouveau<stTableauCF>();
    if (t == nullptr) return nullptr;
    try {
        // Reserving first means the push_back calls below cannot throw, so the retains are never
        // left half done.
        t->valeurs.reserve(static_cast<std::size_t>(nombre));
    } catch (...) {
        delete t;
        return nullptr;
    }
    for (CFIndex i = 0; i < nombre; ++i) t->valeurs.push_back(CFRetain(valeurs[i]));
    return t;
}

CFIndex CFArrayGetCount(CFArrayRef tableau) {
    return EstDeType(tableau, kTypeTableau) ? static_cast<CFIndex>(tableau->valeurs.size()) : 0;
}

const void* CFArrayGetValueAtIndex(CFArrayRef tableau, CFIndex index) {
    if (!EstDeType(tableau, kTypeTableau) || index < 0 || index >= static_cast<CFIndex>(tableau->valeurs.size()))
        return nullptr;
    return tableau->valeurs[static_cast<std::size_t>(index)];
}

CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef, CFIndex capacite, const CFDictionaryKeyCallBacks*,
                                                 const CFDictionaryValueCallBacks*) {
    stDictionnaireCF* d = Nouveau<stDictionnaireCF>();
    if (d == nullptr) return nullptr;
    // The capacity is only a hint, honoured from 1 to 4095; other values create an empty
    // dictionary without reserving.
    if (capacite > 0 && capacite < 4096) {
        try {
            d->entrees.reserve(static_cast<std::size_t>(capacite));
        } catch (...) {
            delete d;
            return nullptr;
        }
    }
    return d;
}

CFDictionaryRef CFDictionaryCreate(CFAllocatorRef alloc, const void** cles, const void** valeurs, CFIndex nombre,
                                   const CFDictionaryKeyCallBacks* rappelsCles,
                                   const CFDictionaryValueCallBacks* rappelsValeurs) {
    if (nombre < 0 || (nombre > 0 && (cles == nullptr || valeurs == nullptr))) return nullptr;
    for (CFIndex i = 0; i < nombre; ++i)
        if (cles[i] == nullptr || valeurs[i] == nullptr) return nullptr;
    CFMutableDictionaryRef d = CFDictionaryCreateMutable(alloc, nombre, rappelsCles, rappelsValeurs);
    if (d == nullptr) return nullptr;
    for (CFIndex i = 0; i < nombre; ++i) {
        // Duplicate keys may appear in the input: a later value replaces the earlier one, so the
        // count can end below nombre.
        CFDictionarySetValue(d, cles[i], valeurs[i]);
        // After a successful set the key maps to this very value, duplicates included, so a
        // mismatch means the emplace_back failed.
        if (CFDictionaryGetValue(d, cles[i]) != valeurs[i]) {  // allocation failed
            CFRelease(d);
            return nullptr;
        }
    }
    return d;
}

void CFDictionarySetValue(CFMutableDictionaryRef dictionnaire, const void* cle, const void* valeur) {
    if (!EstDeType(dictionnaire, kTypeDictionnaire) || cle == nullptr || valeur == nullptr) return;
    const long i = dictionnaire->Trouve(cle);
    if (i >= 0) {
        // The existing key object is kept; only the value is swapped.
        auto& e = dictionnaire->entrees[static_cast<std::size_t>(i)];
        // Retain before release, so setting the value a key already holds does not free it in
        // between.
        CFRetain(valeur);
        CFRelease(e.second);
        e.second = valeur;
        return;
    }
    try {
        // The retains come after the insertion succeeded, so a failed emplace_back leaves no extra
        // references.
        dictionnaire->entrees.emplace_back(cle, valeur);
    } catch (...) {
        return;
    }
    CFRetain(cle);
    CFRetain(valeur);
}

void CFDictionaryRemoveValue(CFMutableDictionaryRef dictionnaire, const void* cle) {
    if (!EstDeType(dictionnaire, kTypeDictionnaire) || cle == nullptr) return;
    const long i = dictionnaire->Trouve(cle);
    if (i < 0) return;
    // A copy, since erase invalidates references into the vector; the references are released only
    // after the entry is gone.
    auto e = dictionnaire->entrees[static_cast<std::size_t>(i)];
    dictionnaire->entrees.erase(dictionnaire->entrees.begin() + i);
    CFRelease(e.first);
    CFRelease(e.second);
}

// Answers a borrowed value, without retaining it.
const void* CFDictionaryGetValue(CFDictionaryRef dictionnaire, const void* cle) {
    if (!EstDeType(dictionnaire, kTypeDictionnaire) || cle == nullptr) return nullptr;
    const long i = dictionnaire->Trouve(cle);
    return i < 0 ? nullptr : dictionnaire->entrees[static_cast<std::size_t>(i)].second;
}

Boolean CFDictionaryGetValueIfPresent(CFDictionaryRef dictionnaire, const void* cle, const void** valeur) {
    const void* v = CFDictionaryGetValue(dictionnaire, cle);
    if (valeur != nullptr) *valeur = v;
    // Stored values are never null, so null here means the key is absent.
    return v != nullptr;
}

Boolean CFDictionaryContainsKey(CFDictionaryRef dictionnaire, const void* cle) {
    return CFDictionaryGetValue(dictionnaire, cle) != nullptr;
}

CFIndex CFDictionaryGetCount(CFDictionaryRef dictionnaire) {
    return EstDeType(dictionnaire, kTypeDictionnaire) ? static_cast<CFIndex>(dictionnaire->entrees.size()) : 0;
}

// The arrays, when given, must hold CFDictionaryGetCount entries; they are filled in insertion
// order with borrowed references.
void CFDictionaryGetKeysAndValues(CFDictionaryRef dictionnaire, const void** cles, const void** valeurs) {
    if (!EstDeType(dictionnaire, kTypeDictionnaire)) return;
    for (std::size_t i = 0; i < dictionnaire->entrees.size(); ++i) {
        if (cles != nullptr) cles[i] = dictionnaire->entrees[i].first;
        if (valeurs != nullptr) valeurs[i] = dictionnaire->entrees[i].second;
    }
}

CFURLRef CFURLCreateFromFileSystemRepresentation(CFAllocatorRef, const UInt8* chemin, CFIndex longueur,
                                                 Boolean estDossier) {
    if (chemin == nullptr || longueur <= 0) return nullptr;
    try {
        std::string s(reinterpret_cast<const char*>(chemin), static_cast<std::size_t>(longueur));
        const std::size_t nul = s.find('\0');
        // Text after an embedded NUL is dropped.
        if (nul != std::string::npos) s.resize(nul);
        while (s.size() > 1 && s.back() == '/') s.pop_back();
        // Empty only when the input began with a NUL.
        if (s.empty()) return nullptr;
        return Nouveau<stUrlCF>(std::move(s), estDossier != 0);
    } catch (...) {
        return nullptr;
    }
}

CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef alloc, CFStringRef chemin, CFURLPathStyle style,
                                       Boolean estDossier) {
    // Only POSIX-style paths are accepted.
    if (!EstDeType(chemin, kTypeChaine) || style != kCFURLPOSIXPathStyle) return nullptr;
    return CFURLCreateFromFileSystemRepresentation(alloc, reinterpret_cast<const UInt8*>(chemin->texte.data()),
                                                   static_cast<CFIndex>(chemin->texte.size()), estDossier);
}

Boolean CFURLGetFileSystemRepresentation(CFURLRef url, Boolean, UInt8* tampon, CFIndex taille) {
    if (!EstDeType(url, kTypeUrl) || tampon == nullptr || taille <= 0) return 0;
    const std::string& s = url->chemin;
    // Same sizing rule as CFStringGetCString: the path and its NUL must fit.
    if (static_cast<CFIndex>(s.size()) + 1 > taille) return 0;
    std::memcpy(tampon, s.c_str(), s.size() + 1);
    return 1;
}

CFStringRef CFURLCopyFileSystemPath(CFURLRef url, CFURLPathStyle style) {
    if (!EstDeType(url, kTypeUrl) || style != kCFURLPOSIXPathStyle) return nullptr;
    return CFStringCreateWithCString(kCFAllocatorDefault, url->chemin.c_str(), kCFStringEncodingUTF8);
}

long CFNombreObjetsVivants() { return iObjetsVivants.load(std::memory_order_relaxed); }

}  // extern "C"

// ---------------------------------------------------------------------------
// Property-list bytes: "VPL1", then one item. An item is a tag byte and its
// payload, little-endian: 'S' and 'D' a 32-bit length and the bytes, 'I' a
// 64-bit integer, 'F' a 64-bit real, 'A' a 32-bit count and the items, 'M' a
// 32-bit count and key, value items.

namespace {

// The four bytes every encoded list starts with.
constexpr char kMagie[4] = {'V', 'P', 'L', '1'};
// Nesting deeper than this is refused on writing and reading, which bounds recursion and also
// stops a structure that contains itself.
constexpr int kProfondeurMax = 64;

// Little-endian: 0x01020304 is written as the bytes 04 03 02 01.
void Ecrit32(std::vector<UInt8>& o, UInt32 v) {
    for (int i = 0; i < 4; ++i) o.push_back(static_cast<UInt8>(v >> (8 * i)));
}
void Ecrit64(std::vector<UInt8>& o, UInt64 v) {
    for (int i = 0; i < 8; ++i) o.push_back(static_cast<UInt8>(v >> (8 * i)));
}

bool EcritObjet(std::vector<UInt8>& o, CFTypeRef ref, int profondeur) {
    // Depth counts from 0 at the top item, so 65 nested levels are allowed.
    if (ref == nullptr || profondeur > kProfondeurMax) return false;
    const stObjetCF* obj = Objet(ref);
    switch (obj->iType) {
        case kTypeChaine:
        case kTypeDonnees: {
            const bool chaine = obj->iType == kTypeChaine;
            const UInt8* p = chaine ? reinterpret_cast<const UInt8*>(static_cast<const stChaineCF*>(obj)->texte.data())
                                    : static_cast<const stDonneesCF*>(obj)->octets.data();
            const std::size_t n = chaine ? static_cast<const stChaineCF*>(obj)->texte.size()
                                         : static_cast<const stDonneesCF*>(obj)->octets.size();
            // The length field is 32 bits, so larger payloads are refused.
            if (n > 0xFFFFFFFFu) return false;
            o.push_back(chaine ? 'S' : 'D');
            // The string "ab" becomes 'S', 02 00 00 00, 'a', 'b'.
            Ecrit32(o, static_cast<UInt32>(n));
            o.insert(o.end(), p, p + n);
            return true;
        }
        case kTypeNombre: {
            const stNombreCF* n = static_cast<const stNombreCF*>(obj);
            if (n->bEntier) {
                o.push_back('I');
                Ecrit64(o, static_cast<UInt64>(n->iEntier));
            } else {
                UInt64 bits;
                // The real's bit pattern is written as is, so -0.0 and NaN payloads survive the
                // round trip.
                std::memcpy(&bits, &n->dReel, sizeof bits);
                o.push_back('F');
                Ecrit64(o, bits);
            }
            return true;
        }
        case kTypeTableau: {
            const auto& v = static_cast<const stTableauCF*>(obj)->valeurs;
            o.push_back('A');
            Ecrit32(o, static_cast<UInt32>(v.size()));
            for (CFTypeRef x : v)
                if (!EcritObjet(o, x, profondeur + 1)) return false;
            return true;
        }
        case kTypeDictionnaire: {
            const auto& e = static_cast<const stDictionnaireCF*>(obj)->entrees;
            o.push_back('M');
            Ecrit32(o, static_cast<UInt32>(e.size()));
            for (const auto& kv : e)
                if (!EcritObjet(o, kv.first, profondeur + 1) || !EcritObjet(o, kv.second, profondeur + 1)) return false;
            return true;
        }
        default:
            // URLs and bundles have no encoding, so a list holding one cannot be written.
            return false;
    }
}

// Reads p[0..n), with pos the next unread byte; pos never exceeds n.
struct stLecteur {
    const UInt8* p;
    std::size_t n;
    std::size_t pos = 0;

    bool Lit32(UInt32& v) {
        // Since pos <= n, n - pos is the number of bytes left and cannot wrap.
        if (n - pos < 4) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<UInt32>(p[pos + i]) << (8 * i);
        pos += 4;
        return true;
    }
    bool Lit64(UInt64& v) {
        if (n - pos < 8) return false;
        v = 0;
        for (int i = 0; i < 8; ++i) v |= static_cast<UInt64>(p[pos + i]) << (8 * i);
        pos += 8;
        return true;
    }

    // A new reference, or null.
    CFTypeRef Objet(int profondeur) {
        // pos >= n means no tag byte is left.
        if (profondeur > kProfondeurMax || pos >= n) return nullptr;
        const UInt8 tag = p[pos++];
        switch (tag) {
            case 'S':
            case 'D': {
                UInt32 l;
                // The length is checked against the bytes left before pos moves, so a length past
                // the end is refused.
                if (!Lit32(l) || n - pos < l) return nullptr;
                const UInt8* debut = p + pos;
                pos += l;
                if (tag == 'D') return CFDataCreate(kCFAllocatorDefault, debut, static_cast<CFIndex>(l));
                try {
                    // The std::string is built before Nouveau is entered, so its allocation
                    // failure is caught here.
                    return Nouveau<stChaineCF>(std::string(reinterpret_cast<const char*>(debut), l));
                } catch (...) {
                    return nullptr;
                }
            }
            case 'I':
            case 'F': {
                UInt64 bits;
                if (!Lit64(bits)) return nullptr;
                if (tag == 'I') {
                    const SInt64 v = static_cast<SInt64>(bits);
                    return CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt64Type, &v);
                }
                Float64 d;
                std::memcpy(&d, &bits, sizeof d);
                return CFNumberCreate(kCFAllocatorDefault, kCFNumberFloat64Type, &d);
            }
            case 'A': {
                UInt32 c;
                // Each item takes at least one byte: a count beyond the bytes left is malformed.
                if (!Lit32(c) || c > n - pos) return nullptr;
                stTableauCF* t = Nouveau<stTableauCF>();
                if (t == nullptr) return nullptr;
                for (UInt32 i = 0; i < c; ++i) {
                    CFTypeRef x = Objet(profondeur + 1);
                    if (x == nullptr) {
                        // Deleting the array releases the elements already read.
                        delete t;
                        return nullptr;
                    }
                    try {
                        t->valeurs.push_back(x);
                    } catch (...) {
                        // x is not in the array yet, so it is released on its own.
                        CFRelease(x);
                        delete t;
                        return nullptr;
                    }
                }
                return t;
            }
            case 'M': {
                UInt32 c;
                // Same bound as arrays; an entry takes at least two bytes, so the check is looser
                // but still caps the count by the input size.
                if (!Lit32(c) || c > n - pos) return nullptr;
                CFMutableDictionaryRef d = CFDictionaryCreateMutable(kCFAllocatorDefault, 0, nullptr, nullptr);
                if (d == nullptr) return nullptr;
                for (UInt32 i = 0; i < c; ++i) {
                    CFTypeRef k = Objet(profondeur + 1);
                    // The value is read only when the key succeeded; a null key leaves v null and
                    // CFRelease(k) does nothing.
                    CFTypeRef v = k != nullptr ? Objet(profondeur + 1) : nullptr;
                    if (v == nullptr) {
                        CFRelease(k);
                        CFRelease(d);
                        return nullptr;
                    }
                    // A key repeated in the bytes replaces the earlier value, as
                    // CFDictionarySetValue does.
                    CFDictionarySetValue(d, k, v);
                    // Right after setting, k maps to v unless the insertion failed.
                    const bool place = CFDictionaryGetValue(d, k) == v;
                    // The dictionary now holds its own references, so the reader's are dropped.
                    CFRelease(k);
                    CFRelease(v);
                    if (!place) {
                        CFRelease(d);
                        return nullptr;
                    }
                }
                return d;
            }
            default:
                return nullptr;
        }
    }
};

}  // namespace

extern "C" {

CFDataRef CFListeProprietesVersDonnees(CFPropertyListRef liste) {
    try {
        // The buffer starts with the magic; the single item follows it.
        std::vector<UInt8> o(kMagie, kMagie + 4);
        if (!EcritObjet(o, liste, 0)) return nullptr;
        return CFDataCreate(kCFAllocatorDefault, o.data(), static_cast<CFIndex>(o.size()));
    } catch (...) {
        return nullptr;
    }
}

CFPropertyListRef CFListeProprietesDepuisDonnees(const UInt8* octets, CFIndex longueur) {
    // At least the magic and one tag byte are needed.
    if (octets == nullptr || longueur < 5 || std::memcmp(octets, kMagie, 4) != 0) return nullptr;
    stLecteur l{octets, static_cast<std::size_t>(longueur)};
    l.pos = 4;
    // Reading starts after the magic; the result is a new reference owned by the caller.
    CFTypeRef r = l.Objet(0);
    if (r != nullptr && l.pos != l.n) {  // trailing bytes: malformed
        CFRelease(r);
        return nullptr;
    }
    return r;
}

}  // extern "C"
