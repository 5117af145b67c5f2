// The panel on the instrument itself (no double): the build's editor opened
// headless (null parent) on a real plug-in object over temporary preset
// folders, driven through the injector. What the controls draw is read back
// through the images' marker pixels; what they change is read back from the
// plug-in (its parameters, its matrices, its rendered sound) and from a
// recording host callback; the plug-in's other threads push into the open
// window while the editor's thread idles, opens and closes it.

#include "gui/editor/CCommandesPanneau.h"
#include "gui/editor/CConstructionPanneau.h"
#include "gui/editor/Viv3Edit.h"
#include "gui/toolkit/CAffichageCourbe.h"
#include "gui/toolkit/CBoutonLineaire.h"
#include "gui/toolkit/CBoutonRotatif.h"
#include "gui/toolkit/CChoix.h"
#include "gui/toolkit/CElementClavier.h"
#include "gui/toolkit/CMatriceSwitch.h"
#include "gui/toolkit/CSwitchCommun.h"
#include "platform/vst/AudioEffect.h"
#include "platform/vst/ChainesVst.h"
#include "platform/vst/EvenementsVst.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CControl.h"
#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CInjecteurEvenements.h"
#include "platform/vstgui/CMenuDeroulant.h"
#include "platform/vstgui/CNewFileSelector.h"
#include "platform/vstgui/CPanneauFichiers.h"
#include "platform/vstgui/CRessourcesModule.h"
#include "platform/vstgui/CTextEdit.h"
#include "platform/vstgui/CViewContainer.h"
#include "plugin/CViv3.h"
#include "presets/CDossiersPresets.h"
#include "presets/EnvironnementPresets.h"
#include "presets/PatchUsine.h"
#include "support/AppelsVst.h"
#include "support/vstgui/SuiteRessourcesPanneau.h"
#include "tools/vora-images/MarqueImages.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#ifdef VORA_MANIFESTE_IMAGES

using namespace VSTGUI;

namespace {

// ---- the images' manifest: frame count, marker point, drawing parameters ----

struct stImage {
    int iImages = 1;
    int iMarqueX = -1, iMarqueY = -1;
    std::string sParametres;
    // A "name=value" drawing parameter, the default when absent.
    int Parametre(const std::string& sNom, int iDefaut) const {
        std::stringstream ss(sParametres);
        std::string champ;
        while (std::getline(ss, champ, ';'))
            if (champ.rfind(sNom + "=", 0) == 0) return std::stoi(champ.substr(sNom.size() + 1));
        return iDefaut;
    }
};

const std::map<int, stImage>& Manifeste() {
    static const std::map<int, stImage> m = [] {
        std::map<int, stImage> r;
        std::ifstream f(VORA_MANIFESTE_IMAGES);
        std::string ligne;
        while (std::getline(f, ligne)) {
            if (ligne.empty() || ligne[0] == '#' || ligne.rfind("numero", 0) == 0) continue;
            std::vector<std::string> c;
            std::stringstream ss(ligne);
            std::string champ;
            while (std::getline(ss, champ, '\t')) c.push_back(champ);
            if (c.size() < 10) continue;
            stImage im;
            im.iImages = std::stoi(c[2]);
            im.sParametres = c[7];
            if (c[8] != "-") {
                im.iMarqueX = std::stoi(c[8]);
                im.iMarqueY = std::stoi(c[9]);
            }
            r[std::stoi(c[0])] = im;
        }
        return r;
    }();
    return m;
}

// ---- a recording host: the automation opcodes with their index ----

struct stAppelHote {
    VstInt32 iOpcode;
    VstInt32 iIndex;
};
std::mutex gVerrouHote;
std::vector<stAppelHote> gAppelsHote;

VstIntPtr HoteEnregistreur(AEffect*, VstInt32 iOpcode, VstInt32 iIndex, VstIntPtr, void*, float) {
    if (iOpcode == audioMasterVersion) return 2400;
    if (iOpcode == audioMasterAutomate || iOpcode == audioMasterBeginEdit || iOpcode == audioMasterEndEdit) {
        std::lock_guard<std::mutex> l(gVerrouHote);
        gAppelsHote.push_back({iOpcode, iIndex});
    }
    return 0;
}

constexpr int kTagBouton = 14;  // a knob of the main panel
constexpr int kTagClavier = 253;
constexpr float kFrequenceEchantillonnage = 44100.0f;

class PanneauPluginReel : public CSuiteRessourcesPanneau {
protected:
    // The instrument with the build's own editor factory, the factory set in
    // its temporary folders, the known patch, its start-up re-application
    // done, and the recording host.
    void SetUp() override {
        {
            std::lock_guard<std::mutex> l(gVerrouHote);
            gAppelsHote.clear();
        }
        CDossiersPresets::InstalleUsineEmbarquee(env.Usine());
        stOptionsViv3 o;
        o.iModeMinuterie = CMinuterie::eMode::Manuel;
        p = std::make_unique<CViv3>(HoteEnregistreur, o);
        ASSERT_TRUE(p->EstConstruit());
        p->PresetDefault();
        patch_usine::Applique(p->ProgrammeCourant());
        p->TicMinuterie();
        p->setSampleRate(kFrequenceEchantillonnage);
        p->resume();
        e = p->getAeffect();
        edit = dynamic_cast<Viv3Edit*>(p->getEditor());
        ASSERT_NE(edit, nullptr);
    }
    void TearDown() override {
        if (edit != nullptr && edit->EstOuvert()) Dispatch(effEditClose);
        p.reset();
    }

    VstIntPtr Dispatch(VstInt32 iOpcode) { return e->dispatcher(e, iOpcode, 0, 0, nullptr, 0.0f); }
    void Ouvre() {
        ASSERT_EQ(Dispatch(effEditOpen), 1);
        ASSERT_NE(edit->getFrame(), nullptr);
        injecteur = std::make_unique<CInjecteurEvenements>(edit->getFrame());
        Dispatch(effEditIdle);
    }
    CFrame* Cadre() { return edit->getFrame(); }
    CConstructionPanneau& Cp() { return *edit->Construction(); }
    CControl* Controle(int iTag) { return dynamic_cast<CControl*>(Cp().Controle(iTag)); }
    // A value sent for a tag as a menu or a button of the panel sends it (a
    // control of its own, up to 1000), then one idle.
    void Envoie(int iTag, float v) {
        CControl k(CRect(0, 0, 1, 1), edit, iTag);
        k.setMax(1000.0f);
        k.setValue(v);
        edit->valueChanged(&k);
        Dispatch(effEditIdle);
    }

