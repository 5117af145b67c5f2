#include "plugin/defauts/CValeursDefaut.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "presets/CConversionChunk.h"
#include "presets/CFichierValeurs.h"
#include "presets/CSyntaxeRecords.h"
#include "presets/FloatsParIndex.h"
#include "plugin/ValeursProgramme.h"

// Factory values by parameter index. Every index that stores a program float
// appears once (a test walks the index table against this list).
const CValeursDefaut::stPlage CValeursDefaut::sValeursUsine[] = {
    // 0.5
    {0, 16, 0.5f}, {33, 34, 0.5f}, {37, 38, 0.5f}, {41, 41, 0.5f}, {46, 64, 0.5f}, {66, 68, 0.5f},
    {70, 84, 0.5f}, {88, 88, 0.5f}, {92, 98, 0.5f}, {100, 106, 0.5f}, {120, 123, 0.5f}, {131, 131, 0.5f},
    {140, 145, 0.5f}, {173, 173, 0.5f},
    // 0
    {18, 18, 0.0f}, {24, 24, 0.0f}, {29, 29, 0.0f}, {35, 36, 0.0f}, {40, 40, 0.0f}, {42, 42, 0.0f},
    {65, 65, 0.0f}, {85, 87, 0.0f}, {89, 91, 0.0f}, {99, 99, 0.0f}, {111, 119, 0.0f}, {124, 130, 0.0f},
    {146, 151, 0.0f}, {154, 159, 0.0f}, {166, 166, 0.0f}, {175, 175, 0.0f}, {190, 191, 0.0f}, {290, 290, 0.0f},
    // 1
    {20, 20, 1.0f}, {26, 26, 1.0f}, {31, 31, 1.0f}, {107, 107, 1.0f}, {132, 135, 1.0f}, {167, 172, 1.0f},
    {174, 174, 1.0f},
    // 0.2
    {19, 19, 0.2f}, {21, 22, 0.2f}, {25, 25, 0.2f}, {27, 27, 0.2f}, {30, 30, 0.2f}, {32, 32, 0.2f},
    {39, 39, 0.2f}, {43, 45, 0.2f},
    // 0.05
    {17, 17, 0.05f}, {23, 23, 0.05f}, {28, 28, 0.05f},
    // 0.6: the three range switches
    {108, 110, 0.6f},
    // 0.1
    {69, 69, 0.1f},
    // A plain number: eight voices (polyphony 7 stands for 8)
    {176, 176, 7.0f},
};
const int CValeursDefaut::kNbPlages = static_cast<int>(sizeof sValeursUsine / sizeof sValeursUsine[0]);

namespace {

// Program floats that no index addresses, by their place in the program:
// bytes 24, 48, 256 (parameter floats 6, 12, 64), 8828 (view float 12) and 9180.
constexpr int kFloatSansIndex24 = 6;
constexpr int kFloatSansIndex48 = 12;
constexpr int kFloatSansIndex256 = 64;
constexpr int kVueSansIndex8828 = 12;

ParamProgramme_3_0& Courant(ZoneChunk_3_0& z) { return z.fSelecteurAB >= 0.5f ? z.mProgrammeB : z.mProgrammeA; }

}  // namespace

void CValeursDefaut::RemplitUsine(ParamProgramme_3_0& table) {
    std::memset(&table, 0, sizeof table);
    for (const stPlage& p : sValeursUsine)
        for (int i = p.iPremier; i <= p.iDernier; ++i)
            if (float* f = FloatParIndex(table, i)) *f = p.fValeur;
    ParamProgramme_1_0_Old& t = table.mParametres;
    t.fParametres[kFloatSansIndex24] = 0.0f;
    t.fParametres[kFloatSansIndex48] = 0.0f;
    t.fParametres[kFloatSansIndex256] = 0.5f;
    t.fVue[kVueSansIndex8828] = 0.5f;
    t.fReserve9180 = 0.0f;
    // Matrices and sequencer rows stay zero from the fill above.
}

void CValeursDefaut::InitValeurDefaut() {
    std::lock_guard<CVerrouTenu<std::mutex>> v(mVerrou);
    RemplitUsine(mTable);
}

