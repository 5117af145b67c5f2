#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One listing of a folder of the library: the names it holds, hidden ones
// included ("." and ".." left out). Every listing of the preset folders
// goes through here, so that what lists a folder can be counted: a start
// or a scan lists each folder a fixed number of times, whatever the
// number of presets it holds.
class CListageDossier {
public:
    // The names, in the folder's order; empty for a folder that cannot be
    // listed (or an empty path).
    static std::vector<std::string> Noms(const std::string& sDossier);
    // The same with each name's inode as the listing gives it (nothing
    // looked up name by name): a file replaced under its name shows
    // another inode.
    struct stEntree {
        std::string sNom;
        std::uint64_t iInode = 0;
    };
    static std::vector<stEntree> Entrees(const std::string& sDossier);

    // Test hook: called with the folder's path at each listing (null: none).
    using tObservateur = void (*)(const std::string& sDossier);
    static void FixeObservateur(tObservateur f);
};
