#pragma once

// Constants shared by the oscillator's source files (COscillateur*.cpp).
namespace oscillateur {

// Bounds of the drift's and of the random start's map steps.
constexpr double kAleatDeriveBas = 1e-16;
constexpr double kAleatDeriveHaut = 0.9999999999999999;
constexpr double kAleatDepartBas = 1e-13;
constexpr double kAleatDepartHaut = 0.9999999999999;

// Frequency and width limits. The wide width range serves edge-only shapes;
// the triangle and the sine need the narrower one (the triangle's slopes).
constexpr float kFreqMin = 0.1f;
constexpr float kFreqMax = 16000.0f;
constexpr float kWidthMinEtroit = 0.1f, kWidthMaxEtroit = 0.9f;
constexpr float kWidthMinLarge = 0.01f, kWidthMaxLarge = 0.99f;
constexpr float kFacteurWidthMod = 0.48f;      // width units per unit of port 8
constexpr float kEcartFinGlisseWidth = 0.01f;  // the width glide ends within this
constexpr float kEcartNiveau = 0.01f;          // a level glides when further than this
// 2^(1/12) rounded to single precision, raised in double precision.
constexpr double kDemiTon = 1.0594631433486938;

// Values of the rings and histories after a re-initialisation.
constexpr float kHistoPeriodeRepos = 1.0f;
constexpr float kHistoWidthRepos = 0.5f;
constexpr float kWidthRepos = 0.1f;

// The square's two levels; every square step goes to one of them from the
// level in force, so the level stays exact whatever the pulse count does.
constexpr float kCarreHaut = 0.5f;
constexpr float kCarreBas = -0.5f;

// Triangle: the integrator's bounds and the length of its silent start.
constexpr double kLimiteTriangle = 0.505;
constexpr int kFacteurDemarrageTri = 4;  // x D samples after a random start
// A change of period or width is read from the history within 2D + 1 of
// the triangle's steps; it looks at the history's key for 3D + 2.
constexpr int kFenetreCleTri = 3;

constexpr int kAnneauMin = 256;
constexpr int kDecompteMix = 3;

}  // namespace oscillateur
