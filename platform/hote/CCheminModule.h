#pragma once

#include <string>

// A plug-in module named on a command line, made ready for dlopen. The
// system loader searches its library paths for a name without a "/", so a
// bare name is taken, as any file argument is, from the current folder
// ("./" put before it). What cannot be a module is refused before dlopen,
// with what it is: a missing file, a folder, a FIFO (which dlopen would
// block on), a device or socket, a file that cannot be read.
class CCheminModule {
public:
    // The path to hand to dlopen: sChemin itself when it holds a "/".
    static std::string PourChargement(const std::string& sChemin);
    // Why sChemin cannot be a module ("a folder, not a plug-in module"...),
    // or the empty text when it is a readable regular file (links followed).
    // A missing file reached through a symbolic link that names nothing is
    // said as that link.
    static std::string Refus(const std::string& sChemin);
    // Why sChemin names no file when a symbolic link on it names nothing
    // (the file itself: "a symbolic link to <target>, which names no file";
    // a folder on the way: "its folder <link> is a symbolic link to
    // <target>, which names no file"), else the empty text.
    static std::string LienPendant(const std::string& sChemin);
};
