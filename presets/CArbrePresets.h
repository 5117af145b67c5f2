#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "presets/GroupesPresets.h"
#include "presets/InfoPreset.h"

// The sorted preset list, its two-level browser tree, the distinct values
// of each information field and the current browser place, with every query
// the editor and the plug-in core make by place. A place is three ints:
// second-level index, top-level index, position. A place the tree does not
// hold resolves to the first entry of the sorted list; resolving never
// changes the tree.
class CArbrePresets {
public:
    // Empties the list, the tree and the value lists; group count and place -1.
    void Vide();
    // The list from the catalogue in ascending number order, without the
    // factory presets while bAfficheUsine is false (not sorted yet).
    void ConstruitListe(const std::map<int, InfoPreset>& catalogue, bool bAfficheUsine);
    // Sorts the list (top-level key, second-level key, name; stable, so equal
    // keys keep number order), rebuilds the tree and the value lists.
    // Answers false for an empty list, after emptying everything and
    // setting the place to -1 (the caller then clears the program's texts).
    bool TriListePresets();
    // One entry changed (a store, a new preset, a preset removed or hidden):
    // the list, the tree and the value lists become what ConstruitListe and
    // TriListePresets would build, for the cost of that entry (a store in
    // a library of ten thousand sorted the whole list again). pNouvelle is
    // the entry as the list now holds it, nullptr when it holds it no
    // longer. False, with nothing changed, for a list that is empty before
    // or after: the caller builds the whole.
    bool ChangeEntree(int iNumero, const InfoPreset* pNouvelle);
    // The list's order, as TriListePresets leaves it: top-level key,
    // second-level key, name, number.
    bool Avant(const InfoPreset& a, const InfoPreset& b) const;
    // Builds the tree from the sorted list; the top-level group count (-1 empty).
    int MiseAJourListeGroupe();
    std::map<int, Groupe1> MiseAJourListeSousGroupe(int iDebut, int iFin) const;
    std::map<int, Preset> MiseAJourListeSousGroupePreset(int iDebut, int iFin) const;

    // The text field of an entry that a grouping field code names; nullptr
    // for a code that names none.
    static const char* Champ(const InfoPreset& info, int iChamp);
    static char* Champ(InfoPreset& info, int iChamp);
    // The key of an entry at a field: its text, "/" for none.
    static const char* Cle(const InfoPreset& info, int iChamp);
    // The field code of a sort-menu index, -1 outside 0..6.
    static int ChampDeMenu(int iMenu);

    // The second-level group (s, t) and its preset p; nullptr when the tree does not hold it.
    const Groupe2* Groupe(int t) const;
    const Groupe1* SousGroupe(int s, int t) const;
    const Preset* PresetA(int s, int t, int p) const;
    // The entry at a place: the place's, else the list's first; nullptr for an empty list.
    const InfoPreset* Resout(int s, int t, int p) const;
    InfoPreset* ResoutModifiable(int s, int t, int p);
    // The run of consecutive list entries of a group: level 8 the top-level
    // group iGroupe, another level the second-level group iGroupe of the
    // current top-level group. False when the tree does not hold it.
    bool Serie(int iNiveau, int iGroupe, int& iDebut, int& iNombre) const;

