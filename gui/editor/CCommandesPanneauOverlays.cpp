/*
 * Shows and hides the editor's overlay containers, keeping one of the listed overlays up at a
 * time, and clears the bAttente flags of the pending actions a closed overlay was answering.
 * MontreOverlay closes each other listed overlay through FermeOverlayEtAttentes before it sets the
 * modal state and shows its own. MontreConfirmation first writes its texts into the confirmation
 * container's labels and then shows it the same way. FermeOverlay is the bare hide that the two
 * closers build on; FermeOverlayEtAttentes and FermetureDialogueOuverts add the flag clearing and
 * menu refreshes. AppuiCadre abandons the name fields' edits when a frame press lands on the no
 * button.
 */
#include "gui/editor/CCommandesPanneau.h"

#include "gui/editor/CCommandesPanneauCommun.h"
#include "gui/editor/CConstructionPanneau.h"
#include "gui/editor/CReceptionCommandes.h"
#include "gui/editor/CViv3Interface.h"
#include "gui/toolkit/CEditTexte.h"
#include "gui/toolkit/CEtiquette.h"
#include "gui/toolkit/CInterfaceComposantGraphique.h"
#include "platform/vst/ChainesVst.h"
#include "platform/vstgui/CControl.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CTextEdit.h"
#include "platform/vstgui/CViewContainer.h"

// The editor window's overlays: one shown at a time, the confirmations with
// their texts, the name fields' focus, and the closing of an overlay with the
// pending actions it answers.

using namespace panneau_commandes;

// ---- Overlays ---------------------------------------------------------------

void CCommandesPanneau::FermeOverlayEtAttentes(eConteneur eQuel) {
    // The overlays and the pending actions each one answers.
    static const struct {
        eConteneur eQuel;
        // Only the first iNombre entries are read; the rest are value-initialised and unused.
        eAttente tAttentes[4];
        int iNombre;
    } sOverlays[] = {
        // The name entry's six (the lists') are cleared below.
        {kConteneurEditNom, {}, 0},
        {kConteneurEditRename, {kAttenteRenommeGroupe, kAttenteRenommeBanque}, 2},
        {kConteneurConfirmationPreset,
         {kAttenteEffacePreset, kAttenteEffacePresetMatrice, kAttenteEffacePresetSequencer, kAttenteRemplaceFichier},
         4},
        {kConteneurConfirmationBank, {kAttenteEffaceGroupe, kAttenteEffaceBanque}, 2},
        {kConteneurConfirmationAllSeq, {kAttenteEffaceAllSeq}, 1},
        {kConteneurChoixNouveauPreset, {kAttenteNouveauPresetMatrice, kAttenteNouveauPresetSequencer}, 2},
    };
    // A hidden overlay clears no flags and refreshes no menu, which matters because MontreOverlay
    // calls this for every listed overlay, shown or not.
    if (!fenetre.EstAffiche(eQuel)) return;
    // Overlays missing from the table (Information, Help, About, MIDI) clear no pending flags
    // here.
    for (const auto& o : sOverlays)
        if (o.eQuel == eQuel)
            for (int i = 0; i < o.iNombre; ++i) bAttente[o.tAttentes[i]] = false;
    // The name entry answers all six lists.
    if (eQuel == kConteneurEditNom)
        for (int i = 0; i < kNombreNouvellesValeurs; ++i) bAttente[sListes[i].eAttente] = false;
    // Closed with bModal false, so the modal state is left as it was; MontreOverlay sets it again
    // right after its loop.
    FermeOverlay(eQuel, false);
    // Each kind refreshes what opened it: About its option menu, Help resets the kTagHelp control
    // to 0, MIDI drops bMidiParPlugin; the name overlays need nothing more, and the confirmations,
    // the new-preset choice and Information fall to the default.
    switch (eQuel) {
        case kConteneurAbout: CheckMenuOption(); break;
        case kConteneurHelp:
            if (CInterfaceComposantGraphique* gui = fenetre.Framework()) gui->MiseAjourComposantGraphique(kTagHelp, 0.0f);
            break;
        case kConteneurMIDI:
            bMidiParPlugin = false;
            CheckMenuGroupe2();
            break;
        case kConteneurEditNom:
        case kConteneurEditRename: break;
        default: CheckMenuGroupe2(); break;
    }
}

