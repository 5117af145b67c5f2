#pragma once

#include "gui/toolkit/CInterfaceComposantGraphique.h"
#include "gui/toolkit/CInterfaceEffetVst.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CFrame.h"
#include "support/toolkit/CFauxViv3Fonctions.h"
#include "support/vstgui/BandesEssai.h"
#include "support/vstgui/CadreEssai.h"
#include "support/vstgui/EnregistreursGui.h"

#include <string>
#include <vector>

namespace EssaisGui {

// A framework whose creation hooks hand over the descriptors a test put in
// its lists (knobs, fader, switches, button).
class CInterfaceControlesEssai : public CInterfaceComposantGraphique {
public:
    explicit CInterfaceControlesEssai(VSTGUI::CFrame* f) : CInterfaceComposantGraphique(f) {}

    std::vector<CTypeBoutonRotatif> vRotatifs;
    std::vector<CTypeBoutonRotatifDouble> vRotatifsDoubles;
    std::vector<CTypeBoutonLineaire> vLineaires;
    std::vector<CTypeSwitch> vSwitchs;
    std::vector<CTypeSwitchXPos> vSwitchsXPos;
    std::vector<CTypeKick> vKicks;

    void CreationTypeBoutonRotatif() override { vTypeBoutonRotatif = vRotatifs; }
    void CreationTypeBoutonRotatifDouble() override { vTypeBoutonRotatifDouble = vRotatifsDoubles; }
    void CreationTypeBoutonLineaire() override { vTypeBoutonLineaire = vLineaires; }
    void CreationTypeSwitch() override { vTypeSwitch = vSwitchs; }
    void CreationTypeSwitchXPos() override { vTypeSwitchXPos = vSwitchsXPos; }
    void CreationTypeKick() override { vTypeKick = vKicks; }
};

// The listener as the editor is: it records, and hands each value told to
// the plug-in (the fake's stored value, which held controls read back).
struct CEcouteurPlugin : CEcouteurEnregistreur {
    CEcouteurPlugin(std::vector<std::string>* journal, CFauxViv3Fonctions* faux)
        : CEcouteurEnregistreur(journal), pFaux(faux) {}
    void valueChanged(VSTGUI::CControl* c) override {
        CEcouteurEnregistreur::valueChanged(c);
        pFaux->mValeurs[static_cast<int>(c->getTag())] = c->getValue();
    }
    CFauxViv3Fonctions* pFaux;
};

// A control bench: the recording fake behind a real facade, a small frame
// with its injector, a listener that writes its journal, the framework
// above, and the strips made by the test (released after the frame).
struct BancControles {
    struct Bandes {
        std::vector<VSTGUI::CBitmap*> v;
        ~Bandes() {
            for (VSTGUI::CBitmap* b : v) b->forget();
        }
    };

    explicit BancControles(long largeur = 300, long hauteur = 400) : cadre(largeur, hauteur) {
        interface.setInterfaceEffetVst(&facade);
    }

    // A strip of n frames of largeur x hauteurImage, frame k in CouleurImage(k).
    VSTGUI::CBitmap* Bande(long n, long largeur, long hauteurImage) {
        bandes.v.push_back(BandeEssai(n, largeur, hauteurImage));
        return bandes.v.back();
    }
    VSTGUI::CBitmap* Unie(long largeur, long hauteur, const VSTGUI::CColor& c) {
        bandes.v.push_back(ImageUnie(largeur, hauteur, c));
        return bandes.v.back();
    }
    VSTGUI::CBitmap* Adopte(VSTGUI::CBitmap* b) {
        bandes.v.push_back(b);
        return b;
    }

    VSTGUI::CInjecteurEvenements& souris() { return cadre.injecteur; }
    // The strip frame whose colour shows at a frame point (after a redraw
    // pass), -1 for any other colour.
    long ImageEn(long x, long y) {
        cadre.frame->idle();
        return ImageDeCouleur(cadre.injecteur.Pixel(x, y));
    }
    VSTGUI::CColor PixelEn(long x, long y) {
        cadre.frame->idle();
        return cadre.injecteur.Pixel(x, y);
    }
    // Values pushed through the framework's fan-out.
    void Pousse(int iTag, float v) { interface.MiseAjourComposantGraphique(iTag, v); }

    Bandes bandes;
    std::vector<std::string> journal;  // the listener's lines
    CEcouteurEnregistreur ecouteur{&journal};
    CFauxViv3Fonctions faux;
    CInterfaceEffetVst facade{&faux};
    CadreEssai cadre;
    CInterfaceControlesEssai interface{cadre.frame};
};

}  // namespace EssaisGui
