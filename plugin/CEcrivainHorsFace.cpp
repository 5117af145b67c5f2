#include "plugin/CEcrivainHorsFace.h"

#include <cstdint>
#include <cstring>

#include "plugin/CViv3.h"
#include "plugin/ValeursProgramme.h"

namespace {

constexpr std::size_t kMots = sizeof(ZoneChunk_3_0) / sizeof(std::uint32_t);

std::uint32_t* Mots(ZoneChunk_3_0& z) { return reinterpret_cast<std::uint32_t*>(&z); }

}  // namespace

CEcrivainHorsFace::CEcrivainHorsFace(CViv3& p, bool bRepriseAutorisee) {
    // Nested in a writer, on the engine's owner, or holding the face
    // already: the writer runs as it is.
    if (p.HorsFace() || p.PossedeMoteur() || p.TientFace() || !p.EstConstruit()) return;
    pPlugin = &p;
    p.mEcrivains.mVerrou.lock();
    p.mEcrivains.bRepriseAutorisee = bRepriseAutorisee;
    p.mEcrivains.bReprise = false;
    p.mEcrivains.bAnnonceTenue = false;
    p.mEcrivains.iStockesCeTour = 0;
    // Read before the turn takes the owner's newest publication: the copy
    // holds at least the MIDI loads up to the place read here.
    p.mEcrivains.mPlaceMidiVue = CPlace::DuMot(p.mSuiviMidi.uPlaceMidiMontree.load(std::memory_order_acquire));
    {
        CTourFace tour(p);
        valeurs::LitMots(p.mEcrivains.pZone.get(), p.pChunk.get(), sizeof(ZoneChunk_3_0));
        p.mCanal.DebutEcrivain();
    }
    // The picture's build turn, across the disk work (below the face lock in
    // the lock order: taken once the copy's turn is left): the preset a
    // store writes goes into the picture before its files
    // (CViv3::AnnonceStockage), and only this writer publishes meanwhile.
    p.mSuiviMidi.mVerrouInstantane.lock();
    std::memcpy(p.mEcrivains.pAvant.get(), p.mEcrivains.pZone.get(), sizeof(ZoneChunk_3_0));
    p.mEcrivains.tRecrits.assign((kMots + 31) / 32, 0u);
    p.mEcrivains.tEtapes.clear();
    p.mEcrivains.tDemandes.clear();
    CViv3::sEcrivain = &p;
}

bool CEcrivainHorsFace::Reprise() const { return pPlugin != nullptr && pPlugin->mEcrivains.bReprise; }

CEcrivainHorsFace::~CEcrivainHorsFace() {
    if (pPlugin == nullptr) return;
    CViv3& p = *pPlugin;
    CViv3::sEcrivain = nullptr;
    // The picture program changes load from follows what the writer did,
    // read from the folder, before its result goes (a store that failed is
    // read back as the folder holds it). A program change made meanwhile
    // loaded the preset stored from the picture it announced: nothing is
    // loaded again.
    p.ConstruitInstantane();
    // Loads take that picture from here on: a store's announcement, read
    // from the folder now, is no longer held out to them.
    if (p.mEcrivains.bAnnonceTenue)
        p.mSuiviMidi.uPlaceMidi.fetch_and(~stSuiviMidi::kAnnonceTenue, std::memory_order_seq_cst);
    p.mEcrivains.bAnnonceTenue = false;
    p.mSuiviMidi.mVerrouInstantane.unlock();
    {
        // What the writer did, as one edit of its own, which the owner
        // applies whole or not at all, program by program: none of it where
        // the program (or that part of it) was loaded since the writer's
        // start, by the owner or by an edit sent meanwhile (a state, a
        // program, a preset loaded over the face), all of it elsewhere. The
        // face shows it until the owner publishes, where it has seen no load.
        CTourFace tour(p);
        const std::uint32_t* pApres = Mots(*p.mEcrivains.pZone);
        const std::uint32_t* pAvant = Mots(*p.mEcrivains.pAvant);
        p.mCanal.Ecrivain(p.mEcrivains.pZone.get(), p.mEcrivains.pAvant.get());
        for (std::size_t i = 0; i < kMots; ++i) {
            const bool bRecrit = (p.mEcrivains.tRecrits[i / 32] & (1u << (i % 32))) != 0;
            if (pApres[i] == pAvant[i] && !bRecrit) continue;
            p.mCanal.EcritEcrivain(*p.pChunk, i, pApres[i]);
        }
        for (int k = 0; k < 2; ++k)
            if ((p.mEcrivains.iStockesCeTour & (1u << k)) != 0) p.mCanal.NoteStockageEcrivain(k);
        for (const CFileParametres::stEntree& e : p.mEcrivains.tEtapes)
            if (!p.mFileParametres.Ajoute(e)) p.Demande(CViv3::eDemande::ReapplicationMoteur);
        for (const auto& d : p.mEcrivains.tDemandes) p.Demande(static_cast<CViv3::eDemande>(d.first), d.second);
        p.mEcrivains.tEtapes.clear();
        p.mEcrivains.tDemandes.clear();
    }
    p.mEcrivains.mVerrou.unlock();
}
