/*
 * Gives each small-library test a temporary environment, the recording services fake (instance 1),
 * the annexe fake, a program library and two small libraries, one for matrices and one for
 * sequences, sharing those three. Helpers map a kind to its factory and user subfolders and its
 * library, write marked small presets and read back catalogue numbers and the current program.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CServicesAnnexesFactice.h"
#include "CServicesPresetsFactice.h"
#include "OutilsPetitsPresets.h"
#include "presets/CBibliothequePetitsPresets.h"
#include "presets/CBibliothequePresets.h"
#include "presets/CFichierInformation.h"
#include "presets/CFichiersPetitsPresets.h"

// A program preset library and its two small libraries over fresh folders,
// with the recording fakes. A small preset written by EcritPetit carries its
// number / 10 in its first matrix cell (matrices) or first step (sequences),
// so a load shows which file was read.
class CPetitsPresetsEssai : public ::testing::Test {
protected:
    // Members start in declaration order, not list order, so env has set the folder hook before s,
    // b, m and q are built.
    CPetitsPresetsEssai()
        : s(1), a(s), b(s), m(CBibliothequePetitsPresets::kMatrices, b, s, a),
          q(CBibliothequePetitsPresets::kSequences, b, s, a) {
        b.LectureRepertoireInstall();
        // The factory Matrix and Sequencer subfolders are created empty, after the install folder
        // is read, so tests can write factory small presets into them.
        std::filesystem::create_directories(env.Usine() + "Matrix");
        std::filesystem::create_directories(env.Usine() + "Sequencer");
    }
    static std::string Sous(CBibliothequePetitsPresets::eGenre g) { return g == CBibliothequePetitsPresets::kMatrices ? "Matrix/" : "Sequencer/"; }
    std::string UsineDe(CBibliothequePetitsPresets::eGenre g) const { return env.Usine() + Sous(g); }
    std::string UtilisateurDe(CBibliothequePetitsPresets::eGenre g) const { return env.Utilisateur() + Sous(g); }
    CBibliothequePetitsPresets& L(CBibliothequePetitsPresets::eGenre g) { return g == CBibliothequePetitsPresets::kMatrices ? m : q; }

    static float& Marque(ParamProgramme_3_0& p, CBibliothequePetitsPresets::eGenre g) {
        return g == CBibliothequePetitsPresets::kMatrices ? p.mParametres.zMatrices.m2.fSwitch[0] : p.mParametres.fSequenceur[0][0];
    }
    // Writes preset n into a folder with the library's own renderings.
    void EcritPetit(CBibliothequePetitsPresets::eGenre g, bool bUsine, int n, const char* sNom = nullptr) {
        const std::string d = bUsine ? UsineDe(g) : UtilisateurDe(g);
        char t[32];
        // Without sNom the shown name is the number padded to four digits: 7 gives "Preset0007".
        std::snprintf(t, sizeof t, "Preset%.4d", n);
        EcritFichier(CFichierInformation::NomFichier(d, n, ".inf"), CFichiersPetitsPresets::RenduInformation(sNom ? sNom : t, n));
        CServicesPresetsFactice f;
        ParamProgramme_3_0 p = f.TableValeursDefaut();
        // Preset 7 carries 0.7 in the marked cell of an otherwise default program.
        Marque(p, g) = static_cast<float>(n) / 10.0f;
        EcritFichier(CFichierInformation::NomFichier(d, n, ".prt"),
                     g == CBibliothequePetitsPresets::kMatrices ? CFichiersPetitsPresets::RenduMatrice(p)
                                                                 : CFichiersPetitsPresets::RenduSequenceur(p, f));
    }
    // Numbers come in the catalogue's iteration order.
    std::vector<int> Numeros(CBibliothequePetitsPresets::eGenre g) {
        std::vector<int> v;
        for (const auto& e : L(g).Catalogue()) v.push_back(e.first);
        return v;
    }
    ParamProgramme_3_0& Courant() { return s.ProgrammeCourant(); }

    CEnvironnementPresets env;
    CServicesPresetsFactice s;
    CServicesAnnexesFactice a;
    CBibliothequePresets b;
    CBibliothequePetitsPresets m, q;
};
