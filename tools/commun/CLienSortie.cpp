#include "tools/commun/CLienSortie.h"

#include <sys/stat.h>

#include <cstdlib>

std::string CLienSortie::Resout(const std::string& sChemin, std::string& sRefus) {
    sRefus.clear();
    struct stat st {};
    if (::lstat(sChemin.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return sChemin;
    char* pReel = ::realpath(sChemin.c_str(), nullptr);
    if (pReel == nullptr) {
        sRefus = sChemin + ": a symbolic link that names no file, refused";
        return sChemin;
    }
    const std::string s = pReel;
    std::free(pReel);
    return s;
}
