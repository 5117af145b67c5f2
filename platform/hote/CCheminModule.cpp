/*
 * Readies a plug-in module path for dlopen and, before any load, says in words why a path cannot
 * be a module. PourChargement puts "./" before a bare name. Refus follows links with stat. When
 * that fails it asks LienPendant whether a symbolic link on the path names nothing; otherwise it
 * sorts the file by type and ends with a read-only open. The methods are static and share no
 * state.
 */
#include "CCheminModule.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::string CCheminModule::PourChargement(const std::string& sChemin) {
    // Example: "reverb.so" becomes "./reverb.so", while "lib/reverb.so" and "" come back as given.
    if (sChemin.empty() || sChemin.find('/') != std::string::npos) return sChemin;
    return "./" + sChemin;
}

std::string CCheminModule::Refus(const std::string& sChemin) {
    if (sChemin.empty()) return "no path given";
    struct stat st {};
    if (::stat(sChemin.c_str(), &st) != 0) {
        // Saved at once, because the lstat, stat and readlink calls in LienPendant may overwrite
        // errno.
        const int iErreur = errno;
        const std::string sLien = LienPendant(sChemin);
        if (!sLien.empty()) return sLien;
        return std::string("cannot open: ") + std::strerror(iErreur);
    }
    if (S_ISDIR(st.st_mode)) return "a folder, not a plug-in module";
    if (S_ISFIFO(st.st_mode)) return "a FIFO, not a plug-in module";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device, not a plug-in module";
    // Sockets and any other non-regular kind end here.
    if (!S_ISREG(st.st_mode)) return "not a regular file, not a plug-in module";
    // Opened as the loader opens it: a file the user may not read says so
    // here rather than as a loader error.
    const int fd = ::open(sChemin.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::string("cannot be read: ") + std::strerror(errno);
    ::close(fd);
    return std::string();
}

std::string CCheminModule::LienPendant(const std::string& sChemin) {
    // Each prefix of the path in turn, from its first folder to the file.
    for (std::size_t i = sChemin.find('/', 1);; i = sChemin.find('/', i + 1)) {
        const std::string sPrefixe = sChemin.substr(0, i);
        struct stat st {};
        // lstat sees a link and stat through it fails, so the link's target does not resolve.
        if (!sPrefixe.empty() && ::lstat(sPrefixe.c_str(), &st) == 0 && S_ISLNK(st.st_mode) &&
            ::stat(sPrefixe.c_str(), &st) != 0) {
            char tCible[4096];
            // readlink adds no terminator, so the string is built from its length n. One byte is
            // kept back, and "?" stands in when it fails.
            const ssize_t n = ::readlink(sPrefixe.c_str(), tCible, sizeof tCible - 1);
            const std::string sCible = n >= 0 ? std::string(tCible, static_cast<std::size_t>(n)) : std::string("?");
            const std::string sLien = "a symbolic link to " + sCible + ", which names no file";
            return sPrefixe == sChemin ? sLien : "its folder " + sPrefixe + " is " + sLien;
        }
        // Checked after the test, so the full path, the npos prefix, is examined last.
        if (i == std::string::npos) return std::string();
    }
}
