#pragma once

// The test plug-in's texts, each longer than its host limit; the tests
// expect them cut.
namespace textes_synth_test {
inline constexpr const char* kNomEffet = "VORA test sine instrument, name past 32 bytes";
inline constexpr const char* kVendeur = "VORA-lab test vendor string that runs past the sixty-four byte limit";
inline constexpr const char* kProduit = "VORA-lab test product string that also runs past sixty-four bytes!";
inline constexpr const char* kProgramme0 = "First program, a name longer than 24 bytes";
inline constexpr const char* kProgramme1 = "Short";
inline constexpr const char* kNomVolume = "Volume of the sines";
inline constexpr const char* kUniteVolume = "decibels";
inline constexpr const char* kLabelSortie = "VORA test sine output %d, a pin label that is longer than sixty-four";
inline constexpr const char* kLabelCourtSortie = "Sine %d out";
}  // namespace textes_synth_test
