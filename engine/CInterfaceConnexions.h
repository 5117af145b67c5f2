#pragma once

// What the pin matrices need from the engine: one connection request for one
// voice, or for each of the 18 voices when the voice is negative. Action 0
// disconnects, 1 connects, 2 sets the amount; the connection key is the key
// base plus the source id. The engine implements it; a test can stand in for
// it to see the requests, and the engine can report each request it carried
// out to an observer of the same shape.
class CInterfaceConnexions {
public:
    static constexpr int kDeconnecte = 0;
    static constexpr int kConnecte = 1;
    static constexpr int kAmount = 2;

    virtual void GestionConnection(int iAction, int iSource, int iDestination, float fAmount,
                                   int iBaseCle, int iVoie) = 0;

protected:
    ~CInterfaceConnexions() = default;
};
