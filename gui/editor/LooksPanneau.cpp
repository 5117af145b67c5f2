#include "gui/editor/LooksPanneau.h"

namespace {
constexpr int A = kAucuneImage;
constexpr VSTGUI::CColor kBlanc = kColorAffValue;
constexpr VSTGUI::CColor kNoir = kColorFondValue;
constexpr VSTGUI::CColor kVert = VSTGUI::kGreenCColor;
// Divisor of a drag while the fine modifier is held, the same for every
// knob and the fader.
constexpr float kFin = 20.f;
}  // namespace

// Strips 1, 10, 11: the big knob, the small knob (centre and hit area at
// half the image) and the tall wheel.
const stLookBoutonRotatif sLooksBoutonRotatif[kNbLooksBoutonRotatif] = {
    {1, 1, 64, true, 17, 17, 40, 32, kFin},
    {10, 10, 64, true, 17, 17, -1, -1, kFin},
    {11, 11, 64, true, 8, 32, 16, 42, kFin},
};

// Rings of 6 frames (9, 13) or of 64 frames read backwards (12) around the
// small knob's strip.
const stLookBoutonRotatifDouble sLooksBoutonRotatifDouble[kNbLooksBoutonRotatifDouble] = {
    {9, 10, 6, 64, true, -1, -1, 17, 37, 36, 0, 0, kFin},
    {13, 10, 6, 64, true, -1, -1, 17, 37, 36, 0, 0, kFin},
    {12, 10, 64, 64, true, -1, -1, 17, 33, 33, 0, 1, kFin},
};

// The sequencer's zoom fader, vertical, on its whole track.
const stLookBoutonLineaire sLooksBoutonLineaire[kNbLooksBoutonLineaire] = {
    {8003, 8001, 0, 0, 0, true, A, kFin, 0},
};

// The A and B keys (each the other's second look), the help switch and the
// hover pairs of three-position switches.
const stLookSwitch sLooksSwitch[kNbLooksSwitch] = {
    {9006, 9007, 2, 0, 0, A, A, A}, {9007, 9006, 2, 0, 0, A, A, A}, {9001, A, 2, 0, 0, A, A, A},
    {14, 18, 3, 1, 1, A, A, A},     {19, 20, 3, 0, 1, A, A, A},     {21, 22, 3, 1, 1, A, A, A},
    {23, 24, 3, 1, 1, A, A, A},
    // Envelope labels by the envelope's type: frame 0 trapezoid, 1 ADSR.
    {1040, A, 2, 0, 0, A, A, A},    {1041, A, 2, 0, 0, A, A, A},    {1042, A, 2, 0, 0, A, A, A},
    {1043, A, 2, 0, 0, A, A, A},    {1044, A, 2, 0, 0, A, A, A},    {1045, A, 2, 0, 0, A, A, A},
    {1046, A, 2, 0, 0, A, A, A},    {1047, A, 2, 0, 0, A, A, A},    {1048, A, 2, 0, 0, A, A, A},
    {1049, A, 2, 0, 0, A, A, A},    {1050, A, 2, 0, 0, A, A, A},    {1051, A, 2, 0, 0, A, A, A},
};

const stLookSwitchXPos sLooksSwitchXPos[kNbLooksSwitchXPos] = {
    {3, A, 2, 1, 0, 10, 15, 1, 0},     // lever, 2 positions
    {4, A, 3, 1, 0, 10, 15, 1, 0},     // lever, 3 positions
    {8, A, 3, 1, 0, 10, 15, 1, 0},     // lever, 3 positions
    {17, A, 7, 0, 0, -1, -1, 0, 1},    // page selector, a click picks the cell
    {16, A, 10, 0, 0, 16, 16, 0, 0},   // digits 0 to 9
    {6, A, 2, 0, 0, 10, 10, 1, 0},     // small lit button
    {7, A, 2, 0, 0, 10, 10, 1, 1},     // small lit button
    {2, A, 5, 1, 0, 10, 20, 1, 0},     // lever, 5 positions
    {6023, A, 8, 1, 0, 10, 40, 0, 0},  // pin-kind selector, a click picks the kind
    {15, A, 2, 0, 0, 10, 10, 1, 1},    // lit button
};

// Described for completeness; the panel places no LED.
const stLookLed sLooksLed[kNbLooksLed] = {
    {5, A, 2, 0, false, A},
};

const stLookSwitch sLooksKick[kNbLooksKick] = {
    {9008, 9009, 2, 0, 0, A, A, A},  // copy A to B / B to A
    {9010, 9011, 2, 0, 0, A, A, A},  // save / save as new
    {2007, A, 1, 0, 0, A, A, A},     {2011, A, 2, 0, 0, A, A, A}, {2010, A, 2, 0, 0, A, A, A},
    {9016, A, 2, 0, 0, A, A, A},     {9017, A, 2, 0, 0, A, A, A}, {15, A, 2, 0, 0, A, A, A},
    {8004, A, 2, 0, 0, A, A, A},     {8005, A, 2, 0, 0, A, A, A}, {9014, A, 2, 0, 0, A, A, A},
    {1031, A, 2, 0, 0, A, A, A},     {1032, A, 2, 0, 0, A, A, A}, {2013, A, 2, 0, 0, A, A, A},
};

// The joystick: its background and room for 9 elements.
const stLookComposant2D sLooksComposant2D[kNbLooksComposant2D] = {
    {1033, 9, true},
};

// 128 steps, 6 curves and 3 trigger rows; left margins for zooms 1, 2, 4;
// legend marks from (0, 12), 20 rows apart, 5 pixels long.
const stLookAffichageCourbe sLooksAffichageCourbe[kNbLooksAffichageCourbe] = {
    {8000, 128, 6, 3, 37, 34, 32, 0, 12, 20, 5},
};

