// The instrument's plug-in module: the factory the exported entry calls
// once per host instance.

#include <cstdlib>
#include <cstring>

#include "platform/vst/PointEntreeVst.h"
#include "plugin/CViv3.h"

AudioEffect* createEffectInstance(audioMasterCallback audioMaster) {
    stOptionsViv3 options;
    // A host that renders faster than real time and wants results that do
    // not depend on the wall clock asks for no timer thread: it ticks the
    // idle timer itself (effIdle) at fixed places of its render, and the
    // audio thread carries out a MIDI program change's load itself when the
    // fade-out ends before a tick has.
    const char* s = std::getenv("VORA3_MINUTERIE_MANUELLE");
    if (s != nullptr && std::strcmp(s, "1") == 0) options.iModeMinuterie = CMinuterie::eMode::Manuel;
    return new CViv3(audioMaster, options);
}
