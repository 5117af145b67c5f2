#pragma once

#include <string>
#include <vector>

#include "presets/ParamProgramme.h"

// The readable table of the factory programs (presets/ProgrammesUsine.tsv):
// one line per program, its fields separated by tabs, "#" lines and blank
// lines skipped:
//   number  name  type  genre  feeling  settings  character
// The settings are the values and pins that differ from Init, separated by
// blanks: "KEY=value" for a scalar of the value files ("LEVEL_SAW_OSCILLATEUR1=0.8",
// "MODE_JEUX=2"), "MATRIX[row,column]=value" for a pin of one of the five
// matrices (by their value-file keys, "MATRICE_SWITCH_SUP[8,4]=1"; 0 takes a
// pin away) and "SEQUENCEUR[row]=v,v,..." for the first steps of one of the
// nine sequencer rows; "-" for none. The character is what the program is
// meant to do, in the measurable terms the factory-set test checks; the
// generator carries it without reading it.
struct stProgrammeUsine {
    int iNumero = 0;
    std::string sNom, sType, sGenre, sFeeling, sReglages, sCaractere;
};

class CTableUsine {
public:
    // Reads and checks the table: numbers 0, 1, 2... in order, texts that
    // fit 63 characters, well-formed settings. false with a message naming
    // the line otherwise.
    bool Lecture(const std::string& sChemin);
    // The same from the table's text.
    bool Analyse(const std::string& sTexte);
    const std::vector<stProgrammeUsine>& Programmes() const { return programmes; }
    const std::string& Erreur() const { return sErreur; }

    // Lays one program's settings over p. false with a message on a key,
    // cell or row that does not exist or a value that is not a number.
    static bool AppliqueReglages(const std::string& sReglages, ParamProgramme_3_0& p, std::string& sErreur);

private:
    std::vector<stProgrammeUsine> programmes;
    std::string sErreur;
};