    static eConteneur PageConteneur(int k) {
        static const eConteneur t[] = {kConteneurCouverture, kConteneurModules, kConteneurMatrice, kConteneurModeJeux,
                                       kConteneurSequencer,  kConteneurEntree,  kConteneurEffets};
        return t[k];
    }
    // A view's top-left corner in frame coordinates.
    CPoint Coin(CView* v) {
        CPoint c(v->getViewSize().left, v->getViewSize().top);
        if (CViewContainer* parent = v->getParentView(); parent != nullptr && parent != Cadre())
            c.offset(parent->getViewSize().left, parent->getViewSize().top);
        return c;
    }
    CPoint Centre(CView* v) {
        CPoint c = Coin(v);
        c.offset(v->getViewSize().width() / 2, v->getViewSize().height() / 2);
        return c;
    }
    // Shows the page that holds a view (nothing for the main panel).
    void MontrePageDe(CView* v) {
        for (int k = 0; k < Viv3Edit::kNombrePages; ++k)
            if (v->getParentView() == Cp().Conteneur(PageConteneur(k))) {
                edit->SelectionAffichage((2.0f * k + 1.0f) / 14.0f);
                Dispatch(effEditIdle);
            }
    }
    // The frame index a control's strip shows, read from its marker pixel
    // in the frame's picture (-1 when no marker is there).
    int ImageMontree(CView* v) {
        const stImage& im = Manifeste().at(static_cast<int>(v->getBackground()->getResourceNumber()));
        const CPoint c = Coin(v);
        const CColor px = injecteur->Pixel(c.x + im.iMarqueX, c.y + im.iMarqueY);
        return marque_images::Decode(px.red, px.green, px.blue, px.alpha);
    }
    // The frame a value asks of a control of this kind, from the strip's
    // frame count and drawing: a knob spreads 0..1 over its frames; a switch
    // of n positions holds its value within [0.5/n, 1 - 0.5/n] and shows
    // position floor(v n), counted from the other end when its lever is
    // drawn inverted.
    static int ImageAttendue(CView* v, float fValeur) {
        const stImage& im = Manifeste().at(static_cast<int>(v->getBackground()->getResourceNumber()));
        const int n = im.iImages;
        if (dynamic_cast<CBoutonRotatif*>(v) != nullptr)
            return std::min(n - 1, std::max(0, static_cast<int>(std::floor(fValeur * (n - 1)))));
        const int k = std::min(n - 1, static_cast<int>(std::floor(ValeurAttendue(v, fValeur) * n)));
        return im.Parametre("inverse", 0) ? n - 1 - k : k;
    }
    // The value a control holds for a value of the plug-in: a knob the value
    // itself, a switch of n positions the value held within [0.5/n, 1 - 0.5/n].
    static float ValeurAttendue(CView* v, float fValeur) {
        if (dynamic_cast<CBoutonRotatif*>(v) != nullptr) return fValeur;
        const int n = Manifeste().at(static_cast<int>(v->getBackground()->getResourceNumber())).iImages;
        const float fBas = 0.5f / n;
        return std::min(1.0f - fBas, std::max(fBas, fValeur));
    }
    // The knobs and switches placed for tags whose strip carries a marker.
    std::vector<std::pair<int, CControl*>> ControlesAMarque() {
        std::vector<std::pair<int, CControl*>> v;
        for (int iTag = 0; iTag < 299; ++iTag) {
            CControl* c = Controle(iTag);
            if (c == nullptr || c->getBackground() == nullptr) continue;
            if (dynamic_cast<CBoutonRotatif*>(c) == nullptr && dynamic_cast<CSwitchCommun*>(c) == nullptr) continue;
            const auto it = Manifeste().find(static_cast<int>(c->getBackground()->getResourceNumber()));
            if (it == Manifeste().end() || it->second.iMarqueX < 0 || it->second.iImages < 2) continue;
            v.push_back({iTag, c});
        }
        return v;
    }
    // Renders one block of audio (the audio thread's work): the left channel's RMS.
    double Rendu(int iEchantillons) {
        std::vector<float> g(static_cast<size_t>(iEchantillons)), d(g.size());
        float* s[2] = {g.data(), d.data()};
        p->processReplacing(nullptr, s, iEchantillons);
        double e2 = 0.0;
        for (float x : g) e2 += static_cast<double>(x) * x;
        return std::sqrt(e2 / static_cast<double>(g.size()));
    }
    std::vector<stAppelHote> AppelsHote() {
        std::lock_guard<std::mutex> l(gVerrouHote);
        return gAppelsHote;
    }

    CEnvironnementPresets env;
    std::unique_ptr<CViv3> p;
    AEffect* e = nullptr;
    Viv3Edit* edit = nullptr;
    std::unique_ptr<CInjecteurEvenements> injecteur;
};

}  // namespace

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

TEST_F(PanneauPluginReel, ConcurrentPoussesEtReapplicationsPendantIdlesEtOuvertures) {
    // One thread pushes values and key lights as fast as it can, the audio
    // thread re-applies the parameters and sends the sequencer rows,
    // while the editor's thread idles and opens and closes the window 50
    // times.
    Ouvre();
    std::atomic<bool> bFin{false}, bDernieres{false};
    std::atomic<int> iToursPousse{0}, iToursReapplique{0};
    auto ValeurFinale = [](int iTag) { return 0.5f + iTag / 1000.0f; };
    std::thread pousseur([&] {
        int n = 0;
        while (!bDernieres.load()) {
            if (!bFin.load()) {
                for (int iTag = 0; iTag < 152; ++iTag) edit->MiseAjourComposantGraphique(iTag, ((n + iTag) % 8) / 8.0f);
                edit->MiseAJourClavier(kTagClavier, n % 128, n % 2);
                ++n;
                iToursPousse.fetch_add(1);
            } else {
                std::this_thread::yield();
            }
        }
        // The last values, once the re-application has stopped.
        for (int iTag = 0; iTag < 152; ++iTag) edit->MiseAjourComposantGraphique(iTag, ValeurFinale(iTag));
    });
    // The audio thread's re-application after a program change (every index
    // 0..191 set again from the stored values) before its block, then the
    // rows.
    std::thread reapplique([&] {
        std::vector<float> g(64), d(64);
        float* s[2] = {g.data(), d.data()};
        while (!bFin.load()) {
            p->SetReprogrammation(1);
            p->processReplacing(nullptr, s, 64);
            p->setParameter(165, 0.0f);  // the sequencer rows
            iToursReapplique.fetch_add(1);
        }
    });
    for (int i = 0; i < 50; ++i) {
        Dispatch(effEditIdle);
        Dispatch(effEditIdle);
        Dispatch(effEditClose);
        ASSERT_EQ(Dispatch(effEditOpen), 1);
    }
    while (iToursPousse.load() < 20 || iToursReapplique.load() < 5) Dispatch(effEditIdle);
    bFin.store(true);
    reapplique.join();
    bDernieres.store(true);
    pousseur.join();
    Dispatch(effEditIdle);
    int iVerifies = 0;
    for (int iTag = 0; iTag < 152; ++iTag) {
        CControl* c = Controle(iTag);
        if (c == nullptr) continue;
        if (dynamic_cast<CBoutonRotatif*>(c) == nullptr && dynamic_cast<CSwitchCommun*>(c) == nullptr) continue;
        EXPECT_FLOAT_EQ(c->getValue(), ValeurFinale(iTag)) << iTag;
        ++iVerifies;
    }
    EXPECT_GT(iVerifies, 60);
}

