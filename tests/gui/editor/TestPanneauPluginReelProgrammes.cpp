// The panel on the instrument itself: programs chosen, edited, saved and
// loaded through it, with what plays, what the controls show and the
// preset face's "*" read back from the plug-in.

#include "gui/editor/CCommandesPanneau.h"
#include "gui/toolkit/CMatriceSwitch.h"
#include "platform/vst/EvenementsVst.h"
#include "support/AppelsVst.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "SuitePanneauPluginReel.h"

#ifdef VORA_MANIFESTE_IMAGES

// The panel's preset menus over the factory set of a fresh install: its
// group submenus (one per type, under the one author) hold the sixteen
// programs; the choice of each entry, as its submenu reports it, loads that
// program (number, name, factory flag) and, after the fade, a chord of it
// sounds.
TEST_F(PanneauPluginReel, ChaqueProgrammeUsineParLeMenuDuPanneau) {
    Ouvre();
    CBibliothequePresets& b = p->Bibliotheque();
    ASSERT_EQ(b.TailleCatalogue(), 16);
    ASSERT_EQ(b.RetourneNombreGroupe(8, -1), 1) << "one author";
    const int iGroupes = b.RetourneNombreGroupe(7, 0);
    std::vector<int> vus;
    for (int g = 0; g < iGroupes; ++g)
        for (int k = 0; k < b.RetourneNombrePreset(7, g, 0); ++k) {
            Envoie(CCommandesPanneau::kTagPremierGroupe + g, static_cast<float>(k));
            const InfoPreset& i = p->ProgrammeCourant().mInfo;
            EXPECT_EQ(i.iNumeroPreset, b.SelectionPreset(g, 0, k));
            EXPECT_EQ(i.iUsine, 1);
            char sBas[64], sHaut[64], sNom[64];
            b.RetourneNomPreset(sBas, sHaut, sNom, g, 0, k);
            EXPECT_STREQ(i.sNomPreset, sNom);
            EXPECT_STREQ(i.sNomType, sBas) << "in the submenu of its type";
            vus.push_back(i.iNumeroPreset);
            for (int m = 0; m < 60; ++m) Rendu(441);
            p->TicMinuterie();
            for (int m = 0; m < 60; ++m) Rendu(441);
            std::vector<VstMidiEvent> on, off;
            for (int note : {48, 52, 55, 59, 62, 64, 67, 71}) {
                on.push_back(Midi(0, 0x90, note, 100));
                off.push_back(Midi(0, 0x80, note, 0));
            }
            VstEventsN<8> l{};
            l.numEvents = 8;
            for (int n = 0; n < 8; ++n) l.events[n] = reinterpret_cast<VstEvent*>(&on[static_cast<std::size_t>(n)]);
            p->processEvents(l.Liste());
            double rms = 0.0;
            for (int m = 0; m < 60; ++m) rms = std::max(rms, Rendu(441));
            EXPECT_GT(rms, 0.003) << sNom << " sounds";
            for (int n = 0; n < 8; ++n) l.events[n] = reinterpret_cast<VstEvent*>(&off[static_cast<std::size_t>(n)]);
            p->processEvents(l.Liste());
        }
    std::sort(vus.begin(), vus.end());
    ASSERT_EQ(vus.size(), 16u);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(vus[static_cast<std::size_t>(k)], k);
}

// A preset chosen in the panel's menu while processing is suspended (no
// audio comes to apply it): at the next idle every knob and switch shows the
// new program's value, Saw Level drawn at 0.7 in "Cross Lead", and a drag of
// Saw Level 22 pixels up moves it from there, to 0.81.
TEST_F(PanneauPluginReel, UnPresetChoisiSansAudioMontreSesValeurs) {
    Rendu(441);
    p->suspend();
    Ouvre();
    CBibliothequePresets& b = p->Bibliotheque();
    int g = -1, k = -1;
    for (int gg = 0; gg < b.RetourneNombreGroupe(7, 0) && g < 0; ++gg)
        for (int kk = 0; kk < b.RetourneNombrePreset(7, gg, 0) && g < 0; ++kk) {
            char sBas[64], sHaut[64], sNom[64];
            b.RetourneNomPreset(sBas, sHaut, sNom, gg, 0, kk);
            if (std::string(sNom) == "Cross Lead") g = gg, k = kk;
        }
    ASSERT_GE(g, 0);
    CControl* saw = Controle(LEVEL_SAW_OSCILLATEUR1);
    ASSERT_NE(saw, nullptr);
    Envoie(CCommandesPanneau::kTagPremierGroupe + g, static_cast<float>(k));
    EXPECT_FLOAT_EQ(p->getParameter(LEVEL_SAW_OSCILLATEUR1), 0.7f);
    int n = 0;
    for (const auto& [iTag, c] : ControlesAMarque()) {
        if (iTag >= CViv3::kNbParametres) continue;
        EXPECT_FLOAT_EQ(c->getValue(), ValeurAttendue(c, p->getParameter(iTag))) << iTag;
        ++n;
    }
    EXPECT_GE(n, 100);
    MontrePageDe(saw);
    injecteur->Rendu();
    EXPECT_EQ(ImageMontree(saw), ImageAttendue(saw, 0.7f));
    const CPoint c = Centre(saw);
    injecteur->Glisse(c.x, c.y, c.x, c.y - 22);
    Dispatch(effEditIdle);
    EXPECT_NEAR(p->getParameter(LEVEL_SAW_OSCILLATEUR1), 0.81f, 1e-4f);
    EXPECT_FLOAT_EQ(saw->getValue(), p->getParameter(LEVEL_SAW_OSCILLATEUR1));
}

