/*
 * Keeps a two-way map between MIDI controllers and host parameters, a list of controllers whose
 * values are gliding, and a learn list, all held in atomics so the panel thread and the audio
 * thread can share them without locks. Binding calls edit both directions of the map and, when
 * unbinding, post per-controller drop requests. The audio thread carries these out in
 * TraiteAbandons before each control change or smoothing step. ProgrammationControler binds
 * pending learn requests and then creates or retargets a smoothing entry. LissageControlMIDI moves
 * each entry toward its target, passes the value through the callback and compacts the freed
 * entries.
 */
#include "plugin/CControleursMidi.h"

#include <algorithm>
#include <cmath>

namespace {
// Most accesses use relaxed order; only the flags iAbandons, iNbApprentissage and iEnAttente are
// released by one thread and acquired by the other, so the entries stored before them are seen.
constexpr auto kRelache = std::memory_order_relaxed;
}  // namespace

CControleursMidi::CControleursMidi() {
    for (std::atomic<int>& a : tAbandon) a.store(0, kRelache);
    for (std::atomic<int>& c : tChange) c.store(0, kRelache);
    // -1 marks a free learn slot, and in tControleur a free smoothing entry.
    for (std::atomic<int>& a : tApprentissage) a.store(-1, kRelache);
    for (int k = 0; k < kTailleLissage; ++k) {
        tCible[k].store(0.0f, kRelache);
        tCourant[k].store(0.0f, kRelache);
        tControleur[k].store(-1, kRelache);
    }
    // Runs after the arrays are cleared, so DeAllocationControlMIDI's loop over iNbLissage entries
    // (here 0) leaves nothing stale.
    Vide();
    // Fills the coefficient tables at once, so a smoothing step taken before the host sets its
    // rate still has coefficients.
    SetFreqEch(44100.0f);
}

void CControleursMidi::Vide() {
    DeAllocationControlMIDI();
    ArretApprentissageControlMIDI();
    OublieChangements();
}

// ==================================================================== rate

void CControleursMidi::SetFreqEch(float f) {
    // A non-finite rate or one below 1 Hz is taken as 1, so the exponent never divides by zero. At
    // 44100 Hz a 44-sample piece gives a fast coefficient of 1 - exp(-44/44.1), about 0.631, and a
    // slow one of 1 - exp(-44/352.8), about 0.117.
    const double d = std::isfinite(f) && f >= 1.0f ? static_cast<double>(f) : 1.0;
    fFreqEch.store(static_cast<float>(d), kRelache);
    // A zero-length piece moves nothing.
    tCoefRapide[0].store(0.0f, kRelache);
    tCoefLent[0].store(0.0f, kRelache);
    for (int n = 1; n <= kLongueurPieceMax; ++n) {
        tCoefRapide[n].store(static_cast<float>(1.0 - std::exp(-n / (d * kConstanteRapide))), kRelache);
        tCoefLent[n].store(static_cast<float>(1.0 - std::exp(-n / (d * kConstanteLente))), kRelache);
    }
}

// n <= 0 gives 0, so the value stays put. Lengths up to kLongueurPieceMax read the table, and
// longer ones use the same formula on the stored rate.
float CControleursMidi::Coef(const std::atomic<float> (&t)[kLongueurPieceMax + 1], double dConstante, int n) const {
    if (n <= 0) return 0.0f;
    if (n <= kLongueurPieceMax) return t[n].load(kRelache);
    // Longer than any piece this plug-in renders: computed on the spot.
    const double d = fFreqEch.load(kRelache);
    return static_cast<float>(1.0 - std::exp(-n / (d * dConstante)));
}

// ==================================================================== binding

void CControleursMidi::DeAllocationControlMIDI() {
    for (std::atomic<int>& c : tControleParametre) c.store(-1, kRelache);
    for (auto& l : tParametresControle)
        for (std::atomic<int>& p : l) p.store(-1, kRelache);
    // The count is clamped before indexing; entries past it are already free.
    const int n = std::clamp(iNbLissage.load(kRelache), 0, kTailleLissage);
    for (int k = 0; k < n; ++k) {
        tControleur[k].store(-1, kRelache);
        tCible[k].store(0.0f, kRelache);
        tCourant[k].store(0.0f, kRelache);
    }
    iNbLissage.store(0, kRelache);
    // Drop requests are cleared because the entries they refer to are gone.
    for (std::atomic<int>& a : tAbandon) a.store(0, kRelache);
    iAbandons.store(0, kRelache);
}

