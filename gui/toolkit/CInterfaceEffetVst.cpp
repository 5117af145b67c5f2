/*
 * Implements the facade's operations, almost all as one-line calls to the plug-in interface held
 * in pFonctions that pass the arguments through and hand back the answer. ReponseOuDefaut lets
 * IndiqueBoutons and NoteOnOff compile whether the plug-in's matching operation returns a value or
 * void, answering a chosen fallback in the void case. getMultiParameter, getHost and getKnobMode
 * shape their answers here rather than passing them on. The only state is the plug-in pointer, set
 * at construction and never reassigned.
 */
#include "gui/toolkit/CInterfaceEffetVst.h"

#include <type_traits>

namespace {

// Host parameters are 0..151; the mouse report names the parameter under the
// mouse only for them.
constexpr int kNombreParametresHote = 152;

// The answer of a plug-in operation that may answer nothing: its int, or the
// given one when it returns void (a template, so that only the branch that
// fits the operation's signature is compiled).
template <class FAppel>
int ReponseOuDefaut(FAppel&& appel, int iDefaut) {
    // decltype(appel()) depends on the template parameter FAppel, so the branch not taken is
    // discarded; a void operation therefore never reaches the static_cast below.
    if constexpr (std::is_void_v<decltype(appel())>) {
        appel();
        return iDefaut;
    } else {
        // A non-void answer is converted to int as it is, so a bool true becomes 1 and the
        // fallback is ignored.
        return static_cast<int>(appel());
    }
}

}  // namespace

// From here on, a forward passes the same arguments in the same order and returns the plug-in's
// answer unchanged, unless its comment says otherwise.
void CInterfaceEffetVst::setParameter(int i, float v) { pFonctions->setParameter(i, v); }
void CInterfaceEffetVst::setParameterAutomated(int i, float v) { pFonctions->setParameterAutomated(i, v); }
float CInterfaceEffetVst::getParameter(int i) { return pFonctions->getParameter(i); }

// Single-valued by construction: bMultiple is set to false on every call, whatever the index, and
// fValeur is the plain parameter value.
void CInterfaceEffetVst::getMultiParameter(int i, float& fValeur, bool& bMultiple) {
    bMultiple = false;
    fValeur = pFonctions->getParameter(i);
}

float CInterfaceEffetVst::getEtatLed(int i) { return pFonctions->GetEtatLed(i); }
void CInterfaceEffetVst::setEtatLed(int i, float v) { pFonctions->SetEtatLed(i, v); }
int CInterfaceEffetVst::GetNbrVoiesEntreeSortie(int s) { return pFonctions->GetNbrVoiesEntreeSortie(s); }

// The fallback is only used when the plug-in's report returns void. Worked cases: tag 151 gives
// 151, tag 152 gives -1 and tag -1 gives -1, because the host range is 0 to 151.
int CInterfaceEffetVst::IndiqueBoutons(int iBoutons, int iTag) {
    // The plug-in's report may answer nothing; the answer is then the one it
    // is defined to give: the tag of a host parameter, else -1.
    return ReponseOuDefaut([&] { return pFonctions->IndiqueBoutons(iBoutons, iTag); },
                           iTag >= 0 && iTag < kNombreParametresHote ? iTag : -1);
}

void CInterfaceEffetVst::SetProgramEnCours(int v) { pFonctions->SetProgramEnCours(v); }
float CInterfaceEffetVst::RetourneIncrementMolette() { return pFonctions->RetourneIncrementMolette(); }
int CInterfaceEffetVst::RetourneModeDualKnob() { return pFonctions->RetourneModeDualKnob(); }
int CInterfaceEffetVst::RetourneIndexEnCours() { return pFonctions->RetourneIndexEnCours(); }

// The velocity, the third argument and the button word are passed to TraitEvenement in the order
// received, after the note.
int CInterfaceEffetVst::NoteOnOff(int iNote, int iVelocite, int iTroisieme, int iBoutons) {
    // The plug-in's note entry may answer nothing: it then always means 0.
    return ReponseOuDefaut([&] { return pFonctions->TraitEvenement(iNote, iVelocite, iTroisieme, iBoutons); }, 0);
}

void CInterfaceEffetVst::SetMatriceFloat(int id, float* p, int n) { pFonctions->SetMatriceFloat(id, p, n); }
void CInterfaceEffetVst::GetMatriceFloat(int id, float* p, int n) { pFonctions->GetMatriceFloat(id, p, n); }
// The pointer is the plug-in's own and is returned as is; nothing is copied here, so the text
// lasts only as long as the plug-in keeps it.
char* CInterfaceEffetVst::ParamName(int i, int m) { return pFonctions->ParamName(i, m); }
char* CInterfaceEffetVst::ParamToValue(int i) { return pFonctions->ParamToValue(i); }
char* CInterfaceEffetVst::ParamToUnit(int i) { return pFonctions->ParamToUnit(i); }
void CInterfaceEffetVst::MiseAJourTableValeurDefaut(int e) { pFonctions->MiseAJourTableValeurDefaut(e); }
void CInterfaceEffetVst::SetValeurDefaut(int i, float v) { pFonctions->SetValeurDefaut(i, v); }
float CInterfaceEffetVst::GetValeurDefaut(int i) { return pFonctions->GetValeurDefaut(i); }
int CInterfaceEffetVst::GetTypeComposantGraphique(int i) { return pFonctions->GetTypeComposantGraphique(i); }

