#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CServicesPresetsFactice.h"
#include "EnvironnementPresets.h"
#include "presets/CBibliothequePresets.h"
#include "presets/CFichierInformation.h"
#include "presets/CFichierValeurs.h"
#include "presets/ChampsProgramme.h"

// A library over a fresh pair of folders, with a recording fake of the
// plug-in object, and presets written into the folders by the library's own
// writers. A preset's "GLIDE" value is its number / 100000, so a load shows
// which file was read.
struct stTextesPreset {
    const char* sNom;
    const char* sBanque = "Bank";
    const char* sAuteur = "Ann";
    const char* sType = "Pad";
    int iUsine = 0;
    int iIdentite = 0;                // the identity stamp (0 none)
    const char* sCreation = nullptr;  // the creation date (nullptr: the default "-")
};

inline float& FloatProgramme(ParamProgramme_3_0& p, int iIndex) {
    return *reinterpret_cast<float*>(reinterpret_cast<unsigned char*>(&p) + sChampsProgramme[ChampParIndex(iIndex)].iOffset);
}
constexpr int kIndexGlide = 63;

inline void EcritPreset(const std::string& sDossier, int n, const stTextesPreset& t) {
    InfoPreset i{};
    CFichierInformation::Defauts(&i, n);
    std::strcpy(i.sNomPreset, t.sNom);
    std::strcpy(i.sNomBanque, t.sBanque);
    std::strcpy(i.sNomAuteur, t.sAuteur);
    std::strcpy(i.sNomType, t.sType);
    i.iUsine = t.iUsine;
    i.iIdentite = t.iIdentite;
    if (t.sCreation) std::strcpy(i.sDateCreation, t.sCreation);
    ASSERT_EQ(CFichierInformation::EcritureInformationPreset(sDossier, i), 0);
    CServicesPresetsFactice s;
    ParamProgramme_3_0 p = s.TableValeursDefaut();
    FloatProgramme(p, kIndexGlide) = static_cast<float>(n) / 100000.0f;
    EcritFichier(CFichierInformation::NomFichier(sDossier, n, ".prt"), CFichierValeurs::Rendu(p, s));
}

// An information file's revision record ("!REVISION#n#"), empty for none;
// and the file without it (what stays the same from one store to the next).
inline std::string RecordRevision(const std::string& sInfo) {
    const std::size_t i = sInfo.find(std::string("!") + CFichierInformation::kCleRevision + "#");
    return i == std::string::npos ? std::string() : sInfo.substr(i, sInfo.find('\n', i) + 1 - i);
}
inline std::string SansRevision(std::string sInfo) {
    const std::string r = RecordRevision(sInfo);
    if (!r.empty()) sInfo.erase(sInfo.find(r), r.size());
    return sInfo;
}

// The seven current preset texts, none empty (an empty text written as a
// value shifts the records that follow it on reading).
inline void TextesComplets(CBibliothequePresets& b, const char* sNom) {
    b.ChangeNomPreset(sNom);
    b.ChangeNomBanque("Bank");
    b.ChangeNomAuteur("Ann");
    b.ChangeNomProjet("Live");
    b.ChangeNomGenre("Synth");
    b.ChangeNomType("Pad");
    b.ChangeNomFeeling("Warm");
}

class CBibliothequeEssai : public ::testing::Test {
protected:
    CBibliothequeEssai() : s(1), b(s) { b.LectureRepertoireInstall(); }
    std::string Utilisateur() const { return env.Utilisateur(); }
    std::string Usine() const { return env.Usine(); }
    std::string Fichier(int n, const char* e) const {
        return CFichierInformation::NomFichier(n < 1000 ? Usine() : Utilisateur(), n, e);
    }
    ParamProgramme_3_0& Courant() { return s.ProgrammeCourant(); }
    // The calls the fake recorded since the last look.
    std::vector<std::string> Appels() {
        std::vector<std::string> v;
        v.swap(s.appels);
        return v;
    }
    CEnvironnementPresets env;
    CServicesPresetsFactice s;
    CBibliothequePresets b;
};
