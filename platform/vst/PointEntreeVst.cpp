// The plug-in's exported entries. Compiled into each plug-in module (not into
// the static layer library, whose unreferenced objects a module would drop):
// a module links the `vora_platform_vst_entree` object library.

#include <cerrno>
#include <cstdint>
#include <new>

#include "platform/vst/AudioEffect.h"
#include "platform/vst/OpcodesVst.h"
#include "platform/vst/PointEntreeVst.h"

namespace {

// A callback address this low is no function: the module was run as a
// program (the old entry is named `main`), where the first argument is the
// argument count.
constexpr std::uintptr_t kAdresseMinimale = 0xFF;

}  // namespace

extern "C" VORA_EXPORT_VST AEffect* VSTPluginMain(audioMasterCallback audioMaster) {
    if (reinterpret_cast<std::uintptr_t>(audioMaster) < kAdresseMinimale) return nullptr;
    // Before 2.0 a host answers 0 here; such a host cannot drive a 2.4
    // plug-in. The effect is null: no instance exists yet.
    if (audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) {
        errno = kErrnoInstanceRefusee;
        return nullptr;
    }
    // Nothing may leave a C entry: an instance that cannot be built (its
    // memory refused, a resource failing) is refused with null, as the host
    // expects of an instance it cannot have, and the host goes on. errno
    // then says why (PointEntreeVst.h), set last, after every destructor of
    // the failed construction has run.
    try {
        AudioEffect* pObjet = createEffectInstance(audioMaster);
        if (pObjet != nullptr) return pObjet->getAeffect();
        errno = kErrnoInstanceRefusee;
        return nullptr;
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
        return nullptr;
    } catch (...) {
        errno = kErrnoInstanceRefusee;
        return nullptr;
    }
}

// The older name. C++ reserves `main` for the program, so the function gets
// another name in the source and `main` as its symbol name.
extern "C" VORA_EXPORT_VST AEffect* VoraEntreeAncienNom(audioMasterCallback audioMaster) __asm__("main");
extern "C" VORA_EXPORT_VST AEffect* VoraEntreeAncienNom(audioMasterCallback audioMaster) {
    return VSTPluginMain(audioMaster);
}
