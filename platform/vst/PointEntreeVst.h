#pragma once

#include "platform/vst/AEffect.h"

class AudioEffect;

// The plug-in's factory, defined once by each plug-in: creates the plug-in
// object for one host instance (on the heap) or answers null to refuse.
AudioEffect* createEffectInstance(audioMasterCallback audioMaster);

// The exported entry (also exported under the older name `main`, which some
// Linux hosts look up): the host calls it once per instance with its
// callback and receives the instance's record, or null.
#define VORA_EXPORT_VST __attribute__((visibility("default")))
extern "C" VORA_EXPORT_VST AEffect* VSTPluginMain(audioMasterCallback audioMaster);
