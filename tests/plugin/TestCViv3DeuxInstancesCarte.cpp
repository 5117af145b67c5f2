// Two instances sharing one user folder: the controller map file each
// writes when it closes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "MinuterieEssai.h"
#include "plugin/CViv3.h"

using namespace minuterie_essai;

// Each instance binds its own parameter; whichever closes first, the file
// then holds both bindings, a binding both read survives, and an unbinding
// by one survives the other's close.
TEST(Viv3DeuxInstances, AucuneLiaisonPerdueALaFermeture) {
    for (bool bAPremier : {true, false}) {
        SCOPED_TRACE(bAPremier ? "a closes first" : "b closes first");
        stDeuxInstances d;
        d.a.reset();
        d.b.reset();
        EcritFichier(d.env.Utilisateur() + "ControlMIDI", "PARAM3#23#\nPARAM4#24#\n");
        stOptionsViv3 o;
        o.iModeMinuterie = CMinuterie::eMode::Manuel;
        d.a = std::make_unique<CViv3>(nullptr, o);
        d.b = std::make_unique<CViv3>(nullptr, o);
        ASSERT_EQ(d.b->GetControlMidi(4), 24);
        d.a->SetControlMidi(1, 21);
        d.b->SetControlMidi(2, 22);
        d.b->SetControlMidi(4, -1);
        if (bAPremier) {
            d.a.reset();
            d.b.reset();
        } else {
            d.b.reset();
            d.a.reset();
        }
        const std::string s = d.Carte();
        for (const char* l : {"PARAM1#21#\n", "PARAM2#22#\n", "PARAM3#23#\n", "PARAM4#-1#\n"})
            EXPECT_NE(s.find(l), std::string::npos) << l;
        EXPECT_EQ(std::count(s.begin(), s.end(), '\n'), 152);
    }
}

// An instance that changed nothing leaves the file as another instance
// wrote it; with no file at all it writes its whole map.
TEST(Viv3DeuxInstances, SansChangementRienNEstEcrit) {
    stDeuxInstances d;
    const std::string sChemin = d.env.Utilisateur() + "ControlMIDI";
    EcritFichier(sChemin, "PARAM7#9#\n");
    d.a.reset();
    EXPECT_EQ(d.Carte(), "PARAM7#9#\n");
    std::remove(sChemin.c_str());
    d.b.reset();
    const std::string s = d.Carte();
    EXPECT_EQ(std::count(s.begin(), s.end(), '\n'), 152);
    EXPECT_NE(s.find("PARAM7#-1#\n"), std::string::npos);
}
