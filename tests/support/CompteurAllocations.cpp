/*
 * Replaces the global operator new and delete so tests can count heap use. Each thread always
 * counts its own allocations and non-null frees. The shared count, and the count of one chosen
 * size, grow only while at least one CCompteurAllocations is alive. A counter keeps the shared
 * totals from its construction and reports the difference, so allocations made by any thread in
 * that span are included.
 */
#include "support/CompteurAllocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::size_t> sNbAllocations{0};
std::atomic<int> sNbCompteurs{0};
std::atomic<std::size_t> sTailleSuivie{0};
std::atomic<std::size_t> sNbDeLaTaille{0};
thread_local std::size_t sAllocationsDuFil = 0;
thread_local std::size_t sLiberationsDuFil = 0;

void Libere(void* p) noexcept {
    // Deleting a null pointer is not counted as a free.
    if (p != nullptr) ++sLiberationsDuFil;
    std::free(p);
}

void* Alloue(std::size_t n) {
    ++sAllocationsDuFil;
    // With no live counter, only the thread's own count moves.
    if (sNbCompteurs.load(std::memory_order_relaxed) > 0) {
        sNbAllocations.fetch_add(1, std::memory_order_relaxed);
        // A zero-byte request never matches the tracked size.
        if (n != 0 && n == sTailleSuivie.load(std::memory_order_relaxed))
            sNbDeLaTaille.fetch_add(1, std::memory_order_relaxed);
    }
    // A request for 0 bytes is made as 1, so a null result from malloc always means failure.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* AlloueAligne(std::size_t n, std::align_val_t a) {
    ++sAllocationsDuFil;
    if (sNbCompteurs.load(std::memory_order_relaxed) > 0)
        sNbAllocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t al = static_cast<std::size_t>(a);
    // aligned_alloc needs a size that is a multiple of the alignment: n=10 with al=16 gives 16,
    // and n=0 gives 16.
    const std::size_t taille = ((n ? n : 1) + al - 1) / al * al;
    if (void* p = std::aligned_alloc(al, taille)) return p;
    throw std::bad_alloc();
}
}  // namespace

CCompteurAllocations::CCompteurAllocations(std::size_t iTaille) {
    // A size of 0 leaves the tracked size as it was.
    if (iTaille != 0) sTailleSuivie.store(iTaille);
    sNbCompteurs.fetch_add(1);
    iDepart = sNbAllocations.load();
    iDepartTaille = sNbDeLaTaille.load();
}
CCompteurAllocations::~CCompteurAllocations() { sNbCompteurs.fetch_sub(1); }
std::size_t CCompteurAllocations::Nombre() const { return sNbAllocations.load() - iDepart; }
std::size_t CCompteurAllocations::NombreDeLaTaille() const { return sNbDeLaTaille.load() - iDepartTaille; }
std::size_t CCompteurAllocations::AllocationsDuFil() { return sAllocationsDuFil; }
std::size_t CCompteurAllocations::LiberationsDuFil() { return sLiberationsDuFil; }

void* operator new(std::size_t n) { return Alloue(n); }
void* operator new[](std::size_t n) { return Alloue(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try { return Alloue(n); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try { return Alloue(n); } catch (...) { return nullptr; }
}
void* operator new(std::size_t n, std::align_val_t a) { return AlloueAligne(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return AlloueAligne(n, a); }
void operator delete(void* p) noexcept { Libere(p); }
void operator delete[](void* p) noexcept { Libere(p); }
void operator delete(void* p, std::size_t) noexcept { Libere(p); }
void operator delete[](void* p, std::size_t) noexcept { Libere(p); }
void operator delete(void* p, std::align_val_t) noexcept { Libere(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Libere(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Libere(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Libere(p); }