void CValeursDefaut::Remplace(const ParamProgramme_3_0& t) {
    std::lock_guard<CVerrouTenu<std::mutex>> v(mVerrou);
    // Word by word as relaxed atomics: the engine's owner reads entries
    // without the lock (GetValeurDefaut).
    static_assert(sizeof mTable % sizeof(unsigned) == 0, "words of the table");
    unsigned* d = reinterpret_cast<unsigned*>(&mTable);
    const unsigned* s = reinterpret_cast<const unsigned*>(&t);
    for (std::size_t i = 0; i < sizeof mTable / sizeof(unsigned); ++i) __atomic_store_n(d + i, s[i], __ATOMIC_RELAXED);
}

void CValeursDefaut::Copie(ParamProgramme_3_0& t) const {
    std::lock_guard<CVerrouTenu<std::mutex>> v(mVerrou);
    std::memcpy(&t, &mTable, sizeof mTable);
}

bool CValeursDefaut::AEntree(int iIndex) const {
    if (iIndex == kIndexPitchBend || iIndex == KEYB_HOLD || (iIndex >= SEQ_VALUE_A && iIndex <= SEQ_VALUE_F)) return true;
    // The indices with a scalar preset key (the value files' key table).
    char sCle[CSyntaxeRecords::kTailleTampon];
    float fIgnore = 0.0f;
    return CFichierValeurs::GetNomParametre(&mTable, sCle, &fIgnore, iIndex) == 1;
}

float CValeursDefaut::GetValeurDefaut(int iIndex) const {
    if (!AEntree(iIndex)) return 0.0f;
    const float* f = FloatParIndex(mTable, iIndex);
    if (f == nullptr) return 0.0f;
    float v;
    __atomic_load(f, &v, __ATOMIC_RELAXED);
    return v;
}

float CValeursDefaut::LitValeurDefaut(int iIndex) const {
    std::lock_guard<CVerrouTenu<std::mutex>> v(mVerrou);
    return GetValeurDefaut(iIndex);
}

bool CValeursDefaut::SetValeurDefaut(int iIndex, float fValeur) {
    std::lock_guard<CVerrouTenu<std::mutex>> v(mVerrou);
    if (iIndex == kIndexPitchBend || !AEntree(iIndex)) return false;
    float* f = FloatParIndex(mTable, iIndex);
    if (f == nullptr) return false;
    __atomic_store(f, &fValeur, __ATOMIC_RELAXED);
    return true;
}

void CValeursDefaut::CopieFloatsSansIndex(ParamProgramme_1_0_Old& d, const ParamProgramme_1_0_Old& s) {
    d.fParametres[kFloatSansIndex24] = s.fParametres[kFloatSansIndex24];
    d.fParametres[kFloatSansIndex48] = s.fParametres[kFloatSansIndex48];
    d.fParametres[kFloatSansIndex256] = s.fParametres[kFloatSansIndex256];
    d.fVue[kVueSansIndex8828] = s.fVue[kVueSansIndex8828];
    d.fReserve9180 = s.fReserve9180;
}

void CValeursDefaut::CopieMatricesEtSequenceur(ParamProgramme_1_0_Old& d, const ParamProgramme_1_0_Old& s) {
    const stMatricesFormat2& ms = s.zMatrices.m2;
    stMatricesFormat2& md = d.zMatrices.m2;
    std::memcpy(md.fSwitch, ms.fSwitch, sizeof md.fSwitch);
    std::memcpy(md.fSwitchSup, ms.fSwitchSup, sizeof md.fSwitchSup);
    std::memcpy(md.fSwitchTrigg, ms.fSwitchTrigg, sizeof md.fSwitchTrigg);
    std::memcpy(md.fSwitchSeqSup, ms.fSwitchSeqSup, sizeof md.fSwitchSeqSup);
    std::memcpy(md.fSwitchSeqTrigg, ms.fSwitchSeqTrigg, sizeof md.fSwitchSeqTrigg);
    std::memcpy(md.fMenuSource, ms.fMenuSource, sizeof md.fMenuSource);
    std::memcpy(md.fMenuDestination, ms.fMenuDestination, sizeof md.fMenuDestination);
    std::memcpy(d.fSequenceur, s.fSequenceur, sizeof d.fSequenceur);
}

