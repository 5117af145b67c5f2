#include "presets/CEcartPreset.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstring>

#include "presets/CBibliothequePresets.h"
#include "presets/CFichierValeurs.h"
#include "presets/CSyntaxeRecords.h"
#include "presets/ChampsProgramme.h"

namespace {

constexpr int kIndexDernierStocke = 191;
constexpr int kIndexSequenceur = 165;
constexpr int kIndexNbrPas = 131;

// An item of what the files hold: a stored value of an index (compared by
// the position it plays), a cell of a matrix or a step of the sequence, or
// a whole number (a preset number, the step count).
enum class eGenre { Valeur, Cellule, Entier };
struct stElement {
    eGenre g;
    int iIndex;
    std::uint32_t u;  // the float's bits, or the number
};

// Program words read as relaxed atomics: the owner may be writing the block
// a copy is taken from, and the face's program is read the same way.
std::uint32_t Mot(const void* p) { return __atomic_load_n(static_cast<const std::uint32_t*>(p), __ATOMIC_RELAXED); }
float Flottant(std::uint32_t u) {
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

// The item as the files write it.
constexpr std::size_t kTailleTexte = 40;
void Texte(const stElement& e, CEcartPreset::CJeu& jeu, char (&s)[kTailleTexte]) {
    if (e.g == eGenre::Entier) {
        const std::to_chars_result r = std::to_chars(s, s + kTailleTexte - 1, static_cast<int>(e.u));
        *r.ptr = 0;
        return;
    }
    float v = Flottant(e.u);
    if (e.g == eGenre::Valeur) v = jeu.ValeurJouee(e.iIndex, v);
    CSyntaxeRecords::FormateE(s, kTailleTexte, v);
}

bool Meme(const stElement& a, const stElement& b, CEcartPreset::CJeu& jeu) {
    if (a.u == b.u) return true;
    char sA[kTailleTexte], sB[kTailleTexte];
    Texte(a, jeu, sA);
    Texte(b, jeu, sB);
    return std::strcmp(sA, sB) == 0;
}

// The view's floats (the first of the view area): how the program is
// looked at, never what it sounds.
bool DeLaVue(int iIndex) {
    const int c = ChampParIndex(iIndex);
    if (c < 0) return false;
    constexpr int kDebut = static_cast<int>(offsetof(ParamProgramme_3_0, mParametres.fVue));
    constexpr int kFloatsVue = 9;
    return sChampsProgramme[c].iOffset >= kDebut && sChampsProgramme[c].iOffset < kDebut + 4 * kFloatsVue;
}

// The steps of the sequence a preset holds.
int NbrPas(const ParamProgramme_3_0& p, CEcartPreset::CJeu& jeu) {
    const unsigned char* pBase = reinterpret_cast<const unsigned char*>(&p);
    float v = Flottant(Mot(pBase + sChampsProgramme[ChampParIndex(kIndexNbrPas)].iOffset));
    return std::clamp(jeu.ParamVersNbrClock(&v), 0, kNbPasSequenceur);
}

// A text's bytes up to its end.
std::size_t Longueur(const char (&s)[sizeof InfoPreset::sNomPreset]) { return strnlen(s, sizeof s); }

// The name and the group texts, as the information file holds them: one
// typed over differs until it is stored, typed back it is the same again.
bool TextesDifferent(const ParamProgramme_3_0& a, const ParamProgramme_3_0& b) {
    for (CBibliothequePresets::tChamp c : CBibliothequePresets::kChampsTextes) {
        const std::size_t n = Longueur(a.mInfo.*c);
        if (n != Longueur(b.mInfo.*c) || std::memcmp(a.mInfo.*c, b.mInfo.*c, n) != 0) return true;
    }
    return false;
}

// FNV-1a, 64 bits.
constexpr std::uint64_t kFnvBase = 14695981039346656037ull;
std::uint64_t Poursuit(std::uint64_t h, const void* p, std::size_t n) {
    const unsigned char* o = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) {
        h ^= o[i];
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

bool CEcartPreset::HorsPreset(int iIndex) { return CBibliothequePresets::ValeurDeJeu(iIndex) || DeLaVue(iIndex); }

// Walks what the files hold of program a (and, when b is given, the same
// items of b: the caller made sure both hold as many steps), through
// f(item of a, item of b or null); stops when f answers false.
template <class F>
void CEcartPreset::Parcourt(const ParamProgramme_3_0& a, const ParamProgramme_3_0* b, CJeu& jeu, F f) {
    const unsigned char* pA = reinterpret_cast<const unsigned char*>(&a);
    const unsigned char* pB = reinterpret_cast<const unsigned char*>(b);
    auto element = [&](eGenre g, int iIndex, std::ptrdiff_t o) {
        const stElement ea{g, iIndex, Mot(pA + o)};
        if (b == nullptr) return f(ea, nullptr);
        const stElement eb{g, iIndex, Mot(pB + o)};
        return f(ea, &eb);
    };
    char sCle[CSyntaxeRecords::kTailleTampon];
    for (int iIndex = 0; iIndex <= kIndexDernierStocke; ++iIndex) {
        float v = 0.0f;
        const int iGenre = CFichierValeurs::GetNomParametre(&a, sCle, &v, iIndex);
        if (iGenre == 0 || HorsPreset(iIndex)) continue;
        const stChampProgramme& c = sChampsProgramme[ChampParIndex(iIndex)];
        if (iGenre == 1) {
            if (!element(eGenre::Valeur, iIndex, c.iOffset)) return;
            continue;
        }
        constexpr std::ptrdiff_t kNumMatrice = offsetof(ParamProgramme_3_0, mParametres.iNumPresetMatrice);
        constexpr std::ptrdiff_t kNumSequencer = offsetof(ParamProgramme_3_0, mParametres.iNumPresetSequencer);
        if (!element(eGenre::Entier, iIndex, kNumMatrice)) return;
        if (iIndex != kIndexSequenceur) {
            for (int i = 0; i < c.iNombre; ++i)
                if (!element(eGenre::Cellule, iIndex, c.iOffset + 4 * i)) return;
            continue;
        }
        if (!element(eGenre::Entier, iIndex, kNumSequencer)) return;
        const int n = NbrPas(a, jeu);
        const stElement en{eGenre::Entier, iIndex, static_cast<std::uint32_t>(n)};
        if (!f(en, b == nullptr ? nullptr : &en)) return;
        for (int l = 0; l < kNbLignesSequenceur; ++l)
            for (int i = 0; i < n; ++i)
                if (!element(eGenre::Cellule, iIndex,
                             static_cast<std::ptrdiff_t>(offsetof(ParamProgramme_3_0, mParametres.fSequenceur)) +
                                 4 * (l * kNbPasSequenceur + i)))
                    return;
    }
}

bool CEcartPreset::Differe(const ParamProgramme_3_0& programme, const ParamProgramme_3_0& preset, CJeu& jeu) {
    if (TextesDifferent(programme, preset)) return true;
    // A sequence of another length is another file.
    if (NbrPas(programme, jeu) != NbrPas(preset, jeu)) return true;
    bool bDiffere = false;
    Parcourt(programme, &preset, jeu, [&](const stElement& a, const stElement* b) {
        bDiffere = !Meme(a, *b, jeu);
        return !bDiffere;
    });
    return bDiffere;
}

std::uint64_t CEcartPreset::Empreinte(const ParamProgramme_3_0& programme, CJeu& jeu) {
    std::uint64_t h = kFnvBase;
    Parcourt(programme, nullptr, jeu, [&](const stElement& e, const stElement*) {
        char s[kTailleTexte];
        Texte(e, jeu, s);
        h = Poursuit(h, s, std::strlen(s) + 1);
        return true;
    });
    // Each text closed by a zero: "ab" + "c" is not "a" + "bc".
    for (CBibliothequePresets::tChamp c : CBibliothequePresets::kChampsTextes)
        h = Poursuit(h, programme.mInfo.*c, Longueur(programme.mInfo.*c) + 1);
    return h;
}
