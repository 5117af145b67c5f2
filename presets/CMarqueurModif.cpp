#include "presets/CMarqueurModif.h"

#include <unistd.h>

#include <cstring>
#include <mutex>
#include <random>
#include <set>

#include "platform/vst/CVerrouTenu.h"
#include "presets/CEcritureSure.h"
#include "presets/CFichierInformation.h"
#include "presets/CSyntaxeRecords.h"
#include "presets/CVerrouDossier.h"

std::string CMarqueurModif::Chemin(const std::string& sDossierUtilisateur) {
    return sDossierUtilisateur.empty() ? std::string() : sDossierUtilisateur + "Modif";
}

int CMarqueurModif::Ecrit(const std::string& sDossierUtilisateur, int iInstance, bool* pAutre,
                          const stChangements* pChangements, stChangements* pChangementsAutre) {
    const std::string sChemin = Chemin(sDossierUtilisateur);
    if (sChemin.empty()) return 1;
    stChangements c;
    if (pChangements != nullptr) c = *pChangements;
    else c.bTout = true;
    if (pAutre != nullptr) *pAutre = false;
    // Read as a poll reads it (a removed marker or one no instance wrote
    // tells nothing).
    if (std::FILE* f = CSyntaxeRecords::OuvreLecture(sChemin)) {
        const stLecture l = Lit(f, iInstance);
        std::fclose(f);
        if (!l.bRetire) c.Ajoute(l.mChangements);
        const bool bAutre = !l.bRetire && !l.bIci && !l.bVu;
        if (pAutre != nullptr) *pAutre = bAutre;
        if (bAutre && pChangementsAutre != nullptr) pChangementsAutre->Ajoute(l.mChangements);
    }
    char s[48];
    int n = std::snprintf(s, sizeof s, "!NUM_INSTANCE_MOD#%.6d#\n", iInstance);
    std::string sContenu(s, static_cast<std::size_t>(n));
    if (!c.bTout) {
        sContenu += "!PRESETS#LISTE#\n";
        for (const int iNumero : c.numeros) {
            n = std::snprintf(s, sizeof s, "!PRESET#%d#\n", iNumero);
            sContenu.append(s, static_cast<std::size_t>(n));
        }
    }
    return CEcritureSure::Ecrit(sChemin, sContenu) == CEcritureSure::kReussi ? 0 : 1;
}

CMarqueurModif::stLecture CMarqueurModif::Lit(std::FILE* f, int iInstance) {
    stLecture l;
    char sCourant[CSyntaxeRecords::kTailleTampon];
    char sSuivant[CSyntaxeRecords::kTailleTampon];
    int r = CSyntaxeRecords::LectureChaine(f, sCourant);
    if (std::strcmp(sCourant, "removed") == 0) {
        l.bRetire = true;
        return l;
    }
    // The current token is examined, then the next one is read: after a
    // "NUM_INSTANCE_MOD" or "NUM_INSTANCE" key it is the instance number,
    // after "PRESET" a preset number, after "PRESETS" whether the presets
    // are listed.
    bool bListe = false;
    while (r == 0) {
        r = CSyntaxeRecords::LectureChaine(f, sSuivant);
        const int iValeur = CSyntaxeRecords::EntierDepuisTexte(sSuivant);
        if (iValeur == iInstance) {
            if (std::strcmp(sCourant, "NUM_INSTANCE_MOD") == 0) l.bIci = true;
            if (std::strcmp(sCourant, "NUM_INSTANCE") == 0) l.bVu = true;
        }
        if (std::strcmp(sCourant, "PRESETS") == 0 && std::strcmp(sSuivant, "LISTE") == 0) bListe = true;
        if (std::strcmp(sCourant, "PRESET") == 0 && iValeur >= 0 && l.mChangements.numeros.size() <= kNumerosMax)
            l.mChangements.numeros.insert(iValeur);
        std::memcpy(sCourant, sSuivant, sizeof sCourant);
    }
    if (!bListe || l.mChangements.numeros.size() > kNumerosMax) {
        l.mChangements.bTout = true;
        l.mChangements.numeros.clear();
    }
    return l;
}