TEST_F(PanneauPluginReel, CinquanteOuverturesEtFermetures) {
    // The leak check of the sanitizer build sees what the cycles leave.
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(Dispatch(effEditOpen), 1) << i;
        edit->SelectionAffichage((i % 7 + 0.5f) / 7.0f);
        Dispatch(effEditIdle);
        p->setParameter(kTagBouton, (i % 5) / 4.0f);
        Dispatch(effEditIdle);
        Dispatch(effEditClose);
        EXPECT_EQ(edit->getFrame(), nullptr) << i;
    }
    Ouvre();
    EXPECT_FLOAT_EQ(Controle(kTagBouton)->getValue(), p->getParameter(kTagBouton));
}

// A chord held while the host opens, closes and opens the editor again (the
// open sets the sequencer fader, its zoom and the polyphony again to their
// values): its level stays within 0.5 dB, blocks rendered between the steps.
TEST_F(PanneauPluginReel, RouvrirLEditeurGardeLesNotesTenues) {
    for (int i = 0; i < 100; ++i) Rendu(441);  // the start-up's silence
    std::vector<VstMidiEvent> m = {Midi(0, 0x90, 57, 100), Midi(0, 0x90, 60, 100), Midi(0, 0x90, 64, 100)};
    VstEventsN<4> l{};
    l.numEvents = 3;
    for (int k = 0; k < 3; ++k) l.events[k] = reinterpret_cast<VstEvent*>(&m[static_cast<std::size_t>(k)]);
    p->processEvents(l.Liste());
    for (int i = 0; i < 20; ++i) Rendu(441);
    const double dAvant = Rendu(4410);
    ASSERT_GT(dAvant, 1e-3);
    for (int iEtape = 0; iEtape < 3; ++iEtape) {
        if (iEtape == 1) {
            Dispatch(effEditClose);
        } else {
            Ouvre();
            Dispatch(effEditIdle);
        }
        for (int i = 0; i < 10; ++i) Rendu(441);
        const double d = Rendu(4410);
        EXPECT_NEAR(20.0 * std::log10(std::max(d, 1e-12) / dAvant), 0.0, 0.5) << "step " << iEtape;
    }
}

