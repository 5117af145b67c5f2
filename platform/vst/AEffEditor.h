#pragma once

#include "platform/vst/ProprietesVst.h"
#include "platform/vst/TypesVst.h"

class AudioEffect;

// The editor as the plug-in object's dispatcher sees it: the host asks for
// its rectangle, opens it into a parent window (on Linux an X11 window id
// carried in the pointer value), idles it periodically on its GUI thread and
// closes it. A GUI toolkit derives its own editor from this; the plug-in
// object owns it and deletes it with itself.
class AEffEditor {
public:
    explicit AEffEditor(AudioEffect* effect) : pEffet(effect) {}
    virtual ~AEffEditor() = default;
    AEffEditor(const AEffEditor&) = delete;
    AEffEditor& operator=(const AEffEditor&) = delete;

    // Stores a pointer to the editor's own rectangle (valid until the next
    // call or the editor's end); answers false when it has none.
    virtual bool getRect(ERect** rect) {
        *rect = nullptr;
        return false;
    }
    virtual bool open(void* ptr) {
        pFenetreParent = ptr;
        return true;
    }
    virtual void close() { pFenetreParent = nullptr; }
    virtual bool isOpen() const { return pFenetreParent != nullptr; }
    virtual void idle() {}
    // Old drawing and mouse requests (still reached through private requests).
    virtual void draw(ERect* /*rect*/) {}
    virtual VstInt32 mouse(VstInt32 /*x*/, VstInt32 /*y*/) { return 0; }
    // Keys forwarded by hosts: false leaves the key to the host.
    virtual bool onKeyDown(VstInt32 /*caractere*/, VstInt32 /*toucheVirtuelle*/, VstInt32 /*modificateurs*/) {
        return false;
    }
    virtual bool onKeyUp(VstInt32 /*caractere*/, VstInt32 /*toucheVirtuelle*/, VstInt32 /*modificateurs*/) {
        return false;
    }
    // 0 circular, 1 circular relative, 2 linear.
    virtual bool setKnobMode(VstInt32 /*mode*/) { return false; }

    AudioEffect* getEffect() const { return pEffet; }
    void* getParentWindow() const { return pFenetreParent; }

protected:
    AudioEffect* pEffet;
    void* pFenetreParent = nullptr;
};
