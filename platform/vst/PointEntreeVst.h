#pragma once

#include <cerrno>

#include "platform/vst/AEffect.h"

class AudioEffect;

// The plug-in's factory, defined once by each plug-in: creates the plug-in
// object for one host instance (on the heap) or answers null to refuse.
AudioEffect* createEffectInstance(audioMasterCallback audioMaster);

// The exported entry (also exported under the older name `main`, which some
// Linux hosts look up): the host calls it once per instance with its
// callback and receives the instance's record, or null.
//
// A null answer leaves errno saying why, for a host that wants to tell its
// user (the record's type has no room for it, and the entry's signature is
// the one hosts call): ENOMEM when memory ran out while the instance was
// built, kErrnoInstanceRefusee when it failed for another reason (a
// resource, a failed start-up). A host sets errno to 0 before the call and
// reads it at once after a null; a non-null answer leaves it unspecified.
constexpr int kErrnoInstanceRefusee = ECANCELED;
#define VORA_EXPORT_VST __attribute__((visibility("default")))
extern "C" VORA_EXPORT_VST AEffect* VSTPluginMain(audioMasterCallback audioMaster);
