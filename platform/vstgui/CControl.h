#pragma once

#include "platform/vstgui/CView.h"

namespace VSTGUI {

class CControlListener;

// A view with a value (0..1 by default), a tag and a listener. Edit
// gestures go to the listener, then to the frame's editor with the tag.
class CControl : public CView {
public:
    CControl(const CRect& taille, CControlListener* listener = nullptr, long tag = 0, CBitmap* fond = nullptr);

    virtual void setValue(float v) { value = v; }
    float getValue() const { return value; }
    virtual void setMin(float v) { vmin = v; }
    float getMin() const { return vmin; }
    virtual void setMax(float v) { vmax = v; }
    float getMax() const { return vmax; }
    void setDefaultValue(float v) { defaultValue = v; }
    float getDefaultValue() const { return defaultValue; }
    void setTag(long t) { tag = t; }
    long getTag() const { return tag; }
    void setListener(CControlListener* l) { listener = l; }
    CControlListener* getListener() const { return listener; }

    // Clamps the value to [min, max].
    virtual void bounceValue();
    // The value differs from the one last drawn, or the view was marked.
    bool isDirty() const override;
    // false records the value shown.
    void setDirty(bool sale = true) override;
    // For a word of exactly Command + left: opens a gesture, sets the
    // default value, tells the listener when the value changed, closes the
    // gesture and answers true. Any other word: false.
    virtual bool checkDefaultValue(long boutons);
    // Gesture: the listener first, then the frame's editor with the tag.
    // Gestures opened inside an open one (checkDefaultValue during a press)
    // merge into it: the listener and the editor see one begin and one end.
    // An end without an open gesture still passes on.
    virtual void beginEdit();
    virtual void endEdit();
    // Tells the listener of a value change. A value told outside any gesture
    // comes in a gesture of its own (begin, value, end), so that every value
    // a host records lies between a begin and an end of its tag. Inside a
    // gesture of a control whose value is all it tells (SansRepetition), a
    // value equal to the last one told (or, before any, to the value the
    // gesture began with) is not told again.
    void valueChanged();
    // The same for a click, which is news of its own: the listener is told
    // even when the value repeats the last one told (a selector clicked on
    // the position it already shows still asks for that position).
    void SignaleClic();
    // Whether the value is all the control tells its listener: repeats are
    // then dropped. Controls that tell more than their value (menus choosing
    // an entry again, text fields, displays of curves) keep the default.
    virtual bool SansRepetition() const { return false; }
    // The press ended without its release: an open gesture is closed.
    void PerteSouris() override;

    bool isTypeOf(const char* nom) const override;

protected:
    float value = 0.f;
    float vmin = 0.f;
    float vmax = 1.f;
    float defaultValue = 0.5f;
    float oldValue = 1.f;  // the value last drawn
    long tag;
    CControlListener* listener;
    long lProfondeurGeste = 0;  // gestures open (nested ones merge)
    float fDerniereValeurGeste = 0.f;  // the open gesture's last value told (its start value before any)
    CPoint offset;  // background offset of the stock controls (not used in drawing)

private:
    // valueChanged and SignaleClic: a repeated value is dropped unless told
    // even when repeated.
    void Signale(bool bMemeRepetee);
};

}  // namespace VSTGUI
