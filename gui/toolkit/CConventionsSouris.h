#pragma once

#include "platform/vstgui/CRect.h"

namespace VSTGUI {
class CBitmap;
class CControl;
class CView;
}  // namespace VSTGUI

class CInterfaceEffetVst;

// The flags a control derives from the mouse-button word (see
// VSTGUI::eBoutonsSouris), at every press and, where it drags, every move.
struct stDrapeauxSouris {
    // Right button or Shift held: the word and 24.
    long lFin = 0;
    // The word and 2 (left button), 0 whenever the fine modifier is set.
    long lGauche = 0;
    // The word and 32 (Command), 0 while Ctrl (128) is held too.
    long lCommande = 0;
};

// The mouse and update conventions shared by the knobs, the fader, the
// switches, the pin matrix and the 2-D control, written once. Every control
// keeps its own state and calls these at the points of its own rules.
//
// Values pushed by the plug-in that are not numbers are ignored (the control
// keeps what it shows); every float turned into an index goes through a
// finite clamp first (CBandeImages::IndexBorne).
class CConventionsSouris {
public:
    static long Fin(long lBoutons);
    static long Gauche(long lBoutons);
    static long Commande(long lBoutons);
    static stDrapeauxSouris Drapeaux(long lBoutons);

    // The common press: computes the flags; Command with the left flag sets
    // the control to the parameter's default (GetValeurDefaut) and tells the
    // listener; Command with the fine modifier stores the current value as
    // the default (SetValeurDefaut); then reports the word (IndiqueBoutons).
    // Ctrl held with Command does neither. The drag starts from the value as
    // it then stands. Answers the flags.
    static stDrapeauxSouris AppuiCommun(VSTGUI::CControl* pControle, CInterfaceEffetVst* pFacade, int iTag,
                                        long lBoutons);
    // A move with a non-zero word reports it again.
    static void SignaleDeplacement(CInterfaceEffetVst* pFacade, int iTag, long lBoutons);
    // A release reports the word 0.
    static void SignaleRelachement(CInterfaceEffetVst* pFacade, int iTag);

    // The common wheel: not handled (false) when the view does not take the
    // mouse. Otherwise a non-zero word is reported; the step is the plug-in's
    // wheel increment (read again and stored in fIncrement) times the
    // distance, divided by the fine factor when Shift is held (the right
    // button does not make the wheel fine); the value moves by it, clamped to
    // the control's range; when the control is then dirty and has a
    // listener, one gesture tells it (begin, the new value when it differs
    // from the value before the turn, end). A step that is not a finite number
    // (a zero fine factor, a wild increment) leaves the value. Handled.
    static bool MoletteCommune(VSTGUI::CControl* pControle, CInterfaceEffetVst* pFacade, int iTag, float fDistance,
                               long lBoutons, float fFacteurFin, float& fIncrement);

    // The common update of a value pushed by the plug-in: a value that is not
    // finite is ignored; else it is clamped to 0..1; an unchanged value does
    // nothing; otherwise it is stored, the control marked dirty and a redraw
    // asked. The listener is not told. True when the value changed.
    static bool MiseAJourCommune(VSTGUI::CControl* pControle, float fValeur);

    // A value read from the plug-in at construction: one that is not a
    // number counts as 0 (the drag, the drawing and the listener would
    // otherwise carry it on); others pass unchanged.
    static float ValeurFinie(float fValeur);

    // The value the plug-in holds for a tag as a control shows it (finite,
    // clamped to 0..1); 0 without a facade. What a held control compares its
    // own last value with: another difference is someone else's change (the
    // host's automation, a program change) that the drag goes on from.
    static float ValeurJouee(CInterfaceEffetVst* pFacade, int iTag);
    // A held control's word to the plug-in (valueChanged), marked as its own
    // while it goes (a push it causes is not someone else's), then what the
    // plug-in holds for the tag noted as what plays.
    static void Dit(VSTGUI::CControl* pControle, CInterfaceEffetVst* pFacade, int iTag, bool& bMotEnCours,
                    float& fValeurJouee);

    // A new look: the bitmap of that component type, when the type lies in
    // 0 .. nbLooks - 1 and its bitmap exists, becomes the background; the
    // view is marked dirty in every case.
    static void ChangementLook(VSTGUI::CView* pVue, VSTGUI::CBitmap* const* pLooks, int nbLooks, long lType);

    // The hit test of the controls: the point lies in the area, every edge
    // included (right and bottom too).
    static bool DansZone(const VSTGUI::CRect& zone, long x, long y);

    // What a control's copy takes from its model beyond its own state: the
    // transparency, the mouse area and whether it takes the mouse.
    static void CopieReglagesSouris(VSTGUI::CView* pCopie, const VSTGUI::CView& modele);

    // Holds a value in fBas .. fHaut; a value that is not a number becomes
    // fBas (the multi-position switches keep their value inside the centres
    // of their first and last images).
    static void BornePlage(float& fValeur, float fBas, float fHaut);
};