const stLookChoix sLooksChoix[kNbLooksChoix] = {
    {kPoliceNormale, 10, 1024, kBlanc, kVert, 9100, A, A},
    {kPoliceNormale, 10, 3073, kBlanc, kVert, 9003, 9002, 9002},
    // The browser's menus (bank, group, preset) show the ticks the panel
    // sets, "Use Factory" among them, not their current entry's.
    {kPolicePetite, 4, 1025, kBlanc, kNoir, 9005, 9004, 9004},
    {kPoliceNormale, 10, 7169, kBlanc, kVert, A, A, A},
    {kPoliceNormale, 10, 3073, kVert, kVert, 9012, 9013, 9013},
    {kPoliceNormale, 10, 1025, kBlanc, kVert, 1028, A, A},
    {kPolicePlusPetite, 8, 1024, kBlanc, kNoir, 9100, A, A},
    {kPolicePlusPetite, 8, 1024, kBlanc, kNoir, 9100, A, A},
    {kPoliceNormale, 10, 2048, kBlanc, kVert, 1030, A, A},
    {kPolicePlusPetite, 6, 3073, kBlanc, kVert, 1028, A, A},
    {kPoliceTresPetite, 4, 1024, kBlanc, kNoir, 6017, A, A},
    {kPolicePetite, 4, 1024, kBlanc, kNoir, 6018, A, A},
    {kPolicePetite, 4, 1024, kBlanc, kNoir, 9015, A, A},
};

// Display and name fields: style 1, white on black, no prefix text.
const stLookAfficheTexte sLooksAfficheTexte[kNbLooksAfficheTexte] = {
    {9100, 1, kPolicePetite, kBlanc, kNoir, nullptr},     {9101, 1, kPolicePetite, kBlanc, kNoir, nullptr},
    {9100, 1, kPoliceTresPetite, kBlanc, kNoir, nullptr}, {1006, 1, kPoliceTresPetite, kBlanc, kNoir, nullptr},
    {9100, 1, kPolicePetite, kBlanc, kNoir, nullptr},     {9100, 1, kPolicePetite, kBlanc, kNoir, nullptr},
    {1006, 1, kPolicePetite, kBlanc, kNoir, nullptr},     {9102, 1, kPolicePetite, kBlanc, kNoir, nullptr},
};

const stLookPopUp sLooksPopUp[kNbLooksPopUp] = {
    {{3004, 3005, 3013, 3014}},
};

// Four octaves from C4 to the closing C8. White keys 17 apart and 65 high,
// black keys 8 wide and 36 high; a notch is where a black key covers a
// white one, reaching 38 down from the key top.
const stLookClavier sLooksClavier[kNbLooksClavier] = {
    {4000,
     5000, 36, 8, 8, 8,
     {5001, 65, 17, 7, 7, 3, 38, 13, 38},  // D
     {5002, 65, 17, 7, 7, 3, 38, 12, 38},  // G
     {5003, 65, 17, 7, 7, 3, 38, 14, 38},  // A
     {5004, 65, 17, 7, 7, 0, 0, 11, 38},   // C and F: right notch only
     {5005, 65, 17, 7, 7, 5, 38, 0, 0},    // E and B: left notch only
     5006, {65, 17, 7, 7},
     3, 4, 4, 7, 0, 0,
     true},
};

// Pins and lights by their centres; cells and pins 9 apart, cells 6 x 6.
const stLookMatriceSwitch sLooksMatriceSwitch[kNbLooksMatriceSwitch] = {
    {6000, {6001, 6014, 6015, 6016, 6022, 6019, 6020, 6021}, A, 6005, 6006, 16, 16, 4, 7, 8, 9, 4, 9, 8, 13, 9, 9, 6, 6, true},
    {6002, {6001, 6014, 6015, 6016, 6022, 6019, 6020, 6021}, A, 6003, 6004, 15, 15, 4, 7, 8, 9, 4, 9, 8, 13, 9, 9, 6, 6, true},
    {6012, {6001, 6014, 6015, 6016, 6022, 6019, 6020, 6021}, A, 6025, 6009, 6, 11, 4, 7, 8, 9, 4, 9, 8, 13, 9, 9, 6, 6, true},
    {6007, {6014, 6014, 6014, 6014, 6022, 6019, 6020, 6021}, A, 6008, 6009, 6, 7, 4, 7, 8, 9, 4, 9, 8, 13, 9, 9, 6, 6, true},
    {6010, {6014, 6014, 6014, 6014, 6022, 6019, 6020, 6021}, A, 6011, 6013, 3, 4, 4, 7, 8, 9, 4, 9, 8, 13, 9, 9, 6, 6, true},
    {6024, {6001, 6014, 6015, 6016, 6001, 6014, 6015, 6016}, A, 6025, 6026, 10, 11, 4, 7, 8, 9, 4, 9, 8, 13, 9, 9, 6, 6, true},
    {6027, {6001, 6001, 6001, 6001, 6001, 6001, 6001, 6001}, A, 6011, 6009, 6, 4, 4, 7, 8, 9, 4, 9, 8, 13, 9, 9, 6, 6, true},
    {6028, {6001, 6001, 6001, 6001, 6001, 6001, 6001, 6001}, A, 6029, 6013, 3, 1, 4, 7, 8, 9, 4, 9, 8, 13, 9, 9, 6, 6, true},
};

// Needle strip of 27 frames over its face.
const stLookVuMetreAiguille sLooksVuMetreAiguille[kNbLooksVuMetreAiguille] = {
    {7000, 7006, 27, true},
};
