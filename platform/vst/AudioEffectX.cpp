/*
 * Handles the VST 2.x requests and answers every other opcode through AudioEffect::dispatcher.
 * Text answers are written into a zeroed scratch buffer and copied to the host cut to that
 * request's limit. Host records are filled on a copy and go back only when the operation succeeds.
 * The host calls wrap AppelHote and turn its pointer-sized answer into a bool, an int or a
 * pointer.
 */
#include "platform/vst/AudioEffectX.h"

#include <cstring>

#include "platform/vst/AEffEditor.h"
#include "platform/vst/ChainesVst.h"

namespace {

// Calls a name operation with a zeroed scratch buffer; on success copies the
// answer into the host's buffer cut to the limit, as valid UTF-8 (as
// TexteBorne), and answers exactly 1 (some hosts test the answer against 1).
template <typename Fonction>
VstIntPtr NomBorne(char* pHote, int iLimite, Fonction f) {
    if (pHote == nullptr) return 0;
    // Zeroed, so an operation that reports success without writing hands the host an empty name.
    char tTampon[AudioEffect::kTailleTamponTexte] = {};
    const bool bOk = f(tTampon);
    // Keeps the copy bounded even when an operation fills all 256 bytes.
    tTampon[sizeof tTampon - 1] = '\0';
    // On failure the host's buffer is left untouched and the answer is 0.
    if (!bOk) return 0;
    vst::CopieLisible(pHote, tTampon, iLimite);
    return 1;
}

// Asks the host for a text into the caller's buffer of iLimite bytes: empty
// when the host does not answer, terminated within the buffer either way.
bool TexteHote(AudioEffect& e, VstInt32 opcode, char* text, int iLimite) {
    if (text == nullptr) return false;
    // Set empty before the call, so a host that answers without writing still leaves a terminated
    // empty string.
    text[0] = '\0';
    const bool bOk = e.AppelHote(opcode, 0, 0, text) != 0;
    // Requires iLimite of at least 1 and a caller buffer of iLimite bytes; for the vendor string
    // this terminates byte 63 of 64.
    text[iLimite - 1] = '\0';
    return bOk;
}

// Fills a copy of the host's record; when the operation answers true the
// copy, its labels terminated within their arrays, goes back to the host.
// Otherwise the host's record is left as it was.
template <typename Fiche, typename Fonction>
VstIntPtr FicheBornee(Fiche* pHote, Fonction f) {
    if (pHote == nullptr) return 0;
    Fiche copie;
    // The copy starts from the host's contents, so fields the operation does not set go back as
    // the host sent them.
    std::memcpy(&copie, pHote, sizeof copie);
    if (!f(&copie)) return 0;
    copie.label[sizeof copie.label - 1] = '\0';
    copie.shortLabel[sizeof copie.shortLabel - 1] = '\0';
    std::memcpy(pHote, &copie, sizeof copie);
    return 1;
}

}  // namespace

void AudioEffectX::resume() {
    // Replaces the base resume, which does nothing. An effect without the synth flag makes no host
    // call here; a synth asks with the default filter of 1.
    if ((cEffet.flags & effFlagsIsSynth) != 0) wantEvents();
}

VstInt32 AudioEffectX::getPlugCategory() {
    return (cEffet.flags & effFlagsIsSynth) != 0 ? kPlugCategSynth : kPlugCategUnknown;
}

