#pragma once

#include "dsp/modules/CPortEntree.h"
#include "dsp/modules/CTrameAudio.h"

// All input ports of a module, numbered PremierPort..PremierPort+NbPorts-1 in
// the module's own number space, each with NbSlots slots, plus the module's
// silent record (a frame of zeros that unused slots point at).
//
// Port numbers the module does not have are refused by every operation and
// change nothing.
template <int PremierPort, int NbPorts, int NbSlots>
class CEntreesModule {
public:
    static constexpr int kPremierPort = PremierPort;
    static constexpr int kNbPorts = NbPorts;
    static constexpr int kNbSlots = NbSlots;
    using tPort = CPortEntree<NbSlots>;

    // Allocates the silent record's frame and empties every port.
    void Init(int N) {
        mSilence.Init(N);
        for (tPort& p : tPorts) p.Vide(&mSilence.sEchange);
    }
    void Fin() { mSilence.Fin(); }

    static bool EstPort(int iPort) { return iPort >= PremierPort && iPort < PremierPort + NbPorts; }

    // 0 taken, 1 port full or port number not the module's.
    int Connection(int iPort, stEchangeAudio* pSource, int iCle, int iBipolaire, int iAdditif) {
        if (!EstPort(iPort) || pSource == nullptr) return 1;
        return Port(iPort).Ajoute(pSource, iCle, iBipolaire, iAdditif);
    }
    void Amount(int iCle, int iPort, float fAmount) {
        if (EstPort(iPort)) Port(iPort).SetAmount(iCle, fAmount);
    }
    void Deconnection(int iPort, int iCle) {
        if (EstPort(iPort)) Port(iPort).Retire(iCle);
    }
    // Switch-on: every connection of every port takes its target amount.
    void PrendCibles() {
        for (tPort& p : tPorts) p.PrendCibles();
    }

    tPort& Port(int iPort) { return tPorts[iPort - PremierPort]; }
    const tPort& Port(int iPort) const { return tPorts[iPort - PremierPort]; }
    stEchangeAudio* Silence() { return &mSilence.sEchange; }

private:
    tPort tPorts[NbPorts];
    CTrameAudio mSilence;
};

// The input side of the module protocol, written once: a module declares its
// ports' type and the member that holds them with this line, e.g.
//     VORA_PROTOCOLE_ENTREES(mEntrees, CEntreesModule<0, 3, 16>)
// and then holds `tEntrees mEntrees;` among its members. The line gives the
// connection operations, the two generic slot-table helpers and the snap of
// every amount glide to its target.
#define VORA_PROTOCOLE_ENTREES(membre, ...)                                                     \
    VORA_PROTOCOLE_ENTREES_SANS_CONNEXION(membre, __VA_ARGS__)                                  \
    int ConnectionEntree(int iPort, stEchangeAudio* pSource, int iCle, int iBipolaire,          \
                         int iAdditif) {                                                        \
        return membre.Connection(iPort, pSource, iCle, iBipolaire, iAdditif);                   \
    }                                                                                           \
    void DeconnectionEntree(int iPort, int iCle) { membre.Deconnection(iPort, iCle); }

// The same without ConnectionEntree and DeconnectionEntree, for a module whose
// connections or removals do more than the slot-table operation (it declares
// those two itself).
#define VORA_PROTOCOLE_ENTREES_SANS_CONNEXION(membre, ...)                                      \
    using tEntrees = __VA_ARGS__;                                                               \
    static constexpr int kNbSlotsPort = tEntrees::kNbSlots;                                     \
    static constexpr int kPremierPortEntree = tEntrees::kPremierPort;                           \
    static constexpr int kNbPortsEntree = tEntrees::kNbPorts;                                   \
    void AmountConnectionEntree(int iCle, int iPort, int, float fAmount) {                      \
        membre.Amount(iCle, iPort, fAmount);                                                    \
    }                                                                                           \
    static int Connection(stEntree e, stEntree* pTable, int* pNb, int iNbSlots) {               \
        return tEntrees::tPort::Connection(e, pTable, pNb, iNbSlots);                           \
    }                                                                                           \
    static void InitAmount(float fAmount, stEntree* pTable, int iCle) {                         \
        tEntrees::tPort::InitAmount(fAmount, pTable, iCle, kNbSlotsPort);                       \
    }                                                                                           \
    /* Every connection takes its target amount now (a program applied whole). */              \
    void PrendCiblesEntrees() { membre.PrendCibles(); }
