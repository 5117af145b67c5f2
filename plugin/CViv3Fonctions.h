#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "plugin/CFonctionsVST.h"

// The instrument's extension of the editor-facing interface: the options and
// default-settings files, the matrix and sequencer preset libraries, random
// and cleared sequences, the editor's idle. No data; its operations follow those of
// CFonctionsVST in a fixed order (new ones only at the end).
class CViv3Fonctions : public CFonctionsVST {
public:
    ~CViv3Fonctions() override {}

    // Settings files of the user folder.
    virtual void EcritureOptions() = 0;
    virtual void LectureOptions() = 0;
    // A typed value's edit is over: the direct-call state back to the host's.
    virtual void setParameterAutomatedTexte(int iIndex, char* sTexte) = 0;
    // 1 when the default-settings file was read.
    virtual int LectureFichierDefaut() = 0;
    virtual void EcritureFichierDefaut() = 0;

    // Matrix presets (catalogue entry m, counted from 0). The writers
    // (rename, new, store, delete) answer 0 when the files were written and
    // 1 when nothing was stored (a read-only or full folder, a failed write,
    // a factory number): the program and the catalogue are then as before.
    virtual char* RetourneNomPresetMatrice(char* sNom, int m) = 0;
    virtual int RetourneNombrePresetMatrice() = 0;
    virtual int RetourneUsineMatriceCourant() = 0;
    virtual int RetournePresetMatriceCourant() = 0;
    virtual int ChangeNomPresetMatrice(char* sNom) = 0;
    virtual int NouveauPresetMatrice(int iReinit) = 0;
    virtual int EcriturePresetMatrice(int iReinit, int iNouveau) = 0;
    virtual void ChangePresetMatrice(int m) = 0;
    virtual int EffacePresetMatrice(int m) = 0;
    // The factory folder, where the bank file dialogs start.
    virtual const char* GetPtInstall() = 0;

    // Sequencer presets; the writers answer as the matrix ones.
    virtual char* RetourneNomPresetSequencer(char* sNom, int m) = 0;
    virtual int RetourneNombrePresetSequencer() = 0;
    virtual int RetourneUsineSequencerCourant() = 0;
    virtual int RetournePresetSequencerCourant() = 0;
    virtual int ChangeNomPresetSequencer(char* sNom) = 0;
    virtual int NouveauPresetSequencer(int iReinit) = 0;
    virtual int EcriturePresetSequencer(int iReinit, int iNouveau) = 0;
    virtual void ChangePresetSequencer(int m) = 0;
    virtual int EffacePresetSequencer(int m) = 0;
    virtual void RandomPresetSequencer() = 0;
    // Clears the sequencer's rows (the mode chooses which).
    virtual void EffaceAllSeq(int iMode) = 0;

    // The editor's idle, on the editor's thread: the redraw request, the
    // meter, the sequencer display and its values at the current step.
    virtual void IdleFunction() = 0;
    // The applied-state generation: a count the plug-in raises each time a
    // change of the current program has been applied where it plays (the
    // re-application after a loaded preset, a program change, a state),
    // whichever thread applied it. The editor's idle compares it with the
    // count it saw last and, when it moved, computes every text it shows
    // (browser faces, ticks, names) from the applied state again.
    virtual unsigned RetourneGenerationAppliquee() = 0;

    // The failures of the file writers the panel starts (program presets:
    // store, new, rename, delete; matrix and sequencer presets; bank files;
    // settings). A count raised at each failure, and the last one's text,
    // "<why>: <what> failed (<file>)" (at most iTaille bytes with its end),
    // with the kind of writer (eGenreEchec) as the answer; -1 before any.
    // A host's state that loads damaged or corrected is told the same way
    // (kEchecEtat), with what happened to it.
    enum eGenreEchec { kEchecProgrammes, kEchecMatrices, kEchecSequences, kEchecReglages, kEchecEtat, kNombreGenresEchec };
    virtual unsigned RetourneNombreEchecs() = 0;
    virtual int RetourneEchec(char* sTexte, int iTaille) = 0;

    // Why EffaceBanque would delete nothing, asked before any confirmation:
    // non-zero with the musician's text in sTexte (iTaille bytes), 0 with
    // an empty text for a group that holds a user preset.
    virtual int RefusEffaceBanque(int /*iNiveau*/, int /*iGroupe*/, char* sTexte, int iTaille) {
        if (sTexte != nullptr && iTaille > 0) sTexte[0] = '\0';
        return 0;
    }

    // An information field's whole value list at once, as
    // RetourneNomListeChamp names its entries (the plug-in shares the list
    // it keeps until the field changes). Last of the operations: those
    // before keep their places.
    virtual std::shared_ptr<const std::vector<std::string>> ListeNomsChamp(int iChamp) {
        auto l = std::make_shared<std::vector<std::string>>();
        const int n = RetourneNbrListeChamp(iChamp);
        for (int i = 0; i < n; ++i) {
            char s[64] = {};
            RetourneNomListeChamp(iChamp, s, i);
            l->emplace_back(s);
        }
        return l;
    }

    // How the writers the calling thread starts from here on meet the user
    // folder while another program or instance holds it (eAttenteDossier):
    // kDossierAttendu, each waits a moment, then writes nothing and says so
    // on the message line (the writers' own way, for every thread);
    // kDossierEssaye, each only tries it and, finding it held, writes
    // nothing and says nothing: EcrivainEnAttente tells so, and the panel
    // starts it again at a later idle; kDossierDernierEssai, each only tries
    // it and, finding it held, says so as after the wait. Setting a mode
    // forgets what EcrivainEnAttente told. The panel's window never waits
    // for another process: it tries, and tries again.
    enum eAttenteDossier { kDossierAttendu, kDossierEssaye, kDossierDernierEssai };
    virtual void AttenteDossier(int /*iMode*/) {}
    // Since the calling thread's last AttenteDossier: -1 when no writer
    // found the folder held under kDossierEssaye; else the first one's kind
    // (eGenreEchec), with the text that says it waits in sTexte (iTaille
    // bytes at most, ended; empty for -1).
    virtual int EcrivainEnAttente(char* sTexte, int iTaille) {
        if (sTexte != nullptr && iTaille > 0) sTexte[0] = '\0';
        return -1;
    }

    // Which preset a writer the musician confirmed acts on, asked when it
    // is confirmed and again when it runs (it may wait for the user folder
    // meanwhile, and the browser change under it): with p at 0 or above
    // the user preset the browser lists at (s, t, p), with p negative the
    // preset the current program claims. Answers its number (-1 for none:
    // no user preset at the place, a program that claims no number), with
    // in *pCle a key of that preset that a rename of its texts keeps and
    // anything else that makes it another preset changes (its number taken
    // again, the program of another preset loaded); 0 with -1.
    virtual int RetourneIdentitePreset(int /*s*/, int /*t*/, int /*p*/, std::uint64_t* pCle) {
        if (pCle != nullptr) *pCle = 0;
        return -1;
    }
};
