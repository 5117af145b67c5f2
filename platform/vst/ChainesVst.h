#pragma once

#include <cstddef>
#include <string>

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
// at most iMax bytes without splitting a UTF-8 sequence. A cut inside a
// well-formed sequence moves back to its lead byte (three bytes at most);
// bytes that form no sequence (a one-byte encoding's accents, a run of
// stray continuation bytes) are cut where the limit falls, so a malformed
// text keeps all it can. The answer is iTaille when the text fits, else at
// most iMax.
std::size_t CoupeUtf8(const char* s, std::size_t iTaille, std::size_t iMax);

// The length of the well-formed UTF-8 sequence that starts at s (at most
// iReste bytes are read): 1 to 4, or 0 for a byte that starts no
// well-formed sequence (a stray continuation byte, a cut, overlong or
// surrogate form, a value past U+10FFFF).
int LongueurSequenceUtf8(const char* s, std::size_t iReste);

// The UTF-8 form of a code point into t (4 bytes at least): its length, or
// 0 for a value that is no character (a surrogate, past U+10FFFF).
int EncodeUtf8(unsigned long iCodePoint, char* t);

// The replacement character U+FFFD, in UTF-8.
constexpr char kRemplacementUtf8[] = "\xEF\xBF\xBD";

// Walks the n bytes at s as UTF-8 text that must be shown or handed on
// whole: f(p, l) is called for each well-formed sequence (p into s) and
// f(kRemplacementUtf8, 3) for each byte that starts none, in order, until
// f answers false. What is drawn and what a host reads are the same text.
template <typename Fonction>
void ParcoursLisible(const char* s, std::size_t n, Fonction f) {
    for (std::size_t i = 0; i < n;) {
        const int l = LongueurSequenceUtf8(s + i, n - i);
        if (l == 0) {
            if (!f(kRemplacementUtf8, std::size_t{3})) return;
            ++i;
        } else {
            if (!f(s + i, static_cast<std::size_t>(l))) return;
            i += static_cast<std::size_t>(l);
        }
    }
}

// The NUL-terminated text s as well-formed UTF-8: s itself when it is,
// else its mended form (ParcoursLisible) built in tampon.
const char* TexteLisible(const char* s, std::string& tampon);

// CopieBornee of the mended text (ParcoursLisible): what reaches a host is
// valid UTF-8 whatever the source holds, cut between characters. The
// source is read up to iLimite bytes, as CopieBornee reads it; pDest and
// pSource do not overlap. Answers the bytes written, terminator excluded.
int CopieLisible(char* pDest, const char* pSource, int iLimite);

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
