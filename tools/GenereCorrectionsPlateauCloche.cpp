// Writes dsp/filters/TablesCorrectionPlateauCloche.cpp: the fitted correction
// lengths of the block filter's Shelf and Bell families.
//
// For every grid point (frequency i, resonance j, gain g) the tool builds the
// candidate designs through the block filter's own hand-set path (design
// tables off, records and correction parameters given directly), computes the
// response of each from its coefficients and correction FIR, and measures its
// largest deviation, in dB, from the analogue response the type stands for,
// from 20 Hz to 0.4 x the rate. A correction is kept only where it brings the
// response at least 10 % closer than the plain design; everywhere else the
// point holds length 0 and the plain design stands. Then the tool checks the
// lookup itself (design tables on) at every grid point and between points
// (cell centres and the midpoints of the cell edges, where the lookup
// interpolates the lengths): wherever the correction is farther from the
// analogue response than the plain design, the corners of that cell lose their
// correction, until no checked request is worse. The grid frequencies scale
// with the rate, so a fit made at 44100 Hz holds at every rate.
//
//  - Shelf: one point serves the high shelf at gain G and the low shelf at -G
//    (the low shelf is looked up at the opposite gain), so a correction must
//    help both. The base-rate section stays on (code 6 / 8): a correction alone
//    cannot follow a boost that is still rising at half the rate.
//  - Bell: the base-rate section is the plain design (code 12, the default,
//    with the requested Q) with or without a correction against the
//    four-times-rate constant-Q bell. Keeping one code and the direct Q at
//    every point lets requests between points interpolate nothing but the
//    correction.
//
// The build makes it (target genere_corrections_plateau_cloche) and never
// runs it; it uses the hand-set design path only, never the tables it
// writes. Run by hand from the repository root:
//   build/tools/genere_corrections_plateau_cloche dsp/filters/TablesCorrectionPlateauCloche.cpp
// (FILE "-" writes to standard output). The file is written beside its
// place under a temporary name and renamed at the end, so a failed or
// killed run leaves the old one whole; its place is checked before the fit
// starts, and a symbolic link there is written through (stSortie).
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dsp/filters/CFiltrage12dB.h"
#include "dsp/filters/TablesFiltrage12dB.h"
#include "presets/CEcritureSure.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kFs = 44100.0;
constexpr double kPartMesure = 0.4;  // highest measured frequency / rate
constexpr int kNbMesures = 48;       // log-spaced frequencies from 20 Hz
constexpr double kGainExige = 0.9;   // a kept correction is at least 10 % closer
const int kLongueurs[] = {2, 3, 4, 6, 8, 10, 13, 16, 20, 24, 30, 40, 50};

using Complexe = std::complex<double>;

// Sinc size index and flat share of a correction by frequency (as the family rules).
int IndexSinCardShelf(float f) {
    return f <= 5000.0f ? 10 : (f <= 12000.0f ? 11 : 12);
}
float TauxShelf(float f) {
    return f <= 5000.0f ? 0.5f : (f <= 12000.0f ? 0.65f : 0.8f);
}
int IndexSinCardBell(float f) {
    return f < 5000.0f ? 8 : (f < 10000.0f ? 10 : 11);
}
constexpr float kTauxBell = 0.5f;

enum eGenre { kHaut, kBas, kCloche };

// The analogue response the type stands for.
double CibleDb(int genre, double f0, double gDb, double q, double f) {
    const double A = std::pow(10.0, gDb / 20.0);
    const Complexe s(0.0, 2.0 * kPi * f);
    Complexe h;
    if (genre == kHaut) {
        const double w = 2.0 * kPi * f0 * std::pow(A, 0.25);
        h = (A * s * s + std::sqrt(A) * w / q * s + w * w) / (s * s + w / q * s + w * w);
    } else if (genre == kBas) {
        const double w = 2.0 * kPi * f0 / std::pow(A, 0.25);
        h = (s * s + std::sqrt(A) * w / q * s + A * w * w) / (s * s + w / q * s + w * w);
    } else {
        const double w = 2.0 * kPi * f0;
        const double a = A >= 1.0 ? A : 1.0 / A;
        h = (s * s + a * w / q * s + w * w) / (s * s + w / q * s + w * w);
        if (A < 1.0) h = 1.0 / h;
    }
    return 20.0 * std::log10(std::abs(h));
}

