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

// The numbers after the command's word: answers false when one is not a
// finite number or a word is left over.
bool LitNombres(std::istringstream& in, double* pNombres, int iMin, int iMax, int& n) {
    n = 0;
    for (std::string s; in >> s;) {
        if (n == iMax) return false;
        char* pFin = nullptr;
        const double v = std::strtod(s.c_str(), &pFin);
        if (pFin == s.c_str() || *pFin != '\0' || !std::isfinite(v)) return false;
        pNombres[n++] = v;
    }
    return n >= iMin;
}

// The rest of a click or drag line without its last word when that word
// names modifiers ("ctrl+shift"), which go to sModificateurs. A last word
// that is neither a number nor modifiers stays for the numbers' read to
// refuse.
std::string SansModificateurs(std::istringstream& in, std::string& sModificateurs) {
    std::vector<std::string> tMots;
    for (std::string m; in >> m;) tMots.push_back(m);
    if (!tMots.empty() && CFenetrePanneau::SontDesModificateurs(tMots.back())) {
        sModificateurs = tMots.back();
        tMots.pop_back();
    }
    std::string s;
    for (const std::string& m : tMots) s += m + " ";
    return s;
}

bool EstEntier(double v, double dMin, double dMax) { return v == std::floor(v) && v >= dMin && v <= dMax; }

// Window coordinates are small whole numbers.
constexpr double kCoordonneeMax = 32767.0;

}  // namespace

bool CScriptPanneau::LitFichier(const std::string& sFichier) {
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
        if (!s.empty() && s.back() == '\r') s.pop_back();
        const std::size_t debut = s.find_first_not_of(" \t");
        if (debut == std::string::npos || s[debut] == '#') continue;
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
    const auto Refuse = [&](const char* pForme) {
        sErreur = "line " + std::to_string(iLigne) + ": expected \"" + pForme + "\", got \"" + sLigne + "\"";
        return false;
    };
    const auto Coordonnees = [&](int iNb) {
        for (int i = 0; i < iNb; ++i)
            if (!EstEntier(t[i], -kCoordonneeMax, kCoordonneeMax)) return false;
        return true;
    };
    if (sMot == "wait") {
        c.eGenre = stCommandePanneau::kAttente;
        if (!LitNombres(in, t, 1, 1, n) || t[0] < 0.0 || t[0] > kAttenteMax) return Refuse("wait SECONDS");
    } else if (sMot == "move") {
        c.eGenre = stCommandePanneau::kDeplace;
        if (!LitNombres(in, t, 2, 2, n) || !Coordonnees(2)) return Refuse("move X Y");
    } else if (sMot == "click" || sMot == "drag") {
        // The coordinates, the button (1 by default), the modifiers.
        const bool bClic = sMot == "click";
        const int iCoordonnees = bClic ? 2 : 4;
        const char* pForme = bClic ? "click X Y [BUTTON] [MODIFIERS]" : "drag X1 Y1 X2 Y2 [BUTTON] [MODIFIERS]";
        c.eGenre = bClic ? stCommandePanneau::kClic : stCommandePanneau::kGlisse;
        std::istringstream nombres(SansModificateurs(in, c.sTexte));
        if (!LitNombres(nombres, t, iCoordonnees, iCoordonnees + 1, n) || !Coordonnees(iCoordonnees)) return Refuse(pForme);
        if (n == iCoordonnees) t[iCoordonnees] = 1.0;
        if (!EstEntier(t[iCoordonnees], 1.0, kBoutonMax)) return Refuse(pForme);
    } else if (sMot == "wheel") {
        c.eGenre = stCommandePanneau::kMolette;
        std::string sX, sY, sSens, sNb, sReste;
        in >> sX >> sY >> sSens >> sNb >> sReste;
        std::istringstream xy(sX + " " + sY + " " + (sNb.empty() ? std::string("1") : sNb));
        double u[3] = {};
        if (!sReste.empty() || (sSens != "up" && sSens != "down") || !LitNombres(xy, u, 3, 3, n))
            return Refuse("wheel X Y up|down [COUNT]");
        t[0] = u[0];
        t[1] = u[1];
        t[2] = sSens == "up" ? 1.0 : -1.0;
        t[3] = u[2];
        if (!Coordonnees(2) || !EstEntier(t[3], 1.0, kMoletteMax)) return Refuse("wheel X Y up|down [COUNT]");
    } else if (sMot == "key") {
        c.eGenre = stCommandePanneau::kTouche;
        std::string sReste;
        if (!(in >> c.sTexte) || (in >> sReste)) return Refuse("key NAME");
    } else if (sMot == "screenshot") {
        c.eGenre = stCommandePanneau::kCapture;
        std::getline(in >> std::ws, c.sTexte);
        if (c.sTexte.empty()) return Refuse("screenshot FILE");
    } else if (sMot == "open" || sMot == "close") {
        c.eGenre = sMot == "open" ? stCommandePanneau::kOuvre : stCommandePanneau::kFerme;
        std::string sReste;
        if (in >> sReste) return Refuse(sMot == "open" ? "open" : "close");
    } else if (sMot == "vendor") {
        // The code: four characters ('Edit') or a number.
        c.eGenre = stCommandePanneau::kVendeur;
        std::string sCode;
        in >> sCode;
        if (sCode.size() == 4 && std::isalpha(static_cast<unsigned char>(sCode[0]))) {
            t[0] = static_cast<double>(static_cast<std::uint32_t>(static_cast<unsigned char>(sCode[0])) << 24 |
                                       static_cast<std::uint32_t>(static_cast<unsigned char>(sCode[1])) << 16 |
                                       static_cast<std::uint32_t>(static_cast<unsigned char>(sCode[2])) << 8 |
                                       static_cast<std::uint32_t>(static_cast<unsigned char>(sCode[3])));
        } else {
            std::istringstream code(sCode);
            if (!LitNombres(code, t, 1, 1, n) || !EstEntier(t[0], -2147483648.0, 2147483647.0))
                return Refuse("vendor CODE VALUE [OPT]");
        }
        if (!LitNombres(in, t + 1, 1, 2, n) || !EstEntier(t[1], -2147483648.0, 2147483647.0))
            return Refuse("vendor CODE VALUE [OPT]");
    } else if (sMot == "param") {
        c.eGenre = stCommandePanneau::kParametre;
        if (!LitNombres(in, t, 1, 1, n) || !EstEntier(t[0], 0.0, 1.0e6)) return Refuse("param INDEX");
    } else {
        sErreur = "line " + std::to_string(iLigne) + ": unknown command \"" + sMot + "\"";
        return false;
    }
    tCommandes.push_back(c);
    return true;
}
