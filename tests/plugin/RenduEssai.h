#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

#include "TestCViv3Essai.h"
#include "plugin/CViv3.h"
#include "support/AppelsVst.h"
#include "support/DansUnProcessus.h"

// The render tests' helpers: a host that reports a chosen process level,
// a render made in a fresh process, and a score rendered there in host
// blocks.

// The process level the host reports (set in the child process that renders).
inline std::atomic<int> gNiveauHote{4};

inline VstIntPtr HoteAuNiveau(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    if (opcode == audioMasterGetCurrentProcessLevel) return gNiveauHote.load();
    if (opcode == audioMasterVersion) return 2400;
    return 0;
}

// Both channels of a render, whole.
struct stRenduCanaux {
    std::vector<float> g, d;
};

// Renders n samples on p in host blocks of iBloc; ev (when not empty) is
// sent with the first block. dFreqEch > 0 paces the render in real time at
// that rate.
inline stRenduCanaux RendsEnBlocs(CViv3& p, int n, int iBloc, std::vector<VstMidiEvent> ev = {},
                                  double dFreqEch = 0.0) {
    stRenduCanaux r;
    r.g.resize(static_cast<std::size_t>(n));
    r.d.resize(static_cast<std::size_t>(n));
    std::vector<float> g(static_cast<std::size_t>(iBloc)), d(static_cast<std::size_t>(iBloc));
    float* s[2] = {g.data(), d.data()};
    const auto debut = std::chrono::steady_clock::now();
    for (int k = 0; k < n; k += iBloc) {
        if (k == 0 && !ev.empty()) {
            VstEventsN<8> l{};
            l.numEvents = static_cast<VstInt32>(ev.size());
            for (std::size_t i = 0; i < ev.size(); ++i) l.events[i] = reinterpret_cast<VstEvent*>(&ev[i]);
            p.processEvents(l.Liste());
        }
        const int m = std::min(iBloc, n - k);
        p.processReplacing(nullptr, s, m);
        std::copy_n(g.data(), m, r.g.data() + k);
        std::copy_n(d.data(), m, r.d.data() + k);
        if (dFreqEch > 0.0)
            std::this_thread::sleep_until(debut + std::chrono::duration<double>((k + m) / dFreqEch));
    }
    return r;
}

// An event of a score, at its sample.
struct stEvenementPartition {
    long iEchantillon;
    VstMidiEvent e;
};

// What a render does around each host block (b is its index): before its
// events are sent, and after it (false stops the render, which then comes
// back empty).
struct stCrochetsRendu {
    std::function<void(CViv3&, int)> avant;
    std::function<bool(CViv3&, int)> apres;
};

// Renders the events on instance p in host blocks of iBloc, both channels
// of each block one after the other; bRythme ticks the instance's timer
// between blocks, as a host's timer thread paced in real time would.
inline std::vector<float> RenduSurInstance(CViv3& p, const std::vector<stEvenementPartition>& ev, int iBloc,
                                           bool bRythme, int n, const stCrochetsRendu& crochets = {}) {
    std::vector<float> g(static_cast<std::size_t>(iBloc)), d(static_cast<std::size_t>(iBloc));
    float* s[2] = {g.data(), d.data()};
    std::vector<float> r;
    for (long k = 0; k < n; k += iBloc) {
        const int b = static_cast<int>(k / iBloc);
        if (crochets.avant) crochets.avant(p, b);
        const int m = static_cast<int>(std::min<long>(iBloc, n - k));
        std::vector<VstMidiEvent> bloc;
        for (const stEvenementPartition& x : ev)
            if (x.iEchantillon >= k && x.iEchantillon < k + m) {
                bloc.push_back(x.e);
                bloc.back().deltaFrames = static_cast<VstInt32>(x.iEchantillon - k);
            }
        if (!bloc.empty()) {
            VstEventsN<16> l{};
            l.numEvents = static_cast<VstInt32>(bloc.size());
            for (std::size_t i = 0; i < bloc.size(); ++i) l.events[i] = reinterpret_cast<VstEvent*>(&bloc[i]);
            p.processEvents(l.Liste());
        }
        p.processReplacing(nullptr, s, m);
        r.insert(r.end(), g.begin(), g.begin() + m);
        r.insert(r.end(), d.begin(), d.begin() + m);
        if (crochets.apres && !crochets.apres(p, b)) return std::vector<float>();
        if (bRythme) p.TicMinuterie();
    }
    return r;
}

// Renders the events in host blocks of iBloc in a fresh process, the host
// reporting process level iNiveau, both channels of each block one after
// the other. Paced: the instance's timer is ticked by the host between
// blocks, as a timer thread of a host paced in real time would; else its
// own timer thread ticks flat out while the host renders as fast as it can.
inline std::vector<float> RenduPartition(const std::vector<stEvenementPartition>& ev, int iNiveau, int iBloc,
                                         bool bRythme, int n, const stCrochetsRendu& crochets = {}) {
    return DansUnProcessus([&] {
        gNiveauHote.store(iNiveau);
        CInstanceEssai::stReglages reg;
        reg.hote = &HoteAuNiveau;
        reg.bPatch = false;
        reg.iMode = bRythme ? CMinuterie::eMode::Manuel : CMinuterie::eMode::Fil;
        reg.dPeriode = 1e-5;
        CInstanceEssai p(reg);
        p->resume();
        return RenduSurInstance(*p, ev, iBloc, bRythme, n, crochets);
    });
}

// An instance built once (its folders and factory set written once), on
// the host of the process level gNiveauHote, its timer ticked by hand and
// processing not yet started; each render forks from it, so that every
// render starts from the same instance as a fresh process would.
inline CInstanceEssai InstanceAForker() {
    CInstanceEssai::stReglages reg;
    reg.hote = &HoteAuNiveau;
    reg.bPatch = false;
    reg.iMode = CMinuterie::eMode::Manuel;
    return CInstanceEssai(reg);
}

// A paced render on a fork of such an instance at level iNiveau, resumed
// at rate fe first (0: the rate it has).
inline std::vector<float> RenduForke(CViv3& p, const std::vector<stEvenementPartition>& ev, int iNiveau, int iBloc,
                                     int n, const stCrochetsRendu& crochets = {}, float fe = 0.0f) {
    return DansUnProcessus([&] {
        gNiveauHote.store(iNiveau);
        if (fe > 0.0f) p.setSampleRate(fe);
        p.resume();
        return RenduSurInstance(p, ev, iBloc, true, n, crochets);
    });
}

// Channel 1 of such a render.
inline std::vector<float> Canal1(const std::vector<float>& r, int iBloc, int n) {
    std::vector<float> v;
    for (long k = 0, o = 0; k < n && o < static_cast<long>(r.size()); k += iBloc) {
        const long m = std::min<long>(iBloc, n - k);
        v.insert(v.end(), r.begin() + o, r.begin() + o + m);
        o += 2 * m;
    }
    return v;
}
