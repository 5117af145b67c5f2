#pragma once

#include "platform/vst/AEffEditor.h"

// The test plug-in's editor: no window, only a rectangle and counters that
// the plug-in reports through its vendor-specific requests.
class CEditeurTest : public AEffEditor {
public:
    explicit CEditeurTest(AudioEffect* effect) : AEffEditor(effect) {}

    bool getRect(ERect** rect) override {
        *rect = &cRect;
        return true;
    }
    bool open(void* ptr) override {
        ++iNbOuvertures;
        return AEffEditor::open(ptr);
    }
    void close() override {
        ++iNbFermetures;
        AEffEditor::close();
    }
    void idle() override { ++iNbIdle; }
    bool setKnobMode(VstInt32 mode) override {
        iModeBouton = mode;
        return true;
    }

    static constexpr VstInt16 kLargeur = 300;
    static constexpr VstInt16 kHauteur = 200;

    int iNbOuvertures = 0;
    int iNbFermetures = 0;
    int iNbIdle = 0;
    int iModeBouton = -1;

private:
    ERect cRect{0, 0, kHauteur, kLargeur};
};
