#pragma once

#include <atomic>

#include "platform/vst/AudioEffectX.h"
#include "support/au/DoubleVst.h"

// The plug-in object of the test double (see DoubleVst.h): answers the
// requests the Audio Unit wrapper sends as the test set it up, and records
// each of them in the module's journal.
class CDoubleVst : public AudioEffectX {
public:
    CDoubleVst(audioMasterCallback audioMaster, VstInt32 nombreParametres, VstInt32 instance);
    ~CDoubleVst() override;

    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void setParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;

    VstInt32 Instance() const { return iInstance; }
    std::uint64_t FenetreEditeur() const { return iFenetreEditeur.load(); }

private:
    // The host callbacks set for this trigger, each recorded.
    void RappelleHote(VstInt32 declencheur);
    VstIntPtr Repond(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt, double_vst::stAppel& appel);

    static constexpr int kEvenementsEnAttente = 1024;

    // The editor: its own X connection and child window (see DoubleVst.h).
    VstIntPtr OuvreEditeur(void* ptr, double_vst::stAppelEditeur& appel);
    void FermeEditeur(double_vst::stAppelEditeur& appel);
    void* pAffichage = nullptr;
    std::atomic<std::uint64_t> iFenetreEditeur{0};

    const VstInt32 iInstance;
    std::atomic<std::int32_t> iAppelsProcess{0};
    float tParametres[double_vst::kNombreParametresMax] = {};
    ERect rectangle{};
    // deltaFrames of the events received since the last processing call.
    VstInt32 tDeltas[kEvenementsEnAttente] = {};
    std::atomic<int> iNombreDeltas{0};
};
