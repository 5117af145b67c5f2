#pragma once

#include <cstdint>

#include "platform/vst/EvenementsVst.h"
#include "platform/vst/VstTimeInfo.h"

// A VST 2.4 test double for the Audio Unit wrapper: a plug-in module
// (vora_double_vst) that records everything its host asks and answers as the
// test sets it up. Tests reach these functions by dlopen of the same file
// the host loaded (then dlsym of each name), or through LienDoubleVst.h.
//
// It declares 0 inputs, 2 outputs and 152 parameters (settable). During the
// entry it asks the host for its version, current id, time and an automation
// of parameter 0, with its record's user field still null. Every dispatcher call goes into a fixed journal,
// with every processReplacing and setParameter call as pseudo-opcodes.
//
// processReplacing writes, for call number n (counted from 1, modulo 4096)
// and frame i: left = n * 4096 + i, right = -(1 + number of events received
// since the last processing call whose deltaFrames is i).

namespace double_vst {

constexpr int kCapaciteJournal = 8192;
constexpr int kCapaciteEvenements = 8192;
constexpr int kCapaciteRappels = 256;
constexpr int kCapaciteChunk = 65536;
constexpr int kNombreParametresDefaut = 152;
constexpr int kNombreParametresMax = 1024;
constexpr int kTailleNomMax = 256;       // a set name keeps at most 255 bytes (a host's text buffer)
constexpr int kTailleCopie = 64;         // bytes of the pointer's content kept per call
constexpr int kRappelsParDeclencheur = 8;

// Pseudo-opcodes of the journal.
constexpr std::int32_t kOpProcess = 1000;       // iValeur = frames
constexpr std::int32_t kOpSetParameter = 1001;  // iIndex, fOption = value
// Trigger of host callbacks: the next processing call instead of an opcode.
constexpr std::int32_t kDeclencheurProcess = kOpProcess;

struct stAppel {
    std::int32_t iOpcode;
    std::int32_t iIndex;
    std::int64_t iValeur;
    float fOption;
    std::int32_t iInstance;      // creation order of the instance, from 0
    std::uint64_t iFil;          // pthread_self of the caller
    std::int32_t iRessource;     // CurResFile() during the call, -1 when the service is absent
    std::int64_t iReponse;       // the answer given
    std::int32_t iTaille;        // bytes meaningful in donnees (see below)
    std::int32_t iAppelProcess;  // processing calls of this instance before this call
    // 8: the name written (NUL included, cut to 64); 23: the first bytes of
    // the chunk handed out (its pointer in iPointeur); 24: the first bytes (iTaille = all
    // bytes, the whole block in DoubleVst_DernierChunkRecu); 25: the first
    // event (32 bytes; iTaille = 32 * numEvents).
    unsigned char donnees[kTailleCopie];
    std::uint64_t iPointeur;     // the pointer argument (23: the pointer written)
};

struct stEvenement {
    VstMidiEvent evenement;      // copied at once
    std::int32_t iInstance;
    std::int32_t iAppelProcess;  // processing calls of this instance before it arrived
    std::uint64_t iFil;
};

struct stRappel {
    std::int32_t iOpcode;        // host opcode asked
    std::int32_t iIndex;
    std::int64_t iValeur;
    float fOption;
    std::int64_t iReponse;
    std::int32_t bTemps;         // 1: the answer pointed to a time record, copied below
    VstTimeInfo temps;
    std::uint64_t iFil;
    // The pointer argument of every callback is a 32-byte buffer filled with
    // kOctetGarde; its bytes after the call (audioMasterGetVendorString writes there).
    unsigned char tampon[32];
};
constexpr unsigned char kOctetGarde = 0xA5;

struct stEntree {
    std::int64_t iVersion;       // answer to audioMasterVersion during the entry
    std::int64_t iIdCourant;     // answer to audioMasterCurrentId during the entry
    std::int32_t bUtilisateurNul;  // the record's user field was null when asked
    std::int32_t bRefusee;       // the entry answered null
    std::int64_t iTempsPendantEntree;     // answer to audioMasterGetTime during the entry
    std::int64_t iAutomatePendantEntree;  // answer to audioMasterAutomate (index 0, 0.5) during the entry
};

// One editor call (effOpen 0, effEditOpen 14, effEditClose 15, effEditIdle
// 19), with the thread it ran on.
struct stAppelEditeur {
    std::int32_t iOpcode;
    std::int32_t iInstance;
    std::uint64_t iFil;              // pthread_self of the caller
    std::int32_t iCritique;          // ThreadNiveauCritique() during the call, -1 when the service is absent
    std::int32_t bChevauche;         // another editor call was in progress when this one began
    std::uint64_t iFenetreParent;    // 14: the window id carried in the pointer; 15: the editor window's parent then
    std::uint64_t iFenetreEditeur;   // 14: the child window made (0: none); 15: the one destroyed
};
constexpr int kCapaciteEditeur = 4096;

}  // namespace double_vst

