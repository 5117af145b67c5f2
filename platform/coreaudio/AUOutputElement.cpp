/*
 * Holds one output bus's stream format, which starts at 44.1 kHz stereo non-interleaved and
 * changes only to formats that pass validation.
 */
#include "platform/coreaudio/AUOutputElement.h"

#include <cmath>

namespace {

// Until the host sets one: stereo in two buffers at 44.1 kHz.
constexpr Float64 kFrequenceDefaut = 44100.0;
constexpr UInt32 kCanauxDefaut = 2;

}  // namespace

AUOutputElement::AUOutputElement() : format{kFrequenceDefaut, kCanauxDefaut, kAudioFormatFlagIsNonInterleaved} {}

OSStatus AUOutputElement::SetStreamFormat(const AudioStreamBasicDescription& nouveau) {
    // Rejects NaN, infinite, zero and negative rates before the channel check.
    if (!std::isfinite(nouveau.mSampleRate) || nouveau.mSampleRate <= 0.0) return kAudioUnitErr_FormatNotSupported;
    if (nouveau.mChannelsPerFrame != 1 && nouveau.mChannelsPerFrame != 2) return kAudioUnitErr_FormatNotSupported;
    format = nouveau;
    return noErr;
}
