#pragma once

#include "presets/ParamProgramme.h"

// Where the parameter index of a program float stores its value, worked out
// once from the field-descriptor table: the plug-in's parameter table, its
// default-value table and the tools all reach a program's values by index
// through here.

// The highest parameter index that stores a program float.
constexpr int kIndexMaxFloat = 290;

// The program float of an index 0..kIndexMaxFloat; nullptr for an index
// without a float of its own (value blocks, options, commands) or outside.
float* FloatParIndex(ParamProgramme_3_0& programme, int iIndex);
const float* FloatParIndex(const ParamProgramme_3_0& programme, int iIndex);