    // Places a preset number: the current place becomes its place; a number
    // the tree does not hold (negative, or a preset hidden or not in the
    // library) gives the first groups with no position, (0, 0, -1), and
    // (-1, -1, -1) while the list is empty.
    void MiseAJourIndexCourant(int iNumero);
    // For a place with no position (a program the tree does not hold): the
    // group named as the program's own values of the grouping fields (the
    // names its group face shows), so that what is listed and stepped
    // through is that group; when no group bears those names, no
    // second-level group at all (-1, under the top-level group of that name
    // or the first), so that nothing of another group is offered. With
    // bGroupeListe (a program the panel's own change took out of the
    // browser), the first group there instead: the faces then name a group
    // the browser lists, and the menus list it.
    void PlaceGroupeDe(const InfoPreset& info, bool bGroupeListe = false);
    int SelectionPreset(int s, int t, int p) const;
    int RetourneGroupeCourant(int iNiveau) const { return iNiveau == kNiveauHaut ? iPlaceHaut : iPlaceBas; }
    int RetourneTriCourant(int iNiveau) const { return iNiveau == kNiveauHaut ? iChampHaut : iChampBas; }
    int RetourneNombreGroupe(int iNiveau, int t) const;
    int RetourneNombreSousGroupe(int iNiveau, int t) const;
    int RetourneNombrePreset(int iNiveau, int s, int t) const;
    void RetourneNomGroupe(char* sBas, char* sHaut, int s, int t) const;
    // The names of the two groups an entry falls in (as RetourneNomGroupe
    // names a group by its first entry).
    void NomsGroupesDe(const InfoPreset& info, char* sBas, char* sHaut) const;
    void RetourneNomPreset(char* sBas, char* sHaut, char* sNom, int s, int t, int p) const;
    // The information texts at a place; "-" when s or t is negative or the list is empty.
    enum eTexteInfo { kFichier, kTypeUsine, kBanque, kAuteur, kProjet, kGenre, kType, kFeeling, kCreation, kModification, kNom };
    void RetourneTexte(eTexteInfo iTexte, char* sTexte, int s, int t, int p) const;
    // The same text of one information record.
    static void TexteInfo(eTexteInfo iTexte, const InfoPreset& info, char* sTexte);
    int RetourneNbrListeChamp(int iChamp) const;
    void RetourneNomListeChamp(int iChamp, char* sTexte, int iIndex) const;
    // The whole value list of a field, made once for each change of it and
    // shared until the next (an editor's opening takes it, whatever the
    // library's size, without a name copied); empty for no field.
    std::shared_ptr<const std::vector<std::string>> ListeNomsChamp(int iChamp) const;
    int RetourneIndexListeChamp(int iChamp, const char* sTexte) const;
    // 1 when an entry of the list has exactly this bank.
    int BanqueExiste(const char* sBanque) const;

    // Grouping fields (codes): 6 (type) at the second level, 1 (author) at the top.
    int iChampBas = kChampType;
    int iChampHaut = kChampAuteur;
    int iNbSousGroupesCourant = 0;  // second-level count of the current top-level group
    int iNbGroupes = -1;            // top-level group count; -1 for an empty list
    int iPlaceBas = -1, iPlaceHaut = -1, iPosition = -1;
    std::vector<InfoPreset> mListe;
    std::map<int, Groupe2> mArbre;
    std::vector<ChampElement> mChamps[kNbChampsGroupe];  // [kChampAucun] stays empty
    // Counts the changes of each field's value list.
    std::uint64_t tVersionsChamps[kNbChampsGroupe] = {};
    // Counts the changes of the list's order and of the tree (what holds
    // which number where): a reader that took the tree's numbers compares
    // it to know whether they may have changed since.
    std::uint64_t uChangements = 0;

private:
    // The place MiseAJourIndexCourant last found, for which number, in the
    // tree as it was then (its count of changes).
    struct stPlaceTrouvee {
        int iNumero = -1;
        std::uint64_t uChangements = 0;
        int s = 0, t = 0, p = 0, iNbSousGroupes = 0;
    } mPlaceTrouvee;
    // The lists ListeNomsChamp made, and the versions they were made at.
    mutable std::shared_ptr<const std::vector<std::string>> tListesNoms[kNbChampsGroupe];
    mutable std::uint64_t tVersionsListes[kNbChampsGroupe] = {};
    // ChangeEntree's steps on the tree: only the top-level group an entry
    // leaves or joins is built again; the others keep their nodes, their
    // list indices moved past the entry.
    // The top-level group holding list index i and its first index (past
    // the last: the group count and the list's size).
    std::pair<int, int> GroupeDeIndex(int i) const;
    void DecaleIndices(int iDepuis, int d);
    // Top-level groups from iDepuis on take the index d further.
    void DecaleGroupes(int iDepuis, int d);
    // Top-level group t built from the list's entries [iDebut, iFin).
    void ConstruitGroupe(int t, int iDebut, int iFin);
    // Removes list entry i; list entry j was just inserted.
    void RetireEntree(int i);
    void AjouteEntree(int j);
};
