// The panel on the instrument itself (no double): the build's editor opened
// headless on a real plug-in object. Its controls: what the knobs, switches,
// fader, matrices and keyboard draw is read back through the images' marker
// pixels; what they change is read back from the plug-in (its parameters,
// its matrices, its rendered sound) and from a recording host callback.

#include "gui/toolkit/CBoutonLineaire.h"
#include "gui/toolkit/CElementClavier.h"
#include "gui/toolkit/CMatriceSwitch.h"
#include "platform/vst/EvenementsVst.h"
#include "support/AppelsVst.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "SuitePanneauPluginReel.h"

#ifdef VORA_MANIFESTE_IMAGES

TEST_F(PanneauPluginReel, ChaqueControleMontreLaValeurDuPlugin) {
    // Spread the parameters of the knobs and switches over their ranges, then
    // open: the panel is built from the plug-in's state, and every strip shows
    // the frame the plug-in's value asks, on the main panel and on each page.
    Ouvre();
    std::vector<int> vTags;
    for (const auto& tc : ControlesAMarque())
        if (tc.first < CViv3::kNbParametres) vTags.push_back(tc.first);
    ASSERT_GT(vTags.size(), 40u);
    Dispatch(effEditClose);
    for (int iTag : vTags) p->setParameter(iTag, std::fmod(0.137f * (iTag + 1), 1.0f));
    Ouvre();

    int iKnobs = 0, iSwitches = 0;
    for (int k = -1; k < Viv3Edit::kNombrePages; ++k) {
        if (k >= 0) {
            edit->SelectionAffichage((2.0f * k + 1.0f) / 14.0f);
            Dispatch(effEditIdle);
        }
        injecteur->Rendu();
        for (const auto& [iTag, c] : ControlesAMarque()) {
            const bool bPrincipal = c->getParentView() == Cadre();
            if (bPrincipal != (k < 0)) continue;
            if (!bPrincipal && c->getParentView() != Cp().Conteneur(PageConteneur(k))) continue;
            if (iTag >= CViv3::kNbParametres) continue;
            const float v = p->getParameter(iTag);
            EXPECT_FLOAT_EQ(c->getValue(), ValeurAttendue(c, v)) << iTag;
            EXPECT_EQ(ImageMontree(c), ImageAttendue(c, v)) << "tag " << iTag << " value " << v;
            (dynamic_cast<CBoutonRotatif*>(c) != nullptr ? iKnobs : iSwitches) += 1;
        }
    }
    EXPECT_GE(iKnobs, 90);
    EXPECT_GE(iSwitches, 25);
    // A value pushed by the plug-in redraws the strip at its new frame.
    CControl* b = Controle(kTagBouton);
    ASSERT_NE(b, nullptr);
    for (float v : {0.0f, 0.5f, 1.0f}) {
        p->setParameter(kTagBouton, v);
        Dispatch(effEditIdle);
        injecteur->Rendu();
        EXPECT_EQ(ImageMontree(b), ImageAttendue(b, v)) << v;
    }
}

// The switches the panel sets itself at build time: the pin-kind selector
// (276, eight positions, drawn inverted) pushed 1.0 shows the first frame of
// its strip, and the six curve switches (270 to 275, two positions) pushed
// 0.0 hold their first position, 0.25, and show its frame.
TEST_F(PanneauPluginReel, LesSwitchsPoussesALaConstructionMontrentLeurPosition) {
    Ouvre();
    CControl* type = Controle(276);
    ASSERT_NE(type, nullptr);
    MontrePageDe(type);
    injecteur->Rendu();
    EXPECT_FLOAT_EQ(type->getValue(), 15.0f / 16.0f);
    EXPECT_EQ(ImageMontree(type), 0);
    // The marker follows a later push: 0.0 is the last frame, 1.0 the first again.
    for (const auto& [fValeur, iImage] : {std::pair<float, int>{0.0f, 7}, {1.0f, 0}}) {
        edit->MiseAjourComposantGraphique(276, fValeur);
        Dispatch(effEditIdle);
        injecteur->Rendu();
        EXPECT_EQ(ImageMontree(type), iImage) << fValeur;
    }

    // Checked before the sequencer page is first drawn: the value held does
    // not wait for the switch to be shown.
    for (int iTag = 270; iTag <= 275; ++iTag) {
        ASSERT_NE(Controle(iTag), nullptr) << iTag;
        EXPECT_FLOAT_EQ(Controle(iTag)->getValue(), 0.25f) << iTag;
    }
    MontrePageDe(Controle(270));
    injecteur->Rendu();
    for (int iTag = 270; iTag <= 275; ++iTag) EXPECT_EQ(ImageMontree(Controle(iTag)), 0) << iTag;
}

