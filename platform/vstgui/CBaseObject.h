#pragma once

namespace VSTGUI {

class CView;

// A reference-counted object: the count is 1 at creation, remember adds one,
// forget removes one and deletes the object at zero.
class CBaseObject {
public:
    CBaseObject() = default;
    virtual ~CBaseObject() = default;
    CBaseObject(const CBaseObject&) = delete;
    CBaseObject& operator=(const CBaseObject&) = delete;

    void remember() { ++nbReferences; }
    void forget() {
        if (--nbReferences <= 0) delete this;
    }
    int NombreReferences() const { return nbReferences; }
    // A message from another object (unused by the kit itself): 0 not handled.
    virtual long notify(CBaseObject* /*expediteur*/, const char* /*message*/) { return 0; }

private:
    int nbReferences = 1;
};

}  // namespace VSTGUI
