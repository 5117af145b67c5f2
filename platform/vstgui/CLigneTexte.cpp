#include "platform/vstgui/CLigneTexte.h"

#include "platform/vst/ChainesVst.h"

#include <cstring>

namespace VSTGUI {

namespace {
bool Suite(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

void CLigneTexte::SetTexte(const char* s) {
    nLongueur = 0;
    if (s != nullptr) {
        const std::size_t n = strnlen(s, kLongueurMax + 1);
        nLongueur = static_cast<int>(vst::CoupeUtf8(s, n, kLongueurMax));
        std::memcpy(sTexte, s, static_cast<std::size_t>(nLongueur));
    }
    sTexte[nLongueur] = '\0';
    nCurseur = nLongueur;
}

int CLigneTexte::Precedent(int i) const {
    if (i <= 0) return 0;
    --i;
    while (i > 0 && Suite(sTexte[i])) --i;
    return i;
}

int CLigneTexte::Suivant(int i) const {
    if (i >= nLongueur) return nLongueur;
    ++i;
    while (i < nLongueur && Suite(sTexte[i])) ++i;
    return i;
}

void CLigneTexte::Retire(int iDebut, int iFin) {
    if (iFin <= iDebut) return;
    std::memmove(sTexte + iDebut, sTexte + iFin, static_cast<std::size_t>(nLongueur - iFin + 1));
    nLongueur -= iFin - iDebut;
}

bool CLigneTexte::Touche(const stToucheClavier& touche) {
    switch (touche.lToucheVirtuelle) {
        case kToucheRetourArriere:
            if (nCurseur > 0) {
                const int iDebut = Precedent(nCurseur);
                Retire(iDebut, nCurseur);
                nCurseur = iDebut;
            }
            return true;
        case kToucheSuppr:
            Retire(nCurseur, Suivant(nCurseur));
            return true;
        case kToucheGauche:
            nCurseur = Precedent(nCurseur);
            return true;
        case kToucheDroite:
            nCurseur = Suivant(nCurseur);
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
    // space bar comes as its own virtual key with the character set): a
    // Unicode code point, stored as its UTF-8 sequence. Control characters
    // (C0, DEL and C1) are not text. A character with Ctrl held is a
    // shortcut, not text.
    const long caractere = touche.lCaractere;
    if (caractere < 0x20 || (caractere >= 0x7F && caractere <= 0x9F)) return false;
    if (touche.lModificateurs & (kModCommande | kModControle)) return false;
    char t[4];
    const int n = vst::EncodeUtf8(static_cast<unsigned long>(caractere), t);
    if (n == 0) return false;
    if (nLongueur + n > kLongueurMax) return true;  // taken, and ignored: the line is full
    std::memmove(sTexte + nCurseur + n, sTexte + nCurseur, static_cast<std::size_t>(nLongueur - nCurseur + 1));
    std::memcpy(sTexte + nCurseur, t, static_cast<std::size_t>(n));
    nCurseur += n;
    nLongueur += n;
    return true;
}

}  // namespace VSTGUI
