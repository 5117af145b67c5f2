// Bundles, file references, the application-support root and resource files
// of the Audio Unit services, on small bundle trees built from fixture modules.

#include <dlfcn.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <thread>

#include "AideArbreBundle.h"
#include "platform/carbon/FichiersCarbon.h"
#include "platform/carbon/RessourcesCarbon.h"
#include "platform/cf/BundlesCF.h"

namespace {

// The steps by which the wrapper finds its plug-in bundle, as a host of these
// services takes them: folder, path within 128 bytes, reference, URL, bundle.
CFBundleRef BundleSousRacine(const char* suite) {
    FSRef dossier;
    if (FSFindFolder(kLocalDomain, kApplicationSupportFolderType, kDontCreateFolder, &dossier) != noErr) return nullptr;
    UInt8 chemin[256];
    // Passes 128 although the buffer holds 256, so the root plus its NUL must fit in 128 bytes,
    // the limit the first test checks.
    if (FSRefMakePath(&dossier, chemin, 128) != noErr) return nullptr;
    std::string complet = reinterpret_cast<char*>(chemin);
    complet += suite;
    FSRef ref;
    if (FSPathMakeRef(reinterpret_cast<const UInt8*>(complet.c_str()), &ref, nullptr) != noErr) return nullptr;
    CFURLRef url = CFURLCreateFromFSRef(kCFAllocatorDefault, &ref);
    CFBundleRef b = CFBundleCreate(kCFAllocatorDefault, url);
    // The bundle is created from the URL, so the URL is released here and the caller releases only
    // the bundle.
    CFRelease(url);
    return b;
}

std::string Reel(const std::string& chemin) {
    // Resolves links such as a linked /tmp, so paths can be compared with those the services
    // resolve; falls back to the given path when that fails.
    char r[PATH_MAX];
    return realpath(chemin.c_str(), r) != nullptr ? r : chemin;
}

}  // namespace

TEST(FichiersCarbon, LeCheminDoitTenirAvecSonNulDansLaTailleDonnee) {
    struct stCas {
        std::size_t iLongueur;
        UInt32 iTaille;
        bool bReussi;
    };
    // A path of L bytes succeeds only when L + 1 <= size: 127 fits in 128 but 128 does not, 1 fits
    // in 2 but not in 1.
    const stCas cas[] = {{126, 128, true}, {127, 128, true}, {128, 128, false}, {1, 2, true}, {1, 1, false},
                         {500, 128, false}, {500, 501, true}};
    for (const stCas& c : cas) {
        // One slash plus L - 1 letters, so the root is exactly iLongueur bytes.
        const std::string racine = "/" + std::string(c.iLongueur - 1, 'r');
        FixeRacineSupportApplication(racine.c_str());
        FSRef ref;
        ASSERT_EQ(FSFindFolder(kLocalDomain, kApplicationSupportFolderType, kDontCreateFolder, &ref), noErr);
        UInt8 tampon[1024];
        // Sentinel just past the given size; it must survive both success and failure.
        tampon[c.iTaille] = 0xEE;
        const OSStatus r = FSRefMakePath(&ref, tampon, c.iTaille);
        EXPECT_EQ(r == noErr, c.bReussi) << c.iLongueur << " in " << c.iTaille;
        EXPECT_EQ(tampon[c.iTaille], 0xEE) << "nothing past the caller's size";
        if (c.bReussi) {
            EXPECT_EQ(std::string(reinterpret_cast<char*>(tampon)), racine);
        }
    }
    // A root beyond what a reference holds is refused by the lookup itself.
    FixeRacineSupportApplication(("/" + std::string(kTailleCheminFSRef, 'r')).c_str());
    FSRef ref;
    // The root is one byte longer than kTailleCheminFSRef, so FSFindFolder refuses it with its own
    // error before any path is built.
    EXPECT_EQ(FSFindFolder(kLocalDomain, kApplicationSupportFolderType, kDontCreateFolder, &ref), kErrCarbonTropLong);
    // Null puts back the default root, so later tests do not inherit this one.
    FixeRacineSupportApplication(nullptr);
}

