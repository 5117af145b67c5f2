#pragma once

#include <string>
#include <vector>

// A saved state of the unit given to the driver (--restore-state), read and
// checked before anything loads: the file must be there, a regular file of
// reasonable size, and hold a property list that is a dictionary carrying
// the plug-in's chunk ("data"), whole in a layout the instrument's own
// conversion reads (a cut block would only load its fallback, preset 0).
// Anything else is refused with one
// line naming the file and why; nothing else is touched.
class CEtatSauve {
public:
    // A saved state is the chunk (tens of kilobytes) in a property list.
    static constexpr long kTailleMax = 16L * 1024 * 1024;

    // False with Erreur() set ("FILE: why").
    bool Lit(const std::string& sChemin);

    const std::vector<unsigned char>& Octets() const { return tOctets; }
    const std::string& Erreur() const { return sErreur; }

private:
    bool Refuse(const std::string& sChemin, const std::string& sMotif);

    std::vector<unsigned char> tOctets;
    std::string sErreur;
};
