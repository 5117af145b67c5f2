/*
 * Keeps a view's membership in its container in step with a shown flag, calling the container only
 * when the requested state differs from that flag.
 */
#include "gui/toolkit/CPresenceVue.h"

#include "platform/vstgui/CViewContainer.h"

bool CPresenceVue::AfficheOuCache(VSTGUI::CView* pVue, VSTGUI::CViewContainer* pConteneur, int& iAffiche,
                                  int iDemande) {
    if (pVue == nullptr || pConteneur == nullptr) return false;
    if (iDemande != 0 && iAffiche == 0) {
        iAffiche = 1;
        pConteneur->addView(pVue);
        return true;
    }
    if (iDemande == 0 && iAffiche != 0) {
        iAffiche = 0;
        pConteneur->removeView(pVue, false);
        return true;
    }
    return false;
}
