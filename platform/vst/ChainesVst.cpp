#include "platform/vst/ChainesVst.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace vst {

namespace {

// Length of the longest prefix of s (of length n) that ends on a character
// boundary: a UTF-8 continuation byte (10xxxxxx) at the cut moves the cut
// back to the start of its sequence.
int LongueurEntiere(const char* s, int n, int iLongueurSource) {
    if (n >= iLongueurSource) return iLongueurSource;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    return n;
}

}  // namespace

int CopieBornee(char* pDest, const char* pSource, int iLimite) {
    if (pDest == nullptr || iLimite < 1) return 0;
    if (pSource == nullptr) {
        pDest[0] = '\0';
        return 0;
    }
    // Read at most iLimite bytes of the source: it need not be terminated
    // within the limit, and nothing past the limit is looked at.
    const int iLongueur = static_cast<int>(strnlen(pSource, static_cast<std::size_t>(iLimite)));
    const int n = LongueurEntiere(pSource, iLimite - 1, iLongueur);
    std::memmove(pDest, pSource, static_cast<std::size_t>(n));
    pDest[n] = '\0';
    return n;
}

int FormateBorne(char* pDest, int iLimite, const char* pFormat, ...) {
    if (pDest == nullptr || iLimite < 1) return 0;
    if (pFormat == nullptr) {
        pDest[0] = '\0';
        return 0;
    }
    // Format into a scratch buffer on the stack first, so the cut can keep
    // UTF-8 sequences whole; texts for hosts are short.
    char tTampon[512];
    va_list args;
    va_start(args, pFormat);
    const int r = std::vsnprintf(tTampon, sizeof tTampon, pFormat, args);
    va_end(args);
    if (r < 0) {
        pDest[0] = '\0';
        return 0;
    }
    return CopieBornee(pDest, tTampon, iLimite);
}

}  // namespace vst