TEST(FichiersCarbon, SeulLeDossierLocalDeSupportSansCreationEstConnu) {
    FixeRacineSupportApplication("/tmp/racine-essai");
    FSRef ref;
    // Only the local domain, the application-support type, no creation and a non-null output are
    // accepted; each case changes one of them.
    EXPECT_EQ(FSFindFolder(kUserDomain, kApplicationSupportFolderType, kDontCreateFolder, &ref), kErrCarbonParametre);
    EXPECT_EQ(FSFindFolder(kLocalDomain, CodeOSType("autr"), kDontCreateFolder, &ref), kErrCarbonParametre);
    EXPECT_EQ(FSFindFolder(kLocalDomain, kApplicationSupportFolderType, kCreateFolder, &ref), kErrCarbonParametre);
    EXPECT_EQ(FSFindFolder(kLocalDomain, kApplicationSupportFolderType, kDontCreateFolder, nullptr), kErrCarbonParametre);
    // The root is answered whether or not a folder exists there.
    ASSERT_EQ(FSFindFolder(kLocalDomain, kApplicationSupportFolderType, kDontCreateFolder, &ref), noErr);
    EXPECT_STREQ(ref.sChemin, "/tmp/racine-essai");
    char tampon[64];
    // Returns the length without the NUL: "/tmp/racine-essai" is 17 bytes.
    EXPECT_EQ(LitRacineSupportApplication(tampon, sizeof tampon), 17);
    EXPECT_STREQ(tampon, "/tmp/racine-essai");

    // Back to the configured root: the build refuses one of 128 bytes or more.
    FixeRacineSupportApplication("");
    char configuree[256] = {};
    const long l = LitRacineSupportApplication(configuree, sizeof configuree);
    EXPECT_GT(l, 0);
    EXPECT_LT(l, 128);
    // A 1-byte buffer still returns the full length, so a caller can size a second try.
    EXPECT_EQ(LitRacineSupportApplication(tampon, 1), l) << "the length, even when the root does not fit";
}

TEST(FichiersCarbon, UneReferenceNExistQuePourUnCheminExistant) {
    CArbreBundle arbre;
    const std::string dossier = arbre.Bundle("Essai.vst", "");
    FSRef ref;
    Boolean estDossier = 0;
    // FSPathMakeRef requires the path to exist: a missing entry and an empty path both fail.
    EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>((dossier + "/absent").c_str()), &ref, &estDossier),
              kErrCarbonIntrouvable);
    EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(""), &ref, nullptr), kErrCarbonIntrouvable);
    ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(dossier.c_str()), &ref, &estDossier), noErr);
    EXPECT_EQ(estDossier, 1);
    CFURLRef url = CFURLCreateFromFSRef(kCFAllocatorDefault, &ref);
    UInt8 chemin[512];
    // The URL made from the reference gives back the same folder path, so the reference keeps the
    // path unchanged.
    ASSERT_TRUE(CFURLGetFileSystemRepresentation(url, 1, chemin, sizeof chemin));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(chemin)), dossier);
    CFRelease(url);
}

