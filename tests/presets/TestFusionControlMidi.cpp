// The controller map file as outside input and as a file several instances
// share: the merge at close (only this instance's changes, over the file as
// it is now, replaced in one step), and a fuzz-style run of the reader over
// random and mutated files against a readable reference of its rules.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "EnvironnementPresets.h"
#include "presets/CEcritureSure.h"
#include "presets/CFichiersReglages.h"

namespace {

constexpr int kNb = CFichiersReglages::kNbParametresMidi;
using tCarte = int[kNb];

void LitTexte(const std::string& s, tCarte& r) {
    if (s.empty()) {
        for (int& x : r) x = -1;
        return;
    }
    std::FILE* f = fmemopen(const_cast<char*>(s.data()), s.size(), "rb");
    ASSERT_NE(f, nullptr);
    CFichiersReglages::LitMIDI(f, r);
    std::fclose(f);
}

// The reader's rules on a stream of well-formed tokens (1..32 bytes, no
// separator inside): a token beginning with "PARAM" takes the next token as
// its controller; the record counts when the rest of the key is 1..9 digits
// and the controller an optional minus and 1..9 digits, in 0..151 and
// -1..127. A key that the end of the file cuts (no separator after it) is
// not read; a controller is read up to the end.
bool Entier(const std::string& s, bool bSigne, long& v) {
    std::size_t i = 0;
    if (bSigne && i < s.size() && s[i] == '-') ++i;
    const std::size_t n = s.size() - i;
    if (n < 1 || n > 9) return false;
    for (std::size_t k = i; k < s.size(); ++k)
        if (s[k] < '0' || s[k] > '9') return false;
    v = std::stol(s);
    return true;
}

void Reference(const std::vector<std::string>& t, bool bFinSansSeparateur, tCarte& r) {
    for (int& x : r) x = -1;
    const std::size_t n = t.size();
    for (std::size_t i = 0; i < n;) {
        const std::string& k = t[i];
        if (i + 1 == n && bFinSansSeparateur) break;
        if (k.compare(0, 5, "PARAM") != 0) {
            ++i;
            continue;
        }
        long p = 0, c = 0;
        if (i + 1 < n && Entier(k.substr(5), false, p) && Entier(t[i + 1], true, c) && p < kNb && c >= -1 &&
            c <= 127)
            r[p] = static_cast<int>(c);
        i += 2;
    }
}

class CGenerateur {
public:
    explicit CGenerateur(unsigned iGraine) : g(iGraine) {}
    int Entre(int a, int b) { return std::uniform_int_distribution<int>(a, b)(g); }
    std::string Chiffres(int n) {
        std::string s;
        for (int k = 0; k < n; ++k) s += static_cast<char>('0' + Entre(0, 9));
        return s;
    }
    // One token: mostly plausible keys and values, some junk.
    std::string Jeton() {
        switch (Entre(0, 9)) {
            case 0: case 1: case 2: return "PARAM" + std::to_string(Entre(0, 151));
            case 3: return "PARAM" + std::to_string(Entre(152, 99999));
            case 4: return "PARAM" + Chiffres(Entre(0, 12));
            case 5: case 6: return std::to_string(Entre(-1, 127));
            case 7: return std::to_string(Entre(-99999, 99999));
            case 8: return Entre(0, 1) ? "-" + Chiffres(Entre(0, 10)) : Chiffres(Entre(1, 12));
            default: {
                static const char* const sJunk[] = {"PARAMx", "1.5", "+5", "abc", "PARAM-1", "OPTION", " 5", "5 ",
                                                    "PARAM 3", "0x10", "PARAM007"};
                return sJunk[Entre(0, 10)];
            }
        }
    }
    std::string Separateur() {
        // A "!" is skipped before a token but dropped inside one: it only
        // follows another separator.
        static const char* const s[] = {"#", "\n", "#\n", "#!", "\r\n", "##", "#\r"};
        return s[Entre(0, 6)];
    }
    std::mt19937 g;
};

}  // namespace

