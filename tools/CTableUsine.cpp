/*
 * Reads the factory-program table into stProgrammeUsine records and lays a program's settings over
 * a ParamProgramme_3_0. Analyse splits each line on tabs, checks the numbering and text lengths,
 * then runs the settings field through AppliqueReglages on a scratch table, so a bad token is
 * refused with its line. AppliqueReglages splits settings on blanks and hands each token to
 * Reglage. Reglage sends a bare key to the value-file scalars and writes a SEQUENCEUR row or a
 * matrix pin in place.
 */
#include "CTableUsine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "presets/CFichierValeurs.h"

namespace {

// The five pin matrices by their value-file keys.
struct stMatriceUsine {
    const char* sCle;
    int iLignes, iColonnes;
    // Gives the matrix's first cell; pin [r,c] is cell r * iColonnes + c, so MATRICE_SWITCH[8,4]
    // is cell 8 * 16 + 4 = 132.
    float* (*pCellules)(ParamProgramme_3_0&);
};
const stMatriceUsine kMatrices[] = {
    {"MATRICE_SWITCH", 16, 16, [](ParamProgramme_3_0& p) { return p.mParametres.zMatrices.m2.fSwitch; }},
    {"MATRICE_SWITCH_SUP", kLignesSup2, kColonnesSup2,
     [](ParamProgramme_3_0& p) { return p.mParametres.zMatrices.m2.fSwitchSup; }},
    {"MATRICE_SWITCH_TRIGG", kLignesTrigg, kColonnesTrigg2,
     [](ParamProgramme_3_0& p) { return p.mParametres.zMatrices.m2.fSwitchTrigg; }},
    {"MATRICE_SWITCH_SEQ_SUP", 6, 11, [](ParamProgramme_3_0& p) { return p.mParametres.zMatrices.m2.fSwitchSeqSup; }},
    {"MATRICE_SWITCH_SEQ_TRIGG", kLignesSeqTrigg, kColonnesSeqTrigg2,
     [](ParamProgramme_3_0& p) { return p.mParametres.zMatrices.m2.fSwitchSeqTrigg; }},
};

bool Nombre(const std::string& s, float& f) {
    if (s.empty()) return false;
    char* fin = nullptr;
    errno = 0;
    const double d = std::strtod(s.c_str(), &fin);
    // The whole text must be read: "0.8x" is refused, as are an out-of-range value (errno) and
    // infinity or NaN.
    if (fin != s.c_str() + s.size() || errno != 0 || !std::isfinite(d)) return false;
    f = static_cast<float>(d);
    return true;
}

bool Entier(const std::string& s, int& i) {
    float f;
    // Only whole values within ±1e6, so "3" and "3.0" pass, "3.5" does not, and the cast to int
    // stays in range.
    if (!Nombre(s, f) || f != std::floor(f) || std::fabs(f) > 1e6f) return false;
    i = static_cast<int>(f);
    return true;
}

std::vector<std::string> Decoupe(const std::string& s, char c) {
    std::vector<std::string> v;
    std::string champ;
    std::istringstream e(s);
    while (std::getline(e, champ, c)) v.push_back(champ);
    // getline drops a final empty field, so it is added back: "a\tb\t" gives three fields and a
    // line ending in a tab keeps its seventh. An empty string gives no fields.
    if (!s.empty() && s.back() == c) v.emplace_back();
    return v;
}

// One "KEY=value", "MATRIX[r,c]=value" or "SEQUENCEUR[r]=v,v,..." token.
bool Reglage(const std::string& t, ParamProgramme_3_0& p, std::string& sErreur) {
    const std::size_t egal = t.find('=');
    // egal == 0 refuses a token with no key, such as "=1".
    if (egal == std::string::npos || egal == 0) {
        sErreur = "no value in \"" + t + "\"";
        return false;
    }
    const std::string sCle = t.substr(0, egal), sValeur = t.substr(egal + 1);
    const std::size_t crochet = sCle.find('[');
    if (crochet == std::string::npos) {
        float f;
        if (!Nombre(sValeur, f)) {
            sErreur = "not a number in \"" + t + "\"";
            return false;
        }
        // Any answer but 1 is taken as a key that does not exist.
        if (CFichierValeurs::AffecteParametre(&p, sCle.c_str(), f, 1) != 1) {
            sErreur = "no scalar key \"" + sCle + "\"";
            return false;
        }
        return true;
    }
    if (sCle.back() != ']') {
        sErreur = "bad cell in \"" + t + "\"";
        return false;
    }
    const std::string sNom = sCle.substr(0, crochet);
    // The text between '[' and the closing ']' split on commas: "[8,4]" gives "8" and "4".
    const std::vector<std::string> indices = Decoupe(sCle.substr(crochet + 1, sCle.size() - crochet - 2), ',');
    if (sNom == "SEQUENCEUR") {
        int r;
        const std::vector<std::string> valeurs = Decoupe(sValeur, ',');
        // Values fill steps from 0; steps past the last one given keep what p already holds.
        if (indices.size() != 1 || !Entier(indices[0], r) || r < 0 || r >= kNbLignesSequenceur ||
            valeurs.empty() || valeurs.size() > static_cast<std::size_t>(kNbPasSequenceur)) {
            sErreur = "bad sequencer row in \"" + t + "\"";
            return false;
        }
        for (std::size_t k = 0; k < valeurs.size(); ++k)
            if (!Nombre(valeurs[k], p.mParametres.fSequenceur[r][k])) {
                sErreur = "not a number in \"" + t + "\"";
                return false;
            }
        return true;
    }
    for (const stMatriceUsine& m : kMatrices) {
        if (sNom != m.sCle) continue;
        int l, c;
        float f;
        if (indices.size() != 2 || !Entier(indices[0], l) || !Entier(indices[1], c) || l < 0 || l >= m.iLignes ||
            c < 0 || c >= m.iColonnes || !Nombre(sValeur, f)) {
            sErreur = "bad cell in \"" + t + "\"";
            return false;
        }
        // Row-major index, checked against both bounds just above.
        m.pCellules(p)[l * m.iColonnes + c] = f;
        return true;
    }
    sErreur = "no matrix or row \"" + sNom + "\"";
    return false;
}

}  // namespace

