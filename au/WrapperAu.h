#pragma once

#include <atomic>
#include <vector>

#include "au/VstInterface.h"
#include "platform/coreaudio/AUInstrumentBase.h"
#include "platform/vst/VstTimeInfo.h"

class VstGuiNSView_VORA3_I;

// The Audio Unit music device of VORA 3 AU: an instrument unit with no input
// and one stereo output that owns a VstInterface and turns every unit call
// that matters into VST calls: Render into processReplacing, MIDI into
// effProcessEvents delivered by the processing call it belongs to,
// parameters into the plug-in's setParameter and getParameter, the saved
// state into the plug-in's chunk, Reset into the private engine restart (-4).
//
// Threads: the host's render thread runs Render; MIDI arrives on one host
// thread and waits in the link's ring (the host contract: a block's MIDI
// arrives before that block's render); the host's other threads run
// initialisation, parameters, properties and state. What several threads
// read (the link, the parameter count, the editor size) is atomic.
class WrapperAu : public AUInstrumentBase {
public:
    explicit WrapperAu(ComponentInstance instance);
    ~WrapperAu() override;

    OSStatus Initialize() override;
    // Output bus 0 must have 2 channels per frame; -10868 otherwise.
    OSStatus InitCheckIO();
    OSStatus Render(AudioUnitRenderActionFlags& drapeaux, const AudioTimeStamp& instant, UInt32 trames) override;
    OSStatus Reset(AudioUnitScope scope, AudioUnitElement element) override;

    OSStatus HandleNoteOn(UInt8 canal, UInt8 note, UInt8 velocite, UInt32 trameDebut) override;
    OSStatus HandleNoteOff(UInt8 canal, UInt8 note, UInt8 velocite, UInt32 trameDebut) override;
    OSStatus HandleNonNoteEvent(UInt8 statut, UInt8 canal, UInt8 donnee1, UInt8 donnee2, UInt32 trameDebut) override;
    // Sends like HandleNonNoteEvent. Its long start frame keeps it apart from
    // the base's dispatch, so nothing reaches it.
    OSStatus HandleMidiEvent(UInt8 statut, UInt8 canal, UInt8 donnee1, UInt8 donnee2, long trameDebut);
    using AUInstrumentBase::HandleMidiEvent;
    OSStatus StartNote(MusicDeviceInstrumentID instrument, MusicDeviceGroupID groupe, NoteInstanceID* note,
                       UInt32 decalage, const MusicDeviceNoteParams& parametres) override;
    // The reference form: status 0x90 whatever the group. Nothing calls it.
    OSStatus StartNote(MusicDeviceInstrumentID instrument, MusicDeviceGroupID groupe, NoteInstanceID& note,
                       UInt32 decalage, const MusicDeviceNoteParams& parametres);
    OSStatus StopNote(MusicDeviceGroupID groupe, NoteInstanceID note, UInt32 decalage) override;

    OSStatus GetParameterList(AudioUnitScope scope, AudioUnitParameterID* liste, UInt32& nombre) override;
    OSStatus GetParameterInfo(AudioUnitScope scope, AudioUnitParameterID id, AudioUnitParameterInfo& info) override;
    OSStatus SetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                          AudioUnitParameterValue valeur, UInt32 decalage) override;
    OSStatus GetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                          AudioUnitParameterValue& valeur) override;
    OSStatus GetParameterValueStrings(AudioUnitScope scope, AudioUnitParameterID id, CFArrayRef* chaines) override;

    OSStatus GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, UInt32& taille,
                             Boolean& modifiable) override;
    OSStatus GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                         void* donnees) override;

    OSStatus SaveState(CFPropertyListRef* destination) override;
    OSStatus RestoreState(CFPropertyListRef etat) override;

    bool SupportsTail() override { return true; }
    ComponentResult Version() override { return 0x10000; }
    bool StreamFormatWritable(AudioUnitScope, AudioUnitElement) override { return true; }
    UInt32 SupportedNumChannels(const AUChannelInfo** infos) override;
    int GetUIComponentDescs(ComponentDescription* descriptions) override;

    // The editor view's way to the plug-in; -1 without a plug-in link.
    VstIntPtr dispatch(int iNegatif, long lOpcode, long lIndex, VstIntPtr lValeur, void* ptr, float fOption);

    // The host callback handed to VSTPluginMain, and the requests that need
    // this unit.
    static VstIntPtr StaticVstCallback(AEffect* effet, VstInt32 opcode, VstInt32 index, VstIntPtr valeur, void* ptr,
                                       float option);
    VstIntPtr vstCallback(VstInt32 opcode, VstInt32 index, VstIntPtr valeur, void* ptr, float option);

    // The editor view open on this unit (it registers itself when made and
    // is cleared by its _destroy), and the factory that last made one.
    void InscritVue(VstGuiNSView_VORA3_I* vue) { pVueOuverte = vue; }
    void OublieVue(VstGuiNSView_VORA3_I* vue) {
        if (pVueOuverte == vue) pVueOuverte = nullptr;
    }
    VstGuiNSView_VORA3_I* VueOuverte() const { return pVueOuverte; }
    void FixeFabriqueVue(void* fabrique) { pFabriqueVue = fabrique; }

    int LargeurEditeur() const { return iLargeurEditeur.load(std::memory_order_relaxed); }
    int HauteurEditeur() const { return iHauteurEditeur.load(std::memory_order_relaxed); }

    // Our own property: the address of this object (8 bytes), read by the
    // editor view's factory.
    static constexpr AudioUnitPropertyID kProprieteWrapper = 64100;
    static constexpr int kTailleTampon = 1024;
    static constexpr int kLargeurDefaut = 599;
    static constexpr int kHauteurDefaut = 791;

private:
    // Sends one MIDI event through the ring; dropped without a link.
    OSStatus EnvoieMidi(UInt8 statut, UInt8 canal, UInt8 d1, UInt8 d2, UInt32 decalage);
    OSStatus NotifieParametre(AudioUnitEventType type, VstInt32 index);
    // The bytes kept while no plug-in could take them, handed over now.
    void RemetEtatGarde();

    const char* pNomBundle = nullptr;
    VstTimeInfo cTemps{};
    float tEntreeGauche[kTailleTampon] = {};
    float tEntreeDroite[kTailleTampon] = {};
    float tSortieGauche[kTailleTampon] = {};
    float tSortieDroite[kTailleTampon] = {};
    std::atomic<VstInterface*> pLien{nullptr};
    void* pFabriqueVue = nullptr;
    // Main thread only (the view's thread).
    VstGuiNSView_VORA3_I* pVueOuverte = nullptr;
    std::atomic<int> iLargeurEditeur{kLargeurDefaut};
    std::atomic<int> iHauteurEditeur{kHauteurDefaut};
    std::atomic<int> iNombreParametres{0};
    // A restored state no plug-in could take yet (kept on the host's thread).
    std::vector<unsigned char> tEtatGarde;
    bool bEtatGarde = false;
};