// bMidiParPlugin stays true until the MIDI overlay is closed through FermeOverlayEtAttentes or
// FermetureDialogueOuverts, which both clear it.
void CCommandesPanneau::MontrePageMidi() {
    MontreOverlay(kConteneurMIDI, true);
    bMidiParPlugin = true;
}

void CCommandesPanneau::MontreOverlay(eConteneur eQuel, bool bModal) {
    // Already shown: nothing changes, neither the modal state nor the field's focus.
    if (fenetre.EstAffiche(eQuel)) return;
    // One at a time: the others go, but the information overlay under the
    // name entry that answers it.
    static const eConteneur sOverlays[] = {kConteneurInformation,        kConteneurHelp,
                                           kConteneurAbout,              kConteneurChoixNouveauPreset,
                                           kConteneurEditNom,            kConteneurEditRename,
                                           kConteneurConfirmationPreset, kConteneurConfirmationBank,
                                           kConteneurConfirmationAllSeq, kConteneurMIDI};
    // Example: showing EditNom while Information is up keeps Information; showing a confirmation
    // closes it and also clears any pending action of a confirmation it replaces.
    for (eConteneur e : sOverlays)
        if (e != eQuel && !(eQuel == kConteneurEditNom && e == kConteneurInformation)) FermeOverlayEtAttentes(e);
    // Modal while a modal overlay is up (the information overlay under the
    // name entry).
    SetModal(bModal || fenetre.EstAffiche(kConteneurInformation) ? 1 : 0);
    // The modal state is set before showing, from the caller's bModal or from Information still
    // being up.
    fenetre.Montre(eQuel);
    // The name overlays ask for typing: their field takes the keyboard at
    // once, so that the first key lands in it without a click.
    if (eQuel == kConteneurEditNom || eQuel == kConteneurEditRename) DonneFocusAuChamp(eQuel);
}

