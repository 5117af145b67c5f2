#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "presets/COriginePreset.h"
#include "presets/ParamProgramme.h"

class CArbrePresets;
class CBibliothequePresets;
class CBibliothequePetitsPresets;

// An immutable picture of the preset libraries, taken off the audio thread,
// from which the audio thread applies a MIDI program change without touching
// a file, a lock or the heap: the browser tree (top-level group, second-level
// group, position -> preset) and each program preset as a load leaves the
// program (the default values, then its value file and its information), and
// each matrix preset's three matrices. A picture never changes once built; a
// newer one replaces it (CPublicationInstantanes), and shares with it every
// preset whose files are as the older one read them: a store, an import or
// another instance's change costs the presets it changed, never the library.
class CInstantanePresets {
public:
    struct stPreset {
        int iNumero = -1;
        ParamProgramme_3_0 mProgramme{};
        COriginePreset mOrigine;  // the files as this picture read them
    };
    struct stMatrices {
        float fSwitch[16 * 16] = {};
        float fSwitchSup[sizeof(stMatricesFormat2::fSwitchSup) / sizeof(float)] = {};
        float fSwitchTrigg[sizeof(stMatricesFormat2::fSwitchTrigg) / sizeof(float)] = {};
    };
    // Where a program change lands: the place and its preset.
    struct stPlace {
        int s = 0, t = 0, p = 0;
        const stPreset* pPreset = nullptr;
    };

    // Builds the picture. base holds the program a load starts from (the
    // default values). The libraries' locks are taken while they are read.
    // pSequences, when given, is the sequencer preset library: the presets'
    // marks (set by the library's load hook) depend on its files too.
    // pAvant, when given, is the picture this one replaces: a preset it
    // holds under the stamp the catalogue holds for it now (its two files
    // as it read them), over the same base and small libraries, is taken
    // from it, its files not read again.
    static std::unique_ptr<CInstantanePresets> Construit(CBibliothequePresets& bibliotheque,
                                                         CBibliothequePetitsPresets& matrices,
                                                         const ParamProgramme_3_0& base,
                                                         CBibliothequePetitsPresets* pSequences = nullptr,
                                                         const CInstantanePresets* pAvant = nullptr);
    // The same, or nullptr when pAvant already is the picture of the
    // libraries as they are: what a refresh publishes. Told by the
    // signature, what a picture depends on: the counts of changes of the
    // tree's numbers and of the presets' stamps in the catalogue (their two
    // files as the catalogue last read or stored them: nothing is opened),
    // the matrix catalogue (and the sequencer catalogue when given) with
    // their files' identities and the base program (equal signatures: the
    // picture would be the same).
    static std::unique_ptr<CInstantanePresets> Nouveau(CBibliothequePresets& bibliotheque,
                                                       CBibliothequePetitsPresets& matrices,
                                                       const ParamProgramme_3_0& base,
                                                       CBibliothequePetitsPresets* pSequences,
                                                       const CInstantanePresets* pAvant);
    // The picture while a writer publishes files (a store one preset's, a
    // group rename the information of each preset of the group): tAnnonces,
    // in number order, are those presets' images made from the texts it
    // writes (ImageAnnoncee, ImageRenommee). Built as Construit, the tree as
    // the library holds it now (a new preset listed in it), or as *pArbre
    // holds it (a rename's: the group renamed), each announced preset in
    // place of its number. The next refresh builds the picture again
    // whatever the libraries hold (it reads those presets from their files,
    // published or not, unless the folder's stamp is the one they were made
    // under).
    static std::unique_ptr<CInstantanePresets> Annonce(CBibliothequePresets& bibliotheque,
                                                       CBibliothequePetitsPresets& matrices,
                                                       const ParamProgramme_3_0& base,
                                                       CBibliothequePetitsPresets* pSequences,
                                                       const CInstantanePresets* pAvant,
                                                       std::vector<std::shared_ptr<const stPreset>> tAnnonces,
                                                       const CArbrePresets* pArbre = nullptr);
    // Its place in the order of publications (set once, when published:
    // a later picture has a greater number).
    unsigned Generation() const { return uGeneration; }
    void SetGeneration(unsigned u) { uGeneration = u; }
    // Made by Annonce: it holds a preset whose files are not out yet. A
    // load may take it only once the store decided to write them
    // (CViv3::PublieAnnonce); until then a load takes Precedent(), the
    // last picture that was no announcement (set and kept alive by its
    // publisher, CPublicationInstantanes).
    bool EstAnnonce() const { return bAnnonce; }
    const CInstantanePresets* Precedent() const { return pPrecedent; }
    void SetPrecedent(const CInstantanePresets* p) { pPrecedent = p; }

    // MIDI program iProgramme (0..63) in the group (s, t): the group held to
    // the tree (a top-level group past the last is the last; a second-level
    // group and the position wrap modulo their counts). No preset when the
    // tree or the group is empty.
    stPlace Resout(int s, int t, int iProgramme) const;
    int NombreGroupes() const { return static_cast<int>(tArbre.size()); }
    // A rename's announcement numbers the groups as the rename leaves them,
    // and the changes then pick from the group the browser shows once it is
    // done (the program's): (s, t) becomes that group. Left as it is by any
    // other picture.
    void GroupeApres(int& s, int& t) const {
        if (mGroupeApres.second < 0) return;
        s = mGroupeApres.first;
        t = mGroupeApres.second;
    }
    const stPreset* ParNumero(int iNumero) const;

    // The matrix preset of catalogue index k (an absent number: preset 0's
    // matrices); null past the catalogue.
    const stMatrices* Matrices(int k) const;
    int NombreMatrices() const { return static_cast<int>(tMatrices.size()); }

private:
    static std::unique_ptr<CInstantanePresets> Construit(CBibliothequePresets& bibliotheque,
                                                         CBibliothequePetitsPresets& matrices,
                                                         const ParamProgramme_3_0& base,
                                                         const CInstantanePresets* pAvant,
                                                         const std::vector<std::vector<std::vector<int>>>& arbre,
                                                         std::string sFond, std::string sSignature,
                                                         const std::vector<std::shared_ptr<const stPreset>>& tAnnonces = {});

    unsigned uGeneration = 0;
    bool bAnnonce = false;
    const CInstantanePresets* pPrecedent = nullptr;
    std::vector<std::vector<std::vector<int>>> tArbre;  // [t][s][p] -> index in tPresets
    // A rename's announcement: the browser's group (s, t) once it is done.
    std::pair<int, int> mGroupeApres{-1, -1};
    // In number order. Shared with the pictures before and after it (never
    // changed once made).
    std::vector<std::shared_ptr<const stPreset>> tPresets;
    std::vector<stMatrices> tMatrices;
    std::string sSignature;
    std::string sFond;  // the part of the signature every preset depends on: base and small libraries
};
