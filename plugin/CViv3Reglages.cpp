#include "plugin/CViv3.h"

#include "plugin/ValeursProgramme.h"
#include "presets/CEcritureSure.h"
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
    // The options as the face holds them, copied in a turn of it; the file
    // written with the face free (asked for by a command of the dispatch:
    // once its outermost turn is left).
    DiffereEcriture([this] {
        std::unique_ptr<ZoneChunk_3_0> pCopie(new ZoneChunk_3_0);
        {
            CTourFace lecture(*this);
            valeurs::LitMots(pCopie.get(), &Zone(), sizeof(ZoneChunk_3_0));
        }
        CEcritureSure::OublieEchec();
        const bool bEchec = !mBibliotheque.Dossiers().UtilisateurPermis() ||
                            CFichiersReglages::EcritureOptions(mBibliotheque.DossierUtilisateur(), *pCopie) != 0;
        RapporteEcriture(bEchec, kEchecReglages, "Settings");
    });
}

int CViv3::LectureFichierDefaut() {
    // The reader resets the table to its factory values first, whatever it
    // finds. It fills a table of its own off the gate (the file is read
    // there); that table then replaces the default table at once.
    bTableLue = false;
    const int r = CFichiersReglages::LectureFichierDefaut(mBibliotheque.DossierUtilisateur(), *this);
    if (bTableLue) {
        CTourFace ecriture(*this);
        mDefauts.Remplace(*pTableLue);
    }
    return r;
}

void CViv3::EcritureFichierDefaut() {
    CEcritureSure::OublieEchec();
    bool bEchec = !mBibliotheque.Dossiers().UtilisateurPermis();
    if (!bEchec) {
        std::unique_ptr<ParamProgramme_3_0> pTable(new ParamProgramme_3_0);
        mDefauts.Copie(*pTable);
        bEchec = CFichiersReglages::EcritureFichierDefaut(mBibliotheque.DossierUtilisateur(), *pTable, *this) != 0;
    }
    RapporteEcriture(bEchec, kEchecReglages, "Default settings");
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

void CViv3::InitValeurDefaut() {
    TableDefaut();
    CValeursDefaut::RemplitUsine(*pTableLue);
    bTableLue = true;
}

ParamProgramme_3_0& CViv3::TableDefaut() {
    if (!pTableLue) pTableLue.reset(new ParamProgramme_3_0);
    return *pTableLue;
}

float CViv3::NbrClockVersParam(int iNombre) {
    return CConversionsParametres::NbrClockVersParam(static_cast<float>(iNombre));
}

// ==================================================================== default values

void CViv3::PresetDefault() {
    mDefauts.PresetDefault(Zone(), iNumInstance, GetGuiSuitPreset());
    Recrit(&ProgrammeCourantBloc(), sizeof(ParamProgramme_3_0));
}

void CViv3::InitTotalePresetDefault(int iResetTuning) {
    mDefauts.InitTotalePresetDefault(Zone(), iResetTuning, iNumInstance, GetGuiSuitPreset());
}

// The table is rewritten apart from the audio thread's reads of it; the
// settings file is written after, off the gate.
void CViv3::SetValeurDefaut(int iIndex, float fValeur) {
    {
        CTourFace ecriture(*this);
        mDefauts.SetValeurDefaut(iIndex, fValeur);
    }
    EcritureFichierDefaut();
}

void CViv3::MiseAJourTableValeurDefaut(int iEcrit) {
    {
        CTourFace ecriture(*this);
        mDefauts.MiseAJourTableValeurDefaut(ProgrammeCourantBloc());
    }
    if (iEcrit != 0) EcritureFichierDefaut();
}
