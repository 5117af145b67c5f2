#pragma once

#include <atomic>

#include "platform/vst/AEffect.h"
#include "platform/vst/OpcodesVst.h"
#include "platform/vst/TypesVst.h"

class AEffEditor;

// Base of a VST 2.4 plug-in object: owns the AEffect record handed to the
// host, whose entries forward to this object's virtual operations, keeps the
// host callback, the editor, the host's sample rate and block size, the
// counts and the host-visible current program, and routes the dispatcher's
// basic opcodes. AudioEffectX adds the 2.x opcodes and host calls.
//
// The record lives inside the object; effClose deletes the object (so the
// record) after the object's close(). Create plug-in objects on the heap.
class AudioEffect {
public:
    AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);
    virtual ~AudioEffect();  // deletes the editor
    AudioEffect(const AudioEffect&) = delete;
    AudioEffect& operator=(const AudioEffect&) = delete;

    AEffect* getAeffect() { return &cEffet; }
    // The object behind a record handed out by getAeffect, or null.
    static AudioEffect* DepuisAEffect(AEffect* effect);

    // Routes one host request to the virtual operations below; unknown,
    // deprecated and negative opcodes answer 0 (a plug-in that defines
    // private requests on negative opcodes overrides this and answers them
    // before passing the others on). String requests go through
    // a scratch buffer of kTailleTamponTexte bytes and reach the host's
    // buffer cut to the request's VST limit.
    virtual VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

    // Life cycle.
    virtual void open() {}
    virtual void close() {}
    virtual void suspend() {}
    virtual void resume() {}
    virtual void setSampleRate(float sampleRate) { fFreqEch = sampleRate; }
    virtual void setBlockSize(VstInt32 blockSize) { iTailleBloc = blockSize; }

    // Audio: the host's real entry (replacing) and the optional double form.
    virtual void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) = 0;
    virtual void processDoubleReplacing(double** /*inputs*/, double** /*outputs*/, VstInt32 /*sampleFrames*/) {}

    // Parameters, normalised 0..1.
    virtual void setParameter(VstInt32 /*index*/, float /*value*/) {}
    // The record's setParameter entry: the host's own change. By default
    // setParameter; a plug-in whose setParameter also serves other callers
    // (its editor) keeps the host's path apart here.
    virtual void setParameterHote(VstInt32 index, float value) { setParameter(index, value); }
    virtual float getParameter(VstInt32 /*index*/) { return 0.0f; }
    // setParameter, then tells the host (automate request) when it has a
    // callback. For edits made by the user in the editor.
    virtual void setParameterAutomated(VstInt32 index, float value);
    // Texts for the host (unit, value, short name). The buffer holds
    // kTailleTamponTexte bytes; the host receives kVstMaxParamStrLen bytes
    // at most for the unit and the value, and a name's kVstMaxParamStrLen
    // characters with their terminator (kTailleNomParametreHote).
    virtual void getParameterLabel(VstInt32 /*index*/, char* label) { label[0] = '\0'; }
    virtual void getParameterDisplay(VstInt32 /*index*/, char* text) { text[0] = '\0'; }
    virtual void getParameterName(VstInt32 /*index*/, char* text) { text[0] = '\0'; }
    // Hosts size their name buffers for eight characters and the
    // terminator: names that differ only in their eighth must stay apart.
    static constexpr int kTailleNomParametreHote = kVstMaxParamStrLen + 1;

    // Programs. The number is passed through unchecked: the object decides
    // what a number outside its programs means.
    virtual VstInt32 getProgram() { return iProgrammeCourant; }
    virtual void setProgram(VstInt32 program) { iProgrammeCourant = program; }
    virtual void setProgramName(const char* /*name*/) {}
    // The buffer holds kTailleTamponTexte bytes; the host receives
    // kVstMaxProgNameLen at most.
    virtual void getProgramName(char* name) { name[0] = '\0'; }
    // Stored state as an opaque block: getChunk stores the address of the
    // object's own data (valid until the next call) and answers its size.
    virtual VstInt32 getChunk(void** /*data*/, bool /*isPreset*/ = false) { return 0; }
    virtual VstInt32 setChunk(void* /*data*/, VstInt32 /*byteSize*/, bool /*isPreset*/ = false) { return 0; }

    // Record setters: call them in the constructor, since hosts read the
    // record as soon as the entry returns.
    void setUniqueID(VstInt32 iD) { cEffet.uniqueID = iD; }
    void setNumInputs(VstInt32 inputs) { cEffet.numInputs = inputs; }
    void setNumOutputs(VstInt32 outputs) { cEffet.numOutputs = outputs; }
    void setInitialDelay(VstInt32 delay) { cEffet.initialDelay = delay; }
    void setVersion(VstInt32 version) { cEffet.version = version; }
    void canProcessReplacing(bool state = true) { ChangeDrapeau(effFlagsCanReplacing, state); }
    void canDoubleReplacing(bool state = true);
    void programsAreChunks(bool state = true) { ChangeDrapeau(effFlagsProgramChunks, state); }
    // Takes ownership of the editor (the previous one is deleted) and sets
    // or clears the has-editor flag.
    void setEditor(AEffEditor* editor);

    AEffEditor* getEditor() const { return pEditeur; }
    audioMasterCallback getAudioMaster() const { return pHote; }
    float getSampleRate() const { return fFreqEch; }
    VstInt32 getBlockSize() const { return iTailleBloc; }
    VstInt32 getNumPrograms() const { return cEffet.numPrograms; }
    VstInt32 getNumParams() const { return cEffet.numParams; }

    // Host calls. Without a host callback each answers 0 and does nothing.
    VstIntPtr AppelHote(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                        float opt = 0.0f);
    VstInt32 getMasterVersion();
    VstInt32 getCurrentUniqueId();
    void masterIdle();

    // Size of the scratch buffer handed to the string operations.
    static constexpr int kTailleTamponTexte = 256;
    static constexpr float kFreqEchDefaut = 44100.0f;
    static constexpr VstInt32 kTailleBlocDefaut = 1024;

protected:
    void ChangeDrapeau(VstInt32 iDrapeau, bool bEtat);

    audioMasterCallback pHote;
    AEffEditor* pEditeur = nullptr;
    float fFreqEch = kFreqEchDefaut;       // the host's rate, as given
    VstInt32 iTailleBloc = kTailleBlocDefaut;
    // The host-visible current program: the host's thread sets it, and so
    // may the object's own (a program chosen on its panel).
    std::atomic<VstInt32> iProgrammeCourant{0};
    AEffect cEffet;
};
