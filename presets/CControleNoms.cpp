/*
 * Checks outside texts against the stored-text rule. Faute walks the bytes, refusing the
 * separators and control bytes at once and handing each other byte to Sequence, which measures one
 * well-formed UTF-8 sequence. Verifie and RefusNom add a bound taken from the caller's field
 * width, and TexteStockable and RefusTexte add a bound of kOctetsTexte. RefusTexte and RefusNom
 * turn the first fault Faute reports into words.
 */
#include "presets/CControleNoms.h"

#include <cstring>

#include "platform/vst/ChainesVst.h"

namespace {

// The length of the well-formed UTF-8 sequence at s (at most iReste bytes),
// 0 when it is cut or malformed.
std::size_t Sequence(const unsigned char* s, std::size_t iReste) {
    const unsigned char c = s[0];
    // The lead byte alone fixes the length; 0x80 to 0xC1 (continuation bytes and overlong two-byte
    // leads) and 0xF5 up fall to the final else and give 0.
    if (c < 0x80) return 1;
    std::size_t n;
    unsigned char bas = 0x80, haut = 0xBF;  // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) bas = 0xA0;        // no overlong form
        else if (c == 0xED) haut = 0x9F;  // no surrogate
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) bas = 0x90;
        else if (c == 0xF4) haut = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    // The length is checked before any following byte is read. For example, E0 A0 80 gives n 3
    // with bas A0, so it is accepted as 3 bytes, while E0 9F 80 is refused as overlong.
    if (iReste < n || s[1] < bas || s[1] > haut) return 0;
    for (std::size_t i = 2; i < n; ++i)
        if (s[i] < 0x80 || s[i] > 0xBF) return 0;
    return n;
}

// The first fault of the rule in the text: 0 none, else the offending byte
// ('#', '!', a control byte), or 0x100 for malformed UTF-8.
int Faute(const char* sTexte, std::size_t iTaille) {
    const unsigned char* s = reinterpret_cast<const unsigned char*>(sTexte);
    for (std::size_t i = 0; i < iTaille;) {
        const unsigned char c = s[i];
        // These bytes are all below 0x80, so the test comes before Sequence, which would take them
        // as one-byte characters; returning the byte itself lets callers word each fault.
        if (c == '#' || c == '!' || c < 0x20 || c == 0x7F) return c;
        const std::size_t n = Sequence(s + i, iTaille - i);
        if (n == 0) return 0x100;
        i += n;
    }
    return 0;
}

int Verifie(const char* s, int iLongueur) {
    if (s == nullptr || iLongueur <= 0) return 0;
    const std::size_t n = strnlen(s, static_cast<std::size_t>(iLongueur));
    // No NUL among the first iLongueur characters: too long.
    if (n == 0 || n >= static_cast<std::size_t>(iLongueur)) return 0;
    return Faute(s, n) == 0 ? 1 : 0;
}

}  // namespace

int CControleNoms::checkName(const char* sTexte, int iLongueur) { return Verifie(sTexte, iLongueur); }

int CControleNoms::checkNameBanque(const char* sTexte, int iLongueur) { return Verifie(sTexte, iLongueur); }

bool CControleNoms::CaracteresAcceptes(const char* sTexte) {
    return sTexte != nullptr && Faute(sTexte, std::strlen(sTexte)) == 0;
}

bool CControleNoms::TexteStockable(const char* sTexte) {
    // strnlen reads at most 64 bytes, so an unterminated long text is not scanned to its end.
    return sTexte != nullptr && strnlen(sTexte, kOctetsTexte + 1) <= kOctetsTexte && CaracteresAcceptes(sTexte);
}

bool CControleNoms::OctetsAcceptes(const char* sTexte, std::size_t iTaille) {
    return sTexte != nullptr && Faute(sTexte, iTaille) == 0;
}

std::string CControleNoms::RefusTexte(const char* sTexte, const char* sQuoi, bool bVideRefuse) {
    if (sQuoi == nullptr) sQuoi = "text";
    const char* sPourquoi = nullptr;
    // A null text is refused even when bVideRefuse is false; an empty text with bVideRefuse false
    // gets through to Faute, which finds no fault, so the answer is an empty string.
    if (sTexte == nullptr || (bVideRefuse && sTexte[0] == 0)) {
        sPourquoi = "is empty";
    } else if (strnlen(sTexte, kOctetsTexte + 1) > kOctetsTexte) {
        sPourquoi = "is longer than 63 bytes";
    } else {
        switch (Faute(sTexte, std::strlen(sTexte))) {
            case 0: return std::string();
            case '#': sPourquoi = "holds '#', which a preset file cannot keep"; break;
            case '!': sPourquoi = "holds '!', which a preset file cannot keep"; break;
            case 0x100: sPourquoi = "is not valid UTF-8 text"; break;
            default: sPourquoi = "holds a control character (line feed, tab...)"; break;
        }
    }
    return std::string("the ") + sQuoi + " " + sPourquoi;
}

std::size_t CControleNoms::CoupeUtf8(const char* s, std::size_t iTaille, std::size_t iMax) {
    // The one cut every text shares (a malformed run is not backed over).
    return vst::CoupeUtf8(s, iTaille, iMax);
}

bool CControleNoms::PremierJetonValide(const char* s) {
    const std::size_t n = strnlen(s, kOctetsTexte + 1);
    if (n == 0 || n > kOctetsTexte) return false;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = s[i];
        const bool bLettre = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        // Only ASCII passes: any byte of 0x80 or above matches neither a letter test nor the set.
        if (!bLettre && std::strchr(" _()+-/&", c) == nullptr) return false;
    }
    return true;
}

const char* CControleNoms::RefusNom(const char* sTexte, int iLongueur) {
    if (sTexte == nullptr) return "no name";
    if (sTexte[0] == 0) return "empty";
    const std::size_t n = std::strlen(sTexte);
    // The bound comes from iLongueur, not from kOctetsTexte, so a record wider than 64 bytes takes
    // a longer name.
    if (iLongueur <= 0 || n >= static_cast<std::size_t>(iLongueur)) return "too long";
    switch (Faute(sTexte, n)) {
        case 0: return nullptr;
        case '#':
        case '!': return "holds '#' or '!'";
        case 0x100: return "not UTF-8";
        default: return "holds a control character";
    }
}
