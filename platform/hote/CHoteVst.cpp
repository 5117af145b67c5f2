/*
 * Loads a VST 2.4 module, finds its entry and instantiates through it, then drives the instance
 * through its dispatcher and answers the plug-in's requests. Charge must succeed first; every
 * later call checks pEffet and does nothing without it. The static callback finds its host through
 * the pointer stored in the record's resvd1. Before that is set, during the entry call, it uses
 * the thread-local pointer. Traite advances the sample position that Transport reports. RepondHote
 * keeps automation, size and call counts in atomics, since the plug-in may call from its own
 * threads.
 */
#include "platform/hote/CHoteVst.h"

#include "platform/hote/CCheminModule.h"

#include <dlfcn.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/vst/ChainesVst.h"

namespace {

using EntreeVst = AEffect* (*)(audioMasterCallback);

// The host whose entry call is in progress on this thread: during the entry
// the plug-in calls back with a null effect (version request) or with its
// new record before the host could mark it.
thread_local CHoteVst* pHoteEnChargement = nullptr;

}  // namespace

CHoteVst::CHoteVst() = default;

CHoteVst::~CHoteVst() { Decharge(); }

bool CHoteVst::Charge(const char* pChemin, const char* pNomEntree) {
    // A repeated Charge first releases the earlier instance and module.
    Decharge();
    sErreur.clear();
    sEntree.clear();
    bFauteDeMemoire = false;
    if (pChemin == nullptr) {
        sErreur = "no plug-in path";
        return false;
    }
    // A bare name is a file of the current folder, and what cannot be a
    // module is said as what it is, not as the loader's search failing.
    const std::string sRefus = CCheminModule::Refus(pChemin);
    if (!sRefus.empty()) {
        sErreur = std::string(pChemin) + ": " + sRefus;
        return false;
    }
    // RTLD_NOW resolves every symbol now, so a missing one fails here rather than mid-processing.
    // RTLD_LOCAL keeps the module's symbols out of the global scope.
    pModule = dlopen(CCheminModule::PourChargement(pChemin).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (pModule == nullptr) {
        const char* e = dlerror();
        sErreur = e != nullptr ? e : "dlopen failed";
        return false;
    }
    static const char* const tNoms[] = {"VSTPluginMain", "main"};
    EntreeVst pEntree = nullptr;
    for (const char* pNom : tNoms) {
        // A given name outside tNoms matches nothing and ends in the "no VST entry" error.
        // Example: "main" skips VSTPluginMain.
        if (pNomEntree != nullptr && std::strcmp(pNom, pNomEntree) != 0) continue;
        void* p = dlsym(pModule, pNom);
        if (p != nullptr) {
            pEntree = reinterpret_cast<EntreeVst>(p);
            sEntree = pNom;
            break;
        }
    }
    if (pEntree == nullptr) {
        sErreur = "no VST entry (VSTPluginMain or main) in ";
        sErreur += pChemin;
        // pEffet is still null here, so Decharge only closes the module and sends no effClose.
        Decharge();
        return false;
    }
    // Set before the entry so Rappel can answer the plug-in's version request during it.
    pHoteEnChargement = this;
    // A refusing entry leaves errno saying why (platform/vst/PointEntreeVst.h).
    errno = 0;
    AEffect* e = pEntree(&CHoteVst::Rappel);
    // Read straight after the call, before anything else can change errno.
    const int iRaison = errno;
    pHoteEnChargement = nullptr;
    if (e == nullptr) {
        bFauteDeMemoire = iRaison == ENOMEM;
        sErreur = bFauteDeMemoire ? "out of memory: the plug-in could not build its instance"
                                  : "the plug-in refused to start";
        Decharge();
        return false;
    }
    // A bad record is never stored in pEffet, so Decharge unloads the module without dispatching
    // to it.
    if (e->magic != kEffectMagic) {
        sErreur = "not a VST record (bad magic)";
        Decharge();
        return false;
    }
    pEffet = e;
    // Atomic: a plug-in thread (its idle timer) may already call back and
    // read the field while the host writes it.
    __atomic_store_n(&pEffet->resvd1, reinterpret_cast<VstIntPtr>(this), __ATOMIC_RELEASE);
    // The first Demarre then sends effOpen.
    bOuvert = false;
    return true;
}

void CHoteVst::Decharge() {
    if (pEffet != nullptr) {
        // Processing stops and effClose goes out before dlclose, because the dispatcher's code
        // lives in the module.
        if (bEnMarche) Arrete();
        Dispatch(effClose);
        pEffet = nullptr;  // freed by the plug-in
    }
    bOuvert = false;
    if (pModule != nullptr) {
        dlclose(pModule);
        pModule = nullptr;
    }
}

// Answers 0 without an instance.
VstIntPtr CHoteVst::Dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    if (pEffet == nullptr) return 0;
    return pEffet->dispatcher(pEffet, opcode, index, value, ptr, opt);
}

