#pragma once

#include "platform/vst/AudioEffect.h"
#include "platform/vst/EvenementsVst.h"
#include "platform/vst/ProprietesVst.h"
#include "platform/vst/VstTimeInfo.h"

// The VST 2.x layer over AudioEffect: events, names, properties, canDo and
// the other 2.x requests, and the host calls a plug-in makes (automation
// gestures, window size, display refresh, time info, wanting MIDI).
class AudioEffectX : public AudioEffect {
public:
    AudioEffectX(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
        : AudioEffect(audioMaster, numPrograms, numParams) {}

    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

    // Announces to the host that the plug-in wants MIDI when it is a synth
    // (older hosts route MIDI only after that request).
    void resume() override;

    // Events of the next block; valid only during the call. Answers 1.
    virtual VstInt32 processEvents(VstEvents* /*events*/) { return 0; }

    virtual bool canParameterBeAutomated(VstInt32 /*index*/) { return true; }
    virtual bool string2parameter(VstInt32 /*index*/, char* /*text*/) { return false; }
    // Name of a program by number; the buffer holds kTailleTamponTexte
    // bytes, the host receives kVstMaxProgNameLen at most.
    virtual bool getProgramNameIndexed(VstInt32 /*category*/, VstInt32 /*index*/, char* /*text*/) { return false; }
    virtual bool beginSetProgram() { return false; }
    virtual bool endSetProgram() { return false; }

    // The record is the host's; its labels reach it terminated within
    // their arrays whatever the operation wrote.
    virtual bool getInputProperties(VstInt32 /*index*/, VstPinProperties* /*properties*/) { return false; }
    virtual bool getOutputProperties(VstInt32 /*index*/, VstPinProperties* /*properties*/) { return false; }
    virtual bool getParameterProperties(VstInt32 /*index*/, VstParameterProperties* /*p*/) { return false; }

    virtual VstInt32 getPlugCategory();
    virtual bool setBypass(bool /*onOff*/) { return false; }
    // Names; each buffer holds kTailleTamponTexte bytes and the host receives
    // 32 (effect name) or 64 (vendor, product) at most.
    virtual bool getEffectName(char* /*name*/) { return false; }
    virtual bool getVendorString(char* /*text*/) { return false; }
    virtual bool getProductString(char* /*text*/) { return false; }
    virtual VstInt32 getVendorVersion() { return 0; }
    virtual VstIntPtr vendorSpecific(VstInt32 /*lArg*/, VstIntPtr /*lArg2*/, void* /*ptr*/, float /*floatArg*/) {
        return 0;
    }
    // 1 yes, -1 no, 0 unknown.
    virtual VstInt32 canDo(const char* /*text*/) { return 0; }
    virtual VstInt32 getGetTailSize() { return 0; }
    virtual VstInt32 getVstVersion() { return kVersionVst24; }
    virtual VstInt32 startProcess() { return 0; }
    virtual VstInt32 stopProcess() { return 0; }
    virtual bool setProcessPrecision(VstInt32 /*precision*/) { return false; }
    virtual VstInt32 getNumMidiInputChannels() { return 0; }
    virtual VstInt32 getNumMidiOutputChannels() { return 0; }

    // Record setters.
    void isSynth(bool state = true) { ChangeDrapeau(effFlagsIsSynth, state); }
    void noTail(bool state = true) { ChangeDrapeau(effFlagsNoSoundInStop, state); }

    // Host calls; without a host callback each answers false, 0 or null.
    // The edit gestures (host requests 43 and 44 with the index) and the
    // window size (request 15, width as index, height as value) answer true
    // when the host answers non-zero; virtual so that a plug-in's editor-facing
    // interface declaring them is served by these same operations.
    virtual bool beginEdit(VstInt32 index);
    virtual bool endEdit(VstInt32 index);
    virtual bool sizeWindow(VstInt32 width, VstInt32 height);
    bool updateDisplay();
    bool ioChanged();
    // The host's transport for the current block (the host's record), or
    // null; filter is the mask of wished validity bits.
    VstTimeInfo* getTimeInfo(VstInt32 filter);
    bool wantEvents(VstInt32 filter = 1);
    bool sendVstEventsToHost(VstEvents* events);
    VstInt32 canHostDo(const char* text);  // 1 only when the host answers exactly 1
    bool getHostVendorString(char* text);  // text holds kVstMaxVendorStrLen bytes
    bool getHostProductString(char* text); // text holds kVstMaxProductStrLen bytes
    VstInt32 getHostVendorVersion();
    VstInt32 getCurrentProcessLevel();
    // Ask the host for its rate and block size; a 0 answer (early in a
    // host's start-up) leaves the stored value.
    double updateSampleRate();
    VstInt32 updateBlockSize();
};
