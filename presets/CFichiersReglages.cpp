/*
 * Reads and writes the three settings files of a user folder: the options, the default-value table
 * and the MIDI controller map. Each file has a rendering to a string, a stream reader and
 * file-level wrappers that append the file name straight to the folder string. The stream readers
 * check every value token with EstNombre or EstEntier before converting it, so a bad token is
 * passed over. All writes go through CEcritureSure. EcritureReglages first prepares all three
 * temporaries, then opens a CJournalEcriture before publishing them, and undoes the publishing if
 * one fails. FusionFichierMIDI merges this instance's changed entries into the file as it is on
 * disk.
 */
#include "presets/CFichiersReglages.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "presets/CEcritureSure.h"
#include "presets/CFichierValeurs.h"
#include "presets/CJournalEcriture.h"
#include "presets/CServicesPresets.h"
#include "presets/CServicesPresetsAnnexes.h"
#include "presets/CSyntaxeRecords.h"
#include "presets/ChampsProgramme.h"

namespace {

constexpr const char* kNomOptions = "options";
constexpr const char* kNomDefaut = "InitSettings";
constexpr const char* kNomMidi = "ControlMIDI";
// Used when the default table file has no "VERSION_PRESET" record.
constexpr float kVersionDefaut = 2.0f;

// The options, in the file's line order. bEntier: written with "%d".
struct stOption {
    const char* sCle;
    float ZoneChunk_3_0::*pChamp;
    bool bEntier;
};
// Nine entries. RenduOptions adds "SAVE_IN_PROJECT", which makes ten lines.
constexpr stOption sOptions[] = {
    {"GAIN_OUT_ON", &ZoneChunk_3_0::fGainOutOn, true},
    {"POP_UP_ACTIVE", &ZoneChunk_3_0::fPopUpActive, true},
    {"POP_UP_SWITCH_ACTIVE", &ZoneChunk_3_0::fPopUpSwitchActive, true},
    {"NOM_POP_UP_ACTIVE", &ZoneChunk_3_0::fNomPopUpActive, true},
    {"GUI_FOLLOW_PRESET", &ZoneChunk_3_0::fGuiFollowPreset, true},
    {"FREQ_AS_BPM", &ZoneChunk_3_0::fFreqAsBpm, true},
    {"OSC_AS_FREQ", &ZoneChunk_3_0::fOscAsFreq, true},
    {"INCR_WHEEL", &ZoneChunk_3_0::fIncrWheel, false},
    {"RAFRAICHISSEMENT_VUMETRE", &ZoneChunk_3_0::fRafraichissementVumetre, false},
};

// "%d" of a float: truncated toward zero; 0 when not finite; saturated.
int EntierOption(float f) {
    if (!std::isfinite(f)) return 0;
    // 2147483647.0f rounds up to 2^31, so this test catches every float too large for an int.
    // Smaller values truncate: 3.9 gives 3 and -3.9 gives -3.
    if (f >= 2147483647.0f) return INT_MAX;
    if (f <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(f);
}

float* ChampCle(ParamProgramme_3_0& p, const char* sCle) {
    // A linear search for a Float field with this key. The field's address is the program's
    // address plus the field's offset, and the result is nullptr when no field matches.
    for (const stChampProgramme& c : sChampsProgramme)
        if (c.sCle != nullptr && c.iGenre == eGenreChamp::Float && std::strcmp(c.sCle, sCle) == 0)
            return reinterpret_cast<float*>(reinterpret_cast<unsigned char*>(&p) + c.iOffset);
    return nullptr;
}

bool Chiffre(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool CFichiersReglages::EstNombre(const char* s) {
    if (*s == '+' || *s == '-') ++s;
    int n = 0;
    while (Chiffre(*s)) ++s, ++n;
    if (*s == '.') {
        ++s;
        while (Chiffre(*s)) ++s, ++n;
    }
    // Digits are counted across the whole and fraction parts, so ".5" and "5." pass but "." and
    // "-" fail.
    if (n == 0) return false;
    if (*s == 'e' || *s == 'E') {
        ++s;
        if (*s == '+' || *s == '-') ++s;
        // An exponent needs at least one digit: "1e" and "1e+" fail, "1e+3" passes. Any trailing
        // or leading character, a space included, fails at the end.
        if (!Chiffre(*s)) return false;
        while (Chiffre(*s)) ++s;
    }
    return *s == 0;
}

bool CFichiersReglages::EstEntier(const char* s) {
    if (*s == '-') ++s;
    int n = 0;
    while (Chiffre(*s)) ++s, ++n;
    // Nine digits at most, so the value always fits an int (999999999 < INT_MAX). "+5" and a lone
    // "-" fail.
    return n > 0 && n <= 9 && *s == 0;
}

// ---- "options" ----

std::string CFichiersReglages::RenduOptions(const ZoneChunk_3_0& z) {
    std::string s;
    char sLigne[96], sNombre[40];
    for (const stOption& o : sOptions) {
        if (o.bEntier) {
            std::snprintf(sLigne, sizeof sLigne, "!%s#%d#\n", o.sCle, EntierOption(z.*o.pChamp));
        } else {
            CSyntaxeRecords::FormateE(sNombre, sizeof sNombre, z.*o.pChamp);
            std::snprintf(sLigne, sizeof sLigne, "!%s#%s#\n", o.sCle, sNombre);
        }
        s += sLigne;
    }
    s += "!SAVE_IN_PROJECT#0#\n";
    return s;
}

void CFichiersReglages::LitOptions(std::FILE* f, ZoneChunk_3_0& z) {
    char sCle[CSyntaxeRecords::kTailleTampon], sValeur[CSyntaxeRecords::kTailleTampon];
    while (CSyntaxeRecords::LectureChaine(f, sCle) == 0) {
        const stOption* pOption = nullptr;
        for (const stOption& o : sOptions)
            if (std::strcmp(sCle, o.sCle) == 0) pOption = &o;
        // An unknown key reads no value, so the next token is tried as a key. With repeated keys,
        // the last valid value wins.
        if (pOption == nullptr) continue;
        const int r = CSyntaxeRecords::LectureChaine(f, sValeur);
        if (EstNombre(sValeur)) {
            const float v = pOption->bEntier ? static_cast<float>(CSyntaxeRecords::EntierDepuisTexte(sValeur))
                                             : CSyntaxeRecords::FloatDepuisTexte(sValeur);
            // A value that converts to infinity or NaN leaves the option unchanged.
            if (std::isfinite(v)) z.*pOption->pChamp = v;
        }
        // A value read that answers 1 ends the loop, after that value has been used.
        if (r == 1) break;
    }
}

void CFichiersReglages::LectureOptions(const std::string& sDossier, ZoneChunk_3_0& z) {
    // An empty folder or a file that cannot be opened leaves z unchanged.
    if (sDossier.empty()) return;
    std::FILE* f = CSyntaxeRecords::OuvreLecture(sDossier + kNomOptions);
    if (f == nullptr) return;
    LitOptions(f, z);
    std::fclose(f);
}

int CFichiersReglages::EcritureOptions(const std::string& sDossier, const ZoneChunk_3_0& z) {
    if (sDossier.empty()) return 1;
    // 0 on success. 1 when the folder is empty or the write fails.
    return CEcritureSure::Ecrit(sDossier + kNomOptions, RenduOptions(z)) == CEcritureSure::kReussi ? 0 : 1;
}

// ---- "InitSettings" ----

std::string CFichiersReglages::RenduDefaut(const ParamProgramme_3_0& table, CServicesPresets& services) {
    // The preset value file of a copy (its event count snaps the copy's
    // value, never the table's), without the preset-number lines.
    ParamProgramme_3_0 copie = table;
    const std::string sPreset = CFichierValeurs::Rendu(copie, services);
    std::string s;
    s.reserve(sPreset.size());
    std::size_t i = 0;
    while (i < sPreset.size()) {
        std::size_t j = sPreset.find('\n', i);
        j = j == std::string::npos ? sPreset.size() : j + 1;
        // A line is kept unless it starts with "!NUM_PRESET_". A last line with no newline is kept
        // up to the end, and a line shorter than twelve characters never matches.
        if (sPreset.compare(i, 12, "!NUM_PRESET_") != 0) s.append(sPreset, i, j - i);
        i = j;
    }
    return s;
}

void CFichiersReglages::LitDefaut(std::FILE* f, ParamProgramme_3_0& table) {
    ParamProgramme_1_0_Old& p = table.mParametres;
    stMatricesFormat2& m = p.zMatrices.m2;
    // Unlike the small preset readers, the version starts at 2.0 and must pass EstNombre and be
    // finite to change.
    float fVersion = kVersionDefaut;
    char sCle[CSyntaxeRecords::kTailleTampon], sValeur[CSyntaxeRecords::kTailleTampon];
    while (CSyntaxeRecords::LectureChaine(f, sCle) == 0) {
        if (std::strcmp(sCle, "MATRICE_SWITCH") == 0) {
            CFichierValeurs::MajMatrice(f, m.fSwitch, fVersion, CFichierValeurs::kVersionEcrite);
        } else if (std::strcmp(sCle, "MATRICE_SWITCH_SUP") == 0) {
            CFichierValeurs::MajMatriceSup(f, m.fSwitchSup, fVersion, CFichierValeurs::kVersionEcrite);
        } else if (std::strcmp(sCle, "MATRICE_SWITCH_TRIGG") == 0) {
            CFichierValeurs::MajMatriceTrigg(f, m.fSwitchTrigg, fVersion, CFichierValeurs::kVersionEcrite);
        } else if (std::strcmp(sCle, "MATRICE_SWITCH_SEQ_SUP") == 0) {
            CFichierValeurs::MajMatriceSeq(f, m.fSwitchSeqSup, fVersion, CFichierValeurs::kVersionEcrite);
        } else if (std::strcmp(sCle, "MATRICE_SWITCH_SEQ_TRIGG") == 0) {
            CFichierValeurs::MajMatriceSeqTrigg(f, m.fSwitchSeqTrigg, fVersion, CFichierValeurs::kVersionEcrite);
        } else if (std::strcmp(sCle, "SEQUENCEUR") == 0) {
            // A count of 129 or more reads 128 pairs per row, by position.
            CFichierValeurs::MajSequenceur(f, &table);
        } else {
            const int r = CSyntaxeRecords::LectureChaine(f, sValeur);
            if (EstNombre(sValeur)) {
                const float v = CSyntaxeRecords::FloatDepuisTexte(sValeur);
                if (std::strcmp(sCle, "VERSION_PRESET") == 0) {
                    if (std::isfinite(v)) fVersion = v;
                } else if (std::strcmp(sCle, "NUM_PRESET_MATRICE") == 0) {
                    // The two preset numbers are clamped to 0..100000 by EntierBorne.
                    p.iNumPresetMatrice = CSyntaxeRecords::EntierBorne(v, 0, 100000);
                } else if (std::strcmp(sCle, "NUM_PRESET_SEQUENCER") == 0) {
                    p.iNumPresetSequencer = CSyntaxeRecords::EntierBorne(v, 0, 100000);
                } else if (std::strcmp(sCle, "GLOBAL_TUNE") == 0) {
                    // Written straight into its Float field rather than through AffecteParametre,
                    // and only when such a field exists.
                    if (float* pTune = ChampCle(table, "GLOBAL_TUNE"); pTune != nullptr && std::isfinite(v)) *pTune = v;
                } else {
                    // 1 is passed as the GUI-follow flag.
                    CFichierValeurs::AffecteParametre(&table, sCle, v, 1);
                }
            }
            if (r == 1) break;
        }
        if (std::feof(f)) break;
    }
}

int CFichiersReglages::LectureFichierDefaut(const std::string& sDossier, CServicesPresetsAnnexes& annexes) {
    // A folder longer than 200 characters is refused, like an empty one.
    if (sDossier.empty() || sDossier.size() > 200) return 0;
    // Reset before the file is opened, so a missing file leaves factory values, and any key the
    // file lacks keeps its factory value.
    annexes.InitValeurDefaut();
    std::FILE* f = CSyntaxeRecords::OuvreLecture(sDossier + kNomDefaut);
    if (f == nullptr) return 0;
    LitDefaut(f, annexes.TableDefaut());
    std::fclose(f);
    return 1;
}

int CFichiersReglages::EcritureFichierDefaut(const std::string& sDossier, const ParamProgramme_3_0& table,
                                             CServicesPresets& services) {
    if (sDossier.empty()) return 1;
    return CEcritureSure::Ecrit(sDossier + kNomDefaut, RenduDefaut(table, services)) == CEcritureSure::kReussi ? 0 : 1;
}

// ---- "ControlMIDI" ----

std::string CFichiersReglages::RenduMIDI(const int (&iControleurs)[kNbParametresMidi]) {
    std::string s;
    char sLigne[48];
    for (int i = 0; i < kNbParametresMidi; ++i) {
        // For example, parameter 5 bound to controller 64 gives "PARAM5#64#", and an unbound one
        // gives "PARAM5#-1#".
        std::snprintf(sLigne, sizeof sLigne, "PARAM%d#%d#\n", i, iControleurs[i]);
        s += sLigne;
    }
    return s;
}

void CFichiersReglages::LitMIDI(std::FILE* f, int (&iControleurs)[kNbParametresMidi]) {
    for (int& c : iControleurs) c = -1;
    char sCle[CSyntaxeRecords::kTailleTampon], sValeur[CSyntaxeRecords::kTailleTampon];
    while (CSyntaxeRecords::LectureChaine(f, sCle) == 0) {
        // A token without the "PARAM" prefix is skipped without reading a value.
        if (std::strncmp(sCle, "PARAM", 5) != 0) continue;
        const int r = CSyntaxeRecords::LectureChaine(f, sValeur);
        const char* sIndex = sCle + 5;
        // "PARAM-1", "PARAM12x" and a bare "PARAM" are all refused. Only the digits after the
        // prefix count as the index.
        if (EstEntier(sIndex) && sIndex[0] != '-' && EstEntier(sValeur)) {
            const int p = CSyntaxeRecords::EntierDepuisTexte(sIndex);
            const int c = CSyntaxeRecords::EntierDepuisTexte(sValeur);
            // With repeated records, the last valid one wins.
            if (p >= 0 && p < kNbParametresMidi && c >= -1 && c <= kControleurMax) iControleurs[p] = c;
        }
        if (r == 1) break;
    }
}

void CFichiersReglages::LectureFichierMIDI(const std::string& sDossier, CServicesPresetsAnnexes& annexes,
                                           int (&iControleurs)[kNbParametresMidi]) {
    // Reset before opening, so a missing or unreadable file leaves every parameter at -1.
    for (int& c : iControleurs) c = -1;
    std::FILE* f = sDossier.empty() ? nullptr : CSyntaxeRecords::OuvreLecture(sDossier + kNomMidi);
    if (f != nullptr) {
        LitMIDI(f, iControleurs);
        std::fclose(f);
    }
    // Earlier bindings are cleared before the parsed ones are applied.
    annexes.DeAllocationControlMIDI();
    // In index order: a controller that holds 16 parameters takes no more.
    for (int p = 0; p < kNbParametresMidi; ++p)
        if (iControleurs[p] >= 0) annexes.SetControlMidi(p, iControleurs[p]);
}

int CFichiersReglages::EcritureFichierMIDI(const std::string& sDossier, const int (&iControleurs)[kNbParametresMidi]) {
    if (sDossier.empty()) return 1;
    return CEcritureSure::Ecrit(sDossier + kNomMidi, RenduMIDI(iControleurs)) == CEcritureSure::kReussi ? 0 : 1;
}

void CFichiersReglages::FusionneMIDI(int (&tFichier)[kNbParametresMidi], const int (&iControleurs)[kNbParametresMidi],
                                     const bool (&bChange)[kNbParametresMidi]) {
    for (int p = 0; p < kNbParametresMidi; ++p)
        if (bChange[p] && iControleurs[p] >= -1 && iControleurs[p] <= kControleurMax) tFichier[p] = iControleurs[p];
}

int CFichiersReglages::FusionFichierMIDI(const std::string& sDossier, const int (&iControleurs)[kNbParametresMidi],
                                         const bool (&bChange)[kNbParametresMidi]) {
    if (sDossier.empty()) return 1;
    const std::string sChemin = sDossier + kNomMidi;
    // Cleared so that the ENOENT test reflects this open only. Any other open failure falls
    // through and counts as an empty file.
    errno = 0;
    std::FILE* f = CSyntaxeRecords::OuvreLecture(sChemin);
    if (f == nullptr && errno == ENOENT) return EcritureFichierMIDI(sDossier, iControleurs);
    bool bChangee = false;
    // True when at least one parameter is marked changed.
    for (bool b : bChange) bChangee = bChangee || b;
    if (!bChangee) {
        if (f != nullptr) std::fclose(f);
        return 0;
    }
    int tFichier[kNbParametresMidi];
    for (int& c : tFichier) c = -1;
    if (f != nullptr) {
        LitMIDI(f, tFichier);
        std::fclose(f);
    }
    FusionneMIDI(tFichier, iControleurs, bChange);
    return CEcritureSure::Ecrit(sChemin, RenduMIDI(tFichier)) == CEcritureSure::kReussi ? 0 : 1;
}

// ---- The three together ----

int CFichiersReglages::EcritureReglages(const std::string& sDossier, const ZoneChunk_3_0& z,
                                        const ParamProgramme_3_0& table, CServicesPresets& services,
                                        const int (&iControleurs)[kNbParametresMidi]) {
    if (sDossier.empty()) return 1;
    constexpr int kNbFichiers = 3;
    std::vector<CJournalEcriture::stFichier> fichiers(kNbFichiers);
    fichiers[0].sNom = kNomOptions;
    fichiers[0].sContenu = RenduOptions(z);
    fichiers[1].sNom = kNomDefaut;
    fichiers[1].sContenu = RenduDefaut(table, services);
    fichiers[2].sNom = kNomMidi;
    fichiers[2].sContenu = RenduMIDI(iControleurs);
    // Every temporary whole on disk before anything is published: a failure
    // there leaves the three old files as they were.
    CEcritureSure ecritures[kNbFichiers];
    for (int i = 0; i < kNbFichiers; ++i) {
        const std::string& c = fichiers[static_cast<std::size_t>(i)].sContenu;
        if (ecritures[i].Prepare(sDossier + fichiers[static_cast<std::size_t>(i)].sNom, c.data(), c.size()) !=
            CEcritureSure::kReussi)
            return 1;
    }
    CJournalEcriture j;
    // The journal is opened only after all three temporaries are whole on disk.
    if (j.Ouvre(sDossier, fichiers) != 0) return 1;
    for (CEcritureSure& e : ecritures)
        if (e.Publie() != CEcritureSure::kReussi) {
            j.Retablit();
            return 1;
        }
    // The journal is validated only after all three are published.
    j.Valide();
    CEcritureSure::PointArret();
    return 0;
}
