#pragma once

#include <atomic>

#include "platform/timer/CMinuterie.h"
#include "platform/vst/AudioEffectX.h"

// A tiny instrument built as its own plug-in module to try the VST layer
// through a real dlopen: sine voices answering MIDI notes at their sample
// offsets, names longer than every host limit (the layer must cut them), a
// chunk, an editor without a window, and vendor-specific requests that make
// it call its host or report what it saw.
class CSynthTest : public AudioEffectX {
public:
    explicit CSynthTest(audioMasterCallback audioMaster);

    void setSampleRate(float sampleRate) override;
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    VstInt32 processEvents(VstEvents* events) override;

    void setParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;
    void getParameterName(VstInt32 index, char* text) override;
    void getParameterLabel(VstInt32 index, char* label) override;
    void getParameterDisplay(VstInt32 index, char* text) override;
    bool getParameterProperties(VstInt32 index, VstParameterProperties* p) override;

    void setProgram(VstInt32 program) override;
    void getProgramName(char* name) override;
    bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;
    VstInt32 getChunk(void** data, bool isPreset) override;
    VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override;

    bool getOutputProperties(VstInt32 index, VstPinProperties* properties) override;
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    VstInt32 getVendorVersion() override { return kVersionVendeur; }
    VstInt32 canDo(const char* text) override;
    VstIntPtr vendorSpecific(VstInt32 lArg, VstIntPtr lArg2, void* ptr, float floatArg) override;
    bool setBypass(bool onOff) override;

    // Parameters.
    enum : VstInt32 { kParamVolume, kParamTempoVu, kParamModeDenormauxVu, kNbParams };
    static constexpr VstInt32 kNbProgrammes = 2;
    static constexpr VstInt32 kIdentifiant = CodeQuatreCar("VoTs");
    static constexpr VstInt32 kVersionVendeur = 1234;
    // Vendor-specific requests (index argument).
    static constexpr VstInt32 kDemandeAppelsHote = CodeQuatreCar("Hote");  // calls the host (edit gestures...)
    static constexpr VstInt32 kDemandeEcho = CodeQuatreCar("Echo");        // answers the value argument
    static constexpr VstInt32 kDemandeEditeur = CodeQuatreCar("Edit");     // editor counters
    static constexpr VstInt32 kDemandeNotes = CodeQuatreCar("Note");       // notes started so far
    static constexpr VstInt32 kDemandeContournement = CodeQuatreCar("Byps");
    // Starts the idle timer with the period in the float argument (seconds)
    // and answers the ticks run so far; each tick asks the host to refresh
    // its display, from the timer's thread.
    static constexpr VstInt32 kDemandeMinuterie = CodeQuatreCar("Tick");

private:
    struct stVoix {
        int iNote = -1;
        double dPhase = 0.0;
        double dIncrement = 0.0;
        float fAmplitude = 0.0f;
    };
    struct stEvenement {
        int iDecalage;
        int iNote;
        int iVelocite;  // 0: note off; note -1: all notes off
    };
    static constexpr int kNbVoix = 8;
    static constexpr int kTailleFile = 128;

    void Joue(const stEvenement& e);

    float tParams[kNbParams] = {0.5f, 0.0f, 0.0f};
    stVoix tVoix[kNbVoix];
    stEvenement tFile[kTailleFile];
    int iNbFile = 0;
    int iNbNotesJouees = 0;
    bool bContourne = false;
    double dFreqEch = 44100.0;
    float tChunk[kNbParams + 1] = {};
    std::atomic<int> iNbTics{0};
    // Last member: destroyed (stopped and joined) first.
    CMinuterie cMinuterie;
};
