#include "platform/vst/AudioEffect.h"

#include <cstdint>
#include <cstring>

#include "platform/vst/AEffEditor.h"
#include "platform/vst/CGardeDenormaux.h"
#include "platform/vst/CTenuesFil.h"
#include "platform/vst/ChainesVst.h"

namespace {

// The record's entries: each finds the object through the record's object
// field and forwards. A record without an object answers 0 and renders
// nothing. No exception reaches the host, whose code cannot take one: a
// request that fails so (memory refused while a state is loaded or the
// panel opened) answers 0, as an unsupported one does.

VstIntPtr DispatcherEntree(AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    AudioEffect* pObjet = AudioEffect::DepuisAEffect(e);
    if (pObjet == nullptr) return 0;
    VstIntPtr r = 0;
    try {
        r = pObjet->dispatcher(opcode, index, value, ptr, opt);
    } catch (...) {
        r = 0;
    }
    // The host never touches the record after effClose: the object, which
    // holds the record, goes with it.
    if (opcode == effClose) delete pObjet;
    return r;
}

void ProcessReplacingEntree(AEffect* e, float** inputs, float** outputs, VstInt32 n) {
    AudioEffect* pObjet = AudioEffect::DepuisAEffect(e);
    if (pObjet == nullptr || n <= 0) return;
    CGardeDenormaux garde;
    pObjet->processReplacing(inputs, outputs, n);
}

void ProcessDoubleReplacingEntree(AEffect* e, double** inputs, double** outputs, VstInt32 n) {
    AudioEffect* pObjet = AudioEffect::DepuisAEffect(e);
    if (pObjet == nullptr || n <= 0) return;
    CGardeDenormaux garde;
    pObjet->processDoubleReplacing(inputs, outputs, n);
}

void SetParameterEntree(AEffect* e, VstInt32 index, float value) {
    AudioEffect* pObjet = AudioEffect::DepuisAEffect(e);
    if (pObjet == nullptr) return;
    try {
        pObjet->setParameterHote(index, value);
    } catch (...) {
    }
}

float GetParameterEntree(AEffect* e, VstInt32 index) {
    AudioEffect* pObjet = AudioEffect::DepuisAEffect(e);
    if (pObjet == nullptr) return 0.0f;
    try {
        return pObjet->getParameter(index);
    } catch (...) {
        return 0.0f;
    }
}

// Calls a string operation with a zeroed scratch buffer, then copies the
// answer into the host's buffer cut to the request's limit, as valid UTF-8
// (a name read from a file may hold bytes of another encoding: the host
// gets U+FFFD for them, as the panel draws it).
template <typename Fonction>
void TexteBorne(char* pHote, int iLimite, Fonction f) {
    if (pHote == nullptr) return;
    char tTampon[AudioEffect::kTailleTamponTexte] = {};
    f(tTampon);
    tTampon[sizeof tTampon - 1] = '\0';
    vst::CopieLisible(pHote, tTampon, iLimite);
}

}  // namespace

AudioEffect::AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
    : pHote(audioMaster) {
    std::memset(&cEffet, 0, sizeof cEffet);
    cEffet.magic = kEffectMagic;
    cEffet.dispatcher = DispatcherEntree;
    // Hosts never need the old accumulating entry from a 2.4 plug-in, but it
    // must not be null: it renders by replacing too (hosts that call it
    // clear their outputs first).
    cEffet.process = ProcessReplacingEntree;
    cEffet.setParameter = SetParameterEntree;
    cEffet.getParameter = GetParameterEntree;
    cEffet.numPrograms = numPrograms;
    cEffet.numParams = numParams;
    cEffet.numInputs = 2;
    cEffet.numOutputs = 2;
    cEffet.flags = effFlagsCanReplacing;  // mandatory in 2.4
    cEffet.ioRatio = 1.0f;
    cEffet.object = this;
    cEffet.version = 1;
    cEffet.processReplacing = ProcessReplacingEntree;
    cEffet.processDoubleReplacing = nullptr;
}

AudioEffect::~AudioEffect() {
    delete pEditeur;
    pEditeur = nullptr;
    cEffet.object = nullptr;
}

AudioEffect* AudioEffect::DepuisAEffect(AEffect* effect) {
    if (effect == nullptr || effect->magic != kEffectMagic) return nullptr;
    return static_cast<AudioEffect*>(effect->object);
}

void AudioEffect::ChangeDrapeau(VstInt32 iDrapeau, bool bEtat) {
    if (bEtat)
        cEffet.flags |= iDrapeau;
    else
        cEffet.flags &= ~iDrapeau;
}

