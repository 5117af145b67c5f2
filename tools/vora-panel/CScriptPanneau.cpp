/*
 * Turns a panel script into a list of commands before anything runs. LitFichier checks that the
 * path is a regular file and hands the stream to Lit. Lit skips blank and '#' lines and passes
 * every other line, with its leading blanks removed, to LitLigne. LitLigne chooses the command by
 * its first word, reads its numbers with LitNombres, checks each against its range with FauteBorne
 * and appends one stCommandePanneau. The first bad line stops the read, empties the list and
 * leaves a message in sErreur naming the line, the expected form and the fault.
 */
#include "CScriptPanneau.h"

#include "CFenetrePanneau.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The numbers after the command's word: answers false, with what is wrong
// in sFaute, when one is not a finite number (sAttendu: what it should be),
// a word is left over or numbers are missing.
bool LitNombres(std::istringstream& in, double* pNombres, int iMin, int iMax, int& n, std::string& sFaute,
                const char* sAttendu) {
    n = 0;
    for (std::string s; in >> s;) {
        char* pFin = nullptr;
        const double v = std::strtod(s.c_str(), &pFin);
        // strtod must use the whole word. "12px" stops at 'p', and "nan" or "inf" parse but are
        // not finite, so each is refused.
        if (pFin == s.c_str() || *pFin != '\0' || !std::isfinite(v)) {
            sFaute = "\"" + s + "\" is not " + sAttendu;
            return false;
        }
        // The extra-number check comes after the parse, so a bad word past the limit reports that
        // it is not a number.
        if (n == iMax) {
            sFaute = "\"" + s + "\" is a number too many";
            return false;
        }
        pNombres[n++] = v;
    }
    if (n < iMin) sFaute = n == 0 ? "a number is missing" : "numbers are missing";
    return n >= iMin;
}

// The rest of a click or drag line without its last word when that word
// names modifiers ("ctrl+shift"), which go to sModificateurs. A last word
// that is neither a number nor modifiers stays for the numbers' read to
// refuse.
std::string SansModificateurs(std::istringstream& in, std::string& sModificateurs) {
    std::vector<std::string> tMots;
    // All words are read first because only the last one may name modifiers. "10 20 2 ctrl" leaves
    // "10 20 2 " and puts "ctrl" in sModificateurs.
    for (std::string m; in >> m;) tMots.push_back(m);
    if (!tMots.empty() && CFenetrePanneau::SontDesModificateurs(tMots.back())) {
        sModificateurs = tMots.back();
        tMots.pop_back();
    }
    std::string s;
    // The trailing space this leaves is skipped by the later >> reads.
    for (const std::string& m : tMots) s += m + " ";
    return s;
}

// What is wrong with v as sQuoi, a whole number (or any, bEntier false)
// from dMin to dMax: an empty text when nothing is.
std::string FauteBorne(double v, double dMin, double dMax, bool bEntier, const char* sQuoi) {
    char t[160];
    // Range is tested before wholeness. For a button from 1 to 3, 2.5 reports "not a whole number"
    // and 4.5 reports "out of range".
    if (v < dMin || v > dMax)
        std::snprintf(t, sizeof t, "%s %g is out of range (%g to %g)", sQuoi, v, dMin, dMax);
    else if (bEntier && v != std::floor(v))
        std::snprintf(t, sizeof t, "%s %g is not a whole number", sQuoi, v);
    else
        return std::string();
    return t;
}

// Window coordinates are small whole numbers.
constexpr double kCoordonneeMax = 32767.0;

}  // namespace

bool CScriptPanneau::LitFichier(const std::string& sFichier) {
    // Emptied first, so a failed stat or open leaves no commands from an earlier read.
    tCommandes.clear();
    // Only a regular file is a script: a folder would read as an empty
    // script, a FIFO would wait for a writer.
    struct stat st {};
    if (::stat(sFichier.c_str(), &st) != 0) {
        sErreur = std::string("cannot read: ") + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        sErreur = S_ISDIR(st.st_mode) ? "a folder, not a script file" : "not a regular file, not a script file";
        return false;
    }
    std::ifstream f(sFichier);
    if (!f) {
        sErreur = std::string("cannot read: ") + std::strerror(errno);
        return false;
    }
    if (!Lit(f)) return false;
    // Lit stops alike at end of file and at a read error. bad() tells the two apart, and the
    // partial list is dropped so nothing half-read runs.
    if (f.bad()) {
        tCommandes.clear();
        sErreur = "cannot read it to its end";
        return false;
    }
    return true;
}

