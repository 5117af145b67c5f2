#include "presets/CControleNoms.h"

#include "presets/ChampsProgramme.h"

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
