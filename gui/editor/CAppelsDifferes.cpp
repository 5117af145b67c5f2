#include "gui/editor/CAppelsDifferes.h"

#include <algorithm>
#include <cstring>

#include "gui/editor/CReceptionAppelsDifferes.h"

namespace {

// The smallest power of two at least n (and at least 2), so that a position
// maps to its place with a mask.
std::uint32_t PuissanceDeDeux(int n) {
    std::uint32_t p = 2;
    while (p < static_cast<std::uint32_t>(std::max(n, 2)) && p < (1u << 30)) p <<= 1;
    return p;
}

// Positions and sequence numbers wrap around; their distance is small.
std::int32_t Ecart(std::uint32_t a, std::uint32_t b) { return static_cast<std::int32_t>(a - b); }

}  // namespace

CAppelsDifferes::CAppelsDifferes(int iCapacite) : iMasque(PuissanceDeDeux(iCapacite) - 1) {
    pPlaces.reset(new stPlace[iMasque + 1]);
    for (std::uint32_t k = 0; k <= iMasque; ++k) pPlaces[k].iSequence.store(k, std::memory_order_relaxed);
    for (auto& v : tValeurs) v.store(0.0f, std::memory_order_relaxed);
    for (auto& m : tTagsEnAttente) m.store(0, std::memory_order_relaxed);
    for (auto& n : tNotes) n.store(0, std::memory_order_relaxed);
    for (auto& m : tNotesEnAttente) m.store(0, std::memory_order_relaxed);
}

// ==================================================================== producers

void CAppelsDifferes::MiseAjourComposantGraphique(int iTag, float fValeur) {
    if (iTag < 0 || iTag >= kNbTags) return;
    // The value first, then its pending bit (released): a drain that takes
    // the bit sees this value or a later one.
    tValeurs[iTag].store(fValeur, std::memory_order_relaxed);
    tTagsEnAttente[iTag >> 5].fetch_or(1u << (iTag & 31), std::memory_order_release);
}

void CAppelsDifferes::MiseAJourClavier(int iTag, int iNote, int iOn) {
    if (iTag != kTagClavier) {
        Pousse(eAppel::MiseAJourClavier, iTag, iNote, iOn, 0.0f, nullptr, 0);
        return;
    }
    if (iNote == -1) {
        // Every note's state goes to 0 (a note lit before this call must not
        // come back on at the drain), then the count tells the drain to
        // release every key, those lit by the mouse included.
        for (auto& n : tNotes) n.store(0, std::memory_order_relaxed);
        iToutEteint.fetch_add(1, std::memory_order_release);
        return;
    }
    if (iNote < 0 || iNote >= kNbNotes) return;
    tNotes[iNote].store(iOn, std::memory_order_relaxed);
    tNotesEnAttente[iNote >> 5].fetch_or(1u << (iNote & 31), std::memory_order_release);
}

bool CAppelsDifferes::ChangementTypeComposant(int iTag, int iType) {
    return Pousse(eAppel::ChangementTypeComposant, iTag, iType, 0, 0.0f, nullptr, 0);
}
bool CAppelsDifferes::AddRemoveComposant(int iTag, int iMontre) {
    return Pousse(eAppel::AddRemoveComposant, iTag, iMontre, 0, 0.0f, nullptr, 0);
}
bool CAppelsDifferes::MiseAJourModule(float v) { return Pousse(eAppel::MiseAJourModule, 0, 0, 0, v, nullptr, 0); }
bool CAppelsDifferes::OpenCloseFenetreMIDI(int iOuvre, int iParametre) {
    return Pousse(eAppel::OpenCloseFenetreMIDI, iOuvre, iParametre, 0, 0.0f, nullptr, 0);
}
bool CAppelsDifferes::SelectPinMatrix(int iType) {
    return Pousse(eAppel::SelectPinMatrix, iType, 0, 0, 0.0f, nullptr, 0);
}
bool CAppelsDifferes::SelectEditSequencer(int iSelection) {
    return Pousse(eAppel::SelectEditSequencer, iSelection, 0, 0, 0.0f, nullptr, 0);
}
bool CAppelsDifferes::SelectZoomOctave(int iZoom, float fPosition) {
    return Pousse(eAppel::SelectZoomOctave, iZoom, 0, 0, fPosition, nullptr, 0);
}
bool CAppelsDifferes::SelectCourbe(int iCourbe, int iOn) {
    return Pousse(eAppel::SelectCourbe, iCourbe, iOn, 0, 0.0f, nullptr, 0);
}
bool CAppelsDifferes::MiseAJourTimeSlotSequencer(int iPas) {
    return Pousse(eAppel::MiseAJourTimeSlotSequencer, iPas, 0, 0, 0.0f, nullptr, 0);
}
bool CAppelsDifferes::MiseAJourTempsStep(float fTemps, int iAffichage) {
    return Pousse(eAppel::MiseAJourTempsStep, iAffichage, 0, 0, fTemps, nullptr, 0);
}
bool CAppelsDifferes::MiseAJourCourbeSequencer(int iCourbe, const float* p, int iNbPas) {
    return Pousse(eAppel::MiseAJourCourbeSequencer, iCourbe, 0, 0, 0.0f, p, iNbPas);
}
bool CAppelsDifferes::MiseAJourTriggSequencer(int iLigne, const float* p, int iNbPas) {
    return Pousse(eAppel::MiseAJourTriggSequencer, iLigne, 0, 0, 0.0f, p, iNbPas);
}

