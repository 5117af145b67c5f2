// Fuzz target: the token reader over any bytes, and both number conversions
// of every token against the C library's own (the process runs in the C
// locale), and the "%e" formatting of every finite value read.
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "FluxMemoire.h"
#include "presets/CSyntaxeRecords.h"

namespace {

void Faute(const char* s) {
    std::fprintf(stderr, "fuzz_texte: %s\n", s);
    std::abort();
}

bool Separateur(char c) { return c == '!' || c == '#' || c == '\n' || c == '\r'; }

void VerifieConversions(const char* s) {
    errno = 0;
    const long long l = std::strtoll(s, nullptr, 10);
    const long long attendu = l > INT_MAX ? INT_MAX : l < INT_MIN ? INT_MIN : l;
    if (CSyntaxeRecords::EntierDepuisTexte(s) != attendu) Faute("integer conversion differs from strtoll");
    const double a = CSyntaxeRecords::DoubleDepuisTexte(s), b = std::strtod(s, nullptr);
    if (!(a == b || (std::isnan(a) && std::isnan(b)))) Faute("decimal conversion differs from strtod");
    const float f = CSyntaxeRecords::FloatDepuisTexte(s);
    if (std::isfinite(f)) {
        char e1[40], e2[40];
        CSyntaxeRecords::FormateE(e1, sizeof e1, f);
        std::snprintf(e2, sizeof e2, "%e", static_cast<double>(f));
        if (std::strcmp(e1, e2) != 0) Faute("%e formatting differs from printf");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pDonnees, std::size_t iTaille) {
    std::FILE* f = OuvreFluxMemoire(pDonnees, iTaille);
    if (f == nullptr) return 0;
    // A NUL byte in the input is token text too, so an empty-looking token
    // proves nothing then.
    const bool bNul = std::memchr(pDonnees, 0, iTaille) != nullptr;
    char s[CSyntaxeRecords::kTailleTampon + 8];
    for (std::size_t k = 0; k <= iTaille + 1; ++k) {
        std::memset(s, 'Z', sizeof s);
        const int r = CSyntaxeRecords::LectureChaine(f, s);
        const void* pNul = std::memchr(s, 0, CSyntaxeRecords::kTailleTampon);
        if (pNul == nullptr) Faute("token without its NUL within 33 bytes");
        const std::size_t n = static_cast<const char*>(pNul) - s;
        for (std::size_t i = 0; i < n; ++i)
            if (Separateur(s[i])) Faute("a separator inside a token");
        if (r != 0 && r != 1) Faute("result other than 0 or 1");
        if (r == 0 && n == 0 && !bNul) Faute("an empty token before the end of the file");
        VerifieConversions(s);
        if (r == 1) break;
    }
    std::fclose(f);
    return 0;
}
