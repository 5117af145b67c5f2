#include "plugin/CEcrivainHorsFace.h"

#include <cstdint>
#include <cstring>

#include "plugin/CViv3.h"
#include "plugin/ValeursProgramme.h"

namespace {

constexpr std::size_t kMots = sizeof(ZoneChunk_3_0) / sizeof(std::uint32_t);

std::uint32_t* Mots(ZoneChunk_3_0& z) { return reinterpret_cast<std::uint32_t*>(&z); }

}  // namespace

CEcrivainHorsFace::CEcrivainHorsFace(CViv3& p) {
    // Nested in a writer, on the engine's owner, or holding the face
    // already: the writer runs as it is.
    if (p.HorsFace() || p.PossedeMoteur() || p.TientFace() || !p.EstConstruit()) return;
    pPlugin = &p;
    p.mEcrivains.mVerrou.lock();
    {
        CTourFace tour(p);
        valeurs::LitMots(p.mEcrivains.pZone.get(), p.pChunk.get(), sizeof(ZoneChunk_3_0));
        uGeneration = p.mEcrivains.uGeneration.load(std::memory_order_relaxed);
        p.mCanal.DebutEcrivain();
    }
    std::memcpy(p.mEcrivains.pAvant.get(), p.mEcrivains.pZone.get(), sizeof(ZoneChunk_3_0));
    p.mEcrivains.tRecrits.assign((kMots + 31) / 32, 0u);
    p.mEcrivains.tEtapes.clear();
    p.mEcrivains.tDemandes.clear();
    CViv3::sEcrivain = &p;
}

CEcrivainHorsFace::~CEcrivainHorsFace() {
    if (pPlugin == nullptr) return;
    CViv3& p = *pPlugin;
    CViv3::sEcrivain = nullptr;
    {
        // What the writer did, as one edit of its own: the face shows it
        // until the owner publishes, and the owner applies it as made when
        // the writer started (what the owner changed since stays, a program
        // it loaded since takes none of it, and a mark the writer cleared is
        // set by what the owner changed of those values). Dropped when a
        // state or a program was loaded over the face meanwhile.
        CTourFace tour(p);
        if (p.mEcrivains.uGeneration.load(std::memory_order_relaxed) == uGeneration) {
            const std::uint32_t* pApres = Mots(*p.mEcrivains.pZone);
            const std::uint32_t* pAvant = Mots(*p.mEcrivains.pAvant);
            p.mCanal.Ecrivain(p.mEcrivains.pAvant.get(), p.mEcrivains.pZone.get());
            for (std::size_t i = 0; i < kMots; ++i) {
                const bool bRecrit = (p.mEcrivains.tRecrits[i / 32] & (1u << (i % 32))) != 0;
                if (pApres[i] == pAvant[i] && !bRecrit) continue;
                p.mCanal.EcritEcrivain(*p.pChunk, i, pApres[i]);
            }
            for (const CFileParametres::stEntree& e : p.mEcrivains.tEtapes)
                if (!p.mFileParametres.Ajoute(e)) p.Demande(CViv3::eDemande::ReapplicationMoteur);
            for (const auto& d : p.mEcrivains.tDemandes) p.Demande(static_cast<CViv3::eDemande>(d.first), d.second);
        }
        p.mEcrivains.tEtapes.clear();
        p.mEcrivains.tDemandes.clear();
    }
    p.mEcrivains.mVerrou.unlock();
}
