#pragma once

#include "platform/vstgui/CBaseObject.h"

namespace VSTGUI {

class COptionMenu;

// One entry of an option menu: a title (the title "-" makes a separator),
// an enabled and a checked state, and an optional sub-menu, which the entry
// remembers while it holds it.
class CMenuItem : public CBaseObject {
public:
    static constexpr int kLongueurTitreMax = 255;

    explicit CMenuItem(const char* titre, bool actif = true, COptionMenu* sousMenu = nullptr);
    ~CMenuItem() override;

    void setTitle(const char* titre);
    const char* getTitle() const { return szTitre; }
    void setEnabled(bool b) { bActif = b; }
    bool isEnabled() const { return bActif; }
    void setChecked(bool b) { bCoche = b; }
    bool isChecked() const { return bCoche; }
    bool isSeparator() const;
    // Replaces the sub-menu (remembered; null removes it).
    void setSubmenu(COptionMenu* menu);
    COptionMenu* getSubmenu() const { return pSousMenu; }
    // Can be chosen: enabled, not a separator.
    bool isSelectable() const { return bActif && !isSeparator(); }

private:
    char szTitre[kLongueurTitreMax + 1];
    bool bActif;
    bool bCoche = false;
    COptionMenu* pSousMenu = nullptr;
};

}  // namespace VSTGUI
