#pragma once

// The Save tests' helpers (TestCViv3Sauvegarde*.cpp): one musician's
// instrument over a home of its own, the project block it saves and
// reloads, what the preset files hold, the faces of the panel, another
// instance over the same folders and the texts typed into the program.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestCViv3Essai.h"
#include "plugin/CViv3.h"
#include "plugin/IndexParametres.h"
#include "presets/CCataloguePresets.h"
#include "presets/CFichierInformation.h"
#include "support/plugin/CEditeurEnregistreur.h"

namespace sauvegarde_essai {

inline constexpr int kParametreSon = 10;  // a knob that makes presets sound apart

inline std::vector<unsigned char> Bloc(CViv3& v) {
    void* d = nullptr;
    const VstInt32 n = v.getChunk(&d, false);
    const unsigned char* p = static_cast<const unsigned char*>(d);
    return std::vector<unsigned char>(p, p + n);
}

inline void Charge(CViv3& v, const std::vector<unsigned char>& etat) {
    std::vector<unsigned char> copie = etat;
    EXPECT_EQ(v.setChunk(copie.data(), static_cast<VstInt32>(copie.size()), false), 0);
}

inline std::string Fichier(const std::string& u, int n, const char* e) { return CFichierInformation::NomFichier(u, n, e); }

// The name an information file holds.
inline std::string NomDuFichier(const std::string& u, int n) {
    InfoPreset i{};
    if (CFichierInformation::LectureInformationPreset(n, &i, u) != 0) return "(none)";
    return i.sNomPreset;
}

// One musician's instrument over a home of its own, with a recording panel
// attached (the panel's idle compares the program with its preset).
struct stInstrument {
    std::unique_ptr<CInstanceEssai> x = std::make_unique<CInstanceEssai>();
    CEditeurEnregistreur e;
    bool bEditeur = true;

    CViv3& v() { return **x; }
    std::string Utilisateur() const { return x->env.Utilisateur(); }
    void Attache() {
        if (bEditeur) v().AttacheEditeur(&e);
    }
    // Another instance over the same folders (a project reopened).
    void AutreInstance() {
        if (bEditeur) v().AttacheEditeur(nullptr);
        x->Demarre({});
        Attache();
    }
    // A press of the panel's Save, as its button sends it.
    void Save() {
        v().setParameterAutomated(SAUVEGARDE, 1.0f);
        v().setParameterAutomated(SAUVEGARDE, 0.0f);
    }
    // New keeping its typed name and bank, from factory program 1, one knob its own.
    int Nouveau(const char* sNom, float fValeur) {
        EXPECT_EQ(v().Bibliotheque().LecturePreset(1), 0);
        v().setParameterAutomated(kParametreSon, fValeur);
        v().ChangeNomPreset(const_cast<char*>(sNom));
        v().ChangeNomBanque(const_cast<char*>("Mine"));
        v().NouveauPreset(0);
        return v().Bibliotheque().NumeroIdentifie();
    }
    void Charge(int n) { EXPECT_EQ(v().Bibliotheque().LecturePreset(n), 0) << n; }
    // Alpha (1001) in program A, Beta (1002) in program B, B selected: true
    // when both took their numbers.
    bool AlphaEtBeta() {
        const int a = Nouveau("Alpha", 0.8125f);
        v().setParameterAutomated(BOUTON_B, 1.0f);
        const int b = Nouveau("Beta", 0.3125f);
        EXPECT_EQ(a, 1001);
        EXPECT_EQ(b, 1002);
        return a == 1001 && b == 1002;
    }
    // What the preset face shows (name, and "*" while modified) after the
    // panel's idle.
    std::string Face() {
        v().IdleFunction();
        char s[64] = {};
        v().TexteAffichageNavigateur(INFO_NOM, s, sizeof s);
        return s;
    }
    std::string Message() {
        char s[512] = {};
        v().RetourneEchec(s, sizeof s);
        return s;
    }
    std::string NomHote() {
        char s[64] = {};
        v().getProgramName(s);
        return s;
    }
};

// The user presets of the folder named sNom (their information files).
inline int PresetsNommes(const std::string& u, const char* sNom) {
    int n = 0;
    for (int i = CCataloguePresets::kPremierUtilisateur; i < CCataloguePresets::kPremierUtilisateur + 100; ++i)
        n += NomDuFichier(u, i) == sNom ? 1 : 0;
    return n;
}

// Alpha (1001) loaded from the preset menu into the program shown.
inline void AlphaDuMenu(stInstrument& m) {
    m.v().Bibliotheque().MiseAJourIndexCourant(1001);
    int s, t, p;
    m.v().Bibliotheque().PlaceCourante(s, t, p);
    m.v().ChangePreset(p);
    ASSERT_EQ(m.v().Bibliotheque().NumeroIdentifie(), 1001);
}

// A group face of the panel (GROUPE_BAS, GROUPE_HAUT) after its idle.
inline std::string FaceGroupe(CViv3& v, int iTag) {
    v.IdleFunction();
    char s[64] = {};
    v.TexteAffichageNavigateur(iTag, s, sizeof s);
    return s;
}

// Another instance over the same folders (its timer driven by hand), the
// recording panel e attached.
inline std::unique_ptr<CViv3> InstanceSurLesMemesDossiers(CEditeurEnregistreur& e) {
    stOptionsViv3 o;
    o.iModeMinuterie = CMinuterie::eMode::Manuel;
    o.pFabriqueEditeur = [](AudioEffect*) -> AEffEditor* { return nullptr; };
    auto y = std::make_unique<CViv3>(nullptr, o);
    y->AttacheEditeur(&e);
    return y;
}

// A text of a preset's information file.
inline std::string TexteDuFichier(const std::string& u, int n, char (InfoPreset::*pChamp)[64]) {
    InfoPreset i{};
    if (CFichierInformation::LectureInformationPreset(n, &i, u) != 0) return "(none)";
    return i.*pChamp;
}

// A text typed into the program shown, as the information overlay sends it.
using tTape = char* (CViv3::*)(char*);
inline void Tape(CViv3& v, tTape f, const char* s) { (v.*f)(const_cast<char*>(s)); }

}  // namespace sauvegarde_essai
