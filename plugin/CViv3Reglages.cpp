#include "plugin/CViv3.h"

#include "presets/CFichiersReglages.h"

// CViv3: the settings files of the user folder (options, default settings,
// the MIDI controller map), the controller map's forwarders and the
// default values.

// ==================================================================== settings files

void CViv3::LectureOptions() {
    if (mBibliotheque.Dossiers().UtilisateurPermis())
        CFichiersReglages::LectureOptions(mBibliotheque.DossierUtilisateur(), *pChunk);
}

void CViv3::EcritureOptions() {
    if (mBibliotheque.Dossiers().UtilisateurPermis())
        CFichiersReglages::EcritureOptions(mBibliotheque.DossierUtilisateur(), *pChunk);
}

int CViv3::LectureFichierDefaut() {
    // The reader resets the table to its factory values first, whatever it finds.
    return CFichiersReglages::LectureFichierDefaut(mBibliotheque.DossierUtilisateur(), *this);
}

void CViv3::EcritureFichierDefaut() {
    if (mBibliotheque.Dossiers().UtilisateurPermis())
        CFichiersReglages::EcritureFichierDefaut(mBibliotheque.DossierUtilisateur(), mDefauts.Table(), *this);
}

void CViv3::LectureFichierMIDI() {
    int tLus[CFichiersReglages::kNbParametresMidi];
    CFichiersReglages::LectureFichierMIDI(mBibliotheque.DossierUtilisateur(), *this, tLus);
    // The bindings read are the file's, not changes of this instance.
    mControleurs.OublieChangements();
}

void CViv3::EcritureFichierMIDI() {
    // Other instances sharing the user folder may have changed the file
    // since this one read it: only this instance's own changes are merged
    // into the file as it is now (written whole when there is none yet).
    if (!mBibliotheque.Dossiers().UtilisateurPermis()) return;
    int tCarte[CFichiersReglages::kNbParametresMidi];
    bool tChange[CFichiersReglages::kNbParametresMidi];
    mControleurs.Carte(tCarte);
    for (int p = 0; p < CFichiersReglages::kNbParametresMidi; ++p) tChange[p] = mControleurs.ParametreChange(p);
    if (CFichiersReglages::FusionFichierMIDI(mBibliotheque.DossierUtilisateur(), tCarte, tChange) == 0)
        mControleurs.OublieChangements();
}

void CViv3::DeAllocationControlMIDI() { mControleurs.DeAllocationControlMIDI(); }

void CViv3::SetControlMidi(int iParametre, int iControleur) { mControleurs.SetControlMidi(iParametre, iControleur); }

int CViv3::ParametreControle(int iControleur, int k) const { return mControleurs.ParametreControle(iControleur, k); }

ParamProgramme_3_0& CViv3::TableDefaut() {
    // The table is this object's own (never a const object): the settings
    // reader fills it in place.
    return const_cast<ParamProgramme_3_0&>(mDefauts.Table());
}

float CViv3::NbrClockVersParam(int iNombre) {
    return CConversionsParametres::NbrClockVersParam(static_cast<float>(iNombre));
}

// ==================================================================== default values

void CViv3::PresetDefault() { mDefauts.PresetDefault(*pChunk, iNumInstance, GetGuiSuitPreset()); }

void CViv3::InitTotalePresetDefault(int iResetTuning) {
    mDefauts.InitTotalePresetDefault(*pChunk, iResetTuning, iNumInstance, GetGuiSuitPreset());
}

void CViv3::SetValeurDefaut(int iIndex, float fValeur) {
    mDefauts.SetValeurDefaut(iIndex, fValeur);
    EcritureFichierDefaut();
}

void CViv3::MiseAJourTableValeurDefaut(int iEcrit) {
    mDefauts.MiseAJourTableValeurDefaut(ProgrammeCourantBloc());
    if (iEcrit != 0) EcritureFichierDefaut();
}
