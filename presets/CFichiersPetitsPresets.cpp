/*
 * Builds and reads the matrix and sequencer preset files, whose records have the form
 * "!KEY#value#". Rendering adds records to one string through stTampon: first the version, then
 * blocks, each a count record followed by one numbered record per value. Reading goes through
 * LitEnregistrements, which keeps track of the version record and passes each other key to a
 * lambda. That lambda picks the matching CFichierValeurs updater. RenduSequenceur writes its
 * settings before calling ParamVersNbrClock, because that call changes the program's clock value.
 */
#include "presets/CFichiersPetitsPresets.h"

#include <algorithm>
#include <cstring>

#include "presets/CFichierValeurs.h"
#include "presets/CServicesPresets.h"
#include "presets/CSyntaxeRecords.h"
#include "presets/ChampsProgramme.h"

namespace {

// Parameter index of the event count setting, the same index that heads sIndexReglagesSequenceur.
constexpr int kIndexNbrClock = 131;

// The record loop of a small preset's value file: the version record is
// kept, every other key goes to fTraite(sCle, fVersion) with the version
// read so far; the loop ends with the keys or at the end of the file.
template <class tTraite>
void LitEnregistrements(std::FILE* f, tTraite fTraite) {
    // A file with no version record before a key is read as version 1.0.
    float fVersion = 1.0f;
    char sCle[CSyntaxeRecords::kTailleTampon];
    while (CSyntaxeRecords::LectureChaine(f, sCle) == 0) {
        if (std::strcmp(sCle, "VERSION_PRESET") == 0) {
            float v = 1.0f;
            CSyntaxeRecords::LectureFloat(f, &v);
            fVersion = v;
        } else {
            fTraite(static_cast<const char*>(sCle), fVersion);
        }
        // Checked after every record, so a value read that reaches the end of the file ends the
        // loop before another key read is tried.
        if (std::feof(f)) break;
    }
}

// Gathers rendered records in s. sNombre and sLigne are scratch buffers reused for each record,
// and snprintf cuts any line longer than 159 characters.
struct stTampon {
    std::string s;
    char sNombre[40];
    char sLigne[160];
    void Float(const char* sCle, float f) {
        CSyntaxeRecords::FormateE(sNombre, sizeof sNombre, f);
        std::snprintf(sLigne, sizeof sLigne, "!%s#%s#\n", sCle, sNombre);
        s += sLigne;
    }
    // Writes n + 1 records. For example, Bloc("X", p, 2) gives "!X#2#", then "!X0#…#" and
    // "!X1#…#".
    void Bloc(const char* sCle, const float* p, int n) {
        std::snprintf(sLigne, sizeof sLigne, "!%s#%d#\n", sCle, n);
        s += sLigne;
        for (int i = 0; i < n; ++i) {
            CSyntaxeRecords::FormateE(sNombre, sizeof sNombre, p[i]);
            std::snprintf(sLigne, sizeof sLigne, "!%s%d#%s#\n", sCle, i, sNombre);
            s += sLigne;
        }
    }
};

}  // namespace

// "SEQ_NRB_CLOCK", "SEQ_PAS_PAS", "SEQ_REVERSE", "SEQ_TRIPHONIQUE",
// "SEQ_SYNCHRO_TEMPO", "SEQ_RANGE_A".."F", "SEQ_SLEW_A", "C", "E",
// "SEQ_CLOCK_RATE", "SEQ_SUSTAIN_TIME1".."3": also the order in which a load
// applies them again.
const int CFichiersPetitsPresets::sIndexReglagesSequenceur[kNbReglagesSequenceur] = {
    131, 130, 133, 134, 135, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91};

std::string CFichiersPetitsPresets::RenduInformation(const char* sNom, int iNumero) {
    char s[160];
    // "%.63s" cuts the name to 63 characters, and "%.4d" pads the number to four digits, so 7
    // becomes "0007".
    std::snprintf(s, sizeof s, "!NOM_PRESET#%.63s#\n!USINE#%.2d#\n!NUMERO_PRESET#%.4d#\n", sNom, iNumero == 0 ? 1 : 0,
                  iNumero);
    return s;
}

// 1 version record, 257 + 226 + 13 block records: 497 in all, matching kRecordsMatrice.
std::string CFichiersPetitsPresets::RenduMatrice(const ParamProgramme_3_0& programme) {
    const stMatricesFormat2& m = programme.mParametres.zMatrices.m2;
    stTampon t;
    t.s.reserve(24 * 1024);
    t.Float("VERSION_PRESET", CFichierValeurs::kVersionEcrite);
    t.Bloc("MATRICE_SWITCH", m.fSwitch, 256);
    t.Bloc("MATRICE_SWITCH_SUP", m.fSwitchSup, 225);
    t.Bloc("MATRICE_SWITCH_TRIGG", m.fSwitchTrigg, 12);
    return t.s;
}

