/*
 * Reads and writes a preset's value file as a stream of "!key#value#" records. The parameter index
 * table is built once from the field descriptors in sChampsProgramme. A key-sorted copy of its
 * scalar entries lets AffecteParametre find a key by binary search. LitEnregistrements reads key
 * tokens in a loop: block keys go to the Maj readers, which read through LitBloc into a 256-float
 * buffer and convert between formats 1 and 2, and any other key goes to AffecteParametre. Rendu
 * walks the indices through GetNomParametre and writes the same record syntax that the reader
 * parses.
 */
#include "presets/CFichierValeurs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "presets/CServicesPresets.h"
#include "presets/CSyntaxeRecords.h"
#include "presets/ChampsProgramme.h"

namespace {

// Indices 160 through 165 are value blocks (genre 3); every other keyed float index is a scalar.
constexpr int kIndexBlocPremier = 160;
constexpr int kIndexBlocDernier = 165;
// The sequencer is the last block index and the only one that Rendu writes row by row.
constexpr int kIndexSequenceur = 165;
// Holds 291 entries, for indices 0..290.
constexpr int kNbIndex = CFichierValeurs::kIndexMax + 1;

// The key table by parameter index, from the field descriptors.
struct stCleIndex {
    const char* sCle = nullptr;
    // Byte offset of the field inside ParamProgramme_3_0; it stays -1 in entries that no
    // descriptor filled.
    int iOffset = -1;
    int iGenre = 0;  // 0, 1 or 3
};

// A fixed array: the engine's owner reads it on the audio thread (the one
// rule of "*"), where nothing allocates, even at its first use.
const stCleIndex* TableIndex() {
    // A function-local static, so C++ builds it on the first call, and every later call only
    // returns the pointer.
    static const std::array<stCleIndex, kNbIndex> table = [] {
        std::array<stCleIndex, kNbIndex> t{};
        for (const stChampProgramme& c : sChampsProgramme) {
            // Descriptors outside 0..290, without a key or not of Float kind leave their entry at
            // genre 0. If two descriptors share an index, the later one overwrites the earlier.
            if (c.iIndex < 0 || c.iIndex > CFichierValeurs::kIndexMax || c.sCle == nullptr) continue;
            if (c.iGenre != eGenreChamp::Float) continue;
            stCleIndex& e = t[c.iIndex];
            e.sCle = c.sCle;
            e.iOffset = c.iOffset;
            // For example, index 162 becomes 3 and index 159 becomes 1.
            e.iGenre = c.iIndex >= kIndexBlocPremier && c.iIndex <= kIndexBlocDernier ? 3 : 1;
        }
        return t;
    }();
    return table.data();
}

// The scalar keys in byte order, for AffecteParametre.
struct stCleScalaire {
    const char* sCle;
    int iOffset;
};

// Only genre 1 entries go in. The strcmp order here must match the comparison used by lower_bound
// in AffecteParametre.
const std::vector<stCleScalaire>& TableScalaires() {
    static const std::vector<stCleScalaire> table = [] {
        std::vector<stCleScalaire> t;
        const stCleIndex* p = TableIndex();
        for (int i = 0; i < kNbIndex; ++i)
            if (p[i].iGenre == 1) t.push_back({p[i].sCle, p[i].iOffset});
        std::sort(t.begin(), t.end(),
                  [](const stCleScalaire& a, const stCleScalaire& b) { return std::strcmp(a.sCle, b.sCle) < 0; });
        return t;
    }();
    return table;
}

// Addresses the float at a descriptor's byte offset; the offset must come from the table so that
// it lands on a float field.
float* FloatProgramme(ParamProgramme_3_0* p, int iOffset) {
    return reinterpret_cast<float*>(reinterpret_cast<unsigned char*>(p) + iOffset);
}
const float* FloatProgramme(const ParamProgramme_3_0* p, int iOffset) {
    return reinterpret_cast<const float*>(reinterpret_cast<const unsigned char*>(p) + iOffset);
}

// Reads a block's count and at most 256 pairs into v; answers how many
// values were read (the loop stops at the end of the file).
int LitBloc(std::FILE* f, float (&v)[CFichierValeurs::kMaxCellulesBloc]) {
    int iCompte = 0;
    // If the count cannot be read or is below 1, nothing more is consumed and the block's pairs
    // stay in the stream.
    if (CSyntaxeRecords::LectureEntier(f, &iCompte) == 1 || iCompte < 1) return 0;
    // A count of 300, for example, reads 256 pairs and leaves the other 44 in the stream.
    const int n = std::min(iCompte, CFichierValeurs::kMaxCellulesBloc);
    char sCle[CSyntaxeRecords::kTailleTampon];
    for (int i = 0; i < n; ++i) {
        // The key token of each pair is discarded, so a value's position comes only from its order
        // in the block.
        if (CSyntaxeRecords::LectureChaine(f, sCle) == 1) return i;
        const int r = CSyntaxeRecords::LectureFloat(f, &v[i]);
        // A value whose read answered 1 still counts, and the loop ends there.
        if (r == 1) return i + 1;
    }
    return n;
}

// A value not finite is passed over: the cell keeps what it holds.
void Pose(float& fCellule, float fValeur) {
    // NaN and infinities are rejected here, for both scalars and block cells.
    if (std::isfinite(fValeur)) fCellule = fValeur;
}

enum class eConversion { Copie, Format1Vers2, Format2Vers1, Aucune };

eConversion Conversion(float fVersion, float fCible) {
    // The comparison is exact, so a file stating 1.5 against a target of 2.0 gives Aucune.
    if (fVersion == fCible) return eConversion::Copie;
    if (fVersion == 1.0f && fCible == 2.0f) return eConversion::Format1Vers2;
    if (fVersion == 2.0f && fCible == 1.0f) return eConversion::Format2Vers1;
    return eConversion::Aucune;
}

}  // namespace