TEST_F(PanneauPluginReel, UnBoutonGlisseAutomatiseLeParametreDuPlugin) {
    Ouvre();
    CControl* b = Controle(kTagBouton);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->getParentView(), Cadre());
    p->setParameter(kTagBouton, 0.25f);
    Dispatch(effEditIdle);
    ASSERT_FLOAT_EQ(b->getValue(), 0.25f);
    {
        std::lock_guard<std::mutex> l(gVerrouHote);
        gAppelsHote.clear();
    }
    // Fifty pixels up: a quarter of the range.
    const CPoint c = Centre(b);
    injecteur->Glisse(c.x, c.y, c.x, c.y - 50);
    Dispatch(effEditIdle);
    EXPECT_NEAR(p->getParameter(kTagBouton), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(b->getValue(), p->getParameter(kTagBouton));
    // The host saw the gesture: begin, automation, end, all on the knob's index.
    const std::vector<stAppelHote> v = AppelsHote();
    ASSERT_GE(v.size(), 3u);
    EXPECT_EQ(v.front().iOpcode, audioMasterBeginEdit);
    EXPECT_EQ(v.back().iOpcode, audioMasterEndEdit);
    for (size_t i = 1; i + 1 < v.size(); ++i) EXPECT_EQ(v[i].iOpcode, audioMasterAutomate) << i;
    for (const stAppelHote& a : v) EXPECT_EQ(a.iIndex, kTagBouton);
}

TEST_F(PanneauPluginReel, UnClicAuCentreDUnTrouBasculeLaCelluleDuPlugin) {
    // The hole of row r, column c is drawn at (9 + 9c, 8.5 + 9r) from the
    // matrix's corner, where a click lands on that cell (clicked at the
    // whole pixel 8 + 9r).
    Ouvre();
    const struct {
        int iTag, r, c;
    } tCas[] = {{160, 0, 0}, {160, 5, 11}, {160, 15, 15}, {164, 3, 6}, {162, 2, 3}};
    for (const auto& cas : tCas) {
        CMatriceSwitch* m = Cp().Matrice(cas.iTag);
        ASSERT_NE(m, nullptr) << cas.iTag;
        MontrePageDe(m);
        const int iCellules = m->GetNbLignes() * m->GetNbColonnes();
        const int i = cas.r * m->GetNbColonnes() + cas.c;
        ASSERT_LT(i, iCellules) << cas.iTag;
        std::vector<float> avant(static_cast<size_t>(iCellules)), apres(avant.size());
        p->GetMatriceFloat(cas.iTag, avant.data(), iCellules);
        ASSERT_EQ(avant[static_cast<size_t>(i)], 0.0f) << cas.iTag;
        const CPoint coin = Coin(m);
        const long x = coin.x + 9 + 9 * cas.c, y = coin.y + 8 + 9 * cas.r;
        injecteur->Clic(x, y);
        p->GetMatriceFloat(cas.iTag, apres.data(), iCellules);
        for (int j = 0; j < iCellules; ++j) {
            if (j == i)
                EXPECT_NE(apres[static_cast<size_t>(j)], 0.0f) << cas.iTag << " cell " << j;
            else
                EXPECT_EQ(apres[static_cast<size_t>(j)], avant[static_cast<size_t>(j)]) << cas.iTag << " cell " << j;
        }
        // Again: the pin comes out.
        injecteur->Clic(x, y);
        p->GetMatriceFloat(cas.iTag, apres.data(), iCellules);
        EXPECT_EQ(apres, avant) << cas.iTag;
    }
}

