#include "platform/vst/ChainesVst.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace vst {

std::size_t CoupeUtf8(const char* s, std::size_t iTaille, std::size_t iMax) {
    if (s == nullptr) return 0;
    if (iTaille <= iMax) return iTaille;
    // The nearest byte before the cut that is no continuation byte, three
    // bytes back at most (a sequence is four bytes long at most): the cut
    // moves there only when it is the lead byte of a sequence that runs
    // past the cut and is well-formed as far as the text given goes (a
    // caller may give only the bytes up to one past the cut). Anything else
    // is no character to keep whole.
    for (std::size_t k = 1; k <= 3 && k <= iMax; ++k) {
        const std::size_t j = iMax - k;
        const unsigned char c = static_cast<unsigned char>(s[j]);
        if ((c & 0xC0) == 0x80) continue;
        const std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (n <= k) return iMax;
        // The bytes past the text given stand in as continuation bytes.
        char t[4];
        for (std::size_t i = 0; i < n; ++i) t[i] = j + i < iTaille ? s[j + i] : '\x80';
        return LongueurSequenceUtf8(t, n) == static_cast<int>(n) ? j : iMax;
    }
    return iMax;
}

int LongueurSequenceUtf8(const char* s, std::size_t iReste) {
    if (s == nullptr || iReste == 0) return 0;
    const unsigned char c = static_cast<unsigned char>(s[0]);
    if (c < 0x80) return 1;
    // The lead byte gives the length and the bounds of the second byte
    // (which rule out overlong forms, surrogates and values past U+10FFFF).
    int n = 0;
    unsigned char bas = 0x80, haut = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) bas = 0xA0;
        if (c == 0xED) haut = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) bas = 0x90;
        if (c == 0xF4) haut = 0x8F;
    } else {
        return 0;
    }
    if (iReste < static_cast<std::size_t>(n)) return 0;
    const unsigned char c1 = static_cast<unsigned char>(s[1]);
    if (c1 < bas || c1 > haut) return 0;
    for (int i = 2; i < n; ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0;
    return n;
}

int EncodeUtf8(unsigned long iCodePoint, char* t) {
    const unsigned long u = iCodePoint;
    if (u < 0x80) {
        t[0] = static_cast<char>(u);
        return 1;
    }
    if (u < 0x800) {
        t[0] = static_cast<char>(0xC0 | (u >> 6));
        t[1] = static_cast<char>(0x80 | (u & 0x3F));
        return 2;
    }
    if (u >= 0xD800 && u <= 0xDFFF) return 0;
    if (u < 0x10000) {
        t[0] = static_cast<char>(0xE0 | (u >> 12));
        t[1] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        t[2] = static_cast<char>(0x80 | (u & 0x3F));
        return 3;
    }
    if (u > 0x10FFFF) return 0;
    t[0] = static_cast<char>(0xF0 | (u >> 18));
    t[1] = static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    t[2] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    t[3] = static_cast<char>(0x80 | (u & 0x3F));
    return 4;
}

int CopieBornee(char* pDest, const char* pSource, int iLimite) {
    if (pDest == nullptr || iLimite < 1) return 0;
    if (pSource == nullptr) {
        pDest[0] = '\0';
        return 0;
    }
    // Read at most iLimite bytes of the source: it need not be terminated
    // within the limit, and nothing past the limit is looked at.
    const int iLongueur = static_cast<int>(strnlen(pSource, static_cast<std::size_t>(iLimite)));
    const int n = static_cast<int>(
        CoupeUtf8(pSource, static_cast<std::size_t>(iLongueur), static_cast<std::size_t>(iLimite - 1)));
    std::memmove(pDest, pSource, static_cast<std::size_t>(n));
    pDest[n] = '\0';
    return n;
}

const char* TexteLisible(const char* s, std::string& tampon) {
    if (s == nullptr) return "";
    const std::size_t n = std::strlen(s);
    std::size_t iBon = 0;
    while (iBon < n) {
        const int l = LongueurSequenceUtf8(s + iBon, n - iBon);
        if (l == 0) break;
        iBon += static_cast<std::size_t>(l);
    }
    if (iBon == n) return s;
    tampon.assign(s, iBon);
    ParcoursLisible(s + iBon, n - iBon, [&tampon](const char* p, std::size_t l) {
        tampon.append(p, l);
        return true;
    });
    return tampon.c_str();
}

int CopieLisible(char* pDest, const char* pSource, int iLimite) {
    if (pDest == nullptr || iLimite < 1) return 0;
    if (pSource == nullptr) {
        pDest[0] = '\0';
        return 0;
    }
    // A sequence cut by the window of iLimite bytes is mended into U+FFFD
    // only where three more bytes would still fit, which they never do so
    // near the limit (each source byte gives at least one byte): the cut
    // falls before it, as CopieBornee's does.
    const std::size_t n = strnlen(pSource, static_cast<std::size_t>(iLimite));
    const std::size_t iMax = static_cast<std::size_t>(iLimite - 1);
    std::size_t k = 0;
    ParcoursLisible(pSource, n, [&](const char* p, std::size_t l) {
        if (k + l > iMax) return false;
        std::memcpy(pDest + k, p, l);
        k += l;
        return true;
    });
    pDest[k] = '\0';
    return static_cast<int>(k);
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