int CFichierValeurs::GetNomParametre(const ParamProgramme_3_0* pProgramme, char* sCle, float* pValeur, int iIndex) {
    // If the answer is 0, sCle and *pValeur are left untouched.
    if (iIndex < 0 || iIndex > kIndexMax) return 0;
    const stCleIndex& e = TableIndex()[iIndex];
    if (e.iGenre == 0) return 0;
    // sCle must be able to hold the longest key in the table.
    std::strcpy(sCle, e.sCle);
    *pValeur = e.iGenre == 1 ? *FloatProgramme(pProgramme, e.iOffset) : 0.0f;
    return e.iGenre;
}

int CFichierValeurs::AffecteParametre(ParamProgramme_3_0* pProgramme, const char* sCle, float fValeur,
                                      int bGuiSuitPreset) {
    // Refused before the lookup, so the program's tune is never set from a file.
    if (std::strcmp(sCle, "GLOBAL_TUNE") == 0) return 0;
    if (std::strcmp(sCle, "SEQ_SUSTAIN_TIME") == 0) return 1;
    if (std::strcmp(sCle, "SELECT_AFFICHAGE") == 0 && !bGuiSuitPreset) return 0;
    const std::vector<stCleScalaire>& t = TableScalaires();
    const auto it = std::lower_bound(t.begin(), t.end(), sCle,
                                     [](const stCleScalaire& a, const char* s) { return std::strcmp(a.sCle, s) < 0; });
    // Block keys are not in the scalar table, so they also answer 0 here.
    if (it == t.end() || std::strcmp(it->sCle, sCle) != 0) return 0;
    Pose(*FloatProgramme(pProgramme, it->iOffset), fValeur);
    return 1;
}

// The version arguments are unnamed and unused: the block always copies up to 16 x 16 cells.
void CFichierValeurs::MajMatrice(std::FILE* f, float* pMatrice, float, float) {
    float v[kMaxCellulesBloc];
    const int n = LitBloc(f, v);
    for (int i = 0; i < n && i < 16 * 16; ++i) Pose(pMatrice[i], v[i]);
}