TEST_F(PanneauPluginReel, UneNoteDuClavierSonneEtAllumeSaTouche) {
    Ouvre();
    auto* clavier = dynamic_cast<CElementClavier*>(Cp().Controle(kTagClavier));
    ASSERT_NE(clavier, nullptr);
    MontrePageDe(clavier);
    // Let the start-up's silence pass, then silence is measured.
    for (int i = 0; i < 200; ++i) Rendu(441);
    ASSERT_LT(Rendu(4410), 1e-4);

    // The lower part of a white key (no black key over it), in the frame.
    int iTouche = -1;
    for (int k = 0; k < clavier->GetNombreTouches() && iTouche < 0; ++k) {
        const int n = clavier->NoteAfficheToNoteMidi(k);
        if (n >= 48 && CElementClavier::stListeImageTouche[n % 12] == 0) iTouche = k;  // a C
    }
    ASSERT_GE(iTouche, 0);
    const int iNote = clavier->NoteAfficheToNoteMidi(iTouche);
    const CRect r = clavier->GetRectImage(iTouche);
    CPoint pt((r.left + r.right) / 2, r.bottom - 8);
    if (CViewContainer* parent = clavier->getParentView(); parent != Cadre())
        pt.offset(parent->getViewSize().left, parent->getViewSize().top);
    ASSERT_EQ(clavier->ToucheSous(CPoint(pt.x - Coin(clavier).x, pt.y - Coin(clavier).y)), iTouche);

    injecteur->Appui(pt.x, pt.y);
    double rms = 0.0;
    std::thread([&] {
        for (int i = 0; i < 20; ++i) rms = std::max(rms, Rendu(441));
    }).join();
    EXPECT_GT(rms, 0.01) << "note " << iNote;
    Dispatch(effEditIdle);
    EXPECT_TRUE(clavier->EstAllumee(iTouche));
    injecteur->Relachement(pt.x, pt.y);
    Dispatch(effEditIdle);
    EXPECT_FALSE(clavier->EstAllumee(iTouche));

    // A MIDI note reaches the plug-in on the audio thread: its key lights at
    // the editor's next idle, not before.
    const int iNoteMidi = iNote + 7;  // a G
    const int iToucheMidi = clavier->NoteMidiToNoteAffiche(iNoteMidi);
    ASSERT_GE(iToucheMidi, 0);
    ASSERT_FALSE(clavier->EstAllumee(iToucheMidi));
    std::thread([&] {
        VstMidiEvent m = Midi(0, 0x90, iNoteMidi, 100);
        VstEventsN<1> l{};
        l.numEvents = 1;
        l.events[0] = reinterpret_cast<VstEvent*>(&m);
        p->processEvents(l.Liste());
        Rendu(441);
    }).join();
    EXPECT_FALSE(clavier->EstAllumee(iToucheMidi));
    Dispatch(effEditIdle);
    EXPECT_TRUE(clavier->EstAllumee(iToucheMidi));
    std::thread([&] {
        VstMidiEvent m = Midi(0, 0x80, iNoteMidi, 0);
        VstEventsN<1> l{};
        l.numEvents = 1;
        l.events[0] = reinterpret_cast<VstEvent*>(&m);
        p->processEvents(l.Liste());
        Rendu(441);
    }).join();
    Dispatch(effEditIdle);
    EXPECT_FALSE(clavier->EstAllumee(iToucheMidi));
}

// The Sequencer's zoom fader held while the host sets its parameter: the
// handle shows the host's value at once, and the next move goes on from it
// (it writes the host's value moved by the new distance only), never from
// where the handle was.
TEST_F(PanneauPluginReel, LeFaderDeZoomTenuSuitLaValeurDeLHote) {
    Ouvre();
    edit->SelectionAffichage(9.0f / 14.0f);
    Dispatch(effEditIdle);
    // Zoomed in once, so that the fader has a travel and a meaning.
    const CPoint m = Centre(Cp().Controle(ZOOM_AVANT));
    injecteur->Clic(m.x, m.y);
    Dispatch(effEditIdle);
    auto* pFader = dynamic_cast<CBoutonLineaire*>(Controle(SEQ_ZOOM_OCTAVE_OFFSET));
    ASSERT_NE(pFader, nullptr);
    injecteur->Rendu();
    const CPoint o(Coin(pFader).x - pFader->getViewSize().left, Coin(pFader).y - pFader->getViewSize().top);
    CRect rPoignee = pFader->RectPoignee();
    rPoignee.offset(o.x, o.y);
    const long x = (rPoignee.left + rPoignee.right) / 2, y0 = (rPoignee.top + rPoignee.bottom) / 2;
    const float fDepart = p->getParameter(SEQ_ZOOM_OCTAVE_OFFSET);
    const float fPas = 10.0f / static_cast<float>(pFader->Course());  // 10 pixels
    injecteur->Appui(x, y0, kBoutonGauche);
    injecteur->Deplacement(x, y0 - 10, kBoutonGauche);
    ASSERT_NEAR(p->getParameter(SEQ_ZOOM_OCTAVE_OFFSET), fDepart + fPas, 1e-4);
    // The host sets the parameter while the handle is held.
    const float fHote = fDepart + fPas > 0.5f ? 0.2f : 0.8f;
    p->setParameter(SEQ_ZOOM_OCTAVE_OFFSET, fHote);
    Dispatch(effEditIdle);
    EXPECT_NEAR(pFader->getValue(), fHote, 1e-5) << "the handle at the host's value";
    injecteur->Deplacement(x, y0 - 20, kBoutonGauche);
    EXPECT_NEAR(p->getParameter(SEQ_ZOOM_OCTAVE_OFFSET), fHote + fPas, 1e-4) << "moved on from the host's value";
    EXPECT_NEAR(pFader->getValue(), fHote + fPas, 1e-4);
    injecteur->Relachement(x, y0 - 20, 0);
    EXPECT_NEAR(p->getParameter(SEQ_ZOOM_OCTAVE_OFFSET), fHote + fPas, 1e-4);
}

#endif  // VORA_MANIFESTE_IMAGES
