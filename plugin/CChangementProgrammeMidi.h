#pragma once

#include <atomic>

#include "presets/CInstantanePresets.h"

// The intake of MIDI program changes: the block's change (its sample offset
// and number), the bank select received before it, and the browser group
// the changes pick from. The block's change, the program taken and the bank
// taken with it are the audio thread's; the group is read and set by any
// thread (single values, relaxed).
class CChangementProgrammeMidi {
public:
    // Audio thread: a change at its offset in the block, taken at its sample
    // by the block's rendering.
    void Recoit(int iNumero, int iDecalage) {
        iNumeroBloc = iNumero;
        iDecalageBloc = iDecalage < 0 ? 0 : iDecalage;
    }
    // The block's change: its offset (-1 none) and number.
    int Decalage() const { return iDecalageBloc; }
    int Numero() const { return iNumeroBloc; }
    // The change is taken (or dropped with its block).
    void Oublie() { iDecalageBloc = -1; }
    // A block not rendered: its change waits for the next one's first sample.
    void Reporte() {
        if (iDecalageBloc > 0) iDecalageBloc = 0;
    }
    // Audio thread: a bank select, taken with the next program change.
    void DemandeBanque(int iBanque) { iBanqueDemandee.store(iBanque, std::memory_order_release); }
    // Audio thread, at the change's sample: its program, with the bank
    // select received before it.
    void Prend() {
        iProgramme = iNumeroBloc;
        const int iBanque = iBanqueDemandee.exchange(-1, std::memory_order_acq_rel);
        if (iBanque >= 0) iBanqueChangement = iBanque;
    }
    // The group the browser shows (second level, top level) becomes the one
    // the changes pick from.
    void SuitGroupe(int s, int t) { Groupe(s, t, 0); }
    // The preset the change taken names in the picture: in the group of the
    // last change (or the bank select's: its first second-level group), held
    // to the tree; the number wraps in it. A preset found sets the group.
    CInstantanePresets::stPlace Place(const CInstantanePresets& instantane);
    // What the last Place resolved (the group and the number): the same
    // change resolved again in another picture names the same place.
    struct stDemandePrise {
        int s = 0, t = 0, iProgramme = 0;
        CInstantanePresets::stPlace Dans(const CInstantanePresets& instantane) const {
            return instantane.Resout(s, t, iProgramme);
        }
    };

private:
    // The group, numbered in the tree of the picture of this generation (0:
    // the library's, as the browser shows it).
    void Groupe(int s, int t, unsigned uGeneration) {
        tGroupe[0].store(s, std::memory_order_relaxed);
        tGroupe[1].store(t, std::memory_order_relaxed);
        uNumerotation.store(uGeneration, std::memory_order_relaxed);
    }
    int iDecalageBloc = -1;
    int iNumeroBloc = 0;
    int iProgramme = 0;
    int iBanqueChangement = -1;
    stDemandePrise mPrise;
    // The bank select received (-1 none).
    std::atomic<int> iBanqueDemandee{-1};
    std::atomic<int> tGroupe[2]{{0}, {0}};
    std::atomic<unsigned> uNumerotation{0};
};
