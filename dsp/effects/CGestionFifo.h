#pragma once

#include "dsp/modules/OutilsSignal.h"

// Fractional delay line of the stereo delay and the chorus.
//
// The most recent values are stored twice in a mirrored circular buffer of
// 2 x M doubles (each value at w in the upper half and at w - M in the lower
// half), so that every read finds its taps in one contiguous stretch below the
// newest value, without a wrap test: buffer[newest - k] is the value written k
// places before the newest one for every k in 0 .. M - 1.
//
// The queue's length sets N = trunc(48 x length in ms), independent of the
// sample rate. The reach (the longest delay any read gives) is N samples; the
// ring holds M = N + kPlacesReserve values, so that the three taps of the
// spline read at the reach (N, N + 1, N + 2 places back) are genuine history,
// never the newest value and never a place outside the buffer. Every read
// clamps its delay to 0 .. reach.
//
// Reads by interpolation type (f the fractional part of the delay in samples,
// xk the value k places behind the tap base i = integer part):
//   1 (and any unknown code) linear, 2 allpass, 3 spline (negated quadratic
//   B-spline), 4 inverse spline (the B-spline itself), 5 truncated.
// Bucket-brigade reads re-read the line by the spline only at the ticks of a
// simulated clock and hold the value between ticks.
//
// A restart (ReInitFifo) empties the line without clearing it: the write
// head goes back to the first place, the three places behind it are cleared
// and the line counts the values written since. A read further back than that
// count reads those cleared places, so every read gives what it gives in a
// line cleared whole (bit for bit), and a restart costs a few stores instead
// of the whole buffer.
//
// After DemarreRampeEntree the line takes its next values through a linear
// ramp from silence to full over the effects' switch time (5 ms at every
// rate). An effect switched on, or restarted, starts from an empty line; with
// the ramp its first echo or first chorus voice rises from silence instead of
// stepping in when the read reaches the first value written.
class CGestionFifo {
public:
    static constexpr int kInterpLineaire = 1;
    static constexpr int kInterpPasseTout = 2;
    static constexpr int kInterpSpline = 3;
    static constexpr int kInterpSplineInverse = 4;
    static constexpr int kInterpTronc = 5;

    // Spare places behind the reach: the spline's second and third taps.
    static constexpr int kPlacesReserve = 3;
    static constexpr int kNbHorloges = 4;

    CGestionFifo() = default;
    // Frees the buffer when the owner did not call Fin.
    ~CGestionFifo() { LiberationFifo(); }
    CGestionFifo(const CGestionFifo&) = delete;
    CGestionFifo& operator=(const CGestionFifo&) = delete;

    int Init(float fFreqEch, float fLongueurMs);
    void ChgtFreq(float fFreqEch);
    void ReInitFifo();
    // The entry ramp starts: the next values written rise from silence.
    void DemarreRampeEntree() { dRampe = 0.0; }
    void AllocationFifo();
    void LiberationFifo();
    void Fin() { LiberationFifo(); }

    void SetTypeInterp(int iType) { iTypeInterp = iType; }
    // A line has one stage at least.
    void SetTaileBBD(int iNbEtages) { iTailleBBD = iNbEtages < 1 ? 1 : iNbEtages; }

    // Writes one value: it becomes the newest. A non-finite value is written
    // as 0, so that one bad sample cannot stay in the line for its whole
    // length (or for ever, through an owner's feedback).
    void EntreeFifo(double v) {
        v = FiniOuZero(v);
        if (dRampe < 1.0) {
            dRampe = dRampe + dPasRampe < 1.0 ? dRampe + dPasRampe : 1.0;
            v *= dRampe;
        }
        pBuffer[iEcriture] = v;
        pBuffer[iMiroir] = v;
        iPlusRecent = iEcriture;
        if (iEcrits < iN) ++iEcrits;
        if (++iEcriture >= iTotal) {
            iEcriture = iM;
            iMiroir = 0;
        } else {
            ++iMiroir;
        }
    }

    // Reads at a delay in ms by the interpolation type.
    double SortieFifo(float fRetardMs);
    double SortieFifoLineaire(float fRetardMs);
    double SortieFifoPasseTout(float fRetardMs);
    double SortieFifoSpline(float fRetardMs);
    double SortieFifoSplineInverse(float fRetardMs);
    double SortieFifoTronc(float fRetardMs);
    // Bucket-brigade reads on clocks 1 to 4.
    double SortieFifoBBD1(float fRetardMs) { return SortieBBD(0, fRetardMs); }
    double SortieFifoBBD2(float fRetardMs) { return SortieBBD(1, fRetardMs); }
    double SortieFifoBBD3(float fRetardMs) { return SortieBBD(2, fRetardMs); }
    double SortieFifoBBD4(float fRetardMs) { return SortieBBD(3, fRetardMs); }

    int GetN() const { return iN; }
    // The longest delay any read gives, in samples.
    int GetPortee() const { return iN; }
    int GetTypeInterp() const { return iTypeInterp; }
    // The entry ramp's gain: 0 when it starts, 1 once it has passed.
    double GetRampeEntree() const { return dRampe; }
    bool EstAllouee() const { return pBuffer != nullptr; }

    // The clock generator shared by every queue of the program (relaxed
    // atomics: queues may be made on different threads; a step lost to a
    // concurrent one only changes which random phase a clock starts at).
    static double GetValeurAleat();
    static void SetValeurAleat(double x);
    static float GetParamAleat();

private:
    // Delay in samples split into base index and fraction, clamped to the reach.
    void Position(float fRetardMs, int& i, double& f) const;
    double Tap(int k) const { return pBuffer[iPlusRecent - k]; }
    double LectureSpline(int i, double f) const {
        const double g = 1.0 - f, h = 1.0 + f;
        return -0.5 * g * g * Tap(i) + (1.5 * f * f - 0.5 * h * h) * Tap(i + 1) -
               0.5 * f * f * Tap(i + 2);
    }
    double SortieBBD(int iHorloge, float fRetardMs);
    void RedemarreHorloges();

    double* pBuffer = nullptr;
    int iN = 0;           // reach, trunc(48 x length)
    int iM = 0;           // ring size, N + spare places
    int iTotal = 0;       // 2 x M doubles allocated
    int iPlusRecent = 0;  // newest value, in M .. 2M - 1
    int iEcriture = 0;    // next upper-half place, M .. 2M - 1
    int iMiroir = 0;      // its copy, write index - M
    int iEcrits = 0;      // values written since the last restart, up to the reach
    float fFreqEch = 44100.0f;
    float fEchParMs = 44.1f;
    double dEtatPasseTout = 0.0;
    double dPeriode = 1.0 / 44100.0;
    int iTypeInterp = kInterpSpline;
    double tValeurTenue[kNbHorloges] = {};
    double tAccumulateur[kNbHorloges] = {};
    int iTailleBBD = 512;
    // The entry ramp of an emptied line: its gain and its step per value.
    double dRampe = 1.0;
    double dPasRampe = 1.0;
};
