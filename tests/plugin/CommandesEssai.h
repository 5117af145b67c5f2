#pragma once

// The panel commands' tests' helpers (TestCViv3Commandes*.cpp): an
// instance ready to play, its two programs, a press of a panel button, the
// end of the start-up's fade and the browser's place.

#include <gtest/gtest.h>

#include <vector>

#include "TestCViv3Essai.h"
#include "plugin/CViv3.h"

namespace commandes_essai {

// With the start-up's re-application done.
inline CInstanceEssai Instance() { return InstancePrete(); }

inline ParamProgramme_3_0& ProgA(CViv3& p) { return p.Chunk()->mProgrammeA; }
inline ParamProgramme_3_0& ProgB(CViv3& p) { return p.Chunk()->mProgrammeB; }

// One press of a panel button: pressed, then released.
inline void Appui(CViv3& p, int i) {
    p.setParameterAutomated(i, 0.75f);
    p.setParameterAutomated(i, 0.25f);
}

// Renders until the start-up fade has faded in again: the next command's
// fade is then its own.
inline void FinDuFondu(CViv3& p) {
    std::vector<float> g(441), d(441);
    float* s[2] = {g.data(), d.data()};
    // A fade asked for starts at the next piece rendered.
    for (int k = 0; k < 150 && (k == 0 || p.Fondu().Actif()); ++k) {
        if (p.Fondu().Reprogrammation() != 0) p.TicMinuterie();
        p.processReplacing(nullptr, s, 441);
    }
    ASSERT_FALSE(p.Fondu().Actif());
    ASSERT_EQ(p.Fondu().Reprogrammation(), 0);
}

// The browser place.
struct stPlace {
    int s = 0, t = 0, p = 0;
};
inline stPlace Place(CViv3& p) {
    stPlace x;
    p.Bibliotheque().PlaceCourante(x.s, x.t, x.p);
    return x;
}

}  // namespace commandes_essai