// The preset browser and library operations are pure forwards; their counts, names and status
// codes are the plug-in's.
int CInterfaceEffetVst::RetourneUseFactory() { return pFonctions->RetourneUseFactory(); }
int CInterfaceEffetVst::RetourneTriCourant(int n) { return pFonctions->RetourneTriCourant(n); }
int CInterfaceEffetVst::RetourneGroupeCourant(int n) { return pFonctions->RetourneGroupeCourant(n); }
int CInterfaceEffetVst::RetourneUsineCourant() { return pFonctions->RetourneUsineCourant(); }
int CInterfaceEffetVst::RetournePresetCourant() { return pFonctions->RetournePresetCourant(); }
int CInterfaceEffetVst::RetourneNombreGroupe(int n, int g) { return pFonctions->RetourneNombreGroupe(n, g); }
int CInterfaceEffetVst::RetourneNombreSousGroupe(int n, int g) { return pFonctions->RetourneNombreSousGroupe(n, g); }
int CInterfaceEffetVst::RetourneNombrePreset(int n, int g, int sg) {
    return pFonctions->RetourneNombrePreset(n, g, sg);
}
void CInterfaceEffetVst::RetourneNomPreset(char* sBas, char* sHaut, char* sNom, int s, int t, int p) {
    pFonctions->RetourneNomPreset(sBas, sHaut, sNom, s, t, p);
}
void CInterfaceEffetVst::RetourneNomGroupe(char* sBas, char* sHaut, int s, int t) {
    pFonctions->RetourneNomGroupe(sBas, sHaut, s, t);
}
int CInterfaceEffetVst::RetourneNbrListeChamp(int c) { return pFonctions->RetourneNbrListeChamp(c); }
void CInterfaceEffetVst::RetourneNomListeChamp(int c, char* s, int i) { pFonctions->RetourneNomListeChamp(c, s, i); }
void CInterfaceEffetVst::NouveauPreset(int r) { pFonctions->NouveauPreset(r); }
int CInterfaceEffetVst::EffacePreset(int s, int t, int p) { return pFonctions->EffacePreset(s, t, p); }
int CInterfaceEffetVst::EffaceBanque(int n, int g) { return pFonctions->EffaceBanque(n, g); }
void CInterfaceEffetVst::ChangementUsine() { pFonctions->ChangementUsine(); }
int CInterfaceEffetVst::ChangeAllNomGroupe(int n, char* s, int g) { return pFonctions->ChangeAllNomGroupe(n, s, g); }
// Each renaming operation returns the plug-in's char* untouched; this facade neither copies nor
// frees it.
char* CInterfaceEffetVst::ChangeNomPreset(char* s) { return pFonctions->ChangeNomPreset(s); }
void CInterfaceEffetVst::ChangePreset(int p) { pFonctions->ChangePreset(p); }
void CInterfaceEffetVst::ChangeGroupePreset(int s, int t, int p) { pFonctions->ChangeGroupePreset(s, t, p); }
int CInterfaceEffetVst::ImportBanque(char* c) { return pFonctions->ImportBanque(c); }
int CInterfaceEffetVst::ExportBanque(char* c, char* b) { return pFonctions->ExportBanque(c, b); }
int CInterfaceEffetVst::ExportPreset(char* c, char* b) { return pFonctions->ExportPreset(c, b); }
void CInterfaceEffetVst::InitImageDisqueRecherchePreset() { pFonctions->InitImageDisqueRecherchePreset(); }
char* CInterfaceEffetVst::ChangeNomBanque(char* s) { return pFonctions->ChangeNomBanque(s); }
char* CInterfaceEffetVst::ChangeNomAuteur(char* s) { return pFonctions->ChangeNomAuteur(s); }
char* CInterfaceEffetVst::ChangeNomProjet(char* s) { return pFonctions->ChangeNomProjet(s); }
char* CInterfaceEffetVst::ChangeNomGenre(char* s) { return pFonctions->ChangeNomGenre(s); }
char* CInterfaceEffetVst::ChangeNomType(char* s) { return pFonctions->ChangeNomType(s); }
char* CInterfaceEffetVst::ChangeNomFeeling(char* s) { return pFonctions->ChangeNomFeeling(s); }

// The window resize goes through the plug-in's sizeWindow, and the bool it returns is passed back
// unchanged.
bool CInterfaceEffetVst::setFrameSize(int l, int h) { return pFonctions->sizeWindow(l, h); }
// The != 0 test turns the plug-in's numeric answer into a bool, so 2 or -1 both give true and only
// 0 gives false.
bool CInterfaceEffetVst::TestParametreMidifiable(int i) { return pFonctions->TestParametreMidifiable(i) != 0; }
int CInterfaceEffetVst::GetControlMidi(int i) { return pFonctions->GetControlMidi(i); }
void CInterfaceEffetVst::SetControlMidi(int i, int c) { pFonctions->SetControlMidi(i, c); }
void CInterfaceEffetVst::ApprentissageControlMIDI(int i) { pFonctions->ApprentissageControlMIDI(i); }
void CInterfaceEffetVst::ArretApprentissageControlMIDI(int) { pFonctions->ArretApprentissageControlMIDI(); }

void* CInterfaceEffetVst::getHost() {
    // A zero-filled local buffer of kTailleTexteFournisseur bytes; whatever the plug-in writes
    // into it is lost when the function returns.
    char sFournisseur[kTailleTexteFournisseur] = {};
    pFonctions->getVendorString(sFournisseur);
    return nullptr;
}

// The answer is a constant, and pFonctions is not touched.
int CInterfaceEffetVst::getKnobMode() { return 0; }
// The edit gesture pair: beginEdit here and endEdit in the next operation, each given the same
// parameter index the caller passes.
void CInterfaceEffetVst::beginParameterAutomated(int i) { pFonctions->beginEdit(i); }
void CInterfaceEffetVst::endParameterAutomated(int i) { pFonctions->endEdit(i); }
