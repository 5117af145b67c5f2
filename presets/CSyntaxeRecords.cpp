#include "presets/CSyntaxeRecords.h"

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <climits>
#include <cmath>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

thread_local unsigned long tOuvertures = 0;
std::atomic<CSyntaxeRecords::tObservateur> sObservateurOuvertures{nullptr};

bool EstSeparateur(int c) { return c == '!' || c == '#' || c == '\n' || c == '\r'; }

// The "C" locale as an object, made once and never installed: strtod_l
// reads with it, so the process's locale is neither read nor changed.
locale_t LocaleC() {
    static const locale_t l = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return l;
}

}  // namespace

std::FILE* CSyntaxeRecords::OuvreLecture(const std::string& sChemin, bool* pTropGrand) {
    if (pTropGrand) *pTropGrand = false;
    if (sChemin.empty()) return nullptr;
    ++tOuvertures;
    if (const tObservateur f = sObservateurOuvertures.load(std::memory_order_relaxed)) f(sChemin);
    // Non-blocking open: a pipe in our folder must not stop the reader. A
    // link is never followed out of our folders: it reads as a file no
    // writer of ours makes (a damaged one).
    const int fd = ::open(sChemin.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        if (pTropGrand && errno == ELOOP) *pTropGrand = true;
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kTailleMaxFichier) {
        if (pTropGrand) *pTropGrand = true;
        ::close(fd);
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* f = ::fdopen(fd, "rb");
    if (f == nullptr) ::close(fd);
    return f;
}

unsigned long CSyntaxeRecords::OuverturesDuFil() { return tOuvertures; }

std::FILE* CSyntaxeRecords::OuvreMemoire(const std::string& sOctets) {
    // A buffer of its own, one byte more than the bytes (none is invalid);
    // what is written is what reads back, up to its end. Binary: no NUL is
    // ever written over the last byte.
    std::FILE* f = ::fmemopen(nullptr, sOctets.size() + 1, "w+b");
    if (f == nullptr) return nullptr;
    if (!sOctets.empty() && std::fwrite(sOctets.data(), 1, sOctets.size(), f) != sOctets.size()) {
        std::fclose(f);
        return nullptr;
    }
    std::rewind(f);
    return f;
}

void CSyntaxeRecords::FixeObservateurOuvertures(tObservateur f) {
    sObservateurOuvertures.store(f, std::memory_order_relaxed);
}

int CSyntaxeRecords::LectureChaine(std::FILE* f, char* s, int* pFin) {
    int n = 0;
    int c;
    if (pFin) *pFin = -1;
    // Skip phase: separators before the token.
    do {
        c = std::fgetc(f);
        if (c == EOF) {
            s[0] = 0;
            return 1;
        }
    } while (EstSeparateur(c));
    s[n++] = static_cast<char>(c);
    // Collect phase.
    while (n < kTailleJeton) {
        c = std::fgetc(f);
        if (c == EOF) {
            s[n] = 0;
            return 1;
        }
        if (c == '!') continue;
        if (c == '#' || c == '\n' || c == '\r') {
            if (pFin) *pFin = c;
            break;
        }
        s[n++] = static_cast<char>(c);
    }
    s[n] = 0;
    return 0;
}

int CSyntaxeRecords::LectureValeurTexte(std::FILE* f, char* s, std::size_t iTaille, int* pFin, unsigned* pPertes) {
    std::size_t n = 0;
    int r = 0;
    int iFin = -1;
    unsigned iPertes = 0;
    for (;;) {
        const int c = std::fgetc(f);
        if (c == EOF) {
            r = 1;
            break;
        }
        if (c == '#' || c == '\n' || c == '\r') {
            iFin = c;
            break;
        }
        if (c == '!') {
            iPertes |= kPerteExclamation;
            continue;
        }
        if (n + 1 < iTaille) s[n++] = static_cast<char>(c);
        else iPertes |= kPerteLongueur;
    }
    if (iTaille > 0) s[n] = 0;
    if (pFin) *pFin = iFin;
    if (pPertes) *pPertes = iPertes;
    return r;
}

void CSyntaxeRecords::SauteMarqueOrdre(std::FILE* f) {
    static const unsigned char kMarque[3] = {0xEF, 0xBB, 0xBF};
    const long iDebut = std::ftell(f);
    for (const unsigned char m : kMarque) {
        const int c = std::fgetc(f);
        if (c != m) {
            if (iDebut >= 0) std::fseek(f, iDebut, SEEK_SET);
            else if (c != EOF) std::ungetc(c, f);
            return;
        }
    }
}

int CSyntaxeRecords::LectureEntier(std::FILE* f, int* pValeur) {
    char s[kTailleTampon];
    const int r = LectureChaine(f, s);
    *pValeur = EntierDepuisTexte(s);
    return r;
}

int CSyntaxeRecords::LectureFloat(std::FILE* f, float* pValeur) {
    char s[kTailleTampon];
    const int r = LectureChaine(f, s);
    *pValeur = FloatDepuisTexte(s);
    return r;
}

int CSyntaxeRecords::EntierDepuisTexte(const char* s) {
    while (*s == ' ' || (*s >= '\t' && *s <= '\r')) ++s;
    bool bNegatif = false;
    if (*s == '+' || *s == '-') bNegatif = *s++ == '-';
    long long v = 0;
    for (; *s >= '0' && *s <= '9'; ++s) {
        v = v * 10 + (*s - '0');
        if (v > static_cast<long long>(INT_MAX) + 1) v = static_cast<long long>(INT_MAX) + 1;  // saturate
    }
    if (bNegatif) v = -v;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

double CSyntaxeRecords::DoubleDepuisTexte(const char* s) {
    const locale_t l = LocaleC();
    if (l == static_cast<locale_t>(0)) return 0.0;
    return strtod_l(s, nullptr, l);
}

float CSyntaxeRecords::FloatDepuisTexte(const char* s) {
    const double d = DoubleDepuisTexte(s);
    if (std::isfinite(d) && std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        return d > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

int CSyntaxeRecords::EntierBorne(float f, int iBas, int iHaut) {
    if (!std::isfinite(f) || f < static_cast<float>(iBas) || f >= static_cast<float>(iHaut) + 1.0f) return 0;
    const int i = static_cast<int>(f);
    return i < iBas || i > iHaut ? 0 : i;
}

int CSyntaxeRecords::FormateE(char* s, std::size_t iTaille, float f) {
    // to_chars in scientific form with six decimals writes what "%e" writes
    // in the C locale: one digit, the full stop, six digits, a signed
    // exponent of at least two digits; "inf" and "nan" as printf's lower case.
    const std::to_chars_result r = std::to_chars(s, s + iTaille - 1, static_cast<double>(f), std::chars_format::scientific, 6);
    if (r.ec != std::errc()) {
        s[0] = 0;
        return 0;
    }
    *r.ptr = 0;
    return static_cast<int>(r.ptr - s);
}

int CSyntaxeRecords::FormateF2(char* s, std::size_t iTaille, double d) {
    const std::to_chars_result r = std::to_chars(s, s + iTaille - 1, d, std::chars_format::fixed, 2);
    if (r.ec != std::errc()) {
        s[0] = 0;
        return 0;
    }
    *r.ptr = 0;
    return static_cast<int>(r.ptr - s);
}