void AudioEffect::canDoubleReplacing(bool state) {
    ChangeDrapeau(effFlagsCanDoubleReplacing, state);
    cEffet.processDoubleReplacing = state ? ProcessDoubleReplacingEntree : nullptr;
}

void AudioEffect::setEditor(AEffEditor* editor) {
    if (editor != pEditeur) delete pEditeur;
    pEditeur = editor;
    ChangeDrapeau(effFlagsHasEditor, editor != nullptr);
}

void AudioEffect::setParameterAutomated(VstInt32 index, float value) {
    setParameter(index, value);
    AppelHote(audioMasterAutomate, index, 0, nullptr, value);
}

VstIntPtr AudioEffect::AppelHote(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    if (pHote == nullptr) return 0;
    // A call that can wait, made while this thread holds a lock or gate of
    // the plug-in, is made once it holds nothing; taken as accepted.
    if (CTenuesFil::Differe(pHote, &cEffet, opcode, index, value, ptr, opt)) return 1;
    return pHote(&cEffet, opcode, index, value, ptr, opt);
}

VstInt32 AudioEffect::getMasterVersion() {
    const VstIntPtr r = AppelHote(audioMasterVersion);
    // Hosts older than 2.0 may answer 0; any answer means at least 1.
    return r == 0 ? 1 : static_cast<VstInt32>(r);
}

VstInt32 AudioEffect::getCurrentUniqueId() { return static_cast<VstInt32>(AppelHote(audioMasterCurrentId)); }

void AudioEffect::masterIdle() { AppelHote(audioMasterIdle); }

VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    switch (opcode) {
        case effOpen:
            open();
            return 0;
        case effClose:
            // The entry deletes the object after this returns.
            if (pEditeur != nullptr && pEditeur->isOpen()) pEditeur->close();
            close();
            return 0;
        case effSetProgram:
            setProgram(static_cast<VstInt32>(value));
            return 0;
        case effGetProgram:
            return getProgram();
        case effSetProgramName:
            if (ptr != nullptr) {
                // The host's text need not be terminated within the limit.
                char tNom[kVstMaxProgNameLen];
                vst::CopieBornee(tNom, static_cast<const char*>(ptr), kVstMaxProgNameLen);
                setProgramName(tNom);
            }
            return 0;
        case effGetProgramName:
            TexteBorne(static_cast<char*>(ptr), kVstMaxProgNameLen, [this](char* t) { getProgramName(t); });
            return 0;
        case effGetParamLabel:
            TexteBorne(static_cast<char*>(ptr), kVstMaxParamStrLen,
                       [this, index](char* t) { getParameterLabel(index, t); });
            return 0;
        case effGetParamDisplay:
            TexteBorne(static_cast<char*>(ptr), kVstMaxParamStrLen,
                       [this, index](char* t) { getParameterDisplay(index, t); });
            return 0;
        case effGetParamName:
            TexteBorne(static_cast<char*>(ptr), kTailleNomParametreHote,
                       [this, index](char* t) { getParameterName(index, t); });
            return 0;
        case effSetSampleRate:
            setSampleRate(opt);
            return 0;
        case effSetBlockSize:
            setBlockSize(static_cast<VstInt32>(value));
            return 0;
        case effMainsChanged:
            if (value != 0)
                resume();
            else
                suspend();
            return 0;
        case effEditGetRect: {
            if (ptr == nullptr || pEditeur == nullptr) return 0;
            ERect** ppRect = static_cast<ERect**>(ptr);
            *ppRect = nullptr;
            return pEditeur->getRect(ppRect) && *ppRect != nullptr ? 1 : 0;
        }
        case effEditOpen:
            if (pEditeur == nullptr) return 0;
            // Some hosts open again without closing: close the old one first.
            if (pEditeur->isOpen()) pEditeur->close();
            return pEditeur->open(ptr) ? 1 : 0;
        case effEditClose:
            if (pEditeur == nullptr) return 0;
            pEditeur->close();
            return 1;
        case effEditIdle:
            if (pEditeur != nullptr) pEditeur->idle();
            return 0;
        case effIdentify:
            return kReponseIdentify;
        case effGetChunk:
            if (ptr == nullptr) return 0;
            *static_cast<void**>(ptr) = nullptr;
            return getChunk(static_cast<void**>(ptr), index != 0);
        case effSetChunk:
            if (ptr == nullptr || value < 0 || value > INT32_MAX) return 0;
            return setChunk(ptr, static_cast<VstInt32>(value), index != 0);
        default:
            return 0;
    }
}
