// File references and the application-support root of the services library.

#include "platform/carbon/FichiersCarbon.h"

#include <sys/stat.h>

#include <cstring>
#include <mutex>
#include <string>

#ifndef VORA_RACINE_SUPPORT_APPLICATION
#error "the build names the configured application-support root"
#endif

namespace {

// The mutex and the root are heap objects that are never freed, so a lookup made while statics are
// being destroyed still finds them valid.
std::mutex& MutexRacine() {
    static std::mutex* m = new std::mutex;  // never destroyed
    return *m;
}
// The root set at run time; empty: the configured one.
std::string& RacineFixee() {
    static auto* s = new std::string;
    return *s;
}

// Returns a copy taken under the lock, so callers use it after the lock is released.
std::string Racine() {
    std::lock_guard<std::mutex> verrou(MutexRacine());
    return RacineFixee().empty() ? std::string(VORA_RACINE_SUPPORT_APPLICATION) : RacineFixee();
}

}  // namespace

extern "C" {

OSErr FSFindFolder(SInt16 domaine, OSType typeDossier, Boolean creer, FSRef* reference) {
    // Any domain, folder type or creation flag other than local application support without
    // creation is refused as a parameter error.
    if (reference == nullptr || domaine != kLocalDomain || typeDossier != kApplicationSupportFolderType ||
        creer != kDontCreateFolder)
        return kErrCarbonParametre;
    try {
        const std::string r = Racine();
        if (r.empty()) return kErrCarbonIntrouvable;
        // The NUL needs one more byte: with a 1024-byte reference, a 1023-character root fits and
        // a 1024-character root does not.
        if (r.size() + 1 > sizeof reference->sChemin) return kErrCarbonTropLong;
        std::memcpy(reference->sChemin, r.c_str(), r.size() + 1);
        return noErr;
    } catch (...) {
        return kErrCarbonIntrouvable;
    }
}

OSStatus FSRefMakePath(const FSRef* reference, UInt8* chemin, UInt32 tailleMax) {
    if (reference == nullptr || chemin == nullptr) return kErrCarbonParametre;
    const std::size_t n = strnlen(reference->sChemin, sizeof reference->sChemin);
    // A reference whose 1024 bytes hold no NUL is refused rather than read past its end.
    if (n == sizeof reference->sChemin) return kErrCarbonParametre;  // not NUL-ended: not a reference
    if (n + 1 > tailleMax) return kErrCarbonTropLong;
    std::memcpy(chemin, reference->sChemin, n + 1);
    return noErr;
}

OSStatus FSPathMakeRef(const UInt8* chemin, FSRef* reference, Boolean* estDossier) {
    if (chemin == nullptr || reference == nullptr) return kErrCarbonParametre;
    const char* c = reinterpret_cast<const char*>(chemin);
    // At most 1024 bytes of the caller's path are read, so a path of 1024 characters or more is
    // too long; on any failure the reference is left untouched.
    const std::size_t n = strnlen(c, sizeof reference->sChemin);
    if (n == sizeof reference->sChemin) return kErrCarbonTropLong;
    struct stat st;
    if (n == 0 || stat(c, &st) != 0) return kErrCarbonIntrouvable;
    std::memcpy(reference->sChemin, c, n + 1);
    if (estDossier != nullptr) *estDossier = S_ISDIR(st.st_mode) ? 1 : 0;
    return noErr;
}

CFURLRef CFURLCreateFromFSRef(CFAllocatorRef alloc, const FSRef* reference) {
    if (reference == nullptr) return nullptr;
    const std::size_t n = strnlen(reference->sChemin, sizeof reference->sChemin);
    if (n == 0 || n == sizeof reference->sChemin) return nullptr;
    struct stat st;
    // A path that no longer exists is passed on as a file, not a folder.
    const Boolean dossier = stat(reference->sChemin, &st) == 0 && S_ISDIR(st.st_mode);
    return CFURLCreateFromFileSystemRepresentation(alloc, reinterpret_cast<const UInt8*>(reference->sChemin),
                                                   static_cast<CFIndex>(n), dossier);
}

void FixeRacineSupportApplication(const char* racine) {
    std::lock_guard<std::mutex> verrou(MutexRacine());
    try {
        RacineFixee() = racine != nullptr ? racine : "";
    } catch (...) {
        // On allocation failure the root falls back to the configured one instead of keeping a
        // partial value.
        RacineFixee().clear();
    }
}

long LitRacineSupportApplication(char* tampon, long taille) {
    try {
        const std::string r = Racine();
        if (tampon != nullptr && taille > 0 && static_cast<long>(r.size()) + 1 <= taille)
            std::memcpy(tampon, r.c_str(), r.size() + 1);
        // The length is answered even when nothing was written, so a caller can retry with a
        // buffer of length + 1.
        return static_cast<long>(r.size());
    } catch (...) {
        return 0;
    }
}

}  // extern "C"
