#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>

// A file's identity as the folder holds it: device, inode, size,
// modification time and change time. Our writers replace a file whole (a
// new inode); any write in place, or any setting back of the modification
// time (utimensat), moves the change time, which nothing but the clock
// sets: an unchanged identity means unchanged bytes, and what was read of
// the file may be kept instead of reading it again. For a folder, any name
// added, removed or replaced in it moves its times. All zeros for a file
// that is not there.
struct stIdentiteFichier {
    std::uint64_t iPeripherique = 0, iInode = 0, iTaille = 0, iSecondes = 0, iNanosecondes = 0;
    std::uint64_t iChangeSecondes = 0, iChangeNanosecondes = 0;

    static stIdentiteFichier De(const struct stat& st) {
        stIdentiteFichier i;
        i.iPeripherique = static_cast<std::uint64_t>(st.st_dev);
        i.iInode = static_cast<std::uint64_t>(st.st_ino);
        i.iTaille = static_cast<std::uint64_t>(st.st_size);
        i.iSecondes = static_cast<std::uint64_t>(st.st_mtim.tv_sec);
        i.iNanosecondes = static_cast<std::uint64_t>(st.st_mtim.tv_nsec);
        i.iChangeSecondes = static_cast<std::uint64_t>(st.st_ctim.tv_sec);
        i.iChangeNanosecondes = static_cast<std::uint64_t>(st.st_ctim.tv_nsec);
        return i;
    }
    // The path's own identity (a link is not followed).
    static stIdentiteFichier DuChemin(const std::string& sChemin) {
        struct stat st {};
        if (sChemin.empty() || ::lstat(sChemin.c_str(), &st) != 0) return stIdentiteFichier();
        return De(st);
    }
    // A name's own identity in a folder opened once (fdDossier): a walk of
    // many files looks each up from its folder, not along its whole path.
    static stIdentiteFichier DansDossier(int fdDossier, const char* sNom) {
        struct stat st {};
        if (fdDossier < 0 || ::fstatat(fdDossier, sNom, &st, AT_SYMLINK_NOFOLLOW) != 0) return stIdentiteFichier();
        return De(st);
    }
    bool Present() const { return iInode != 0 || iPeripherique != 0; }
    bool operator==(const stIdentiteFichier& a) const {
        return iPeripherique == a.iPeripherique && iInode == a.iInode && iTaille == a.iTaille && iSecondes == a.iSecondes &&
               iNanosecondes == a.iNanosecondes && iChangeSecondes == a.iChangeSecondes &&
               iChangeNanosecondes == a.iChangeNanosecondes;
    }
    bool operator!=(const stIdentiteFichier& a) const { return !(*this == a); }
};