void CControleursMidi::SetControlMidi(int p, int c) {
    // Any negative c means unbind. The change is recorded even when the binding ends up the same.
    if (!ParametreValide(p) || c >= kNbControleurs) return;
    tChange[p].store(1, kRelache);
    iCarteChangee.store(1, kRelache);
    // compare_exchange clears a slot only if it still holds p, so a slot the other thread has just
    // reused is left alone.
    const int iAncien = tControleParametre[p].load(kRelache);
    if (ControleurValide(iAncien)) {
        // The parameter stands in at most one slot: the first holding it.
        for (std::atomic<int>& s : tParametresControle[iAncien]) {
            int q = p;
            if (s.compare_exchange_strong(q, -1, kRelache)) break;
        }
        // When rebinding to another controller, the old glide goes on for its other parameters; p
        // simply no longer gets it, since the step reads c's slots.
        if (c < 0) {
            // Any glide of the old controller stops, for every parameter it drives.
            tAbandon[iAncien].store(1, kRelache);
            iAbandons.store(1, std::memory_order_release);
        }
    }
    // Cleared before the search, so when c's 16 slots are full p ends unbound and GetControlMidi
    // answers -1.
    tControleParametre[p].store(-1, kRelache);
    if (c < 0) return;
    // The first free of the controller's slots; a full controller leaves
    // the parameter unbound, so the map and the controller number agree.
    for (std::atomic<int>& s : tParametresControle[c]) {
        int q = -1;
        if (s.compare_exchange_strong(q, p, kRelache)) {
            tControleParametre[p].store(c, kRelache);
            return;
        }
    }
}

int CControleursMidi::GetControlMidi(int p) const {
    return ParametreValide(p) ? tControleParametre[p].load(kRelache) : -1;
}

int CControleursMidi::ParametreControle(int c, int k) const {
    if (!ControleurValide(c) || k < 0 || k >= kNbSlots) return -1;
    return tParametresControle[c][k].load(kRelache);
}

// Each SetControlMidi call records the change and posts the drop. The drop below is posted even
// when no parameter was bound.
void CControleursMidi::LiberationControlMidi(int c) {
    if (!ControleurValide(c)) return;
    for (int p = 0; p < kNbParametres; ++p)
        if (tControleParametre[p].load(kRelache) == c) SetControlMidi(p, -1);
    // Slots the map holds without a matching controller number (none when
    // the map was built here) are freed too.
    for (std::atomic<int>& s : tParametresControle[c]) s.store(-1, kRelache);
    tAbandon[c].store(1, kRelache);
    iAbandons.store(1, std::memory_order_release);
}

// No range check: ProgrammationControler checks c before calling.
bool CControleursMidi::ControleurLie(int c) const {
    for (const std::atomic<int>& s : tParametresControle[c])
        if (s.load(kRelache) != -1) return true;
    return false;
}

// ==================================================================== learn

void CControleursMidi::ApprentissageControlMIDI(int p) {
    if (p >= kNbParametres) return;
    const int n = iNbApprentissage.load(kRelache);
    // At most kTailleApprentissage - 1 (15) entries are stored. A request beyond that still sets
    // the pending flag.
    if (n >= 0 && n < kTailleApprentissage - 1) {
        tApprentissage[n].store(p, kRelache);
        iNbApprentissage.store(n + 1, std::memory_order_release);
    }
    iEnAttente.store(1, std::memory_order_release);
}

void CControleursMidi::ArretApprentissageControlMIDI() {
    // The count is zeroed before the flag is released, so an audio thread that sees no pending
    // learn finds no list either.
    iNbApprentissage.store(0, kRelache);
    iEnAttente.store(0, std::memory_order_release);
}

// ==================================================================== audio thread

void CControleursMidi::TraiteAbandons() {
    // The global flag is taken first, so a request posted after this sets it again and is handled
    // at the next call.
    if (iAbandons.exchange(0, std::memory_order_acquire) == 0) return;
    const int n = std::clamp(iNbLissage.load(kRelache), 0, kTailleLissage);
    // Each request is taken once (a request posted meanwhile stays posted).
    for (int c = 0; c < kNbControleurs; ++c) {
        if (tAbandon[c].exchange(0, kRelache) == 0) continue;
        for (int k = 0; k < n; ++k)
            if (tControleur[k].load(kRelache) == c) tControleur[k].store(-1, kRelache);
    }
    Compacte();
}

// A stable in-place compaction. Live entries slide down with their target and current value, and
// their old slot is freed. Controllers [5, -1, 9] become [5, 9] with a count of 2.
void CControleursMidi::Compacte() {
    const int n = std::clamp(iNbLissage.load(kRelache), 0, kTailleLissage);
    int j = 0;
    for (int k = 0; k < n; ++k) {
        const int c = tControleur[k].load(kRelache);
        if (c == -1) continue;
        if (j != k) {
            tCible[j].store(tCible[k].load(kRelache), kRelache);
            tCourant[j].store(tCourant[k].load(kRelache), kRelache);
            tControleur[j].store(c, kRelache);
            tControleur[k].store(-1, kRelache);
        }
        ++j;
    }
    iNbLissage.store(j, kRelache);
}

