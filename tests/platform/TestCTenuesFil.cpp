// A host call made while the calling thread holds a lock or turn of the
// plug-in: kept until the thread holds nothing, then made in the order made;
// a question goes through at once.

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "platform/vst/AudioEffectX.h"
#include "platform/vst/CTenuesFil.h"
#include "platform/vst/CVerrouTenu.h"

namespace {

struct stAppel {
    VstInt32 opcode;
    VstInt32 index;
    float opt;
    int iTenues;  // the caller's holds when the host received it
};
thread_local std::vector<stAppel> tlRecus;

VstIntPtr HoteJournal(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float opt) {
    tlRecus.push_back({opcode, index, opt, CTenuesFil::Nombre()});
    return opcode == audioMasterGetCurrentProcessLevel ? 2 : 7;
}

class CEffetEssai : public AudioEffectX {
public:
    CEffetEssai() : AudioEffectX(&HoteJournal, 1, 4) {}
    void processReplacing(float**, float**, VstInt32) override {}
};

std::vector<VstInt32> Opcodes() {
    std::vector<VstInt32> t;
    for (const stAppel& a : tlRecus) t.push_back(a.opcode);
    return t;
}

}  // namespace

TEST(CTenuesFil, AppelsGardesJusquALaDerniereTenue) {
    tlRecus.clear();
    CEffetEssai e;
    CVerrouTenu<std::recursive_mutex> v;
    {
        std::lock_guard<CVerrouTenu<std::recursive_mutex>> g1(v);
        e.beginEdit(2);
        e.setParameterAutomated(2, 0.25f);
        e.setParameterAutomated(2, 0.5f);  // the last value of a run kept
        {
            std::lock_guard<CVerrouTenu<std::recursive_mutex>> g2(v);  // taken again
            e.updateDisplay();
            e.updateDisplay();  // once
            // A question cannot wait: asked at once, the holds seen by the host.
            EXPECT_EQ(e.getCurrentProcessLevel(), 2);
            EXPECT_EQ(CTenuesFil::Nombre(), 2);
        }
        e.endEdit(2);
        e.ioChanged();
        ASSERT_EQ(Opcodes(), (std::vector<VstInt32>{audioMasterGetCurrentProcessLevel}));
    }
    EXPECT_EQ(CTenuesFil::Nombre(), 0);
    ASSERT_EQ(Opcodes(), (std::vector<VstInt32>{audioMasterGetCurrentProcessLevel, audioMasterBeginEdit,
                                                audioMasterAutomate, audioMasterUpdateDisplay, audioMasterEndEdit,
                                                audioMasterIOChanged}));
    EXPECT_EQ(tlRecus[2].index, 2);
    EXPECT_EQ(tlRecus[2].opt, 0.5f);
    for (std::size_t i = 1; i < tlRecus.size(); ++i) EXPECT_EQ(tlRecus[i].iTenues, 0) << "call " << i;
    // Holding nothing: at once.
    tlRecus.clear();
    e.updateDisplay();
    ASSERT_EQ(Opcodes(), (std::vector<VstInt32>{audioMasterUpdateDisplay}));
}

TEST(CTenuesFil, ChaqueFilSesTenues) {
    // A thread's holds keep only its own calls: another thread calls at once.
    tlRecus.clear();
    CEffetEssai e;
    CVerrouTenu<std::mutex> v;
    v.lock();
    std::vector<VstInt32> tAutre;
    std::thread t([&] {
        e.updateDisplay();
        tAutre = Opcodes();
    });
    t.join();
    EXPECT_EQ(tAutre, (std::vector<VstInt32>{audioMasterUpdateDisplay}));
    e.updateDisplay();
    EXPECT_TRUE(tlRecus.empty());
    v.unlock();
    EXPECT_EQ(Opcodes(), (std::vector<VstInt32>{audioMasterUpdateDisplay}));
}
