/*
 * Reads a folder's two tab-separated tables into the manifest's records. Lecture clears all state,
 * reads manifeste.tsv and, only if that succeeds, etiquettes.tsv. Both go through LectureTableau,
 * which skips empty and '#' lines, drops the first remaining line as the header and hands each
 * row's columns to a lambda that appends a record or refuses the row. The first refusal stops
 * reading and sets sErreur, but records already appended stay.
 */
#include "tools/vora-images/CManifesteImages.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// getline on '\t' drops a final empty field, hence the trailing-tab check: "a\tb\t" gives three
// columns, "a", "b" and "".
std::vector<std::string> Colonnes(const std::string& ligne) {
    std::vector<std::string> c;
    std::string champ;
    std::istringstream flux(ligne);
    while (std::getline(flux, champ, '\t')) c.push_back(champ);
    // A trailing empty column (an empty last field) is still a column.
    if (!ligne.empty() && ligne.back() == '\t') c.emplace_back();
    return c;
}

// A whole decimal number, or false.
bool Entier(const std::string& texte, int* valeur) {
    if (texte.empty()) return false;
    char* fin = nullptr;
    const long v = std::strtol(texte.c_str(), &fin, 10);
    // Requiring *fin to be the terminator refuses "12x" and "12 ", though strtol still skips
    // leading spaces. The ±100000 bound keeps the int cast exact and also refuses strtol's clamped
    // overflow values.
    if (*fin != '\0' || v < -100000 || v > 100000) return false;
    *valeur = static_cast<int>(v);
    return true;
}

// Comment lines start with '#'; the first other line names the columns.
bool EstIgnoree(const std::string& ligne) { return ligne.empty() || ligne[0] == '#'; }

}  // namespace

std::string stImageManifeste::Texte(const std::string& cle, const std::string& defaut) const {
    const auto it = mParametres.find(cle);
    return it == mParametres.end() ? defaut : it->second;
}

double stImageManifeste::Nombre(const std::string& cle, double defaut) const {
    const auto it = mParametres.find(cle);
    if (it == mParametres.end()) return defaut;
    // strtod without an end pointer: "3px" reads as 3 and non-numeric text as 0, not as the
    // default.
    return std::strtod(it->second.c_str(), nullptr);
}

bool CManifesteImages::Lecture(const std::string& dossier) {
    mImages.clear();
    mEtiquettes.clear();
    sErreur.clear();
    // The slash is added only when missing; an empty folder leaves the bare file names.
    const std::string base = dossier.empty() || dossier.back() == '/' ? dossier : dossier + "/";
    return LectureImages(base + "manifeste.tsv") && LectureEtiquettes(base + "etiquettes.tsv");
}

bool CManifesteImages::LectureTableau(const std::string& chemin,
                                      const std::function<bool(const std::vector<std::string>&)>& lectureLigne) {
    // A folder opens as a stream that reads nothing: said as what it is.
    struct stat st {};
    const bool bDossier = ::stat(chemin.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    // errno is cleared so strerror reports this open's failure, with EIO when the stream sets
    // none.
    errno = 0;
    std::ifstream fichier(chemin);
    if (bDossier || !fichier) {
        sErreur = "cannot read " + chemin + ": " + (bDossier ? "a folder, not a table" : std::strerror(errno != 0 ? errno : EIO));
        return false;
    }
    std::string ligne;
    bool entete = true;
    int numeroLigne = 0;
    while (std::getline(fichier, ligne)) {
        // Counts every physical line, comments and header included, so the message points at the
        // file's own line.
        ++numeroLigne;
        if (EstIgnoree(ligne)) continue;
        if (entete) {
            entete = false;
            continue;
        }
        if (!lectureLigne(Colonnes(ligne))) {
            sErreur = chemin + ": bad row at line " + std::to_string(numeroLigne);
            return false;
        }
    }
    return true;
}

bool CManifesteImages::LectureImages(const std::string& chemin) {
    return LectureTableau(chemin, [this](const std::vector<std::string>& c) {
        stImageManifeste image;
        bool ok = c.size() == 10 && Entier(c[0], &image.iNumero) && Entier(c[2], &image.iImages) &&
                  Entier(c[3], &image.iLargeur) && Entier(c[4], &image.iHauteur);
        if (ok) {
            image.sRole = c[1];
            image.sOrigine = c[5];
            image.sDessin = c[6];
            std::istringstream flux(c[7]);
            std::string paire;
            // Each pair must contain '='; a repeated key keeps its last value, and an empty column
            // gives no pairs.
            while (std::getline(flux, paire, ';')) {
                const std::string::size_type egal = paire.find('=');
                if (egal == std::string::npos) {
                    ok = false;
                    break;
                }
                image.mParametres[paire.substr(0, egal)] = paire.substr(egal + 1);
            }
            // Both "-" leave the marker at -1; otherwise both must be integers, so "-" beside "5"
            // refuses the row.
            if (c[8] != "-" || c[9] != "-")
                ok = ok && Entier(c[8], &image.iMarqueX) && Entier(c[9], &image.iMarqueY);
        }
        // Positive frame count and sizes; iImages > 0 keeps HauteurImage's division meaningful.
        ok = ok && image.iImages > 0 && image.iLargeur > 0 && image.iHauteur > 0;
        if (ok) mImages.push_back(image);
        return ok;
    });
}

bool CManifesteImages::LectureEtiquettes(const std::string& chemin) {
    return LectureTableau(chemin, [this](const std::vector<std::string>& c) {
        stEtiquette e;
        const bool ok = c.size() == 9 && Entier(c[0], &e.iFond) && Entier(c[2], &e.iX) && Entier(c[3], &e.iY) &&
                        Entier(c[4], &e.iLargeur) && Entier(c[5], &e.iHauteur) && Entier(c[6], &e.iTag) &&
                        c[8].size() == 1 && (c[1] == "etiquette" || c[1] == "titre" || c[1] == "texte" || c[1] == "matrice");
        if (!ok) return false;
        e.sGenre = c[1];
        e.sTexte = c[7];
        e.cAlignement = c[8][0];
        mEtiquettes.push_back(e);
        return true;
    });
}

// Linear scan; with duplicate numbers the first wins. The pointer lapses at the next Lecture.
const stImageManifeste* CManifesteImages::Image(int numero) const {
    for (const stImageManifeste& image : mImages)
        if (image.iNumero == numero) return &image;
    return nullptr;
}

std::string CManifesteImages::NomFichier(int numero) {
    char nom[32];
    // %05d pads to five digits: 42 gives "bmp00042.png".
    std::snprintf(nom, sizeof(nom), "bmp%05d.png", numero);
    return nom;
}
