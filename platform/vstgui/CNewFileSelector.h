#pragma once

#include "platform/vstgui/CBaseObject.h"

#include <functional>
#include <string>
#include <vector>

namespace VSTGUI {

class CFrame;
class CPanneauFichiers;

// A file selector: choose a file to open or a name to save under. Lance
// (which never waits) and runModal (which blocks until answered) ask, in
// this order:
//   1. the answer set for the next selector (tests, through the injector):
//      paths, a cancel, or a pilot that drives the own panel shown in the
//      frame without any window;
//   2. a provider registered by tests, which answers paths or a cancel;
//   3. with a window, the own file panel (CPanneauFichiers) drawn in the
//      editor window as its modal view: Lance shows it and returns, and the
//      host's idle (which pumps the window's events) lets the user answer
//      it, after which Suit finishes it; runModal runs a nested event loop
//      on the window's connection until it is answered (cancelled when the
//      window goes away meanwhile);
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
    // A panel still up goes unanswered.
    ~CNewFileSelector() override { Abandonne(); }

    void setTitle(const char* titre);
    const char* getTitle() const { return sTitre.c_str(); }
    // The folder the panel starts in (see above).
    void SetDossierDepart(const char* dossier);
    const std::string& GetDossierDepart() const { return sDossierDepart; }
    // The filter: patterns separated by ';', e.g. "*.zazu" (empty: none).
    void SetFiltre(const char* motifs);
    const std::string& GetFiltre() const { return sFiltre; }
    eStyle getStyle() const { return style; }
    // The check the own panel makes of an answer before it gives it (see
    // CPanneauFichiers): a refused one is explained there and not given.
    void SetControle(std::function<std::string(const std::string& sChemin)> f) { fControle = std::move(f); }
    CFrame* getFrame() const { return pFrame; }

    // Runs the selection; true when at least one file was chosen.
    bool runModal();

    // What Lance calls once the selection is over (chosen files or none),
    // on the thread of the call that finished it: Lance itself (an answer
    // at hand, a pilot, nothing that can answer) or Suit.
    typedef std::function<void(CNewFileSelector& selecteur)> FinSelection;
    // Starts the selection without waiting. fin is called exactly once,
    // unless Abandonne comes first.
    void Lance(FinSelection fin);
    // While the panel is up and unanswered.
    bool EnCours() const { return pPanneau != nullptr; }
    // At each idle of the window: a panel the user answered is taken away
    // and fin called. True when it finished the selection.
    bool Suit();
    // Takes the panel away unanswered, without calling fin (the window
    // closes).
    void Abandonne();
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
    // Shows the panel in the frame as its modal view (false when it cannot).
    bool MontrePanneau();
    // Takes the panel away, keeping its answer when it chose a file.
    void RetirePanneau();
    // Step 1 or 2 when one applies: true with the answer taken.
    bool ReponseImmediate();

    CFrame* pFrame;
    eStyle style;
    std::string sTitre;
    std::string sDossierDepart;
    std::string sFiltre;
    std::vector<std::string> vChoisis;
    // The panel up (null otherwise), the frame held meanwhile, and what to
    // call when it is answered.
    CPanneauFichiers* pPanneau = nullptr;
    CFrame* pFrameTenu = nullptr;
    FinSelection fFin;
    std::function<std::string(const std::string& sChemin)> fControle;
};

}  // namespace VSTGUI
