#include "gui/toolkit/MBox.h"

#include "platform/vstgui/CNewFileSelector.h"

#include <cstring>

namespace {

const char* const kTitreDialogue = "Choose a Vora-lab Bank File";

}  // namespace

MBox::~MBox() {
    if (pSelecteur != nullptr) pSelecteur->forget();
}

int MBox::FichierDialogue(char* sChemin, bool bOuvre, char* /*sExtension*/, char* /*sFiltre*/,
                          char* /*sDescription*/, char* /*sDossier*/) {
    if (sChemin == nullptr) return -1;
    pSelecteur = VSTGUI::CNewFileSelector::create(
        pFrame, bOuvre ? VSTGUI::CNewFileSelector::kSelectFile : VSTGUI::CNewFileSelector::kSelectSaveFile);
    if (pSelecteur == nullptr) return -1;
    pSelecteur->setTitle(kTitreDialogue);

    int iResultat = -1;
    if (pSelecteur->runModal() && pSelecteur->getNumSelectedFiles() > 0) {
        const char* sChoisi = pSelecteur->getSelectedFile(pSelecteur->getNumSelectedFiles() - 1);
        if (sChoisi != nullptr) {
            const size_t n = std::strlen(sChoisi);
            if (n + 1 <= static_cast<size_t>(kTailleChemin)) {
                std::memcpy(sChemin, sChoisi, n + 1);
                iResultat = 1;
            }
        }
    }
    pSelecteur->forget();
    pSelecteur = nullptr;
    return iResultat;
}
