#include "plugin/CViv3.h"

#include <cstring>
#include <string>

#include "presets/CEchangeBanque.h"

// CViv3: the editor-facing forwarders of the preset libraries (programs,
// matrices, sequences), the bank and preset files and the factory folder.
// A forwarder that may change the current program holds the stored-state
// gate, taken before the library's lock.

namespace {

// Longest path the panel may hand in for a bank file; a longer text (or one
// without its end within this) is refused.
constexpr std::size_t kLongueurCheminMax = 4096;

// A path handed in by the panel as a string; empty when null or unbounded.
std::string CheminBorne(const char* s) {
    if (s == nullptr) return std::string();
    const std::size_t n = strnlen(s, kLongueurCheminMax + 1);
    return n > kLongueurCheminMax ? std::string() : std::string(s, n);
}

}  // namespace

int CViv3::RetourneNombreSousGroupe(int iNiveau, int t) {
    return mBibliotheque.RetourneNombreSousGroupe(iNiveau, t);
}

int CViv3::RetourneNombrePreset(int iNiveau, int s, int t) {
    return mBibliotheque.RetourneNombrePreset(iNiveau, s, t);
}

void CViv3::NouveauPreset(int iReinit) {
    CPorteProgramme::CEcriture e(mPorte);
    mBibliotheque.NouveauPreset(iReinit);
}

int CViv3::EffacePreset(int s, int t, int p) {
    CPorteProgramme::CEcriture e(mPorte);
    return mBibliotheque.EffacePreset(s, t, p);
}

int CViv3::EffaceBanque(int iNiveau, int iGroupe) {
    CPorteProgramme::CEcriture e(mPorte);
    return mBibliotheque.EffaceBanque(iNiveau, iGroupe);
}

void CViv3::ChangementUsine() {
    CPorteProgramme::CEcriture e(mPorte);
    mBibliotheque.ChangementUsine();
}

int CViv3::ChangeAllNomGroupe(int iNiveau, char* sNom) {
    CPorteProgramme::CEcriture e(mPorte);
    return mBibliotheque.ChangeAllNomGroupe(iNiveau, sNom);
}

char* CViv3::ChangeNomPreset(char* s) {
    CPorteProgramme::CEcriture e(mPorte);
    return mBibliotheque.ChangeNomPreset(s);
}

void CViv3::ChangePreset(int p) {
    CPorteProgramme::CEcriture e(mPorte);
    mBibliotheque.ChangePreset(p);
}

void CViv3::ChangeGroupePreset(int s, int t, int p) {
    CPorteProgramme::CEcriture e(mPorte);
    mBibliotheque.ChangeGroupePreset(s, t, p);
}

void CViv3::InitImageDisqueRecherchePreset() {
    // A rescan writes nothing of the block the audio thread reads.
    CPorteProgramme::CLecture e(mPorte);
    mBibliotheque.InitImageDisqueRecherchePreset();
}

char* CViv3::ChangeNomBanque(char* s) {
    CPorteProgramme::CEcriture e(mPorte);
    return mBibliotheque.ChangeNomBanque(s);
}

char* CViv3::ChangeNomAuteur(char* s) {
    CPorteProgramme::CEcriture e(mPorte);
    return mBibliotheque.ChangeNomAuteur(s);
}

char* CViv3::ChangeNomProjet(char* s) {
    CPorteProgramme::CEcriture e(mPorte);
    return mBibliotheque.ChangeNomProjet(s);
}

char* CViv3::ChangeNomGenre(char* s) {
    CPorteProgramme::CEcriture e(mPorte);
    return mBibliotheque.ChangeNomGenre(s);
}

char* CViv3::ChangeNomType(char* s) {
    CPorteProgramme::CEcriture e(mPorte);
    return mBibliotheque.ChangeNomType(s);
}

char* CViv3::ChangeNomFeeling(char* s) {
    CPorteProgramme::CEcriture e(mPorte);
    return mBibliotheque.ChangeNomFeeling(s);
}

int CViv3::ChangeNomPresetMatrice(char* sNom) {
    CPorteProgramme::CEcriture e(mPorte);
    return mPresetsMatrice.ChangeNomPreset(sNom);
}

int CViv3::NouveauPresetMatrice(int iReinit) {
    CPorteProgramme::CEcriture e(mPorte);
    return mPresetsMatrice.NouveauPreset(iReinit);
}

