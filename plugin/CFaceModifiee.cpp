#include "plugin/CFaceModifiee.h"

#include <memory>

#include "plugin/MarquesProgramme.h"
#include "plugin/ValeursProgramme.h"
#include "presets/CBibliothequePresets.h"

namespace {

// The values' fingerprint (64 bits) folded to the face's 32-bit word.
std::uint32_t Replie(std::uint64_t h) { return static_cast<std::uint32_t>(h ^ (h >> 32)); }

}  // namespace

std::uint32_t CFaceModifiee::EmpreinteBrute(const ParamProgramme_3_0& programme) {
    static_assert(sizeof(ParamProgramme_3_0) % sizeof(std::uint32_t) == 0, "words of the program");
    const std::uint32_t* p = reinterpret_cast<const std::uint32_t*>(&programme);
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < sizeof(ParamProgramme_3_0) / sizeof(std::uint32_t); ++i) {
        const std::uint32_t w = __atomic_load_n(p + i, __ATOMIC_RELAXED);
        for (int o = 0; o < 4; ++o) {
            h ^= (w >> (8 * o)) & 0xffu;
            h *= 16777619u;
        }
    }
    return h;
}

bool CFaceModifiee::Revoit(CBibliothequePresets& bibliotheque,
                           const std::function<void(const std::function<void()>&)>& tour,
                           const ParamProgramme_3_0& programme) {
    std::unique_lock<CVerrouTenu<std::mutex>> l(mRevue, std::try_to_lock);
    if (!l.owns_lock()) return false;
    // The edits counted before the program is read: one made meanwhile
    // leaves the face on the stored mark until the next comparison.
    const std::uint32_t iEditionsLues = iEditions.load(std::memory_order_acquire);
    std::uint32_t iPrisesCopie = Replie(bibliotheque.ValeursPrises(programme));
    // A copy taken in a face turn (no edit of another thread half done),
    // compared outside it: the comparison reads files and renders.
    std::unique_ptr<ParamProgramme_3_0> pCopie;
    std::uint32_t iBruteCopie = 0;
    CPlace uPlaceCopie;
    bool bInchange = false;
    bool bRelire = false;
    tour([&] {
        iBruteCopie = EmpreinteBrute(programme);
        // The place of the last load or store the face holds with these bytes.
        uPlaceCopie = fPlaceChargementStockage(programme);
        // Nothing changed since the last comparison: nothing to do.
        if (pProgramme.load(std::memory_order_acquire) == &programme && iBruteCopie == iBrute.load() &&
            iPrisesCopie == iPrises.load()) {
            // Edits that changed nothing in the end, or a load or store that
            // left the same bytes: the face, which showed the stored mark
            // since, reads the comparison again.
            bInchange = true;
            const bool bEdite = iEditionsComparees.exchange(iEditionsLues, std::memory_order_acq_rel) != iEditionsLues;
            const bool bPlace = uPlaceChargementStockage.exchange(uPlaceCopie.Mot(), std::memory_order_acq_rel) !=
                                uPlaceCopie.Mot();
            bRelire = bEdite || bPlace;
            return;
        }
        pCopie.reset(new ParamProgramme_3_0);
        valeurs::LitMots(pCopie.get(), &programme, sizeof programme);
    });
    if (bInchange) return bRelire;
    // A program restored from a host claims its preset without the values
    // it took: those of the preset's files, read once it changed, are what
    // it is compared with, as after any other load.
    if (iPrisesCopie == 0 && bibliotheque.PrendValeursDuPreset(programme, *pCopie))
        iPrisesCopie = Replie(bibliotheque.ValeursPrises(programme));
    // A copy's marks are its own: the library compares the values.
    const int e = bibliotheque.EcartProgramme(programme, *pCopie);
    iEcart.store(e < 0 ? -1 : e);
    iBrute.store(iBruteCopie);
    uPlaceChargementStockage.store(uPlaceCopie.Mot());
    iPrises.store(iPrisesCopie);
    iEditionsComparees.store(iEditionsLues, std::memory_order_release);
    pProgramme.store(&programme, std::memory_order_release);
    // The face is told after each comparison: between the edit and this
    // idle it may have shown the stored mark instead.
    return true;
}

int CFaceModifiee::Marque(const ParamProgramme_3_0& programme) const {
    const int iMarque = marques::Lit(programme.mParametres.iModifie) != 0 ? 1 : 0;
    const int e = iEcart.load();
    if (pProgramme.load(std::memory_order_acquire) != &programme || e < 0) return iMarque;
    // Stored or loaded since the comparison (a Save with no panel idle to
    // compare again, the same preset loaded again): the stored mark, which
    // the store or load set. By the place alone, whatever the program's
    // number, stamp or revision.
    if (fPlaceChargementStockage(programme).Mot() != uPlaceChargementStockage.load()) return iMarque;
    // Edited since the comparison: "*" until the next one says otherwise.
    if (iEditions.load(std::memory_order_acquire) != iEditionsComparees.load(std::memory_order_acquire))
        return iMarque != 0 || e != 0 ? 1 : 0;
    return e;
}
