#include "dsp/effects/CGestionFifo.h"

#include <atomic>
#include <cmath>
#include <cstring>

#include "dsp/effects/CFonduEffet.h"

namespace {
// The queue's reach is 48 values per ms of length, whatever the sample rate.
constexpr float kValeursParMs = 48.0f;
constexpr int kTailleBBDInit = 512;

// The bucket-brigade clocks' random source, one for the program and shared by
// every queue: a logistic map stepped at every clock restart. Init and
// ChgtFreq may run on any thread, so both values are relaxed atomics.
std::atomic<double> sValeurAleat{0.2};
std::atomic<float> sParamAleat{0.9999f};
constexpr float kParamAleatInit = 0.999f;
constexpr auto kRelache = std::memory_order_relaxed;

double PasAleat() {
    const double m = static_cast<double>(4.0f * sParamAleat.load(kRelache));
    double r = sValeurAleat.load(kRelache);
    double x;
    // Compare-and-exchange: two queues restarted at once never take the same step.
    do {
        x = m * r * (1.0 - r);
        // Keep the map off its fixed points.
        if (x == 0.0) x = 1e-6;
        if (x == 1.0) x = 0.999999;
    } while (!sValeurAleat.compare_exchange_weak(r, x, kRelache));
    return x;
}

// The entry ramp's step per value: the switch's cross-fade time, in samples.
double PasRampeEntree(float fFreq) {
    const double n = static_cast<double>(CFonduEffet::kTempsFonduMs) * 0.001 * static_cast<double>(fFreq);
    return n > 1.0 ? 1.0 / n : 1.0;
}
}  // namespace

double CGestionFifo::GetValeurAleat() { return sValeurAleat.load(kRelache); }
void CGestionFifo::SetValeurAleat(double x) { sValeurAleat.store(x, kRelache); }
float CGestionFifo::GetParamAleat() { return sParamAleat.load(kRelache); }

int CGestionFifo::Init(float fFreq, float fLongueurMs) {
    fFreqEch = fFreq;
    fEchParMs = fFreq * 0.001f;
    dPeriode = 1.0 / static_cast<double>(fFreq);
    const int n = static_cast<int>(fLongueurMs * kValeursParMs);
    const int iTotalNouveau = 2 * (n + kPlacesReserve);
    if (pBuffer != nullptr && iTotalNouveau != iTotal) LiberationFifo();
    iN = n;
    iM = n + kPlacesReserve;
    iTotal = iTotalNouveau;
    AllocationFifo();
    std::memset(pBuffer, 0, sizeof(double) * static_cast<size_t>(iTotal));
    iEcriture = iM;
    iPlusRecent = iM;
    iMiroir = 0;
    iEcrits = iN;  // cleared whole
    dEtatPasseTout = 0.0;
    sParamAleat.store(kParamAleatInit, kRelache);
    iTailleBBD = kTailleBBDInit;
    RedemarreHorloges();
    iTypeInterp = kInterpSpline;
    dRampe = 1.0;
    dPasRampe = PasRampeEntree(fFreq);
    return 0;
}

void CGestionFifo::ChgtFreq(float fFreq) {
    fFreqEch = fFreq;
    fEchParMs = fFreq * 0.001f;
    dPeriode = 1.0 / static_cast<double>(fFreq);
    dPasRampe = PasRampeEntree(fFreq);
    RedemarreHorloges();
}

void CGestionFifo::ReInitFifo() {
    // The next value goes to the first place of the upper half; the newest
    // is the last place, so that before any write every read meets the
    // cleared places. The ring places M - 3 .. M - 1 (in both halves) are
    // the oldest a read can reach while fewer values than the reach have
    // been written; the writes reach them last.
    iEcriture = iM;
    iMiroir = 0;
    iPlusRecent = iTotal - 1;
    iEcrits = 0;
    if (pBuffer != nullptr)
        for (int k = 1; k <= kPlacesReserve; ++k) pBuffer[iM - k] = pBuffer[iTotal - k] = 0.0;
    RedemarreHorloges();
}