VstIntPtr AudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    switch (opcode) {
        case effProcessEvents:
            // A null event list answers 0 without reaching processEvents.
            return ptr != nullptr ? processEvents(static_cast<VstEvents*>(ptr)) : 0;
        case effCanBeAutomated:
            return canParameterBeAutomated(index) ? 1 : 0;
        case effString2Parameter:
            return string2parameter(index, static_cast<char*>(ptr)) ? 1 : 0;
        case effGetProgramNameIndexed:
            // The host carries the category in value and the program number in index, so the two
            // are swapped into the operation's parameter order.
            return NomBorne(static_cast<char*>(ptr), kVstMaxProgNameLen, [this, index, value](char* t) {
                return getProgramNameIndexed(static_cast<VstInt32>(value), index, t);
            });
        case effGetInputProperties:
            return FicheBornee(static_cast<VstPinProperties*>(ptr),
                               [this, index](VstPinProperties* p) { return getInputProperties(index, p); });
        case effGetOutputProperties:
            return FicheBornee(static_cast<VstPinProperties*>(ptr),
                               [this, index](VstPinProperties* p) { return getOutputProperties(index, p); });
        case effGetPlugCategory:
            return getPlugCategory();
        case effSetBlockSizeAndSampleRate:
            // Old, but one host still sends it besides the separate requests.
            setBlockSize(static_cast<VstInt32>(value));
            setSampleRate(opt);
            return 0;
        case effSetBypass:
            return setBypass(value != 0) ? 1 : 0;
        case effGetEffectName:
            return NomBorne(static_cast<char*>(ptr), kVstMaxEffectNameLen, [this](char* t) { return getEffectName(t); });
        case effGetVendorString:
            return NomBorne(static_cast<char*>(ptr), kVstMaxVendorStrLen, [this](char* t) { return getVendorString(t); });
        case effGetProductString:
            return NomBorne(static_cast<char*>(ptr), kVstMaxProductStrLen,
                            [this](char* t) { return getProductString(t); });
        case effGetVendorVersion:
            return getVendorVersion();
        case effVendorSpecific:
            return vendorSpecific(index, value, ptr, opt);
        case effCanDo:
            return ptr != nullptr ? canDo(static_cast<const char*>(ptr)) : 0;
        case effGetTailSize:
            return getGetTailSize();
        case effGetParameterProperties: {
            VstParameterProperties* pHote = static_cast<VstParameterProperties*>(ptr);
            const VstIntPtr r = FicheBornee(
                pHote, [this, index](VstParameterProperties* p) { return getParameterProperties(index, p); });
            // Runs only on success, and FicheBornee answers 0 for a null record, so pHote is not
            // null here.
            if (r != 0) pHote->categoryLabel[sizeof pHote->categoryLabel - 1] = '\0';
            return r;
        }
        case effGetVstVersion:
            return getVstVersion();
        case effEditKeyDown:
            // Without an editor the answer is 0. The key arguments arrive spread over index, value
            // and opt and are passed on as integers.
            return pEditeur != nullptr &&
                           pEditeur->onKeyDown(index, static_cast<VstInt32>(value), static_cast<VstInt32>(opt))
                       ? 1
                       : 0;
        case effEditKeyUp:
            return pEditeur != nullptr &&
                           pEditeur->onKeyUp(index, static_cast<VstInt32>(value), static_cast<VstInt32>(opt))
                       ? 1
                       : 0;
        case effSetEditKnobMode:
            return pEditeur != nullptr && pEditeur->setKnobMode(static_cast<VstInt32>(value)) ? 1 : 0;
        case effBeginSetProgram:
            return beginSetProgram() ? 1 : 0;
        case effEndSetProgram:
            return endSetProgram() ? 1 : 0;
        case effStartProcess:
            return startProcess();
        case effStopProcess:
            return stopProcess();
        case effSetProcessPrecision:
            return setProcessPrecision(static_cast<VstInt32>(value)) ? 1 : 0;
        case effGetNumMidiInputChannels:
            return getNumMidiInputChannels();
        case effGetNumMidiOutputChannels:
            return getNumMidiOutputChannels();
        default:
            // This includes effOpen, effClose, programs, parameter texts, editor open and close,
            // and chunks.
            return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}

bool AudioEffectX::beginEdit(VstInt32 index) { return AppelHote(audioMasterBeginEdit, index) != 0; }

bool AudioEffectX::endEdit(VstInt32 index) { return AppelHote(audioMasterEndEdit, index) != 0; }

bool AudioEffectX::sizeWindow(VstInt32 width, VstInt32 height) {
    return AppelHote(audioMasterSizeWindow, width, height) != 0;
}

bool AudioEffectX::updateDisplay() { return AppelHote(audioMasterUpdateDisplay) != 0; }

bool AudioEffectX::ioChanged() { return AppelHote(audioMasterIOChanged) != 0; }

VstTimeInfo* AudioEffectX::getTimeInfo(VstInt32 filter) {
    // The answer is the host's pointer carried in the pointer-sized result.
    return reinterpret_cast<VstTimeInfo*>(AppelHote(audioMasterGetTime, 0, filter));
}

bool AudioEffectX::wantEvents(VstInt32 filter) { return AppelHote(audioMasterWantMidi, 0, filter) != 0; }

bool AudioEffectX::sendVstEventsToHost(VstEvents* events) {
    // AppelHote also answers 1 when the call is deferred because this thread holds a lock or gate
    // of the plug-in, so a deferred send counts as accepted.
    return AppelHote(audioMasterProcessEvents, 0, 0, events) == 1;
}

VstInt32 AudioEffectX::canHostDo(const char* text) {
    // Any answer other than exactly 1, including -1, becomes 0.
    return AppelHote(audioMasterCanDo, 0, 0, const_cast<char*>(text)) == 1 ? 1 : 0;
}

bool AudioEffectX::getHostVendorString(char* text) {
    return TexteHote(*this, audioMasterGetVendorString, text, kVstMaxVendorStrLen);
}

bool AudioEffectX::getHostProductString(char* text) {
    return TexteHote(*this, audioMasterGetProductString, text, kVstMaxProductStrLen);
}

VstInt32 AudioEffectX::getHostVendorVersion() {
    return static_cast<VstInt32>(AppelHote(audioMasterGetVendorVersion));
}

VstInt32 AudioEffectX::getCurrentProcessLevel() {
    return static_cast<VstInt32>(AppelHote(audioMasterGetCurrentProcessLevel));
}

double AudioEffectX::updateSampleRate() {
    const VstIntPtr r = AppelHote(audioMasterGetSampleRate);
    // The host's answer is an integer, so 48000 becomes 48000.0f. The value returned is fFreqEch,
    // which only the base setSampleRate is shown to update.
    if (r > 0) setSampleRate(static_cast<float>(r));
    return fFreqEch;
}

VstInt32 AudioEffectX::updateBlockSize() {
    const VstIntPtr r = AppelHote(audioMasterGetBlockSize);
    // A zero or negative answer keeps the stored block size, which starts at 1024.
    if (r > 0) setBlockSize(static_cast<VstInt32>(r));
    return iTailleBloc;
}
