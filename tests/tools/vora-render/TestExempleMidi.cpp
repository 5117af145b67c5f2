// The README's way to reach every factory program by MIDI, followed as a
// reader follows it: a fresh home set up as a first start does, the render
// tool with the browser's second sort menu on "All", and a file that sends
// bank select 0 (B0 00 00) and program change 13 (C0 0D) before a chord.
// What plays is measured against each of the sixteen factory programs (the
// tool's --program list) playing the same chord: the nearest spectrum is
// "Spring Keys", far nearer than any other.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "support/Commande.h"
#include "support/FichiersMidiWav.h"
#include "support/Mesures.h"

namespace {

const std::string kDossier = std::string(VORA_DOSSIER_ESSAIS) + "/exemple_midi";

// Format 0, 480 ticks per quarter at the default 120 BPM: the events given,
// then the chord C4 E4 G4 from 1 s to 3 s.
std::vector<unsigned char> SmfAccord(const std::vector<unsigned char>& tAvant) {
    std::vector<unsigned char> p = tAvant;
    p.insert(p.end(), {0x87, 0x40, 0x90, 60, 100, 0x00, 0x90, 64, 100, 0x00, 0x90, 67, 100,  // at 1 s
                       0x8F, 0x00, 0x80, 60, 0, 0x00, 0x80, 64, 0, 0x00, 0x80, 67, 0});      // at 3 s
    return Smf(p);
}

// Levels (dB) of the left channel in third-octave bands from 50 Hz to
// 12.5 kHz, over 1.25 s .. 2.7 s of the chord.
std::vector<double> Bandes(const std::string& sWav) {
    stWav w;
    if (!LitWav(sWav, w)) return {};
    const std::size_t a = static_cast<std::size_t>(1.25 * w.iFreqEch);
    const std::size_t b = static_cast<std::size_t>(2.7 * w.iFreqEch);
    if (b > w.tGauche.size()) return {};
    const std::vector<double> p = mesures::SpectrePuissance(w.tGauche.data() + a, b - a);
    const double dBin = w.iFreqEch / static_cast<double>(2 * p.size());
    std::vector<double> tBandes;
    for (double fc = 50.0; fc <= 12600.0; fc *= std::pow(2.0, 1.0 / 3.0)) {
        double s = 1e-12;
        for (std::size_t k = 1; k < p.size(); ++k) {
            const double fr = static_cast<double>(k) * dBin;
            if (fr >= fc * std::pow(2.0, -1.0 / 6.0) && fr < fc * std::pow(2.0, 1.0 / 6.0)) s += p[k];
        }
        tBandes.push_back(10.0 * std::log10(s));
    }
    return tBandes;
}

double Distance(const std::vector<double>& a, const std::vector<double>& b) {
    double s = 0.0;
    for (std::size_t k = 0; k < a.size(); ++k) s += (a[k] - b[k]) * (a[k] - b[k]);
    return std::sqrt(s / static_cast<double>(a.size()));
}

TEST(ExempleMidiReadme, BankSelect0EtProgramme13JouentSpringKeys) {
    // A fresh home, set up as the first start of an installed plug-in.
    MaisonNeuve(kDossier);
    std::string s;
    ASSERT_EQ(LanceCommande(std::string("'") + VORA_OUTIL_PRESETS + "' init", s), 0) << s;

    const std::string sOutil = std::string("'") + VORA_RENDER + "' --plugin '" + VORA3_MODULE + "'";
    // The README's bytes on channel 1: B0 00 00, then C0 0D.
    EcritOctets(kDossier + "/spring.mid", SmfAccord({0x00, 0xB0, 0x00, 0x00, 0x00, 0xC0, 0x0D}));
    ASSERT_EQ(LanceCommande(sOutil + " --group-sort All --midi '" + kDossier + "/spring.mid' --out '" + kDossier +
                        "/spring.wav'",
                    s),
              0)
        << s;
    const std::vector<double> tExemple = Bandes(kDossier + "/spring.wav");
    ASSERT_FALSE(tExemple.empty());

    // The tool's list of factory programs (its --help), each on the chord.
    ASSERT_EQ(LanceCommande(sOutil + " --help", s), 0) << s;
    const std::size_t uListe = s.find("factory programs:\n");
    ASSERT_NE(uListe, std::string::npos) << s;
    EcritOctets(kDossier + "/accord.mid", SmfAccord({}));
    struct stProgramme {
        int iNumero;
        std::string sNom;
        double dDistance;
    };
    std::vector<stProgramme> tProgrammes;
    std::size_t u = uListe + std::string("factory programs:\n").size();
    while (u < s.size()) {
        const std::size_t v = s.find('\n', u);
        const std::string sLigne = s.substr(u, v - u);
        u = v == std::string::npos ? s.size() : v + 1;
        int iNumero = -1;
        char tNom[64] = {};
        if (std::sscanf(sLigne.c_str(), " %d %20c", &iNumero, tNom) != 2) continue;
        std::string sNom = tNom;
        sNom.erase(sNom.find_last_not_of(' ') + 1);
        std::string sRendu;
        const std::string sWav = kDossier + "/programme" + std::to_string(iNumero) + ".wav";
        // A tail of one second: the bands measure the chord alone.
        ASSERT_EQ(LanceCommande(sOutil + " --program " + std::to_string(iNumero) + " --tail 1 --midi '" + kDossier +
                            "/accord.mid' --out '" + sWav + "'",
                        sRendu),
                  0)
            << sRendu;
        const std::vector<double> tBandes = Bandes(sWav);
        ASSERT_EQ(tBandes.size(), tExemple.size());
        tProgrammes.push_back({iNumero, sNom, Distance(tBandes, tExemple)});
    }
    ASSERT_EQ(tProgrammes.size(), 16u) << s;
    std::sort(tProgrammes.begin(), tProgrammes.end(),
              [](const stProgramme& a, const stProgramme& b) { return a.dDistance < b.dDistance; });
    std::string sBilan;
    for (const stProgramme& p : tProgrammes)
        sBilan += "  " + p.sNom + " (" + std::to_string(p.iNumero) + "): " + std::to_string(p.dDistance) + " dB\n";
    EXPECT_EQ(tProgrammes[0].sNom, "Spring Keys") << sBilan;
    EXPECT_LT(tProgrammes[0].dDistance, 6.0) << sBilan;
    EXPECT_GT(tProgrammes[1].dDistance, 3.0 * tProgrammes[0].dDistance) << sBilan;
}

}  // namespace