int CViv3::EcriturePresetMatrice(int iReinit, int iNouveau) {
    CPorteProgramme::CEcriture e(mPorte);
    return mPresetsMatrice.EcriturePreset(iReinit, iNouveau);
}

void CViv3::ChangePresetMatrice(int m) {
    CPorteProgramme::CEcriture e(mPorte);
    mPresetsMatrice.ChangePreset(m);
}

int CViv3::EffacePresetMatrice(int m) {
    CPorteProgramme::CEcriture e(mPorte);
    return mPresetsMatrice.EffacePreset(m);
}

char* CViv3::RetourneNomPresetSequencer(char* sNom, int m) {
    return mPresetsSequencer.RetourneNomPreset(sNom, m);
}

int CViv3::ChangeNomPresetSequencer(char* sNom) {
    CPorteProgramme::CEcriture e(mPorte);
    return mPresetsSequencer.ChangeNomPreset(sNom);
}

int CViv3::NouveauPresetSequencer(int iReinit) {
    CPorteProgramme::CEcriture e(mPorte);
    return mPresetsSequencer.NouveauPreset(iReinit);
}

int CViv3::EcriturePresetSequencer(int iReinit, int iNouveau) {
    CPorteProgramme::CEcriture e(mPorte);
    return mPresetsSequencer.EcriturePreset(iReinit, iNouveau);
}

void CViv3::ChangePresetSequencer(int m) {
    CPorteProgramme::CEcriture e(mPorte);
    mPresetsSequencer.ChangePreset(m);
}

int CViv3::EffacePresetSequencer(int m) {
    CPorteProgramme::CEcriture e(mPorte);
    return mPresetsSequencer.EffacePreset(m);
}

void CViv3::RandomPresetSequencer() {
    CPorteProgramme::CEcriture e(mPorte);
    mPresetsSequencer.RandomPresetSequencer();
}

void CViv3::RetourneNomPreset(char* sBas, char* sHaut, char* sNom, int s, int t, int p) {
    // A null buffer is written into a scratch buffer instead.
    char tBas[64], tHaut[64], tNom[64];
    mBibliotheque.RetourneNomPreset(sBas != nullptr ? sBas : tBas, sHaut != nullptr ? sHaut : tHaut,
                                    sNom != nullptr ? sNom : tNom, s, t, p);
}

void CViv3::RetourneNomGroupe(char* sBas, char* sHaut, int s, int t) {
    char tBas[64], tHaut[64];
    mBibliotheque.RetourneNomGroupe(sBas != nullptr ? sBas : tBas, sHaut != nullptr ? sHaut : tHaut, s, t);
}

void CViv3::RetourneNomListeChamp(int iChamp, char* sTexte, int iIndex) {
    if (sTexte != nullptr) mBibliotheque.RetourneNomListeChamp(iChamp, sTexte, iIndex);
}

int CViv3::ImportBanque(char* sChemin) {
    CPorteProgramme::CEcriture ecriture(mPorte);
    const std::string s = CheminBorne(sChemin);
    if (s.empty()) return 0;
    int iTotal = 0;
    const int iPublies = CEchangeBanque::ImportBanque(mBibliotheque, s, &iTotal);
    // A preset of the file left out (a full disk midway) fails the import
    // as a whole for the editor, which shows it; the others stay imported.
    return iPublies < iTotal ? -1 : iPublies;
}

int CViv3::ExportBanque(char* sChemin, char* sBanque) {
    CPorteProgramme::CEcriture ecriture(mPorte);
    const std::string s = CheminBorne(sChemin);
    if (s.empty()) return -1;
    int iTotal = 0;
    const int iEcrits = CEchangeBanque::ExportBanque(mBibliotheque, s, sBanque, &iTotal);
    // A preset of the bank left out (its files unreadable) fails the export
    // for the editor, which shows it.
    return iEcrits < iTotal ? -1 : iEcrits;
}

int CViv3::ExportPreset(char* sChemin, char* sBanque) {
    CPorteProgramme::CEcriture ecriture(mPorte);
    const std::string s = CheminBorne(sChemin);
    return s.empty() ? -1 : CEchangeBanque::ExportPreset(mBibliotheque, s, sBanque);
}

const char* CViv3::GetPtInstall() {
    sPtInstall = mBibliotheque.GetPtInstall();
    return sPtInstall.c_str();
}