// "*" says that the program differs from what it ticks: a pin put in and
// taken out again by two clicks leaves the preset face and the matrix (or
// sequencer) preset's name as they were.
TEST_F(PanneauPluginReel, UnePinBasculeeDeuxFoisNeLaissePasDEtoile) {
    Ouvre();
    ASSERT_EQ(p->Bibliotheque().LecturePreset(0), 0);
    Rendu(512);
    Dispatch(effEditIdle);
    auto texte = [this](int iIndex) { return std::string(p->ParamToValue(iIndex)); };
    ASSERT_EQ(texte(208), "Init");
    const struct {
        int iTag, r, c;
        int iNomPetit;  // the face of the matrix or sequencer preset it ticks
    } tCas[] = {{160, 5, 11, 204}, {162, 2, 3, 204}, {164, 3, 6, 205}};
    for (const auto& cas : tCas) {
        CMatriceSwitch* m = Cp().Matrice(cas.iTag);
        ASSERT_NE(m, nullptr) << cas.iTag;
        MontrePageDe(m);
        const std::string sPetit = texte(cas.iNomPetit);
        const CPoint coin = Coin(m);
        const long x = coin.x + 9 + 9 * cas.c, y = coin.y + 8 + 9 * cas.r;
        injecteur->Clic(x, y);
        Dispatch(effEditIdle);
        EXPECT_EQ(texte(208), "Init*") << cas.iTag;
        EXPECT_EQ(texte(cas.iNomPetit).back(), '*') << cas.iTag;
        injecteur->Clic(x, y);
        Dispatch(effEditIdle);
        EXPECT_EQ(texte(208), "Init") << cas.iTag;
        EXPECT_EQ(texte(cas.iNomPetit), sPetit) << cas.iTag;
    }
    // A knob moved keeps the mark.
    p->setParameterAutomated(kTagBouton, 0.3f);
    EXPECT_EQ(texte(208), "Init*");
}

// A project whose program is an unsaved edit of user preset Alpha, loaded
// into a new instance whose panel is open (a host that opens the project
// with the editor shown): each Save clears "*", and so does every preset
// chosen after.
TEST_F(PanneauPluginReel, UnEtatChargeSousLePanneauOuvertSuitSesSauvegardes) {
    auto texte = [this](int iIndex) { return std::string(p->ParamToValue(iIndex)); };
    auto idles = [this] {
        for (int k = 0; k < 4; ++k) {
            Rendu(512);
            p->TicMinuterie();
            Dispatch(effEditIdle);
        }
    };
    auto save = [this] {
        p->setParameterAutomated(199, 1.0f);
        p->setParameterAutomated(199, 0.0f);
    };
    // User preset Alpha, named and stored with the panel attached but its
    // window closed (no idle of its own compares again), then edited with
    // the window open: the project.
    p->NouveauPreset(0);
    char sNom[] = "Alpha";
    p->ChangeNomPreset(sNom);
    save();
    idles();
    ASSERT_EQ(texte(208), "Alpha");
    Ouvre();
    const int iAlpha = p->Chunk()->mProgrammeA.mInfo.iNumeroPreset;
    p->setParameterAutomated(kTagBouton, 0.3f);
    idles();
    ASSERT_EQ(texte(208), "Alpha*");
    void* d = nullptr;
    const VstInt32 n = p->getChunk(&d, false);
    std::vector<unsigned char> projet(static_cast<unsigned char*>(d), static_cast<unsigned char*>(d) + n);
    // The host opens the project: a new instance, its panel open, the state.
    Dispatch(effEditClose);
    p.reset();
    stOptionsViv3 o;
    o.iModeMinuterie = CMinuterie::eMode::Manuel;
    p = std::make_unique<CViv3>(HoteEnregistreur, o);
    ASSERT_TRUE(p->EstConstruit());
    p->setSampleRate(kFrequenceEchantillonnage);
    p->resume();
    e = p->getAeffect();
    edit = dynamic_cast<Viv3Edit*>(p->getEditor());
    ASSERT_NE(edit, nullptr);
    Ouvre();
    p->setChunk(projet.data(), static_cast<VstInt32>(projet.size()), false);
    idles();
    EXPECT_EQ(texte(208), "Alpha*") << "the project's edit";
    save();
    idles();
    EXPECT_EQ(texte(208), "Alpha") << "after Save";
    EXPECT_EQ(p->Chunk()->mProgrammeA.mInfo.iNumeroPreset, iAlpha) << "stored over Alpha";
    p->setParameterAutomated(kTagBouton, 0.6f);
    idles();
    EXPECT_EQ(texte(208), "Alpha*") << "an edit";
    save();
    idles();
    EXPECT_EQ(texte(208), "Alpha") << "after the second Save";
    // Other presets chosen: no "*".
    for (int k : {0, 1}) {
        p->ChangePreset(k);
        idles();
        EXPECT_NE(texte(208).back(), '*') << texte(208);
    }
}

#endif  // VORA_MANIFESTE_IMAGES