// Largest deviation (dB) of a designed filter from its analogue response.
double Ecart(const CoeffFiltre& c, int genre, double f0, double gDb, double q) {
    double e = 0.0;
    for (int k = 0; k < kNbMesures; ++k) {
        const double f = 20.0 * std::pow(kPartMesure * kFs / 20.0, k / (kNbMesures - 1.0));
        const Complexe z1 = std::polar(1.0, -2.0 * kPi * f / kFs);
        const Coefficients12dB& s = c.tSections[0];
        Complexe h = (s.b0 + s.b1 * z1 + s.b2 * z1 * z1) / (1.0 + s.a1 * z1 + s.a2 * z1 * z1);
        Complexe zk = 1.0;
        for (int t = 0; t < c.iLongCorrection; ++t) {
            h += static_cast<double>(c.tCorrection[t]) * zk;
            zk *= z1;
        }
        h *= c.fGainSortie;
        e = std::max(e, std::fabs(20.0 * std::log10(std::abs(h)) - CibleDb(genre, f0, gDb, q, f)));
    }
    return e;
}

// One hand-set design: base section (code, Q) and, for L > 0, the correction
// against the four-times-rate design (code4) with the given sinc and share.
double Essai(CFiltrage12dB& filtre, int genre, float f, float q, float g, int code, float qBase,
             int code4, int L, int iSinCard, float fTaux) {
    filtre.SetTableOn(0);
    filtre.SetIIR(1);
    filtre.SetParamFiltreSepare(CFiltrage12dB::kSepareSection1, f, qBase, qBase, g, code);
    filtre.SetParamFiltreSepare(CFiltrage12dB::kSepareSurEch1, f, q, q, g, code4);
    filtre.SetLongueurCorrection(L, 0, fTaux);
    filtre.SetCalageCorrection(0.5f, L > 0 ? sTableTailleSinCard[iSinCard] - 1 : 100000);
    filtre.CalculFiltreDirecte();
    CoeffFiltre c;
    filtre.GetCoefficients(&c);
    if (L == 0) c.iLongCorrection = 0;
    return Ecart(c, genre, f, g, q);
}

// The block filter through its lookup (tables on) with or without correction.
double EcartTable(CFiltrage12dB& filtre, int genre, float f, float q, float g, int iCorr) {
    filtre.SetTableOn(1);
    filtre.SetCorrection(iCorr);
    filtre.SetTypeFiltre(genre == kHaut  ? CFiltrage12dB::kTypePlateauHaut
                         : genre == kBas ? CFiltrage12dB::kTypePlateauBas
                                         : CFiltrage12dB::kTypeCloche);
    filtre.SetParamFiltre(f, g, q);
    filtre.CalculFiltreDirecte();
    CoeffFiltre c;
    filtre.GetCoefficients(&c);
    return Ecart(c, genre, f, g, q);
}

// Writes the lengths into the live family (the tool's own copy of the
// tables), with the sinc size and flat share that go with them.
void Installe(const stFamilleConception& fam, const std::vector<int>& L, bool bShelf, int iNbRes) {
    int* pL = const_cast<int*>(fam.pLongCorr);
    int* pS = const_cast<int*>(fam.pLongSinCard);
    float* pT = const_cast<float*>(fam.pTauxFenetre);
    for (int k = 0; k < fam.iNbPoints; ++k) {
        const float f = (bShelf ? sTableFreqShelf : sTableFreqBell)[k / (kNbGain3D * iNbRes)];
        pL[k] = L[k];
        pS[k] = L[k] > 0 ? (bShelf ? IndexSinCardShelf(f) : IndexSinCardBell(f)) : 0;
        pT[k] = L[k] > 0 ? (bShelf ? TauxShelf(f) : kTauxBell) : 0.0f;
    }
}

