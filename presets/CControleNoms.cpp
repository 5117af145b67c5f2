#include "presets/CControleNoms.h"

#include "presets/ChampsProgramme.h"

#include <cstring>

namespace {

int Verifie(const char* s, int iLongueur, bool bPoint) {
    if (s == nullptr || iLongueur <= 0) return 0;
    for (int i = 0; i < iLongueur; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == 0) return i > 0 ? 1 : 0;
        if (!CaractereAccepte(c) || (c == '.' && !bPoint)) return 0;
    }
    return 0;  // no NUL among the first iLongueur characters: too long
}

}  // namespace

int CControleNoms::checkName(const char* sTexte, int iLongueur) { return Verifie(sTexte, iLongueur, false); }

int CControleNoms::checkNameBanque(const char* sTexte, int iLongueur) { return Verifie(sTexte, iLongueur, true); }

bool CControleNoms::CaracteresAcceptes(const char* sTexte) {
    for (; *sTexte; ++sTexte)
        if (!CaractereAccepte(static_cast<unsigned char>(*sTexte))) return false;
    return true;
}

const char* CControleNoms::RefusNom(const char* sTexte, int iLongueur) {
    if (sTexte == nullptr) return "no name";
    if (sTexte[0] == 0) return "empty";
    const std::size_t n = std::strlen(sTexte);
    if (iLongueur <= 0 || n >= static_cast<std::size_t>(iLongueur)) return "too long";
    const unsigned char* p = reinterpret_cast<const unsigned char*>(sTexte);
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c == '#' || c == '!') return "holds '#' or '!'";
        if (c < 0x20 || c == 0x7f) return "holds a control character";
        // A UTF-8 sequence: its lead byte gives its length; the shortest
        // form only, no surrogate, nothing past U+10FFFF.
        std::size_t k = c < 0x80 ? 1 : c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3 : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
        if (k == 0 || i + k > n) return "not UTF-8";
        for (std::size_t j = 1; j < k; ++j)
            if ((p[i + j] & 0xc0) != 0x80) return "not UTF-8";
        if ((c == 0xe0 && p[i + 1] < 0xa0) || (c == 0xed && p[i + 1] >= 0xa0) || (c == 0xf0 && p[i + 1] < 0x90) ||
            (c == 0xf4 && p[i + 1] >= 0x90))
            return "not UTF-8";
        i += k;
    }
    return nullptr;
}
