/*
 * Stores a menu entry's title in its fixed buffer, treats the exact title "-" as a separator, and
 * holds its sub-menu by reference count until it is replaced or the entry is destroyed.
 */
#include "platform/vstgui/CMenuItem.h"

#include "platform/vst/ChainesVst.h"
#include "platform/vstgui/COptionMenu.h"

#include <cstring>

namespace VSTGUI {

CMenuItem::CMenuItem(const char* titre, bool actif, COptionMenu* sousMenu) : bActif(actif) {
    setTitle(titre);
    setSubmenu(sousMenu);
}

CMenuItem::~CMenuItem() { setSubmenu(nullptr); }

void CMenuItem::setTitle(const char* titre) {
    vst::CopieDansTableau(szTitre, titre);
}

bool CMenuItem::isSeparator() const { return std::strcmp(szTitre, "-") == 0; }

void CMenuItem::setSubmenu(COptionMenu* menu) {
    // For the same menu, returning early skips a forget that could free it.
    if (menu == pSousMenu) return;
    if (menu != nullptr) menu->remember();
    if (pSousMenu != nullptr) pSousMenu->forget();
    pSousMenu = menu;
}

}  // namespace VSTGUI
