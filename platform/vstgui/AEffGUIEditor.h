#pragma once

#include "platform/vst/AEffEditor.h"
#include "platform/vstgui/CEditeurFrame.h"

#include <atomic>
#include <thread>

namespace VSTGUI {
class CFrame;
}

// The editor base of a plug-in whose window is a frame of the GUI kit. It
// holds the frame (made by the derived editor's open, released at close or
// with the editor), answers the host's rectangle at any time, pumps the
// window's events and redraws at idle, passes keys to the frame, and passes
// its controls' edit gestures on to the host for the parameter indices the
// host knows (0 to kNbParametresHote - 1).
//
// A null parent is a success: the derived editor then builds its frame
// offscreen (the panel tests drive it through the injector). A non-null
// parent is an X window id carried in the pointer's value.
//
// The kit's objects are touched only on the editor's thread: while open,
// the thread that opened it (closed, the latest idle's); EstThreadEditeur
// tells callers whether they run on it (others defer their work to it). An
// idle from another thread while the editor is open is ignored: two threads
// on one window connection could hang each other.
class AEffGUIEditor : public AEffEditor, public VSTGUI::CEditeurFrame {
public:
    explicit AEffGUIEditor(AudioEffect* effect);
    ~AEffGUIEditor() override;

    // The editor's own rectangle (set by the derived editor).
    bool getRect(ERect** ppRect) override;
    // Records the editor's thread and installs the X11 window backend.
    // Answers false, and stays closed, for a parent that is not a window of
    // the display (the host is then told the open failed): a derived open
    // returns false at once and makes no frame.
    bool open(void* ptr) override;
    // Releases the frame if the derived editor has not, and clears the open
    // state: a derived close calls it last.
    void close() override;
    // On the editor's thread only (IdleAdmis): reads the window's pending
    // events, then redraws what is dirty.
    void idle() override;
    // Redraws that rectangle of the frame (the whole frame for null).
    void draw(ERect* rect) override;
    // Keys for the frame's modal or focus view: true when one used the key
    // (a text field being edited), else the host keeps it.
    bool onKeyDown(VstInt32 caractere, VstInt32 toucheVirtuelle, VstInt32 modificateurs) override;
    bool onKeyUp(VstInt32 caractere, VstInt32 toucheVirtuelle, VstInt32 modificateurs) override;

    // Edit gestures of the frame's controls: to the plug-in's beginEdit /
    // endEdit (host requests 43 and 44) for host parameters only.
    void beginEdit(long index) override;
    void endEdit(long index) override;

    VSTGUI::CFrame* getFrame() const { return frame; }
    // Whether the caller runs on the editor's thread.
    bool EstThreadEditeur() const;

    static constexpr long kNbParametresHote = 152;

protected:
    void NoteThreadEditeur();
    // An idle may run here: the editor is closed (this thread is noted as
    // the editor's), or the calling thread is the one that opened it.
    bool IdleAdmis();

    ERect rect{0, 0, 0, 0};
    VSTGUI::CFrame* frame = nullptr;

private:
    std::atomic<std::thread::id> threadEditeur{};
};
