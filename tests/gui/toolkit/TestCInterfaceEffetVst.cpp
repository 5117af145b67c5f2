// The plug-in facade: every operation of its table against the recording
// fake (the call the plug-in receives, with its arguments, and the answer the
// facade hands back), and the six operations that do more than forward.

#include "gui/toolkit/CInterfaceComposantGraphique.h"
#include "gui/toolkit/CInterfaceEffetVst.h"
#include "support/toolkit/CFauxViv3Fonctions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using EssaisGui::CFauxViv3Fonctions;

namespace {

// Each Texte overload turns one kind of facade answer into text, so a single string comparison
// against sReponse checks ints, bools, floats and C strings alike.
std::string Texte(int v) { return std::to_string(v); }
std::string Texte(bool v) { return v ? "true" : "false"; }
std::string Texte(float v) {
    char t[32];
    std::snprintf(t, sizeof t, "%g", static_cast<double>(v));
    return t;
}
// A C-string answer is quoted and a null one becomes "null", so a reply of Cutoff is compared as
// "\"Cutoff\"" and a null cannot pass for an empty name.
std::string Texte(char* v) { return v ? std::string("\"") + v + "\"" : "null"; }

// One row per facade operation: the row's scripted answer, its call, the log the fake must hold
// afterwards, and the answer's expected text.
struct stLigne {
    // Only labels assertion failures; nothing looks the fake up by it.
    const char* sOperation;
    // Scripts the fake's answer for this row (may do nothing).
    std::function<void(CFauxViv3Fonctions&)> prepare;
    // Calls the facade; its answer as text ("" for an operation without one).
    std::function<std::string(CInterfaceEffetVst&)> appel;
    // What the fake receives, in order.
    std::vector<std::string> vAttendu;
    // Compared with appel's result; rows for operations without an answer put "" on both sides.
    std::string sReponse;
};

// The facade takes these as char*, so they are writable arrays; the expected log shows their
// contents quoted, e.g. ImportBanque("/banques/a.zazu").
char sChemin[] = "/banques/a.zazu";
char sBanque[] = "Banque";
char sNom[] = "Nom";
// 16-byte buffers each holding one letter; the log records them as passed, e.g. "b", "h" and "p"
// for RetourneNomPreset.
char sBas[16] = "b";
char sHaut[16] = "h";
char sNomPreset[16] = "p";
// Passed as matrix cells; the log names them only as "cells" with the count 4, so their values do
// not matter to the table.
float tCellules[4] = {1.0f, -0.5f, 0.25f, 0.0f};

// Scripts an int answer in the fake's mReponses, keyed by the operation's name, for operations
// whose answer is a plain int.
void Script(CFauxViv3Fonctions& f, const char* op, int v) { f.mReponses[op] = v; }

// The table of the facade, in its slot order.
std::vector<stLigne> Table() {
    using F = CFauxViv3Fonctions;
    using I = CInterfaceEffetVst;
    // Used where the expected answer is the fake's own default: NoteOnOff expects "0" and
    // TestParametreMidifiable(151) expects "true" with nothing scripted.
    const auto rien = [](F&) {};
    // Some rows reach the plug-in under another name: NoteOnOff as TraitEvenement, setFrameSize as
    // sizeWindow, getHost as getVendorString, and the automation brackets as beginEdit/endEdit.
    // ChangeAllNomGroupe gains a -1 third argument, and getKnobMode expects an empty log.
    return {
        {"setParameter", rien, [](I& i) { i.setParameter(5, 0.75f); return std::string(); }, {"setParameter(5, 0.75)"}, ""},
        {"setParameterAutomated", rien, [](I& i) { i.setParameterAutomated(151, 0.125f); return std::string(); },
         {"setParameterAutomated(151, 0.125)"}, ""},
        {"getParameter", [](F& f) { f.mValeurs[33] = 0.375f; }, [](I& i) { return Texte(i.getParameter(33)); },
         {"getParameter(33)"}, "0.375"},
        {"getMultiParameter", [](F& f) { f.mValeurs[40] = 0.25f; },
         [](I& i) {
             // Starts at -1 and true, values the call must overwrite, so a facade that leaves its
             // outputs alone fails against "0.25 false".
             float v = -1.0f;
             bool m = true;
             i.getMultiParameter(40, v, m);
             return Texte(v) + " " + Texte(m);
         },
         {"getParameter(40)"}, "0.25 false"},
        {"getEtatLed", [](F& f) { f.fEtatLed = 0.5f; }, [](I& i) { return Texte(i.getEtatLed(3)); }, {"GetEtatLed(3)"}, "0.5"},
        {"setEtatLed", rien, [](I& i) { i.setEtatLed(4, 0.25f); return std::string(); }, {"SetEtatLed(4, 0.25)"}, ""},
        {"GetNbrVoiesEntreeSortie", [](F& f) { Script(f, "GetNbrVoiesEntreeSortie", 2); },
         [](I& i) { return Texte(i.GetNbrVoiesEntreeSortie(1)); }, {"GetNbrVoiesEntreeSortie(1)"}, "2"},
        {"IndiqueBoutons", [](F& f) { f.iReponseIndiqueBoutons = 64; }, [](I& i) { return Texte(i.IndiqueBoutons(18, 64)); },
         {"IndiqueBoutons(18, 64)"}, "64"},
        {"SetProgramEnCours", rien, [](I& i) { i.SetProgramEnCours(0); return std::string(); }, {"SetProgramEnCours(0)"}, ""},
        {"RetourneIncrementMolette", [](F& f) { f.fIncrementMolette = 0.05f; },
         [](I& i) { return Texte(i.RetourneIncrementMolette()); }, {"RetourneIncrementMolette()"}, "0.05"},
        {"RetourneModeDualKnob", [](F& f) { f.iModeDualKnob = 1; }, [](I& i) { return Texte(i.RetourneModeDualKnob()); },
         {"RetourneModeDualKnob()"}, "1"},
        {"RetourneIndexEnCours", [](F& f) { Script(f, "RetourneIndexEnCours", 64); },
         [](I& i) { return Texte(i.RetourneIndexEnCours()); }, {"RetourneIndexEnCours()"}, "64"},
        {"NoteOnOff", rien, [](I& i) { return Texte(i.NoteOnOff(49, 60, -1, 2)); }, {"TraitEvenement(49, 60, -1, 2)"}, "0"},
        {"SetMatriceFloat", rien, [](I& i) { i.SetMatriceFloat(162, tCellules, 4); return std::string(); },
         {"SetMatriceFloat(162, cells, 4)"}, ""},
        {"GetMatriceFloat", rien, [](I& i) { i.GetMatriceFloat(163, tCellules, 4); return std::string(); },
         {"GetMatriceFloat(163, cells, 4)"}, ""},
        {"ParamName", [](F& f) { f.mNoms[7] = "Cutoff"; }, [](I& i) { return Texte(i.ParamName(7, 1)); }, {"ParamName(7, 1)"},
         "\"Cutoff\""},
        {"ParamToValue", [](F& f) { f.mTextesValeur[7] = "440"; }, [](I& i) { return Texte(i.ParamToValue(7)); },
         {"ParamToValue(7)"}, "\"440\""},
        {"ParamToUnit", [](F& f) { f.mUnites[7] = "Hz"; }, [](I& i) { return Texte(i.ParamToUnit(7)); }, {"ParamToUnit(7)"},
         "\"Hz\""},
        {"MiseAJourTableValeurDefaut", rien, [](I& i) { i.MiseAJourTableValeurDefaut(1); return std::string(); },
         {"MiseAJourTableValeurDefaut(1)"}, ""},
        {"SetValeurDefaut", rien, [](I& i) { i.SetValeurDefaut(12, 0.625f); return std::string(); },
         {"SetValeurDefaut(12, 0.625)"}, ""},
        {"GetValeurDefaut", [](F& f) { f.mDefauts[12] = 0.875f; }, [](I& i) { return Texte(i.GetValeurDefaut(12)); },
         {"GetValeurDefaut(12)"}, "0.875"},
        {"GetTypeComposantGraphique", [](F& f) { Script(f, "GetTypeComposantGraphique", 1); },
         [](I& i) { return Texte(i.GetTypeComposantGraphique(199)); }, {"GetTypeComposantGraphique(199)"}, "1"},
        {"RetourneUseFactory", [](F& f) { Script(f, "RetourneUseFactory", 1); },
         [](I& i) { return Texte(i.RetourneUseFactory()); }, {"RetourneUseFactory()"}, "1"},
        {"RetourneTriCourant", [](F& f) { Script(f, "RetourneTriCourant", 4); },
         [](I& i) { return Texte(i.RetourneTriCourant(8)); }, {"RetourneTriCourant(8)"}, "4"},
        {"RetourneGroupeCourant", [](F& f) { Script(f, "RetourneGroupeCourant", 3); },
         [](I& i) { return Texte(i.RetourneGroupeCourant(7)); }, {"RetourneGroupeCourant(7)"}, "3"},
        {"RetourneUsineCourant", [](F& f) { Script(f, "RetourneUsineCourant", 1); },
         [](I& i) { return Texte(i.RetourneUsineCourant()); }, {"RetourneUsineCourant()"}, "1"},
        {"RetournePresetCourant", [](F& f) { Script(f, "RetournePresetCourant", 1002); },
         [](I& i) { return Texte(i.RetournePresetCourant()); }, {"RetournePresetCourant()"}, "1002"},
        {"RetourneNombreGroupe", [](F& f) { Script(f, "RetourneNombreGroupe", 6); },
         [](I& i) { return Texte(i.RetourneNombreGroupe(8, 2)); }, {"RetourneNombreGroupe(8, 2)"}, "6"},
        {"RetourneNombreSousGroupe", [](F& f) { Script(f, "RetourneNombreSousGroupe", 5); },
         [](I& i) { return Texte(i.RetourneNombreSousGroupe(7, 1)); }, {"RetourneNombreSousGroupe(7, 1)"}, "5"},
        {"RetourneNombrePreset", [](F& f) { Script(f, "RetourneNombrePreset", 9); },
         [](I& i) { return Texte(i.RetourneNombrePreset(7, 1, 2)); }, {"RetourneNombrePreset(7, 1, 2)"}, "9"},
        {"RetourneNomPreset", rien,
         [](I& i) { i.RetourneNomPreset(sBas, sHaut, sNomPreset, 1, 2, 3); return std::string(); },
         {"RetourneNomPreset(\"b\", \"h\", \"p\", 1, 2, 3)"}, ""},
        {"RetourneNomGroupe", rien, [](I& i) { i.RetourneNomGroupe(sBas, sHaut, 4, 5); return std::string(); },
         {"RetourneNomGroupe(\"b\", \"h\", 4, 5)"}, ""},
        {"RetourneNbrListeChamp", [](F& f) { Script(f, "RetourneNbrListeChamp", 11); },
         [](I& i) { return Texte(i.RetourneNbrListeChamp(2)); }, {"RetourneNbrListeChamp(2)"}, "11"},
        {"RetourneNomListeChamp", rien, [](I& i) { i.RetourneNomListeChamp(2, sNom, 6); return std::string(); },
         {"RetourneNomListeChamp(2, \"Nom\", 6)"}, ""},
        {"NouveauPreset", rien, [](I& i) { i.NouveauPreset(1); return std::string(); }, {"NouveauPreset(1)"}, ""},
        {"EffacePreset", [](F& f) { Script(f, "EffacePreset", -1); }, [](I& i) { return Texte(i.EffacePreset(1, 2, 3)); },
         {"EffacePreset(1, 2, 3)"}, "-1"},
        {"EffaceBanque", [](F& f) { Script(f, "EffaceBanque", 2); }, [](I& i) { return Texte(i.EffaceBanque(7, 4)); },
         {"EffaceBanque(7, 4)"}, "2"},
        {"ChangementUsine", rien, [](I& i) { i.ChangementUsine(); return std::string(); }, {"ChangementUsine()"}, ""},
        {"ChangeAllNomGroupe", [](F& f) { Script(f, "ChangeAllNomGroupe", 12); },
         [](I& i) { return Texte(i.ChangeAllNomGroupe(8, sNom)); }, {"ChangeAllNomGroupe(8, \"Nom\", -1)"}, "12"},
        {"ChangeNomPreset", [](F& f) { f.mTextes["ChangeNomPreset"] = "Garde"; },
         [](I& i) { return Texte(i.ChangeNomPreset(sNom)); }, {"ChangeNomPreset(\"Nom\")"}, "\"Garde\""},
        {"ChangePreset", rien, [](I& i) { i.ChangePreset(17); return std::string(); }, {"ChangePreset(17)"}, ""},
        {"ChangeGroupePreset", rien, [](I& i) { i.ChangeGroupePreset(1, 2, 3); return std::string(); },
         {"ChangeGroupePreset(1, 2, 3)"}, ""},
        {"ImportBanque", [](F& f) { Script(f, "ImportBanque", 14); }, [](I& i) { return Texte(i.ImportBanque(sChemin)); },
         {"ImportBanque(\"/banques/a.zazu\")"}, "14"},
        {"ExportBanque", [](F& f) { Script(f, "ExportBanque", 13); },
         [](I& i) { return Texte(i.ExportBanque(sChemin, sBanque)); }, {"ExportBanque(\"/banques/a.zazu\", \"Banque\")"}, "13"},
        {"ExportPreset", [](F& f) { Script(f, "ExportPreset", -1); },
         [](I& i) { return Texte(i.ExportPreset(sChemin, sBanque)); }, {"ExportPreset(\"/banques/a.zazu\", \"Banque\")"}, "-1"},
        {"InitImageDisqueRecherchePreset", rien, [](I& i) { i.InitImageDisqueRecherchePreset(); return std::string(); },
         {"InitImageDisqueRecherchePreset()"}, ""},
        {"ChangeNomBanque", [](F& f) { f.mTextes["ChangeNomBanque"] = "B2"; },
         [](I& i) { return Texte(i.ChangeNomBanque(sNom)); }, {"ChangeNomBanque(\"Nom\")"}, "\"B2\""},
        {"ChangeNomAuteur", [](F& f) { f.mTextes["ChangeNomAuteur"] = "A2"; },
         [](I& i) { return Texte(i.ChangeNomAuteur(sNom)); }, {"ChangeNomAuteur(\"Nom\")"}, "\"A2\""},
        {"ChangeNomProjet", [](F& f) { f.mTextes["ChangeNomProjet"] = "P2"; },
         [](I& i) { return Texte(i.ChangeNomProjet(sNom)); }, {"ChangeNomProjet(\"Nom\")"}, "\"P2\""},
        {"ChangeNomGenre", [](F& f) { f.mTextes["ChangeNomGenre"] = "G2"; },
         [](I& i) { return Texte(i.ChangeNomGenre(sNom)); }, {"ChangeNomGenre(\"Nom\")"}, "\"G2\""},
        {"ChangeNomType", [](F& f) { f.mTextes["ChangeNomType"] = "T2"; },
         [](I& i) { return Texte(i.ChangeNomType(sNom)); }, {"ChangeNomType(\"Nom\")"}, "\"T2\""},
        {"ChangeNomFeeling", [](F& f) { f.mTextes["ChangeNomFeeling"] = "F2"; },
         [](I& i) { return Texte(i.ChangeNomFeeling(sNom)); }, {"ChangeNomFeeling(\"Nom\")"}, "\"F2\""},
        {"setFrameSize", [](F& f) { f.bReponseHote = false; }, [](I& i) { return Texte(i.setFrameSize(800, 600)); },
         {"sizeWindow(800, 600)"}, "false"},
        {"TestParametreMidifiable", rien, [](I& i) { return Texte(i.TestParametreMidifiable(151)); },
         {"TestParametreMidifiable(151)"}, "true"},
        {"GetControlMidi", [](F& f) { Script(f, "GetControlMidi", 74); }, [](I& i) { return Texte(i.GetControlMidi(20)); },
         {"GetControlMidi(20)"}, "74"},
        {"SetControlMidi", rien, [](I& i) { i.SetControlMidi(20, 74); return std::string(); }, {"SetControlMidi(20, 74)"}, ""},
        {"ApprentissageControlMIDI", rien, [](I& i) { i.ApprentissageControlMIDI(21); return std::string(); },
         {"ApprentissageControlMIDI(21)"}, ""},
        {"ArretApprentissageControlMIDI", rien, [](I& i) { i.ArretApprentissageControlMIDI(5); return std::string(); },
         {"ArretApprentissageControlMIDI()"}, ""},
        {"getHost", rien, [](I& i) { return std::string(i.getHost() == nullptr ? "null" : "host"); }, {"getVendorString()"},
         "null"},
        {"getKnobMode", rien, [](I& i) { return Texte(i.getKnobMode()); }, {}, "0"},
        {"beginParameterAutomated", rien, [](I& i) { i.beginParameterAutomated(9); return std::string(); },
         {"beginEdit(9)"}, ""},
        {"endParameterAutomated", rien, [](I& i) { i.endParameterAutomated(9); return std::string(); }, {"endEdit(9)"}, ""},
    };
}

// Each row gets a fresh fake and facade, so its log holds only its own calls and no scripted
// answer leaks into later rows.
TEST(FacadePlugin, ChaqueOperationTransmetSesArgumentsEtRendLaReponseDuPlugin) {
    const std::vector<stLigne> table = Table();
    // Every operation of the table but the framework's setter and getter.
    EXPECT_EQ(table.size(), 62u);
    // A failing row does not stop the loop; every mismatch is reported with its operation's name.
    for (const stLigne& l : table) {
        CFauxViv3Fonctions faux;
        CInterfaceEffetVst facade(&faux);
        // prepare must run before appel because the fake answers from whatever was scripted at the
        // moment of the call.
        l.prepare(faux);
        EXPECT_EQ(l.appel(facade), l.sReponse) << l.sOperation;
        // The whole log is compared, so an extra call, a missing call or a different order all
        // fail, not only a wrong argument.
        EXPECT_EQ(faux.Journal(), l.vAttendu) << l.sOperation;
    }
}

// Cell values must reach the plug-in unchanged and come back unchanged through the same tag.
TEST(FacadePlugin, LesCellulesDesMatricesPassentSansCopieNiTroncature) {
    CFauxViv3Fonctions faux;
    CInterfaceEffetVst facade(&faux);
    // A negative cell and one above 1 are included, so clamping to 0..1 or passing a shorter count
    // would change what vMatricesRecues holds.
    float envoi[3] = {-0.75f, 0.5f, 2.0f};
    facade.SetMatriceFloat(164, envoi, 3);
    // ASSERT rather than EXPECT, because indexing [0] below needs exactly one received matrix.
    ASSERT_EQ(faux.vMatricesRecues.size(), 1u);
    EXPECT_EQ(faux.vMatricesRecues[0], (std::vector<float>{-0.75f, 0.5f, 2.0f}));
    // Starts at 9 so any cell GetMatriceFloat leaves unwritten stays visible; the test expects the
    // fake to hand back what it received under tag 164.
    float lu[3] = {9.0f, 9.0f, 9.0f};
    facade.GetMatriceFloat(164, lu, 3);
    EXPECT_EQ(lu[0], -0.75f);
    EXPECT_EQ(lu[2], 2.0f);
}

// One fake and facade are shared across the six checks, so Efface is needed wherever a check reads
// only its own part of the log.
TEST(FacadePlugin, LesSixOperationsQuiNeSontPasDeSimplesRenvois) {
    CFauxViv3Fonctions faux;
    CInterfaceEffetVst facade(&faux);

    // getMultiParameter: never several values, getParameter's value.
    faux.mValeurs[40] = 0.3f;
    // As in the table row, both outputs start at values the call must replace.
    float v = -1.0f;
    bool multiple = true;
    facade.getMultiParameter(40, v, multiple);
    EXPECT_FALSE(multiple);
    EXPECT_EQ(v, 0.3f);
    // Exactly one getParameter call: the multi-value answer is derived, not asked from the
    // plug-in.
    EXPECT_EQ(faux.Journal(), std::vector<std::string>{"getParameter(40)"});

    // TestParametreMidifiable follows the plug-in: 151 yes, 152 no.
    EXPECT_TRUE(facade.TestParametreMidifiable(151));
    // 152 answers false with nothing scripted, while 151 answered true, so the facade passes on
    // the plug-in's verdict rather than a constant.
    EXPECT_FALSE(facade.TestParametreMidifiable(152));

    // getHost asks the vendor string into a 128-byte buffer: a string that
    // fills 127 bytes and its NUL fits (the sanitizer build checks the size).
    faux.Efface();
    // With a size of 128 this is 127 'v' characters, which with its terminating NUL exactly fills
    // the buffer: the longest string the buffer can take.
    faux.sFournisseur = std::string(CInterfaceEffetVst::kTailleTexteFournisseur - 1, 'v');
    // The vendor string is queried, yet the facade still answers null.
    EXPECT_EQ(facade.getHost(), nullptr);
    EXPECT_EQ(faux.Journal(), std::vector<std::string>{"getVendorString()"});

    // getKnobMode answers 0 and asks nothing.
    faux.Efface();
    // getKnobMode's answer is fixed at 0 and never reaches the plug-in, so the log must stay
    // empty.
    EXPECT_EQ(facade.getKnobMode(), 0);
    EXPECT_TRUE(faux.Journal().empty());

    // ArretApprentissageControlMIDI drops its argument: 5 and 0 are one call.
    facade.ArretApprentissageControlMIDI(5);
    // Two different arguments must produce two identical log lines, which shows the argument is
    // not forwarded.
    facade.ArretApprentissageControlMIDI(0);
    EXPECT_EQ(faux.Journal(),
              (std::vector<std::string>{"ArretApprentissageControlMIDI()", "ArretApprentissageControlMIDI()"}));

    // setFrameSize answers the host's answer as a bool.
    faux.bReponseHote = true;
    // The table row checked false; true here shows the bool follows the host's answer in both
    // directions.
    EXPECT_TRUE(facade.setFrameSize(10, 20));
}

TEST(FacadePlugin, IndiqueBoutonsRendLeTagDUnParametreHoteSinonMoinsUn) {
    // Whether or not the plug-in's report answers, the facade's answer is
    // the plug-in's: the tag when it names a host parameter, else -1.
    CFauxViv3Fonctions faux;
    CInterfaceEffetVst facade(&faux);
    // With 151 scripted, the tag passes straight through.
    faux.iReponseIndiqueBoutons = 151;
    EXPECT_EQ(facade.IndiqueBoutons(2, 151), 151);
    faux.iReponseIndiqueBoutons = -1;
    // With -1 scripted, both 152 and the pair (0, 166) give -1, regardless of the arguments.
    EXPECT_EQ(facade.IndiqueBoutons(2, 152), -1);
    EXPECT_EQ(facade.IndiqueBoutons(0, 166), -1);
}

TEST(FacadePlugin, LeCadreDonneEstGardeSansEtrePossede) {
    CFauxViv3Fonctions faux;
    // Allocated with new so that it can be deleted after the framework has left its scope,
    // matching the order the comment below describes.
    auto* facade = new CInterfaceEffetVst(&faux);
    // No framework is attached until one is given.
    EXPECT_EQ(facade->getInterfaceComposantGraphique(), nullptr);
    {
        // Built on a null frame; only the two-way link is exercised here.
        CInterfaceComposantGraphique cadre(nullptr);
        cadre.setInterfaceEffetVst(facade);
        // Both directions are set by hand; each side then reports the other.
        facade->setInterfaceComposantGraphique(&cadre);
        EXPECT_EQ(facade->getInterfaceComposantGraphique(), &cadre);
        EXPECT_EQ(cadre.getInterfaceEffetVst(), facade);
    }
    // The framework goes first (as the editor deletes them), then the
    // facade, which releases nothing.
    delete facade;
    // Deleting the facade asks nothing of the plug-in, so the fake's log stays empty.
    EXPECT_TRUE(faux.Journal().empty());
}

}  // namespace
