#pragma once

#include "platform/coreaudio/TypesAudioUnit.h"

// An output bus: its stream format and, during a render only, the host's
// buffer list for that render (null outside a render or when the host gave
// none; reported by result, never by an exception).
class AUOutputElement {
public:
    AUOutputElement();

    const AudioStreamBasicDescription& GetStreamFormat() const { return format; }
    // Accepts a finite positive rate with 1 or 2 channels per frame;
    // -10868 otherwise (the format is kept).
    OSStatus SetStreamFormat(const AudioStreamBasicDescription& nouveau);

    AudioBufferList* GetBufferList() const { return pTampons; }
    void SetBufferList(AudioBufferList* tampons) { pTampons = tampons; }

private:
    AudioStreamBasicDescription format;
    AudioBufferList* pTampons = nullptr;
};
