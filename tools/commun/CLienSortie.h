#pragma once

#include <string>

// The rule every tool follows for a file named on its command line that it
// writes (--out, --save-state, a bank or block file): a symbolic link there
// is written through, so the file it names is the one replaced (as safely
// as any other) and the link stays; a link that names no file (its target
// or a folder on the way missing, or a loop) is refused, naming the link,
// and nothing is made where it points. The rule is the preset library's
// own for a file the user names (CEcritureSure::ResoutLien), so that the
// panel's exports and every tool follow one. The kill test resolves the
// folder it is given as DIR the same way.
class CLienSortie {
public:
    // The path to write: sChemin itself when it is no symbolic link, else
    // the file the link names. For a link that names no file, sChemin with
    // sRefus set to "<sChemin>: a symbolic link that names no file,
    // refused"; sRefus is empty otherwise.
    static std::string Resout(const std::string& sChemin, std::string& sRefus);
};
