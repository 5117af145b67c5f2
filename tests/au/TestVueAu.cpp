// The editor view with the VST test double, without a display: the view
// factory named by the unit's Cocoa view property, the view's event thread
// and its FIFO, the idle timer on the main thread's loop (manual clock), the
// closing orders, and the unit closed while its view is open.

#include <gtest/gtest.h>

#include <algorithm>

#include "CVueHote.h"
#include "VueAuBanc.h"
#include "au/VstGuiCocoaInterface_VORA3_I.h"
#include "au/VstGuiNSView_VORA3_I.h"
#include "platform/appkit/AffichageAppKit.h"
#include "platform/carbon/BoucleEvenements.h"
#include "platform/carbon/ThreadsCarbon.h"

using namespace banc_au;

namespace {

class VueAu : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(EnvVue().bPret) << "the double placed as the VST bundle";
        NSFixeAffichage(nullptr);
        e().d.Reinitialise();
        boucle = GetCurrentEventLoop();
        ASSERT_EQ(BoucleHorlogeManuelle(boucle, 1), noErr);
        unite = std::make_unique<CUnite>();
        ASSERT_TRUE(unite->Ouverte());
        ASSERT_EQ(unite->Initialise(), noErr);
        hote = std::make_unique<CVueHote>(unite->Unite());
        ASSERT_TRUE(hote->CreeFabrique()) << hote->Erreur();
        lTermines = ThreadNombreTermines();
    }
    void TearDown() override {
        hote.reset();
        unite.reset();
        NSVidePoolAutorelease();
        // No two editor calls ever overlapped.
        if (EnvVue().bPret) {
            EXPECT_EQ(e().Chevauchements(), 0);
        }
        BoucleHorlogeManuelle(boucle, 0);
    }
    stEnvVue& e() { return EnvVue(); }
    VstGuiCocoaInterface_VORA3_I* Fabrique() { return static_cast<VstGuiCocoaInterface_VORA3_I*>(hote->Fabrique()); }
    // Asks the factory for a view, as a host does; the view the factory keeps.
    VstGuiNSView_VORA3_I* DemandeVue(NSView** pReponse = nullptr) {
        NSView* r = Fabrique()->uiViewForAudioUnit_withSize(unite->Unite(), NSMakeSize(100, 100));
        if (pReponse != nullptr) *pReponse = r;
        return Fabrique()->mVstGuiInterfaceView;
    }
    // The journal's positions of the dispatcher calls of one opcode.
    std::vector<std::size_t> Positions(std::int32_t iOpcode) {
        std::vector<std::size_t> t;
        const auto tous = e().d.Tous();
        for (std::size_t i = 0; i < tous.size(); ++i)
            if (tous[i].iOpcode == iOpcode) t.push_back(i);
        return t;
    }

    EventLoopRef boucle = nullptr;
    std::unique_ptr<CUnite> unite;
    std::unique_ptr<CVueHote> hote;
    long lTermines = 0;
};

}  // namespace

TEST_F(VueAu, LaFabriqueSeDecritEtSeFaitDepuisLaPropriete) {
    EXPECT_EQ(hote->NomClasse(), identite_au::kClasseVueCocoa);
    EXPECT_EQ(Fabrique()->interfaceVersion(), 0u);
    char s[64] = {};
    ASSERT_TRUE(CFStringGetCString(Fabrique()->description(), s, sizeof s, kCFStringEncodingUTF8));
    EXPECT_STREQ(s, "VORA-lab VstGuiInterface Cocoa View");
}

// Initialisation carries out effEditOpen, then effOpen, before it returns,
// on the event thread (not the caller's) and inside a critical section.
// Without a display the view has no window: the pointer is 0, the editor adds
// nothing, and the factory answers nil while keeping the view, open.
TEST_F(VueAu, InitialisationOuvreLEditeurSurLeFilDEvenements) {
    NSView* r = reinterpret_cast<NSView*>(1);
    VstGuiNSView_VORA3_I* v = DemandeVue(&r);
    EXPECT_EQ(r, nullptr);
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->IsInterfaceOuverte());
    EXPECT_EQ(v->frame().size.width, 800.0);  // the double's rectangle, 800 x 600
    EXPECT_EQ(v->frame().size.height, 600.0);
    const auto t = e().Editeur();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].iOpcode, kOpEditOpen);
    EXPECT_EQ(t[0].iFenetreParent, 0u);
    EXPECT_EQ(t[0].iFenetreEditeur, 0u);
    EXPECT_EQ(t[1].iOpcode, kOpOpen);
    for (const auto& a : t) {
        EXPECT_NE(a.iFil, FilCourant());
        EXPECT_EQ(a.iFil, t[0].iFil);
        EXPECT_EQ(a.iCritique, 1);
    }
    EXPECT_EQ(v->PtrWrapperAu, unite->Objet());
    EXPECT_EQ(unite->Objet()->VueOuverte(), v);
    EXPECT_EQ(v->EnAttente(), 0);
}

