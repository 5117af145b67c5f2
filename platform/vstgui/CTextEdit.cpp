/*
 * Edits a CLigneTexte in place: a left press or takeFocus starts an edit and saves the text, keys
 * go to the line, and Return, Enter, Escape or the loss of focus end it. FinEdition keeps the text
 * and calls valueChanged, while AbandonEdition restores the saved copy silently. The bEdition
 * guard makes each start and each end run once, however many of these paths reach it.
 */
#include "platform/vstgui/CTextEdit.h"

#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/CFrame.h"

#include <cstring>

namespace VSTGUI {

CTextEdit::CTextEdit(const CRect& taille, CControlListener* listener, long tag, const char* texte, CBitmap* fond,
                     long style)
    : CParamDisplay(taille, fond, style) {
    setListener(listener);
    setTag(tag);
    ligne.SetTexte(texte);
    szTexteAvant[0] = '\0';
}

void CTextEdit::setText(const char* texte) {
    ligne.SetTexte(texte);
    invalid();
}

void CTextEdit::getText(char* texte) const {
    // Longueur plus one bytes, so the NUL is copied too.
    if (texte != nullptr) std::memcpy(texte, ligne.Texte(), static_cast<size_t>(ligne.Longueur()) + 1);
}

void CTextEdit::DebutEdition() {
    // Both onMouseDown and takeFocus call this, and a second start must not overwrite the text
    // saved for Escape.
    if (bEdition) return;
    std::memcpy(szTexteAvant, ligne.Texte(), static_cast<size_t>(ligne.Longueur()) + 1);
    ligne.SetTexte(szTexteAvant);  // cursor at the end
    bRetourAppuye = false;
    bEdition = true;
    invalid();
}

void CTextEdit::RendFocus() {
    CFrame* frame = getFrame();
    if (frame != nullptr && frame->getFocusView() == this) frame->setFocusView(nullptr);
}

void CTextEdit::FinEdition(bool retour) {
    if (!bEdition) return;
    // Cleared before the focus is given up, so any call back into looseFocus meanwhile returns at
    // once.
    bEdition = false;
    bRetourAppuye = retour;
    remember();  // the listener may remove the field
    RendFocus();
    invalid();
    valueChanged();
    // Nothing after the release touches the field.
    forget();
}

void CTextEdit::AbandonEdition() {
    if (!bEdition) return;
    bEdition = false;
    ligne.SetTexte(szTexteAvant);
    RendFocus();
    invalid();
}

long CTextEdit::onMouseDown(CPoint& /*point*/, const long& boutons) {
    if ((boutons & kBoutonGauche) == 0) return kSourisNonTraite;
    CFrame* frame = getFrame();
    DebutEdition();
    if (frame != nullptr) frame->setFocusView(this);
    return kSourisTraiteSansSuite;
}

void CTextEdit::takeFocus() { DebutEdition(); }

void CTextEdit::looseFocus() { FinEdition(false); }

bool CTextEdit::onKeyDown(const stToucheClavier& touche) {
    // When not editing, false lets the key go elsewhere.
    if (!bEdition) return false;
    switch (touche.lToucheVirtuelle) {
        case kToucheRetour:
        case kToucheEntree:
            FinEdition(true);
            return true;
        case kToucheEchap:
            AbandonEdition();
            return true;
        default:
            break;
    }
    // Other keys go to the line; a key it does not use is reported unhandled.
    if (!ligne.Touche(touche)) return false;
    invalid();
    return true;
}

void CTextEdit::draw(CDrawContext* contexte) {
    drawText(contexte, ligne.Texte());
    if (bEdition) {
        // The cursor: a line as high as the font, after the character before it.
        contexte->setFont(getFont() != nullptr ? getFont() : kNormalFont);
        char szAvant[CLigneTexte::kLongueurMax + 1];
        std::memcpy(szAvant, ligne.Texte(), static_cast<size_t>(ligne.Curseur()));
        szAvant[ligne.Curseur()] = '\0';
        const long lTout = contexte->getStringWidth(ligne.Texte());
        const long lAvant = contexte->getStringWidth(szAvant);
        long x;
        // Example, centred in 0..100 with the text 40 wide and 10 before the cursor: x = (0 + 100
        // - 40) / 2 + 10 = 40.
        switch (getHoriAlign()) {
            case kTexteGauche: x = size.left + lAvant; break;
            case kTexteDroite: x = size.right - lTout + lAvant - 1; break;
            default: x = (size.left + size.right - lTout) / 2 + lAvant; break;
        }
        // Kept on a pixel column inside the field even when the text is wider than it.
        if (x < size.left) x = size.left;
        if (x >= size.right) x = size.right - 1;
        const long hPolice = static_cast<long>(contexte->getFont()->getSize());
        // For a field from 0 to 20 and a 12-point font, the line runs from y 4 to y 16.
        const long yMilieu = (size.top + size.bottom) / 2;
        contexte->setFrameColor(getFontColor());
        contexte->setLineWidth(1);
        contexte->moveTo(CPoint(x, yMilieu - hPolice / 2));
        contexte->lineTo(CPoint(x, yMilieu + hPolice / 2));
    }
    setDirty(false);
}

bool CTextEdit::isTypeOf(const char* nom) const {
    return std::strcmp(nom, "CTextEdit") == 0 || CParamDisplay::isTypeOf(nom);
}

CView* CTextEdit::newCopy() const {
    CTextEdit* copie = new CTextEdit(size, listener, tag, ligne.Texte(), pBackground, lStyle);
    copie->CopieApparenceTexte(*this);
    copie->setMouseableArea(getMouseableArea());
    return copie;
}

}  // namespace VSTGUI
