// The dispatcher's private requests and the vendor-specific wheel request
// with a panel attached (the recording double): which panel entry each one
// reaches, with which arguments, and what it answers. The requests without a
// panel, the latency, the restart and the texts are tested through the built
// module (tests/plugin/hote/TestVora3Prives.cpp).

#include <gtest/gtest.h>

#include <string>

#include "TestCViv3Essai.h"
#include "plugin/CViv3.h"
#include "platform/vst/ProprietesVst.h"
#include "support/plugin/CEditeurEnregistreur.h"

namespace {

CInstanceEssai Instance() { return InstancePrete(); }

}  // namespace

// Opcodes 16 and -1 draw (the pointer as the rectangle), 17 and -2 close the
// pop-up through mouse(index, value) and answer the panel's answer, -3 hands
// the option to the wheel, -13 asks for the control under (index, option as
// an int); the value argument is used as an int whatever its width.
TEST(Viv3Prives, RequetesDuPanneau) {
    auto p = Instance();
    CEditeurEnregistreur e;
    e.iIndexVST = 64;
    p->AttacheEditeur(&e);
    ERect r{1, 2, 3, 4};
    const struct {
        VstInt32 iOpcode;
        VstInt32 iIndex;
        VstIntPtr lValeur;
        float fOption;
        const char* sAppel;
        VstIntPtr lReponse;
    } cas[] = {
        {16, 0, 0, 0.0f, "draw", 0},          {-1, 0, 0, 0.0f, "draw", 0},
        {17, 30, 40, 0.0f, "mouse", 1},       {-2, 31, 41, 0.0f, "mouse", 1},
        {-3, 0, 0, 2.5f, "onWheel", 0},       {-13, 120, 0, 77.9f, "GetIndexVST", 64},
    };
    for (const auto& c : cas) {
        e.Efface();
        EXPECT_EQ(p->dispatcher(c.iOpcode, c.iIndex, c.lValeur, &r, c.fOption), c.lReponse) << c.iOpcode;
        const auto appels = e.Appels(c.sAppel);
        ASSERT_EQ(appels.size(), 1u) << c.iOpcode;
        if (std::string(c.sAppel) == "mouse") {
            EXPECT_EQ(appels[0].a, c.iIndex);
            EXPECT_EQ(appels[0].b, c.lValeur);
        }
        if (c.iOpcode == -3) {
            EXPECT_EQ(appels[0].v, 2.5f);
        }
        if (c.iOpcode == -13) {
            EXPECT_EQ(appels[0].a, 120);
            EXPECT_EQ(appels[0].b, 77) << "the option truncated";
        }
    }
    // The wheel's answer is the panel's.
    e.bRouleTraitee = true;
    EXPECT_EQ(p->dispatcher(-3, 0, 0, nullptr, 1.0f), 1);
    // Undefined and empty requests never reach the panel.
    e.Efface();
    for (VstInt32 op : {-5, -9, -14, -1000}) {
        EXPECT_EQ(p->dispatcher(op, 1, 1, nullptr, 1.0f), 0) << op;
    }
    EXPECT_TRUE(e.tAppels.empty());
    p->AttacheEditeur(nullptr);
}

// The host's vendor-specific request reaches the wheel only for 'stCA' with
// 'Whee' and a panel: 1 when the panel took the turn, else 0.
TEST(Viv3Prives, RouletteDuFournisseur) {
    auto p = Instance();
    const VstInt32 stCA = CodeQuatreCar("stCA"), Whee = CodeQuatreCar("Whee");
    EXPECT_EQ(p->dispatcher(effVendorSpecific, stCA, Whee, nullptr, 1.0f), 0) << "no panel";
    CEditeurEnregistreur e;
    p->AttacheEditeur(&e);
    e.bRouleTraitee = true;
    EXPECT_EQ(p->dispatcher(effVendorSpecific, stCA, Whee, nullptr, -3.0f), 1);
    ASSERT_EQ(e.Appels("onWheel").size(), 1u);
    EXPECT_EQ(e.Appels("onWheel")[0].v, -3.0f);
    e.bRouleTraitee = false;
    EXPECT_EQ(p->dispatcher(effVendorSpecific, stCA, Whee, nullptr, 1.0f), 0);
    e.Efface();
    EXPECT_EQ(p->dispatcher(effVendorSpecific, Whee, stCA, nullptr, 1.0f), 0);
    EXPECT_EQ(p->dispatcher(effVendorSpecific, stCA, 0, nullptr, 1.0f), 0);
    EXPECT_EQ(e.Nombre("onWheel"), 0);
    p->AttacheEditeur(nullptr);
}