extern "C" {

// Back to the defaults: journal, events, callbacks, entry records and chunk
// cleared; 152 parameters at 0; names "Param <i>"; a rectangle 0,0,600,800
// (top, left, bottom, right); chunk answer 0 with a null pointer; no refusal;
// no host callbacks.
void DoubleVst_Reinitialise();
void DoubleVst_FixeNombreParametres(std::int32_t nombre);
// While non-zero, the entry answers null (the instance is not made): 1 as
// a plug-in that refuses, kDoubleRefusMemoire as one whose memory ran out
// (the factory throws std::bad_alloc, which the entry answers with ENOMEM).
constexpr std::int32_t kDoubleRefusMemoire = 2;
void DoubleVst_FixeRefus(std::int32_t refuser);
// effEditGetRect: present (the pointer set to the rectangle) or not (null).
void DoubleVst_FixeRectangle(std::int32_t present, std::int16_t haut, std::int16_t gauche, std::int16_t bas,
                             std::int16_t droite);
// effGetChunk answers `reponse`; the pointer written is a copy of the bytes
// (up to kCapaciteChunk) or null when `pointeurNul` is set.
void DoubleVst_FixeChunk(std::int32_t reponse, std::int32_t pointeurNul, const void* octets, std::int32_t taille);
// effGetParamName writes this name for the index (cut to kTailleNomMax - 1
// bytes; names longer than the host's field are the point).
void DoubleVst_FixeNomParametre(std::int32_t index, const char* nom);
// On the dispatcher opcode `declencheur` (or kDeclencheurProcess) the double
// calls its host with (opcodeHote, index, valeur, option), after recording
// the request. Up to kRappelsParDeclencheur callbacks are kept, run in order
// on every matching request.
void DoubleVst_AjouteRappel(std::int32_t declencheur, std::int32_t opcodeHote, std::int32_t index,
                            std::int64_t valeur, float option);

std::int32_t DoubleVst_NombreAppels();
std::int32_t DoubleVst_LitAppel(std::int32_t i, double_vst::stAppel* appel);  // 1 read, 0 out of range
std::int32_t DoubleVst_NombreEvenements();
std::int32_t DoubleVst_LitEvenement(std::int32_t i, double_vst::stEvenement* evenement);
std::int32_t DoubleVst_NombreRappels();
std::int32_t DoubleVst_LitRappel(std::int32_t i, double_vst::stRappel* rappel);
std::int32_t DoubleVst_NombreEntrees();  // entry calls (refused ones included)
std::int32_t DoubleVst_LitEntree(std::int32_t i, double_vst::stEntree* entree);
std::int32_t DoubleVst_InstancesVivantes();
// The last effSetChunk's bytes: their count (copied up to `taille`).
std::int32_t DoubleVst_DernierChunkRecu(void* tampon, std::int32_t taille);
// The parameter value held by instance `instance` (0 when unknown).
float DoubleVst_Parametre(std::int32_t instance, std::int32_t index);

// The editor. Given a window (effEditOpen's pointer holds its X id), it
// opens its own X connection, creates a child window of its rectangle's size
// there, maps it and syncs before answering 1; given 0 (or built without
// X11, or with no display) it adds nothing and answers 0. effEditClose
// destroys that window and closes the connection.
std::int32_t DoubleVst_NombreAppelsEditeur();
std::int32_t DoubleVst_LitAppelEditeur(std::int32_t i, double_vst::stAppelEditeur* appel);
// Editor calls that began while another was in progress, since the reset.
std::int32_t DoubleVst_Chevauchements();
// The open editor window of that instance (0: none).
std::uint64_t DoubleVst_FenetreEditeur(std::int32_t instance);

}  // extern "C"
