#pragma once

#include "platform/vstgui/CMenuItem.h"
#include "platform/vstgui/CParamDisplay.h"

#include <vector>

namespace VSTGUI {

class CMenuDeroulant;

// A menu control: a face (its background, and the current entry's title)
// that opens, on a left press, a pop-up list of its entries drawn inside
// the frame as the frame's modal view. The value is the current entry's
// number; separators ("-") count as entries.
//
// Choosing an entry sets the value of the menu that holds it (a sub-menu,
// for an entry of a sub-menu) to the entry's number, makes it current and
// tells that menu's listener, inside an edit gesture; the menus above keep
// their own values. A press outside the pop-up, Escape or looseFocus closes
// it without a choice. Nothing blocks while it is open.
//
// Style words: kStyleCoche ticks the current entry in the pop-up,
// kStyleCocheMultiple ticks each entry that is checked, kStyleSansTexte
// leaves the title off the face, kStyleSansDessin draws nothing at all.
class COptionMenu : public CParamDisplay {
public:
    COptionMenu(const CRect& taille, CControlListener* listener, long tag, CBitmap* fond = nullptr,
                CBitmap* fondClique = nullptr, long style = 0);
    ~COptionMenu() override;

    // Appends an entry (a separator for "-"); answers it.
    CMenuItem* addEntry(const char* titre, bool actif = true);
    // Appends an entry that opens the sub-menu (remembered by the entry).
    // Null or the menu itself is refused (null answer).
    CMenuItem* addEntry(COptionMenu* sousMenu, const char* titre);
    // Removes every entry; the current entry and the value become -1.
    void removeAllEntry();
    long getNbEntries() const { return static_cast<long>(vEntrees.size()); }
    // The entry at that number (separators counted), or null.
    CMenuItem* getEntry(long index) const;
    // Title and enabled state of an existing entry (false: no such entry).
    bool setEntryTitle(long index, const char* titre);
    bool setEntryEnabled(long index, bool actif);
    bool checkEntry(long index, bool coche = true);
    bool isCheckedEntry(long index) const;
    // The sub-menu of an entry, or null.
    COptionMenu* getSubMenu(long index) const;

    // Makes an entry current and its number the value. countSeparators
    // false counts only the entries that are not separators. Answers false
    // (and changes nothing) for a number that names no entry.
    bool setCurrent(long index, bool countSeparators = true);
    // The current entry's number (separators counted), -1 when none.
    long getCurrent() const { return lCourant; }
    CMenuItem* getCurrentEntry() const { return getEntry(lCourant); }
    // The value is the entry number; setting it makes that entry (truncated)
    // current when it exists, else none is current.
    void setValue(float v) override;

    // The face shown while the pop-up is open (null: the background).
    void setBackgroundWhenClicked(CBitmap* image);
    CBitmap* getBackgroundWhenClicked() const { return pFondClique; }

    void draw(CDrawContext* contexte) override;
    long onMouseDown(CPoint& point, const long& boutons) override;
    // Closes the pop-up without a choice.
    void looseFocus() override;
    bool isTypeOf(const char* nom) const override;
    CView* newCopy() const override;

    // Opens the pop-up in the frame (the menu must be in a frame's tree):
    // false when it cannot.
    bool ouvrePopUp();
    bool isPopUpOpen() const;
    // The open pop-up (null when closed).
    CMenuDeroulant* getPopUp() const;
    // A user's pick of entry index of this menu: value, current entry,
    // listener, inside an edit gesture (which reaches the editor of the frame
    // the pop-up was shown in when this menu, a sub-menu, is in no frame).
    // False for an entry that cannot be chosen (none, separator, disabled,
    // or one that opens a sub-menu).
    bool ChoisitEntree(long index, CFrame* frameGeste = nullptr);

    // Which entries show a tick in the pop-up under this style.
    bool MontreCoche(long index) const;

private:
    friend class CMenuDeroulant;
    void PopUpFerme(CMenuDeroulant* popUp);

    std::vector<CMenuItem*> vEntrees;
    long lCourant = -1;
    CBitmap* pFondClique = nullptr;
    CMenuDeroulant* pPopUp = nullptr;  // remembered while the menu holds it
    bool bPopUpOuvert = false;
};

}  // namespace VSTGUI