void CFichierValeurs::MajMatriceSup(std::FILE* f, float* pMatrice, float fVersion, float fCible) {
    float v[kMaxCellulesBloc];
    const int n = LitBloc(f, v);
    switch (Conversion(fVersion, fCible)) {
        case eConversion::Copie:
            for (int i = 0; i < n && i < kLignesSup2 * kColonnesSup2; ++i) Pose(pMatrice[i], v[i]);
            break;
        case eConversion::Format1Vers2:
            // Format 1 is 10 x 11: each cell to the same row and column of
            // the 15 x 15 matrix, column 8 halved; the rest 0.
            std::fill(pMatrice, pMatrice + kLignesSup2 * kColonnesSup2, 0.0f);
            for (int i = 0; i < n && i < kLignesSup1 * kColonnesSup1; ++i) {
                // Cell i of format 1 sits at row i / kColonnesSup1, column i % kColonnesSup1, and
                // keeps that row and column in the wider matrix.
                const int l = i / kColonnesSup1, c = i % kColonnesSup1;
                Pose(pMatrice[l * kColonnesSup2 + c], c == 8 ? 0.5f * v[i] : v[i]);
            }
            break;
        case eConversion::Format2Vers1:
            std::fill(pMatrice, pMatrice + kLignesSup1 * kColonnesSup1, 0.0f);
            for (int i = 0; i < n && i < kLignesSup2 * kColonnesSup2; ++i) {
                const int l = i / kColonnesSup2, c = i % kColonnesSup2;
                // Cells outside format 1's rows or columns are dropped, and doubling column 8
                // undoes the halving done on the way up.
                if (l < kLignesSup1 && c < kColonnesSup1) Pose(pMatrice[l * kColonnesSup1 + c], c == 8 ? 2.0f * v[i] : v[i]);
            }
            break;
        case eConversion::Aucune: break;
    }
}

void CFichierValeurs::MajMatriceTrigg(std::FILE* f, float* pMatrice, float fVersion, float fCible) {
    float v[kMaxCellulesBloc];
    const int n = LitBloc(f, v);
    switch (Conversion(fVersion, fCible)) {
        case eConversion::Copie:
            for (int i = 0; i < n && i < kLignesTrigg * kColonnesTrigg2; ++i) Pose(pMatrice[i], v[i]);
            break;
        case eConversion::Format1Vers2:
            // One value per row goes to column 0.
            std::fill(pMatrice, pMatrice + kLignesTrigg * kColonnesTrigg2, 0.0f);
            // The value of row i lands at pMatrice[i * kColonnesTrigg2]; the other columns of the
            // row stay 0.
            for (int i = 0; i < n && i < kLignesTrigg; ++i) Pose(pMatrice[i * kColonnesTrigg2], v[i]);
            break;
        case eConversion::Format2Vers1:
            std::fill(pMatrice, pMatrice + kLignesTrigg, 0.0f);
            for (int i = 0; i < n && i < kLignesTrigg * kColonnesTrigg2; ++i)
                if (i % kColonnesTrigg2 == 0) Pose(pMatrice[i / kColonnesTrigg2], v[i]);
            break;
        case eConversion::Aucune: break;
    }
}

void CFichierValeurs::MajMatriceSeq(std::FILE* f, float* pMatrice, float fVersion, float fCible) {
    float v[kMaxCellulesBloc];
    const int n = LitBloc(f, v);
    const eConversion c = Conversion(fVersion, fCible);
    // LitBloc has already consumed the block, so an unknown version pair still leaves the stream
    // aligned.
    if (c == eConversion::Aucune) return;
    // The same 6 x 11 geometry in both formats.
    if (c != eConversion::Copie) std::fill(pMatrice, pMatrice + 6 * 11, 0.0f);
    for (int i = 0; i < n && i < 6 * 11; ++i) Pose(pMatrice[i], v[i]);
}

void CFichierValeurs::MajMatriceSeqTrigg(std::FILE* f, float* pMatrice, float fVersion, float fCible) {
    float v[kMaxCellulesBloc];
    const int n = LitBloc(f, v);
    switch (Conversion(fVersion, fCible)) {
        case eConversion::Copie:
            for (int i = 0; i < n && i < kLignesSeqTrigg * kColonnesSeqTrigg2; ++i) Pose(pMatrice[i], v[i]);
            break;
        case eConversion::Format1Vers2:
            // A row [a, b, c, d] becomes [a, 0, 0, 0, b, c, d].
            std::fill(pMatrice, pMatrice + kLignesSeqTrigg * kColonnesSeqTrigg2, 0.0f);
            for (int i = 0; i < n && i < kLignesSeqTrigg * kColonnesSeqTrigg1; ++i) {
                const int l = i / kColonnesSeqTrigg1, c = i % kColonnesSeqTrigg1;
                // Column 0 stays in place and columns 1..3 move to 4..6: c = 2 goes to l *
                // kColonnesSeqTrigg2 + 5.
                Pose(pMatrice[l * kColonnesSeqTrigg2 + (c == 0 ? 0 : c + 3)], v[i]);
            }
            break;
        case eConversion::Format2Vers1:
            std::fill(pMatrice, pMatrice + kLignesSeqTrigg * kColonnesSeqTrigg1, 0.0f);
            for (int i = 0; i < n && i < kLignesSeqTrigg * kColonnesSeqTrigg2; ++i) {
                const int l = i / kColonnesSeqTrigg2, c = i % kColonnesSeqTrigg2;
                if (c == 0) Pose(pMatrice[l * kColonnesSeqTrigg1], v[i]);
                else if (c >= 4) Pose(pMatrice[l * kColonnesSeqTrigg1 + c - 3], v[i]);
            }
            break;
        case eConversion::Aucune: break;
    }
}