std::vector<unsigned char> CHoteVst::Chunk() {
    void* p = nullptr;
    // The plug-in points p at its data and answers its size in bytes; those bytes are copied into
    // the returned vector.
    const VstIntPtr n = Dispatch(effGetChunk, 0, 0, &p);
    if (p == nullptr || n <= 0) return {};
    const unsigned char* c = static_cast<const unsigned char*>(p);
    return std::vector<unsigned char>(c, c + n);
}

void CHoteVst::Demarre(double dFreq, int iBloc) {
    if (pEffet == nullptr) return;
    dFreqEch = dFreq;
    iTailleBloc = iBloc;
    // effOpen goes once per instance; a Demarre after Arrete only resends rate, block size, resume
    // and start.
    if (!bOuvert) {
        Dispatch(effOpen);
        bOuvert = true;
    }
    Dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(dFreq));
    Dispatch(effSetBlockSize, 0, iBloc);
    Dispatch(effMainsChanged, 0, 1);
    Dispatch(effStartProcess);
    bEnMarche = true;
}

void CHoteVst::Arrete() {
    if (pEffet == nullptr || !bEnMarche) return;
    Dispatch(effStopProcess);
    Dispatch(effMainsChanged, 0, 0);
    bEnMarche = false;
}

int CHoteVst::EnvoieEvenements(const VstMidiEvent* pEvenements, int n) {
    if (pEffet == nullptr || pEvenements == nullptr || n <= 0) return 0;
    // Example: n = 1500 sends 1024 events and answers 1024.
    if (n > kMaxEvenements) n = kMaxEvenements;
    for (int i = 0; i < n; ++i) {
        tEvenements[i] = pEvenements[i];
        // Type and size are set here whatever the caller put in them.
        tEvenements[i].type = kVstMidiType;
        tEvenements[i].byteSize = static_cast<VstInt32>(sizeof(VstMidiEvent));
        cListe.events[i] = reinterpret_cast<VstEvent*>(&tEvenements[i]);
    }
    cListe.numEvents = n;
    cListe.reserved = 0;
    // The list points into tEvenements, a member of this object, so its pointers outlive the call.
    Dispatch(effProcessEvents, 0, 0, cListe.Liste());
    return n;
}

void CHoteVst::Traite(float** ppEntrees, float** ppSorties, int n) {
    if (pEffet == nullptr || n <= 0) return;
    // While set, RepondHote answers process level 2.
    bDansTraitement.store(true);
    pEffet->processReplacing(pEffet, pEffet->numInputs > 0 ? ppEntrees : nullptr, ppSorties, n);
    bDansTraitement.store(false);
    dPosition += n;
}

int CHoteVst::NombreAppels(VstInt32 opcode) const {
    return opcode >= 0 && opcode < kNbOpcodesHote ? tNbAppels[opcode].load() : 0;
}

