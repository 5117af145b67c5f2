#pragma once

#include "platform/vstgui/CBaseObject.h"

namespace VSTGUI {
class CFrame;
class CNewFileSelector;
}  // namespace VSTGUI

// The modal file dialog through which the user picks a bank exchange file to
// import or names one to export. Reference counted (count 1 at creation);
// the editor makes one per dialog.
class MBox : public VSTGUI::CBaseObject {
public:
    // Size of the caller's path buffer: a chosen path is copied only when it
    // fits with its NUL.
    static constexpr int kTailleChemin = 256;

    MBox() = default;
    ~MBox() override;

    // The frame the dialog belongs to (null by default: no frame).
    void setFrame(VSTGUI::CFrame* pCadre) { pFrame = pCadre; }

    // Runs the dialog titled "Choose a Vora-lab Bank File": choosing an
    // existing file when bOuvre is true, a name to save under otherwise.
    // Answers 1 when a file was chosen and its absolute path copied into
    // sChemin (a buffer of kTailleChemin bytes); -1 when the selector cannot
    // be made, the user cancels or chooses nothing, or the path does not fit
    // the buffer: sChemin is then left as it was, never cut (a cut path
    // names another file). The extension, filter, description and folder
    // are not applied: a name typed without the extension comes back as
    // typed.
    int FichierDialogue(char* sChemin, bool bOuvre, char* sExtension, char* sFiltre, char* sDescription,
                        char* sDossier);

private:
    VSTGUI::CFrame* pFrame = nullptr;
    // The selector of the running dialog (null outside a dialog).
    VSTGUI::CNewFileSelector* pSelecteur = nullptr;
};
