#include "CCheminModule.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::string CCheminModule::PourChargement(const std::string& sChemin) {
    if (sChemin.empty() || sChemin.find('/') != std::string::npos) return sChemin;
    return "./" + sChemin;
}

std::string CCheminModule::Refus(const std::string& sChemin) {
    if (sChemin.empty()) return "no path given";
    struct stat st {};
    if (::stat(sChemin.c_str(), &st) != 0) return std::string("cannot open: ") + std::strerror(errno);
    if (S_ISDIR(st.st_mode)) return "a folder, not a plug-in module";
    if (S_ISFIFO(st.st_mode)) return "a FIFO, not a plug-in module";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device, not a plug-in module";
    if (!S_ISREG(st.st_mode)) return "not a regular file, not a plug-in module";
    // Opened as the loader opens it: a file the user may not read says so
    // here rather than as a loader error.
    const int fd = ::open(sChemin.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::string("cannot be read: ") + std::strerror(errno);
    ::close(fd);
    return std::string();
}