// The host opens the instrument's editor headless: every knob shows the
// plug-in's value, and a value set from another thread reaches its knob at
// the next idle.
TEST_F(PanneauPluginReel, LaFenetreSuitLesParametresDuPlugin) {
    ASSERT_EQ(e->flags & effFlagsHasEditor, effFlagsHasEditor);
    Ouvre();
    for (int i = 0; i < 2; ++i) Dispatch(effEditIdle);
    ASSERT_TRUE(edit->EstOuvert());
    for (int iTag = 0; iTag < 152; ++iTag) {
        if (auto* b = dynamic_cast<CBoutonRotatif*>(Cp().Controle(iTag))) {
            EXPECT_FLOAT_EQ(b->getValue(), p->getParameter(iTag)) << iTag;
        }
    }
    std::thread([&] { p->setParameter(kTagBouton, 0.8125f); }).join();
    Dispatch(effEditIdle);
    EXPECT_FLOAT_EQ(Controle(kTagBouton)->getValue(), 0.8125f);
    Dispatch(effEditClose);
    EXPECT_EQ(edit->getFrame(), nullptr);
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

// The page selector lights the page shown: a tab clicked while an overlay
// keeps the page does not light, and after every overlay closes (by each of
// its ways) the lit tab is the page shown; the next click changes the page.
TEST_F(PanneauPluginReel, ApresChaqueOverlayLOngletAllumeEstLaPageMontree) {
    Ouvre();
    CControl* pSelecteur = Controle(SELECT_AFFICHAGE);
    ASSERT_NE(pSelecteur, nullptr);
    auto valeurPage = [](int k) { return (2.0f * k + 1.0f) / 14.0f; };
    auto pageMontree = [this] {
        for (int k = 0; k < Viv3Edit::kNombrePages; ++k)
            if (edit->PageAffichee(static_cast<Viv3Edit::ePage>(k))) return k;
        return -1;
    };
    // A control of the tag reports the value, as its click does.
    auto change = [this](int iTag, float v) {
        CTextEdit* c = new CTextEdit(CRect(0, 0, 10, 10), nullptr, iTag, nullptr);
        c->setValue(v);
        edit->valueChanged(c);
        c->forget();
    };
    auto kick = [&change](int iTag) {
        change(iTag, 0.75f);
        change(iTag, 0.25f);
    };
    auto option = [this](int i) { ASSERT_TRUE(Cp().Menu(MENU_OPTION)->ChoisitEntree(i, Cadre())); };
    const struct {
        const char* sCas;
        eConteneur eOverlay;
        std::function<void()> ouvre, ferme;
    } tCas[] = {
        {"information, closed by its key", kConteneurInformation, [&] { change(NOUVEAU_PRESET, 1.0f); },
         [&] { kick(FERMETURE); }},
        {"help, switched off", kConteneurHelp, [&] { change(BOUTON_AIDE, 1.0f); }, [&] { change(BOUTON_AIDE, 0.0f); }},
        {"help, closed by a click", kConteneurHelp, [&] { change(BOUTON_AIDE, 1.0f); }, [&] { edit->mouse(10, 10); }},
        {"about", kConteneurAbout, [&] { option(4); }, [&] { kick(FERMETURE); }},
        {"MIDI settings", kConteneurMIDI, [&] { option(2); }, [&] { kick(FERMETURE); }},
        {"delete all sequences, cancelled", kConteneurConfirmationAllSeq, [&] { kick(EFFACE_ALL_SEQ); },
         [&] { kick(BOUTON_NON); }},
    };
    for (const auto& c : tCas) {
        edit->SelectionAffichage(valeurPage(1));
        Dispatch(effEditIdle);
        ASSERT_EQ(pageMontree(), 1) << c.sCas;
        c.ouvre();
        Dispatch(effEditIdle);
        ASSERT_TRUE(edit->EstAffiche(c.eOverlay)) << c.sCas;
        // A tab clicked under the overlay.
        pSelecteur->setValue(valeurPage(5));
        edit->valueChanged(pSelecteur);
        Dispatch(effEditIdle);
        EXPECT_EQ(pageMontree(), 1) << c.sCas;
        EXPECT_EQ(Viv3Edit::PageDe(pSelecteur->getValue()), 1) << c.sCas;
        c.ferme();
        Dispatch(effEditIdle);
        ASSERT_FALSE(edit->EstAffiche(c.eOverlay)) << c.sCas;
        EXPECT_EQ(pageMontree(), 1) << c.sCas;
        EXPECT_EQ(Viv3Edit::PageDe(pSelecteur->getValue()), pageMontree()) << c.sCas;
        // Now the tab changes the page.
        pSelecteur->setValue(valeurPage(5));
        edit->valueChanged(pSelecteur);
        Dispatch(effEditIdle);
        EXPECT_EQ(pageMontree(), 5) << c.sCas;
        EXPECT_EQ(Viv3Edit::PageDe(pSelecteur->getValue()), 5) << c.sCas;
    }
}

// Every choice of the Misc sub-menu's two groups (wheel increment, meter
// update) shows its tick whole inside the menu, while music plays and the
// meter redraws beneath it; the other choices of the group show none.
TEST_F(PanneauPluginReel, LeMenuMiscMontreLaCocheEntiereDeChaqueChoix) {
    Ouvre();
    CChoix* pOption = Cp().Menu(MENU_OPTION);
    ASSERT_NE(pOption, nullptr);
    const std::vector<std::vector<long>> tGroupes = {{11, 12, 13}, {15, 16, 17}};
    for (const auto& groupe : tGroupes) {
        for (long iChoix : groupe) {
            const long chemin[] = {0, iChoix};
            ASSERT_TRUE(CMenuDeroulant::ChoixParChemin(*injecteur, pOption, chemin, 2)) << iChoix;
            Dispatch(effEditIdle);
            // The sub-menu open again, over a playing instrument.
            CRect face = pOption->getMouseableArea();
            const CPoint o = pOption->getFrameOffset();
            face.offset(o.x, o.y);
            injecteur->Clic((face.left + face.right) / 2, (face.top + face.bottom) / 2);
            CMenuDeroulant* pPopUp = pOption->getPopUp();
            ASSERT_NE(pPopUp, nullptr);
            const CRect misc = pPopUp->RectangleEntree(0, 0);
            injecteur->Clic((misc.left + misc.right) / 2, (misc.top + misc.bottom) / 2);
            ASSERT_EQ(pPopUp->NbNiveaux(), 2) << iChoix;
            p->processEvents(nullptr);
            for (int k = 0; k < 3; ++k) {
                Rendu(2048);
                Dispatch(effEditIdle);
            }
            for (long j : groupe) {
                // The light pixels of the entry's tick column, and how far
                // across the column they reach.
                const CRect r = pPopUp->RectangleCoche(1, j);
                int iClairs = 0;
                long xMin = r.right, xMax = r.left;
                for (long y = r.top; y < r.bottom; ++y)
                    for (long x = r.left; x < r.right; ++x) {
                        const CColor c = injecteur->Pixel(x, y);
                        if (c.red > 180 && c.green > 180 && c.blue > 180) {
                            ++iClairs;
                            xMin = std::min(xMin, x);
                            xMax = std::max(xMax, x);
                        }
                    }
                if (j == iChoix) {
                    EXPECT_GE(iClairs, 12) << "choice " << iChoix << ": tick of entry " << j;
                    EXPECT_GE(xMax - xMin, 6) << "choice " << iChoix << ": tick of entry " << j;
                } else {
                    EXPECT_EQ(iClairs, 0) << "choice " << iChoix << ": entry " << j;
                }
            }
            injecteur->Touche(0, kToucheEchap);
            Dispatch(effEditIdle);
        }
    }
}

#endif  // VORA_MANIFESTE_IMAGES

namespace {

// The pixels of a frame rectangle in the rendered picture.
std::vector<std::uint32_t> Region(CInjecteurEvenements& inj, const CRect& r) {
    std::vector<std::uint32_t> v;
    for (long y = r.top; y < r.bottom; ++y)
        for (long x = r.left; x < r.right; ++x) {
            const CColor c = inj.Pixel(x, y);
            v.push_back((static_cast<std::uint32_t>(c.red) << 24) | (static_cast<std::uint32_t>(c.green) << 16) |
                        (static_cast<std::uint32_t>(c.blue) << 8) | c.alpha);
        }
    return v;
}

// How many pixels differ between two pictures of one region.
int Ecarts(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    int n = static_cast<int>(a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) n += a[i] != b[i] ? 1 : 0;
    return n;
}

}  // namespace

// The sequencer page after the sequencer preset menu's "Random settings"
// (steps from -1 to 1): the steps draw inside the curve display only; the
// page below it (the Sync and voices switches, the sustain knobs) is drawn
// as it was before, pixel for pixel, and again after the program's own
// sequence comes back.
TEST_F(PanneauPluginReel, ApresDesReglagesAleatoiresRienNeSeDessineHorsDeLaCourbe) {
    Ouvre();
    edit->SelectionAffichage(9.0f / 14.0f);
    Dispatch(effEditIdle);
    ASSERT_TRUE(edit->PageAffichee(Viv3Edit::kPageSequencer));
    CView* pCourbe = Cp().Controle(AFFICHAGE_COURBES);
    CViewContainer* pPage = Cp().Conteneur(kConteneurSequencer);
    ASSERT_TRUE(pCourbe != nullptr && pPage != nullptr);
    const CPoint o = Coin(pCourbe);
    const CRect rCourbe(o.x, o.y, o.x + pCourbe->getViewSize().width(), o.y + pCourbe->getViewSize().height());
    const CRect rDessous(pPage->getViewSize().left, rCourbe.bottom, pPage->getViewSize().right,
                         pPage->getViewSize().bottom);
    ASSERT_GT(rDessous.height(), 20);
    injecteur->Rendu();
    const std::vector<std::uint32_t> tDessous = Region(*injecteur, rDessous);
    const std::vector<std::uint32_t> tCourbe = Region(*injecteur, rCourbe);
    auto Menu = [&](int v) {
        Envoie(MENU_SEQUENCER, static_cast<float>(v));
        Dispatch(effEditIdle);
        injecteur->Rendu();
    };
    const int n = p->RetourneNombrePresetSequencer();
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE("random settings " + std::to_string(k));
        Menu(n + 1);
        EXPECT_GT(Ecarts(Region(*injecteur, rCourbe), tCourbe), 0) << "the display shows the new steps";
        EXPECT_EQ(Ecarts(Region(*injecteur, rDessous), tDessous), 0) << "nothing drawn below the display";
    }
    Menu(0);
    EXPECT_EQ(Ecarts(Region(*injecteur, rDessous), tDessous), 0);
}