// Builds the line naming what is asked about, picks the deletion or replacement texts, fills the
// container's labels, then shows it modal. Facade() is used without a null check.
void CCommandesPanneau::MontreConfirmation(eConteneur eQuel, eAttente eQuoi) {
    CViv3Interface* f = Facade();
    // sTexte holds twice kTailleNom, so a prefix plus a whole name fits; FormateBorne bounds it
    // either way.
    char sNom[kTailleNom] = {}, sAutre[kTailleNom] = {}, sTexte[2 * kTailleNom];
    const int g = f->RetourneGroupeCourant(kNiveauGroupe), b = f->RetourneGroupeCourant(kNiveauBanque);
    switch (eQuoi) {
        case kAttenteEffacePreset:
            // Only the third output, the preset's name, is shown; the first two land in sAutre and
            // are dropped.
            f->RetourneNomPreset(sAutre, sAutre, sNom, g, b, f->RetournePresetCourant());
            vst::FormateBorne(sTexte, static_cast<int>(sizeof sTexte), "Preset: %s", sNom);
            break;
        case kAttenteEffacePresetMatrice:
            f->RetourneNomPresetMatrice(sNom, f->RetournePresetMatriceCourant());
            vst::FormateBorne(sTexte, static_cast<int>(sizeof sTexte), "Matrix preset: %s", sNom);
            break;
        case kAttenteEffacePresetSequencer:
            f->RetourneNomPresetSequencer(sNom, f->RetournePresetSequencerCourant());
            vst::FormateBorne(sTexte, static_cast<int>(sizeof sTexte), "Sequencer preset: %s", sNom);
            break;
        // The bank and group names come from aEffacer, not from the facade's current group.
        case kAttenteEffaceBanque:
            // Every user preset of the bank asked for; its factory presets stay.
            vst::FormateBorne(sTexte, static_cast<int>(sizeof sTexte), "Every user preset of the bank: %s",
                              aEffacer.sNom);
            break;
        case kAttenteEffaceGroupe:
            vst::FormateBorne(sTexte, static_cast<int>(sizeof sTexte), "Every user preset of the group: %s",
                              aEffacer.sNom);
            break;
        case kAttenteRemplaceFichier:
            // The file by its name (its folder is the one the dialog showed).
            CheckNomFichier(sNouveauNom, sNom);
            vst::FormateBorne(sTexte, static_cast<int>(sizeof sTexte), "File: %s", sNom);
            break;
        // Reached for kAttenteEffaceAllSeq and any other value.
        default: vst::CopieDansTableau(sTexte, "Every step of the program's three sequences"); break;
    }
    // Title, question and the Yes button's label: a deletion's or a file
    // replacement's.
    static const char* const sDeletion[] = {"Confirm the deletion", "The deletion cannot be undone. Delete it?",
                                            "Yes, delete"};
    static const char* const sRemplacement[] = {"Confirm the replacement",
                                                "The file exists; its contents will be lost. Replace it?",
                                                "Yes, replace"};
    // Example: kAttenteRemplaceFichier gives "Confirm the replacement", its question and "Yes,
    // replace"; every other value gives the deletion texts.
    const char* const* pTextes = eQuoi == kAttenteRemplaceFichier ? sRemplacement : sDeletion;
    const char* tLignes[CConstructionPanneau::kNombreTextesConfirmation] = {sTexte, pTextes[0], pTextes[1],
                                                                           pTextes[2]};
    CConstructionPanneau* c = fenetre.Construction();
    int iLigne = 0;
    // Labels take tLignes in child order, other views skipped, up to kNombreTextesConfirmation of
    // them; without a container the texts stay as they were but the overlay is still shown.
    if (VSTGUI::CViewContainer* conteneur = c != nullptr ? c->Conteneur(eQuel) : nullptr)
        for (long i = 0; i < conteneur->getNbViews() && iLigne < CConstructionPanneau::kNombreTextesConfirmation; ++i)
            if (auto* pLigne = dynamic_cast<CEtiquette*>(conteneur->getView(i))) pLigne->SetTexte(tLignes[iLigne++]);
    // When this overlay is already up, MontreOverlay returns at once, yet the labels above were
    // already rewritten.
    MontreOverlay(eQuel, true);
}

// The first CTextEdit child in container order takes the frame's focus; with no frame, no
// container or a hidden overlay nothing changes.
void CCommandesPanneau::DonneFocusAuChamp(eConteneur eQuel) {
    CConstructionPanneau* c = fenetre.Construction();
    VSTGUI::CFrame* frame = fenetre.Cadre();
    VSTGUI::CViewContainer* conteneur = c != nullptr ? c->Conteneur(eQuel) : nullptr;
    if (frame == nullptr || conteneur == nullptr || !fenetre.EstAffiche(eQuel)) return;
    for (long i = 0; i < conteneur->getNbViews(); ++i) {
        if (auto* champ = dynamic_cast<VSTGUI::CTextEdit*>(conteneur->getView(i))) {
            frame->setFocusView(champ);
            return;
        }
    }
}

// For each shown name overlay, looks for a control tagged kTagNon whose area holds p; on a hit,
// every CEditTexte in that overlay abandons its edit, so the text is not applied.
void CCommandesPanneau::AppuiCadre(const VSTGUI::CPoint& p) {
    CConstructionPanneau* c = fenetre.Construction();
    if (c == nullptr) return;
    for (eConteneur eQuel : {kConteneurEditNom, kConteneurEditRename}) {
        VSTGUI::CViewContainer* conteneur = fenetre.EstAffiche(eQuel) ? c->Conteneur(eQuel) : nullptr;
        if (conteneur == nullptr) continue;
        bool bAnnule = false;
        for (long i = 0; i < conteneur->getNbViews() && !bAnnule; ++i) {
            auto* v = dynamic_cast<VSTGUI::CControl*>(conteneur->getView(i));
            if (v == nullptr || v->getTag() != kTagNon) continue;
            VSTGUI::CRect zone = v->getMouseableArea();
            const VSTGUI::CPoint decalage = v->getFrameOffset();
            // The mouseable area is moved by the control's frame offset so that it is compared
            // with p in the same coordinates.
            zone.offset(decalage.x, decalage.y);
            bAnnule = zone.Contient(p);
        }
        if (!bAnnule) continue;
        for (long i = 0; i < conteneur->getNbViews(); ++i)
            if (auto* pChamp = dynamic_cast<CEditTexte*>(conteneur->getView(i))) pChamp->Abandonne();
    }
}

