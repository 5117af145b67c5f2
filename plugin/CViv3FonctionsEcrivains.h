#pragma once

#include <string>

#include "plugin/CViv3Fonctions.h"

// The plug-in's side of how the panel's writers meet the user folder while
// another program or instance holds it (CViv3Fonctions::AttenteDossier):
// the calling thread's mode, and the first writer that found the folder
// held while the mode only tries it. The mode is the thread's, not the
// instance's: a host's thread keeps the writers' own wait whatever the
// panel's thread asked, and the panel sets it around its own calls only.
class CViv3FonctionsEcrivains : public CViv3Fonctions {
public:
    void AttenteDossier(int iMode) override;
    int EcrivainEnAttente(char* sTexte, int iTaille) override;
    // Read from the plug-in object's library (the browser's list) or its
    // current program (under a reading turn of the face).
    int RetourneIdentitePreset(int s, int t, int p, std::uint64_t* pCle) override;

protected:
    // The calling thread's mode (kDossierAttendu unless it set another).
    static int ModeDossier();
    // A writer of kind iGenre found the folder held under kDossierEssaye;
    // sTexte says that it waits. The first one since the mode was set is
    // the one told.
    static void NoteEnAttente(int iGenre, const std::string& sTexte);
};
