#pragma once

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <mutex>

#include "au/CAnneauMidiVst.h"
#include "au/IdentiteAu.h"
#include "platform/vst/AEffect.h"

struct stBundleCF;

// The link from one Audio Unit instance to the VST plug-in: finds the VST
// bundle at its fixed place under the local application-support folder,
// loads its executable once per process, creates this instance's plug-in
// through the bundle's VSTPluginMain and gates every call into it, making
// the bundle's resource map current around each one.
//
// Loading the bundle and publishing its entry happen under a mutex (two
// units initialising at once on two host threads load once); the mutex is
// never taken on the render thread, which reads only atomics.
class VstInterface {
public:
    using EntreeVst = AEffect* (*)(audioMasterCallback);

    VstInterface();
    virtual ~VstInterface();
    VstInterface(const VstInterface&) = delete;
    VstInterface& operator=(const VstInterface&) = delete;

    // 0 loaded, 1 failure. The name is not used: the place is fixed.
    int loadBundle(const char* pNomBundle);
    // 0 the plug-in instance exists, 1 the bundle failed to load, 2 no entry
    // or the entry gave no instance, 3 the entry gave no instance for lack
    // of memory (it says so through errno).
    int loadInstrument(const char* pNomBundle, audioMasterCallback pRappel, void* pUtilisateur);
    // The plug-in's answer, or -1 without calling anything when nothing is
    // loaded. A non-zero negate flag sends -opcode.
    VstIntPtr dispatch(int iNegatif, long lOpcode, long lIndex, VstIntPtr lValeur, void* ptr, float fOption);
    // 2 when nothing is loaded or the plug-in gives no usable rectangle (the
    // sizes keep their earlier values), else 0 with the sizes set.
    int getSize(int& iLargeur, int& iHauteur);
    int getNumParameters();
    float getParameter(long lIndex);
    void setParameter(long lIndex, float fValeur);
    // One processing call. The MIDI ring is drained first for these frames;
    // bFinBloc says that the call is the last of its host block. Without a
    // plug-in only the ring is emptied.
    void processReplacing(float* pEntree0, float* pEntree1, float* pSortie0, float* pSortie1, int iTrames,
                          bool bFinBloc = true);
    // MIDI thread. Appends status + channel, data 1, data 2; 0, or -1 when
    // the ring is full.
    int processMidi(unsigned char statut, unsigned char canal, unsigned char d1, unsigned char d2,
                    long lDecalage);
    // Render thread. Empties the ring.
    void popAllEvents();
    // Render thread. Sends the ring's events that belong to a call of iTrames
    // frames, one effProcessEvents each.
    void sendVstEvent(int iTrames, bool bFinBloc = true);
    // Does nothing: the bundle stays loaded for the life of the process.
    int releaseBundle() { return 0; }

    bool Charge() const { return iCharge.load(std::memory_order_acquire) != 0; }
    AEffect* Effet() const { return pEffet.load(std::memory_order_acquire); }
    int EnAttente() const { return mAnneau.EnAttente(); }

    // The plug-in bundle's path: the folder, then "/VORA-lab/VST64/VORA 3.vst",
    // made with a bounded format. 0, or 1 (nothing usable in the buffer)
    // when the whole path does not fit in uTaille bytes with its NUL.
    static int ConstruitChemin(const char* pDossier, char* pChemin, std::size_t uTaille) {
        if (pDossier == nullptr || pChemin == nullptr || uTaille == 0) return 1;
        const int n = std::snprintf(pChemin, uTaille, "%s/%s/%s/%s", pDossier, identite_au::kDossierFabricant,
                                    identite_au::kDossierVst64, identite_au::kBundleVst);
        if (n < 0 || static_cast<std::size_t>(n) >= uTaille) {
            pChemin[0] = '\0';
            return 1;
        }
        return 0;
    }

    // Process-wide: the bundle's entry, its bundle object, its resource map.
    static std::atomic<EntreeVst> vst_main;
    static stBundleCF* myBundle;
    static std::atomic<short> RezId;

    // The longest application-support folder path (the conversion's limit,
    // NUL included) and the room for the whole bundle path.
    static constexpr std::size_t kLimiteDossier = 128;
    static constexpr std::size_t kTailleChemin = kLimiteDossier + 64;

private:
    float* tSorties[2] = {nullptr, nullptr};
    float* tEntrees[2] = {nullptr, nullptr};
    CAnneauMidiVst mAnneau;
    std::atomic<int> iCharge{0};
    std::atomic<AEffect*> pEffet{nullptr};

    static std::mutex sChargement;
};
