#pragma once

// The fixed entry lists the builders put into the panel's menus when they
// place them: one function answers the list of each kind, so that the
// builders do not depend on where the lists are kept.
enum eTextesMenu {
    kTextesSort,         // the two sort menus
    kTextesTypePlay,     // play mode menu
    kTextesPolyphonie,   // polyphony menu
    kTextesSources,      // source menus of the pin-matrix page
    kTextesDestinations, // destination menus of the pin-matrix page
    kTextesOption,       // option menu, after its "Misc" sub-menu
    kTextesOptionMisc    // the "Misc" sub-menu
};

struct stTextesMenu {
    const char* const* pTextes;  // "-" is a separator
    int iNombre;
};

// The list of the kind (the panel's menu text tables).
stTextesMenu TextesMenu(eTextesMenu eQuel);
