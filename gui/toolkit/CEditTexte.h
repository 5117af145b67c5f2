#pragma once

#include "gui/toolkit/CReceptionMiseAJourComposant.h"
#include "platform/vstgui/CTextEdit.h"

class CInterfaceEffetVst;

namespace VSTGUI {
class CViewContainer;
}

// An editable text field of the panel (preset name and information fields,
// the MIDI controller field). It shows the plug-in's text of its tag
// (ParamToValue); an edit the user ends is reported to the listener, the
// editor, which hands the typed text to the plug-in; the next draw shows the
// plug-in's text again. One rule for every entry: Return, Enter or a press
// anywhere else ends the edit and reports it (the editor applies it alike,
// whichever ended it); Escape, or Abandonne (the entry's Cancel), ends it
// with the text it started from and reports nothing. Shown and hidden by
// adding it to its container and taking it off.
class CEditTexte : public VSTGUI::CTextEdit, public CReceptionMiseAJourComposant {
public:
    CEditTexte(const VSTGUI::CRect& taille, VSTGUI::CControlListener* listener, int tag, VSTGUI::CBitmap* fond,
               long style, CInterfaceEffetVst* facade, VSTGUI::CViewContainer* conteneur);

    // The tag whose plug-in text the field shows (its own tag until set):
    // the name field of the information overlay shows the program's name
    // (without the face's modified mark), and is still told and edited
    // under its own tag.
    void SetTagTexte(int iTag) { iTagTexte = iTag; }
    int GetTagTexte() const { return iTagTexte >= 0 ? iTagTexte : static_cast<int>(getTag()); }

    // The value is not looked at: the text becomes the plug-in's again.
    void MiseAJourComposant(int iTag, float fValeur) override;
    void AddRemoveComposant(int iTag, int iAffiche) override;

    // Takes the plug-in's text, then draws as a text field.
    void draw(VSTGUI::CDrawContext* contexte) override;
    // An edit starts from the plug-in's text of the field without its
    // modified mark: a name never holds '*' (the names' check refuses it),
    // so a '*' at its end is the mark the plug-in appends.
    long onMouseDown(VSTGUI::CPoint& point, const long& boutons) override;
    void takeFocus() override;
    // Escape while editing ends the edit with the text it started from
    // (nobody told), and goes on to the frame's editor as a key no view
    // took: the overlay the field stands on closes with that one key, as
    // every overlay does. The field keeps the key either way.
    bool onKeyDown(const VSTGUI::stToucheClavier& touche) override;
    // A text the listener refused, kept for mending: shown in place of the
    // plug-in's text until the next edit, which starts from it (or until
    // OublieTexteGarde).
    void GardeTexte(const char* sTexte);
    void OublieTexteGarde() { bTexteGarde = false; }
    // Ends an edit under way as Escape does: the text it started from,
    // nobody told.
    void Abandonne() { AbandonEdition(); }
    bool TexteGarde() const { return bTexteGarde; }
    bool isTypeOf(const char* nom) const override;
    VSTGUI::CView* newCopy() const override;

private:
    // The field's text := ParamToValue(its text tag). Not while the user types:
    // the field is edited in place, and a redraw must not wipe the typing.
    void RelitTexte();
    // The field's text for an edit about to start.
    void PrepareEdition();

    CInterfaceEffetVst* pInterfaceEffetVst;
    VSTGUI::CViewContainer* pConteneur;
    int iAffiche = 1;
    int iTagTexte = -1;
    bool bTexteGarde = false;
};
