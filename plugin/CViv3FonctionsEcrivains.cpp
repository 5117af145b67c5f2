#include "plugin/CViv3FonctionsEcrivains.h"

#include "platform/vst/ChainesVst.h"
#include "plugin/CTourFace.h"
#include "plugin/CViv3.h"
#include "presets/COriginePreset.h"

#include <cstring>

namespace {

// The calling thread's mode and its first writer held up.
struct stAttente {
    int iMode = CViv3Fonctions::kDossierAttendu;
    int iGenre = -1;
    std::string sTexte;
};
thread_local stAttente tAttente;

// A preset's key as the panel's writers compare it: its number, its
// identity stamp, its creation date and its factory flag (none of which a
// rename of its texts changes).
std::uint64_t ClePreset(const InfoPreset& info) {
    const std::string sCreation(info.sDateCreation, strnlen(info.sDateCreation, sizeof info.sDateCreation));
    std::uint64_t h = COriginePreset::EmpreinteTexte(sCreation);
    for (const int i : {info.iNumeroPreset, info.iIdentite, info.iUsine})
        h = COriginePreset::PoursuitEmpreinte(h, reinterpret_cast<const unsigned char*>(&i), sizeof i);
    return h;
}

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

int CViv3FonctionsEcrivains::RetourneIdentitePreset(int s, int t, int p, std::uint64_t* pCle) {
    if (pCle != nullptr) *pCle = 0;
    // Only the plug-in object holds a library and a program.
    auto* v = dynamic_cast<CViv3*>(this);
    if (v == nullptr) return -1;
    InfoPreset info{};
    if (p < 0) {
        // As the panel reads the program's other texts: under a reading turn.
        CTourFace lecture(*v);
        info = v->ProgrammeCourant().mInfo;
    } else {
        CBibliothequePresets& b = v->Bibliotheque();
        CBibliothequePresets::tGarde verrou(b.Verrou());
        const Preset* x = b.Arbre().PresetA(s, t, p);
        const std::vector<InfoPreset>& liste = b.Arbre().mListe;
        if (x == nullptr || x->iIndexListe < 0 || static_cast<std::size_t>(x->iIndexListe) >= liste.size()) return -1;
        info = liste[static_cast<std::size_t>(x->iIndexListe)];
        // Only a user preset is a writer's to delete.
        if (info.iUsine != 0) return -1;
    }
    if (info.iNumeroPreset < 0) return -1;
    if (pCle != nullptr) *pCle = ClePreset(info);
    return info.iNumeroPreset;
}
