#pragma once

#include <cstddef>

// Counts the heap allocations (operator new in all its forms) made anywhere in
// the test program while an instance is alive. The test program replaces the
// global allocation operators; nothing else in the project does.
class CCompteurAllocations {
public:
    CCompteurAllocations();
    ~CCompteurAllocations();
    CCompteurAllocations(const CCompteurAllocations&) = delete;
    CCompteurAllocations& operator=(const CCompteurAllocations&) = delete;

    std::size_t Nombre() const;

private:
    std::size_t iDepart;
};
