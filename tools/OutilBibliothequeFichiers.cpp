#include "OutilBibliotheque.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CServicesUsine.h"
#include "OutilBibliothequeCommun.h"
#include "presets/CConversionChunk.h"
#include "presets/CEcritureSure.h"
#include "tools/commun/CLienSortie.h"

// The presets tool's files: a whole file read, a stored block read as a
// host's state restore reads it, a file written by the safe writer, and
// the checks and reasons given for a file that cannot be written.

namespace outil_bibliotheque {

// The whole file; false with errno set when it cannot be read.
bool LitTout(const std::string& sChemin, std::vector<unsigned char>& v) {
    std::FILE* f = std::fopen(sChemin.c_str(), "rb");
    if (!f) return false;
    unsigned char t[4096];
    std::size_t n;
    while ((n = std::fread(t, 1, sizeof t, f)) > 0) v.insert(v.end(), t, t + n);
    const bool bOk = !std::ferror(f);
    const int iErreur = errno;
    std::fclose(f);
    errno = iErreur;
    return bOk;
}

// ": <where>: <why>" after a writer's refusal when a write failed, or
// when there was no folder to write into; else nothing (a refusal that
// wrote nothing, as a factory preset's deletion, says why itself).
std::string Pourquoi(const std::string& sDossier) {
    if (!CEcritureSure::PremierEchec().sChemin.empty()) return ": " + CEcritureSure::Raison(sDossier);
    return sDossier.empty() ? ": no user folder" : "";
}

// Why a file cannot be written at sChemin, "<where>: <why>", or the empty
// text: a target that is no regular file, a folder that is missing or is
// none. Checked before any work, so that a command refused there writes
// nothing anywhere (the write itself still reports what it meets).
std::string RefusSortie(const std::string& sCheminNomme) {
    std::string sLien;
    const std::string sChemin = CLienSortie::Resout(sCheminNomme, sLien);
    if (!sLien.empty()) return sLien;
    // What the target is, named as given (a link to a folder is refused as
    // the link).
    if (const char* sRefus = CEcritureSure::RefusCible(sChemin)) return sCheminNomme + ": " + sRefus;
    const std::size_t i = sChemin.find_last_of('/');
    const std::string sDossier = i == std::string::npos ? std::string(".") : sChemin.substr(0, i + 1);
    struct stat st {};
    if (::stat(sDossier.c_str(), &st) != 0) return sDossier + ": " + std::strerror(errno);
    if (!S_ISDIR(st.st_mode)) return sDossier + ": " + std::strerror(ENOTDIR);
    return std::string();
}

}  // namespace outil_bibliotheque

using namespace outil_bibliotheque;

std::string LitBloc(const char* sChemin, ZoneChunk_3_0& z, int& iScore, stBilanConversion& b,
                    std::vector<unsigned char>* pOctets) {
    const std::string s = sChemin;
    if (const char* sRefus = CEcritureSure::RefusCible(s)) return s + ": " + sRefus;
    std::vector<unsigned char> tLus;
    std::vector<unsigned char>& v = pOctets != nullptr ? *pOctets : tLus;
    errno = 0;
    if (!LitTout(s, v)) return s + ": cannot read: " + std::strerror(errno != 0 ? errno : EIO);
    iScore = CServicesUsine::ChargeEtat(z, v.data(), v.size(), &b);
    if (iScore != CConversionChunk::kScoreInconnu) return "";
    if (v.empty()) return s + ": not a stored block (the file is empty)";
    if (v.size() < 4) return s + ": not a stored block (" + std::to_string(v.size()) + " bytes)";
    if (b.iRefuseTaille != 0) return s + ": not a stored block (shorter than the layout its version names)";
    return s + ": not a stored block (no layout known in either byte order)";
}

std::string EcritFichier(const std::string& sCheminNomme, const void* p, std::size_t n) {
    CEcritureSure::OublieEchec();
    if (CEcritureSure::EcritNomme(sCheminNomme, p, n) == CEcritureSure::kReussi) return "";
    return CEcritureSure::Raison(sCheminNomme);
}

