#pragma once

#include <string>

#include "presets/CServicesPresets.h"

// Stand-in for the program preset library until the library's own classes
// are built into the plug-in: the same operation names, the least of their
// behaviour the plug-in object's start-up, state restore and idle timer
// need. Replaced whole by the library class (the plug-in object names its
// library type in one place).
//
// Folders: the user folder is the preferences folder ($XDG_CONFIG_HOME when
// absolute, else $HOME/.config) + "/VORA-lab/VORA 3/User/", created when
// missing. The catalogue holds one preset, number 0, while that folder is
// usable (as the library installs its embedded factory set when no factory
// folder holds one), and nothing when it is not. Preset 0 is a built-in
// program: the defaults with a playable patch.
class CBibliothequeProvisoire {
public:
    explicit CBibliothequeProvisoire(CServicesPresets& services) : mServices(services) {}

    // Folders; answers 1 when the preferences folder was found, 0 when not.
    int LectureRepertoireInstall();
    const std::string& DossierUtilisateur() const { return sUtilisateur; }

    void InitImageDisquePresets();
    int TailleCatalogue() const { return iTailleCatalogue; }
    void MiseAJourIndexCourant(int iNumero);
    // Loads preset iNumero into the current program; 0 on success, 1 when
    // the catalogue has no such preset (the program unchanged).
    int LecturePreset(int iNumero);
    int RechercheNumeroEnCours();
    int RetourneGroupeCourant(int iNiveau) const;
    void ChangeGroupePreset(int s, int t, int p);
    int GetFichierModif() { return 0; }
    // Field-value lists (one per information field) and the current-preset
    // texts they are copied into: the stand-in's lists are empty, so a
    // position is never found and nothing is copied.
    int RetourneNbrListeChamp(int) const { return 0; }
    void RetourneNomListeChamp(int, char* s, int) const {
        if (s != nullptr) s[0] = '\0';
    }
    int RetourneIndexListeChamp(int, const char*) const { return -1; }
    char* ChangeNomBanque(const char* s) { return ChangeTexte(0, s); }
    char* ChangeNomAuteur(const char* s) { return ChangeTexte(1, s); }
    char* ChangeNomProjet(const char* s) { return ChangeTexte(2, s); }
    char* ChangeNomGenre(const char* s) { return ChangeTexte(3, s); }
    char* ChangeNomType(const char* s) { return ChangeTexte(4, s); }
    char* ChangeNomFeeling(const char* s) { return ChangeTexte(5, s); }
    // Writes the built-in preset 0 into a program (its patch and values).
    void ProgrammeUsine0(ParamProgramme_3_0& programme);

private:
    char* ChangeTexte(int i, const char* s);

    CServicesPresets& mServices;
    char sTextes[6][64] = {};
    std::string sUtilisateur;
    int iTailleCatalogue = 0;
    int iPlace[3] = {0, 0, 0};
};
