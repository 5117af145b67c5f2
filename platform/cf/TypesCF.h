#pragma once

#include <cstdint>

// Scalar types shared by our stand-ins of the system services that the
// Audio Unit wrapper calls (objects and bundles, files and resources, the
// Audio Unit services). Our own layer for Linux: only the names are those the
// wrapper's code uses; sizes are plain fixed-width integers.

using UInt8 = std::uint8_t;
using SInt8 = std::int8_t;
using UInt16 = std::uint16_t;
using SInt16 = std::int16_t;
using UInt32 = std::uint32_t;
using SInt32 = std::int32_t;
using UInt64 = std::uint64_t;
using SInt64 = std::int64_t;
using Float32 = float;
using Float64 = double;
using Boolean = unsigned char;

// Results: 0 is success, negative numbers are failures.
using OSStatus = SInt32;
using OSErr = SInt16;
constexpr OSStatus noErr = 0;

// Four-character codes (first character in the most significant byte).
using OSType = UInt32;
constexpr OSType CodeOSType(const char (&s)[5]) {
    return (static_cast<UInt32>(static_cast<unsigned char>(s[0])) << 24) |
           (static_cast<UInt32>(static_cast<unsigned char>(s[1])) << 16) |
           (static_cast<UInt32>(static_cast<unsigned char>(s[2])) << 8) |
           static_cast<UInt32>(static_cast<unsigned char>(s[3]));
}

using CFIndex = long;
using CFTypeID = unsigned long;

// Allocators are named in the calls but there is only one: null (the default).
struct stAllocateurCF;
using CFAllocatorRef = const stAllocateurCF*;
constexpr CFAllocatorRef kCFAllocatorDefault = nullptr;

// What the one shared library of services exports (everything else in it is
// hidden). The services exist once per process: the driver links the
// library, and the wrapper finds it beside itself.
#define VORA_SERVICES_AU __attribute__((visibility("default")))
