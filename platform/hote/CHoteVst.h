#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "platform/vst/AEffect.h"
#include "platform/vst/EvenementsVst.h"
#include "platform/vst/OpcodesVst.h"
#include "platform/vst/VstTimeInfo.h"

// A small VST 2.4 host for Linux: loads a plug-in module with dlopen as a
// host does (local symbol scope), looks up the entry (VSTPluginMain, then the
// older `main`), calls it with its own callback, checks the record's magic
// and drives the instance through the usual order (open, rate, block size,
// resume, start, events, processReplacing, stop, suspend, close). The
// callback answers version 2400, the transport (tempo, position, rate) and
// the rate and block size, and counts every request it receives.
//
// One instance per object. The host keeps its own pointer in the record's
// first host-owned field, as real hosts do, to find itself in the callback.
class CHoteVst {
public:
    CHoteVst();
    virtual ~CHoteVst();
    CHoteVst(const CHoteVst&) = delete;
    CHoteVst& operator=(const CHoteVst&) = delete;

    // Loads and instantiates. pNomEntree null: VSTPluginMain, then main;
    // otherwise only that name. Answers false with Erreur() set.
    bool Charge(const char* pChemin, const char* pNomEntree = nullptr);
    // Suspends when running, closes the instance, unloads the module.
    void Decharge();

    const std::string& Erreur() const { return sErreur; }
    // After a failed Charge: the entry made no instance for lack of memory
    // (as it says through errno).
    bool FauteDeMemoire() const { return bFauteDeMemoire; }
    const std::string& EntreeUtilisee() const { return sEntree; }
    AEffect* Effet() const { return pEffet; }
    void* Module() const { return pModule; }

    VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f);
    // The plug-in's stored state as a host saves it (effGetChunk of the
    // whole bank); empty when it hands none.
    std::vector<unsigned char> Chunk();

    // effOpen, rate, block size, resume, start process (a common host order).
    void Demarre(double dFreqEch, int iTailleBloc);
    // Stop process, suspend.
    void Arrete();
    bool EnMarche() const { return bEnMarche; }

    // Hands the plug-in the events of the next block (copied into the host's
    // own fixed list; at most kMaxEvenements, the rest are dropped).
    // Answers the number handed over.
    int EnvoieEvenements(const VstMidiEvent* pEvenements, int n);
    // One block through processReplacing (no inputs when the plug-in has
    // none); the transport then advances by n samples.
    void Traite(float** ppEntrees, float** ppSorties, int n);

    // The transport answered to audioMasterGetTime.
    void ChangeTempo(double dBpm) { dTempo = dBpm; }
    void ChangeLecture(bool bJoue) { bLecture = bJoue; }
    double PositionEchantillons() const { return dPosition; }

    // Requests received from the plug-in, by opcode (0..kNbOpcodesHote-1).
    int NombreAppels(VstInt32 opcode) const;
    VstInt32 DernierParametreAutomatise() const { return iDernierParametre.load(); }
    float DerniereValeurAutomatisee() const { return fDerniereValeur.load(); }
    VstInt32 DerniereLargeur() const { return iDerniereLargeur.load(); }
    VstInt32 DerniereHauteur() const { return iDerniereHauteur.load(); }

    static constexpr int kMaxEvenements = 1024;
    static constexpr int kNbOpcodesHote = 64;
    static constexpr const char* kVendeurHote = "VORA-lab";
    static constexpr const char* kProduitHote = "vora host";

protected:
    // The answer to one request of the plug-in; derived hosts may answer
    // more. Called on whatever thread the plug-in calls from.
    virtual VstIntPtr RepondHote(AEffect* effet, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                 float opt);

private:
    static VstIntPtr Rappel(AEffect* effet, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);
    VstTimeInfo* Transport();

    void* pModule = nullptr;
    AEffect* pEffet = nullptr;
    std::string sErreur;
    std::string sEntree;
    bool bFauteDeMemoire = false;
    bool bEnMarche = false;
    bool bOuvert = false;

    double dFreqEch = 44100.0;
    int iTailleBloc = 512;
    double dTempo = 120.0;
    bool bLecture = true;
    double dPosition = 0.0;
    VstTimeInfo cTransport{};
    std::atomic<bool> bDansTraitement{false};

    VstMidiEvent tEvenements[kMaxEvenements]{};
    VstEventsN<kMaxEvenements> cListe{};

    std::atomic<int> tNbAppels[kNbOpcodesHote]{};
    std::atomic<VstInt32> iDernierParametre{-1};
    std::atomic<float> fDerniereValeur{0.0f};
    std::atomic<VstInt32> iDerniereLargeur{0};
    std::atomic<VstInt32> iDerniereHauteur{0};
};
