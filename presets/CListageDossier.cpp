/*
 * Lists a folder's entries through opendir and readdir, leaving out "." and "..", either as names
 * alone or as names paired with the inode readdir reports. A process-wide observer pointer, set by
 * FixeObservateur, is called with every nonempty path before it is opened, so a folder that then
 * fails to open is still counted.
 */
#include "presets/CListageDossier.h"

#include <dirent.h>

#include <atomic>
#include <cstring>

namespace {
// A relaxed atomic, so a hook set on one thread and read by a listing on another is no data race.
std::atomic<CListageDossier::tObservateur> sObservateur{nullptr};
}  // namespace

std::vector<std::string> CListageDossier::Noms(const std::string& sDossier) {
    std::vector<std::string> noms;
    if (sDossier.empty()) return noms;
    if (const tObservateur f = sObservateur.load(std::memory_order_relaxed)) f(sDossier);
    DIR* d = ::opendir(sDossier.c_str());
    if (d == nullptr) return noms;
    while (const dirent* e = ::readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) noms.emplace_back(e->d_name);
    ::closedir(d);
    return noms;
}

std::vector<CListageDossier::stEntree> CListageDossier::Entrees(const std::string& sDossier) {
    std::vector<stEntree> entrees;
    if (sDossier.empty()) return entrees;
    if (const tObservateur f = sObservateur.load(std::memory_order_relaxed)) f(sDossier);
    DIR* d = ::opendir(sDossier.c_str());
    if (d == nullptr) return entrees;
    // d_ino is taken from the entry itself, with no stat per name.
    while (const dirent* e = ::readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            entrees.push_back({e->d_name, static_cast<std::uint64_t>(e->d_ino)});
    ::closedir(d);
    return entrees;
}

void CListageDossier::FixeObservateur(tObservateur f) { sObservateur.store(f, std::memory_order_relaxed); }
