#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

// The panel's image manifest (gui/editor/images/manifeste.tsv) and its label
// table (etiquettes.tsv), read into plain records. Shared by the image
// generator and the tests that check the generated images against it.

// One image: a resource number and how it is drawn.
struct stImageManifeste {
    int iNumero = 0;
    std::string sRole;
    int iImages = 1;          // frames stacked vertically
    int iLargeur = 0;
    int iHauteur = 0;         // whole strip: iImages x frame height
    std::string sOrigine;     // why this size
    std::string sDessin;      // drawing kind
    std::map<std::string, std::string> mParametres;  // key=value;key=value
    int iMarqueX = -1;        // marker pixel in each frame (or in the background), -1 none
    int iMarqueY = -1;

    int HauteurImage() const { return iImages > 0 ? iHauteur / iImages : iHauteur; }
    bool AMarque() const { return iMarqueX >= 0 && iMarqueY >= 0; }
    // A parameter as text or number, with a default when absent.
    std::string Texte(const std::string& cle, const std::string& defaut = std::string()) const;
    double Nombre(const std::string& cle, double defaut = 0.0) const;
};

// One row of the label table: a label by a control, a section title or a
// free text printed on a container's background.
struct stEtiquette {
    int iFond = 0;            // resource number of the background
    std::string sGenre;       // "etiquette", "titre", "texte" or "matrice" (the names of a matrix at x, y)
    int iX = 0, iY = 0, iLargeur = 0, iHauteur = 0;
    int iTag = -1;            // parameter tag whose name is printed when sTexte is empty
    std::string sTexte;
    char cAlignement = 'c';   // 'l', 'c' or 'r'
};

class CManifesteImages {
public:
    // Reads both tables from a folder; false (with sErreur set) when a file
    // is missing or a row is malformed.
    bool Lecture(const std::string& dossier);

    const std::vector<stImageManifeste>& Images() const { return mImages; }
    const std::vector<stEtiquette>& Etiquettes() const { return mEtiquettes; }
    // The image of a resource number, nullptr when absent.
    const stImageManifeste* Image(int numero) const;
    const std::string& Erreur() const { return sErreur; }

    // The file name the resources finder looks for: "bmp%05d.png".
    static std::string NomFichier(int numero);

private:
    bool LectureImages(const std::string& chemin);
    bool LectureEtiquettes(const std::string& chemin);
    // The walk both tables share: every data row (after the comments and the
    // header line) split into columns and handed to the row reader; false,
    // with sErreur set, when the file cannot be read or a row is refused.
    bool LectureTableau(const std::string& chemin,
                        const std::function<bool(const std::vector<std::string>&)>& lectureLigne);

    std::vector<stImageManifeste> mImages;
    std::vector<stEtiquette> mEtiquettes;
    std::string sErreur;
};
