#pragma once

#include <cstddef>

// Counts the heap allocations (operator new in all its forms) made anywhere in
// the test program while an instance is alive. The test program replaces the
// global allocation operators; nothing else in the project does.
class CCompteurAllocations {
public:
    // iTaille: the allocations of exactly that many bytes are counted apart
    // (NombreDeLaTaille), e.g. those of one kind of block.
    explicit CCompteurAllocations(std::size_t iTaille = 0);
    ~CCompteurAllocations();
    CCompteurAllocations(const CCompteurAllocations&) = delete;
    CCompteurAllocations& operator=(const CCompteurAllocations&) = delete;

    std::size_t Nombre() const;
    std::size_t NombreDeLaTaille() const;

    // The allocations and frees the calling thread has made since it
    // started (counted whether or not a counter is alive).
    static std::size_t AllocationsDuFil();
    static std::size_t LiberationsDuFil();

private:
    std::size_t iDepart;
    std::size_t iDepartTaille;
};
