#pragma once

namespace VSTGUI {
class CView;
class CViewContainer;
}  // namespace VSTGUI

// Showing and hiding a control by adding it to its container and taking it
// off again, the rule of every control that answers AddRemoveComposant.
class CPresenceVue {
public:
    // iAffiche non-zero while not shown: adds the view to the container and
    // sets the shown flag to 1. iAffiche 0 while shown: removes the view
    // without releasing it (the container keeps it aside, owned, until it is
    // added again) and clears the flag. Otherwise (showing a shown view,
    // hiding a hidden one, no container) nothing. True when the view moved.
    static bool AfficheOuCache(VSTGUI::CView* pVue, VSTGUI::CViewContainer* pConteneur, int& iAffiche,
                               int iDemande);
};