TEST(BundlesCF, UnBundleChargeSonExecutableEtTrouveSonEntree) {
    CArbreBundle arbre;
    // Three trees: a module with an entry point, one without it, and a bundle with no executable
    // at all.
    arbre.Bundle("VORA 3.vst", VORA_DOUBLE_VST);
    arbre.Bundle("Sans entree.vst", VORA_DOUBLE_SANS_ENTREE);
    arbre.Bundle("Vide.vst", "");
    FixeRacineSupportApplication(arbre.Racine().c_str());

    // The path step fails for a missing folder, so no bundle is made.
    EXPECT_EQ(BundleSousRacine("/VORA-lab/VST64/Absent.vst"), nullptr);

    // Loads are counted around the calls, so a second load that reuses the handle is visible as no
    // change.
    const long chargementsAvant = CFNombreChargementsExecutables();
    CFBundleRef b = BundleSousRacine("/VORA-lab/VST64/VORA 3.vst");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(CFGetTypeID(b), CFBundleGetTypeID());
    EXPECT_FALSE(CFBundleIsExecutableLoaded(b));
    EXPECT_EQ(CFBundleGetFunctionPointerForName(b, CFSTR("VSTPluginMain")), nullptr) << "not loaded yet";
    ASSERT_TRUE(CFBundleLoadExecutable(b));
    ASSERT_TRUE(CFBundleLoadExecutable(b));  // already loaded: no second dlopen
    EXPECT_EQ(CFNombreChargementsExecutables(), chargementsAvant + 1);
    void* entree = CFBundleGetFunctionPointerForName(b, CFSTR("VSTPluginMain"));
    EXPECT_NE(entree, nullptr);
    EXPECT_EQ(CFBundleGetFunctionPointerForName(b, CFSTR("AucuneFonction")), nullptr);
    // Loaded with local scope: its symbols are not global.
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "DoubleVst_NombreAppels"), nullptr);

    CFURLRef url = CFBundleCopyBundleURL(b);
    UInt8 chemin[512];
    ASSERT_TRUE(CFURLGetFileSystemRepresentation(url, 1, chemin, sizeof chemin));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(chemin)), arbre.Racine() + "/VORA-lab/VST64/VORA 3.vst");
    CFRelease(url);
    CFRelease(b);

    CFBundleRef sansEntree = BundleSousRacine("/VORA-lab/VST64/Sans entree.vst");
    ASSERT_NE(sansEntree, nullptr);
    // A module without the entry point still loads; only the lookup of the name fails.
    EXPECT_TRUE(CFBundleLoadExecutable(sansEntree));
    EXPECT_EQ(CFBundleGetFunctionPointerForName(sansEntree, CFSTR("VSTPluginMain")), nullptr);
    CFRelease(sansEntree);

    CFBundleRef vide = BundleSousRacine("/VORA-lab/VST64/Vide.vst");
    ASSERT_NE(vide, nullptr);
    // With no executable file, the load fails even though the bundle itself exists.
    EXPECT_FALSE(CFBundleLoadExecutable(vide));
    CFRelease(vide);
    // Puts the default root back for later tests.
    FixeRacineSupportApplication(nullptr);
}

// An executable that is a FIFO (dlopen would wait on it for a writer) or a
// folder is refused before dlopen, as a host refuses such a module. Each
// load runs in a child process that an alarm ends, so that a loader
// blocked on the FIFO fails the test instead of hanging it.
TEST(BundlesCF, UnExecutableQuiNEstPasUnFichierEstRefuseSansChargement) {
    CArbreBundle arbre;
    FixeRacineSupportApplication(arbre.Racine().c_str());
    const struct {
        const char* sBundle;
        bool bFifo;
    } cas[] = {{"Fifo.vst", true}, {"Dossier.vst", false}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sBundle);
        const std::string dossier = arbre.Bundle(c.sBundle, "");
        // The executable's name is the bundle name up to its first dot, matching what Bundle would
        // have copied.
        const std::string nom = std::string(c.sBundle).substr(0, std::string(c.sBundle).find('.'));
        const std::string exe = dossier + "/Contents/x86_64-linux/" + nom + ".so";
        if (c.bFifo) ASSERT_EQ(mkfifo(exe.c_str(), 0644), 0);
        else ASSERT_EQ(mkdir(exe.c_str(), 0755), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // After 20 s SIGALRM ends the child, so the parent sees a signal instead of an exit.
            alarm(20);
            CFBundleRef b = BundleSousRacine(("/VORA-lab/VST64/" + std::string(c.sBundle)).c_str());
            const long avant = CFNombreChargementsExecutables();
            // Refused means all of: the bundle exists, the load answers false, nothing is marked
            // loaded, and the load counter, the child's own copy after fork, did not move.
            const bool bRefuse = b != nullptr && !CFBundleLoadExecutable(b) && !CFBundleIsExecutableLoaded(b) &&
                                 CFNombreChargementsExecutables() == avant;
            // _exit skips the atexit handlers and stdio flushes that the child shares with the
            // test runner's parent process.
            _exit(bRefuse ? 0 : 1);
        }
        int statut = 0;
        ASSERT_EQ(waitpid(pid, &statut, 0), pid);
        ASSERT_TRUE(WIFEXITED(statut)) << "the load did not return (signal " << WTERMSIG(statut) << ")";
        EXPECT_EQ(WEXITSTATUS(statut), 0) << "loaded, or not refused";
    }
    FixeRacineSupportApplication(nullptr);
}