// The sequencer page zoomed in with "+" twice and out with "-" twice, over
// a sequence with steps: in every zoom the display draws within its plot.
// Below the display (Sync, the voices switch, the sustain knobs) and in its
// left gutter (the legend, the edit and show switches) the page is drawn as
// unzoomed, pixel for pixel; the plot itself shows the zoom; zoomed out
// again the whole display is as it was.
TEST_F(PanneauPluginReel, LeZoomDuSequenceurDessineDansSonTrace) {
    Ouvre();
    edit->SelectionAffichage(9.0f / 14.0f);
    Dispatch(effEditIdle);
    ASSERT_TRUE(edit->PageAffichee(Viv3Edit::kPageSequencer));
    // Steps to draw: the sequencer preset menu's "Random settings".
    Envoie(MENU_SEQUENCER, static_cast<float>(p->RetourneNombrePresetSequencer() + 1));
    Dispatch(effEditIdle);
    auto* pCourbe = dynamic_cast<CAffichageCourbe*>(Cp().Controle(AFFICHAGE_COURBES));
    CViewContainer* pPage = Cp().Conteneur(kConteneurSequencer);
    CView* pPlus = Cp().Controle(ZOOM_AVANT);
    CView* pMoins = Cp().Controle(ZOOM_ARRIERE);
    ASSERT_TRUE(pCourbe != nullptr && pPage != nullptr && pPlus != nullptr && pMoins != nullptr);
    // Frame coordinates: the display, its plot, the page below the display,
    // the gutter left of the plot.
    const CPoint o = Coin(pCourbe);
    CRect rCourbe = pCourbe->RectangleAffichage(), rTrace = pCourbe->RectangleTrace();
    const CPoint origine(o.x - pCourbe->getViewSize().left, o.y - pCourbe->getViewSize().top);
    rCourbe.offset(origine.x, origine.y);
    rTrace.offset(origine.x, origine.y);
    const CRect rPage = pPage->getViewSize();
    const CRect rDessous(rPage.left, rCourbe.bottom, rCourbe.right, rPage.bottom);
    const CRect rGouttiere(rPage.left, rPage.top, rTrace.left, rCourbe.bottom);
    ASSERT_GT(rDessous.height(), 40);
    ASSERT_GT(rGouttiere.width(), 30);
    injecteur->Rendu();
    const auto tDessous = Region(*injecteur, rDessous);
    const auto tGouttiere = Region(*injecteur, rGouttiere);
    const auto tTrace = Region(*injecteur, rTrace);
    const auto tCourbe = Region(*injecteur, rCourbe);
    const struct {
        CView* pBouton;
        int iZoom;  // the display's zoom mode after the click
    } tClics[] = {{pPlus, 2}, {pPlus, 4}, {pMoins, 2}, {pMoins, 1}};
    for (const auto& c : tClics) {
        SCOPED_TRACE(std::string(c.pBouton == pPlus ? "+" : "-") + ", zoom " + std::to_string(c.iZoom));
        const CPoint m = Centre(c.pBouton);
        injecteur->Clic(m.x, m.y);
        Dispatch(effEditIdle);
        Dispatch(effEditIdle);
        injecteur->Rendu();
        ASSERT_EQ(pCourbe->GetModeZoom(), c.iZoom);
        EXPECT_EQ(Ecarts(Region(*injecteur, rDessous), tDessous), 0) << "drawn below the display";
        EXPECT_EQ(Ecarts(Region(*injecteur, rGouttiere), tGouttiere), 0) << "drawn over the gutter";
        if (c.iZoom != 1)
            EXPECT_GT(Ecarts(Region(*injecteur, rTrace), tTrace), 0) << "the plot shows the zoom";
        else
            EXPECT_EQ(Ecarts(Region(*injecteur, rCourbe), tCourbe), 0) << "unzoomed as before";
    }
}