// Checks the lookup on the grid and between its points; clears the corners of
// every cell where a checked request comes out worse with the correction.
// Answers the number of cells cleared.
int Verifie(CFiltrage12dB& filtre, std::vector<int>& L, bool bShelf) {
    const int nf = bShelf ? kNbFreqShelf : kNbFreqBell;
    const int nr = bShelf ? kNbResShelf : kNbResBell;
    const float* F = bShelf ? sTableFreqShelf : sTableFreqBell;
    const float* R = bShelf ? sTableResShelf : sTableResBell;
    auto idx = [nr](int i, int j, int g) { return (i * nr + j) * kNbGain3D + g; };
    int nEfface = 0;
    for (int i = 0; i < nf; ++i)
        for (int j = 0; j < nr; ++j)
            for (int g = 0; g < kNbGain3D; ++g) {
                bool bCoin = false;
                for (int di = 0; di < 2 && !bCoin; ++di)
                    for (int dj = 0; dj < 2 && !bCoin; ++dj)
                        for (int dg = 0; dg < 2 && !bCoin; ++dg)
                            if (i + di < nf && j + dj < nr && g + dg < kNbGain3D)
                                bCoin = L[idx(i + di, j + dj, g + dg)] > 0;
                if (!bCoin) continue;
                // The point, the cell centre and the edge midpoints from it.
                const float demi[5][3] = {
                    {0, 0, 0}, {0.5f, 0.5f, 0.5f}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, 0.5f}};
                bool bPire = false;
                for (const auto& d : demi) {
                    if ((d[0] > 0 && i + 1 >= nf) || (d[1] > 0 && j + 1 >= nr) ||
                        (d[2] > 0 && g + 1 >= kNbGain3D))
                        continue;
                    const float f = d[0] > 0 ? 0.5f * (F[i] + F[i + 1]) : F[i];
                    const float q = d[1] > 0 ? 0.5f * (R[j] + R[j + 1]) : R[j];
                    const float G = (g - kNbGain3D / 2) * 2.0f + 2.0f * d[2];
                    if (G == 0.0f) continue;
                    for (int genre : {kHaut, kBas, kCloche}) {
                        if ((genre == kCloche) == bShelf) continue;
                        const float Gd = genre == kBas ? -G : G;
                        if (EcartTable(filtre, genre, f, q, Gd, 1) >
                            EcartTable(filtre, genre, f, q, Gd, 0))
                            bPire = true;
                    }
                    if (bPire) break;
                }
                if (!bPire) continue;
                ++nEfface;
                for (int di = 0; di < 2; ++di)
                    for (int dj = 0; dj < 2; ++dj)
                        for (int dg = 0; dg < 2; ++dg)
                            if (i + di < nf && j + dj < nr && g + dg < kNbGain3D)
                                L[idx(i + di, j + dj, g + dg)] = 0;
            }
    return nEfface;
}

void Ecrit(std::FILE* f, const char* nom, const char* taille, const std::vector<int>& v) {
    std::fprintf(f, "const signed char %s[%s] = {", nom, taille);
    for (size_t k = 0; k < v.size(); ++k) {
        if (k % kNbGain3D == 0) std::fprintf(f, "\n   ");
        std::fprintf(f, " %d,", v[k]);
    }
    std::fprintf(f, "\n};\n\n");
}

constexpr const char* kNom = "genere_corrections_plateau_cloche";

// A command line it does not take: what is wrong with it, then its use,
// in a few lines when no argument was given, else on the one line (as
// every tool of the project refuses a word it does not take).
int Usage(const std::string& sFaute, bool bSansArgument) {
    if (bSansArgument)
        std::fprintf(stderr,
                     "%s: %s\n"
                     "usage: %s FILE   (from the repository root: FILE is\n"
                     "       dsp/filters/TablesCorrectionPlateauCloche.cpp; \"-\" writes to standard output)\n",
                     kNom, sFaute.c_str(), kNom);
    else
        std::fprintf(stderr, "%s: %s (usage: %s FILE; --help for more)\n", kNom, sFaute.c_str(), kNom);
    return 2;
}