bool CTableUsine::AppliqueReglages(const std::string& sReglages, ParamProgramme_3_0& p, std::string& sErreur) {
    // "-" and an empty string both leave p as it is; any other text goes token by token, stopping
    // at the first bad one.
    if (sReglages == "-") return true;
    std::istringstream e(sReglages);
    std::string t;
    while (e >> t)
        if (!Reglage(t, p, sErreur)) return false;
    return true;
}

bool CTableUsine::Lecture(const std::string& sChemin) {
    // Read as binary, so a "\r" before each line feed reaches Analyse, which strips it.
    std::ifstream f(sChemin, std::ios::binary);
    if (!f) {
        sErreur = sChemin + ": cannot be read";
        return false;
    }
    std::ostringstream s;
    s << f.rdbuf();
    return Analyse(s.str());
}

bool CTableUsine::Analyse(const std::string& sTexte) {
    programmes.clear();
    sErreur.clear();
    std::istringstream e(sTexte);
    std::string sLigne;
    int iLigne = 0;
    auto refuse = [&](const std::string& s) {
        sErreur = "line " + std::to_string(iLigne) + ": " + s;
        // A failure leaves no partly read list behind.
        programmes.clear();
        return false;
    };
    while (std::getline(e, sLigne)) {
        ++iLigne;
        if (!sLigne.empty() && sLigne.back() == '\r') sLigne.pop_back();
        if (sLigne.empty() || sLigne[0] == '#') continue;
        const std::vector<std::string> c = Decoupe(sLigne, '\t');
        if (c.size() != 7) return refuse("7 fields separated by tabs expected, " + std::to_string(c.size()) + " found");
        stProgrammeUsine u;
        // Each number must equal its position: the first program 0, the next 1, so a gap or a
        // repeat is refused.
        if (!Entier(c[0], u.iNumero) || u.iNumero != static_cast<int>(programmes.size()))
            return refuse("number " + std::to_string(programmes.size()) + " expected");
        u.sNom = c[1];
        u.sType = c[2];
        u.sGenre = c[3];
        u.sFeeling = c[4];
        u.sReglages = c[5];
        u.sCaractere = c[6];
        // Only these four texts are bounded; the settings and the character may be of any length.
        for (const std::string* s : {&u.sNom, &u.sType, &u.sGenre, &u.sFeeling})
            if (s->empty() || s->size() > 63) return refuse("a text of 1 to 63 characters expected");
        // A zeroed table used only to check the settings' form; what they write is dropped.
        ParamProgramme_3_0 essai{};
        std::string sRaison;
        if (!AppliqueReglages(u.sReglages, essai, sRaison)) return refuse(sRaison);
        programmes.push_back(u);
    }
    // A text of only comments and blank lines fails, with a message that names no line.
    if (programmes.empty()) {
        sErreur = "no program";
        return false;
    }
    return true;
}
