#pragma once

#include "gui/toolkit/CReceptionMiseAJourComposant.h"
#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/COptionMenu.h"

#include <string>

class CInterfaceEffetVst;

// The panel's option menu (preset, bank and group browsers, matrix routes,
// options), with optional sub-menus, each of them a CChoix with its own tag.
// Its value is the current entry's number, separators ("-") counted; it
// starts at -1 so that the first update always applies. A choice by the user
// sets the value of the menu holding the entry and tells that menu's
// listener (the editor); the menu sends nothing to the plug-in itself.
//
// Two looks: look 0 shows the alternate face, any other the background.
// Entries are appended when the panel is built and may be replaced later.
class CChoix : public VSTGUI::COptionMenu, public CReceptionMiseAJourComposant {
public:
    CChoix(const VSTGUI::CRect& taille, VSTGUI::CControlListener* listener, int tag, VSTGUI::CBitmap* fond,
           VSTGUI::CBitmap* alternatif, VSTGUI::CBitmap* second, long style, long premier,
           CInterfaceEffetVst* facade);

    // Appends an entry, enabled when iActif is non-zero ("-": a separator).
    // The title is cut to the entry's 255 characters.
    void AjoutMenu(const char* texte, int iActif);
    // Title and enabled state of an existing entry; nothing for another index.
    void setEntry(int index, const char* texte, int iActif);
    // Appends an entry that opens the menu given as sub-menu.
    void AjoutSousMenu(CChoix* pMenu, const char* titre);

    // A value differing from the current one becomes the value and selects
    // its entry (truncated); in every case an open pop-up closes and the menu
    // redraws. The tag is not looked at; a value that is not a number is
    // ignored.
    void MiseAJourComposant(int iTag, float fValeur) override;
    // Selects the entry without comparing first, then entry fSousEntree of
    // its sub-menu when it carries one; closes any pop-up and redraws. Either
    // value not a number: the call is ignored.
    void MiseAJourMenuSousMenu(int iTag, float fEntree, float fSousEntree) override;
    // Look 0: the alternate face; any other: the background. A null face
    // leaves the face as it is; the menu redraws in every case.
    void ChangementTypeComposant(int iTag, long lLook) override;
    // The tag for a point (editor frame coordinates) inside the rectangle the
    // menu was built with, edges included; -1 elsewhere.
    int GetIndexVST(int x, int y) override;
    int GetTagVST() override { return static_cast<int>(getTag()); }
    VSTGUI::CBitmap* GetBackground() override { return getBackground(); }

    // The face's own text in place of the current entry's title: what the
    // plug-in says of the menu's current item (a modified mark included),
    // which need not be an entry's title. Null: the current entry's title
    // again. Cut to 255 characters; the menu redraws. A message shown stays.
    void SetTexteFace(const char* texte);
    // A message (a failure the musician must read) in a bar of its own
    // right under the face, never over a face's text: shown on the
    // look's background colour, as wide as the text in its font (at least
    // the face's width, moved left where its container ends), above the
    // views beside it; the face keeps its own text. Only the face takes
    // presses: a press on the bar reaches what lies beneath. Null ends it
    // (the menu takes back its place and size).
    void MontreMessage(const char* texte);
    // The columns the bar may take (the zone's left and right, container
    // coordinates; an empty zone, the default: the container's width): the
    // panel keeps it off the sections' titles. A bar wider than the zone in
    // the menu's font takes a smaller stock font; past the smallest, its
    // text is cut to the zone with an ellipsis, never drawn smaller: its
    // words stay whole, a failure keeping its reason and the end of the
    // file it names (the name shortened first, left out where no part of
    // it fits, the reason then cut at its words). It is moved
    // left to end within the zone and starts no further left than the zone.
    void SetZoneMessage(const VSTGUI::CRect& zone) { rectZoneMessage = zone; }
    bool MessageMontre() const { return bMessage; }
    // The font the bar draws its message in (the menu's without a message).
    VSTGUI::CPolice PoliceMessage() const { return bMessage && pPoliceMessage != nullptr ? pPoliceMessage : getFont(); }
    // The text the bar draws (the message, or its cut; empty without one).
    const std::string& MessageDessine() const { return sMessageDessine; }
    // The message bar in the container's coordinates (empty without one).
    const VSTGUI::CRect& RectangleMessage() const { return rectMessage; }
    // What the musician reads there: the message while one shows, else the
    // face's own text (TexteFacePropre).
    const char* TexteFace() const;
    // The face's own text when set, else the current entry's title ("" for
    // none).
    const char* TexteFacePropre() const;
    // The text the face last drew: a text too wide for the face is cut,
    // with an ellipsis, to the room left of its arrow.
    const std::string& TexteDessine() const { return sDessine; }

    void SetSousMenuDisplayMode(int iMode) { iModeAffichageSousMenu = iMode; }
    int GetTagGlobal() const { return iTagGlobal; }
    void SetTagGlobal(int iTag) { iTagGlobal = iTag; }

    void draw(VSTGUI::CDrawContext* contexte) override;
    void looseFocus() override;
    bool isTypeOf(const char* nom) const override;
    VSTGUI::CView* newCopy() const override;

private:
    // Selects entry value (truncated, separators counted), the value given
    // clamped to -1 .. entry count first: past either end no entry is
    // current, as for any value naming no entry, and the conversion to an
    // index stays defined for 1e30.
    void Selectionne(float fValeur);

    CInterfaceEffetVst* pInterfaceEffetVst;
    long lPremier;
    VSTGUI::CBitmap* pFond;
    VSTGUI::CBitmap* pSecond;
    VSTGUI::CBitmap* pAlternatif;
    VSTGUI::CRect rectConstruction;
    int iModeAffichageSousMenu = 0;
    int iTagGlobal;
    static constexpr int kLongueurFace = 255;
    bool bTexteFace = false;
    bool bMessage = false;
    // Blank pixels kept on either side of a message.
    static constexpr long kMargeMessage = 6;
    // Pixels between the face and its message bar.
    static constexpr long kEcartMessage = 1;
    // What the bar needs beyond its text's width so that the text is drawn
    // at its font's size: its margins, the drawing's own at either end and
    // a pixel for the rounding of the measure.
    static constexpr long kBordsMessage = 2 * (kMargeMessage + VSTGUI::CDrawContext::kMargeTexte) + 1;
    // The face back at the size it was built with.
    void FinMessage();
    // The face (background and its text) in the rectangle it was built with.
    void DessineFace(VSTGUI::CDrawContext* contexte);
    // The text cut to a width, an ellipsis closing it (whole when it fits).
    std::string Coupe(const char* texte, long lLargeur) const;
    char szTexteFace[kLongueurFace + 1] = {};
    char szMessage[kLongueurFace + 1] = {};
    VSTGUI::CRect rectMessage;
    VSTGUI::CRect rectZoneMessage;
    // The bar's font (the menu's, or a smaller one that fits the zone).
    VSTGUI::CPolice pPoliceMessage = nullptr;
    std::string sDessine;
    std::string sMessageDessine;
};
