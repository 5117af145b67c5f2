#pragma once

// How much of a long table a test runs. A build under a sanitizer
// (AddressSanitizer, ThreadSanitizer) or for 32-bit Intel (run under
// emulation in CI) is there to find memory faults, races and word-size
// faults on every path: it runs one case of each kind (every event, every
// load kind, every edit, every rate, every block size) once, not the
// repeats, pairs and combinations that the normal build's timing and sound
// comparisons go through. The normal build always runs the full table.
//
// The tests that CMake registers with a count on their command line take
// the same decision there (VORA_CAS_REDUITS in the top CMakeLists.txt).
namespace cas_reduits {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(__i386__)
constexpr bool kReduits = true;
#else
constexpr bool kReduits = false;
#endif

// A count: n in the normal build, nReduit in a reduced one.
constexpr int Nombre(int n, int nReduit) { return kReduits ? nReduit : n; }

// Whether case k of a table runs: every case in the normal build; in a
// reduced one, every iPas-th case, starting at iDebut.
constexpr bool Garde(int k, int iPas, int iDebut = 0) { return !kReduits || (k >= iDebut && (k - iDebut) % iPas == 0); }

}  // namespace cas_reduits
