#pragma once

#include "platform/vstgui/CBaseObject.h"

#include <functional>
#include <string>
#include <vector>

namespace VSTGUI {

class CFrame;
class CPanneauFichiers;

// A file selector: choose a file to open or a name to save under. runModal
// asks, in this order:
//   1. the answer set for the next selector (tests, through the injector):
//      paths, a cancel, or a pilot that drives the own panel shown in the
//      frame without any window;
//   2. a provider registered by tests, which answers paths or a cancel;
//   3. with a window, the own file panel (CPanneauFichiers) drawn in the
//      editor window as its modal view, run in a nested event loop on the
//      window's connection until it is answered (cancelled when the window
//      goes away meanwhile);
//   4. otherwise: cancelled.
// The panel starts in the folder given when it exists and can be read, else
// in the user's home folder. Every answer is an absolute path (a relative
// one from a provider is joined to that start folder).
class CNewFileSelector : public CBaseObject {
public:
    enum eStyle { kSelectFile = 0, kSelectSaveFile = 1 };

    // A provider: fills the paths and answers true, or answers false (cancel).
    typedef std::function<bool(const CNewFileSelector& selecteur, std::vector<std::string>& chemins)>
        FournisseurFichiers;
    // A pilot: drives the panel shown for the next selector (with clicks and
    // keys through an injector) until it is answered; when it returns without
    // an answer the selector is cancelled.
    typedef std::function<void(CPanneauFichiers& panneau)> PiloteFichiers;

    // A selector for the frame (null: no frame, so no panel). Count 1.
    static CNewFileSelector* create(CFrame* frame, eStyle style = kSelectFile);

    void setTitle(const char* titre);
    const char* getTitle() const { return sTitre.c_str(); }
    // The folder the panel starts in (see above).
    void SetDossierDepart(const char* dossier);
    const std::string& GetDossierDepart() const { return sDossierDepart; }
    // The filter: patterns separated by ';', e.g. "*.zazu" (empty: none).
    void SetFiltre(const char* motifs);
    const std::string& GetFiltre() const { return sFiltre; }
    eStyle getStyle() const { return style; }
    CFrame* getFrame() const { return pFrame; }

    // Runs the selection; true when at least one file was chosen.
    bool runModal();
    long getNumSelectedFiles() const { return static_cast<long>(vChoisis.size()); }
    // The absolute path of chosen file i (null outside the range).
    const char* getSelectedFile(long index) const;

    // The provider of step 2 (an empty function removes it).
    static void setFournisseur(FournisseurFichiers fournisseur);
    // Step 1, used once by the next selector: paths (none: a cancel) ...
    static void setReponseProchaine(const std::vector<std::string>& chemins);
    // ... or a pilot of the panel.
    static void setPiloteProchain(PiloteFichiers pilote);
    // Forgets an answer set for the next selector that none used.
    static void EffaceReponseProchaine();

private:
    CNewFileSelector(CFrame* frame, eStyle style);
    // Keeps the answers, made absolute.
    void Adopte(const std::vector<std::string>& chemins);
    // Shows the panel in the frame, runs it (pilot or window loop), takes it
    // away; true when it answered a file.
    bool LancePanneau(const PiloteFichiers* pilote);

    CFrame* pFrame;
    eStyle style;
    std::string sTitre;
    std::string sDossierDepart;
    std::string sFiltre;
    std::vector<std::string> vChoisis;
};

}  // namespace VSTGUI
