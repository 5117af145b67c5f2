// The instrument's facade: each operation it adds, in its order, against the
// recording fake (what the plug-in receives and what the facade answers), and
// the base's operations reaching the same plug-in.

#include "gui/editor/CViv3Interface.h"
#include "support/toolkit/CFauxViv3Fonctions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using EssaisGui::CFauxViv3Fonctions;

namespace {

// Renders an integer answer as decimal text so it can be compared with a row's sReponse string,
// e.g. 1003 becomes "1003".
std::string Texte(int v) { return std::to_string(v); }
// Quotes a text answer so that a null pointer ("null") stays distinct from an empty text ("\"\""),
// e.g. "Cross" becomes "\"Cross\"".
std::string Texte(const char* v) { return v ? std::string("\"") + v + "\"" : "null"; }

// One row per added operation: sOperation labels failures, prepare scripts the fake's answer,
// appel makes the call, sAttendu is the journal entry it must leave, and sReponse is the answer
// text.
struct stLigne {
    const char* sOperation;
    // Runs on the row's own fresh fake before the call; rows whose operation answers nothing use a
    // no-op.
    std::function<void(CFauxViv3Fonctions&)> prepare;
    // Calls the facade; its answer as text ("" for an operation without one).
    std::function<std::string(CViv3Interface&)> appel;
    std::string sAttendu;  // the one call the plug-in receives
    // Expected text of appel's result; it is empty for operations without an answer, matching the
    // std::string() those rows' appel returns.
    std::string sReponse;
};

// Shared argument buffers: the fake journals their contents in quotes, so passing sNom shows up as
// ("Arp 7") in sAttendu.
char sNom[] = "Arp 7";
char sTexte[] = "12.5";

// Sets the integer the fake answers for op; map assignment means a later Script for the same op
// replaces the earlier value.
void Script(CFauxViv3Fonctions& f, const char* op, int v) { f.mReponses[op] = v; }

// The added operations, in the facade's order.
std::vector<stLigne> Table() {
    using F = CFauxViv3Fonctions;
    using I = CViv3Interface;
    // Prepare step for rows with nothing to script.
    const auto rien = [](F&) {};
    // sReponse for rows whose operation returns nothing.
    const auto vide = std::string();
    // Rows follow the facade's order; the test's size check makes an added or dropped row fail.
    return {
        {"EcritureOptions", rien, [](I& i) { i.EcritureOptions(); return std::string(); }, "EcritureOptions()", vide},
        {"LectureOptions", rien, [](I& i) { i.LectureOptions(); return std::string(); }, "LectureOptions()", vide},
        {"setParameterAutomatedTexte", rien, [](I& i) { i.setParameterAutomatedTexte(21, sTexte); return std::string(); },
         "setParameterAutomatedTexte(21, \"12.5\")", vide},
        {"LectureFichierDefaut", [](F& f) { Script(f, "LectureFichierDefaut", 1); },
         [](I& i) { return Texte(i.LectureFichierDefaut()); }, "LectureFichierDefaut()", "1"},
        {"EcritureFichierDefaut", rien, [](I& i) { i.EcritureFichierDefaut(); return std::string(); },
         "EcritureFichierDefaut()", vide},
        {"RetourneNomPresetMatrice", [](F& f) { f.mTextes["RetourneNomPresetMatrice"] = "Cross"; },
         [](I& i) { return Texte(i.RetourneNomPresetMatrice(sNom, 4)); }, "RetourneNomPresetMatrice(\"Arp 7\", 4)",
         "\"Cross\""},
        {"RetourneNombrePresetMatrice", [](F& f) { Script(f, "RetourneNombrePresetMatrice", 17); },
         [](I& i) { return Texte(i.RetourneNombrePresetMatrice()); }, "RetourneNombrePresetMatrice()", "17"},
        {"RetourneUsineMatriceCourant", [](F& f) { Script(f, "RetourneUsineMatriceCourant", 1); },
         [](I& i) { return Texte(i.RetourneUsineMatriceCourant()); }, "RetourneUsineMatriceCourant()", "1"},
        {"RetournePresetMatriceCourant", [](F& f) { Script(f, "RetournePresetMatriceCourant", 1003); },
         [](I& i) { return Texte(i.RetournePresetMatriceCourant()); }, "RetournePresetMatriceCourant()", "1003"},
        {"ChangeNomPresetMatrice", [](F& f) { Script(f, "ChangeNomPresetMatrice", 1); },
         [](I& i) { return Texte(i.ChangeNomPresetMatrice(sNom)); }, "ChangeNomPresetMatrice(\"Arp 7\")", "1"},
        {"NouveauPresetMatrice", [](F& f) { Script(f, "NouveauPresetMatrice", 1); },
         [](I& i) { return Texte(i.NouveauPresetMatrice(1)); }, "NouveauPresetMatrice(1)", "1"},
        {"EcriturePresetMatrice", [](F& f) { Script(f, "EcriturePresetMatrice", -1); },
         [](I& i) { return Texte(i.EcriturePresetMatrice(0, 1)); }, "EcriturePresetMatrice(0, 1)", "-1"},
        {"ChangePresetMatrice", rien, [](I& i) { i.ChangePresetMatrice(6); return std::string(); },
         "ChangePresetMatrice(6)", vide},
        {"EffacePresetMatrice", [](F& f) { Script(f, "EffacePresetMatrice", 2); },
         [](I& i) { return Texte(i.EffacePresetMatrice(9)); }, "EffacePresetMatrice(9)", "2"},
        {"GetPtInstall", [](F& f) { f.sInstall = "/usr/share/VORA-lab/VORA 3/"; },
         [](I& i) { return Texte(i.GetPtInstall()); }, "GetPtInstall()", "\"/usr/share/VORA-lab/VORA 3/\""},
        {"RetourneNomPresetSequencer", [](F& f) { f.mTextes["RetourneNomPresetSequencer"] = "Walk"; },
         [](I& i) { return Texte(i.RetourneNomPresetSequencer(sNom, 2)); },
         "RetourneNomPresetSequencer(\"Arp 7\", 2)", "\"Walk\""},
        {"RetourneNombrePresetSequencer", [](F& f) { Script(f, "RetourneNombrePresetSequencer", 5); },
         [](I& i) { return Texte(i.RetourneNombrePresetSequencer()); }, "RetourneNombrePresetSequencer()", "5"},
        {"RetourneUsineSequencerCourant", [](F& f) { Script(f, "RetourneUsineSequencerCourant", 1); },
         [](I& i) { return Texte(i.RetourneUsineSequencerCourant()); }, "RetourneUsineSequencerCourant()", "1"},
        {"RetournePresetSequencerCourant", [](F& f) { Script(f, "RetournePresetSequencerCourant", 1001); },
         [](I& i) { return Texte(i.RetournePresetSequencerCourant()); }, "RetournePresetSequencerCourant()", "1001"},
        {"ChangeNomPresetSequencer", [](F& f) { Script(f, "ChangeNomPresetSequencer", 1); },
         [](I& i) { return Texte(i.ChangeNomPresetSequencer(sNom)); }, "ChangeNomPresetSequencer(\"Arp 7\")", "1"},
        {"NouveauPresetSequencer", [](F& f) { Script(f, "NouveauPresetSequencer", 1); },
         [](I& i) { return Texte(i.NouveauPresetSequencer(0)); }, "NouveauPresetSequencer(0)", "1"},
        {"EcriturePresetSequencer", [](F& f) { Script(f, "EcriturePresetSequencer", 3); },
         [](I& i) { return Texte(i.EcriturePresetSequencer(1, 0)); }, "EcriturePresetSequencer(1, 0)", "3"},
        {"ChangePresetSequencer", rien, [](I& i) { i.ChangePresetSequencer(-1); return std::string(); },
         "ChangePresetSequencer(-1)", vide},
        {"EffacePresetSequencer", [](F& f) { Script(f, "EffacePresetSequencer", 1); },
         [](I& i) { return Texte(i.EffacePresetSequencer(1000)); }, "EffacePresetSequencer(1000)", "1"},
        {"RandomPresetSequencer", rien, [](I& i) { i.RandomPresetSequencer(); return std::string(); },
         "RandomPresetSequencer()", vide},
        {"EffaceAllSeq", rien, [](I& i) { i.EffaceAllSeq(1); return std::string(); }, "EffaceAllSeq(1)", vide},
    };
}

// Each row gets its own fake and facade, so the journal can hold exactly that row's single call
// and nothing carried over from another row.
TEST(FacadeInstrument, ChaqueOperationAjouteeTransmetSesArgumentsEtRendLaReponseDuPlugin) {
    const std::vector<stLigne> table = Table();
    // Guards the table itself: 26 rows, one per added operation.
    ASSERT_EQ(table.size(), 26u);
    for (const stLigne& l : table) {
        CFauxViv3Fonctions faux;
        // The facade keeps a pointer to faux, so scripting faux after this line still affects what
        // the facade answers.
        CViv3Interface facade(&faux);
        // Scripting must happen before appel, e.g. EcriturePresetMatrice is scripted to -1 and
        // must then answer "-1".
        l.prepare(faux);
        EXPECT_EQ(l.appel(facade), l.sReponse) << l.sOperation;
        // The whole journal must equal one entry, so a facade that forwarded twice, or also called
        // another operation, fails here.
        EXPECT_EQ(faux.Journal(), std::vector<std::string>{l.sAttendu}) << l.sOperation;
    }
}

// Calls made through the base type and through the facade land in one fake, and the journal keeps
// them in call order.
TEST(FacadeInstrument, LesOperationsDeLaBaseAtteignentLeMemePlugin) {
    CFauxViv3Fonctions faux;
    // Value the fake returns for getParameter(166).
    faux.mValeurs[166] = 0.5f;
    CViv3Interface facade(&faux);
    // Reference to the base class: its calls must reach the same plug-in as the facade's own
    // operations.
    CInterfaceEffetVst& base = facade;
    EXPECT_EQ(base.getParameter(166), 0.5f);
    // The fake journals the float as "0.25".
    base.setParameterAutomated(7, 0.25f);
    facade.EffaceAllSeq(0);
    // Three entries in exactly this order: base read, base write, then the facade's own operation.
    EXPECT_EQ(faux.Journal(),
              (std::vector<std::string>{"getParameter(166)", "setParameterAutomated(7, 0.25)", "EffaceAllSeq(0)"}));
}

}  // namespace
