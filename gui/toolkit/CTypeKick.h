#pragma once

#include "gui/toolkit/CTypeSwitch.h"

// Descriptor of the momentary button's look: the same record as the
// switch's (looks 1 to 4, image count, inverse and hover flags), kept as a
// type of its own so that each kind has its own vector of looks in the
// control framework; its position there is its descriptor index.
struct CTypeKick : CTypeSwitch {
    using CTypeSwitch::CTypeSwitch;
    CTypeKick() = default;
};
