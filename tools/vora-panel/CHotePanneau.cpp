/*
 * Writes the panel host's log lines and keeps the window size a plug-in asks for, and passes every
 * host request on to the loading host. RepondHote stores the width and height first and raises the
 * flag last. TailleDemandee, on the main thread, lowers the flag before it reads the two values.
 */
#include "CHotePanneau.h"

#include <cstdarg>

#include "platform/vst/OpcodesVst.h"

void CHotePanneau::Note(const char* pFormat, ...) {
    // With a null log the line is dropped before the lock is taken.
    if (pJournal == nullptr) return;
    // The lock covers the text, the newline and the flush, so lines from two threads never
    // interleave.
    std::lock_guard<std::mutex> garde(verrouJournal);
    va_list args;
    va_start(args, pFormat);
    std::vfprintf(pJournal, pFormat, args);
    va_end(args);
    std::fputc('\n', pJournal);
    std::fflush(pJournal);
}

bool CHotePanneau::TailleDemandee(int& iLargeur, int& iHauteur) {
    // The exchange reads and clears the flag in one step. A request stored after this point raises
    // the flag again and is picked up on the next call.
    if (!bTailleNouvelle.exchange(false)) return false;
    iLargeur = iLargeurDemandee.load();
    iHauteur = iHauteurDemandee.load();
    return true;
}

VstIntPtr CHotePanneau::RepondHote(AEffect* effet, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                   float opt) {
    // One line per request, opcode first: "0 automate 14 0.750000",
    // "43 beginEdit 14", "44 endEdit 14", "15 sizeWindow 320 210".
    switch (opcode) {
        case audioMasterAutomate:
            Note("%d automate %d %f", opcode, index, static_cast<double>(opt));
            break;
        case audioMasterBeginEdit:
            Note("%d beginEdit %d", opcode, index);
            break;
        case audioMasterEndEdit:
            Note("%d endEdit %d", opcode, index);
            break;
        case audioMasterSizeWindow:
            Note("%d sizeWindow %d %ld", opcode, index, static_cast<long>(value));
            // A zero or negative size is logged but not kept, so the window is never resized to
            // nothing.
            if (index > 0 && value > 0) {
                iLargeurDemandee.store(index);
                iHauteurDemandee.store(static_cast<int>(value));
                bTailleNouvelle.store(true);
            }
            break;
        default:
            break;
    }
    // Every opcode, logged or not, still gets the loading host's own answer.
    return CHoteVst::RepondHote(effet, opcode, index, value, ptr, opt);
}
