/*
 * Loads the VST bundle once per process and drives one plug-in instance through it. Every call
 * into the plug-in first checks the published instance and the loaded flag, and runs with the
 * bundle's resource map current. Host MIDI waits in the ring and is drained into effProcessEvents
 * calls just before each processReplacing, so the plug-in holds a call's events before rendering
 * its frames.
 */
#include "au/VstInterface.h"

#include <cerrno>
#include <cstdio>

#include "au/IdentiteAu.h"
#include "platform/carbon/FichiersCarbon.h"
#include "platform/carbon/RessourcesCarbon.h"
#include "platform/cf/BundlesCF.h"
#include "platform/vst/OpcodesVst.h"
#include "platform/vst/ProprietesVst.h"

std::atomic<VstInterface::EntreeVst> VstInterface::vst_main{nullptr};
stBundleCF* VstInterface::myBundle = nullptr;
std::atomic<short> VstInterface::RezId{0};
std::mutex VstInterface::sChargement;

namespace {

// Makes the bundle's resource map current for the life of the object and
// restores the caller's current file afterwards.
class CFichierRessourcesCourant {
public:
    // The caller's current file is read before the switch, so the destructor restores exactly what
    // was current.
    CFichierRessourcesCourant() : iPrecedent(CurResFile()) { UseResFile(VstInterface::RezId.load()); }
    ~CFichierRessourcesCourant() { UseResFile(iPrecedent); }
    CFichierRessourcesCourant(const CFichierRessourcesCourant&) = delete;
    CFichierRessourcesCourant& operator=(const CFichierRessourcesCourant&) = delete;

private:
    short iPrecedent;
};

}  // namespace

VstInterface::VstInterface() = default;

VstInterface::~VstInterface() {
    // effClose goes through dispatch, which calls nothing when no instance was loaded. The flag
    // and pointer are cleared afterwards, so no later call through this object reaches the closed
    // instance.
    dispatch(0, effClose, 0, 0, nullptr, 0.0f);
    iCharge.store(0, std::memory_order_release);
    pEffet.store(nullptr, std::memory_order_release);
}

// Called with sChargement held.
int VstInterface::loadBundle(const char*) {
    FSRef dossier;
    // Each failure below returns 1. The path is the support folder plus the fixed tail, whatever
    // name the caller passed.
    if (FSFindFolder(kLocalDomain, kApplicationSupportFolderType, kDontCreateFolder, &dossier) != noErr) return 1;
    UInt8 tDossier[kLimiteDossier];
    if (FSRefMakePath(&dossier, tDossier, sizeof tDossier) != noErr) return 1;
    char tChemin[kTailleChemin];
    if (ConstruitChemin(reinterpret_cast<const char*>(tDossier), tChemin, sizeof tChemin) != 0) return 1;
    FSRef bundle;
    if (FSPathMakeRef(reinterpret_cast<const UInt8*>(tChemin), &bundle, nullptr) != noErr) return 1;
    CFURLRef url = CFURLCreateFromFSRef(kCFAllocatorDefault, &bundle);
    if (url == nullptr) return 1;
    CFBundleRef b = CFBundleCreate(kCFAllocatorDefault, url);
    CFRelease(url);
    if (b == nullptr) return 1;
    // A retry after a bundle without entry replaces the earlier object.
    if (myBundle != nullptr) CFRelease(myBundle);
    myBundle = b;
    RezId.store(CFBundleOpenBundleResourceMap(b));
    if (!CFBundleLoadExecutable(b)) return 1;
    CFStringRef nom = CFStringCreateWithCString(kCFAllocatorDefault, "VSTPluginMain", kCFStringEncodingUTF8);
    void* p = CFBundleGetFunctionPointerForName(b, nom);
    CFRelease(nom);
    // A bundle without VSTPluginMain stores null here. loadBundle still returns 0, loadInstrument
    // then answers 2, and the next loadInstrument tries again under the mutex.
    vst_main.store(reinterpret_cast<EntreeVst>(p), std::memory_order_release);
    return 0;
}

