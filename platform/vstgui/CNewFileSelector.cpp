#include "platform/vstgui/CNewFileSelector.h"

#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CListeDossier.h"
#include "platform/vstgui/CPanneauFichiers.h"

namespace VSTGUI {

namespace {

// The hooks of steps 1 and 2. The kit runs on the editor's thread only, and
// tests set them on that thread.
CNewFileSelector::FournisseurFichiers sFournisseur;
enum class eReponseProchaine { Aucune, Chemins, Pilote };
eReponseProchaine sTypeProchaine = eReponseProchaine::Aucune;
std::vector<std::string> sCheminsProchains;
CNewFileSelector::PiloteFichiers sPiloteProchain;

bool ContinuePanneau(void* donnees) { return !static_cast<CPanneauFichiers*>(donnees)->EstRepondu(); }

}  // namespace

CNewFileSelector::CNewFileSelector(CFrame* frame, eStyle s) : pFrame(frame), style(s) {}

CNewFileSelector* CNewFileSelector::create(CFrame* frame, eStyle style) { return new CNewFileSelector(frame, style); }

void CNewFileSelector::setTitle(const char* titre) { sTitre = titre != nullptr ? titre : ""; }

void CNewFileSelector::SetDossierDepart(const char* dossier) { sDossierDepart = dossier != nullptr ? dossier : ""; }

void CNewFileSelector::SetFiltre(const char* motifs) { sFiltre = motifs != nullptr ? motifs : ""; }

const char* CNewFileSelector::getSelectedFile(long index) const {
    return index >= 0 && index < getNumSelectedFiles() ? vChoisis[static_cast<size_t>(index)].c_str() : nullptr;
}

void CNewFileSelector::setFournisseur(FournisseurFichiers fournisseur) { sFournisseur = std::move(fournisseur); }

void CNewFileSelector::setReponseProchaine(const std::vector<std::string>& chemins) {
    sPiloteProchain = nullptr;
    sCheminsProchains = chemins;
    sTypeProchaine = eReponseProchaine::Chemins;
}

void CNewFileSelector::setPiloteProchain(PiloteFichiers pilote) {
    sCheminsProchains.clear();
    sPiloteProchain = std::move(pilote);
    sTypeProchaine = sPiloteProchain ? eReponseProchaine::Pilote : eReponseProchaine::Aucune;
}

void CNewFileSelector::EffaceReponseProchaine() {
    sCheminsProchains.clear();
    sPiloteProchain = nullptr;
    sTypeProchaine = eReponseProchaine::Aucune;
}

void CNewFileSelector::Adopte(const std::vector<std::string>& chemins) {
    const std::string sBase = CListeDossier::DossierDepart(sDossierDepart.c_str());
    for (const std::string& s : chemins) {
        if (s.empty()) continue;
        if (s[0] == '/')
            vChoisis.push_back(s);
        else
            vChoisis.push_back(sBase == "/" ? "/" + s : sBase + "/" + s);
    }
}

bool CNewFileSelector::LancePanneau(const PiloteFichiers* pilote) {
    if (pFrame == nullptr || pFrame->isModal()) return false;
    const CRect rectFrame(0, 0, pFrame->getWidth(), pFrame->getHeight());
    CPanneauFichiers* panneau = new CPanneauFichiers(rectFrame, style == kSelectSaveFile, sTitre.c_str(),
                                                     CListeDossier::DossierDepart(sDossierDepart.c_str()), sFiltre);
    // This function keeps one reference; the frame takes the other.
    panneau->remember();
    if (!pFrame->addView(panneau)) {
        panneau->forget();
        panneau->forget();
        return false;
    }
    pFrame->setFocusView(nullptr);  // an edit in progress ends before the panel takes the keys
    pFrame->setModalView(panneau);
    pFrame->invalidRect(rectFrame);
    pFrame->idle();
    // The frame is held while the panel runs (the editor may let it go).
    CFrame* frame = pFrame;
    frame->remember();
    if (pilote != nullptr) {
        (*pilote)(*panneau);
    } else if (pFrame->getFenetre() != nullptr) {
        // Blocks in the window's own event loop until answered; false when
        // the window went away meanwhile.
        if (!pFrame->getFenetre()->BoucleModale(&ContinuePanneau, panneau)) panneau->Annule();
    }
    panneau->Annule();  // no-op when answered: a pilot or loop that stopped early cancels
    const bool bChoisi = panneau->Etat() == CPanneauFichiers::kChoisi;
    if (bChoisi) vChoisis.push_back(panneau->Reponse());
    if (pFrame->getModalView() == panneau) pFrame->setModalView(nullptr);
    if (pFrame->isChild(panneau)) pFrame->removeView(panneau, true);
    pFrame->invalidRect(rectFrame);
    pFrame->idle();
    panneau->forget();
    frame->forget();
    return bChoisi;
}

bool CNewFileSelector::runModal() {
    vChoisis.clear();
    // 1. The answer set for the next selector, used once.
    if (sTypeProchaine != eReponseProchaine::Aucune) {
        const eReponseProchaine type = sTypeProchaine;
        std::vector<std::string> chemins;
        chemins.swap(sCheminsProchains);
        PiloteFichiers pilote;
        pilote.swap(sPiloteProchain);
        sTypeProchaine = eReponseProchaine::Aucune;
        if (type == eReponseProchaine::Chemins)
            Adopte(chemins);
        else
            LancePanneau(&pilote);
        return !vChoisis.empty();
    }
    // 2. A registered provider.
    if (sFournisseur) {
        std::vector<std::string> chemins;
        if (sFournisseur(*this, chemins)) Adopte(chemins);
        return !vChoisis.empty();
    }
    // 3. The own panel in the editor window.
    if (pFrame != nullptr && pFrame->getFenetre() != nullptr) {
        LancePanneau(nullptr);
        return !vChoisis.empty();
    }
    // 4. Nothing can answer.
    return false;
}

}  // namespace VSTGUI
