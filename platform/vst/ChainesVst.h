#pragma once

#include <cstddef>

#include "platform/vst/TypesVst.h"

// Bounded copies into buffers that a host owns. A host sizes its buffer by
// the VST limit of the request (24 bytes for a program name, 8 for a
// parameter text, 32 for the effect name...), so a copy writes at most that
// many bytes, terminator included: a longer text is cut, never written past.
// A cut never splits a UTF-8 sequence. Each function answers the number of
// characters written, terminator excluded. A null source copies the empty
// text; a null destination or a limit below 1 writes nothing.
namespace vst {

int CopieBornee(char* pDest, const char* pSource, int iLimite);

// printf-style formatting with the same bound.
int FormateBorne(char* pDest, int iLimite, const char* pFormat, ...) __attribute__((format(printf, 3, 4)));

// One helper per host limit, so the plug-in names what it fills.
inline int CopieNomProgramme(char* p, const char* s) { return CopieBornee(p, s, kVstMaxProgNameLen); }
inline int CopieTexteParametre(char* p, const char* s) { return CopieBornee(p, s, kVstMaxParamStrLen); }
inline int CopieNomEffet(char* p, const char* s) { return CopieBornee(p, s, kVstMaxEffectNameLen); }
inline int CopieVendeur(char* p, const char* s) { return CopieBornee(p, s, kVstMaxVendorStrLen); }
inline int CopieProduit(char* p, const char* s) { return CopieBornee(p, s, kVstMaxProductStrLen); }
inline int CopieLabel(char* p, const char* s) { return CopieBornee(p, s, kVstMaxLabelLen); }
inline int CopieLabelCourt(char* p, const char* s) { return CopieBornee(p, s, kVstMaxShortLabelLen); }

// Into a fixed array of a record (a pin's or a parameter's label): the
// array's own size is the limit.
template <std::size_t N>
int CopieDansTableau(char (&tDest)[N], const char* pSource) {
    return CopieBornee(tDest, pSource, static_cast<int>(N));
}

}  // namespace vst