// The idle timer: first at once, then every 50 ms, each carried out on the
// event thread: 21 idles in the first second of the loop.
TEST_F(VueAu, LesIdlesArriventToutesLes50ms) {
    VstGuiNSView_VORA3_I* v = DemandeVue();
    ASSERT_NE(v, nullptr);
    const std::uint64_t iFilEditeur = e().Editeur().at(0).iFil;
    ASSERT_EQ(BoucleAvance(boucle, 1.0), noErr);
    EXPECT_EQ(e().Compte(kOpEditIdle), 21);
    ASSERT_EQ(BoucleAvance(boucle, 0.5), noErr);
    EXPECT_EQ(e().Compte(kOpEditIdle), 31);
    for (const auto& a : e().Editeur()) EXPECT_EQ(a.iFil, iFilEditeur);
}

// With the event thread held (a test hook: the next hand-overs to it are
// skipped), an idle queued while a call waits is dropped; open and close
// are not. With nine calls waiting, a tenth waits for a free slot and all
// are carried out in order.
TEST_F(VueAu, FifoIdleAbandonneDixiemeAppelAttendEtOrdreGarde) {
    VstGuiNSView_VORA3_I* v = DemandeVue();
    ASSERT_NE(v, nullptr);
    const ThreadID id = v->mIndentificateurThreadEvenement;
    ASSERT_EQ(ThreadRetiens(id, 1), noErr);
    v->dispatch_withOpCode_Index_Value_VoidPtr_FloatOpt(0, kOpVendeur, 100, 0, nullptr, 0.0f);
    EXPECT_EQ(v->EnAttente(), 1);
    // An idle, as the timer queues it, while a call waits: dropped.
    v->dispatch_withOpCode_Index_Value_VoidPtr_FloatOpt(0, kOpEditIdle, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(v->EnAttente(), 1);
    YieldToAnyThread();  // no longer held: the waiting call is carried out
    EXPECT_EQ(v->EnAttente(), 0);
    EXPECT_EQ(e().Compte(kOpEditIdle), 0);
    BoucleAvance(boucle, 0.0);  // the timer's first idle, with nothing waiting
    EXPECT_EQ(e().Compte(kOpEditIdle), 1);
    const auto tVendeur = e().d.Appels(kOpVendeur);
    ASSERT_EQ(tVendeur.size(), 1u);

    // Nine waiting, then a tenth.
    ASSERT_EQ(ThreadRetiens(id, 12), noErr);
    for (int i = 0; i < 9; ++i) v->dispatch_withOpCode_Index_Value_VoidPtr_FloatOpt(0, kOpVendeur, i, 0, nullptr, 0.0f);
    EXPECT_EQ(v->EnAttente(), 9);
    EXPECT_EQ(e().d.Appels(kOpVendeur).size(), 1u);
    v->dispatch_withOpCode_Index_Value_VoidPtr_FloatOpt(0, kOpVendeur, 9, 0, nullptr, 0.0f);
    EXPECT_EQ(v->EnAttente(), 0);
    const auto t = e().d.Appels(kOpVendeur);
    ASSERT_EQ(t.size(), 11u);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(t[static_cast<std::size_t>(i + 1)].iIndex, i);

    // A close queued while the thread is held is carried out all the same.
    ASSERT_EQ(ThreadRetiens(id, 5), noErr);
    v->_destroy();
    EXPECT_EQ(e().Compte(kOpEditClose), 1);
    EXPECT_FALSE(v->IsInterfaceOuverte());
    EXPECT_EQ(ThreadNombreTermines(), lTermines + 1);
    // No event thread any more: a call is dropped, nothing waits.
    const int n = e().d.NombreAppels();
    v->dispatch_withOpCode_Index_Value_VoidPtr_FloatOpt(0, kOpVendeur, 77, 0, nullptr, 0.0f);
    EXPECT_EQ(v->EnAttente(), 0);
    BoucleAvance(boucle, 1.0);
    EXPECT_EQ(e().d.NombreAppels(), n);
}

// Removed from its window, then deallocated: one effEditClose and one stop
// of the event thread; the timer is gone with the editor.
TEST_F(VueAu, RetraitPuisDeallocFermeUneFois) {
    VstGuiNSView_VORA3_I* v = DemandeVue();
    ASSERT_NE(v, nullptr);
    auto* fenetre = (new NSWindow)->initWithContentRect(NSMakeRect(0, 0, 800, 600));
    fenetre->setContentView(v);
    EXPECT_EQ(v->window(), fenetre);
    EXPECT_EQ(e().Compte(kOpEditClose), 0);
    fenetre->setContentView(nullptr);
    EXPECT_EQ(e().Compte(kOpEditClose), 1);
    EXPECT_EQ(ThreadNombreTermines(), lTermines + 1);
    EXPECT_EQ(unite->Objet()->VueOuverte(), nullptr);
    const int iIdles = e().Compte(kOpEditIdle);
    BoucleAvance(boucle, 1.0);
    EXPECT_EQ(e().Compte(kOpEditIdle), iIdles);
    fenetre->release();
    hote->Ferme();  // the factory goes, and with it the view: dealloc
    EXPECT_EQ(e().Compte(kOpEditClose), 1);
    EXPECT_EQ(ThreadNombreTermines(), lTermines + 1);
}

// The same factory answers the same view while it is open, and a new view
// (a new editor) once that one was closed. The factory's release releases
// its view.
TEST_F(VueAu, MemeVueTantQuOuverteNouvelleApresFermeture) {
    VstGuiNSView_VORA3_I* v = DemandeVue();
    ASSERT_NE(v, nullptr);
    v->retain();
    NSVidePoolAutorelease();
    EXPECT_EQ(v->retainCount(), 2);  // the factory's and ours
    NSView* r = nullptr;
    EXPECT_EQ(DemandeVue(&r), v);
    EXPECT_EQ(r, v);  // open: answered again
    EXPECT_EQ(e().Compte(kOpEditOpen), 1);
    v->_destroy();
    VstGuiNSView_VORA3_I* w = DemandeVue();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->IsInterfaceOuverte());
    EXPECT_EQ(e().Compte(kOpEditOpen), 2);
    EXPECT_EQ(v->retainCount(), 1);  // the factory let the closed view go
    v->release();
    hote->Ferme();
    NSVidePoolAutorelease();
    EXPECT_EQ(e().Compte(kOpEditClose), 2);
    EXPECT_EQ(ThreadNombreTermines(), lTermines + 2);
}

