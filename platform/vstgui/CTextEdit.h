#pragma once

#include "platform/vstgui/CLigneTexte.h"
#include "platform/vstgui/CParamDisplay.h"

namespace VSTGUI {

// An editable text field (at most 255 characters). A left press starts an
// edit: the field becomes the frame's focus view (with a window, the frame
// then asks for the keyboard focus and gives it back when the edit ends).
// Keys edit the text: printable ASCII, Backspace, Delete, Left, Right, Home,
// End; keys past 255 characters are ignored. Return or Enter ends the edit
// with the return-pressed state set; a press elsewhere or the loss of focus
// ends it without; either end keeps the typed text and tells the listener.
// Escape restores the text the edit started with and tells nobody. The
// return-pressed state stays readable until the next edit starts.
class CTextEdit : public CParamDisplay {
public:
    CTextEdit(const CRect& taille, CControlListener* listener, long tag, const char* texte = nullptr,
              CBitmap* fond = nullptr, long style = 0);

    // Replaces the text (cut to 255 characters; null empties it).
    virtual void setText(const char* texte);
    const char* getText() const { return ligne.Texte(); }
    // Copies the text and its NUL into a buffer of at least 256 characters.
    void getText(char* texte) const;

    // Whether the latest edit ended with Return or Enter.
    bool getRetourAppuye() const { return bRetourAppuye; }
    bool EstEnEdition() const { return bEdition; }
    // The cursor position while editing (characters from the start).
    int getCurseur() const { return ligne.Curseur(); }

    void draw(CDrawContext* contexte) override;
    long onMouseDown(CPoint& point, const long& boutons) override;
    bool onKeyDown(const stToucheClavier& touche) override;
    void takeFocus() override;
    void looseFocus() override;
    bool isTypeOf(const char* nom) const override;
    CView* newCopy() const override;

protected:
    // Starts an edit: keeps the text for Escape, clears the return state.
    void DebutEdition();
    // Ends an edit keeping the text, and tells the listener.
    void FinEdition(bool retour);
    // Ends an edit restoring the text, telling nobody.
    void AbandonEdition();
    // Gives up the frame's focus when this field holds it.
    void RendFocus();

    CLigneTexte ligne;
    char szTexteAvant[CLigneTexte::kLongueurMax + 1];
    bool bEdition = false;
    bool bRetourAppuye = false;
};

}  // namespace VSTGUI
