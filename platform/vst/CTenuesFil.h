#pragma once

#include "platform/vst/AEffect.h"
#include "platform/vst/OpcodesVst.h"

// What the calling thread holds inside the plug-in now (a lock, the program
// gate's edit, audio side or reading turn), and the host calls it made
// meanwhile, kept until it holds nothing.
//
// A host may answer a call at once on the calling thread and read the
// plug-in back in it (its program name, parameter values), or take in it the
// lock it holds around processing: a call made while holding something
// another thread waits on may then never return. So every lock and gate of
// the plug-in counts here (CVerrouTenu for the locks), and every host call
// goes through Differe: a call whose answer the caller does not need (the
// display, automation, edit gestures, a change of inputs and outputs, the
// window size, idle) is kept and made when the thread's last hold ends, in
// the order made; a question (time, process level, rate...) cannot wait: the
// plug-in asks those holding nothing.
class CTenuesFil {
public:
    static void Prend() {
        ++sEtat.iTenues;
        ++sEtat.uPrises;
    }
    // How many holds the calling thread has taken since it started (tests
    // count those of the thread that renders).
    static unsigned Prises() { return sEtat.uPrises; }
    // The last hold ended: the calls kept meanwhile are made now.
    static void Rend() {
        if (--sEtat.iTenues == 0 && sEtat.iNombre > 0) Vide();
    }
    static int Nombre() { return sEtat.iTenues; }

    // True when the call was kept for later (the thread holds something and
    // the call can wait); false when the caller makes it now.
    static bool Differe(audioMasterCallback pHote, AEffect* pEffet, VstInt32 opcode, VstInt32 index,
                        VstIntPtr value, void* ptr, float opt) {
        if (sEtat.iTenues == 0 || ptr != nullptr || !PeutAttendre(opcode)) return false;
        stEtat& e = sEtat;
        // The display, the outputs and idle once; the last automation of a
        // parameter kept when nothing came after it.
        for (int i = 0; i < e.iNombre; ++i) {
            stAppel& a = e.tAppels[i];
            if (a.pEffet != pEffet || a.opcode != opcode) continue;
            if (opcode == audioMasterUpdateDisplay || opcode == audioMasterIOChanged || opcode == audioMasterIdle)
                return true;
        }
        if (opcode == audioMasterAutomate && e.iNombre > 0) {
            stAppel& a = e.tAppels[e.iNombre - 1];
            if (a.pEffet == pEffet && a.opcode == opcode && a.index == index) {
                a.opt = opt;
                return true;
            }
        }
        // Far more calls than a hold ever sees: the call is dropped.
        if (e.iNombre == kMaxAppels) return true;
        e.tAppels[e.iNombre++] = stAppel{pHote, pEffet, opcode, index, value, opt};
        return true;
    }

    static constexpr bool PeutAttendre(VstInt32 opcode) {
        return opcode == audioMasterAutomate || opcode == audioMasterUpdateDisplay || opcode == audioMasterBeginEdit ||
               opcode == audioMasterEndEdit || opcode == audioMasterIOChanged || opcode == audioMasterSizeWindow ||
               opcode == audioMasterIdle;
    }

    static constexpr int kMaxAppels = 64;

private:
    struct stAppel {
        audioMasterCallback pHote;
        AEffect* pEffet;
        VstInt32 opcode;
        VstInt32 index;
        VstIntPtr value;
        float opt;
    };
    struct stEtat {
        int iTenues = 0;
        unsigned uPrises = 0;
        int iNombre = 0;
        bool bVidage = false;
        stAppel tAppels[kMaxAppels] = {};
    };

    // The host may call back into the plug-in from a call made here and
    // take and end holds: what that keeps is made by this loop, after.
    static void Vide() {
        stEtat& e = sEtat;
        if (e.bVidage) return;
        e.bVidage = true;
        while (e.iNombre > 0 && e.iTenues == 0) {
            stAppel tLot[kMaxAppels];
            const int n = e.iNombre;
            for (int i = 0; i < n; ++i) tLot[i] = e.tAppels[i];
            e.iNombre = 0;
            for (int i = 0; i < n; ++i) {
                const stAppel& a = tLot[i];
                a.pHote(a.pEffet, a.opcode, a.index, a.value, nullptr, a.opt);
            }
        }
        e.bVidage = false;
    }

    static thread_local stEtat sEtat;
};

inline thread_local CTenuesFil::stEtat CTenuesFil::sEtat;