bool CAppelsDifferes::Pousse(eAppel iAppel, int a, int b, int c, float f, const float* pRangee, int iNbPas) {
    // Claim position p at the place whose sequence number is p. A number
    // below p means the place still holds a record of the previous round:
    // the queue is full and the call is lost. Above p, another producer
    // claimed p first: try the next position.
    std::uint32_t p = iEcriture.load(std::memory_order_relaxed);
    stPlace* place = nullptr;
    for (;;) {
        place = &pPlaces[p & iMasque];
        const std::int32_t d = Ecart(place->iSequence.load(std::memory_order_acquire), p);
        if (d == 0) {
            if (iEcriture.compare_exchange_weak(p, p + 1, std::memory_order_relaxed)) break;
        } else if (d < 0) {
            iResynchronisation.store(1, std::memory_order_release);
            return false;
        } else {
            p = iEcriture.load(std::memory_order_relaxed);
        }
    }
    stAppel& x = place->appel;
    x.iAppel = iAppel;
    x.a = a;
    x.b = b;
    x.c = c;
    x.f = f;
    const bool bLigne = iAppel == eAppel::MiseAJourCourbeSequencer || iAppel == eAppel::MiseAJourTriggSequencer;
    x.bRangee = bLigne && pRangee != nullptr;
    if (bLigne) {
        x.c = std::clamp(iNbPas, 0, kNbPasMax);
        if (pRangee != nullptr) std::memcpy(x.tRangee, pRangee, static_cast<std::size_t>(x.c) * sizeof(float));
    }
    // Published: the drain takes the place once it sees p + 1.
    place->iSequence.store(p + 1, std::memory_order_release);
    return true;
}

// ==================================================================== editor's thread

CAppelsDifferes::stPlace* CAppelsDifferes::Suivante() {
    stPlace* place = &pPlaces[iLecture & iMasque];
    if (Ecart(place->iSequence.load(std::memory_order_acquire), iLecture + 1) != 0) return nullptr;
    return place;
}

void CAppelsDifferes::Libere(stPlace* place) {
    // Free for the claim of the same place one round later.
    place->iSequence.store(iLecture + iMasque + 1, std::memory_order_release);
    ++iLecture;
}

void CAppelsDifferes::Applique(stAppel& x, CReceptionAppelsDifferes& r) {
    // The receiver may use the row only for the call's length.
    float* pRangee = x.bRangee ? x.tRangee : nullptr;
    switch (x.iAppel) {
        case eAppel::ChangementTypeComposant: r.ChangementTypeComposant(x.a, x.b); break;
        case eAppel::AddRemoveComposant: r.AddRemoveComposant(x.a, x.b); break;
        case eAppel::MiseAJourModule: r.MiseAJourModule(x.f); break;
        case eAppel::OpenCloseFenetreMIDI: r.OpenCloseFenetreMIDI(x.a, x.b); break;
        case eAppel::SelectPinMatrix: r.SelectPinMatrix(x.a); break;
        case eAppel::SelectEditSequencer: r.SelectEditSequencer(x.a); break;
        case eAppel::SelectZoomOctave: r.SelectZoomOctave(x.a, x.f); break;
        case eAppel::SelectCourbe: r.SelectCourbe(x.a, x.b); break;
        case eAppel::MiseAJourTimeSlotSequencer: r.MiseAJourTimeSlotSequencer(x.a); break;
        case eAppel::MiseAJourTempsStep: r.MiseAJourTempsStep(x.f, x.a); break;
        case eAppel::MiseAJourCourbeSequencer: r.MiseAJourCourbeSequencer(x.a, pRangee, x.c); break;
        case eAppel::MiseAJourTriggSequencer: r.MiseAJourTriggSequencer(x.a, pRangee, x.c); break;
        case eAppel::MiseAJourClavier: r.MiseAJourClavier(x.a, x.b, x.c); break;
    }
}

