// Resource files of the services library: reference numbers, the current
// file and the journal that tests read.

#include "platform/carbon/RessourcesCarbon.h"

#include <pthread.h>

#include <atomic>

namespace {

std::atomic<ResFileRefNum> iCourant{kFichierRessourcesInitial};
// The next map's number: 2, 3, ... (1 is the process's own file).
std::atomic<int> iProchaineCarte{kFichierRessourcesInitial + 1};

// The journal: a slot is reserved by one atomic increment, then filled, then
// published through its own flag.
struct stEntreeJournal {
    std::atomic<int> bPrete{0};
    stOperationRessources operation;
};
stEntreeJournal journal[kCapaciteJournalRessources];
std::atomic<long> iNombreJournal{0};

void Note(SInt32 operation, ResFileRefNum fichier, ResFileRefNum precedent) {
    const long i = iNombreJournal.fetch_add(1, std::memory_order_acq_rel);
    if (i >= kCapaciteJournalRessources) return;
    stEntreeJournal& e = journal[i];
    e.operation = stOperationRessources{operation, fichier, precedent, static_cast<UInt64>(pthread_self())};
    e.bPrete.store(1, std::memory_order_release);
}

}  // namespace

extern "C" {

ResFileRefNum CurResFile() { return iCourant.load(std::memory_order_relaxed); }

void UseResFile(ResFileRefNum fichier) {
    const ResFileRefNum precedent = iCourant.exchange(fichier, std::memory_order_relaxed);
    Note(kUtilisation, fichier, precedent);
}

ResFileRefNum CFBundleOpenBundleResourceMap(CFBundleRef bundle) {
    if (bundle == nullptr) return -1;
    // 16-bit numbers: after 32767 maps the numbering starts again at 2.
    int n = iProchaineCarte.fetch_add(1, std::memory_order_relaxed);
    const int kPlage = 32767 - kFichierRessourcesInitial;
    n = kFichierRessourcesInitial + 1 + (n - kFichierRessourcesInitial - 1) % kPlage;
    const ResFileRefNum numero = static_cast<ResFileRefNum>(n);
    Note(kOuvertureCarte, numero, CurResFile());
    return numero;
}

long JournalRessourcesNombre() {
    const long n = iNombreJournal.load(std::memory_order_acquire);
    return n < kCapaciteJournalRessources ? n : kCapaciteJournalRessources;
}

Boolean JournalRessourcesLit(long index, stOperationRessources* operation) {
    if (operation == nullptr || index < 0 || index >= JournalRessourcesNombre()) return 0;
    const stEntreeJournal& e = journal[index];
    if (!e.bPrete.load(std::memory_order_acquire)) return 0;
    *operation = e.operation;
    return 1;
}

void JournalRessourcesVide() {
    const long n = JournalRessourcesNombre();
    for (long i = 0; i < n; ++i) journal[i].bPrete.store(0, std::memory_order_relaxed);
    iNombreJournal.store(0, std::memory_order_release);
}

}  // extern "C"
