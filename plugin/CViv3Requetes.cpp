#include "plugin/CViv3.h"

#include <optional>

#include "platform/vst/AEffEditor.h"
#include "platform/vst/CTenuesFil.h"
#include "plugin/RequeteTenues.h"

// CViv3: the dispatcher's private requests, the panel's vendor-specific
// wheel turn.

// ==================================================================== private requests

VstIntPtr CViv3::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    CInterfaceEditeurViv3* e = Editeur();
    // The value argument is pointer-wide; the requests use it as an int.
    const int iValeur = static_cast<int>(value);
    if (opcode >= 0) {
        // The old editor requests, kept for wrappers that draw and click.
        if (opcode == effEditDraw) {
            if (e != nullptr) e->draw(static_cast<ERect*>(ptr));
            return 0;
        }
        if (opcode == effEditMouse) return e != nullptr ? e->mouse(index, iValeur) : 0;
        // A host that runs the instance without its timer thread ticks it
        // here (at fixed places of its render): 1 when a tick ran.
        if (opcode == effIdle) return TicMinuterie() ? 1 : 0;
        return AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
    }
    // Request r = the complement of the opcode; undefined above 12.
    const unsigned r = ~static_cast<unsigned>(opcode);
    if (r > static_cast<unsigned>(kDernierePrivee)) return 0;
    switch (r) {
        case 0:
            if (e != nullptr) e->draw(static_cast<ERect*>(ptr));
            return 0;
        case 1: return e != nullptr ? e->mouse(index, iValeur) : 0;
        case 2: return e != nullptr && e->onWheel(opt) ? 1 : 0;
        case kPriveeRedemarrage: RedemarrageMoteur(); return 0;
        case kPriveeLatence:
            // The pointer is the caller's place for a float; null writes nothing.
            if (ptr != nullptr) *static_cast<float*>(ptr) = GetDelay();
            return 0;
        case 10:
            // The value text of the option for the parameter, in the shared
            // text buffer; the browser's texts read the block under a reading turn.
            if (ptr != nullptr) {
                CTourFace tour(*this);
                *static_cast<char**>(ptr) = mTextes.ConvertParamToValue(index, opt, sTexte, kTailleTexte);
            }
            return 0;
        case 11:
            if (ptr != nullptr) *static_cast<char**>(ptr) = ParamToUnit(index);
            return 0;
        case 12: return e != nullptr ? e->GetIndexVST(index, static_cast<int>(opt)) : -1;
        default: return 0;  // requests 4..8
    }
}

VstIntPtr CViv3::vendorSpecific(VstInt32 lArg, VstIntPtr lArg2, void* ptr, float floatArg) {
    if (lArg == kCodeVendeurCompte && static_cast<VstInt32>(lArg2) == kCodeCompteNotes) {
        if (ptr == nullptr) return 0;
        stCompteNotesMidi* c = static_cast<stCompteNotesMidi*>(ptr);
        c->uJouees = uNotesMidiJouees.load(std::memory_order_relaxed);
        c->uPerdues = mFile.NotesRefusees();
        return 1;
    }
    // What the calling thread holds now (RequeteTenues.h).
    if (lArg == kCodeVendeurCompte && static_cast<VstInt32>(lArg2) == kCodeTenues) return CTenuesFil::Nombre();
    CInterfaceEditeurViv3* e = Editeur();
    if (e == nullptr || lArg != kCodeVendeurPanneau || static_cast<VstInt32>(lArg2) != kCodeRoulette) return 0;
    return e->onWheel(floatArg) ? 1 : 0;
}
