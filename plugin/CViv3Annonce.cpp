#include "plugin/CViv3.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// CViv3: a writer's announcement and its re-run. A writer off the face
// (CEcrivainHorsFace::Ecrit) runs its disk work; a store announces the
// preset it writes to the libraries' picture, a group rename the presets it
// renames, and either stops before it writes anything when a MIDI program
// load was placed since its copy of the face was taken (PublieAnnonce: that
// place and its decision to write are one word, so no load takes an
// announcement of a run that stops); between its runs the face is shown
// the loads made so far and the library follows them (SuitChargementsMidi),
// then the writer runs again on a new copy. A store that wrote tells which
// loads its copy held (StockageEcrit).

bool CViv3::AnnonceStockage(int iNumero, const std::string& sInfo, const std::string& sValeurs) {
    // A writer off the face holds the build turn across its disk work
    // (CEcrivainHorsFace): the preset it stores goes into the picture before
    // its files do, so that a program change made meanwhile plays what it
    // stores ("writer, then change") and nothing is loaded again at its end.
    if (!HorsFace()) return true;
    if (!AnnoncePermise()) return false;
    const std::unique_ptr<ZoneChunk_3_0> pZone = BaseInstantane();
    auto e = std::make_shared<CInstantanePresets::stPreset>();
    e->iNumero = iNumero;
    e->mProgramme = pZone->mProgrammeA;
    if (mBibliotheque.ImageAnnoncee(iNumero, sInfo, sValeurs, e->mProgramme, e->mOrigine) != 0) return true;
    return PublieAnnonce(CInstantanePresets::Annonce(mBibliotheque, mPresetsMatrice, pZone->mProgrammeA,
                                                     &mPresetsSequencer, mSuiviMidi.mInstantanes.Dernier(), {std::move(e)}));
}

bool CViv3::AnnonceRenommage(const CArbrePresets& arbre, const std::vector<std::pair<int, std::string>>& tInfos) {
    // The same for a group rename: the presets it renames, their group's
    // new text read from the information it writes, in the tree the renamed
    // group takes, go into the picture before any of its files. A program
    // change made meanwhile loads its preset renamed ("rename, then
    // change"), or stops the rename before it writes anything, which runs
    // again on the program that change loaded ("change, then rename").
    if (!HorsFace()) return true;
    if (!AnnoncePermise()) return false;
    const std::unique_ptr<ZoneChunk_3_0> pZone = BaseInstantane();
    std::vector<std::shared_ptr<const CInstantanePresets::stPreset>> tPresets;
    tPresets.reserve(tInfos.size());
    for (const auto& [iNumero, sInfo] : tInfos) {
        auto e = std::make_shared<CInstantanePresets::stPreset>();
        e->iNumero = iNumero;
        e->mProgramme = pZone->mProgrammeA;
        // One that cannot be read is read from its files by the picture.
        if (mBibliotheque.ImageRenommee(iNumero, sInfo, e->mProgramme, e->mOrigine) == 0) tPresets.push_back(std::move(e));
    }
    return PublieAnnonce(CInstantanePresets::Annonce(mBibliotheque, mPresetsMatrice, pZone->mProgrammeA,
                                                     &mPresetsSequencer, mSuiviMidi.mInstantanes.Dernier(),
                                                     std::move(tPresets), &arbre));
}

bool CViv3::AnnoncePermise() {
    // A MIDI program load the copy holds whose follow-up the library has not
    // made yet (the load shown to the face after the writer's own follow-up,
    // before its copy): the library still names the program's previous
    // preset, so a store would take the program for none of its presets
    // and write it as new, and a rename would not take the program for its
    // preset's. The run stops, writing nothing, and runs again once the
    // library followed that load. Decided by places (the load's against the
    // copy's, and against the one followed), which hold still while the
    // writer holds the writers' turn.
    if (!mEcrivains.bAnnonceTenue && mEcrivains.bRepriseAutorisee) {
        const stProgrammeApplique a = ProgrammeApplique();
        if (a.iNumero >= 0 && a.mPlace != mSuiviMidi.mPlaceSuivie && mEcrivains.mPlaceMidiVue >= a.mPlace) {
            mEcrivains.bReprise = true;
            return false;
        }
    }
    return true;
}

