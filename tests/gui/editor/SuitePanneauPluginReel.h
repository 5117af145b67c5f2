#pragma once

// What the tests of the panel on the instrument itself share: the images'
// manifest (frame count, marker point, drawing parameters), a recording host
// callback, and the suite that opens the build's editor headless (null
// parent) on a real plug-in object over temporary preset folders, driven
// through the injector, with its readings of what the controls draw and of
// the plug-in's sound.

#include "gui/editor/CConstructionPanneau.h"
#include "gui/editor/Viv3Edit.h"
#include "gui/toolkit/CBoutonRotatif.h"
#include "gui/toolkit/CSwitchCommun.h"
#include "platform/vst/AudioEffect.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CControl.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CInjecteurEvenements.h"
#include "platform/vstgui/CViewContainer.h"
#include "plugin/CViv3.h"
#include "presets/CDossiersPresets.h"
#include "presets/EnvironnementPresets.h"
#include "presets/PatchUsine.h"
#include "support/vstgui/SuiteRessourcesPanneau.h"
#include "tools/vora-images/MarqueImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#ifdef VORA_MANIFESTE_IMAGES

using namespace VSTGUI;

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

inline const std::map<int, stImage>& Manifeste() {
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
inline std::mutex gVerrouHote;
inline std::vector<stAppelHote> gAppelsHote;

inline VstIntPtr HoteEnregistreur(AEffect*, VstInt32 iOpcode, VstInt32 iIndex, VstIntPtr, void*, float) {
    if (iOpcode == audioMasterVersion) return 2400;
    if (iOpcode == audioMasterAutomate || iOpcode == audioMasterBeginEdit || iOpcode == audioMasterEndEdit) {
        std::lock_guard<std::mutex> l(gVerrouHote);
        gAppelsHote.push_back({iOpcode, iIndex});
    }
    return 0;
}

inline constexpr int kTagBouton = 14;  // a knob of the main panel
inline constexpr int kTagClavier = 253;
inline constexpr float kFrequenceEchantillonnage = 44100.0f;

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

// ---- pictures of regions of the rendered panel ----

// The pixels of a frame rectangle in the rendered picture.
inline std::vector<std::uint32_t> Region(CInjecteurEvenements& inj, const CRect& r) {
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
inline int Ecarts(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    int n = static_cast<int>(a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) n += a[i] != b[i] ? 1 : 0;
    return n;
}

#endif  // VORA_MANIFESTE_IMAGES
