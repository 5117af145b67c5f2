/*
 * Runs a file selector as an asynchronous dialog. Ouvre creates the selector, installs a path
 * check and a completion call, then launches it. Fin reports 1 with the path, or -1 with null,
 * through the stored FinDialogue and sets bFini. The selector is released by Ouvre or Suit only
 * after the selector's own call has returned. Abandonne cancels without reporting.
 */
#include "gui/toolkit/MBox.h"

#include "platform/vstgui/CNewFileSelector.h"

#include <cctype>
#include <cstring>

// Abandonne clears the callback first, so a destroyed owner is never called back.
MBox::~MBox() { Abandonne(); }

// An open dialog, or an empty extension, leaves the path unchanged. Otherwise ".ext" is added
// unless the file name is longer than it and already ends with it in any case: "/a.b/son" with
// "wav" gives "/a.b/son.wav", "Son.WAV" stays, and ".wav" alone becomes ".wav.wav".
std::string MBox::AvecExtension(const std::string& sChemin, const char* sExt, bool bOuvreFichier) {
    if (bOuvreFichier || sExt == nullptr || sExt[0] == '\0') return sChemin;
    const std::string sFin = std::string(".") + sExt;
    // Only the file's own name counts: a dot in a folder's name is not an
    // extension.
    const std::size_t iNom = sChemin.rfind('/');
    const std::string sNom = iNom == std::string::npos ? sChemin : sChemin.substr(iNom + 1);
    if (sNom.size() > sFin.size()) {
        bool bPareil = true;
        for (std::size_t i = 0; i < sFin.size(); ++i)
            bPareil = bPareil && std::tolower(static_cast<unsigned char>(sNom[sNom.size() - sFin.size() + i])) ==
                                     std::tolower(static_cast<unsigned char>(sFin[i]));
        if (bPareil) return sChemin;
    }
    return sChemin + sFin;
}

void MBox::Ouvre(bool bOuvreFichier, const char* sTitre, const char* sExt, FinDialogue fin) {
    // Only one dialog at a time: a call while one is open is ignored, and its callback never runs.
    if (pSelecteur != nullptr) return;
    bOuvre = bOuvreFichier;
    sExtension = sExt != nullptr ? sExt : "";
    fFin = std::move(fin);
    bFini = false;
    pSelecteur = VSTGUI::CNewFileSelector::create(
        pFrame, bOuvre ? VSTGUI::CNewFileSelector::kSelectFile : VSTGUI::CNewFileSelector::kSelectSaveFile);
    if (pSelecteur == nullptr) {
        // fFin is emptied before the call, so an Ouvre made from inside the callback keeps its own
        // callback.
        FinDialogue f;
        f.swap(fFin);
        if (f) f(-1, nullptr);
        return;
    }
    pSelecteur->setTitle(sTitre);
    // A path that would not fit the editor's buffer is refused in the panel
    // itself, with the reason, rather than dropped as if cancelled.
    pSelecteur->SetControle([this](const std::string& sChoisi) { return RefusChemin(sChoisi); });
    pSelecteur->Lance([this](VSTGUI::CNewFileSelector& s) { Fin(s); });
    // Lance may finish at once, running Fin inside it, so the release waits until it has returned.
    if (bFini) Libere();
}

std::string MBox::RefusChemin(const std::string& sChoisi) const {
    const std::size_t n = AvecExtension(sChoisi, sExtension.c_str(), bOuvre).size();
    // An empty string accepts the path. The length plus one terminating byte must fit
    // kTailleChemin, so paths of up to kTailleChemin - 1 bytes pass.
    if (n + 1 <= static_cast<std::size_t>(kTailleChemin)) return std::string();
    return "Path too long: " + std::to_string(n) + " bytes, at most " + std::to_string(kTailleChemin - 1);
}

void MBox::Suit() {
    if (pSelecteur == nullptr) return;
    pSelecteur->Suit();
    if (bFini) Libere();
}

bool MBox::EnCours() const { return pSelecteur != nullptr && pSelecteur->EnCours(); }

void MBox::Abandonne() {
    fFin = nullptr;
    if (pSelecteur != nullptr) pSelecteur->Abandonne();
    Libere();
}

void MBox::Libere() {
    // After the selector's own call has returned.
    if (pSelecteur != nullptr) pSelecteur->forget();
    pSelecteur = nullptr;
    // bFini is cleared so the next dialog starts unfinished.
    bFini = false;
}

void MBox::Fin(VSTGUI::CNewFileSelector& s) {
    std::string sChemin;
    int iReponse = -1;
    if (s.getNumSelectedFiles() > 0) {
        // Of several selected files, the last one is used.
        const char* sChoisi = s.getSelectedFile(s.getNumSelectedFiles() - 1);
        if (sChoisi != nullptr) {
            sChemin = AvecExtension(sChoisi, sExtension.c_str(), bOuvre);
            // A path that is still too long is reported as -1.
            if (sChemin.size() + 1 <= static_cast<std::size_t>(kTailleChemin)) iReponse = 1;
        }
    }
    bFini = true;
    FinDialogue f;
    f.swap(fFin);
    // The path points into a local string, so it is valid only during the callback.
    if (f) f(iReponse, iReponse == 1 ? sChemin.c_str() : nullptr);
}