bool CViv3::PublieAnnonce(std::unique_ptr<CInstantanePresets> pAnnonce) {
    mSuiviMidi.mInstantanes.Publie(std::move(pAnnonce));
    // Whether the writer writes is decided in one step with the place of
    // the owner's last MIDI load (each load places itself before it reads
    // the picture): while it is still the one the copy holds, the
    // announcement is marked held in the same word, and every load placed
    // from then on takes it ("writer, then change"). A load placed since the
    // copy was taken is one the copy does not hold: the writer stops,
    // writing nothing, and runs again once the face holds that load
    // ("change, then writer"); the announcement was never held, so no load
    // took it (a load that finds an announcement not held takes the picture
    // before it), and no program plays values or texts no file holds. The
    // last run never stops.
    if (mEcrivains.bAnnonceTenue) return true;
    if (!mEcrivains.bRepriseAutorisee) {
        mEcrivains.mPlaceDecision =
            CPlace::DuMot(mSuiviMidi.uPlaceMidi.fetch_or(stSuiviMidi::kAnnonceTenue, std::memory_order_seq_cst));
        mEcrivains.bAnnonceTenue = true;
        return true;
    }
    std::uint64_t uAttendu = mEcrivains.mPlaceMidiVue.Mot();
    if (mSuiviMidi.uPlaceMidi.compare_exchange_strong(uAttendu, uAttendu | stSuiviMidi::kAnnonceTenue,
                                                      std::memory_order_seq_cst)) {
        mEcrivains.mPlaceDecision = mEcrivains.mPlaceMidiVue;
        mEcrivains.bAnnonceTenue = true;
        return true;
    }
    mEcrivains.bReprise = true;
    return false;
}

void CViv3::StockageEcrit(const ParamProgramme_3_0& prog) {
    // The last MIDI load the stored program held: the writer's copy's, or
    // the face's for a store made in a face turn.
    const int k = &prog == &Zone().mProgrammeA ? 0 : 1;
    const bool bHors = HorsFace();
    const CPlace u =
        bHors ? mEcrivains.mPlaceMidiVue : CPlace::DuMot(mSuiviMidi.uPlaceMidiMontree.load(std::memory_order_acquire));
    mEcrivains.tPlacesStockees[k].store(u.Mot(), std::memory_order_relaxed);
    mEcrivains.tPlacesDecidees[k].store((bHors && mEcrivains.bAnnonceTenue ? mEcrivains.mPlaceDecision : u).Mot(),
                                        std::memory_order_relaxed);
    mEcrivains.tStocke[k].store(true, std::memory_order_release);
    NoteProgrammeStocke(prog);
}

void CViv3::StockageSuivi(const ParamProgramme_3_0& prog) { NoteProgrammeStocke(prog); }

void CViv3::NoteProgrammeStocke(const ParamProgramme_3_0& prog) {
    // "Stored since" for the face's "*": off the face, placed once the
    // face takes the writer's result; in a face turn, the face holds it now.
    const int k = &prog == &Zone().mProgrammeA ? 0 : 1;
    if (HorsFace()) mEcrivains.iStockesCeTour |= 1u << k;
    else if (EstConstruit()) mCanal.NoteStockage(k);
}

void CViv3::SuitChargementsMidi() {
    // The owner publishes a load at the end of the block that made it (one
    // under way): at most that long, and not at all while nothing renders.
    constexpr int kAttentes = 2000;
    for (int k = 0; k < kAttentes && TraitementEnMarche() &&
                    CPlace::DuMot(mSuiviMidi.uPlaceMidiMontree.load(std::memory_order_acquire)) !=
                        CPlace::DuMot(mSuiviMidi.uPlaceMidi.load(std::memory_order_acquire));
         ++k)
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    { CTourFace tour(*this); }
    SuitProgrammeApplique();
}
