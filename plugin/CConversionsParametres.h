#pragma once

#include "plugin/CInterfaceEtatParametres.h"

// Conversions of normalised parameter values (0..1) into physical values
// (times, frequencies, levels, steps, tempo divisions) through breakpoint
// tables, their inverses, the snapping of rates to whole beats per minute,
// the tuning conversion, the switch positions and the tempo ladders.
//
// A breakpoint table of N points maps p to x = p (N - 1), linear between
// the points floor(x) and floor(x) + 1; 0 and 1 give the end points. The
// conversions that write a text take a buffer and its size (a null buffer
// writes nothing); those that snap or round take the parameter by pointer and
// write the re-normalised value back into the caller's variable. Nothing here
// allocates, locks or keeps state: every conversion may run on the audio thread.
class CConversionsParametres {
public:
    explicit CConversionsParametres(const CInterfaceEtatParametres& etat) : mEtat(etat) {}

    // ---- Breakpoint tables (the 32-bit floats nearest to the decimals).
    static constexpr int kPoints11 = 11;
    static constexpr float sTableTempsAttack[11] = {0.2f, 1, 3, 5, 10, 50, 100, 300, 500, 700, 1000};
    static constexpr float sTableTempsOn[11] = {0, 1, 5, 10, 30, 50, 100, 300, 500, 1000, 2500};
    static constexpr float sTableTempsRelease[11] = {1, 5, 10, 30, 50, 100, 500, 1000, 5000, 10000, 15000};
    static constexpr float sTableTempsOff[11] = {3, 30, 50, 70, 100, 300, 500, 700, 1000, 3000, 5000};
    static constexpr float sTableTempsGlide[11] = {1, 5, 10, 50, 100, 200, 300, 500, 700, 1000, 5000};
    static constexpr float sTableTempsTrack[11] = {1, 3, 5, 7, 10, 30, 50, 70, 100, 300, 500};
    static constexpr float sTableFreqFiltreDynamique[11] = {5, 10, 30, 50, 100, 300, 500, 1000, 3000, 5000, 10000};
    static constexpr float sTableResFiltreDynamiqueRes[11] = {0.2f, 0.707f, 1, 2, 3, 5, 7, 10, 15, 20, 40};
    static constexpr float sTableResFiltreDynamiqueSelf[11] = {0.1f, 0.2f, 0.3f, 0.7f, 1, 1.5f, 2.5f, 3, 3.5f, 3.7f, 4};
    static constexpr float sTableFreqFiltreStatique[11] = {50, 100, 200, 300, 500, 1000, 2000, 3000, 5000, 10000, 20000};
    static constexpr float sTableFreqFiltreStatiqueHPF[11] = {30, 50, 100, 300, 500, 700, 1000, 2000, 3000, 5000, 10000};
    // Does not rise: the fifth point is +3 dB before the 0 dB of the sixth.
    static constexpr float sTableGainFiltreStatique[11] = {-30, -15, -12, -6, 3, 0, 3, 6, 12, 15, 30};
    static constexpr float sTableSeuilAbsVoise[11] = {-15, -10, -7, -5, -3, 0, 3, 5, 7, 10, 15};
    static constexpr float sTableFreqVoise[15] = {10,   30,   50,   100,  200,  300,  500, 700,
                                                  1000, 1500, 2000, 2500, 3000, 3500, 4000};
    static constexpr float sTableSeuilGate[11] = {-100, -70, -50, -30, -20, -15, -10, -5, -3, -1, 0};
    static constexpr float sTableNiv133[11] = {0, 0.01f, 0.05f, 0.1f, 0.3f, 0.5f, 0.63f, 0.78f, 0.9f, 1.1f, 1.33f};
    static constexpr float sTableNiv20[11] = {0, 0.01f, 0.05f, 0.1f, 0.3f, 0.5f, 0.8f, 1, 1.3f, 1.5f, 2};
    static constexpr float sTableNiv10[11] = {0, 0.01f, 0.05f, 0.1f, 0.3f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1};
    static constexpr float sTableWidthSquare[11] = {0.05f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 0.95f};
    static constexpr float sTableWidthSaw[11] = {0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1};
    static constexpr float sTableNbrClock[10] = {2, 3, 4, 5, 6, 8, 16, 32, 64, 128};
    static constexpr float sTableClkRate[14] = {0.1f, 0.5f, 0.7f, 1, 2, 3, 4, 8, 10, 12, 16, 18, 20, 48};
    static constexpr float sTableFreqLfo[14] = {0.0005f, 0.001f, 0.01f, 0.05f, 0.1f, 0.3f, 0.5f,
                                                0.7f,    1,      3,     5,     7,    10,   100};
    // Does not rise: falls from 7 back to 1 between its eighth and ninth points.
    static constexpr float sTableFreqChorus[14] = {0.0005f, 0.01f, 0.1f, 0.5f, 1, 3, 5, 7, 1, 3, 5, 7, 10, 20};
    static constexpr float sTablePitchBendRange[15] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 24, 48};
    static constexpr float sTableLowFreqOsc1[11] = {1, 1.5f, 2, 3, 4, 5, 6, 7, 10, 12, 16.35f};
    static constexpr float sTableLowFreqOsc3[11] = {0.02f, 0.03f, 0.04f, 0.05f, 0.07f, 0.1f, 0.2f, 0.3f, 0.5f, 0.7f, 4};

    // Tempo divisions read by a whole index 0..25: -d the tempo period divided
    // by d, m the period multiplied by m.
    static constexpr int kNbDecompTempo = 26;
    static constexpr float sTableDecompTempo[26] = {-8, -7, -6,  -5.5f, -5, -4.5f, -4, -3.5f, -3,   -2.5f, -2, -1.5f, -1,
                                                    1,  1.5f, 2, 2.5f,  3,  3.5f,  4,  4.5f,  5, 5.5f,  6,  7,     8};
    // Tempo ladders: 22 positions of width 1/22 (LFO), 16 of width 1/16 (clock).
    static constexpr int sEchelleLfo[22] = {-128, -64, -32, -24, -16, -12, -8, -7, -6, -5, -4,
                                            -3,   -2,  1,   2,   3,   4,   5,  6,  7,  8,  9};
    static constexpr int sEchelleClk[16] = {-8, -7, -6, -5, -4, -3, -2, 1, 2, 3, 4, 5, 6, 7, 8, 9};

    // The semitone ratio 2^(1/12).
    static constexpr double kRapportDemiTon = 1.0594630943592953;

    // ---- Generic rules.
    // Forward rule; a NaN reads as the first point, like a value below 0.
    static float ParamVersTable(float p, const float* t, int n);
    // Inverse rule: 1 at or above the last point, 0 below the first, else the
    // first segment whose upper point lies above v. A NaN comes back as is.
    static float TableVersParam(float v, const float* t, int n);
    // Snaps v (with 0.01 tolerance) to the table point at or just below it.
    static float AccrochageTable(float v, const float* t, int n, int* pIndex);

    // ---- Table conversions.
    static float ParamVersTempsAttack(float p) { return ParamVersTable(p, sTableTempsAttack, 11); }
    static float ParamVersTempsOn(float p) { return ParamVersTable(p, sTableTempsOn, 11); }
    static float ParamVersTempsRelease(float p) { return ParamVersTable(p, sTableTempsRelease, 11); }
    static float ParamVersTempsOff(float p) { return ParamVersTable(p, sTableTempsOff, 11); }
    static float ParamVersTempsGlide(float p) { return ParamVersTable(p, sTableTempsGlide, 11); }
    static float ParamVersTempsTrack(float p) { return ParamVersTable(p, sTableTempsTrack, 11); }
    static float ParamVersFreqFiltreDynamique(float p) { return ParamVersTable(p, sTableFreqFiltreDynamique, 11); }
    static float ParamVersGainFiltreStatique(float p) { return ParamVersTable(p, sTableGainFiltreStatique, 11); }
    static float ParamVersSeuilAbsVoisement(float p) { return ParamVersTable(p, sTableSeuilAbsVoise, 11); }
    static float ParamVersFreqVoisement(float p) { return ParamVersTable(p, sTableFreqVoise, 15); }
    static float ParamVersFreqFiltreStatique(float p, int iPasseHaut) {
        return ParamVersTable(p, iPasseHaut != 0 ? sTableFreqFiltreStatiqueHPF : sTableFreqFiltreStatique, 11);
    }
    // Resonance table by the filter type: below 1/3 (compared in double) the
    // resonant table, else the self-oscillating one.
    static float ParamVersResFiltreDynamique(float p, float fType) {
        return ParamVersTable(p, PositionTiers(fType) == 0 ? sTableResFiltreDynamiqueRes : sTableResFiltreDynamiqueSelf,
                              11);
    }
    static float ParamVersWidth(float p, int iCarre) {
        return ParamVersTable(p, iCarre != 0 ? sTableWidthSquare : sTableWidthSaw, 11);
    }

    // ---- Conversions that also write a text (texte may be null).
    static float ParamVersNiv133(float p, char* texte = nullptr, int iTaille = 0);
    static float ParamVersNiv20(float p, char* texte = nullptr, int iTaille = 0);
    static float ParamVersNiv10(float p, char* texte = nullptr, int iTaille = 0);
    static float ParamVersSeuilGate(float p, char* texte = nullptr, int iTaille = 0);
    // Whole semitones; "1 octave", "2 octaves", "4 octaves" for 12, 24, 48.
    static float ParamVersPitchBendRange(float p, char* texte = nullptr, int iTaille = 0);
    // Frequency ratio 1/r at 0, 1 at 0.5, r at 1; text "%+d %%".
    static float ParamVersFineTune(float p, char* texte = nullptr, int iTaille = 0);

    // Rates with beat snapping: while rates are shown as beats per minute and
    // neither iFixe nor the right-button-or-Shift state is set, the rate is
    // snapped to whole beats per minute and *p re-normalised to it.
    float ParamVersClkRate(float* p, int iFixe, char* texte, int iTaille) const;
    float ParamVersFreqLfo(float* p, int iFixe, char* texte, int iTaille) const;
    // The chorus reads its own table; a snapped speed is re-normalised on the
    // table its inverse searches (the LFO table), where the chorus table's
    // rising tail 1..10 Hz sits at the same positions, so the knob stays put.
    float ParamVersFreqChorus(float* p, int iFixe, char* texte, int iTaille) const;

    // Tuning: in semitones (iBasse 0) a frequency factor, rounded to whole
    // semitones while Option or Control is held (and neither iFixe nor the
    // right button or Shift); in the low range (iBasse non-zero) a frequency in
    // Hz with beat snapping. iRenormalise writes the rounded value back.
    float ParamVersTuneOsc(int iOscillateur3, float* p, char* texte, int iTaille, int iFixe, int iBasse,
                           int iRenormalise) const;

    // Range switch code (0 the low range, else 9 plus the octave offset) and
    // its text; iGenre 0 oscillators 1 and 2, 1 oscillator 3, 2 pitch tracker.
    static int ParamVersRangeOsc(int iGenre, float p, char* texte = nullptr, int iTaille = 0);

    // Whole step count 2..128; *p moves to the exact position of that count.
    static float ParamVersNbrClock(float* p);
    static float NbrClockVersParam(float fNombre);

    // ---- Inverses.
    static float TempsAttackVersParam(float v) { return TableVersParam(v, sTableTempsAttack, 11); }
    static float TempsOnVersParam(float v) { return TableVersParam(v, sTableTempsOn, 11); }
    static float TempsReleaseVersParam(float v) { return TableVersParam(v, sTableTempsRelease, 11); }
    static float TempsOffVersParam(float v) { return TableVersParam(v, sTableTempsOff, 11); }
    static float TempsGlideVersParam(float v) { return TableVersParam(v, sTableTempsGlide, 11); }
    static float TempsTrackVersParam(float v) { return TableVersParam(v, sTableTempsTrack, 11); }
    static float FreqFiltreStatiqueVersParam(float v) { return TableVersParam(v, sTableFreqFiltreStatique, 11); }
    static float GainFiltreStatiqueVersParam(float v) { return TableVersParam(v, sTableGainFiltreStatique, 11); }
    static float SeuilGateVersParam(float v) { return TableVersParam(v, sTableSeuilGate, 11); }
    static float SeuilAbsVoisementVersParam(float v) { return TableVersParam(v, sTableSeuilAbsVoise, 11); }
    static float FreqVoisementVersParam(float v) { return TableVersParam(v, sTableFreqVoise, 15); }
    static float Niv133VersParam(float v) { return TableVersParam(v, sTableNiv133, 11); }
    static float Niv20VersParam(float v) { return TableVersParam(v, sTableNiv20, 11); }
    static float Niv10VersParam(float v) { return TableVersParam(v, sTableNiv10, 11); }
    static float FreqFiltreDynamiqueVersParam(float v) { return TableVersParam(v, sTableFreqFiltreDynamique, 11); }
    static float ClkRateVersParam(float v) { return TableVersParam(v, sTableClkRate, 14); }
    static float FreqLfoVersParam(float v) { return TableVersParam(v, sTableFreqLfo, 14); }
    static float FreqChorusVersParam(float v) { return TableVersParam(v, sTableFreqLfo, 14); }
    static float PitchBendRangeVersParam(float v) { return TableVersParam(v, sTablePitchBendRange, 15); }
    static float ResFiltreDynamiqueVersParam(float v, float fType) {
        return TableVersParam(v, PositionTiers(fType) == 0 ? sTableResFiltreDynamiqueRes : sTableResFiltreDynamiqueSelf,
                              11);
    }
    static float WidthVersParam(float v, int iCarre) {
        return TableVersParam(v, iCarre != 0 ? sTableWidthSquare : sTableWidthSaw, 11);
    }

    // ---- Tempo divisions.
    // sTableDecompTempo[p x 25], the index held within 0..25.
    static float ParamToDecompositionTempoLfo(float p);
    static int ParamToSyncLfo(float p);
    static int ParamToSyncClk(float p);
    // The delay's tempo ratio as the delay receives it: without sync
    // d[p x 25], with sync -d[(1 - p) x 25] (a negative ratio divides the
    // period: the echo repeats faster than the beat). Products in single
    // precision, truncated, the index held within 0..25.
    static float RapportTempoDelai(float p, int iSync);

    // ---- Switch positions, shared by the engine application and the texts.
    // Two positions: from 0.5 (single precision).
    static int PositionDeux(float v) { return v >= 0.5f ? 1 : 0; }
    // Thirds: 1/3 and 2/3 compared in double precision.
    static int PositionTiers(float v);
    // Fifths: 0.2, 0.4, 0.6, 0.8 in double precision.
    static int PositionCinquiemes(float v);
    // Sixths of the range switches: 1/6, 1/2, 5/6 in single precision, 1/3 and
    // 2/3 in double precision.
    static int PositionSixiemes(float v);
    // Envelope form from its type value: ADSR from 0.5, for all three envelopes.
    static bool EstAdsr(float fType) { return fType >= 0.5f; }

private:
    // Beat snapping of a rate read through table t (n points); the text and the
    // re-normalisation use the table tInverse.
    float AccrocheTempo(float* p, int iFixe, const float* t, const float* tInverse, int n, char* texte,
                        int iTaille) const;

    const CInterfaceEtatParametres& mEtat;
};