std::string CFichiersPetitsPresets::RenduSequenceur(ParamProgramme_3_0& programme, CServicesPresets& services) {
    ParamProgramme_1_0_Old& p = programme.mParametres;
    stTampon t;
    t.s.reserve(48 * 1024);
    t.Float("VERSION_PRESET", CFichierValeurs::kVersionEcrite);
    t.Bloc("MATRICE_SWITCH_SEQ_SUP", p.zMatrices.m2.fSwitchSeqSup, 66);
    t.Bloc("MATRICE_SWITCH_SEQ_TRIGG", p.zMatrices.m2.fSwitchSeqTrigg, 42);
    for (int iIndex : sIndexReglagesSequenceur) {
        char sCle[CSyntaxeRecords::kTailleTampon + 32];
        float v = 0.0f;
        // A setting is written only when GetNomParametre answers 1, so a setting with no name is
        // left out of the file.
        if (CFichierValeurs::GetNomParametre(&programme, sCle, &v, iIndex) == 1) t.Float(sCle, v);
    }
    // The "SEQ_NRB_CLOCK" record is written with the value before this call
    // snaps it to its event count.
    float* pNbrClock = reinterpret_cast<float*>(reinterpret_cast<unsigned char*>(&programme) +
                                                sChampsProgramme[ChampParIndex(kIndexNbrClock)].iOffset);
    // The event count is capped at kNbPasSequenceur before it sets how many values each row
    // writes.
    const int n = std::min(services.ParamVersNbrClock(pNbrClock), kNbPasSequenceur);
    std::snprintf(t.sLigne, sizeof t.sLigne, "!SEQUENCEUR#%d#\n", n);
    t.s += t.sLigne;
    for (int l = 0; l < kNbLignesSequenceur; ++l)
        for (int i = 0; i < n; ++i) {
            CSyntaxeRecords::FormateE(t.sNombre, sizeof t.sNombre, p.fSequenceur[l][i]);
            // The same keys "SEQUENCEUR0"… repeat for every row, so a row is known only by its
            // position in the file.
            std::snprintf(t.sLigne, sizeof t.sLigne, "!SEQUENCEUR%d#%s#\n", i, t.sNombre);
            t.s += t.sLigne;
        }
    return t.s;
}

void CFichiersPetitsPresets::LitMatrice(std::FILE* f, ParamProgramme_3_0& programme) {
    stMatricesFormat2& m = programme.mParametres.zMatrices.m2;
    LitEnregistrements(f, [&](const char* sCle, float fVersion) {
        if (std::strcmp(sCle, "MATRICE_SWITCH") == 0) {
            CFichierValeurs::MajMatrice(f, m.fSwitch, fVersion, CFichierValeurs::kVersionEcrite);
        } else if (std::strcmp(sCle, "MATRICE_SWITCH_SUP") == 0) {
            CFichierValeurs::MajMatriceSup(f, m.fSwitchSup, fVersion, CFichierValeurs::kVersionEcrite);
        } else if (std::strcmp(sCle, "MATRICE_SWITCH_TRIGG") == 0) {
            CFichierValeurs::MajMatriceTrigg(f, m.fSwitchTrigg, fVersion, CFichierValeurs::kVersionEcrite);
        }
        // Any other key is passed over without reading a value.
    });
}

void CFichiersPetitsPresets::LitSequenceur(std::FILE* f, ParamProgramme_3_0& programme, int bGuiSuitPreset) {
    stMatricesFormat2& m = programme.mParametres.zMatrices.m2;
    LitEnregistrements(f, [&](const char* sCle, float fVersion) {
        if (std::strcmp(sCle, "SEQUENCEUR") == 0) {
            CFichierValeurs::MajSequenceur(f, &programme);
        } else if (std::strcmp(sCle, "MATRICE_SWITCH_SEQ_SUP") == 0) {
            CFichierValeurs::MajMatriceSeq(f, m.fSwitchSeqSup, fVersion, CFichierValeurs::kVersionEcrite);
        } else if (std::strcmp(sCle, "MATRICE_SWITCH_SEQ_TRIGG") == 0) {
            CFichierValeurs::MajMatriceSeqTrigg(f, m.fSwitchSeqTrigg, fVersion, CFichierValeurs::kVersionEcrite);
        } else {
            // A sequencer setting's key: its one value is read and given to AffecteParametre with
            // the caller's GUI-follow flag.
            float v = 0.0f;
            CSyntaxeRecords::LectureFloat(f, &v);
            CFichierValeurs::AffecteParametre(&programme, sCle, v, bGuiSuitPreset);
        }
    });
}