VstTimeInfo* CHoteVst::Transport() {
    VstTimeInfo& t = cTransport;
    // One shared record is cleared and filled on each request; the pointer handed out stays valid,
    // but the next request overwrites it.
    t = VstTimeInfo{};
    t.samplePos = dPosition;
    t.sampleRate = dFreqEch;
    t.tempo = dTempo;
    // Quarter notes since the start, and the start of the current 4/4 bar.
    t.ppqPos = dFreqEch > 0.0 ? dPosition / dFreqEch * dTempo / 60.0 : 0.0;
    t.barStartPos = static_cast<double>(static_cast<long long>(t.ppqPos / 4.0)) * 4.0;
    t.timeSigNumerator = 4;
    t.timeSigDenominator = 4;
    t.flags = kVstTempoValid | kVstPpqPosValid | kVstBarsValid | kVstTimeSigValid |
              (bLecture ? kVstTransportPlaying : 0);
    return &t;
}

VstIntPtr CHoteVst::RepondHote(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    switch (opcode) {
        case audioMasterAutomate:
            iDernierParametre.store(index);
            fDerniereValeur.store(opt);
            return 1;
        case audioMasterVersion:
            return kVersionVst24;
        case audioMasterCurrentId:
            return 0;
        case audioMasterWantMidi:
            return 1;
        case audioMasterGetTime:
            return reinterpret_cast<VstIntPtr>(Transport());
        case audioMasterIOChanged:
            return 1;
        case audioMasterSizeWindow:
            iDerniereLargeur.store(index);
            iDerniereHauteur.store(static_cast<VstInt32>(value));
            return 1;
        case audioMasterGetSampleRate:
            // The rate is truncated to an integer, so 44100.5 answers 44100.
            return static_cast<VstIntPtr>(dFreqEch);
        case audioMasterGetBlockSize:
            return iTailleBloc;
        case audioMasterGetCurrentProcessLevel:
            return bDansTraitement.load() ? 2 : 1;
        case audioMasterGetAutomationState:
            return 1;
        case audioMasterGetVendorString:
            vst::CopieVendeur(static_cast<char*>(ptr), kVendeurHote);
            // Answers 0 when the plug-in gave no buffer.
            return ptr != nullptr ? 1 : 0;
        case audioMasterGetProductString:
            vst::CopieProduit(static_cast<char*>(ptr), kProduitHote);
            return ptr != nullptr ? 1 : 0;
        case audioMasterGetVendorVersion:
            return 1;
        case audioMasterCanDo: {
            static const char* const tOui[] = {"sendVstEvents", "sendVstMidiEvent", "sendVstTimeInfo",
                                               "sizeWindow", "startStopProcess"};
            // A null string answers 0; only an exact match with tOui answers 1.
            if (ptr == nullptr) return 0;
            for (const char* s : tOui)
                if (std::strcmp(static_cast<const char*>(ptr), s) == 0) return 1;
            return 0;
        }
        case audioMasterGetLanguage:
            return 1;
        case audioMasterUpdateDisplay:
        case audioMasterBeginEdit:
        case audioMasterEndEdit:
            return 1;
        default:
            return 0;
    }
}

VstIntPtr CHoteVst::Rappel(AEffect* effet, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    // The acquire load pairs with the release store in Charge.
    const VstIntPtr lMarque = effet != nullptr ? __atomic_load_n(&effet->resvd1, __ATOMIC_ACQUIRE) : 0;
    // A zero mark (a null effect, or a record not yet marked) falls back to the host whose entry
    // call runs on this thread.
    CHoteVst* pHote = lMarque != 0 ? reinterpret_cast<CHoteVst*>(lMarque) : pHoteEnChargement;
    // With no host known, only the version request gets an answer.
    if (pHote == nullptr) return opcode == audioMasterVersion ? kVersionVst24 : 0;
    // Counted before answering, so opcodes that RepondHote answers with 0 are counted too.
    if (opcode >= 0 && opcode < kNbOpcodesHote) pHote->tNbAppels[opcode].fetch_add(1);
    return pHote->RepondHote(effet, opcode, index, value, ptr, opt);
}
