/*
 * Describes the controls of six editor pages as data, one constant row per control, for the panel
 * builders to walk. Each row gives the control kind, its position inside the page, its tag, a
 * second tag, a look index and an offset rule. Rows are kept in build order: a builder creates
 * controls in the order of the rows, and that order is also their order in the container and in
 * the listener map. Only the six tables at the end are visible outside the file; the header
 * declares them as extern.
 */
#include "gui/editor/DispositionPanneau.h"

// The seven pages, each a container at its origin in the editor frame. Rows
// marked Z pass the background offset (0, 0) although they lie in a page.

namespace {
// O hands Init the page's origin in the editor frame as the background offset. Z hands it (0, 0).
constexpr eRegleDecalage O = kDecalageOrigine;
constexpr eRegleDecalage Z = kDecalageZero;

// As in every table here, moving a row moves its control in the creation order. Tags 105 and 106
// both sit at y 12.
const stPlacement sPlacementsModeJeux[] = {
    {kGenreMenu, 71, 24, 175, -1, 6, O},
    {kGenreSwitchXPos, 25, 5, 127, -1, 0, O},
    {kGenreMenu, 133, 48, 176, -1, 11, O},
    {kGenreBouton, 4, 78, 128, -1, 0, O},
    {kGenreBouton, 57, 78, 63, -1, 0, O},
    {kGenreBouton, 110, 78, 66, -1, 0, O},
    {kGenreBouton, 163, 78, 101, -1, 0, O},
    {kGenreSwitchXPos, 54, 151, 125, -1, 0, O},
    {kGenreSwitchXPos, 109, 151, 124, -1, 0, O},
    {kGenreSwitchXPos, 164, 151, 126, -1, 0, O},
    {kGenreBouton, 256, 12, 105, -1, 0, O},
    {kGenreBouton, 334, 12, 106, -1, 0, O},
    {kGenreBouton, 297, 83, 104, -1, 0, O},
    {kGenreBouton, 251, 146, 102, -1, 0, O},
    {kGenreBouton, 346, 146, 103, -1, 0, O},
};

// The last lever takes look 1, a lever with 3 positions. Its row builds a switch at (280, 20) in
// the page, with the page origin as its offset.
const stPlacement sPlacementsEffets[] = {
    {kGenreSwitchXPos, 67, 85, 147, -1, 0, O},
    {kGenreSwitchXPos, 203, 165, 146, -1, 0, O},
    {kGenreBouton, 123, 79, 92, -1, 0, O},
    {kGenreBouton, 230, 79, 93, -1, 0, O},
    {kGenreBouton, 120, 158, 94, -1, 0, O},
    {kGenreBouton, 230, 158, 95, -1, 0, O},
    {kGenreBouton, 177, 103, 96, -1, 0, O},
    {kGenreBouton, 97, 16, 97, -1, 0, O},
    {kGenreBouton, 149, 16, 98, -1, 0, O},
    {kGenreBouton, 201, 16, 99, -1, 0, O},
    {kGenreSwitchXPos, 67, 20, 148, -1, 0, O},
    {kGenreSwitchXPos, 280, 20, 149, -1, 1, O},
};

// Tag 164 (look 3) and tag 162 (look 4) share the point (366, 170). The one built later is added
// to the page after the other. Tags 276 and 190 are the only Z rows here.
const stPlacement sPlacementsMatrice[] = {
    {kGenreEdit, 36, 15, 204, -1, 4, O},
    {kGenreKick, 5, 9, 259, -1, 11, O},
    {kGenreKick, 5, 21, 260, -1, 12, O},
    {kGenreMenu, 5, 35, 281, -1, 5, O},
    {kGenreMatrice, 65, 88, 161, -1, 1, O},
    {kGenreMatrice, 255, 89, 163, -1, 2, O},
    {kGenreMatrice, 366, 170, 164, -1, 3, O},
    {kGenreMatrice, 366, 170, 162, -1, 4, O},
    {kGenreSwitchXPos, 260, 150, 276, -1, 8, Z},
    {kGenreSwitchXPos, 400, 24, 190, -1, 5, Z},
    {kGenreMenu, 5, 208, 154, -1, 10, O},
    {kGenreMenu, 5, 218, 155, -1, 10, O},
    {kGenreMenu, 194, 5, 156, -1, 11, O},
    {kGenreMenu, 194, 16, 157, -1, 11, O},
    {kGenreMenu, 194, 27, 158, -1, 11, O},
    {kGenreMenu, 194, 38, 159, -1, 11, O},
};

// The fader and the twelve switches at x 1 and x 11 pass (0, 0). The switches use look 5, the
// small lit button. The fader's look 0 is the only linear look in the looks table.
const stPlacement sPlacementsSequencer[] = {
    {kGenreCourbe, 24, 17, 284, -1, 0, O},
    {kGenreSwitchXPos, 11, 24, 167, -1, 5, Z},
    {kGenreSwitchXPos, 11, 44, 168, -1, 5, Z},
    {kGenreSwitchXPos, 11, 64, 169, -1, 5, Z},
    {kGenreSwitchXPos, 11, 84, 170, -1, 5, Z},
    {kGenreSwitchXPos, 11, 104, 171, -1, 5, Z},
    {kGenreSwitchXPos, 11, 124, 172, -1, 5, Z},
    {kGenreSwitchXPos, 1, 24, 270, -1, 5, Z},
    {kGenreSwitchXPos, 1, 44, 271, -1, 5, Z},
    {kGenreSwitchXPos, 1, 64, 272, -1, 5, Z},
    {kGenreSwitchXPos, 1, 84, 273, -1, 5, Z},
    {kGenreSwitchXPos, 1, 104, 274, -1, 5, Z},
    {kGenreSwitchXPos, 1, 124, 275, -1, 5, Z},
    {kGenreKick, 419, 170, 285, -1, 8, O},
    {kGenreKick, 419, 180, 286, -1, 9, O},
    {kGenreFader, 419, 6, 173, -1, 0, Z},
    {kGenreSwitchXPos, 50, 170, 135, -1, 0, O},
    {kGenreSwitchXPos, 150, 170, 134, -1, 0, O},
    {kGenreBouton, 200, 170, 89, -1, 0, O},
    {kGenreBouton, 250, 170, 90, -1, 0, O},
    {kGenreBouton, 300, 170, 91, -1, 0, O},
};

// The dual knob's row builds a ring with tag 121 around a centre with tag 68. It uses look 1, a
// ring of 6 frames.
const stPlacement sPlacementsEntree[] = {
    {kGenreBouton, 0, 12, 72, -1, 0, O},
    {kGenreBouton, 55, 12, 74, -1, 0, O},
    {kGenreBouton, 110, 12, 75, -1, 0, O},
    {kGenreBouton, 41, 80, 51, -1, 0, O},
    {kGenreBouton, 96, 80, 52, -1, 0, O},
    {kGenreBouton, 12, 148, 49, -1, 0, O},
    {kGenreBouton, 67, 148, 50, -1, 0, O},
    {kGenreBouton, 122, 148, 48, -1, 0, O},
    {kGenreBouton, 232, 80, 67, -1, 0, O},
    {kGenreBoutonDouble, 291, 72, 121, 68, 1, O},
    {kGenreBouton, 232, 148, 69, -1, 0, O},
    {kGenreBouton, 287, 148, 70, -1, 0, O},
    {kGenreBouton, 342, 148, 71, -1, 0, O},
    {kGenreSwitchXPos, 367, 85, 120, -1, 0, O},
    {kGenreBouton, 232, 12, 76, -1, 0, O},
    {kGenreBouton, 287, 12, 77, -1, 0, O},
    {kGenreBouton, 342, 12, 78, -1, 0, O},
};

// An x of -1 puts a knob one pixel left of the page's left edge. Each switch shares its tag with
// the four labels just above its row. For tag 112, those labels take looks 11 to 14.
const stPlacement sPlacementsModules[] = {
    {kGenreBouton, -1, 10, 39, -1, 0, O},
    {kGenreBouton, 69, 10, 38, -1, 0, O},
    {kGenreSwitchXPos, 150, 17, 116, -1, 0, O},
    {kGenreBouton, 193, 10, 40, -1, 0, O},
    {kGenreBouton, 241, 10, 41, -1, 0, O},
    {kGenreBouton, 377, 10, 42, -1, 0, O},
    {kGenreSwitchXPos, 312, 17, 118, -1, 0, O},
    {kGenreSwitchXPos, 354, 17, 117, -1, 0, O},
    {kGenreBouton, -1, 86, 34, -1, 0, O},
    {kGenreBouton, 69, 86, 33, -1, 0, O},
    {kGenreBouton, 124, 86, 37, -1, 0, O},
    {kGenreBouton, -1, 149, 35, -1, 0, O},
    {kGenreBouton, 69, 149, 36, -1, 0, O},
    {kGenreSwitchXPos, 60, 118, 115, -1, 0, O},
    {kGenreSwitchXPos, 160, 152, 114, -1, 7, O},
    // Envelope 1's labels, which name its stages by its type (112); before
    // the lever, whose answer to a point of its own then comes last.
    {kGenreEtiquette, 255, 132, 112, -1, 11, O},
    {kGenreEtiquette, 302, 132, 112, -1, 12, O},
    {kGenreEtiquette, 349, 132, 112, -1, 13, O},
    {kGenreEtiquette, 396, 132, 112, -1, 14, O},
    {kGenreSwitch, 190, 95, 112, -1, 5, Z},
    {kGenreBouton, 191, 86, 23, -1, 0, O},
    {kGenreBouton, 238, 86, 24, -1, 0, O},
    {kGenreBouton, 285, 86, 25, -1, 0, O},
    {kGenreBouton, 332, 86, 26, -1, 0, O},
    {kGenreBouton, 379, 86, 27, -1, 0, O},
    // Envelope 2's labels, by its type (113).
    {kGenreEtiquette, 255, 195, 113, -1, 15, O},
    {kGenreEtiquette, 302, 195, 113, -1, 16, O},
    {kGenreEtiquette, 349, 195, 113, -1, 17, O},
    {kGenreEtiquette, 396, 195, 113, -1, 18, O},
    {kGenreSwitch, 190, 158, 113, -1, 6, Z},
    {kGenreBouton, 191, 149, 28, -1, 0, O},
    {kGenreBouton, 238, 149, 29, -1, 0, O},
    {kGenreBouton, 285, 149, 30, -1, 0, O},
    {kGenreBouton, 332, 149, 31, -1, 0, O},
    {kGenreBouton, 379, 149, 32, -1, 0, O},
};

}  // namespace

// TableDe takes iNombre from the array's length at compile time. For example, the 15 rows of
// sPlacementsModeJeux give 15, and adding a row raises the count with no other edit.
const stTablePlacements sTableModeJeux = TableDe(sPlacementsModeJeux);
const stTablePlacements sTableEffets = TableDe(sPlacementsEffets);
const stTablePlacements sTableMatrice = TableDe(sPlacementsMatrice);
const stTablePlacements sTableSequencer = TableDe(sPlacementsSequencer);
const stTablePlacements sTableEntree = TableDe(sPlacementsEntree);
const stTablePlacements sTableModules = TableDe(sPlacementsModules);
