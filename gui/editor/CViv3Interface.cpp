/*
 * Forwards each of the instrument's extra plug-in operations to the CViv3Fonctions pointer kept at
 * construction, passing arguments through and returning the plug-in's answer as is. Nothing is
 * checked or cached, so every call reaches the plug-in at once and in the caller's order;
 * CEcrivainsEnAttente relies on that when it brackets a writer between two AttenteDossier calls
 * and reads EcrivainEnAttente in between.
 */
#include "gui/editor/CViv3Interface.h"

// The same pointer feeds the base facade and pViv3, so base operations and these forwards reach
// one plug-in object.
CViv3Interface::CViv3Interface(CViv3Fonctions* pPlugin) : CInterfaceEffetVst(pPlugin), pViv3(pPlugin) {}

void CViv3Interface::EcritureOptions() { pViv3->EcritureOptions(); }
void CViv3Interface::LectureOptions() { pViv3->LectureOptions(); }
void CViv3Interface::setParameterAutomatedTexte(int i, char* s) { pViv3->setParameterAutomatedTexte(i, s); }
int CViv3Interface::LectureFichierDefaut() { return pViv3->LectureFichierDefaut(); }
void CViv3Interface::EcritureFichierDefaut() { pViv3->EcritureFichierDefaut(); }

// The caller's buffer goes in and the plug-in's returned pointer comes back unchanged; whether it
// is that same buffer is up to the plug-in.
char* CViv3Interface::RetourneNomPresetMatrice(char* s, int m) { return pViv3->RetourneNomPresetMatrice(s, m); }
int CViv3Interface::RetourneNombrePresetMatrice() { return pViv3->RetourneNombrePresetMatrice(); }
int CViv3Interface::RetourneUsineMatriceCourant() { return pViv3->RetourneUsineMatriceCourant(); }
int CViv3Interface::RetournePresetMatriceCourant() { return pViv3->RetournePresetMatriceCourant(); }
int CViv3Interface::ChangeNomPresetMatrice(char* s) { return pViv3->ChangeNomPresetMatrice(s); }
int CViv3Interface::NouveauPresetMatrice(int r) { return pViv3->NouveauPresetMatrice(r); }
int CViv3Interface::EcriturePresetMatrice(int r, int n) { return pViv3->EcriturePresetMatrice(r, n); }
void CViv3Interface::ChangePresetMatrice(int m) { pViv3->ChangePresetMatrice(m); }
int CViv3Interface::EffacePresetMatrice(int m) { return pViv3->EffacePresetMatrice(m); }
const char* CViv3Interface::GetPtInstall() { return pViv3->GetPtInstall(); }

char* CViv3Interface::RetourneNomPresetSequencer(char* s, int m) { return pViv3->RetourneNomPresetSequencer(s, m); }
int CViv3Interface::RetourneNombrePresetSequencer() { return pViv3->RetourneNombrePresetSequencer(); }
int CViv3Interface::RetourneUsineSequencerCourant() { return pViv3->RetourneUsineSequencerCourant(); }
int CViv3Interface::RetournePresetSequencerCourant() { return pViv3->RetournePresetSequencerCourant(); }
int CViv3Interface::ChangeNomPresetSequencer(char* s) { return pViv3->ChangeNomPresetSequencer(s); }
int CViv3Interface::NouveauPresetSequencer(int r) { return pViv3->NouveauPresetSequencer(r); }
int CViv3Interface::EcriturePresetSequencer(int r, int n) { return pViv3->EcriturePresetSequencer(r, n); }
void CViv3Interface::ChangePresetSequencer(int m) { pViv3->ChangePresetSequencer(m); }
int CViv3Interface::EffacePresetSequencer(int m) { return pViv3->EffacePresetSequencer(m); }
void CViv3Interface::RandomPresetSequencer() { pViv3->RandomPresetSequencer(); }
void CViv3Interface::EffaceAllSeq(int iMode) { pViv3->EffaceAllSeq(iMode); }
// The shared pointer is handed back as the plug-in made it, so the caller shares ownership of that
// list rather than getting a copy.
std::shared_ptr<const std::vector<std::string>> CViv3Interface::ListeNomsChamp(int iChamp) {
    return pViv3->ListeNomsChamp(iChamp);
}
unsigned CViv3Interface::RetourneNombreEchecs() { return pViv3->RetourneNombreEchecs(); }
int CViv3Interface::RetourneEchec(char* sTexte, int iTaille) { return pViv3->RetourneEchec(sTexte, iTaille); }
int CViv3Interface::RefusEffaceBanque(int iNiveau, int iGroupe, char* sTexte, int iTaille) {
    return pViv3->RefusEffaceBanque(iNiveau, iGroupe, sTexte, iTaille);
}
void CViv3Interface::AttenteDossier(int iMode) { pViv3->AttenteDossier(iMode); }
int CViv3Interface::EcrivainEnAttente(char* sTexte, int iTaille) { return pViv3->EcrivainEnAttente(sTexte, iTaille); }

// The key pointer is passed straight through; whatever the plug-in stores through it lands in the
// caller's variable.
int CViv3Interface::RetourneIdentitePreset(int s, int t, int p, std::uint64_t* pCle) {
    return pViv3->RetourneIdentitePreset(s, t, p, pCle);
}
