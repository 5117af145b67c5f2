#pragma once

#include "gui/toolkit/CInterfaceEffetVst.h"
#include "plugin/CViv3Fonctions.h"

// The instrument's facade: the panel's one road to the plug-in object. It
// keeps every operation of the toolkit's facade as it is and adds one
// forward for each operation the instrument's extension interface adds:
// the options and default-settings files, the typed value's end of edit,
// the matrix and sequencer preset libraries, the factory folder, the random
// sequence and the clearing of the sequence. Each passes its arguments
// unchanged and hands back the plug-in's answer unchanged.
//
// Made by the editor when its window opens, over the plug-in object seen as
// its extension interface (which is also the base facade's plug-in); not
// owning it. Checks nothing: a facade over null holds null and may not be
// called. Called on the editor's thread only. The operations stand in the
// extension interface's order, after the base's; new ones go at the end.
class CViv3Interface : public CInterfaceEffetVst {
public:
    explicit CViv3Interface(CViv3Fonctions* pPlugin);
    ~CViv3Interface() override {}

    // Settings files of the user folder (no caller on the panel).
    virtual void EcritureOptions();
    virtual void LectureOptions();
    virtual void setParameterAutomatedTexte(int iIndex, char* sTexte);
    virtual int LectureFichierDefaut();
    virtual void EcritureFichierDefaut();

    // Matrix presets.
    virtual char* RetourneNomPresetMatrice(char* sNom, int m);
    virtual int RetourneNombrePresetMatrice();
    virtual int RetourneUsineMatriceCourant();
    virtual int RetournePresetMatriceCourant();
    virtual int ChangeNomPresetMatrice(char* sNom);
    virtual int NouveauPresetMatrice(int iReinit);
    virtual int EcriturePresetMatrice(int iReinit, int iNouveau);
    virtual void ChangePresetMatrice(int m);
    virtual int EffacePresetMatrice(int m);
    virtual const char* GetPtInstall();

    // Sequencer presets and the sequence.
    virtual char* RetourneNomPresetSequencer(char* sNom, int m);
    virtual int RetourneNombrePresetSequencer();
    virtual int RetourneUsineSequencerCourant();
    virtual int RetournePresetSequencerCourant();
    virtual int ChangeNomPresetSequencer(char* sNom);
    virtual int NouveauPresetSequencer(int iReinit);
    virtual int EcriturePresetSequencer(int iReinit, int iNouveau);
    virtual void ChangePresetSequencer(int m);
    virtual int EffacePresetSequencer(int m);
    virtual void RandomPresetSequencer();
    virtual void EffaceAllSeq(int iMode);
    virtual std::shared_ptr<const std::vector<std::string>> ListeNomsChamp(int iChamp);

    // The failures of the writers the panel started: their count and the
    // last one's text and kind.
    virtual unsigned RetourneNombreEchecs();
    virtual int RetourneEchec(char* sTexte, int iTaille);
    // Why a bank or group delete would delete nothing (empty text: it may).
    virtual int RefusEffaceBanque(int iNiveau, int iGroupe, char* sTexte, int iTaille);
    // How the writers the panel's thread starts meet the user folder held
    // elsewhere, and the first one held up (CViv3Fonctions::AttenteDossier).
    virtual void AttenteDossier(int iMode);
    virtual int EcrivainEnAttente(char* sTexte, int iTaille);
    // Which preset a confirmed writer acts on: at a browser place, or (p
    // negative) the one the current program claims.
    virtual int RetourneIdentitePreset(int s, int t, int p, std::uint64_t* pCle);

private:
    CViv3Fonctions* const pViv3;
};
