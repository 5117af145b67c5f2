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

bool CNewFileSelector::MontrePanneau() {
    if (pPanneau != nullptr || pFrame == nullptr || pFrame->isModal()) return false;
    const CRect rectFrame(0, 0, pFrame->getWidth(), pFrame->getHeight());
    CPanneauFichiers* panneau = new CPanneauFichiers(rectFrame, style == kSelectSaveFile, sTitre.c_str(),
                                                     CListeDossier::DossierDepart(sDossierDepart.c_str()), sFiltre);
    panneau->SetControle(fControle);
    // The selector keeps one reference; the frame takes the other.
    panneau->remember();
    if (!pFrame->addView(panneau)) {
        panneau->forget();
        panneau->forget();
        return false;
    }
    pPanneau = panneau;
    pFrame->setFocusView(nullptr);  // an edit in progress ends before the panel takes the keys
    pFrame->setModalView(panneau);
    pFrame->invalidRect(rectFrame);
    pFrame->idle();
    // The frame is held while the panel is up (the editor may let it go).
    pFrameTenu = pFrame;
    pFrameTenu->remember();
    return true;
}

void CNewFileSelector::RetirePanneau() {
    CPanneauFichiers* panneau = pPanneau;
    if (panneau == nullptr) return;
    pPanneau = nullptr;
    panneau->Annule();  // no-op when answered
    if (panneau->Etat() == CPanneauFichiers::kChoisi) vChoisis.push_back(panneau->Reponse());
    const CRect rectFrame(0, 0, pFrame->getWidth(), pFrame->getHeight());
    if (pFrame->getModalView() == panneau) pFrame->setModalView(nullptr);
    if (pFrame->isChild(panneau)) pFrame->removeView(panneau, true);
    pFrame->invalidRect(rectFrame);
    pFrame->idle();
    panneau->forget();
    CFrame* frame = pFrameTenu;
    pFrameTenu = nullptr;
    if (frame != nullptr) frame->forget();
}

bool CNewFileSelector::ReponseImmediate() {
    // 1. The answer set for the next selector, used once.
    if (sTypeProchaine != eReponseProchaine::Aucune) {
        const eReponseProchaine type = sTypeProchaine;
        std::vector<std::string> chemins;
        chemins.swap(sCheminsProchains);
        PiloteFichiers pilote;
        pilote.swap(sPiloteProchain);
        sTypeProchaine = eReponseProchaine::Aucune;
        if (type == eReponseProchaine::Chemins) {
            Adopte(chemins);
        } else if (MontrePanneau()) {
            pilote(*pPanneau);
            // A pilot that returns without an answer cancels.
            RetirePanneau();
        }
        return true;
    }
    // 2. A registered provider.
    if (sFournisseur) {
        std::vector<std::string> chemins;
        if (sFournisseur(*this, chemins)) Adopte(chemins);
        return true;
    }
    return false;
}

bool CNewFileSelector::runModal() {
    vChoisis.clear();
    if (ReponseImmediate()) return !vChoisis.empty();
    // 3. The own panel in the editor window, in a loop of its own.
    if (pFrame != nullptr && pFrame->getFenetre() != nullptr && MontrePanneau()) {
        if (!pFrame->getFenetre()->BoucleModale(&ContinuePanneau, pPanneau)) pPanneau->Annule();
        RetirePanneau();
        return !vChoisis.empty();
    }
    // 4. Nothing can answer.
    return false;
}

void CNewFileSelector::Lance(FinSelection fin) {
    vChoisis.clear();
    if (pPanneau != nullptr) return;  // one selection at a time
    // 3. The own panel: the window's events, pumped by the host's idle,
    // answer it, and Suit finishes.
    if (!ReponseImmediate() && pFrame != nullptr && pFrame->getFenetre() != nullptr && MontrePanneau()) {
        fFin = std::move(fin);
        return;
    }
    // Answered at once, or nothing can answer (4).
    if (fin) fin(*this);
}

bool CNewFileSelector::Suit() {
    if (pPanneau == nullptr || !pPanneau->EstRepondu()) return false;
    RetirePanneau();
    FinSelection fin;
    fin.swap(fFin);
    if (fin) fin(*this);
    return true;
}

void CNewFileSelector::Abandonne() {
    fFin = nullptr;
    RetirePanneau();
    vChoisis.clear();
}

}  // namespace VSTGUI
