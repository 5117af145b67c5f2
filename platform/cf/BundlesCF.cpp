// Bundles of the services library: folders, their executables and the
// process's registry of bundles by identifier.

#include "platform/cf/BundlesCF.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <map>
#include <mutex>
#include <string>

#include "platform/cf/ObjetCFInterne.h"
#include "platform/hote/CCheminModule.h"

using namespace objets_cf;

// A bundle object: its folder path, fixed at creation, the dlopen handle of its executable once
// loaded, and the identifier it was last registered under.
struct stBundleCF : stObjetCF {
    // The path is taken as given; CFBundleCreate passes it only after checking that it names a
    // folder.
    explicit stBundleCF(std::string s) : stObjetCF(kTypeBundle), dossier(std::move(s)) {}
    // Releases the identifier copy made by CFBundleInscrit; for a bundle never registered it is
    // null, which CFRelease ignores.
    ~stBundleCF() override { CFRelease(identifiant); }
    const std::string dossier;
    // Set once, under the loading mutex; read through the atomic.
    std::atomic<void*> pExecutable{nullptr};
    // An owned copy, replaced each time the bundle is registered.
    CFStringRef identifiant = nullptr;  // guarded by the registry mutex
};

namespace {

// The sub-folder of a bundle's Contents that holds the x86-64 Linux executable.
constexpr const char* kDossierExecutable = "x86_64-linux";

// Serializes executable loads across all bundles, so the check-then-dlopen in
// CFBundleLoadExecutable runs for one bundle at a time.
std::mutex& MutexChargement() {
    static std::mutex* m = new std::mutex;  // never destroyed: usable during exit
    return *m;
}
// Guards the registry map and each bundle's identifiant field.
std::mutex& MutexRegistre() {
    static std::mutex* m = new std::mutex;
    return *m;
}
// Identifier -> bundle (retained). Never destroyed.
std::map<std::string, CFBundleRef>& Registre() {
    static auto* r = new std::map<std::string, CFBundleRef>;
    return *r;
}

// Counts successful dlopen calls made by CFBundleLoadExecutable; read by
// CFNombreChargementsExecutables.
std::atomic<long> iChargements{0};

bool EstDossier(const std::string& chemin) {
    struct stat st;
    return stat(chemin.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Last path element without its final extension: "/opt/Foo.bundle" gives "Foo", "a.b.c" gives
// "a.b"; the point > 0 test leaves a name that only starts with a dot, such as ".cache", whole.
std::string NomSansExtension(const std::string& dossier) {
    const std::size_t barre = dossier.find_last_of('/');
    std::string nom = barre == std::string::npos ? dossier : dossier.substr(barre + 1);
    const std::size_t point = nom.find_last_of('.');
    if (point != std::string::npos && point > 0) nom.resize(point);
    return nom;
}

// Everything before the last slash: "/a/b" gives "/a", while "/a" and a path with no slash both
// give the empty string.
std::string Parent(const std::string& chemin) {
    const std::size_t barre = chemin.find_last_of('/');
    if (barre == std::string::npos) return std::string();
    return chemin.substr(0, barre);
}

std::string DernierElement(const std::string& chemin) {
    const std::size_t barre = chemin.find_last_of('/');
    return barre == std::string::npos ? chemin : chemin.substr(barre + 1);
}

}  // namespace

extern "C" {

CFBundleRef CFBundleCreate(CFAllocatorRef, CFURLRef url) {
    if (!EstDeType(url, kTypeUrl)) return nullptr;
    char chemin[4096];
    // Fails when the URL's path plus its terminating NUL does not fit the 4096-byte buffer.
    if (!CFURLGetFileSystemRepresentation(url, 1, reinterpret_cast<UInt8*>(chemin), sizeof chemin)) return nullptr;
    try {
        std::string dossier(chemin);
        // A missing path or a regular file yields no bundle.
        if (!EstDossier(dossier)) return nullptr;
        // The caller owns the single reference the new object starts with.
        return new stBundleCF(std::move(dossier));
    } catch (...) {
        return nullptr;
    }
}

Boolean CFBundleLoadExecutable(CFBundleRef bundle) {
    if (!EstDeType(bundle, kTypeBundle)) return 0;
    // Fast path without the mutex: this acquire load pairs with the release store below, so a
    // non-null handle seen here is fully published.
    if (bundle->pExecutable.load(std::memory_order_acquire) != nullptr) return 1;
    std::lock_guard<std::mutex> verrou(MutexChargement());
    // Checked again under the mutex so two threads racing past the fast path do not both dlopen
    // and count the load twice.
    if (bundle->pExecutable.load(std::memory_order_acquire) != nullptr) return 1;
    try {
        // For a bundle at "/opt/Foo.bundle" this builds
        // "/opt/Foo.bundle/Contents/x86_64-linux/Foo.so".
        const std::string fichier = bundle->dossier + "/Contents/" + kDossierExecutable + "/" +
                                    NomSansExtension(bundle->dossier) + ".so";
        // Checked as any host checks a module before dlopen: a FIFO would
        // block the loader, a folder or an unreadable file is no executable.
        if (!CCheminModule::Refus(fichier).empty()) return 0;
        // RTLD_NOW resolves every undefined symbol now, so a module with a missing symbol fails
        // here rather than at a later call; RTLD_LOCAL keeps its symbols from resolving other
        // modules' references.
        void* h = dlopen(fichier.c_str(), RTLD_NOW | RTLD_LOCAL);
        // A failed dlopen leaves the bundle unloaded, so a later call tries again.
        if (h == nullptr) return 0;
        iChargements.fetch_add(1, std::memory_order_relaxed);
        // The handle is never dlclosed in this file.
        bundle->pExecutable.store(h, std::memory_order_release);
        return 1;
    } catch (...) {
        return 0;
    }
}

Boolean CFBundleIsExecutableLoaded(CFBundleRef bundle) {
    return EstDeType(bundle, kTypeBundle) && bundle->pExecutable.load(std::memory_order_acquire) != nullptr;
}

void* CFBundleGetFunctionPointerForName(CFBundleRef bundle, CFStringRef nom) {
    if (!EstDeType(bundle, kTypeBundle)) return nullptr;
    // Null when nom is not a string object, and the function then answers null.
    const char* s = CFStringGetCStringPtr(nom, kCFStringEncodingUTF8);
    void* h = bundle->pExecutable.load(std::memory_order_acquire);
    if (s == nullptr || h == nullptr) return nullptr;
    return dlsym(h, s);
}

// Answers a borrowed pointer with no retain; the registry's own reference keeps the bundle alive
// until its entry is replaced or removed.
CFBundleRef CFBundleGetBundleWithIdentifier(CFStringRef identifiant) {
    const char* s = CFStringGetCStringPtr(identifiant, kCFStringEncodingUTF8);
    if (s == nullptr) return nullptr;
    std::lock_guard<std::mutex> verrou(MutexRegistre());
    auto it = Registre().find(s);
    return it == Registre().end() ? nullptr : it->second;
}

CFURLRef CFBundleCopyBundleURL(CFBundleRef bundle) {
    if (!EstDeType(bundle, kTypeBundle)) return nullptr;
    return CFURLCreateFromFileSystemRepresentation(kCFAllocatorDefault,
                                                   reinterpret_cast<const UInt8*>(bundle->dossier.data()),
                                                   static_cast<CFIndex>(bundle->dossier.size()), 1);
}

CFStringRef CFBundleGetIdentifier(CFBundleRef bundle) {
    if (!EstDeType(bundle, kTypeBundle)) return nullptr;
    // Locked because CFBundleInscrit swaps this field under the same mutex.
    std::lock_guard<std::mutex> verrou(MutexRegistre());
    return bundle->identifiant;
}

void CFBundleInscrit(CFBundleRef bundle, CFStringRef identifiant) {
    const char* s = CFStringGetCStringPtr(identifiant, kCFStringEncodingUTF8);
    // A null bundle passes this check and only removes the entry.
    if (s == nullptr || (bundle != nullptr && !EstDeType(bundle, kTypeBundle))) return;
    CFBundleRef ancien = nullptr;
    {
        std::lock_guard<std::mutex> verrou(MutexRegistre());
        try {
            auto& r = Registre();
            auto it = r.find(s);
            if (it != r.end()) {
                // The previous entry's reference is dropped only after the mutex is released, at
                // the end.
                ancien = it->second;
                r.erase(it);
            }
            if (bundle != nullptr) {
                r.emplace(s, bundle);
                // Re-registering the same bundle under the same identifier makes ancien that
                // bundle, retained here and released at the end, so its count is unchanged.
                CFRetain(bundle);
                // The copy is made before the old identifier is released, since s may point into
                // that very string when the caller passes the bundle's own identifier.
                CFStringRef copie = CFStringCreateWithCString(kCFAllocatorDefault, s, kCFStringEncodingUTF8);
                CFRelease(bundle->identifiant);
                bundle->identifiant = copie;
            }
        } catch (...) {
        }
    }
    // Done outside the registry mutex, so a destructor triggered here runs without it held; ancien
    // is null when there was no earlier entry.
    CFRelease(ancien);
}

CFBundleRef CFBundleInscritDepuisAdresse(const void* adresse, CFStringRef identifiant) {
    Dl_info info{};
    // dladdr finds the shared object containing the address, and its file name.
    if (adresse == nullptr || dladdr(adresse, &info) == 0 || info.dli_fname == nullptr) return nullptr;
    try {
        char absolu[4096];
        // realpath resolves symbolic links so the folder checks below see the real tree; when it
        // fails the name from dladdr is used as is.
        std::string fichier = realpath(info.dli_fname, absolu) != nullptr ? absolu : info.dli_fname;
        const std::string dossierExecutable = Parent(fichier);
        const std::string contents = Parent(dossierExecutable);
        // For "/opt/Foo.bundle/Contents/x86_64-linux/Foo.so", dossierExecutable ends in
        // "x86_64-linux" and contents in "Contents", giving the bundle folder "/opt/Foo.bundle".
        if (DernierElement(dossierExecutable) != kDossierExecutable || DernierElement(contents) != "Contents")
            return nullptr;
        const std::string dossierBundle = Parent(contents);
        // Empty when Contents sits directly under the root or the path has too few elements.
        if (dossierBundle.empty()) return nullptr;
        CFURLRef url = CFURLCreateFromFileSystemRepresentation(
            kCFAllocatorDefault, reinterpret_cast<const UInt8*>(dossierBundle.data()),
            static_cast<CFIndex>(dossierBundle.size()), 1);
        CFBundleRef bundle = CFBundleCreate(kCFAllocatorDefault, url);
        CFRelease(url);
        if (bundle == nullptr) return nullptr;
        CFBundleInscrit(bundle, identifiant);
        // Drops the creation reference; the registry's retain keeps the bundle.
        CFRelease(bundle);
        // Looked up again so the caller receives the registry's borrowed entry.
        return CFBundleGetBundleWithIdentifier(identifiant);
    } catch (...) {
        return nullptr;
    }
}

long CFNombreChargementsExecutables() { return iChargements.load(std::memory_order_relaxed); }

}  // extern "C"
