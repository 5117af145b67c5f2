#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "platform/vst/CVerrouTenu.h"

// The panel's message line: the last message (a writer's failure, a
// command's refusal with its reason, a loaded state's report) and its kind,
// and a count that moves after each one is written, which the panel's idle
// polls. Any thread writes and reads it; its lock takes nothing and no call
// goes out under it (last in the plug-in's lock order, CAccesMoteur.h).
class CLigneMessage {
public:
    // The message sTexte of kind iGenre replaces the last one.
    void Ecrit(int iGenre, const std::string& sTexte);
    // The last message, when it is of kind iGenre, gives way to an empty
    // line (the count moves, so a panel takes it down): a report that
    // no longer tells the current state is not left standing.
    void Efface(int iGenre);
    // The last message into sTexte (iTaille bytes at most, ended; nothing
    // for a null or empty buffer); its kind (-1 none yet).
    int Lit(char* sTexte, int iTaille) const;
    // Messages written so far.
    unsigned Nombre() const { return iNombre.load(std::memory_order_acquire); }

private:
    mutable CVerrouTenu<std::mutex> mVerrou;
    std::string sTexte;
    int iGenre = -1;
    std::atomic<unsigned> iNombre{0};
};
