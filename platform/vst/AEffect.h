#pragma once

#include <cstddef>

#include "platform/vst/TypesVst.h"

// The record a plug-in hands its host, the shapes of the functions it points
// to and its flag bits. The host reads the counts, flags, unique ID and
// version right after the entry returns, before any dispatcher call.

struct AEffect;

// The host's callback and the plug-in's dispatcher share one shape: the
// effect, the opcode, an int index, a pointer-sized value, a pointer and a
// single-precision option; the answer is pointer-sized.
using audioMasterCallback = VstIntPtr (*)(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                          void* ptr, float opt);
using AEffectDispatcherProc = VstIntPtr (*)(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                            void* ptr, float opt);
using AEffectProcessProc = void (*)(AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames);
using AEffectProcessDoubleProc = void (*)(AEffect* effect, double** inputs, double** outputs,
                                          VstInt32 sampleFrames);
using AEffectSetParameterProc = void (*)(AEffect* effect, VstInt32 index, float parameter);
using AEffectGetParameterProc = float (*)(AEffect* effect, VstInt32 index);

// 'VstP': hosts refuse a record without it.
constexpr VstInt32 kEffectMagic = CodeQuatreCar("VstP");

enum VstAEffectFlags : VstInt32 {
    effFlagsHasEditor = 1 << 0,
    effFlagsHasClip = 1 << 1,      // old
    effFlagsHasVu = 1 << 2,        // old
    effFlagsCanMono = 1 << 3,      // old
    effFlagsCanReplacing = 1 << 4,
    effFlagsProgramChunks = 1 << 5,
    effFlagsIsSynth = 1 << 8,
    effFlagsNoSoundInStop = 1 << 9,
    effFlagsExtIsAsync = 1 << 10,  // old
    effFlagsExtHasBuffer = 1 << 11,  // old
    effFlagsCanDoubleReplacing = 1 << 12,
};

struct AEffect {
    VstInt32 magic;                         // kEffectMagic
    AEffectDispatcherProc dispatcher;       // never null
    AEffectProcessProc process;             // old accumulating form; kept valid
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 numInputs;
    VstInt32 numOutputs;
    VstInt32 flags;                         // VstAEffectFlags
    VstIntPtr resvd1;                       // the host's: zeroed once, never touched again
    VstIntPtr resvd2;                       // the host's, same rule
    VstInt32 initialDelay;                  // latency in samples
    VstInt32 realQualities;                 // unused, 0
    VstInt32 offQualities;                  // unused, 0
    float ioRatio;                          // unused, 1
    void* object;                           // the plug-in's own object
    void* user;                             // the host's: never used by the plug-in
    VstInt32 uniqueID;                      // four-character code
    VstInt32 version;                       // decimal digits, 1100 = 1.1.0.0
    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing;  // null unless the double flag is set
    char future[56];                        // zero
};

#if __SIZEOF_POINTER__ == 8
static_assert(sizeof(AEffect) == 192, "AEffect size, x86-64");
static_assert(offsetof(AEffect, magic) == 0 && offsetof(AEffect, dispatcher) == 8 &&
                  offsetof(AEffect, process) == 16 && offsetof(AEffect, setParameter) == 24 &&
                  offsetof(AEffect, getParameter) == 32 && offsetof(AEffect, numPrograms) == 40 &&
                  offsetof(AEffect, numParams) == 44 && offsetof(AEffect, numInputs) == 48 &&
                  offsetof(AEffect, numOutputs) == 52 && offsetof(AEffect, flags) == 56 &&
                  offsetof(AEffect, resvd1) == 64 && offsetof(AEffect, resvd2) == 72 &&
                  offsetof(AEffect, initialDelay) == 80 && offsetof(AEffect, realQualities) == 84 &&
                  offsetof(AEffect, offQualities) == 88 && offsetof(AEffect, ioRatio) == 92 &&
                  offsetof(AEffect, object) == 96 && offsetof(AEffect, user) == 104 &&
                  offsetof(AEffect, uniqueID) == 112 && offsetof(AEffect, version) == 116 &&
                  offsetof(AEffect, processReplacing) == 120 &&
                  offsetof(AEffect, processDoubleReplacing) == 128 && offsetof(AEffect, future) == 136,
              "AEffect offsets, x86-64");
#else
static_assert(sizeof(AEffect) == 144, "AEffect size, i386");
static_assert(offsetof(AEffect, magic) == 0 && offsetof(AEffect, dispatcher) == 4 &&
                  offsetof(AEffect, process) == 8 && offsetof(AEffect, setParameter) == 12 &&
                  offsetof(AEffect, getParameter) == 16 && offsetof(AEffect, numPrograms) == 20 &&
                  offsetof(AEffect, numParams) == 24 && offsetof(AEffect, numInputs) == 28 &&
                  offsetof(AEffect, numOutputs) == 32 && offsetof(AEffect, flags) == 36 &&
                  offsetof(AEffect, resvd1) == 40 && offsetof(AEffect, resvd2) == 44 &&
                  offsetof(AEffect, initialDelay) == 48 && offsetof(AEffect, realQualities) == 52 &&
                  offsetof(AEffect, offQualities) == 56 && offsetof(AEffect, ioRatio) == 60 &&
                  offsetof(AEffect, object) == 64 && offsetof(AEffect, user) == 68 &&
                  offsetof(AEffect, uniqueID) == 72 && offsetof(AEffect, version) == 76 &&
                  offsetof(AEffect, processReplacing) == 80 &&
                  offsetof(AEffect, processDoubleReplacing) == 84 && offsetof(AEffect, future) == 88,
              "AEffect offsets, i386");
#endif