// The merge: the file as it is now keeps every record this instance did not
// change and takes its own changes; no change writes nothing; no file at
// all is written whole; a failed publication leaves the old file.
TEST(FusionControlMidi, FusionSurLeFichierCourant) {
    CEnvironnementPresets env;
    const std::string u = env.Utilisateur();
    std::filesystem::create_directories(u);
    const std::string sChemin = u + "ControlMIDI";
    tCarte iMoi;
    bool bChange[kNb] = {};
    for (int& x : iMoi) x = -1;
    iMoi[1] = 21;
    iMoi[9] = 50;  // not changed here: the file's value stands
    // No file: the whole map.
    ASSERT_EQ(CFichiersReglages::FusionFichierMIDI(u, iMoi, bChange), 0);
    tCarte r;
    LitTexte(LitFichier(sChemin), r);
    EXPECT_EQ(r[1], 21);
    EXPECT_EQ(r[9], 50);
    // Another instance rewrote it; nothing changed here: untouched.
    EcritFichier(sChemin, "PARAM2#22#\nPARAM9#7#\nPARAM4#24#\njunk\n");
    ASSERT_EQ(CFichiersReglages::FusionFichierMIDI(u, iMoi, bChange), 0);
    EXPECT_EQ(LitFichier(sChemin), "PARAM2#22#\nPARAM9#7#\nPARAM4#24#\njunk\n");
    // Changes: 1 bound, 4 unbound; the rest is the file's.
    bChange[1] = bChange[4] = true;
    iMoi[4] = -1;
    ASSERT_EQ(CFichiersReglages::FusionFichierMIDI(u, iMoi, bChange), 0);
    const std::string s = LitFichier(sChemin);
    EXPECT_EQ(std::count(s.begin(), s.end(), '\n'), 152);
    LitTexte(s, r);
    for (int p = 0; p < kNb; ++p) {
        const int iAttendu = p == 1 ? 21 : p == 2 ? 22 : p == 9 ? 7 : -1;
        EXPECT_EQ(r[p], iAttendu) << p;
    }
    // A failed publication: the file as it was, no temporary left.
    iMoi[1] = 30;
    CEcritureSure::FixeEchec(CEcritureSure::kPublication, 1);
    EXPECT_EQ(CFichiersReglages::FusionFichierMIDI(u, iMoi, bChange), 1);
    EXPECT_EQ(LitFichier(sChemin), s);
    for (const std::string& n : Contenu(u)) EXPECT_EQ(n, "ControlMIDI");
}

// 10^5 files: random token streams compared with the reference above, and
// the same streams mutated at the byte level (any byte, NUL and separators
// included; insertions, deletions, truncations, long runs of digits), which
// must never index past the map, only hold -1..127, and survive a merge and
// a round trip through the writer unchanged.
TEST(FusionControlMidi, LecteurAleatoireEtMute) {
    CGenerateur x(20261212u);
    int iValidesVus = 0;
    for (int iEssai = 0; iEssai < 100000; ++iEssai) {
        std::vector<std::string> t;
        const int n = x.Entre(0, 24);
        std::string s;
        for (int k = 0; k < n; ++k) {
            t.push_back(x.Jeton());
            if (x.Entre(0, 3) == 0) s += "!";
            s += t.back();
            s += x.Separateur();
        }
        const bool bCoupe = n > 0 && x.Entre(0, 4) == 0;
        if (bCoupe) {
            // The last token's separator dropped.
            while (!s.empty() && (s.back() == '#' || s.back() == '\n' || s.back() == '\r' || s.back() == '!'))
                s.pop_back();
        }
        tCarte r, attendu;
        LitTexte(s, r);
        Reference(t, bCoupe, attendu);
        for (int p = 0; p < kNb; ++p) {
            ASSERT_EQ(r[p], attendu[p]) << "run " << iEssai << ", parameter " << p << ", file:\n" << s;
            iValidesVus += r[p] >= 0 ? 1 : 0;
        }

        // Mutations.
        const int m = x.Entre(1, 6);
        for (int k = 0; k < m; ++k) {
            const std::size_t L = s.size();
            switch (x.Entre(0, 4)) {
                case 0:
                    if (L > 0) s[static_cast<std::size_t>(x.Entre(0, static_cast<int>(L) - 1))] = static_cast<char>(x.Entre(0, 255));
                    break;
                case 1: s.insert(static_cast<std::size_t>(x.Entre(0, static_cast<int>(L))), 1, static_cast<char>(x.Entre(0, 255))); break;
                case 2:
                    if (L > 0) s.erase(static_cast<std::size_t>(x.Entre(0, static_cast<int>(L) - 1)), 1);
                    break;
                case 3: s.resize(static_cast<std::size_t>(x.Entre(0, static_cast<int>(L)))); break;
                default: s.insert(static_cast<std::size_t>(x.Entre(0, static_cast<int>(L))), x.Chiffres(x.Entre(30, 80))); break;
            }
        }
        LitTexte(s, r);
        for (int p = 0; p < kNb; ++p) ASSERT_TRUE(r[p] >= -1 && r[p] <= 127) << "run " << iEssai;
        tCarte iMoi;
        bool bChange[kNb];
        for (int p = 0; p < kNb; ++p) {
            iMoi[p] = x.Entre(-1, 127);
            bChange[p] = x.Entre(0, 7) == 0;
        }
        tCarte fusion;
        std::memcpy(fusion, r, sizeof fusion);
        CFichiersReglages::FusionneMIDI(fusion, iMoi, bChange);
        tCarte relu;
        LitTexte(CFichiersReglages::RenduMIDI(fusion), relu);
        for (int p = 0; p < kNb; ++p) {
            ASSERT_EQ(relu[p], bChange[p] ? iMoi[p] : r[p]) << "run " << iEssai << ", parameter " << p;
        }
    }
    EXPECT_GT(iValidesVus, 20000) << "the streams held valid records";
}
