#pragma once

// Descriptor of the momentary button's look: a plain record held by value in the control
// framework's vector of its kind; its position there is its descriptor index.
// It holds the fields the framework reads when it builds a control (the size
// of the control rectangle); the control's own
// fields stand beside them.
struct CTypeKick {
    // Size of the control rectangle in pixels (a negative size extends the
    // rectangle left of or above the given position).
    int iLargeur = 0;
    int iHauteur = 0;
};
