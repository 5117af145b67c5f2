#pragma once

// What the panel's builders ask of the editor window between placements:
// the window's own operations, which it implements under these names. A
// builder given no receiver acts on the control framework itself for the
// first two and skips the last two.
class CReceptionConstruction {
public:
    virtual ~CReceptionConstruction() = default;

    // A look change of every control of the tag (the copy button's look
    // from the A/B selector).
    virtual void ChangementTypeComposant(int iTag, int iLook) = 0;
    // A value pushed to every control of the tag.
    virtual void MiseAjourComposantGraphique(int iTag, float fValeur) = 0;
    // Ticks the option menu's entries from the options in force.
    virtual void CheckMenuOption() = 0;
    // Fills the information overlay's menus and texts.
    virtual void MiseAJourInfoPresets() = 0;
};
