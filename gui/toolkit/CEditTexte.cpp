#include "gui/toolkit/CEditTexte.h"

#include "gui/toolkit/CInterfaceEffetVst.h"
#include "gui/toolkit/CPresenceVue.h"
#include "platform/vstgui/CEditeurFrame.h"
#include "platform/vstgui/CFrame.h"

#include <cstring>

CEditTexte::CEditTexte(const VSTGUI::CRect& taille, VSTGUI::CControlListener* listener, int tag,
                       VSTGUI::CBitmap* fond, long style, CInterfaceEffetVst* facade,
                       VSTGUI::CViewContainer* conteneur)
    : VSTGUI::CTextEdit(taille, listener, tag, nullptr, fond, style),
      pInterfaceEffetVst(facade),
      pConteneur(conteneur) {}

namespace {

// The text without the modified mark the plug-in appends to a name: a name
// never holds '*' (the names' check refuses it), so a '*' at its end is the
// mark.
void RetireMarque(VSTGUI::CTextEdit& champ) {
    char s[VSTGUI::CLigneTexte::kLongueurMax + 1];
    champ.getText(s);
    const std::size_t n = std::strlen(s);
    if (n > 0 && s[n - 1] == '*') {
        s[n - 1] = '\0';
        champ.setText(s);
    }
}

}  // namespace

void CEditTexte::RelitTexte() {
    if (pInterfaceEffetVst == nullptr || EstEnEdition() || bTexteGarde) return;
    // setText copies at once (cut to 255 characters): the plug-in's shared
    // buffer may change with the next text request.
    setText(pInterfaceEffetVst->ParamToValue(GetTagTexte()));
    // A field that shows a name of another tag shows the name alone.
    if (iTagTexte >= 0) RetireMarque(*this);
}

void CEditTexte::GardeTexte(const char* sTexte) {
    setText(sTexte);
    bTexteGarde = true;
}

void CEditTexte::PrepareEdition() {
    if (EstEnEdition()) return;
    // A kept text is where this edit starts; the next one reads the plug-in's.
    if (bTexteGarde) {
        bTexteGarde = false;
        return;
    }
    RelitTexte();
    RetireMarque(*this);
}

long CEditTexte::onMouseDown(VSTGUI::CPoint& point, const long& boutons) {
    if ((boutons & VSTGUI::kBoutonGauche) != 0) PrepareEdition();
    return VSTGUI::CTextEdit::onMouseDown(point, boutons);
}

void CEditTexte::takeFocus() {
    PrepareEdition();
    VSTGUI::CTextEdit::takeFocus();
}

void CEditTexte::MiseAJourComposant(int /*iTag*/, float /*fValeur*/) {
    RelitTexte();
    setDirty(true);
    invalid();
}

void CEditTexte::AddRemoveComposant(int /*iTag*/, int iAffiche_) {
    CPresenceVue::AfficheOuCache(this, pConteneur, iAffiche, iAffiche_);
}

void CEditTexte::draw(VSTGUI::CDrawContext* contexte) {
    RelitTexte();
    VSTGUI::CTextEdit::draw(contexte);
}

bool CEditTexte::onKeyDown(const VSTGUI::stToucheClavier& touche) {
    const bool bAbandon = touche.lToucheVirtuelle == VSTGUI::kToucheEchap && EstEnEdition();
    VSTGUI::CFrame* frame = getFrame();
    const bool bPrise = VSTGUI::CTextEdit::onKeyDown(touche);
    if (bAbandon && frame != nullptr && frame->getEditor() != nullptr) frame->getEditor()->ToucheCadre(touche);
    return bPrise;
}

bool CEditTexte::isTypeOf(const char* nom) const {
    return (nom != nullptr && std::strcmp(nom, "CEditTexte") == 0) || VSTGUI::CTextEdit::isTypeOf(nom);
}

VSTGUI::CView* CEditTexte::newCopy() const {
    CEditTexte* pCopie = new CEditTexte(size, listener, static_cast<int>(tag), pBackground, lStyle,
                                        pInterfaceEffetVst, pConteneur);
    pCopie->setText(getText());
    pCopie->CopieApparenceTexte(*this);
    pCopie->setTransparency(getTransparency());
    pCopie->iAffiche = iAffiche;
    pCopie->iTagTexte = iTagTexte;
    pCopie->bTexteGarde = bTexteGarde;
    return pCopie;
}
