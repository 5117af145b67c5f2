#pragma once

#include <string>
#include <vector>

#include "CServicesAnnexesFactice.h"
#include "CServicesPresetsFactice.h"
#include "presets/CBibliothequePetitsPresets.h"
#include "presets/CBibliothequePresets.h"
#include "tools/commun/CNombreMot.h"

// What the source files of the presets tool's library subcommands share
// (OutilBibliotheque*.cpp): the command line's numbers, the library an
// instance opens, and the entries each file gives the dispatcher
// (OutilBibliotheque.cpp).
namespace outil_bibliotheque {

// The bytes of a name with its NUL in the information and small preset files.
constexpr int kLongueurNomPetit = 64;

// A word of the command line that takes a whole number, read with the
// syntax every tool shares (CNombreMot).
using stEntier = CNombreMot::stEntier;
constexpr long kEntierMax = CNombreMot::kEntierMax;

// The word s (nullptr: the line ended before it) of what e names, read
// into i; false after the one line that says what is wrong with it.
inline bool LitEntier(const stEntier& e, const char* s, int& i) {
    return CNombreMot::LitEntier("vora_presets", e, s, i);
}

// ---- the command line (OutilBibliothequeLigne.cpp)

// The usage lines of one command, joined ("vora_presets load N OUT").
std::string LignesUsage(const char* sCommande);
std::string CommandeInconnue(const char* sCommande);
// A command line the tool does not take: one line with its words and what
// is wrong with them; exit 2.
int RefuseLigne(int argc, char** argv, const std::string& sFaute);
// A word that asks for help.
bool EstAide(const char* s);
// A folder option made absolute (a relative one from the current folder,
// which the folders' hook would not take); false for an empty one.
bool DossierAbsolu(std::string& sDossier);
// The usage of the tool (sCommande null) or of one subcommand, its first
// line opening with "usage: "; empty for a command the tool does not know.
std::string TexteUsage(const char* sCommande);

// ---- files (OutilBibliothequeFichiers.cpp)

// The whole file; false with errno set when it cannot be read.
bool LitTout(const std::string& sChemin, std::vector<unsigned char>& v);
// ": <where>: <why>" after a writer's refusal when a write failed, or
// when there was no folder to write into; else nothing.
std::string Pourquoi(const std::string& sDossier);
// Why a file cannot be written at sChemin, "<where>: <why>", or the empty
// text (checked before any work).
std::string RefusSortie(const std::string& sCheminNomme);

// ---- the library of one instance (OutilBibliothequeLibrairie.cpp)

// The preset library of instance iInstance with its matrix and sequencer
// libraries, over the recording stand-ins of the plug-in object, read as
// the plug-in reads them at its start.
struct stLibrairie {
    explicit stLibrairie(int iInstance)
        : s(iInstance), a(s), b(s), m(CBibliothequePetitsPresets::kMatrices, b, s, a),
          q(CBibliothequePetitsPresets::kSequences, b, s, a) {
        b.fRafraichitCataloguesAnnexes = [this](ParamProgramme_3_0& p) {
            m.RafraichitEntree(p);
            q.RafraichitEntree(p);
        };
        b.LectureRepertoireInstall();
        b.InitImageDisquePresets();
        m.InitImageDisque();
        q.InitImageDisque();
    }
    CServicesPresetsFactice s;
    CServicesAnnexesFactice a;
    CBibliothequePresets b;
    CBibliothequePetitsPresets m, q;
};

// Every word of a small library's operations, checked before the library
// is opened; 0, or the exit status after the line that says what is wrong.
int VerifiePetitsPresets(bool bSequences, const std::vector<const char*>& ops);
// The operations of a small library ("matrix" and "sequencer"), in the
// order given on the line, on one instance.
int PetitsPresets(stLibrairie& l, bool bSequences, const std::vector<const char*>& ops);
// The factory folder checked as the library reads it ("factory-check").
int VerifieUsine(stLibrairie& l);
// The three settings files written and read back ("settings [--tag K]").
int Reglages(int iTag);
// The catalogue and the browser's places ("scan").
void ImprimeCatalogue(CBibliothequePresets& b);
// Copies the current program's information into the current preset texts,
// as the state restore does before it stores.
void TextesDuProgramme(stLibrairie& l);

// ---- the library fuzz targets' seeds (OutilBibliothequeGraines.cpp), each
// written into the folder d; 0, or 1 when a write failed.

int GrainesTexte(const std::string& d);
int GrainesPreset(const std::string& d);
int GrainesInformation(const std::string& d);
int GrainesModif(const std::string& d);
int GrainesImport(const std::string& d);
int GrainesReglages(const std::string& d);
int GrainesPetitsPresets(const std::string& d);

}  // namespace outil_bibliotheque
