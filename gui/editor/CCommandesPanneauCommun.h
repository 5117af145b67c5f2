#pragma once

#include "gui/editor/CCommandesPanneau.h"
#include "gui/toolkit/CInterfaceEffetVst.h"

#include <cstdio>

// What the source files of CCommandesPanneau share (its commands, its menus,
// its texts and files): the control tags, the browser's levels, the name
// length and the information lists. Included by those files only.
namespace panneau_commandes {

// Control tags of the panel's commands and of the controls they touch.
constexpr int kTagPage = 166;
constexpr int kTagTriGroupe = 188;
constexpr int kTagTriBanque = 189;
constexpr int kTagMenuBanque = 193;
constexpr int kTagMenuGroupe = 194;
constexpr int kTagMenuPreset = 195;
constexpr int kTagMenuMatricePanneau = 196;
constexpr int kTagSauvegarde = 199;
constexpr int kTagInformation = 200;
constexpr int kTagNouveauPreset = 201;
constexpr int kTagNomMatrice = 204;
constexpr int kTagNomSequencer = 205;
constexpr int kTagNomPreset = 219;
constexpr int kTagNomEntre = 226;
constexpr int kTagMenuOption = 233;
constexpr int kTagMenuMisc = 234;
constexpr int kTagFermeture = 236;
constexpr int kTagCreeReinit = 237;
constexpr int kTagCreeCopie = 238;
constexpr int kTagEffaceAllSeq = 239;
constexpr int kTagVideSequences = 240;
constexpr int kTagNon = 241;
constexpr int kTagOui = 247;
constexpr int kTagHelp = 252;
constexpr int kTagControleurMidi = 277;
constexpr int kTagAffichageMidi = 279;
constexpr int kTagParametreMidi = 280;
constexpr int kTagMenuMatricePage = 281;
constexpr int kTagMenuSequencer = 282;
constexpr int kTagLed = 283;
constexpr int kDernierTagCommande = 283;
constexpr int kPremierTagCommande = 193;
constexpr int kDernierTag = 298;
// Tree levels of the browser (the facade's level selectors).
constexpr int kNiveauBanque = 8;
constexpr int kNiveauGroupe = 7;

// Every typed name is checked against this length (63 characters at most).
constexpr int kLongueurNom = 64;

// The information lists, in the order the name entry serves their pending
// new values (and the bank build fills them).
using RenommeChamp = char* (CInterfaceEffetVst::*)(char*);
struct stListeInformation {
    int iTag;
    int iChamp;  // grouping field code of the list
    const char* sNouvelleValeur;
    CCommandesPanneau::eAttente eAttente;
    RenommeChamp pRenomme;
};
inline const stListeInformation sListes[CCommandesPanneau::kNombreNouvellesValeurs] = {
    {228, 1, " New Author ..", CCommandesPanneau::kAttenteNouvelAuteur, &CInterfaceEffetVst::ChangeNomAuteur},
    {227, 0, " New Bank ..", CCommandesPanneau::kAttenteNouvelleBanque, &CInterfaceEffetVst::ChangeNomBanque},
    {230, 6, " New Type ..", CCommandesPanneau::kAttenteNouveauType, &CInterfaceEffetVst::ChangeNomType},
    {229, 5, " New Style ..", CCommandesPanneau::kAttenteNouveauGenre, &CInterfaceEffetVst::ChangeNomGenre},
    {231, 4, " New Feeling ..", CCommandesPanneau::kAttenteNouveauFeeling, &CInterfaceEffetVst::ChangeNomFeeling},
    {232, 2, " New Project ..", CCommandesPanneau::kAttenteNouveauProjet, &CInterfaceEffetVst::ChangeNomProjet},
};

// Entry text " " + name, cut to the entry's size.
inline void Titre(char (&s)[CCommandesPanneau::kTailleNom], const char* sNom) {
    std::snprintf(s, sizeof s, " %s", sNom ? sNom : "");
}

}  // namespace panneau_commandes
