#pragma once

#include <cstdint>

// Reproducible random bytes for the tests that damage a state or a file: a
// 32-bit xorshift (13, 17, 5) from the seed given, each byte its top eight
// bits. The same seed gives the same bytes on every machine and compiler.
struct stOctetsAleatoires {
    std::uint32_t uEtat;

    unsigned char Octet() {
        uEtat ^= uEtat << 13;
        uEtat ^= uEtat >> 17;
        uEtat ^= uEtat << 5;
        return static_cast<unsigned char>(uEtat >> 24);
    }
};
