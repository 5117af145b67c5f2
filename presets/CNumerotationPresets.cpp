#include "presets/CNumerotationPresets.h"

#include <algorithm>

#include <cerrno>

#include "presets/CEcritureSure.h"
#include "presets/CFichierInformation.h"

int CNumerotationPresets::Alloue() {
    // The disk decides: a live information file at the number means that
    // another instance took it since the last scan; it joins the catalogue
    // and the rule gives the next one.
    // A number is free only when no file of it exists in any form (another
    // instance's new preset, a value file whose information file was found
    // damaged, a tombstone): those join the taken numbers and the rule
    // gives the next.
    // Another instance may have given numbers since the scan: its mark
    // counts as well.
    const std::string& u = mDossiers.Utilisateur();
    mCatalogue.iMarque = std::max(mCatalogue.iMarque, CMarqueNumeros::Lit(u));
    mCatalogue.Change();
    for (int iEssai = 0; iEssai < kEssais; ++iEssai) {
        int n = mCatalogue.RechercheNumeroLibre();
        // Past the last number (a mark near the end of the range, one a
        // damaged file gave): a number nothing of the library ever held,
        // else the true reason.
        if (n > CCataloguePresets::kDernierNumero) n = mCatalogue.NumeroJamaisTenu(u);
        if (n < 0) {
            CEcritureSure::NoteRefus(u, ENOSPC, kRaisonEpuises);
            return -1;
        }
        if (CFichierInformation::NumeroVierge(u, n)) return n;
        // Another instance's new preset joins the catalogue.
        InfoPreset info;
        if (CFichierInformation::ValeursPresentes(u, n) &&
            CFichierInformation::LectureInformationPreset(n, &info, u, nullptr, nullptr, nullptr, false) == 0) {
            info.iUsine = 0;  // the folder decides
            mCatalogue.mCatalogue[n] = info;
            mCatalogue.NoteEmpreinte(u, n);
            mCatalogue.iTaille = static_cast<int>(mCatalogue.mCatalogue.size());
        } else {
            mCatalogue.mPris.insert(n);
            mCatalogue.Change();
        }
    }
    return -1;
}

int CNumerotationPresets::NoteDonne(const CVerrouDossier& dossier, int iNumero) {
    if (dossier.Refuse(mDossiers.Utilisateur())) return 1;
    mMarqueAvant = CMarqueNumeros::Etat(mDossiers.Utilisateur());
    if (CMarqueNumeros::Note(mDossiers.Utilisateur(), iNumero) != 0) return 1;
    iNumeroNote = iNumero;
    iMarqueAvant = mCatalogue.iMarque;
    mCatalogue.iMarque = std::max(mCatalogue.iMarque, iNumero);
    mCatalogue.Change();
    return 0;
}

void CNumerotationPresets::RendDonne(const CVerrouDossier& dossier) {
    if (dossier.Refuse(mDossiers.Utilisateur())) return;
    CMarqueNumeros::Remet(mDossiers.Utilisateur(), mMarqueAvant, iNumeroNote);
    mCatalogue.iMarque = iMarqueAvant;
    mCatalogue.Change();
}
