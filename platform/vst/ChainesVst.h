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

// The text helpers every cut to fit shares (a host's buffer, a panel face,
// a menu entry, a field): where a text of iTaille bytes may be cut to keep
// at most iMax bytes without splitting a UTF-8 sequence. A continuation
// byte (10xxxxxx) at the cut moves the cut back to the start of its
// sequence, so the answer is iTaille when the text fits, else at most iMax.
std::size_t CoupeUtf8(const char* s, std::size_t iTaille, std::size_t iMax);

// The length of the well-formed UTF-8 sequence that starts at s (at most
// iReste bytes are read): 1 to 4, or 0 for a byte that starts no
// well-formed sequence (a stray continuation byte, a cut, overlong or
// surrogate form, a value past U+10FFFF).
int LongueurSequenceUtf8(const char* s, std::size_t iReste);

// The UTF-8 form of a code point into t (4 bytes at least): its length, or
// 0 for a value that is no character (a surrogate, past U+10FFFF).
int EncodeUtf8(unsigned long iCodePoint, char* t);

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
