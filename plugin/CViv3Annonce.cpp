#include "plugin/CViv3.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

// CViv3: a store's announcement and its re-run. A writer off the face
// (CEcrivainHorsFace::Ecrit) runs its disk work; the store announces the
// preset it writes to the libraries' picture, and stops before it writes
// anything when a MIDI program load was counted since its copy of the face
// was taken (AnnonceStockage); between its runs the face is shown the loads
// made so far and the library follows them (SuitChargementsMidi), then the
// writer runs again on a new copy.

bool CViv3::AnnonceStockage(int iNumero, const std::string& sInfo, const std::string& sValeurs) {
    // A writer off the face holds the build turn across its disk work
    // (CEcrivainHorsFace): the preset it stores goes into the picture before
    // its files do, so that a program change made meanwhile plays what it
    // stores ("writer, then change") and nothing is loaded again at its end.
    if (!HorsFace()) return true;
    const std::unique_ptr<ZoneChunk_3_0> pZone = BaseInstantane();
    auto e = std::make_shared<CInstantanePresets::stPreset>();
    e->iNumero = iNumero;
    e->mProgramme = pZone->mProgrammeA;
    if (mBibliotheque.ImageAnnoncee(iNumero, sInfo, sValeurs, e->mProgramme, e->mOrigine) != 0) return true;
    mSuiviMidi.mInstantanes.Publie(CInstantanePresets::Annonce(mBibliotheque, mPresetsMatrice, pZone->mProgrammeA,
                                                    &mPresetsSequencer, mSuiviMidi.mInstantanes.Dernier(), std::move(e)));
    // Every MIDI load from here on reads this picture or a later one (the
    // owner counts a load before it reads the picture; both sequentially
    // consistent). A load counted since the face the copy was taken from
    // may have read an older one, and the copy does not hold it: the store
    // stops, writing nothing, and runs again once the face holds that load.
    if (!mEcrivains.bRepriseAutorisee ||
        mSuiviMidi.uCharges.load(std::memory_order_seq_cst) == mEcrivains.uChargesMidiVues)
        return true;
    mEcrivains.bReprise = true;
    return false;
}

void CViv3::SuitChargementsMidi() {
    // The owner publishes a load at the end of the block that made it (one
    // under way): at most that long, and not at all while nothing renders.
    constexpr int kAttentes = 2000;
    for (int k = 0; k < kAttentes && TraitementEnMarche() &&
                    mSuiviMidi.uChargesMontrees.load(std::memory_order_acquire) != mSuiviMidi.uCharges.load(std::memory_order_acquire);
         ++k)
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    { CTourFace tour(*this); }
    SuitProgrammeApplique();
}
