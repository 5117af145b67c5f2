// The preset browser's display items (202..205, 208..225) as the panel reads
// them through ParamToValue, on a small catalogue: the factory preset and a
// user preset with every information text set, in two groups of the browser
// tree, with the program's modified marks.

#include <gtest/gtest.h>

#include <string>

#include "TestCViv3Essai.h"
#include "presets/CFichierInformation.h"

namespace {

struct stLigne {
    int iIndex;
    const char* sTexte;
};

void VerifieLignes(CViv3& p, std::initializer_list<stLigne> lignes, const char* sCas) {
    for (const stLigne& l : lignes) EXPECT_STREQ(p.ParamToValue(l.iIndex), l.sTexte) << sCas << ", index " << l.iIndex;
}

}  // namespace

TEST(TextesNavigateur, ChaqueLigneDuNavigateurSurUnPetitCatalogue) {
    CInstanceEssai p = InstancePrete();
    CViv3Fonctions* f = p.get();
    // A user preset created on one day with every text set, stored again on
    // a later day: its two dates differ.
    CFichierInformation::FixeDateDuJour(1, 2, 2025);
    f->ChangeNomPreset(const_cast<char*>("Lead A"));
    f->ChangeNomBanque(const_cast<char*>("Studio"));
    f->ChangeNomAuteur(const_cast<char*>("Ann"));
    f->ChangeNomGenre(const_cast<char*>("Bass"));
    f->ChangeNomType(const_cast<char*>("Mono"));
    f->ChangeNomFeeling(const_cast<char*>("Warm"));
    f->ChangeNomProjet(const_cast<char*>("Demo"));
    f->NouveauPreset(0);
    CFichierInformation::FixeDateDuJour(12, 12, 2026);
    p->Bibliotheque().SetNouveauPreset(0);
    ASSERT_EQ(p->Bibliotheque().EcriturePreset(0), 0);
    // The tree's top level by author (Ann, VORA-lab), its second by bank.
    p->Bibliotheque().ChangementTriGroupe(7, 0);
    ASSERT_EQ(f->RetourneNombreGroupe(8, -1), 2);
    ParamProgramme_1_0_Old& prog = p->ProgrammeCourant().mParametres;
    prog.iModifie = 1;
    prog.iNumPresetMatrice = 1;
    prog.iModifieMatrice = 1;
    prog.iNumPresetSequencer = 0;
    prog.iModifieSequencer = 0;

    VerifieLignes(*p,
                  {{202, "Studio"},     {203, "Ann"},         {204, "Diagonal*"},   {205, "Init"},
                   {206, ""},           {207, ""},            {208, "Lead A*"},     {209, "Studio"},
                   {210, "Ann"},        {211, "00"},          {212, "Bass"},        {213, "Mono"},
                   {214, "Warm"},       {215, "Demo"},        {216, " 01/02/2025"}, {217, " 12/12/2026"},
                   {218, "preset1001"}, {219, "Lead A"},      {220, "Studio"},      {221, "Ann"},
                   {222, "Bass"},       {223, "Mono"},        {224, "Warm"},        {225, "Demo"}},
                  "user preset");

    // Numbers outside the small catalogues read the nearest entry and stay
    // as they are in the program; the sequencer's mark shows too.
    prog.iNumPresetMatrice = 7;
    prog.iNumPresetSequencer = -3;
    prog.iModifieSequencer = 1;
    VerifieLignes(*p, {{204, "Sup diagonal*"}, {205, "Init*"}}, "clamped");
    EXPECT_EQ(prog.iNumPresetMatrice, 7);
    EXPECT_EQ(prog.iNumPresetSequencer, -3);
    prog.iNumPresetMatrice = -1;
    prog.iModifieMatrice = 0;
    VerifieLignes(*p, {{204, "Init"}}, "below the first");

    // The other group: the factory preset Init (the group holds the factory
    // programs by name), loaded (its marks cleared).
    int iInit = 0;
    while (iInit < f->RetourneNombrePreset(7, 0, 1) && p->Bibliotheque().SelectionPreset(0, 1, iInit) != 0) ++iInit;
    ASSERT_LT(iInit, f->RetourneNombrePreset(7, 0, 1));
    f->ChangeGroupePreset(0, 1, iInit);
    VerifieLignes(*p,
                  {{202, "Factory"}, {203, "VORA-lab"}, {208, "Init"}, {209, "Factory"}, {210, "VORA-lab"},
                   {211, "01"}, {212, "Init"}, {215, "Factory"}, {218, "preset0000"}, {219, "Init"},
                   {221, "VORA-lab"}, {224, "Neutral"}},
                  "factory preset");

    // A text shorter than the row's is cut, never overrun: the host's
    // value request gives a small buffer.
    char sCourt[4] = {'x', 'x', 'x', 'x'};
    p->TexteAffichageNavigateur(219, sCourt, 4);
    EXPECT_STREQ(sCourt, "Ini");
}

// The About overlay's text: the version the plug-in reports to hosts.
TEST(TextesNavigateur, LaVersionDuModule) {
    CInstanceEssai p = InstancePrete();
    AEffect* e = p->getAeffect();
    const VstIntPtr v = e->dispatcher(e, effGetVendorVersion, 0, 0, nullptr, 0.0f);
    EXPECT_GE(v, 1);
    EXPECT_EQ(std::string(p->ParamToValue(249)), "Version " + std::to_string(v));
}