int CMarqueurModif::Sonde(const std::string& sDossierUtilisateur, int iInstance, stChangements* pChangements) {
    const std::string sChemin = Chemin(sDossierUtilisateur);
    // No marker: nothing to poll, and no lock taken.
    if (sChemin.empty() || ::access(sChemin.c_str(), F_OK) != 0) return 0;
    // The read and the acknowledgement as one step for every instance: an
    // acknowledgement written over a change told meanwhile would lose it.
    // Only tried: a poll never waits for another writer (a group rename in
    // another process may hold the folder a while, or hang).
    CVerrouDossier verrou(sDossierUtilisateur, true);
    if (verrou.Occupe()) return kOccupe;
    bool bTropGrand = false;
    std::FILE* f = CSyntaxeRecords::OuvreLecture(sChemin, &bTropGrand);
    if (f == nullptr) {
        // Not a marker any instance wrote: it is removed unread.
        if (bTropGrand) ::unlink(sChemin.c_str());
        return 0;
    }
    const stLecture l = Lit(f, iInstance);
    // The content as read, for the acknowledgement below.
    std::string sContenu;
    std::rewind(f);
    char t[512];
    std::size_t iLus;
    while ((iLus = std::fread(t, 1, sizeof t, f)) > 0) sContenu.append(t, iLus);
    std::fclose(f);
    if (l.bRetire) {
        ::unlink(sChemin.c_str());
        return 0;
    }
    if (l.bVu) {
        // This instance answered this change already: the marker has served.
        Retire(sChemin);
        return 0;
    }
    // The acknowledgement: the content read plus this instance's line,
    // published by rename like every file we write, so that a link in the
    // folder is replaced and never written through. An acknowledgement
    // lost to another instance's concurrent one only makes that instance
    // scan once more.
    char s[48];
    const int n = std::snprintf(s, sizeof s, "!NUM_INSTANCE#%.6d#\n", iInstance);
    sContenu.append(s, static_cast<std::size_t>(n));
    if (CEcritureSure::Ecrit(sChemin, sContenu) != CEcritureSure::kReussi) return 0;
    if (l.bIci) return 0;
    if (pChangements != nullptr) *pChangements = l.mChangements;
    return 1;
}

void CMarqueurModif::RetireAuDemarrage(const std::string& sDossierUtilisateur) {
    const std::string sChemin = Chemin(sDossierUtilisateur);
    if (sChemin.empty() || ::access(sChemin.c_str(), F_OK) != 0) return;
    CVerrouDossier verrou(sDossierUtilisateur, true);
    if (!verrou.Occupe()) Retire(sChemin);
}

void CMarqueurModif::Retire(const std::string& sChemin) {
    // Rewritten as removed first, for a reader that opens it meanwhile; a
    // rewrite the folder refuses (a full disk) leaves the marker as it was,
    // to be removed by a later poll.
    if (CEcritureSure::Ecrit(sChemin, CFichierInformation::kPierreTombale,
                             std::strlen(CFichierInformation::kPierreTombale)) != CEcritureSure::kReussi)
        return;
    ::unlink(sChemin.c_str());
}

int CMarqueurModif::TireNumeroInstance() {
    // One generator per process, seeded from the system's entropy: numbers
    // differ between processes, and draws in one process differ from each
    // other until all 262,144 are used.
    static CVerrouTenu<std::mutex> verrou;
    static std::mt19937 generateur{std::random_device{}()};
    static std::uniform_int_distribution<int> loi(0, 262143);
    static std::set<int> tires;
    std::lock_guard<CVerrouTenu<std::mutex>> garde(verrou);
    if (tires.size() >= 262144) tires.clear();
    for (;;) {
        const int i = loi(generateur);
        if (tires.insert(i).second) return i;
    }
}