void CCommandesPanneau::FermeOverlay(eConteneur eQuel, bool bModal) {
    // A hidden overlay keeps its fields' kept text and triggers no preset refresh.
    if (!fenetre.EstAffiche(eQuel)) return;
    // A refused name kept for mending goes with its overlay.
    CConstructionPanneau* c = fenetre.Construction();
    // Every CEditTexte child forgets the refused text it kept, so a reopened field does not start
    // from it.
    if (VSTGUI::CViewContainer* conteneur = c != nullptr ? c->Conteneur(eQuel) : nullptr)
        for (long i = 0; i < conteneur->getNbViews(); ++i)
            if (auto* pChamp = dynamic_cast<CEditTexte*>(conteneur->getView(i))) pChamp->OublieTexteGarde();
    fenetre.Cache(eQuel);
    // The calls in these files pass false; the modal state is reset by MontreOverlay or
    // FermetureDialogueOuverts instead.
    if (bModal) SetModal(0);
    // The list menu whose new-value entry opened the name entry shows the
    // program's value again, whatever closed it (a value taken, a cancel).
    if (eQuel == kConteneurEditNom) MiseAJourInfoPresets();
}

// Closes one layer per call: the name entry first, then a rename, and returns after either.
// Example: with Information under EditNom, a first call closes EditNom and clears the list flags
// only; a second call closes Information.
void CCommandesPanneau::FermetureDialogueOuverts() {
    for (int i = 0; i < kNombreNouvellesValeurs; ++i) bAttente[sListes[i].eAttente] = false;
    if (fenetre.EstAffiche(kConteneurEditNom)) {
        FermeOverlay(kConteneurEditNom, false);
        return;
    }
    bAttente[kAttenteRenommeGroupe] = false;
    bAttente[kAttenteRenommeBanque] = false;
    if (fenetre.EstAffiche(kConteneurEditRename)) {
        FermeOverlay(kConteneurEditRename, false);
        return;
    }
    // Modality drops here, before the remaining overlays close, since none of them is closed with
    // bModal true.
    SetModal(0);
    for (eAttente e : {kAttenteEffacePreset, kAttenteEffacePresetMatrice, kAttenteEffacePresetSequencer,
                       kAttenteEffaceGroupe, kAttenteEffaceBanque, kAttenteEffaceAllSeq,
                       kAttenteNouveauPresetMatrice, kAttenteNouveauPresetSequencer, kAttenteRemplaceFichier})
        bAttente[e] = false;
    // CheckMenuGroupe2 runs once per overlay actually closed in this loop.
    for (eConteneur e : {kConteneurConfirmationBank, kConteneurConfirmationAllSeq, kConteneurConfirmationPreset,
                         kConteneurChoixNouveauPreset, kConteneurInformation}) {
        if (fenetre.EstAffiche(e)) {
            FermeOverlay(e, false);
            CheckMenuGroupe2();
        }
    }
    if (fenetre.EstAffiche(kConteneurAbout)) {
        FermeOverlay(kConteneurAbout, false);
        CheckMenuOption();
    }
    if (fenetre.EstAffiche(kConteneurHelp)) {
        FermeOverlay(kConteneurHelp, false);
        if (CInterfaceComposantGraphique* gui = fenetre.Framework()) gui->MiseAjourComposantGraphique(kTagHelp, 0.0f);
    }
    if (fenetre.EstAffiche(kConteneurMIDI)) {
        FermeOverlay(kConteneurMIDI, false);
        bMidiParPlugin = false;
        CheckMenuGroupe2();
    }
}
