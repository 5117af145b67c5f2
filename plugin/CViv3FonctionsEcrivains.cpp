#include "plugin/CViv3FonctionsEcrivains.h"

#include "platform/vst/ChainesVst.h"

namespace {

// The calling thread's mode and its first writer held up.
struct stAttente {
    int iMode = CViv3Fonctions::kDossierAttendu;
    int iGenre = -1;
    std::string sTexte;
};
thread_local stAttente tAttente;

}  // namespace

void CViv3FonctionsEcrivains::AttenteDossier(int iMode) {
    // A mode this side does not know is the writers' own wait.
    tAttente.iMode = iMode == kDossierEssaye || iMode == kDossierDernierEssai ? iMode : kDossierAttendu;
    tAttente.iGenre = -1;
    tAttente.sTexte.clear();
}

int CViv3FonctionsEcrivains::EcrivainEnAttente(char* sTexte, int iTaille) {
    // A long text is cut between two characters.
    if (sTexte != nullptr && iTaille > 0) vst::CopieBornee(sTexte, tAttente.sTexte.c_str(), iTaille);
    return tAttente.iGenre;
}

int CViv3FonctionsEcrivains::ModeDossier() { return tAttente.iMode; }

void CViv3FonctionsEcrivains::NoteEnAttente(int iGenre, const std::string& sTexte) {
    if (tAttente.iGenre >= 0) return;
    tAttente.iGenre = iGenre;
    tAttente.sTexte = sTexte;
}