void CFichierValeurs::MajSequenceur(std::FILE* f, ParamProgramme_3_0* pProgramme) {
    int iCompte = 0;
    if (CSyntaxeRecords::LectureEntier(f, &iCompte) == 1 || iCompte < 1) return;
    // The event count is limited to the sequencer's step capacity.
    const int n = std::min(iCompte, kNbPasSequenceur);
    char sCle[CSyntaxeRecords::kTailleTampon];
    for (int l = 0; l < kNbLignesSequenceur; ++l)
        for (int i = 0; i < n; ++i) {
            if (CSyntaxeRecords::LectureChaine(f, sCle) == 1) return;
            float v = 0.0f;
            const int r = CSyntaxeRecords::LectureFloat(f, &v);
            // The value is placed before the end test, so the last pair in the file still reaches
            // its cell.
            Pose(pProgramme->mParametres.fSequenceur[l][i], v);
            if (r == 1) return;
        }
}

float CFichierValeurs::LitEnregistrements(std::FILE* f, ParamProgramme_3_0* pProgramme, int bGuiSuitPreset) {
    ParamProgramme_1_0_Old& p = pProgramme->mParametres;
    stMatricesFormat2& m = p.zMatrices.m2;
    // Until a "VERSION_PRESET" record is read, blocks are converted as if the file were format 1,
    // so that record must come first.
    float fVersion = 1.0f;
    char sCle[CSyntaxeRecords::kTailleTampon];
    // Skips a byte order mark, if there is one, before the first key.
    CSyntaxeRecords::SauteMarqueOrdre(f);
    while (CSyntaxeRecords::LectureChaine(f, sCle) == 0) {
        float v = 0.0f;
        if (std::strcmp(sCle, "VERSION_PRESET") == 0) {
            CSyntaxeRecords::LectureFloat(f, &fVersion);
        } else if (std::strcmp(sCle, "NUM_PRESET_MATRICE") == 0) {
            CSyntaxeRecords::LectureFloat(f, &v);
            // Read into the live program too: the panel's idle reads the
            // numbers as relaxed atomics, without the library's lock.
            __atomic_store_n(&p.iNumPresetMatrice, CSyntaxeRecords::EntierBorne(v, 0, 100000), __ATOMIC_RELAXED);
        } else if (std::strcmp(sCle, "NUM_PRESET_SEQUENCER") == 0) {
            CSyntaxeRecords::LectureFloat(f, &v);
            __atomic_store_n(&p.iNumPresetSequencer, CSyntaxeRecords::EntierBorne(v, 0, 100000), __ATOMIC_RELAXED);
        } else if (std::strcmp(sCle, "MATRICE_SWITCH") == 0) {
            MajMatrice(f, m.fSwitch, fVersion, kVersionEcrite);
        } else if (std::strcmp(sCle, "MATRICE_SWITCH_SUP") == 0) {
            MajMatriceSup(f, m.fSwitchSup, fVersion, kVersionEcrite);
        } else if (std::strcmp(sCle, "MATRICE_SWITCH_TRIGG") == 0) {
            MajMatriceTrigg(f, m.fSwitchTrigg, fVersion, kVersionEcrite);
        } else if (std::strcmp(sCle, "MATRICE_SWITCH_SEQ_SUP") == 0) {
            MajMatriceSeq(f, m.fSwitchSeqSup, fVersion, kVersionEcrite);
        } else if (std::strcmp(sCle, "MATRICE_SWITCH_SEQ_TRIGG") == 0) {
            MajMatriceSeqTrigg(f, m.fSwitchSeqTrigg, fVersion, kVersionEcrite);
        } else if (std::strcmp(sCle, "SEQUENCEUR") == 0) {
            MajSequenceur(f, pProgramme);
        } else {
            // Every other key still consumes its value token, even when AffecteParametre refuses
            // it, so the next token read is a key.
            CSyntaxeRecords::LectureFloat(f, &v);
            AffecteParametre(pProgramme, sCle, v, bGuiSuitPreset);
        }
        // The loop stops after the record during which the stream reached its end.
        if (std::feof(f)) break;
    }
    return fVersion;
}