TEST(BundlesCF, UneBibliothequeInscritLeBundleDontElleVientEtRienHorsDUnArbre) {
    CArbreBundle arbre;
    const std::string dossier = arbre.Bundle("Essai AU.component", VORA_DOUBLE_VST);
    const std::string fichier = dossier + "/Contents/x86_64-linux/Essai AU.so";
    // The module is opened directly from inside a bundle tree, without the bundle services, so
    // only the address can lead back to the bundle.
    void* module = dlopen(fichier.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    const void* adresse = dlsym(module, "DoubleVst_NombreAppels");
    ASSERT_NE(adresse, nullptr);

    // Maps an address to the bundle folder around the library that contains it and registers that
    // bundle under the identifier.
    CFBundleRef b = CFBundleInscritDepuisAdresse(adresse, CFSTR("org.vora.essai"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(CFBundleGetBundleWithIdentifier(CFSTR("org.vora.essai")), b);
    EXPECT_STREQ(CFStringGetCStringPtr(CFBundleGetIdentifier(b), kCFStringEncodingUTF8), "org.vora.essai");
    CFURLRef url = CFBundleCopyBundleURL(b);
    UInt8 chemin[512];
    ASSERT_TRUE(CFURLGetFileSystemRepresentation(url, 1, chemin, sizeof chemin));
    // The bundle's URL is expected to be the resolved real path of the folder.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(chemin)), Reel(dossier));
    CFRelease(url);

    // This test program lies outside any bundle tree: nothing registered.
    static int marque = 0;
    // An address in the test program itself has no bundle around it, so nothing is registered
    // under the identifier.
    EXPECT_EQ(CFBundleInscritDepuisAdresse(&marque, CFSTR("org.vora.absent")), nullptr);
    EXPECT_EQ(CFBundleGetBundleWithIdentifier(CFSTR("org.vora.absent")), nullptr);
    EXPECT_EQ(CFBundleGetBundleWithIdentifier(CFSTR("org.vora.inconnu")), nullptr);

    // A null bundle removes the registration before the module is closed.
    CFBundleInscrit(nullptr, CFSTR("org.vora.essai"));
    EXPECT_EQ(CFBundleGetBundleWithIdentifier(CFSTR("org.vora.essai")), nullptr);
    dlclose(module);
}

TEST(RessourcesCarbon, ChaqueCarteAUnNouveauNumeroEtLeJournalSuitChaqueChangement) {
    CArbreBundle arbre;
    const std::string dossier = arbre.Bundle("Carte.vst", "");
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(kCFAllocatorDefault,
                                                           reinterpret_cast<const UInt8*>(dossier.c_str()),
                                                           static_cast<CFIndex>(dossier.size()), 1);
    CFBundleRef b = CFBundleCreate(kCFAllocatorDefault, url);
    ASSERT_NE(b, nullptr);
    JournalRessourcesVide();
    const ResFileRefNum carte1 = CFBundleOpenBundleResourceMap(b);
    const ResFileRefNum carte2 = CFBundleOpenBundleResourceMap(b);
    // Each open gives a new number above the initial file, even for the same bundle. A null bundle
    // gives -1 and leaves no journal entry, so the count below stays at 4.
    EXPECT_GT(carte1, kFichierRessourcesInitial);
    EXPECT_NE(carte1, carte2);
    EXPECT_EQ(CFBundleOpenBundleResourceMap(nullptr), -1);

    // Save, set, call, restore: as a loader does around each call.
    const ResFileRefNum avant = CurResFile();
    UseResFile(carte1);
    EXPECT_EQ(CurResFile(), carte1);
    UseResFile(avant);
    EXPECT_EQ(CurResFile(), avant);

    // Two opens and two changes; the emptied journal at the start keeps earlier tests out of the
    // count.
    ASSERT_EQ(JournalRessourcesNombre(), 4);
    stOperationRessources op[4];
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(JournalRessourcesLit(i, &op[i]));
    EXPECT_EQ(op[0].iOperation, kOuvertureCarte);
    EXPECT_EQ(op[0].iFichier, carte1);
    EXPECT_EQ(op[1].iFichier, carte2);
    EXPECT_EQ(op[2].iOperation, kUtilisation);
    EXPECT_EQ(op[2].iFichier, carte1);
    // iPrecedent holds the current file just before the change, so a set and its restore mirror
    // each other.
    EXPECT_EQ(op[2].iPrecedent, avant);
    EXPECT_EQ(op[3].iFichier, avant);
    EXPECT_EQ(op[3].iPrecedent, carte1);
    EXPECT_EQ(op[3].iFil, static_cast<UInt64>(pthread_self()));
    // Index 4 is past the last entry and is refused.
    EXPECT_FALSE(JournalRessourcesLit(4, &op[0]));
    CFRelease(b);
    CFRelease(url);
}

TEST(RessourcesCarbon, DeuxFilsQuiChangentLeFichierCourantSontTousDeuxNotes) {
    JournalRessourcesVide();
    constexpr int kTours = 1000;
    UInt64 fils[2] = {};
    auto tache = [&fils](int k, ResFileRefNum f) {
        fils[k] = static_cast<UInt64>(pthread_self());
        for (int i = 0; i < kTours; ++i) {
            const ResFileRefNum avant = CurResFile();
            UseResFile(f);
            UseResFile(avant);
        }
    };
    std::thread a(tache, 0, ResFileRefNum{100});
    std::thread b(tache, 1, ResFileRefNum{200});
    a.join();
    b.join();
    // Every change is kept once, with its thread (the interleaving of the
    // two threads' restores is accepted: only the record is asked for).
    ASSERT_EQ(JournalRessourcesNombre(), 4 * kTours);
    int parFil[2] = {0, 0};
    int sets100 = 0;
    for (long i = 0; i < JournalRessourcesNombre(); ++i) {
        stOperationRessources op;
        ASSERT_TRUE(JournalRessourcesLit(i, &op));
        parFil[0] += op.iFil == fils[0];
        parFil[1] += op.iFil == fils[1];
        sets100 += op.iFichier == 100 && op.iFil == fils[0];
    }
    // Each thread made 1000 sets and 1000 restores, so 2000 entries each and 4000 in all.
    EXPECT_EQ(parFil[0], 2 * kTours);
    EXPECT_EQ(parFil[1], 2 * kTours);
    // Thread 0's 1000 sets to 100 give at least that many; its restores may add more when they put
    // back 100 after the other thread's interleaving.
    EXPECT_GE(sets100, kTours);
    JournalRessourcesVide();
    // The interleaved restores may leave another file current, so the initial one is set again for
    // later tests.
    UseResFile(kFichierRessourcesInitial);
}