void CValeursDefaut::MiseAJourTableValeurDefaut(const ParamProgramme_3_0& programme) {
    std::lock_guard<CVerrouTenu<std::mutex>> v(mVerrou);
    for (int i = 0; i <= kIndexMaxFloat; ++i) {
        if (i == kIndexPitchBend) continue;  // the table keeps its own
        const float* s = FloatParIndex(programme, i);
        float* d = FloatParIndex(mTable, i);
        if (s != nullptr && d != nullptr) *d = *s;
    }
    for (int i = SEQ_VALUE_A; i <= SEQ_VALUE_F; ++i) *FloatParIndex(mTable, i) = 0.5f;
    CopieFloatsSansIndex(mTable.mParametres, programme.mParametres);
    CopieMatricesEtSequenceur(mTable.mParametres, programme.mParametres);
}

void CValeursDefaut::NomProgrammeDefaut(char (&sNom)[32], int iNumInstance, int iProgramme) {
    // Only the name and its terminator are written; the rest of the field stays.
    char s[32];
    std::snprintf(s, sizeof s, "%s%.6d%c", kNomProduit, iNumInstance, iProgramme == 0 ? 'A' : 'B');
    std::memcpy(sNom, s, std::strlen(s) + 1);
}

void CValeursDefaut::InfoDefaut(InfoPreset& info) {
    // Built aside, then stored into the block word by word as relaxed
    // atomics: the panel reads the program's information (its factory flag,
    // its number) without waiting for a load that resets it.
    InfoPreset d{};
    std::memcpy(&d, &info, sizeof d);
    for (char* champ : {d.sNomPreset, d.sNomBanque, d.sNomAuteur, d.sNomProjet, d.sNomGenre, d.sNomType,
                        d.sNomFeeling})
        EcritTexteChamp(reinterpret_cast<unsigned char*>(champ), 64, kTexteInfoDefaut);
    EcritTexteChamp(reinterpret_cast<unsigned char*>(d.sDateCreation), 16, kTexteInfoDefaut);
    EcritTexteChamp(reinterpret_cast<unsigned char*>(d.sDateModification), 16, kTexteInfoDefaut);
    d.iIdentite = 0;
    d.iUsine = 0;
    d.iNumeroPreset = 0;
    valeurs::EcritMots(&info, &d, sizeof d);
}

void CValeursDefaut::PresetDefault(ZoneChunk_3_0& z, int iNumInstance, int iGuiSuitPreset) const {
    std::lock_guard<CVerrouTenu<std::mutex>> v(mVerrou);
    ParamProgramme_3_0& prog = Courant(z);
    ParamProgramme_1_0_Old& p = prog.mParametres;
    // The name, marks, numbers and values another thread reads without
    // the program gate (the host's program name, the panel's idle, the
    // parameter reads) are stored as relaxed atomic words.
    char sNom[sizeof p.sNomProgramme];
    std::memcpy(sNom, p.sNomProgramme, sizeof sNom);
    NomProgrammeDefaut(sNom, iNumInstance, &prog == &z.mProgrammeA ? 0 : 1);
    valeurs::EcritMots(p.sNomProgramme, sNom, sizeof sNom);
    // Marks cleared without the rule: the start of a load, a new program or
    // the instance's first programs, each of which sets them once its
    // values are in.
    for (int* pEntier : {&p.iModifie, &p.iModifieAffiche, &p.iNumPresetMatrice, &p.iModifieMatrice,
                         &p.iModifieMatriceAffiche, &p.iNumPresetSequencer})
        __atomic_store_n(pEntier, 0, __ATOMIC_RELAXED);
    for (int i = 0; i <= kIndexMaxFloat; ++i) {
        if (i == kIndexGlobalTune) continue;
        if (i == kIndexSelectAffichage && iGuiSuitPreset == 0) continue;
        float* d = FloatParIndex(prog, i);
        const float* s = FloatParIndex(mTable, i);
        if (d != nullptr && s != nullptr) valeurs::Ecrit(*d, *s);
    }
    CopieFloatsSansIndex(p, mTable.mParametres);
    CopieMatricesEtSequenceur(p, mTable.mParametres);
    std::memset(p.zMatrices.m2.fReserve, 0, sizeof p.zMatrices.m2.fReserve);
}