// The unit closed while its view is open: the view closes the editor (15)
// and stops its thread before the unit's link sends effClose (1). Later
// turns of the loop and the view's release reach nothing freed (the
// address sanitizer build checks that).
TEST_F(VueAu, FermerLUniteVueOuverteFermeLEditeurDAbord) {
    VstGuiNSView_VORA3_I* v = DemandeVue();
    ASSERT_NE(v, nullptr);
    auto* fenetre = (new NSWindow)->initWithContentRect(NSMakeRect(0, 0, 800, 600));
    fenetre->setContentView(v);
    BoucleAvance(boucle, 0.2);
    unite->mode.Ferme();
    const auto t15 = Positions(kOpEditClose);
    const auto t1 = Positions(kOpClose);
    ASSERT_EQ(t15.size(), 1u);
    ASSERT_EQ(t1.size(), 1u);
    EXPECT_LT(t15[0], t1[0]);
    EXPECT_EQ(ThreadNombreTermines(), lTermines + 1);
    EXPECT_EQ(v->PtrWrapperAu, nullptr);
    const int n = e().d.NombreAppels();
    BoucleAvance(boucle, 1.0);
    v->dispatch_withOpCode_Index_Value_VoidPtr_FloatOpt(0, kOpEditIdle, 0, 0, nullptr, 0.0f);
    fenetre->setContentView(nullptr);
    fenetre->release();
    hote->Ferme();
    NSVidePoolAutorelease();
    EXPECT_EQ(e().d.NombreAppels(), n);
}

// The event thread beside the main thread on the real clock: idles, queued
// calls and the close pass the baton back and forth (run under the thread
// sanitizer by name).
TEST_F(VueAu, FilsEvenementEtPrincipalSurLHorlogeReelle) {
    BoucleHorlogeManuelle(boucle, 0);
    VstGuiNSView_VORA3_I* v = DemandeVue();
    ASSERT_NE(v, nullptr);
    auto* fenetre = (new NSWindow)->initWithContentRect(NSMakeRect(0, 0, 800, 600));
    fenetre->setContentView(v);
    for (int i = 0; i < 20; ++i) {
        v->dispatch_withOpCode_Index_Value_VoidPtr_FloatOpt(0, kOpVendeur, i, 0, nullptr, 0.0f);
        ASSERT_EQ(BoucleTournePendant(boucle, 0.01), noErr);
    }
    EXPECT_GE(e().Compte(kOpEditIdle), 1);
    EXPECT_EQ(e().d.Appels(kOpVendeur).size(), 20u);
    fenetre->setContentView(nullptr);
    fenetre->release();
    EXPECT_EQ(e().Compte(kOpEditClose), 1);
}
