#include "platform/vstgui/CLigneTexte.h"

#include <cstring>

namespace VSTGUI {

void CLigneTexte::SetTexte(const char* s) {
    nLongueur = 0;
    if (s != nullptr) {
        while (nLongueur < kLongueurMax && s[nLongueur] != '\0') {
            sTexte[nLongueur] = s[nLongueur];
            ++nLongueur;
        }
    }
    sTexte[nLongueur] = '\0';
    nCurseur = nLongueur;
}

bool CLigneTexte::Touche(const stToucheClavier& touche) {
    switch (touche.lToucheVirtuelle) {
        case kToucheRetourArriere:
            if (nCurseur > 0) {
                std::memmove(sTexte + nCurseur - 1, sTexte + nCurseur, nLongueur - nCurseur + 1);
                --nCurseur;
                --nLongueur;
            }
            return true;
        case kToucheSuppr:
            if (nCurseur < nLongueur) {
                std::memmove(sTexte + nCurseur, sTexte + nCurseur + 1, nLongueur - nCurseur);
                --nLongueur;
            }
            return true;
        case kToucheGauche:
            if (nCurseur > 0) --nCurseur;
            return true;
        case kToucheDroite:
            if (nCurseur < nLongueur) ++nCurseur;
            return true;
        case kToucheDebut:
            nCurseur = 0;
            return true;
        case kToucheFin:
            nCurseur = nLongueur;
            return true;
        default:
            break;
    }
    // Any other key types its character when it has a printable one (the
    // space bar comes as its own virtual key with the character set).
    // A character with Ctrl held is a shortcut, not text.
    const long caractere = touche.lCaractere;
    if (caractere < 32 || caractere > 126) return false;
    if (touche.lModificateurs & (kModCommande | kModControle)) return false;
    if (nLongueur >= kLongueurMax) return true;  // taken, and ignored: the line is full
    std::memmove(sTexte + nCurseur + 1, sTexte + nCurseur, nLongueur - nCurseur + 1);
    sTexte[nCurseur] = static_cast<char>(caractere);
    ++nCurseur;
    ++nLongueur;
    return true;
}

}  // namespace VSTGUI
