#pragma once

#include "platform/vstgui/CColor.h"
#include "platform/vstgui/CFontDesc.h"
#include "platform/vstgui/CView.h"

#include <cstddef>
#include <string>
#include <vector>

namespace VSTGUI {

class CInjecteurEvenements;
class COptionMenu;

// The open pop-up of an option menu, drawn inside the frame as the frame's
// modal view (it covers the whole frame and takes every press and key while
// it is up). It shows the menu as a plain list (a tick column, the titles,
// a column of sub-menu arrows), in as many columns as it needs to fit the
// frame, with a smaller stock font when the menu's own does not fit (and,
// past the smallest, with columns narrowed to the frame's width, where a
// title too long for its column is cut with an ellipsis between two
// characters: a title is always drawn in its level's font); each
// sub-menu opens beside its entry as one more level, on the side of its
// parent's box that has room for it (else the roomier side, in a smaller
// font or narrowed to that room), never over its parent; it covers none of
// the levels it opens from either: where neither side has room for a list
// beside them all, it opens right under its parent, beside the others. A
// press on an entry that opens a sub-menu opens it; a press on an entry
// that can be chosen closes the pop-up and then chooses it; a press outside
// every level, or Escape, closes it without a choice. Disabled entries and
// separators cannot be chosen.
class CMenuDeroulant : public CView {
public:
    // Geometry of the list, in pixels.
    static constexpr long kBord = 3;           // frame line and padding around a level
    static constexpr long kColonneCoche = 14;  // tick column
    // One rule for every title: it starts this far after the tick column,
    // its own leading blanks left out (the browser's entries carry one, the
    // commands none), so that every title of a level starts at one x and a
    // tick stands as far from each.
    static constexpr long kEcartCoche = 4;
    static constexpr long kColonneFleche = 12; // sub-menu arrow column
    // Gap after the longest title: more than the margins drawString keeps at
    // both ends of a text, so that the longest titles are drawn at full size
    // and start where the others do.
    static constexpr long kEspaceTexte = 8;
    static constexpr long kInterligne = 4;     // row height beyond the font size
    // The narrowest room beside its parent a sub-menu is laid out in; with
    // less on both sides it takes the frame's width.
    static constexpr long kLargeurMinSousMenu = 100;

    // Colours of the list.
    static const CColor kCouleurFond;
    static const CColor kCouleurCadre;
    static const CColor kCouleurTexte;
    static const CColor kCouleurTexteInactif;
    static const CColor kCouleurSurvol;
    static const CColor kCouleurSeparateur;

    // A pop-up of the menu in the frame (not shown until Ouvre).
    CMenuDeroulant(COptionMenu* menu, CFrame* frame);
    ~CMenuDeroulant() override;

    // Lays out the top level below the menu's face, adds the pop-up to the
    // frame and makes it the modal view. False when the menu is not in a
    // frame's tree.
    bool Ouvre();
    // Closes without a choice: the frame is no longer modal and the pop-up
    // leaves it. Harmless when closed.
    void Ferme();
    bool EstOuvert() const { return bOuvert; }

    long NbNiveaux() const { return static_cast<long>(niveaux.size()); }
    COptionMenu* MenuNiveau(long niveau) const;
    // The box of a level and the row of an entry, in frame coordinates
    // (empty when there is no such level or entry).
    CRect RectangleNiveau(long niveau) const;
    CRect RectangleEntree(long niveau, long index) const;
    // Rows per column, columns and font of a level.
    long LignesParColonne(long niveau) const;
    long NbColonnes(long niveau) const;
    CPolice PoliceNiveau(long niveau) const;
    // The title of an entry as drawn, cut to its column (empty when there
    // is no such entry).
    std::string TitreAffiche(long niveau, long index) const;
    // The rectangle of the tick column of an entry (frame coordinates).
    CRect RectangleCoche(long niveau, long index) const;

    void draw(CDrawContext* contexte) override;
    long onMouseDown(CPoint& point, const long& boutons) override;
    long onMouseUp(CPoint& point, const long& boutons) override;
    long onMouseMoved(CPoint& point, const long& boutons) override;
    bool onWheel(const CPoint& point, const float& distance, const long& boutons) override;
    bool onKeyDown(const stToucheClavier& touche) override;
    bool isTypeOf(const char* nom) const override;

    // What a user's clicks do to pick the entry at this path of indices (the
    // entry of the menu, then of each sub-menu) of a menu in the injector's
    // frame: a click on the menu's face (unless its pop-up is open already),
    // then one on each entry of the path
    // in the drawn pop-up. True when the last entry was chosen; on any step
    // that cannot be taken the pop-up is closed (Escape) and false answered.
    static bool ChoixParChemin(CInjecteurEvenements& injecteur, COptionMenu* menu, const long* chemin,
                               size_t nbIndices);

private:
    struct stNiveau {
        COptionMenu* pMenu = nullptr;
        CRect boite;               // frame coordinates
        CPolice police = nullptr;
        long lHauteurLigne = 0;
        long lLargeurColonne = 0;
        long lLignes = 0;          // rows per column
        long lColonnes = 0;
        long lSurvol = -1;         // entry under the pointer
        long lOuvert = -1;         // entry whose sub-menu is open
    };

    // Lays out a level for the menu with its box placed by the anchor (the
    // face for the top level, the parent entry for a sub-menu, beside the
    // boxes of the levels it opens from, the parent's last).
    stNiveau Disposition(COptionMenu* menu, const CRect& ancre, const std::vector<CRect>* pParents) const;
    // Font, rows and columns of a level that fit lLargeurUtile pixels (and
    // lHauteurUtile, the frame's height less the padding when 0): false when
    // even the smallest font does not fit and the columns were narrowed.
    bool Mesure(stNiveau& n, long lLargeurUtile, long lHauteurUtile = 0) const;
    // A sub-menu laid out right under its parent (the last box), beside the
    // levels before it that reach down there, from its entry's left, in a
    // smaller font if need be: its box's corner in x and y. False when it
    // fits there in no font.
    bool SousLeParent(stNiveau& n, const CRect& ancre, const std::vector<CRect>& parents, long& x, long& y) const;
    // A title as drawn and measured: without its leading blanks.
    static const char* TitreDessine(const char* sTitre);
    // The entry under a point of a level (-1: none, padding included).
    long EntreeA(const stNiveau& n, const CPoint& p) const;
    void AjouteNiveau(long niveauParent, long index);
    void FermeNiveauxApres(long niveau);
    void Invalide();
    void DessineNiveau(CDrawContext* contexte, long niveau) const;

    COptionMenu* pMenu;  // the menu that opened the pop-up (not remembered: it holds the pop-up)
    CRect rectFrame;     // the frame's size
    std::vector<stNiveau> niveaux;
    bool bOuvert = false;
};

}  // namespace VSTGUI
