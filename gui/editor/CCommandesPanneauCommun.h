#pragma once

#include "gui/editor/CCommandesPanneau.h"
#include "gui/toolkit/CInterfaceEffetVst.h"
#include "plugin/IndexParametres.h"

#include <cstdio>

// What the source files of CCommandesPanneau share (its commands, its
// overlays, its menus, its texts and files): the control tags, the browser's
// levels, the name length and the information lists. Included by those files
// only.
namespace panneau_commandes {

// Control tags of the panel's commands and of the controls they touch.
constexpr int kTagPage = SELECT_AFFICHAGE;
constexpr int kTagTriGroupe = TRI_NIVEAU2;
constexpr int kTagTriBanque = TRI_NIVEAU1;
constexpr int kTagMenuBanque = MENU_BANQUE;
constexpr int kTagMenuGroupe = MENU_GROUPE;
constexpr int kTagMenuPreset = MENU_PRESET;
constexpr int kTagMenuMatricePanneau = MENU_MATRICE_PANNEAU;
constexpr int kTagSauvegarde = SAUVEGARDE;
constexpr int kTagInformation = NOUVEAU_PRESET;
constexpr int kTagNouveauPreset = CREE_PRESET;
constexpr int kTagNomMatrice = NOM_PRESET_MATRICE;
constexpr int kTagNomSequencer = NOM_PRESET_SEQUENCER;
constexpr int kTagNomPreset = COURANT_NOM;
constexpr int kTagNomEntre = NOM_ENTRE;
constexpr int kTagMenuOption = MENU_OPTION;
constexpr int kTagMenuMisc = MENU_MISC;
constexpr int kTagFermeture = FERMETURE;
constexpr int kTagCreeReinit = CREE_REINIT;
constexpr int kTagCreeCopie = CREE_COPIE;
constexpr int kTagEffaceAllSeq = EFFACE_ALL_SEQ;
constexpr int kTagVideSequences = VIDE_SEQUENCES;
constexpr int kTagNon = BOUTON_NON;
constexpr int kTagOui = BOUTON_OUI;
constexpr int kTagHelp = BOUTON_AIDE;
constexpr int kTagControleurMidi = CONTROLEUR_MIDI;
constexpr int kTagAffichageMidi = AFFICHAGE_MIDI;
constexpr int kTagParametreMidi = PARAMETRE_MIDI;
constexpr int kTagMenuMatricePage = MENU_MATRICE_PAGE;
constexpr int kTagMenuSequencer = MENU_SEQUENCER;
constexpr int kTagLed = BOUTON_LED;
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
// The index by which an information list asks for the value of its field
// in the preset the program claims (CFonctionsVST::RetourneNomListeChamp).
constexpr int kValeurDuPreset = -1;
// From a list's tag to the tag of the current-preset text of its field.
constexpr int kEcartTexteCourant = LISTE_BANQUE - COURANT_BANQUE;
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
