#pragma once

#include "platform/vstgui/CColor.h"
#include "platform/vstgui/CMenuDeroulant.h"
#include "platform/vstgui/CNewFileSelector.h"
#include "platform/vstgui/CPoint.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace VSTGUI {

class CFrame;

// The tests' hand on a frame, with or without a window: mouse, wheel and
// typed keys as a user gives them, and the frame's picture. Every injected
// event ends with the frame's redraw pass (idle), as one turn of an event
// loop does, so isDirty behaves as it does between two real clicks.
class CInjecteurEvenements {
public:
    enum eFinSaisie { kFinRetour, kFinEntree, kFinEchap, kFinAucune };

    explicit CInjecteurEvenements(CFrame* frame) : pFrame(frame) {}

    // Mouse at a point of the frame, with the mouse-button word.
    void Appui(long x, long y, long boutons = 2);
    void Deplacement(long x, long y, long boutons = 2);
    void Relachement(long x, long y, long boutons = 2);
    // Press and release at the same point.
    void Clic(long x, long y, long boutons = 2);
    // Press, moves in steps to the end point, release there.
    void Glisse(long x0, long y0, long x1, long y1, long boutons = 2, int nbPas = 4);
    // The wheel at a point: true when a view took it.
    bool Molette(long x, long y, float distance, long boutons = 0);
    // Sets the frame's mouse location (no event).
    void PositionSouris(long x, long y);
    // One key press (and its release) to the modal or focus view: true when used.
    bool Touche(long caractere, long toucheVirtuelle = 0, long modificateurs = 0);
    // Types the text (UTF-8) into the focus view, one key per character,
    // then ends with the key asked.
    void Tape(const char* texte, eFinSaisie fin = kFinRetour);

    // Redraws the whole frame into its backing image.
    void Rendu();
    // The pixel of the backing image at (x, y), non-premultiplied
    // (transparent black outside the frame).
    CColor Pixel(long x, long y) const;
    // Writes the backing image as a PNG file: true when written.
    bool EcritPNG(const char* chemin) const;

    CFrame* getFrame() const { return pFrame; }

    // Picks the option-menu entry at this path of indices (the menu's entry,
    // then each sub-menu's) as a user does: a click on the menu's face, then
    // one on each entry in the drawn pop-up. True when the last was chosen.
    bool ChoisitEntreeMenu(COptionMenu* menu, std::initializer_list<long> chemin) {
        return CMenuDeroulant::ChoixParChemin(*this, menu, chemin.begin(), chemin.size());
    }
    // Answers the next file selector: with these paths (none: a cancel), or
    // through a pilot that drives the selector's own panel in its frame.
    void RepondSelecteurFichiers(const std::vector<std::string>& chemins) {
        CNewFileSelector::setReponseProchaine(chemins);
    }
    void RepondSelecteurFichiers(CNewFileSelector::PiloteFichiers pilote) {
        CNewFileSelector::setPiloteProchain(std::move(pilote));
    }

private:
    void FinTour();

    CFrame* pFrame;
};

}  // namespace VSTGUI
