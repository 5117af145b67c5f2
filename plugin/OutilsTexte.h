#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstring>

// Bounded text writes shared by the parameter names, units, conversions and
// value texts: each writes at most iTaille bytes, terminator included, into a
// buffer its caller owns (the plug-in's shared text buffer, or a host's
// buffer). A null buffer or a size below 1 writes nothing; a longer text is
// cut. Neither allocates (the formats used are short numbers and words).
namespace texte {

inline char* Copie(char* pDest, int iTaille, const char* pSource) {
    if (pDest == nullptr || iTaille < 1) return pDest;
    if (pSource == nullptr) pSource = "";
    const std::size_t n = std::strlen(pSource);
    const std::size_t m = n < static_cast<std::size_t>(iTaille - 1) ? n : static_cast<std::size_t>(iTaille - 1);
    std::memcpy(pDest, pSource, m);
    pDest[m] = '\0';
    return pDest;
}

inline char* Vide(char* pDest, int iTaille) { return Copie(pDest, iTaille, ""); }

__attribute__((format(printf, 3, 4))) inline char* Formate(char* pDest, int iTaille, const char* pFormat, ...) {
    if (pDest == nullptr || iTaille < 1) return pDest;
    va_list args;
    va_start(args, pFormat);
    std::vsnprintf(pDest, static_cast<std::size_t>(iTaille), pFormat, args);
    va_end(args);
    return pDest;
}

// Appends to the text already in pDest, within the same bound.
__attribute__((format(printf, 3, 4))) inline char* Ajoute(char* pDest, int iTaille, const char* pFormat, ...) {
    if (pDest == nullptr || iTaille < 1) return pDest;
    const std::size_t n = std::strlen(pDest);
    if (n + 1 >= static_cast<std::size_t>(iTaille)) return pDest;
    va_list args;
    va_start(args, pFormat);
    std::vsnprintf(pDest + n, static_cast<std::size_t>(iTaille) - n, pFormat, args);
    va_end(args);
    return pDest;
}

}  // namespace texte