bool CControleursMidi::ProgrammationControler(int c, int v) {
    if (!ControleurValide(c)) return false;
    // Drop requests go first, so an entry of a just-unbound controller is not retargeted.
    TraiteAbandons();
    // Learn: every waiting parameter is bound to this controller, in list order.
    bool bAppris = false;
    if (iEnAttente.exchange(0, std::memory_order_acquire) != 0) {
        // The count is taken and zeroed in one step. A request posted later starts a new list and
        // sets the pending flag again.
        const int n = std::clamp(iNbApprentissage.exchange(0, std::memory_order_acquire), 0, kTailleApprentissage - 1);
        for (int k = 0; k < n; ++k) SetControlMidi(tApprentissage[k].load(kRelache), c);
        bAppris = true;
    }
    // An unbound controller gets no entry; its value is ignored.
    if (!ControleurLie(c)) return bAppris;
    // 127 maps to about 1.0 and 64 to about 0.504.
    const float fValeur = static_cast<float>(std::clamp(v, 0, 127)) * kEchelleMidi;
    const int n = std::clamp(iNbLissage.load(kRelache), 0, kTailleLissage);
    int iLibre = -1;
    for (int k = 0; k < n; ++k) {
        const int x = tControleur[k].load(kRelache);
        if (x == c) {
            tCible[k].store(fValeur, kRelache);
            return bAppris;
        }
        if (x == -1 && iLibre < 0) iLibre = k;
    }
    // A new entry starts at its value: applied at the next step unsmoothed.
    if (iLibre < 0) {
        // The list holds at most kTailleLissage - 1 entries.
        if (n >= kTailleLissage - 1) return bAppris;  // 127 moving: the value is lost
        iLibre = n;
        iNbLissage.store(n + 1, kRelache);
    }
    // Current equals target, so the next step finds a gap of 0, applies the value, and frees the
    // entry.
    tCible[iLibre].store(fValeur, kRelache);
    tCourant[iLibre].store(fValeur, kRelache);
    tControleur[iLibre].store(c, kRelache);
    return bAppris;
}

// Each step removes a fraction of the gap. From 0 toward 1 with 44-sample pieces at 44100 Hz, the
// fast coefficient gives 0.631, then 0.864. The gap is now 0.136, so the slow coefficient takes
// over until the value comes within 0.01, where it snaps to 1.
void CControleursMidi::LissageControlMIDI(int iLongueurPiece, tApplique fApplique, void* pHote) {
    TraiteAbandons();
    const int n = std::clamp(iNbLissage.load(kRelache), 0, kTailleLissage);
    if (n == 0) return;
    const float fRapide = CoefRapide(iLongueurPiece);
    const float fLent = CoefLent(iLongueurPiece);
    for (int k = 0; k < n; ++k) {
        const int c = tControleur[k].load(kRelache);
        if (!ControleurValide(c)) continue;
        const float fCible = tCible[k].load(kRelache);
        float fCourant = tCourant[k].load(kRelache);
        const float d = fCourant - fCible;
        fCourant -= d * (std::fabs(d) > kEcartRapide ? fRapide : fLent);
        if (std::fabs(fCourant - fCible) < kEcartArrivee) {
            fCourant = fCible;
            // The entry is freed, but the snapped target is still applied below, and Compacte
            // removes the entry afterward.
            tControleur[k].store(-1, kRelache);
        }
        // With no callback, the values still advance.
        if (fApplique != nullptr)
            for (const std::atomic<int>& s : tParametresControle[c]) {
                const int p = s.load(kRelache);
                if (ParametreValide(p)) fApplique(pHote, p, fCourant);
            }
        tCourant[k].store(fCourant, kRelache);
    }
    Compacte();
}

void CControleursMidi::ArreteLissages() {
    const int n = std::clamp(iNbLissage.load(kRelache), 0, kTailleLissage);
    // The entries end without a last application; compaction then brings the count to 0.
    for (int k = 0; k < n; ++k) tControleur[k].store(-1, kRelache);
    Compacte();
}

// ==================================================================== read-back, changes

int CControleursMidi::ControleurLissage(int k) const {
    return k >= 0 && k < kTailleLissage ? tControleur[k].load(kRelache) : -1;
}

float CControleursMidi::CourantLissage(int k) const {
    return k >= 0 && k < kTailleLissage ? tCourant[k].load(kRelache) : 0.0f;
}

bool CControleursMidi::ParametreChange(int p) const {
    return ParametreValide(p) && tChange[p].load(kRelache) != 0;
}

void CControleursMidi::OublieChangements() {
    for (std::atomic<int>& c : tChange) c.store(0, kRelache);
    iCarteChangee.store(0, kRelache);
}

void CControleursMidi::Carte(int (&iControleurs)[kNbParametres]) const {
    // Unbound parameters read -1.
    for (int p = 0; p < kNbParametres; ++p) iControleurs[p] = tControleParametre[p].load(kRelache);
}