bool CScriptPanneau::Lit(std::istream& in) {
    tCommandes.clear();
    sErreur.clear();
    int iLigne = 0;
    for (std::string s; std::getline(in, s);) {
        ++iLigne;
        // A CRLF line end leaves '\r' after getline. Dropping it keeps "open\r" from being an
        // unknown command and a file name from ending in '\r'.
        if (!s.empty() && s.back() == '\r') s.pop_back();
        const std::size_t debut = s.find_first_not_of(" \t");
        // Only leading blanks go. A '#' after a command is not a comment: it reaches the command
        // as a word of its own.
        if (debut == std::string::npos || s[debut] == '#') continue;
        // iLigne counts every line, blank and comment lines included, so a message names the line
        // as it stands in the file.
        if (!LitLigne(s.substr(debut), iLigne)) {
            tCommandes.clear();
            return false;
        }
    }
    return true;
}

bool CScriptPanneau::LitLigne(const std::string& sLigne, int iLigne) {
    stCommandePanneau c;
    c.iLigne = iLigne;
    c.sSource = sLigne;
    std::istringstream in(sLigne);
    std::string sMot;
    in >> sMot;
    int n = 0;
    double* t = c.tNombres;
    // What is wrong with the line, said after the form it should have.
    std::string sFaute;
    const auto Refuse = [&](const char* pForme) {
        sErreur = "line " + std::to_string(iLigne) + ": expected \"" + pForme + "\", got \"" + sLigne + "\"" +
                  (sFaute.empty() ? std::string() : ": " + sFaute);
        return false;
    };
    const auto Borne = [&](double v, double dMin, double dMax, bool bEntier, const char* sQuoi) {
        sFaute = FauteBorne(v, dMin, dMax, bEntier, sQuoi);
        return sFaute.empty();
    };
    // Coordinates must be whole and between -32767 and 32767.
    const auto Coordonnees = [&](int iNb) {
        for (int i = 0; i < iNb; ++i)
            if (!Borne(t[i], -kCoordonneeMax, kCoordonneeMax, true, "the coordinate")) return false;
        return true;
    };
    // n is shared. After a call it holds how many numbers were read, which the click and drag case
    // uses to see whether a button was given.
    const auto Nombres = [&](std::istringstream& mots, double* p, int iMin, int iMax) {
        // A click's or a drag's last word may name modifiers instead.
        return LitNombres(mots, p, iMin, iMax, n, sFaute,
                          sMot == "click" || sMot == "drag" ? "a number or modifiers" : "a number");
    };
    if (sMot == "wait") {
        c.eGenre = stCommandePanneau::kAttente;
        // A wait may be fractional, from 0 to kAttenteMax seconds.
        if (!Nombres(in, t, 1, 1) || !Borne(t[0], 0.0, kAttenteMax, false, "the wait")) return Refuse("wait SECONDS");
    } else if (sMot == "move") {
        c.eGenre = stCommandePanneau::kDeplace;
        if (!Nombres(in, t, 2, 2) || !Coordonnees(2)) return Refuse("move X Y");
    } else if (sMot == "click" || sMot == "drag") {
        // The coordinates, the button (1 by default), the modifiers.
        const bool bClic = sMot == "click";
        const int iCoordonnees = bClic ? 2 : 4;
        const char* pForme = bClic ? "click X Y [BUTTON] [MODIFIERS]" : "drag X1 Y1 X2 Y2 [BUTTON] [MODIFIERS]";
        c.eGenre = bClic ? stCommandePanneau::kClic : stCommandePanneau::kGlisse;
        // The modifiers go to c.sTexte before the numbers are read from what is left.
        std::istringstream nombres(SansModificateurs(in, c.sTexte));
        if (!Nombres(nombres, t, iCoordonnees, iCoordonnees + 1) || !Coordonnees(iCoordonnees)) return Refuse(pForme);
        // With no button given, button 1 fills the slot after the coordinates: "drag 0 0 10 10"
        // sets t[4] to 1.
        if (n == iCoordonnees) t[iCoordonnees] = 1.0;
        if (!Borne(t[iCoordonnees], 1.0, kBoutonMax, true, "the button")) return Refuse(pForme);
    } else if (sMot == "wheel") {
        c.eGenre = stCommandePanneau::kMolette;
        std::string sX, sY, sSens, sNb, sReste;
        in >> sX >> sY >> sSens >> sNb >> sReste;
        // Only the numbers are re-read, with the direction taken out and a missing count becoming
        // "1", so "wheel 5 5 up" reads as 5 5 1.
        std::istringstream xy(sX + " " + sY + " " + (sNb.empty() ? std::string("1") : sNb));
        double u[3] = {};
        if (!sReste.empty()) sFaute = "\"" + sReste + "\" is a word too many";
        else if (sSens != "up" && sSens != "down") sFaute = "the direction \"" + sSens + "\" is neither up nor down";
        // A word-count or direction fault skips the number read, since sFaute already holds its
        // reason.
        if (!sFaute.empty() || !Nombres(xy, u, 3, 3)) return Refuse("wheel X Y up|down [COUNT]");
        t[0] = u[0];
        t[1] = u[1];
        // The layout is x, y, then +1 for up or -1 for down, then the count.
        t[2] = sSens == "up" ? 1.0 : -1.0;
        t[3] = u[2];
        if (!Coordonnees(2) || !Borne(t[3], 1.0, kMoletteMax, true, "the count")) return Refuse("wheel X Y up|down [COUNT]");
    } else if (sMot == "key") {
        c.eGenre = stCommandePanneau::kTouche;
        std::string sReste;
        if (!(in >> c.sTexte)) sFaute = "the key's name is missing";
        else if (in >> sReste) sFaute = "\"" + sReste + "\" is a word too many";
        if (!sFaute.empty()) return Refuse("key NAME");
    } else if (sMot == "screenshot") {
        c.eGenre = stCommandePanneau::kCapture;
        // Everything after the command word, inner spaces included, becomes the file name.
        std::getline(in >> std::ws, c.sTexte);
        if (c.sTexte.empty()) {
            sFaute = "the file name is missing";
            return Refuse("screenshot FILE");
        }
    } else if (sMot == "open" || sMot == "close") {
        c.eGenre = sMot == "open" ? stCommandePanneau::kOuvre : stCommandePanneau::kFerme;
        std::string sReste;
        if (in >> sReste) {
            sFaute = "\"" + sReste + "\" is a word too many";
            return Refuse(sMot == "open" ? "open" : "close");
        }
    } else if (sMot == "vendor") {
        // The code: four characters ('Edit') or a number.
        c.eGenre = stCommandePanneau::kVendeur;
        std::string sCode;
        in >> sCode;
        // Four characters starting with a letter are packed into one 32-bit code, first character
        // in the high byte. Anything else must be a whole number in the signed 32-bit range.
        if (sCode.size() == 4 && std::isalpha(static_cast<unsigned char>(sCode[0]))) {
            t[0] = static_cast<double>(static_cast<std::uint32_t>(static_cast<unsigned char>(sCode[0])) << 24 |
                                       static_cast<std::uint32_t>(static_cast<unsigned char>(sCode[1])) << 16 |
                                       static_cast<std::uint32_t>(static_cast<unsigned char>(sCode[2])) << 8 |
                                       static_cast<std::uint32_t>(static_cast<unsigned char>(sCode[3])));
        } else {
            std::istringstream code(sCode);
            if (!Nombres(code, t, 1, 1) || !Borne(t[0], -2147483648.0, 2147483647.0, true, "the code"))
                return Refuse("vendor CODE VALUE [OPT]");
        }
        // VALUE goes to t[1] and an optional OPT to t[2], which stays 0 when absent. OPT is only
        // checked to be a finite number.
        if (!Nombres(in, t + 1, 1, 2) || !Borne(t[1], -2147483648.0, 2147483647.0, true, "the value"))
            return Refuse("vendor CODE VALUE [OPT]");
    } else if (sMot == "param") {
        c.eGenre = stCommandePanneau::kParametre;
        // The index must be whole, from 0 to 1e6. Its upper bound against the plug-in's parameters
        // is checked when the step runs.
        if (!Nombres(in, t, 1, 1) || !Borne(t[0], 0.0, 1.0e6, true, "the index")) return Refuse("param INDEX");
    } else {
        sErreur = "line " + std::to_string(iLigne) + ": unknown command \"" + sMot + "\"";
        return false;
    }
    // Appended only after every check on the line has passed.
    tCommandes.push_back(c);
    return true;
}
