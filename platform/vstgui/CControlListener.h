#pragma once

namespace VSTGUI {

class CControl;

// What a control tells its owner: value changes and the opening and closing
// of an edit gesture.
class CControlListener {
public:
    virtual ~CControlListener() = default;
    virtual void valueChanged(CControl* controle) = 0;
    virtual void controlBeginEdit(CControl* /*controle*/) {}
    virtual void controlEndEdit(CControl* /*controle*/) {}
    virtual long controlModifierClicked(CControl* /*controle*/, long /*boutons*/) { return 0; }
};

}  // namespace VSTGUI
