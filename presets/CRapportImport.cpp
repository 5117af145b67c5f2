/*
 * Collects each text an import changed, with its cause, and renders them as one line: the count,
 * the first four in detail (label, imported text, reason), then how many more. Note drops
 * out-of-range text indexes, so Ligne indexes sTextes unchecked.
 */
#include "presets/CRapportImport.h"

namespace {

// The changes the line names one by one; the rest are counted.
constexpr int kNbDetailles = 4;

constexpr const char* sTextes[CRapportImport::kNbTextes] = {"name", "bank", "author", "project", "style", "type",
                                                            "feeling"};

// Why, by eCause.
constexpr const char* sCauses[] = {
    "cut at '#', which a preset file cannot keep",
    "cut at a line break, which a preset file cannot keep",
    "'!' dropped, which a preset file cannot keep",
    "cut to 63 bytes",
    "empty in the file, the default given",
    "the library holds that bank already, a number added",
};
// Adding an eCause without its text here fails to compile, since kBanquePrise is the last cause.
static_assert(sizeof sCauses / sizeof sCauses[0] == CRapportImport::kBanquePrise + 1, "one text per cause");

}  // namespace

void CRapportImport::Note(int iTexte, eCause iCause, const char* sImporte) {
    if (iTexte < 0 || iTexte >= kNbTextes) return;
    mChangements.push_back({iTexte, iCause, sImporte != nullptr ? sImporte : ""});
}

std::string CRapportImport::Ligne() const {
    if (mChangements.empty()) return std::string();
    const int n = Nombre();
    std::string s = std::to_string(n) + (n == 1 ? " name changed: " : " names changed: ");
    for (int i = 0; i < n && i < kNbDetailles; ++i) {
        const stChangement& c = mChangements[static_cast<std::size_t>(i)];
        if (i > 0) s += "; ";
        s += std::string(sTextes[c.iTexte]) + " \"" + c.sImporte + "\" (" + sCauses[c.iCause] + ")";
    }
    // Six changes, for example, give four detailed, then "; and 2 more".
    if (n > kNbDetailles) s += "; and " + std::to_string(n - kNbDetailles) + " more";
    return s;
}
