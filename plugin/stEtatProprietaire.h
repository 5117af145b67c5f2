#pragma once
// What only the engine's owner (CAccesMoteur) reads and writes of the plug-in
// object's state: its place in a load, a replay or a block, and what its next
// publication tells the face. One record, so that who may touch it is seen
// where it is used (mProprietaire.x).
#include <atomic>

struct stEtatProprietaire {
    // A whole state was loaded (setChunk): its re-application starts the engine's running state afresh.
    bool bEtatEntierCharge = false;
    // The owner re-applying the program; replaying another thread's value; having written its copy since its
    // last publication; holding host values applied between blocks (published with the next block).
    bool bReapplicationEnCours = false;
    bool bRejeu = false;
    bool bCopieEcrite = true;
    std::atomic<bool> bPublicationDue{false};
    // The index whose finite stored value the re-application is applying (-1 none): it stays in the block as
    // it is (no hold, selector or layer snap); what its dispatch changes of other indices is stored.
    int iIndexGarde = -1;
    // The tempo still to follow.
    bool bTempoAVerifier = false;
    // The keyboard hold as read before the piece, for the notes played in it.
    bool bClavierTenuAudio = false;
    // Inside a block it renders (a whole load there ramps out what it cuts).
    bool bBlocAudio = false;
    // The samples of the block rendered before what it applies now: 0 at the block's start (its events
    // included), the block's length once it is rendered, until the next block starts.
    int iPositionBloc = 0;
    // What the next publication tells the face: a MIDI change's program to show, a program applied.
    bool bCopieMidiAMontrer = false;
    bool bEtatAppliqueAMontrer = false;
};
