#pragma once

#include "platform/vstgui/CBaseObject.h"

#include <functional>
#include <string>

namespace VSTGUI {
class CFrame;
class CNewFileSelector;
}  // namespace VSTGUI

// The file dialog through which the user picks a bank file to import or
// names a bank or preset file to export. It never holds the thread that
// opens it: Ouvre shows the selector's panel in the editor window and
// returns; the host's idle pumps the window's events, and Suit, called at
// each idle, finishes the dialog once the user answered, through the
// callback given to Ouvre. Answers at hand (tests) come back from Ouvre
// itself. Reference counted (count 1 at creation); the editor makes one
// per dialog.
class MBox : public VSTGUI::CBaseObject {
public:
    // The longest path answered, with its NUL (the editor's path buffer).
    static constexpr int kTailleChemin = 256;

    // 1 and the chosen file's absolute path; -1 and null when the user
    // cancels, chooses nothing, or the path does not fit kTailleChemin (a
    // cut path names another file; the dialog's panel refuses such a path
    // with the reason and stays up, so only an answer at hand gets here).
    typedef std::function<void(int iReponse, const char* sChemin)> FinDialogue;

    MBox() = default;
    ~MBox() override;

    // The frame the dialog belongs to (null by default: no frame, so no
    // panel: only an answer at hand).
    void setFrame(VSTGUI::CFrame* pCadre) { pFrame = pCadre; }

    // Opens the dialog titled sTitre: choosing an existing file when bOuvre
    // is true, a name to save under otherwise. In save style a name given
    // without the extension (sExtension, without its dot; matched without
    // regard to case) gets it. fin is called exactly once, unless Abandonne
    // comes first; a second Ouvre while one runs is ignored. fin must not
    // let the dialog go (its owner does once Suit or Ouvre has returned).
    void Ouvre(bool bOuvre, const char* sTitre, const char* sExtension, FinDialogue fin);
    // At each idle: finishes a dialog the user answered.
    void Suit();
    // While the panel waits for the user.
    bool EnCours() const;
    // The panel goes unanswered and fin is not called (the window closes).
    void Abandonne();

    // A save name with its extension: the name as given when it ends with
    // ".<extension>" (any case), else with it added.
    static std::string AvecExtension(const std::string& sChemin, const char* sExtension, bool bOuvre);

    // Why a chosen path cannot be answered (with the extension a save adds,
    // it passes kTailleChemin with its NUL); empty when it can.
    std::string RefusChemin(const std::string& sChoisi) const;

private:
    void Fin(VSTGUI::CNewFileSelector& selecteur);
    // The selector released, once its call has returned.
    void Libere();

    VSTGUI::CFrame* pFrame = nullptr;
    // The selector of the running dialog (null outside a dialog).
    VSTGUI::CNewFileSelector* pSelecteur = nullptr;
    bool bOuvre = true;
    std::string sExtension;
    FinDialogue fFin;
    // fin was called: the selector goes when its call returns.
    bool bFini = false;
};
