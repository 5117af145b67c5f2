#pragma once

#include "platform/vst/ProprietesVst.h"
#include "platform/vst/TypesVst.h"

class AudioEffect;

// The editor as the plug-in object's dispatcher sees it: the host asks for
// its rectangle (at any time: before, during or after an open), opens it into
// a parent window (on Linux an X11 window id carried in the pointer value),
// idles it periodically on its GUI thread, forwards keys and closes it. A GUI
// toolkit derives its own editor from this; the plug-in object owns it and
// deletes it with itself.
//
// The open state is its own flag, not the parent pointer: an editor opened
// without a parent (an offscreen frame, as the panel tests build it) is open.
class AEffEditor {
public:
    explicit AEffEditor(AudioEffect* effect) : effect(effect) {}
    virtual ~AEffEditor() = default;
    AEffEditor(const AEffEditor&) = delete;
    AEffEditor& operator=(const AEffEditor&) = delete;

    // Stores a pointer to the editor's own rectangle (valid until the next
    // call or the editor's end); answers false when it has none.
    virtual bool getRect(ERect** rect) {
        *rect = nullptr;
        return false;
    }
    // Answers false when no window could be made (the host is told 0).
    virtual bool open(void* ptr) {
        systemWindow = ptr;
        bOuvert = true;
        return true;
    }
    virtual void close() {
        systemWindow = nullptr;
        bOuvert = false;
    }
    virtual bool isOpen() const { return bOuvert; }
    virtual void idle() {}
    // Old drawing and mouse requests (still reached through private requests).
    virtual void draw(ERect* /*rect*/) {}
    virtual VstInt32 mouse(VstInt32 /*x*/, VstInt32 /*y*/) { return 0; }
    // Keys forwarded by hosts: the character, the virtual key and the
    // modifier bits (kToucheMod*). False leaves the key to the host, so its
    // shortcuts still work.
    virtual bool onKeyDown(VstInt32 /*caractere*/, VstInt32 /*toucheVirtuelle*/, VstInt32 /*modificateurs*/) {
        return false;
    }
    virtual bool onKeyUp(VstInt32 /*caractere*/, VstInt32 /*toucheVirtuelle*/, VstInt32 /*modificateurs*/) {
        return false;
    }
    // A wheel turn the host forwards (vendor request); true when taken.
    virtual bool onWheel(float /*distance*/) { return false; }
    // 0 circular, 1 circular relative, 2 linear.
    virtual bool setKnobMode(VstInt32 /*mode*/) { return false; }

    AudioEffect* getEffect() const { return effect; }
    // The parent window given to the latest open (null when closed).
    void* getParentWindow() const { return systemWindow; }

    // Virtual keys of the key requests (the value argument); 0 for a key
    // that only has a character.
    enum eToucheVirtuelle : VstInt32 {
        kToucheRetourArriere = 1,
        kToucheTabulation = 2,
        kToucheRetour = 4,
        kToucheEchappement = 6,
        kToucheEspace = 7,
        kToucheFin = 9,
        kToucheDebut = 10,
        kToucheGauche = 11,
        kToucheHaut = 12,
        kToucheDroite = 13,
        kToucheBas = 14,
        kToucheEntree = 19,
        kToucheSuppression = 22,
    };
    // Modifier bits of the key requests (the opt argument).
    static constexpr VstInt32 kToucheModShift = 1;
    static constexpr VstInt32 kToucheModAlt = 2;
    static constexpr VstInt32 kToucheModCommande = 4;
    static constexpr VstInt32 kToucheModControle = 8;

protected:
    AudioEffect* effect;
    void* systemWindow = nullptr;
    bool bOuvert = false;
};
