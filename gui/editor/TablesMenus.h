#pragma once

// The fixed texts of the panel's menus, filled in at build time in this
// order (each entry enabled; "-" is a separator). A menu's entry number is
// its position here, separators counted.

inline constexpr int kNbMenuSort = 7;
inline constexpr int kNbMenuTypePlay = 6;
inline constexpr int kNbMenuPolyphonie = 18;
inline constexpr int kNbMenuOption = 4;
inline constexpr int kNbMenuOptionMisc = 18;
inline constexpr int kNbMenuNomSource = 12;
inline constexpr int kNbMenuNomDestination = 30;

// The information field a browser level groups by.
extern const char* const sTableMenuSort[kNbMenuSort];
// Voice allocation modes.
extern const char* const sTableMenuTypePlay[kNbMenuTypePlay];
// Voice counts "1" to "18".
extern const char* const sTableMenuPolyphonie[kNbMenuPolyphonie];
// The option menu's entries after its "Misc" sub-menu.
extern const char* const sTableMenuOption[kNbMenuOption];
// The "Misc" sub-menu.
extern const char* const sTableMenuOptionMisc[kNbMenuOptionMisc];
// The pin-matrix page's routed sources and destinations, in the order of the
// engine's menu choices.
extern const char* const sTableMenuNomSource[kNbMenuNomSource];
extern const char* const sTableMenuNomDestination[kNbMenuNomDestination];