std::string CFichierValeurs::Rendu(ParamProgramme_3_0& programme, CServicesPresets& services) {
    std::string s;
    // Reserves space up front so that appending hundreds of lines does not reallocate the string
    // again and again.
    s.reserve(64 * 1024);
    char sCle[CSyntaxeRecords::kTailleTampon];
    char sNombre[40];
    char sLigne[160];
    auto ajouteFloat = [&](const char* sK, float f) {
        CSyntaxeRecords::FormateE(sNombre, sizeof sNombre, f);
        // Every record is "!" key "#" value "#" followed by a line break, with floats formatted by
        // FormateE.
        std::snprintf(sLigne, sizeof sLigne, "!%s#%s#\n", sK, sNombre);
        s += sLigne;
    };
    auto ajouteEntier = [&](const char* sK, int i) {
        std::snprintf(sLigne, sizeof sLigne, "!%s#%d#\n", sK, i);
        s += sLigne;
    };
    auto ajouteCellule = [&](const char* sK, int i, float f) {
        CSyntaxeRecords::FormateE(sNombre, sizeof sNombre, f);
        // Cell records add the cell index to the block key: cell 3 of key K is written as
        // "!K3#value#".
        std::snprintf(sLigne, sizeof sLigne, "!%s%d#%s#\n", sK, i, sNombre);
        s += sLigne;
    };
    ParamProgramme_1_0_Old& p = programme.mParametres;
    ajouteFloat("VERSION_PRESET", kVersionEcrite);
    // Only indices 0..191 are written, even though the table reaches kIndexMax.
    for (int iIndex = 0; iIndex <= 191; ++iIndex) {
        float v = 0.0f;
        const int iGenre = GetNomParametre(&programme, sCle, &v, iIndex);
        if (iGenre == 1) {
            ajouteFloat(sCle, v);
        } else if (iGenre == 3) {
            // "NUM_PRESET_MATRICE" is written ahead of every block record, not just once.
            ajouteEntier("NUM_PRESET_MATRICE", p.iNumPresetMatrice);
            // iNombre gives the block's cell count, and its cells are that many consecutive floats
            // starting at iOffset.
            const stChampProgramme& c = sChampsProgramme[ChampParIndex(iIndex)];
            if (iIndex != kIndexSequenceur) {
                ajouteEntier(sCle, c.iNombre);
                const float* pCellules = FloatProgramme(&programme, c.iOffset);
                for (int i = 0; i < c.iNombre; ++i) ajouteCellule(sCle, i, pCellules[i]);
            } else {
                ajouteEntier("NUM_PRESET_SEQUENCER", p.iNumPresetSequencer);
                // The "SEQ_NRB_CLOCK" record is already written with the value
                // before this call snaps it to its event count.
                float* pNbrClock = FloatProgramme(&programme, sChampsProgramme[ChampParIndex(131)].iOffset);
                // The event count is clamped to kNbPasSequenceur, the same bound MajSequenceur
                // reads with.
                const int n = std::min(services.ParamVersNbrClock(pNbrClock), kNbPasSequenceur);
                ajouteEntier(sCle, n);
                for (int l = 0; l < kNbLignesSequenceur; ++l)
                    for (int i = 0; i < n; ++i) ajouteCellule(sCle, i, p.fSequenceur[l][i]);
            }
        }
    }
    return s;
}

float CFichierValeurs::LectureVersionPreset(const std::string& sChemin) {
    std::FILE* f = CSyntaxeRecords::OuvreLecture(sChemin);
    // A file that cannot be opened counts as format 1.
    if (f == nullptr) return 1.0f;
    char sCle[CSyntaxeRecords::kTailleTampon];
    float fVersion = 1.0f;
    CSyntaxeRecords::SauteMarqueOrdre(f);
    // Only the first token is looked at: a "VERSION_PRESET" placed further down still gives 1.0.
    if (CSyntaxeRecords::LectureChaine(f, sCle) == 0 && std::strcmp(sCle, "VERSION_PRESET") == 0)
        CSyntaxeRecords::LectureFloat(f, &fVersion);
    std::fclose(f);
    return fVersion;
}