void CGestionFifo::AllocationFifo() {
    if (pBuffer == nullptr && iTotal > 0) pBuffer = new double[static_cast<size_t>(iTotal)]();
}

void CGestionFifo::LiberationFifo() {
    delete[] pBuffer;
    pBuffer = nullptr;
}

void CGestionFifo::RedemarreHorloges() {
    // Clock 1 starts at the generator's parameter times the period (not at the
    // random value); clocks 2 to 4 at random phases. Four steps per restart.
    PasAleat();
    tValeurTenue[0] = 0.0;
    tAccumulateur[0] = static_cast<double>(sParamAleat.load(kRelache)) * dPeriode;
    for (int k = 1; k < kNbHorloges; ++k) {
        const double x = PasAleat();
        tValeurTenue[k] = 0.0;
        tAccumulateur[k] = dPeriode * x;
    }
}

void CGestionFifo::Position(float fRetardMs, int& i, double& f) const {
    const float d = fRetardMs * fEchParMs;
    // Negative (or undefined) delays read the newest value; delays beyond the
    // reach read at the reach. Both tests run in float before any conversion.
    if (!(d > 0.0f)) {
        i = 0;
        f = 0.0;
    } else if (d >= static_cast<float>(iN)) {
        i = iN;
        f = 0.0;
    } else {
        i = static_cast<int>(d);
        f = static_cast<double>(d) - i;
        if (i >= iN) {  // float rounding just under the reach
            i = iN;
            f = 0.0;
        }
    }
    // Older than every value written since a restart: the cleared places
    // behind the first one (the same taps as a line cleared whole, with the
    // same fraction).
    if (i > iEcrits) i = iEcrits;
}

double CGestionFifo::SortieFifoLineaire(float fRetardMs) {
    int i;
    double f;
    Position(fRetardMs, i, f);
    return (1.0 - f) * Tap(i) + f * Tap(i + 1);
}

double CGestionFifo::SortieFifoPasseTout(float fRetardMs) {
    int i;
    double f;
    Position(fRetardMs, i, f);
    dEtatPasseTout = (Tap(i) - dEtatPasseTout) * (1.0 - f) + Tap(i + 1);
    return dEtatPasseTout;
}

double CGestionFifo::SortieFifoSpline(float fRetardMs) {
    int i;
    double f;
    Position(fRetardMs, i, f);
    return LectureSpline(i, f);
}

double CGestionFifo::SortieFifoSplineInverse(float fRetardMs) {
    return -SortieFifoSpline(fRetardMs);
}

double CGestionFifo::SortieFifoTronc(float fRetardMs) {
    int i;
    double f;
    Position(fRetardMs, i, f);
    return Tap(i);
}

double CGestionFifo::SortieFifo(float fRetardMs) {
    switch (iTypeInterp) {
        case kInterpPasseTout: return SortieFifoPasseTout(fRetardMs);
        case kInterpSpline: return SortieFifoSpline(fRetardMs);
        case kInterpSplineInverse: return SortieFifoSplineInverse(fRetardMs);
        case kInterpTronc: return SortieFifoTronc(fRetardMs);
        default: return SortieFifoLineaire(fRetardMs);
    }
}

double CGestionFifo::SortieBBD(int k, float fRetardMs) {
    tAccumulateur[k] += dPeriode;
    // One clock tick every (delay / stage count) seconds: the delay in ms
    // spread over the stages of the simulated line.
    double dPeriodeTic = static_cast<double>(fRetardMs) / (iTailleBBD * 1000.0);
    if (!(dPeriodeTic > 0.0)) dPeriodeTic = 0.0;  // a null or negative delay reads every sample
    if (tAccumulateur[k] >= dPeriodeTic) {
        tAccumulateur[k] -= dPeriodeTic;
        tValeurTenue[k] = SortieFifoSpline(fRetardMs);
    }
    return tValeurTenue[k];
}
