#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/vst/CVerrouTenu.h"
#include "plugin/CFileParametres.h"
#include "plugin/CPlace.h"
#include "presets/ZoneChunk.h"

class CViv3;

// A writer's disk work (a Save, a new or deleted preset, a rename of a
// group, an import or export, the settings files, the rescan of the
// libraries) runs with the face lock free: the face is copied in a turn of
// it, the writer reads and edits that copy (Zone(), Chunk() and the face
// turns of its thread answer the copy; its engine steps and program
// requests are noted), and at its end what it did (the words it changed
// and those it rewrote whole, with the copy as taken and as left) goes to
// the engine's owner in one turn, with its engine steps and requests, as
// one edit: the owner applies it whole or not at all, program by program
// (CCanalProgramme::Ecrivain); the face shows it until the owner publishes.
// Meanwhile the audio thread, the host and the panel's reads and edits go
// on; a program (or a part of one) loaded meanwhile, by the owner or over
// the face, wins there: the order is "writer, then load". One writer at a time
// (the writers' turn, before the face lock in the lock order). A thread
// that holds the face already runs its writer under it, as it is.
class CEcrivainHorsFace {
public:
    // What the plug-in keeps for its writers: the writers' turn; the copy of
    // the face as taken and as edited, the words rewritten whole, the engine
    // steps and the requests (kind, value) noted; the face lock's holder
    // (CAccesMoteur::IdFil, 0 none) and the writers it deferred to the end
    // of its outermost turn.
    struct stEtat {
        CVerrouTenu<std::mutex> mVerrou;
        std::unique_ptr<ZoneChunk_3_0> pZone{new ZoneChunk_3_0()};
        std::unique_ptr<ZoneChunk_3_0> pAvant{new ZoneChunk_3_0()};
        std::vector<std::uint32_t> tRecrits;
        std::vector<CFileParametres::stEntree> tEtapes;
        std::vector<std::pair<int, int>> tDemandes;
        std::atomic<unsigned> iFilFace{0};
        std::vector<std::function<void()>> tDifferees;
        // A thread whose edit spans several turns of the face (a pin, its
        // marks compared between two turns): its turns send nothing until
        // its last one, so that the edit reaches the owner as one entry.
        std::atomic<unsigned> iFilLot{0};
        // The place of the last MIDI program load the face had been shown
        // when the copy was taken (stSuiviMidi::uPlaceMidiMontree); whether
        // the writer may ask to be run again, and whether it asked
        // (CViv3::AnnonceStockage).
        CPlace mPlaceMidiVue;
        bool bRepriseAutorisee = false;
        bool bReprise = false;
        // Whether this run's store decided to write the preset it announced
        // (the announcement taken back at the writer's end).
        bool bAnnonceTenue = false;
        CPlace mPlaceDecision;
        // By program (A, B): whether a store wrote it, the place of the last
        // MIDI load the copy it stored held, and of the last one placed when
        // it decided to write (mPlaceDecision): what the follow-up of a
        // program change compares the load's place with. A load between the
        // two (the last run, which never stops) took the preset as the store
        // found it, before its files.
        std::atomic<bool> tStocke[2]{{false}, {false}};
        // The programs this run stored (a bit each, A then B): their stores
        // counted for the face's "*" where it takes the result
        // (CCanalProgramme::NoteStockageEcrivain).
        unsigned iStockesCeTour = 0;
        std::atomic<std::uint64_t> tPlacesStockees[2]{{0u}, {0u}};
        std::atomic<std::uint64_t> tPlacesDecidees[2]{{0u}, {0u}};
    };

    // f, a writer's disk work, run with the face lock free on a copy of the
    // face; under a face turn where that cannot be (a thread that holds the
    // face, the object being built). A store or a group rename that found a
    // MIDI program change applied since its copy that the copy does not hold
    // (the picture it loaded may be older than the writer's) stops before it
    // writes anything: once the face holds that change and the library followed
    // it, f runs again on a new copy ("change, then writer"); the last of
    // kEssais runs are never stopped. The stop and what is followed between
    // runs: CViv3Annonce.cpp.
    static constexpr int kEssais = 4;
    template <class P, class F>
    static auto Ecrit(P& p, F f) {
        if (p.EstConstruit() && !p.TientFace() && !p.HorsFace() && !p.PossedeMoteur()) {
            for (int iEssai = 1;; ++iEssai) {
                bool bReprise = false;
                if constexpr (std::is_void_v<decltype(f())>) {
                    {
                        CEcrivainHorsFace ecrivain(p, iEssai < kEssais);
                        f();
                        bReprise = ecrivain.Reprise();
                    }
                    if (!bReprise) return;
                } else {
                    decltype(f()) r{};
                    {
                        CEcrivainHorsFace ecrivain(p, iEssai < kEssais);
                        r = f();
                        bReprise = ecrivain.Reprise();
                    }
                    if (!bReprise) return r;
                }
                p.SuitChargementsMidi();
            }
        }
        typename P::tTourFace tour(p);
        return f();
    }

    CEcrivainHorsFace(CViv3& p, bool bRepriseAutorisee);
    // Whether the writer asked to be run again.
    bool Reprise() const;
    ~CEcrivainHorsFace();
    CEcrivainHorsFace(const CEcrivainHorsFace&) = delete;
    CEcrivainHorsFace& operator=(const CEcrivainHorsFace&) = delete;

private:
    CViv3* pPlugin = nullptr;
};
