#pragma once

// The six oversampled band-limited unit steps of the oscillator: for each of
// three rate ranges a step table (square and triangle input) and a faster
// sawtooth step table. Entry i is the step's value i/R samples after the
// table's start; the main rise follows the step offset O.
//
// The tables are computed once per process at first use (thread-safe through
// a function-local static) and then only read. Each is a smooth sequence of
// whole-sample values (pre-ringing, the rise after O, a slow approach of 1
// from slightly above) taken between samples by windowed-sinc interpolation,
// so every sub-sample phase of the step carries almost nothing above half the
// sample rate. Every table ends at exactly 1 (the full step) for every
// sub-sample phase: the generator subtracts the full height there.

// One step-table set, chosen by the sample rate.
struct stJeuImpulsion {
    const float* pImpulsion = nullptr;      // square / triangle-input step
    const float* pImpulsionScie = nullptr;  // sawtooth step
    int iNbEntrees = 0;                     // entries of each table
    int iResolution = 0;                    // R: sub-sample steps per sample
    int iDecalage = 0;                      // O: entry at which the edge lies
    int iRetard = 0;                        // D: samples between a crossing and its insertion
    int iLongueurEch = 0;                   // table length in whole samples (entries div R)
    // The same tables by sub-sample phase: entry k of phase f is entry
    // k R + f of the table, at pPoly...[f x iNbParPhase + k], so that the
    // entries one edge adds into successive samples lie side by side.
    const float* pPolyImpulsion = nullptr;
    const float* pPolyScie = nullptr;
    int iNbParPhase = 0;  // entries per phase (the longest phase's)
};

class CTablesImpulsion {
public:
    // The three sets: up to 44100 Hz, up to 48000 Hz, above.
    enum eJeu { kJeu44 = 0, kJeu48 = 1, kJeu96 = 2, kNbJeux = 3 };

    // The set for a sample rate (builds every table at the first call).
    static const stJeuImpulsion& JeuPourFrequence(float fFreqEch);
    static const stJeuImpulsion& Jeu(int iJeu);

    // Bounds over every set, for buffers sized once for any rate.
    static constexpr int kRetardMax = 16;
    static constexpr int kLongueurEchMax = 44;

    // Sample-rate limits of the first two sets.
    static constexpr float kFreqMaxJeu44 = 44100.0f;
    static constexpr float kFreqMaxJeu48 = 48000.0f;
};
