#include "plugin/CBibliothequeProvisoire.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "plugin/CTableParametres.h"
#include "presets/CConversionChunk.h"

namespace {

// Creates a folder and its missing parents; true when it exists afterwards.
bool CreeChemin(const std::string& sChemin) {
    std::string s;
    for (std::size_t i = 0; i < sChemin.size(); ++i) {
        s += sChemin[i];
        if ((sChemin[i] == '/' && i > 0) || i + 1 == sChemin.size()) {
            if (mkdir(s.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
    }
    struct stat st;
    return stat(sChemin.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The built-in preset 0: oscillator 1's sine through the amplifier onto both
// outputs, envelope 1 in ADSR form started and held by the keyboard, the
// keyboard's key pitch onto oscillator 1's pitch. Matrix cells are
// row x columns + column.
struct stValeur {
    int iIndex;
    float fValeur;
};
constexpr stValeur kValeursUsine0[] = {
    {0, 0.0f},    // oscillator 1 coarse tune one octave down: A4 at 440 Hz in range "+1 oct."
    {2, 0.8f},    // oscillator 1 sine level
    {3, 0.0f},    // oscillator 1 saw level
    {111, 1.0f},  // envelope 1: ADSR
    {17, 0.1f},   // attack 1 ms
    {18, 0.3f},   // decay 5 ms
    {19, 1.0f},   // sustain 1
    {20, 0.2f},   // release 10 ms
    {21, 0.5f},   // amplifier output level 0.5
    {22, 1.0f},   // envelope 1 level 1
    {66, 0.0f},   // no detune
};
struct stPin {
    int iMatrice, iLigne, iColonne;
    float fValeur;
};
constexpr stPin kPinsUsine0[] = {
    {0, 0, 3, 1.0f},   // oscillator 1 sine -> amplifier signal
    {0, 11, 1, 1.0f},  // amplifier -> output channel 1
    {0, 11, 2, 1.0f},  // amplifier -> output channel 2
    {2, 0, 0, 1.0f},   // keyboard trigger -> envelope 1 start
    {2, 1, 0, 1.0f},   // keyboard gate -> envelope 1 gate
    {1, 8, 3, 1.0f},   // key pitch 1 -> oscillator 1 pitch (48 semitones per unit x 1/48 per semitone)
};
constexpr int kColonnes[5] = {16, 15, 4, 11, 7};

}  // namespace

int CBibliothequeProvisoire::LectureRepertoireInstall() {
    std::string sRacine;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (xdg != nullptr && xdg[0] == '/')
        sRacine = xdg;
    else if (home != nullptr && home[0] == '/')
        sRacine = std::string(home) + "/.config";
    if (sRacine.empty()) {
        sUtilisateur.clear();
        return 0;
    }
    const std::string s = sRacine + "/VORA-lab/VORA 3/User/";
    sUtilisateur = CreeChemin(s) ? s : std::string();
    return 1;
}

void CBibliothequeProvisoire::InitImageDisquePresets() {
    iTailleCatalogue = sUtilisateur.empty() ? 0 : 1;
}

void CBibliothequeProvisoire::MiseAJourIndexCourant(int iNumero) {
    const bool bPresent = iNumero == 0 && iTailleCatalogue > 0;
    for (int& i : iPlace) i = bPresent ? 0 : -1;
}

void CBibliothequeProvisoire::ProgrammeUsine0(ParamProgramme_3_0& prog) {
    for (const stValeur& v : kValeursUsine0)
        if (float* f = CTableParametres::AdresseValeur(prog, v.iIndex)) *f = v.fValeur;
    stMatricesFormat2& m = prog.mParametres.zMatrices.m2;
    float* tMatrices[5] = {m.fSwitch, m.fSwitchSup, m.fSwitchTrigg, m.fSwitchSeqSup, m.fSwitchSeqTrigg};
    for (const stPin& p : kPinsUsine0) tMatrices[p.iMatrice][p.iLigne * kColonnes[p.iMatrice] + p.iColonne] = p.fValeur;
    InfoPreset& info = prog.mInfo;
    EcritTexteChamp(reinterpret_cast<unsigned char*>(info.sNomPreset), 64, "Init");
    EcritTexteChamp(reinterpret_cast<unsigned char*>(info.sNomBanque), 64, "Factory");
    info.iUsine = 1;
    info.iNumeroPreset = 0;
}

int CBibliothequeProvisoire::LecturePreset(int iNumero) {
    mServices.SetChargementProgramme(1);
    if (iNumero != 0 || iTailleCatalogue == 0) {
        mServices.SetChargementProgramme(0);
        return 1;
    }
    mServices.PresetDefault();
    ParamProgramme_3_0& prog = mServices.ProgrammeCourant();
    ProgrammeUsine0(prog);
    mServices.SetNumeroProgrammeCourant(-1);
    mServices.SetAppelDirect(1);
    mServices.SetReprogrammation(1);
    prog.mParametres.iModifie = 0;
    prog.mParametres.iModifieAffiche = 0;
    mServices.setProgram(0);
    return 0;
}

char* CBibliothequeProvisoire::ChangeTexte(int i, const char* s) {
    std::snprintf(sTextes[i], sizeof sTextes[i], "%s", s != nullptr ? s : "");
    return sTextes[i];
}

int CBibliothequeProvisoire::RechercheNumeroEnCours() { return 0; }

int CBibliothequeProvisoire::RetourneGroupeCourant(int iNiveau) const { return iNiveau == 8 ? iPlace[1] : iPlace[0]; }

void CBibliothequeProvisoire::ChangeGroupePreset(int s, int t, int p) {
    (void)s;
    (void)t;
    if (iTailleCatalogue == 0) return;
    // One preset: every position wraps around to it.
    LecturePreset(p % iTailleCatalogue);
}