CAppelsDifferes::stBilan CAppelsDifferes::Vidange(CReceptionAppelsDifferes& r) {
    stBilan bilan;
    // Taken first: a call lost while this drain runs calls for the next one.
    bilan.bResynchronisation = iResynchronisation.exchange(0, std::memory_order_acq_rel) != 0;

    // The pending bits are taken before anything is applied: whatever a
    // producer did before a value or a key taken here (an ordered call, an
    // "every key off") is then seen by the steps below and applied first.
    std::uint32_t tTagsPris[kNbMotsTags];
    std::uint32_t tNotesPrises[kNbMotsNotes];
    for (int m = 0; m < kNbMotsTags; ++m) tTagsPris[m] = tTagsEnAttente[m].exchange(0, std::memory_order_acquire);
    for (int m = 0; m < kNbMotsNotes; ++m)
        tNotesPrises[m] = tNotesEnAttente[m].exchange(0, std::memory_order_acquire);
    const std::uint32_t iEteint = iToutEteint.load(std::memory_order_acquire);

    // 1. The ordered calls, at most one queue's worth.
    for (std::uint32_t k = 0; k <= iMasque; ++k) {
        stPlace* place = Suivante();
        if (place == nullptr) break;
        Applique(place->appel, r);
        Libere(place);
        ++bilan.iAppels;
    }

    // 2. After a lost call, everything from the plug-in's state; the values
    // kept below are the plug-in's latest words and still follow.
    if (bilan.bResynchronisation) r.Resynchronisation();

    // 3. The keyboard: "every key off" first (the notes' states were reset
    // by it; a note taken above shows its state now).
    if (iEteint != iToutEteintApplique) {
        iToutEteintApplique = iEteint;
        r.MiseAJourClavier(kTagClavier, -1, 0);
        ++bilan.iNotes;
    }
    for (int m = 0; m < kNbMotsNotes; ++m) {
        std::uint32_t bits = tNotesPrises[m];
        for (int k = 0; bits != 0; ++k, bits >>= 1) {
            if ((bits & 1u) == 0) continue;
            const int iNote = m * 32 + k;
            r.MiseAJourClavier(kTagClavier, iNote, tNotes[iNote].load(std::memory_order_relaxed));
            ++bilan.iNotes;
        }
    }

    // 4. The control values, in ascending tag order.
    for (int m = 0; m < kNbMotsTags; ++m) {
        std::uint32_t bits = tTagsPris[m];
        for (int k = 0; bits != 0; ++k, bits >>= 1) {
            if ((bits & 1u) == 0) continue;
            const int iTag = m * 32 + k;
            r.MiseAjourComposantGraphique(iTag, tValeurs[iTag].load(std::memory_order_relaxed));
            ++bilan.iValeurs;
        }
    }

    // 5. The flags: the rebuild requests before the re-tick (which waits
    // while a rebuild is pending), the redraw last.
    auto drapeau = [&](std::atomic<int>& d, void (CReceptionAppelsDifferes::*op)()) {
        if (d.exchange(0, std::memory_order_acq_rel) == 0) return;
        (r.*op)();
        ++bilan.iDrapeaux;
    };
    drapeau(iMenuPreset, &CReceptionAppelsDifferes::MiseAjourMenuPreset);
    drapeau(iMenuMatrice, &CReceptionAppelsDifferes::MiseAjourMenuPresetMatrice);
    drapeau(iMenuSequencer, &CReceptionAppelsDifferes::MiseAjourMenuPresetSequencer);
    drapeau(iCheckMenu, &CReceptionAppelsDifferes::CheckMenuGroupe2);
    drapeau(iDurty, &CReceptionAppelsDifferes::setDurty);
    return bilan;
}

void CAppelsDifferes::Efface() {
    for (std::uint32_t k = 0; k <= iMasque; ++k) {
        stPlace* place = Suivante();
        if (place == nullptr) break;
        Libere(place);
    }
    for (auto& m : tTagsEnAttente) m.store(0, std::memory_order_relaxed);
    for (auto& m : tNotesEnAttente) m.store(0, std::memory_order_relaxed);
    iToutEteintApplique = iToutEteint.load(std::memory_order_acquire);
    for (std::atomic<int>* d :
         {&iMenuPreset, &iMenuMatrice, &iMenuSequencer, &iCheckMenu, &iDurty, &iResynchronisation})
        d->store(0, std::memory_order_relaxed);
}