// Accented names too wide for their faces (a user preset and its group):
// names of 2-, 3- and 4-byte characters, shifted by 0 to 3 ASCII letters so
// that the cut falls at every byte of a character, and the musicians' own.
// Each face shows its name cut between two characters with an ellipsis;
// the rest of the panel (the preset arrows, Save, Info, Prog. A, Copy,
// Prog. B, the sort faces, the page) is drawn as with short names, pixel
// for pixel, also after the editor is reopened; the group face opens its
// menu.
TEST_F(PanneauPluginReel, LesNomsAccentuesSeCoupentEntreDeuxCaracteres) {
    Ouvre();
    p->NouveauPreset(0);
    Dispatch(effEditIdle);
    Dispatch(effEditIdle);
    auto Rect = [&](int iTag) {
        CChoix* m = Cp().Menu(iTag);
        const CPoint o = Coin(m);
        return CRect(o.x, o.y, o.x + m->getViewSize().width(), o.y + m->getViewSize().height());
    };
    CChoix* pGroupe = Cp().Menu(MENU_GROUPE);
    CChoix* pPreset = Cp().Menu(MENU_PRESET);
    ASSERT_TRUE(pGroupe != nullptr && pPreset != nullptr);
    const CRect rGroupe = Rect(MENU_GROUPE), rPreset = Rect(MENU_PRESET);
    const CRect rCadre = Cadre()->getViewSize();
    // The whole panel but the two faces whose names change.
    auto Reste = [&] {
        Dispatch(effEditIdle);
        injecteur->Rendu();
        std::vector<std::uint32_t> v;
        for (long y = rCadre.top; y < rCadre.bottom; ++y)
            for (long x = rCadre.left; x < rCadre.right; ++x) {
                if (rGroupe.Contient(CPoint(x, y)) || rPreset.Contient(CPoint(x, y))) continue;
                const CColor c = injecteur->Pixel(x, y);
                v.push_back((static_cast<std::uint32_t>(c.red) << 24) | (static_cast<std::uint32_t>(c.green) << 16) |
                            (static_cast<std::uint32_t>(c.blue) << 8) | c.alpha);
            }
        return v;
    };
    auto Nomme = [&](const std::string& sNom) {
        std::vector<char> t(sNom.begin(), sNom.end());
        t.push_back('\0');
        ASSERT_GT(p->ChangeAllNomGroupe(7, t.data()), 0) << sNom;
        ASSERT_NE(p->ChangeNomPreset(t.data()), nullptr) << sNom;
        Dispatch(effEditIdle);
        Dispatch(effEditIdle);
    };
    Nomme("Short");
    const std::vector<std::uint32_t> tAvant = Reste();
    ASSERT_FALSE(tAvant.empty());

    auto Repete = [](const char* c, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += c;
        return s;
    };
    std::vector<std::pair<std::string, std::string>> tNoms = {
        {"the musicians' own", "Nappe d\xE2\x80\x99\xC3\xA9t\xC3\xA9 tr\xC3\xA8s tr\xC3\xA8s douce"},
        {"the musicians' own", "Gro\xC3\x9F" "e B\xC3\xA4sse \xC3\xBC" "berm\xC3\xA4\xC3\x9Fig laut"},
        {"the musicians' own", "Ch\xC5\x93ur c\xC3\xA9leste \xC3\xA9th\xC3\xA9r\xC3\xA9 lointain"},
    };
    const struct {
        const char* sQuoi;
        const char* sCaractere;
        int iOctets;
    } tCaracteres[] = {{"2 bytes", "\xC3\xA9", 2}, {"3 bytes (CJK)", "\xE9\x9F\xB3", 3},
                       {"4 bytes", "\xF0\x9F\x98\x80", 4}};
    for (const auto& c : tCaracteres)
        for (int iDecalage = 0; iDecalage < c.iOctets; ++iDecalage)
            tNoms.push_back({std::string(c.sQuoi) + ", shifted " + std::to_string(iDecalage),
                             std::string(static_cast<std::size_t>(iDecalage), 'a') +
                                 Repete(c.sCaractere, (63 - iDecalage) / c.iOctets)});
    auto Valide = [](const std::string& s) {
        for (std::size_t i = 0; i < s.size();) {
            const int l = vst::LongueurSequenceUtf8(s.data() + i, s.size() - i);
            if (l == 0) return false;
            i += static_cast<std::size_t>(l);
        }
        return true;
    };
    const std::string kPoints = "\xE2\x80\xA6";
    for (std::size_t k = 0; k < tNoms.size(); ++k) {
        const auto& [sQuoi, sNom] = tNoms[k];
        SCOPED_TRACE(sQuoi + ": " + sNom);
        ASSERT_LE(sNom.size(), 63u);
        Nomme(sNom);
        EXPECT_EQ(Ecarts(Reste(), tAvant), 0) << "the panel drawn whole";
        for (CChoix* m : {pGroupe, pPreset}) {
            const std::string sFace = m->TexteFacePropre(), sDessine = m->TexteDessine();
            ASSERT_NE(sFace.find(sNom), std::string::npos) << sFace;
            EXPECT_TRUE(Valide(sDessine)) << "cut within a character";
            ASSERT_GT(sDessine.size(), kPoints.size()) << "too wide: cut";
            EXPECT_EQ(sDessine.substr(sDessine.size() - kPoints.size()), kPoints);
            EXPECT_EQ(sFace.rfind(sDessine.substr(0, sDessine.size() - kPoints.size()), 0), 0u);
        }
        // Reopened (the first and the last name): drawn whole again.
        if (k == 0 || k + 1 == tNoms.size()) {
            Dispatch(effEditClose);
            Ouvre();
            EXPECT_EQ(Ecarts(Reste(), tAvant), 0) << "reopened";
        }
        // The group face opens its menu, and Escape closes it.
        const CPoint m = Centre(pGroupe = Cp().Menu(MENU_GROUPE));
        pPreset = Cp().Menu(MENU_PRESET);
        injecteur->Clic(m.x, m.y);
        ASSERT_NE(pGroupe->getPopUp(), nullptr);
        EXPECT_TRUE(pGroupe->getPopUp()->EstOuvert());
        injecteur->Touche(0, kToucheEchap);
        EXPECT_FALSE(pGroupe->isPopUpOpen());
    }
}

