#pragma once

#include <cstddef>
#include <cstring>

// The parameter values of a program are plain floats of the stored-state
// block (its byte layout is the chunk the host saves), so they cannot be
// std::atomic members. A value is stored by the thread that changes it (the
// host's automation, the panel, the timer, a learned controller on the audio
// thread) and read by the others, the audio thread among them: these relaxed
// atomic accesses keep single values free of data races without changing the
// layout, as the modified marks are (MarquesProgramme.h). Edits of many
// values at once (a loaded state or preset, a matrix, the sequencer rows) are
// made in a face turn and reach the engine's copy as one entry (CCanalProgramme).
namespace valeurs {

inline float Lit(const float& f) {
    float v;
    __atomic_load(&f, &v, __ATOMIC_RELAXED);
    return v;
}

inline void Ecrit(float& f, float v) { __atomic_store(&f, &v, __ATOMIC_RELAXED); }

// Stores the value only when it differs (a re-application stores the value
// already there: no write then). NaN is always written.
inline void EcritSiChange(float& f, float v) {
    if (!(Lit(f) == v)) Ecrit(f, v);
}

}  // namespace valeurs

namespace valeurs {

// A whole program image copied over the live block by the audio thread,
// 32-bit word by word as relaxed atomic stores (the block's values are read
// one by one by other threads); a word already equal is not written.
template <class T>
void CopieBloc(T& d, const T& s) {
    static_assert(sizeof(T) % sizeof(unsigned) == 0 && alignof(T) >= alignof(unsigned), "words of the block");
    unsigned* pd = reinterpret_cast<unsigned*>(&d);
    const unsigned* ps = reinterpret_cast<const unsigned*>(&s);
    for (std::size_t i = 0; i < sizeof(T) / sizeof(unsigned); ++i)
        if (__atomic_load_n(pd + i, __ATOMIC_RELAXED) != ps[i]) __atomic_store_n(pd + i, ps[i], __ATOMIC_RELAXED);
}

// A row of values read one by one as relaxed atomics into a buffer of the
// caller's (a row that another thread may be storing values into).
template <std::size_t N>
void LitRangee(float (&d)[N], const float* s) {
    for (std::size_t i = 0; i < N; ++i) d[i] = Lit(s[i]);
}

// Bytes of the block (a text field: n a whole number of 32-bit words, s
// on a word) read word by word as relaxed atomics, as the audio thread
// writes them, into a buffer of the caller's.
inline void LitMots(void* d, const void* s, std::size_t n) {
    const unsigned* ps = static_cast<const unsigned*>(s);
    unsigned char* pd = static_cast<unsigned char*>(d);
    for (std::size_t i = 0; i < n / sizeof(unsigned); ++i) {
        const unsigned w = __atomic_load_n(ps + i, __ATOMIC_RELAXED);
        std::memcpy(pd + i * sizeof w, &w, sizeof w);
    }
}

// The other way: bytes of a buffer of the caller's stored into the block
// word by word as relaxed atomics (the audio thread's text fields).
inline void EcritMots(void* d, const void* s, std::size_t n) {
    unsigned* pd = static_cast<unsigned*>(d);
    const unsigned char* ps = static_cast<const unsigned char*>(s);
    for (std::size_t i = 0; i < n / sizeof(unsigned); ++i) {
        unsigned w;
        std::memcpy(&w, ps + i * sizeof w, sizeof w);
        __atomic_store_n(pd + i, w, __ATOMIC_RELAXED);
    }
}
}  // namespace valeurs
