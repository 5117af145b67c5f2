#pragma once

// The Audio Unit's identity, in one place: the bundle identifier by which
// the wrapper finds its own bundle (the Cocoa view property), the
// component's description codes and its name, and the fixed places of the
// bundle tree. The driver prints them and the README lists them.
namespace identite_au {

// Four-character code, first character in the most significant byte.
constexpr unsigned int Code(const char (&s)[5]) {
    return (static_cast<unsigned int>(static_cast<unsigned char>(s[0])) << 24) |
           (static_cast<unsigned int>(static_cast<unsigned char>(s[1])) << 16) |
           (static_cast<unsigned int>(static_cast<unsigned char>(s[2])) << 8) |
           static_cast<unsigned int>(static_cast<unsigned char>(s[3]));
}

constexpr const char* kIdentifiantBundle = "lab.vora.vora3.au";
constexpr const char* kNom = "VORA-lab: VORA 3 AU";
constexpr unsigned int kType = Code("Vmdv");      // a music device of ours
constexpr unsigned int kSousType = Code("Vo3a");
constexpr unsigned int kFabricant = Code("Vora");  // as the view description has it

// Under the application-support root: the VST plug-in the wrapper loads,
// and the component that holds the wrapper.
constexpr const char* kDossierFabricant = "VORA-lab";
constexpr const char* kDossierVst64 = "VST64";
constexpr const char* kBundleVst = "VORA 3.vst";
constexpr const char* kBundleAu = "VORA 3 AU.component";
constexpr const char* kDossierExecutable = "Contents/x86_64-linux";
constexpr const char* kExecutableVst = "VORA 3.so";
constexpr const char* kExecutableAu = "VORA 3 AU.so";

// Interleaved host blocks reach the plug-in in calls of at most this many
// frames (the wrapper's scratch buffers); two-buffer blocks go whole.
constexpr int kTrancheEntrelacee = 1024;

// The view factory class named by the Cocoa view property.
constexpr const char* kClasseVueCocoa = "VstGuiCocoaInterface_VORA3_I";

}  // namespace identite_au