int VstInterface::loadInstrument(const char* pNomBundle, audioMasterCallback pRappel, void* pUtilisateur) {
    EntreeVst entree = vst_main.load(std::memory_order_acquire);
    // The entry is checked once without the lock, which is the usual case after the first load,
    // and again under it. Two units starting together therefore load the bundle only once.
    if (entree == nullptr) {
        std::lock_guard<std::mutex> verrou(sChargement);
        entree = vst_main.load(std::memory_order_acquire);
        if (entree == nullptr) {
            const int r = loadBundle(pNomBundle);
            if (r != 0) return r;
            entree = vst_main.load(std::memory_order_acquire);
        }
    }
    if (entree == nullptr) return 2;
    AEffect* e = nullptr;
    int iRaison = 0;
    {
        CFichierRessourcesCourant ressources;
        // A refusing entry leaves errno saying why (platform/vst/PointEntreeVst.h).
        errno = 0;
        e = entree(pRappel);
        iRaison = errno;
    }
    // ENOMEM from the entry becomes 3; any other refusal, errno 0 included, becomes 2.
    if (e == nullptr) return iRaison == ENOMEM ? 3 : 2;
    // Atomic: a plug-in thread may already call back and read the field.
    __atomic_store_n(&e->user, pUtilisateur, __ATOMIC_RELEASE);
    // Every gate below needs both the pointer and the flag, and the pointer is stored first.
    pEffet.store(e, std::memory_order_release);
    iCharge.store(1, std::memory_order_release);
    return 0;
}

VstIntPtr VstInterface::dispatch(int iNegatif, long lOpcode, long lIndex, VstIntPtr lValeur, void* ptr,
                                 float fOption) {
    AEffect* e = Effet();
    if (e == nullptr || !Charge()) return -1;
    // A non-zero iNegatif turns opcode 5 into -5. The opcode and the index are narrowed to 32 bits
    // for the plug-in.
    const VstInt32 opcode = static_cast<VstInt32>(iNegatif != 0 ? -lOpcode : lOpcode);
    CFichierRessourcesCourant ressources;
    return e->dispatcher(e, opcode, static_cast<VstInt32>(lIndex), lValeur, ptr, fOption);
}

int VstInterface::getSize(int& iLargeur, int& iHauteur) {
    if (!Charge()) return 2;
    ERect* pRect = nullptr;
    // The plug-in writes its rectangle's address into pRect, and a null or empty rectangle leaves
    // the caller's sizes as they were. For example, left 0, right 640, top 0, bottom 480 gives 640
    // by 480.
    dispatch(0, effEditGetRect, 0, 0, &pRect, 0.0f);
    if (pRect == nullptr) return 2;
    const int l = pRect->right - pRect->left;
    const int h = pRect->bottom - pRect->top;
    if (l <= 0 || h <= 0) return 2;
    iLargeur = l;
    iHauteur = h;
    return 0;
}

int VstInterface::getNumParameters() {
    AEffect* e = Effet();
    return e != nullptr && Charge() ? e->numParams : 0;
}

float VstInterface::getParameter(long lIndex) {
    AEffect* e = Effet();
    if (e == nullptr || !Charge()) return 0.0f;
    return e->getParameter(e, static_cast<VstInt32>(lIndex));
}

void VstInterface::setParameter(long lIndex, float fValeur) {
    AEffect* e = Effet();
    if (e == nullptr || !Charge()) return;
    e->setParameter(e, static_cast<VstInt32>(lIndex), fValeur);
}

void VstInterface::processReplacing(float* pEntree0, float* pEntree1, float* pSortie0, float* pSortie1,
                                    int iTrames, bool bFinBloc) {
    AEffect* e = Effet();
    // Without a plug-in the ring is emptied, so it never fills with events nobody drains.
    if (e == nullptr || !Charge()) {
        mAnneau.Vide();
        return;
    }
    tEntrees[0] = pEntree0;
    tEntrees[1] = pEntree1;
    tSorties[0] = pSortie0;
    tSorties[1] = pSortie1;
    // Events come first: the plug-in gets this call's MIDI before it renders the same frames.
    sendVstEvent(iTrames, bFinBloc);
    e->processReplacing(e, tEntrees, tSorties, iTrames);
}

int VstInterface::processMidi(unsigned char statut, unsigned char canal, unsigned char d1, unsigned char d2,
                              long lDecalage) {
    // The status and channel are added, so 0x90 with channel 3 gives 0x93. A refused event,
    // whether from a full ring or a note-on behind a waiting release, gives -1.
    return mAnneau.Ajoute(static_cast<unsigned char>(statut + canal), d1, d2, lDecalage) ? 0 : -1;
}

void VstInterface::popAllEvents() { mAnneau.Vide(); }

void VstInterface::sendVstEvent(int iTrames, bool bFinBloc) {
    mAnneau.Draine(iTrames, bFinBloc, [this](const VstMidiEvent& ev) {
        // One event alone in a list on this stack: the plug-in copies it
        // before the call returns.
        VstMidiEvent copie = ev;
        VstEventsN<2> liste{};
        liste.numEvents = 1;
        liste.reserved = 0;
        liste.events[0] = reinterpret_cast<VstEvent*>(&copie);
        liste.events[1] = nullptr;
        dispatch(0, effProcessEvents, 0, 0, liste.Liste(), 0.0f);
    });
}
