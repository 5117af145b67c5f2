#pragma once

#include <cstdint>

// Scalar types, string limits and four-character codes of the VST 2.4 binary
// interface, as hosts on Linux x86-64 and i386 lay them out. Our own layer:
// every record is a plain struct with natural C alignment, which on both
// targets gives the byte layout hosts expect (each record header checks its
// own sizes and offsets at compile time).

#if __SIZEOF_POINTER__ != 8 && __SIZEOF_POINTER__ != 4
#error "the VST layer knows the 64-bit and 32-bit Intel layouts only"
#endif

using VstInt16 = std::int16_t;
using VstInt32 = std::int32_t;
// Pointer-sized integer: the dispatcher's value argument and every answer of
// the dispatcher and of the host callback. 8 bytes on x86-64, 4 on i386.
using VstIntPtr = std::intptr_t;

static_assert(sizeof(VstIntPtr) == sizeof(void*), "VstIntPtr carries pointers");

// A four-character code: the first character in the most significant byte,
// each character taken as an unsigned byte (no sign extension above 0x7F).
constexpr VstInt32 CodeQuatreCar(const char (&s)[5]) {
    return static_cast<VstInt32>((static_cast<std::uint32_t>(static_cast<unsigned char>(s[0])) << 24) |
                                 (static_cast<std::uint32_t>(static_cast<unsigned char>(s[1])) << 16) |
                                 (static_cast<std::uint32_t>(static_cast<unsigned char>(s[2])) << 8) |
                                 static_cast<std::uint32_t>(static_cast<unsigned char>(s[3])));
}

// String limits: each counts the whole buffer, terminator included, so a
// text of N - 1 visible characters at most is written. Hosts size their
// buffers by these numbers (some exactly), so nothing may be written past.
constexpr int kVstMaxProgNameLen = 24;     // program names (opcodes 4, 5, 29)
constexpr int kVstMaxParamStrLen = 8;      // parameter label, display, name (6, 7, 8)
constexpr int kVstMaxVendorStrLen = 64;    // vendor string (47)
constexpr int kVstMaxProductStrLen = 64;   // product string (48)
constexpr int kVstMaxEffectNameLen = 32;   // effect name (45)
constexpr int kVstMaxNameLen = 64;         // general names
constexpr int kVstMaxLabelLen = 64;        // pin and parameter-property labels
constexpr int kVstMaxShortLabelLen = 8;    // short labels of the same records
constexpr int kVstMaxCategLabelLen = 24;   // parameter category label

// Version numbers exchanged with hosts: 2400 is VST 2.4.
constexpr VstInt32 kVersionVst24 = 2400;