void CValeursDefaut::InitTotalePresetDefault(ZoneChunk_3_0& z, int iResetTuning, int iNumInstance,
                                             int iGuiSuitPreset) {
    z.fSelectionGroupe2 = 0.0f;  // 189
    z.fSelectionGroupe1 = 1.0f;  // 188
    z.fVersion = 3.0f;
    z.fFormatMatrices = 3.0f;
    InitValeurDefaut();
    InfoDefaut(z.mProgrammeA.mInfo);
    InfoDefaut(z.mProgrammeB.mInfo);
    // The selector is read without the gate by whoever takes the current
    // program: stored as a relaxed atomic.
    valeurs::Ecrit(z.fSelecteurAB, 1.0f);
    PresetDefault(z, iNumInstance, iGuiSuitPreset);
    valeurs::Ecrit(z.fSelecteurAB, 0.0f);
    PresetDefault(z, iNumInstance, iGuiSuitPreset);
    if (iResetTuning != 0) {
        valeurs::Ecrit(*FloatParIndex(z.mProgrammeA, kIndexGlobalTune), 0.5f);
        valeurs::Ecrit(*FloatParIndex(z.mProgrammeB, kIndexGlobalTune), 0.5f);
    }
}

void CValeursDefaut::InitBloc(ZoneChunk_3_0& z) {
    std::memset(&z, 0, sizeof z);
    z.fGainOutOn = 0.0f;
    z.fIncrWheel = 0.0f;
    z.fPopUpActive = 1.0f;
    z.fNomPopUpActive = 1.0f;
    z.fPopUpSwitchActive = 1.0f;
    z.fGuiFollowPreset = 1.0f;
    z.fFreqAsBpm = 0.0f;
    z.fRafraichissementVumetre = 0.0f;
}

void CValeursDefaut::CopieMatrice(float* pDest, const float* pSource, std::size_t iOctets) const {
    std::lock_guard<CVerrouTenu<std::mutex>> v(mVerrou);
    std::memcpy(pDest, pSource, iOctets);
}

void CValeursDefaut::DefaultMatriceSwitch(float* c) const {
    const stMatricesFormat2& m = mTable.mParametres.zMatrices.m2;
    CopieMatrice(c, m.fSwitch, sizeof m.fSwitch);
}
void CValeursDefaut::DefaultMatriceSwitchSup(float* c) const {
    const stMatricesFormat2& m = mTable.mParametres.zMatrices.m2;
    CopieMatrice(c, m.fSwitchSup, sizeof m.fSwitchSup);
}
void CValeursDefaut::DefaultMatriceSwitchTrigg(float* c) const {
    const stMatricesFormat2& m = mTable.mParametres.zMatrices.m2;
    CopieMatrice(c, m.fSwitchTrigg, sizeof m.fSwitchTrigg);
}
void CValeursDefaut::DefaultMatriceSwitchSeqSup(float* c) const {
    const stMatricesFormat2& m = mTable.mParametres.zMatrices.m2;
    CopieMatrice(c, m.fSwitchSeqSup, sizeof m.fSwitchSeqSup);
}
void CValeursDefaut::DefaultMatriceSwitchSeqTrigg(float* c) const {
    const stMatricesFormat2& m = mTable.mParametres.zMatrices.m2;
    CopieMatrice(c, m.fSwitchSeqTrigg, sizeof m.fSwitchSeqTrigg);
}
void CValeursDefaut::DefaultSequencer(float* const pLignes[kNbLignesSequenceur]) const {
    std::lock_guard<CVerrouTenu<std::mutex>> v(mVerrou);
    for (int r = 0; r < kNbLignesSequenceur; ++r)
        std::memcpy(pLignes[r], mTable.mParametres.fSequenceur[r], sizeof mTable.mParametres.fSequenceur[r]);
}