// Escape, from the panel's window or from the host, closes Help (the help
// switch off again), the MIDI settings page (opened from the Options menu
// or by a learn click) and About, as their close keys do; with no overlay
// up the key is left to the host.
TEST_F(PanneauPluginReel, EchapFermeAideReglagesMidiEtAPropos) {
    Ouvre();
    const struct {
        const char* sQuoi;
        eConteneur eQuel;
        std::function<void()> fOuvre;
    } tOverlays[] = {
        {"Help", kConteneurHelp, [&] { Envoie(BOUTON_AIDE, 1.0f); }},
        {"MIDI settings (Options menu)", kConteneurMIDI, [&] { Envoie(MENU_OPTION, 2.0f); }},
        {"MIDI settings (learn click)", kConteneurMIDI, [&] {
             edit->OpenCloseFenetreMIDI(1, 5);
             Dispatch(effEditIdle);
         }},
        {"About", kConteneurAbout, [&] { Envoie(MENU_OPTION, 4.0f); }},
    };
    const struct {
        const char* sQuoi;
        std::function<bool()> fEchap;
    } tTouches[] = {
        {"the window's key", [&] { return injecteur->Touche(0, kToucheEchap); }},
        {"the host's key", [&] { return e->dispatcher(e, effEditKeyDown, 0, kToucheEchap, nullptr, 0.0f) == 1; }},
    };
    for (const auto& t : tTouches)
        for (const auto& o : tOverlays) {
            SCOPED_TRACE(std::string(o.sQuoi) + ", " + t.sQuoi);
            o.fOuvre();
            ASSERT_TRUE(Cp().Affiche(o.eQuel));
            ASSERT_EQ(edit->IsFenetreOuverte(), 1);
            EXPECT_TRUE(t.fEchap());
            Dispatch(effEditIdle);
            EXPECT_FALSE(Cp().Affiche(o.eQuel));
            EXPECT_EQ(edit->IsFenetreOuverte(), 0) << "modal no more";
            EXPECT_LT(Controle(BOUTON_AIDE)->getValue(), 0.5f) << "the help switch off";
            // Nothing up: the key is the host's.
            EXPECT_FALSE(t.fEchap());
        }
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

// A preset exported through the file dialog's own panel, driven as the
// musician does: a name typed with an accent is taken whole (the field
// shows the accent, the file bears it); a path of 255 bytes is written, one
// of 256 is refused in the dialog with the reason shown, nothing written,
// and the dialog stays up until cancelled.
TEST_F(PanneauPluginReel, LeDialogueDeFichierPrendLesAccentsEtDitPourquoiUnCheminEstTropLong) {
    Ouvre();
    const int iExport = p->RetourneNombrePreset(7, p->RetourneGroupeCourant(7), p->RetourneGroupeCourant(8)) + 3;
    auto Exporte = [&](CNewFileSelector::PiloteFichiers pilote) {
        CNewFileSelector::setPiloteProchain(std::move(pilote));
        CControl choix(CRect(0, 0, 1, 1), edit, MENU_PRESET);
        choix.setMax(1000.0f);
        choix.setValue(static_cast<float>(iExport));
        edit->valueChanged(&choix);
        CNewFileSelector::EffaceReponseProchaine();
        Dispatch(effEditIdle);
    };
    auto Existe = [](const std::string& sChemin) { return std::ifstream(sChemin).good(); };

    // An accented name.
    const std::string sDossier = env.sRacine + "/exports";
    ASSERT_EQ(::mkdir(sDossier.c_str(), 0700), 0);
    bool bPilote = false;
    Exporte([&](CPanneauFichiers& panneau) {
        bPilote = true;
        ASSERT_TRUE(panneau.VaDans(sDossier));
        const CRect rChamp = panneau.RectangleZone(CPanneauFichiers::kZoneNom);
        injecteur->Tape("with space ", CInjecteurEvenements::kFinAucune);
        injecteur->Rendu();
        const auto tSansAccent = Region(*injecteur, rChamp);
        injecteur->Tape("\xC3\xA9", CInjecteurEvenements::kFinAucune);
        EXPECT_STREQ(panneau.Nom(), "with space \xC3\xA9");
        injecteur->Rendu();
        EXPECT_GT(Ecarts(Region(*injecteur, rChamp), tSansAccent), 0) << "the field shows the accent";
        injecteur->Touche(0, kToucheRetour);
        EXPECT_TRUE(panneau.EstRepondu());
        EXPECT_TRUE(panneau.Message().empty());
    });
    ASSERT_TRUE(bPilote);
    EXPECT_TRUE(Existe(sDossier + "/with space \xC3\xA9.zazu"));
    EXPECT_FALSE(Existe(sDossier + "/with space .zazu"));

    // Paths of 255 and 256 bytes, the name ending in an accent (2 bytes).
    const std::string sProfond = env.sRacine + "/deep";
    ASSERT_EQ(::mkdir(sProfond.c_str(), 0700), 0);
    for (const std::size_t iTaille : {std::size_t{255}, std::size_t{256}}) {
        SCOPED_TRACE(std::to_string(iTaille) + " bytes");
        const std::size_t iNom = iTaille - sProfond.size() - 1 - std::strlen(".zazu");
        ASSERT_GE(iNom, 3u);
        ASSERT_LE(iNom, 255u);
        const std::string sNom = std::string(iNom - 2, 'n') + "\xC3\xA9";
        const std::string sChemin = sProfond + "/" + sNom + ".zazu";
        ASSERT_EQ(sChemin.size(), iTaille);
        const bool bTropLong = iTaille > 255;
        bPilote = false;
        Exporte([&](CPanneauFichiers& panneau) {
            bPilote = true;
            ASSERT_TRUE(panneau.VaDans(sProfond));
            const CRect rAnnuler = panneau.RectangleZone(CPanneauFichiers::kZoneAnnuler);
            const CRect rBoite = panneau.RectangleBoite();
            const CRect rMessage(rBoite.left, rAnnuler.top, rAnnuler.left, rAnnuler.bottom);
            injecteur->Tape(sNom.c_str(), CInjecteurEvenements::kFinAucune);
            injecteur->Rendu();
            const auto tAvant = Region(*injecteur, rMessage);
            injecteur->Touche(0, kToucheRetour);
            EXPECT_EQ(panneau.EstRepondu(), !bTropLong);
            if (!bTropLong) return;
            EXPECT_NE(panneau.Message().find("too long"), std::string::npos) << panneau.Message();
            EXPECT_NE(panneau.Message().find("256"), std::string::npos) << panneau.Message();
            injecteur->Rendu();
            EXPECT_GT(Ecarts(Region(*injecteur, rMessage), tAvant), 0) << "the reason shown";
            EXPECT_FALSE(Existe(sChemin));
            // Still up: the musician cancels.
            injecteur->Touche(0, kToucheEchap);
            EXPECT_TRUE(panneau.EstRepondu());
        });
        ASSERT_TRUE(bPilote);
        EXPECT_EQ(Existe(sChemin), !bTropLong);
        EXPECT_FALSE(Cp().Menu(MENU_BANQUE)->MessageMontre()) << "no failure: written, or cancelled";
    }
}

// One overlay at a time: each way of opening one (the Options menu's MIDI
// settings and About, the information button, the help switch, the
// delete-all-sequences button, the learn click's MIDI page from the
// plug-in) closes the one up first; the name entry of an information list
// alone opens over the information overlay it answers. The modal flag
// follows what is shown.
TEST_F(PanneauPluginReel, UnSeulOverlayALaFois) {
    Ouvre();
    struct stOuverture {
        const char* sQuoi;
        eConteneur eQuel;
        std::function<void()> fOuvre;
    };
    const stOuverture tOuvertures[] = {
        {"MIDI settings (Options menu)", kConteneurMIDI, [&] { Envoie(MENU_OPTION, 2.0f); }},
        {"About (Options menu)", kConteneurAbout, [&] { Envoie(MENU_OPTION, 4.0f); }},
        {"information button", kConteneurInformation, [&] { Envoie(NOUVEAU_PRESET, 1.0f); }},
        {"help switch", kConteneurHelp, [&] { Envoie(BOUTON_AIDE, 1.0f); }},
        {"delete every sequence", kConteneurConfirmationAllSeq, [&] { Envoie(EFFACE_ALL_SEQ, 1.0f); }},
        {"MIDI settings (learn click)", kConteneurMIDI, [&] {
             edit->OpenCloseFenetreMIDI(1, 5);
             Dispatch(effEditIdle);
         }},
    };
    const eConteneur tTous[] = {kConteneurInformation,        kConteneurHelp,           kConteneurAbout,
                                kConteneurChoixNouveauPreset, kConteneurEditNom,        kConteneurEditRename,
                                kConteneurConfirmationPreset, kConteneurConfirmationBank, kConteneurConfirmationAllSeq,
                                kConteneurMIDI};
    auto Montres = [&] {
        std::vector<int> v;
        for (eConteneur x : tTous)
            if (Cp().Affiche(x)) v.push_back(static_cast<int>(x));
        return v;
    };
    for (const stOuverture& a : tOuvertures)
        for (const stOuverture& b : tOuvertures) {
            if (&a == &b) continue;
            SCOPED_TRACE(std::string(a.sQuoi) + ", then " + b.sQuoi);
            a.fOuvre();
            ASSERT_EQ(Montres(), std::vector<int>{static_cast<int>(a.eQuel)});
            b.fOuvre();
            EXPECT_EQ(Montres(), std::vector<int>{static_cast<int>(b.eQuel)});
            EXPECT_EQ(edit->IsFenetreOuverte(), 1);
            edit->FermetureDialogueOuverts();
            Dispatch(effEditIdle);
            ASSERT_TRUE(Montres().empty());
            EXPECT_EQ(edit->IsFenetreOuverte(), 0);
        }
    // The name entry of a list answers the information overlay: both up.
    Envoie(NOUVEAU_PRESET, 1.0f);
    const int c = p->RetourneNbrListeChamp(1);
    Envoie(LISTE_AUTEUR, static_cast<float>(c + 1));
    EXPECT_EQ(Montres(),
              (std::vector<int>{static_cast<int>(kConteneurInformation), static_cast<int>(kConteneurEditNom)}));
    EXPECT_EQ(edit->IsFenetreOuverte(), 1);
}

// A failure's message bar and a long group name leave every face readable:
// with a failure up on the bank menu (a bank or preset export into a folder
// that does not exist), each face of the browser's row is drawn as before,
// pixel for pixel, the message whole in its bar, which lies over no face;
// a group named with 63 characters is cut with an ellipsis left of its
// face's arrow, the arrow drawn as with a short name.
TEST_F(PanneauPluginReel, LesMessagesEtLesNomsLongsLaissentLireLesFaces) {
    Ouvre();
    const int tFaces[] = {MENU_BANQUE, MENU_GROUPE, MENU_PRESET, TRI_NIVEAU1, TRI_NIVEAU2, MENU_OPTION};
    auto Rect = [&](int iTag) {
        CChoix* m = Cp().Menu(iTag);
        const CPoint o = Coin(m);
        return CRect(o.x, o.y, o.x + m->getViewSize().width(), o.y + m->getViewSize().height());
    };
    std::map<int, CRect> mRects;
    for (int iTag : tFaces) {
        ASSERT_NE(Cp().Menu(iTag), nullptr) << iTag;
        mRects[iTag] = Rect(iTag);
    }
    auto Faces = [&] {
        Dispatch(effEditIdle);
        injecteur->Rendu();
        std::map<int, std::vector<std::uint32_t>> m;
        for (int iTag : tFaces) m[iTag] = Region(*injecteur, mRects[iTag]);
        return m;
    };
    const auto tAvant = Faces();
    const struct {
        const char* sQuoi;
        int iMenu;
        int iEntree;
    } tCas[] = {
        {"bank export", MENU_BANQUE, edit->Commandes().PositionBanque(CCommandesPanneau::kBanqueExport)},
        // A writer's failure shows on the bank menu, whichever menu asked.
        {"preset export", MENU_PRESET,
         p->RetourneNombrePreset(7, p->RetourneGroupeCourant(7), p->RetourneGroupeCourant(8)) + 3},
    };
    for (const auto& c : tCas) {
        SCOPED_TRACE(c.sQuoi);
        CNewFileSelector::setReponseProchaine({env.sRacine + "/no folder/live.zazu"});
        CControl choix(CRect(0, 0, 1, 1), edit, c.iMenu);
        choix.setMax(1000.0f);
        choix.setValue(static_cast<float>(c.iEntree));
        edit->valueChanged(&choix);
        CNewFileSelector::EffaceReponseProchaine();
        const auto tPendant = Faces();
        CChoix* m = Cp().Menu(MENU_BANQUE);
        ASSERT_TRUE(m->MessageMontre());
        EXPECT_NE(std::string(m->TexteFace()).find("failed"), std::string::npos) << m->TexteFace();
        const CRect rBarre = m->RectangleMessage();
        EXPECT_GE(rBarre.width(), CDrawContext::LargeurTexte(m->TexteFace(), m->PoliceMessage())) << "whole";
        for (int iTag : tFaces) {
            EXPECT_EQ(Ecarts(tPendant.at(iTag), tAvant.at(iTag)), 0) << "face " << iTag << " as before";
            EXPECT_FALSE(rBarre.Chevauche(mRects[iTag])) << "the bar over face " << iTag;
        }
        // Its time over (a click on the panel): the faces as they were.
        edit->AppuiCadre();
        Dispatch(effEditIdle);
        EXPECT_FALSE(m->MessageMontre());
    }

    // A group of the program's own, named with 63 characters.
    p->NouveauPreset(0);
    Dispatch(effEditIdle);
    Dispatch(effEditIdle);
    CChoix* pGroupe = Cp().Menu(MENU_GROUPE);
    const CRect rGroupe = mRects[MENU_GROUPE];
    const long h = rGroupe.height();
    const CRect rFleche(rGroupe.right - h, rGroupe.top, rGroupe.right, rGroupe.bottom);
    injecteur->Rendu();
    const std::vector<std::uint32_t> tFleche = Region(*injecteur, rFleche);
    ASSERT_EQ(std::string(pGroupe->TexteDessine()), pGroupe->TexteFacePropre()) << "a short name whole";
    const std::string sLong = "Long group " + std::string(52, 'n');
    ASSERT_EQ(sLong.size(), 63u);
    std::vector<char> sNom(sLong.begin(), sLong.end());
    sNom.push_back('\0');
    ASSERT_GT(p->ChangeAllNomGroupe(7, sNom.data()), 0);
    Faces();
    EXPECT_EQ(std::string(pGroupe->TexteFacePropre()), " " + sLong);
    const std::string sDessine = pGroupe->TexteDessine();
    ASSERT_GE(sDessine.size(), 3u);
    EXPECT_EQ(sDessine.substr(sDessine.size() - 3), "\xE2\x80\xA6") << sDessine;
    EXPECT_EQ(std::string(" " + sLong).rfind(sDessine.substr(0, sDessine.size() - 3), 0), 0u) << sDessine;
    EXPECT_LE(CDrawContext::LargeurTexte(sDessine.c_str(), pGroupe->getFont()), rGroupe.width() - h);
    EXPECT_EQ(Ecarts(Region(*injecteur, rFleche), tFleche), 0) << "the arrow drawn as with a short name";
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
