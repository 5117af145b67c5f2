#pragma once

// The coefficients of one second-order section, in the order a0, a1, a2, b0,
// b1, b2. A finished design leaves a0 = 1 and the others normalised by it:
//     y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2.
// Before a bilinear transform the same record holds an analogue prototype
// (B2 s^2 + B1 s + B0) / (A2 s^2 + A1 s + A0) in the order A0, A1, A2, B0, B1, B2.
// The default (a0 = a1 = a2 = 0, b0 = 1, b1 = b2 = 0) is the cleared record.
struct Coefficients12dB {
    double a0 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;
    double b0 = 1.0;
    double b1 = 0.0;
    double b2 = 0.0;
};

// The pass-through section: a0 = 1, a1 = a2 = 0, b0 = 1, b1 = b2 = 0.
inline void CoefficientsIdentite(Coefficients12dB* c) {
    c->a0 = 1.0;
    c->a1 = c->a2 = 0.0;
    c->b0 = 1.0;
    c->b1 = c->b2 = 0.0;
}
