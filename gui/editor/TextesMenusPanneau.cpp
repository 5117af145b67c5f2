/*
 * Returns the table and count from TablesMenus.h for each menu kind, so builders get a list
 * without naming the arrays.
 */
#include "gui/editor/TextesMenusPanneau.h"

#include "gui/editor/TablesMenus.h"

stTextesMenu TextesMenu(eTextesMenu eQuel) {
    switch (eQuel) {
        case kTextesSort: return {sTableMenuSort, kNbMenuSort};
        case kTextesTypePlay: return {sTableMenuTypePlay, kNbMenuTypePlay};
        case kTextesPolyphonie: return {sTableMenuPolyphonie, kNbMenuPolyphonie};
        case kTextesSources: return {sTableMenuNomSource, kNbMenuNomSource};
        case kTextesDestinations: return {sTableMenuNomDestination, kNbMenuNomDestination};
        case kTextesOption: return {sTableMenuOption, kNbMenuOption};
        case kTextesOptionMisc: return {sTableMenuOptionMisc, kNbMenuOptionMisc};
    }
    // A value outside the enumeration gets an empty list with a null pointer.
    return {nullptr, 0};
}