// The output: standard output, or the file FILE names, written whole at
// the end (CEcritureSure: a temporary beside the file, renamed over it;
// one left by a run killed while writing is removed by the next run). The
// place is checked before the fit, so that one that takes no file is
// refused at once, on one line naming it and why: a folder or another
// node that is no regular file, a symbolic link that names no file (a
// link to a file is written through: the file it names is replaced and
// the link stays), a folder that cannot be written.
struct stSortie {
    std::FILE* f = nullptr;
    std::string sNomme, sCible;
    char* pTexte = nullptr;
    std::size_t iTaille = 0;

    std::string Ouvre(const std::string& s) {
        if (s == "-") {
            f = stdout;
            return std::string();
        }
        sNomme = s;
        struct stat st {};
        if (::stat(s.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            return s + ": " + (S_ISDIR(st.st_mode) ? "a folder" : "not a regular file") + ", not a file to write";
        if (!CEcritureSure::ResoutLien(s, sCible)) return s + ": " + CEcritureSure::kLienPendant;
        const std::size_t uBarre = sCible.find_last_of('/');
        const std::string sDossier = uBarre == std::string::npos ? std::string(".") : sCible.substr(0, uBarre + 1);
        int iErreur = 0;
        if (::stat(sDossier.c_str(), &st) != 0) iErreur = errno;
        else if (!S_ISDIR(st.st_mode)) iErreur = ENOTDIR;
        else if (::access(sDossier.c_str(), W_OK) != 0) iErreur = errno;
        if (iErreur != 0) return s + ": cannot write in its folder: " + std::strerror(iErreur);
        CEcritureSure::NettoieTemporaires(sDossier);
        f = open_memstream(&pTexte, &iTaille);
        return f != nullptr ? std::string() : s + ": " + std::strerror(errno);
    }
    // Writes into place; an empty text, else why not.
    std::string Termine() {
        if (f == stdout) return std::fflush(stdout) == 0 ? std::string() : std::string("standard output: ") + std::strerror(errno);
        const bool bEcrit = std::ferror(f) == 0 && std::fclose(f) == 0;
        f = nullptr;
        CEcritureSure::OublieEchec();
        const bool bPublie = bEcrit && CEcritureSure::Ecrit(sCible, pTexte, iTaille) == CEcritureSure::kReussi;
        std::free(pTexte);
        pTexte = nullptr;
        if (!bEcrit) return sNomme + ": writing failed: " + std::strerror(ENOMEM);
        if (!bPublie) return sNomme + ": writing failed: " + CEcritureSure::Raison(sCible);
        return std::string();
    }
};

}  // namespace

int main(int argc, char** argv) {
    const std::string a = argc > 1 ? argv[1] : "";
    if (a == "--help" || a == "-h") {
        std::printf("usage: %s FILE\n"
                    "fits the block filter's shelf and bell correction lengths and writes the table's source file\n"
                    "to FILE (dsp/filters/TablesCorrectionPlateauCloche.cpp, from the repository root; \"-\":\n"
                    "standard output)\n",
                    kNom);
        return 0;
    }
    if (argc < 2) return Usage("no output file given", true);
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] == '-' && argv[i][1] != '\0') return Usage("unknown option \"" + std::string(argv[i]) + "\"", false);
    if (argc > 2) return Usage("one output file only, not \"" + std::string(argv[2]) + "\" after \"" + a + "\"", false);
    if (a.empty()) return Usage("an empty output file name", false);
    stSortie sortie;
    const std::string sRefus = sortie.Ouvre(a);
    if (!sRefus.empty()) {
        std::fprintf(stderr, "%s: %s\n", kNom, sRefus.c_str());
        return 1;
    }
    CFiltrage12dB filtre;
    filtre.Init(static_cast<float>(kFs), 44);
    filtre.SetCorrection(1);

    std::vector<int> longShelf(kNbPointsShelf, 0);
    int nShelf = 0;
    for (int i = 0; i < kNbFreqShelf; ++i)
        for (int j = 0; j < kNbResShelf; ++j)
            for (int g = 0; g < kNbGain3D; ++g) {
                const float f = sTableFreqShelf[i], q = sTableResShelf[j];
                const float G = (g - kNbGain3D / 2) * 2.0f;
                if (G == 0.0f) continue;
                const double e0h = Essai(filtre, kHaut, f, q, G, kCodePlateauHautDecale, q,
                                         kCodePlateauHautDecale, 0, 0, 0.0f);
                const double e0b = Essai(filtre, kBas, f, q, -G, kCodePlateauBasDecale, q,
                                         kCodePlateauBasDecale, 0, 0, 0.0f);
                double meilleur = 1e30;
                for (int L : kLongueurs) {
                    const double eh =
                        Essai(filtre, kHaut, f, q, G, kCodePlateauHautDecale, q,
                              kCodePlateauHautDecale, L, IndexSinCardShelf(f), TauxShelf(f));
                    const double eb =
                        Essai(filtre, kBas, f, q, -G, kCodePlateauBasDecale, q,
                              kCodePlateauBasDecale, L, IndexSinCardShelf(f), TauxShelf(f));
                    if (eh <= kGainExige * e0h && eb <= kGainExige * e0b && eh + eb < meilleur) {
                        meilleur = eh + eb;
                        longShelf[(i * kNbResShelf + j) * kNbGain3D + g] = L;
                    }
                }
                nShelf += longShelf[(i * kNbResShelf + j) * kNbGain3D + g] > 0;
            }

    std::vector<int> longBell(kNbPointsBell, 0);
    int nBell = 0;
    for (int i = 0; i < kNbFreqBell; ++i)
        for (int j = 0; j < kNbResBell; ++j)
            for (int g = 0; g < kNbGain3D; ++g) {
                const float f = sTableFreqBell[i], q = sTableResBell[j];
                const float G = (g - kNbGain3D / 2) * 2.0f;
                if (G == 0.0f) continue;
                const int k = (i * kNbResBell + j) * kNbGain3D + g;
                const double e0 = Essai(filtre, kCloche, f, q, G, kCodeClocheOrfanidis2, q,
                                        kCodeCloche, 0, 0, 0.0f);
                double meilleur = kGainExige * e0;
                for (int L : kLongueurs) {
                    const double e = Essai(filtre, kCloche, f, q, G, kCodeClocheOrfanidis2, q,
                                           kCodeCloche, L, IndexSinCardBell(f), kTauxBell);
                    if (e < meilleur) {
                        meilleur = e;
                        longBell[k] = L;
                    }
                }
                nBell += longBell[k] > 0;
            }

    for (int passe = 0; passe < 20; ++passe) {
        Installe(FamilleShelf(), longShelf, true, kNbResShelf);
        Installe(FamilleBell(), longBell, false, kNbResBell);
        const int a = Verifie(filtre, longShelf, true);
        const int b = Verifie(filtre, longBell, false);
        std::fprintf(stderr, "pass %d: %d shelf cells, %d bell cells cleared\n", passe, a, b);
        if (a + b == 0) break;
    }
    nShelf = nBell = 0;
    for (int v : longShelf) nShelf += v > 0;
    for (int v : longBell) nBell += v > 0;

    std::FILE* f = sortie.f;
    std::fprintf(f, "// Generated by tools/GenereCorrectionsPlateauCloche.cpp; do not edit by hand.\n");
    std::fprintf(f, "// Fitted correction data of the Shelf and Bell families: %d of %d shelf points\n",
                 nShelf, kNbPointsShelf);
    std::fprintf(f, "// and %d of %d bell points keep a correction (see the tool).\n", nBell,
                 kNbPointsBell);
    std::fprintf(f, "#include \"dsp/filters/TablesFiltrage12dB.h\"\n\n");
    Ecrit(f, "sTableLongCorrAjustee_Shelf", "kNbPointsShelf", longShelf);
    Ecrit(f, "sTableLongCorrAjustee_Bell", "kNbPointsBell", longBell);
    const std::string sEchec = sortie.Termine();
    if (!sEchec.empty()) {
        std::fprintf(stderr, "%s: %s\n", kNom, sEchec.c_str());
        return 1;
    }
    return 0;
}
