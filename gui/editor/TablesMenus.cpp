/*
 * Defines the fixed menu text tables declared in TablesMenus.h. Each array is sized by the
 * header's count, so an extra text fails to compile, and a missing one leaves a null pointer at
 * the end.
 */
#include "gui/editor/TablesMenus.h"

const char* const sTableMenuSort[kNbMenuSort] = {"Bank", "Author", "Project", "Type", "Style", "Feeling", "All"};

const char* const sTableMenuTypePlay[kNbMenuTypePlay] = {"Circular Poly", "Reset Poly", "Mono",
                                                          "Uni2",          "Uni4",       "Uni6"};

// Entry k names k + 1 voices, so entry 0 is "1" and entry 17 is "18".
const char* const sTableMenuPolyphonie[kNbMenuPolyphonie] = {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",
                                                              "10", "11", "12", "13", "14", "15", "16", "17", "18"};

// Separators count as entries: the MIDI settings entry is 1 and the about entry is 3.
const char* const sTableMenuOption[kNbMenuOption] = {"-", "Open MIDI settings panel", "-", "VORA 3 About"};

// With separators counted, the wheel increments are entries 11 to 13 and the vumeter rates are
// entries 15 to 17.
const char* const sTableMenuOptionMisc[kNbMenuOptionMisc] = {
    "Init settings from current settings",
    "-",
    "Displayed low Frequency as BPM",
    "Displayed Oscillator tuning as Frequency",
    "-",
    "Displayed Panel Follow Preset",
    "-",
    "PopUp On",
    "PopUp Name On",
    "PopUp Over On",
    "-",
    "Wheel Incr : 0.01",
    "Wheel Incr : 0.05",
    "Wheel Incr : 0.1",
    "-",
    "Vumeter update : low",
    "Vumeter update : mid",
    "Vumeter update : fast",
};

const char* const sTableMenuNomSource[kNbMenuNomSource] = {
    "S&H",    "V.Proc.", "Noise",  "Inp. L",    "Inp. R",   "Trapeze",
    "StickH", "StickV",  "Osc1 Sine", "Osc1 Saw", "Osc2 Tri", "Osc2 Sqr",
};

// The double blanks are part of the texts.
const char* const sTableMenuNomDestination[kNbMenuNomDestination] = {
    "S&H In",    "S&H FM",    "Volt. In",  "LFO Rate",  "LFO Lev",   "Trap. Lev", "Trap. At",   "Trap. De",
    "Trap. On",  "Trap. Su",  "Trap. Re",  "Trap. Of",  "Env1 Lev",  "Env1  At",  "Env1  De",   "Env1  On",
    "Env1  Su",  "Env1  Re",  "Env1  Of",  "Env2 Lev",  "Filter Res", "Delay  L", "Delay  R",   "O1Sine Lv",
    "O1Saw Lv",  "O2Sqr Lv",  "O2Saw Lv",  "O3Sqr Lv",  "O3Saw Lv",  "Noise Lv",
};
