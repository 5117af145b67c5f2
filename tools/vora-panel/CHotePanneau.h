#pragma once

#include <atomic>
#include <cstdio>
#include <mutex>

#include "platform/hote/CHoteVst.h"

// The panel host's side of the plug-in: the loading host, plus a log of the
// requests a panel makes (automation, begin and end of an edit gesture, a
// window size) and the size last asked for. The plug-in may call from any of
// its threads: the log lines are written whole under a lock, the size is
// kept in atomics and applied to the window by the main thread.
class CHotePanneau : public CHoteVst {
public:
    // pJournal: where the lines go (not owned; null: nowhere).
    explicit CHotePanneau(std::FILE* pJournal) : pJournal(pJournal) {}

    // One line of the tool's own (a script step, an answer) in the same log.
    void Note(const char* pFormat, ...) __attribute__((format(printf, 2, 3)));

    // The window size the plug-in asked for since the last call, if any.
    bool TailleDemandee(int& iLargeur, int& iHauteur);

protected:
    VstIntPtr RepondHote(AEffect* effet, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                         float opt) override;

private:
    std::FILE* pJournal;
    std::mutex verrouJournal;
    std::atomic<bool> bTailleNouvelle{false};
    std::atomic<int> iLargeurDemandee{0};
    std::atomic<int> iHauteurDemandee{0};
};
