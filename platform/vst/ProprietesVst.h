/*
 * Fixed-size records and flag sets that the host lays out and the plug-in fills in place. The flag
 * enums are bit masks that are ORed into each record's flags field. Text fields are char arrays
 * sized by the VST limits, so CopieDansTableau can take each array's own size as its bound. The
 * static_asserts at the end fix every offset, so a change to a field or a limit stops the build.
 */
#pragma once

#include <cstddef>

#include "platform/vst/TypesVst.h"

// Records the host hands the plug-in to fill: pin and parameter properties,
// and the editor rectangle. Same layout on both word sizes (no pointers).

enum VstPinPropertiesFlags : VstInt32 {
    // Bits that are ORed together into VstPinProperties::flags.
    kVstPinIsActive = 1 << 0,
    kVstPinIsStereo = 1 << 1,        // first of a stereo pair
    kVstPinUseSpeaker = 1 << 2,      // arrangementType holds a value
};

// Speaker arrangement types used in pin properties.
enum VstSpeakerArrangementType : VstInt32 {
    // Negative values mean user-defined or empty arrangements; kVstPinUseSpeaker tells the host to
    // read this field.
    kSpeakerArrUserDefined = -2,
    kSpeakerArrEmpty = -1,
    kSpeakerArrMono = 0,
    kSpeakerArrStereo = 1,
};

// By the asserts: label takes bytes 0..63, flags 64, arrangementType 68, shortLabel 72..79, then
// future fills the record to 128.
struct VstPinProperties {
    char label[kVstMaxLabelLen];
    VstInt32 flags;                  // VstPinPropertiesFlags
    VstInt32 arrangementType;
    char shortLabel[kVstMaxShortLabelLen];
    char future[48];
};

// Bits that tell the host which optional fields below hold values, for example
// kVstParameterUsesIntegerMinMax for minInteger and maxInteger.
enum VstParameterFlags : VstInt32 {
    kVstParameterIsSwitch = 1 << 0,
    kVstParameterUsesIntegerMinMax = 1 << 1,
    kVstParameterUsesFloatStep = 1 << 2,
    kVstParameterUsesIntStep = 1 << 3,
    kVstParameterSupportsDisplayIndex = 1 << 4,
    kVstParameterSupportsDisplayCategory = 1 << 5,
    kVstParameterCanRamp = 1 << 6,
};

// Three floats take 12 bytes, so label starts at 12. categoryLabel spans 112..135, and future
// brings the total to 152 bytes.
struct VstParameterProperties {
    float stepFloat;
    float smallStepFloat;
    float largeStepFloat;
    char label[kVstMaxLabelLen];     // long parameter name
    VstInt32 flags;                  // VstParameterFlags
    VstInt32 minInteger;
    VstInt32 maxInteger;
    VstInt32 stepInteger;
    VstInt32 largeStepInteger;
    char shortLabel[kVstMaxShortLabelLen];
    // These are read alongside kVstParameterSupportsDisplayIndex and
    // kVstParameterSupportsDisplayCategory.
    VstInt16 displayIndex;
    VstInt16 category;               // 0 none, else 1-based group
    VstInt16 numParametersInCategory;
    VstInt16 reserved;
    char categoryLabel[kVstMaxCategLabelLen];
    char future[16];
};

// The editor's rectangle, in pixels.
struct ERect {
    VstInt16 top;
    VstInt16 left;
    VstInt16 bottom;
    VstInt16 right;
};

static_assert(sizeof(VstPinProperties) == 128 && offsetof(VstPinProperties, flags) == 64 &&
                  offsetof(VstPinProperties, arrangementType) == 68 && offsetof(VstPinProperties, shortLabel) == 72 &&
                  offsetof(VstPinProperties, future) == 80,
              "VstPinProperties layout, both word sizes");
static_assert(sizeof(VstParameterProperties) == 152 && offsetof(VstParameterProperties, smallStepFloat) == 4 &&
                  offsetof(VstParameterProperties, largeStepFloat) == 8 && offsetof(VstParameterProperties, label) == 12 &&
                  offsetof(VstParameterProperties, flags) == 76 && offsetof(VstParameterProperties, minInteger) == 80 &&
                  offsetof(VstParameterProperties, maxInteger) == 84 &&
                  offsetof(VstParameterProperties, stepInteger) == 88 &&
                  offsetof(VstParameterProperties, largeStepInteger) == 92 &&
                  offsetof(VstParameterProperties, shortLabel) == 96 &&
                  offsetof(VstParameterProperties, displayIndex) == 104 &&
                  offsetof(VstParameterProperties, category) == 106 &&
                  offsetof(VstParameterProperties, numParametersInCategory) == 108 &&
                  offsetof(VstParameterProperties, reserved) == 110 &&
                  offsetof(VstParameterProperties, categoryLabel) == 112 &&
                  offsetof(VstParameterProperties, future) == 136,
              "VstParameterProperties layout, both word sizes");
static_assert(sizeof(ERect) == 8 && offsetof(ERect, left) == 2 && offsetof(ERect, bottom) == 4 &&
                  offsetof(ERect, right) == 6,
              "ERect layout");
