// The panel's layout as a musician reads it, checked on the layout tables,
// the looks and the image manifest: every control lies inside the section
// box that names it, no two controls overlap, every printed text (labels,
// titles, matrix names) keeps clear of the controls and of the other texts,
// crosses no section border and fits its room. Text boxes are the ones the
// image generator measures with its own fonts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/TablesMatrices.h"
#include "gui/editor/DispositionPanneau.h"
#include "gui/editor/LooksPanneau.h"
#include "gui/editor/NomsMatrices.h"
#include "gui/editor/TablesMenus.h"
#include "gui/toolkit/CMatriceSwitch.h"
#include "platform/vstgui/CBitmap.h"
#include "plugin/CTableParametres.h"
#include "support/vstgui/FinBibliothequesGui.h"
#include "tools/vora-images/CDessinImages.h"
#include "tools/vora-images/CManifesteImages.h"

namespace {

const CManifesteImages& Manifeste() {
    static CManifesteImages manifeste;
    static const bool lu = manifeste.Lecture(VORA_DOSSIER_MANIFESTE);
    EXPECT_TRUE(lu) << manifeste.Erreur();
    return manifeste;
}

struct stRect {
    double x = 0, y = 0, w = 0, h = 0;
    bool Coupe(const stRect& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
    bool Contient(const stRect& o) const {
        return o.x >= x && o.y >= y && o.x + o.w <= x + w && o.y + o.h <= y + h;
    }
    bool ContientPoint(double px, double py) const { return px >= x && py >= y && px < x + w && py < y + h; }
    double Distance(const stRect& o) const {
        const double dx = std::max({0.0, o.x - (x + w), x - (o.x + o.w)});
        const double dy = std::max({0.0, o.y - (y + h), y - (o.y + o.h)});
        return std::max(dx, dy);
    }
};

std::string Texte(const stRect& r) {
    std::ostringstream s;
    s << "(" << r.x << ", " << r.y << ", " << r.w << " x " << r.h << ")";
    return s.str();
}

// The image a placement shows (its first look), 0 when it has none.
int ImageDuLook(const stPlacement& p) {
    switch (p.eGenre) {
        case kGenreBouton: return sLooksBoutonRotatif[p.iLook].iLook1;
        case kGenreBoutonDouble: return sLooksBoutonRotatifDouble[p.iLook].iAnneau;
        case kGenreFader: return sLooksBoutonLineaire[p.iLook].iFond;
        case kGenreSwitch: return sLooksSwitch[p.iLook].iLook1;
        case kGenreSwitchXPos: return sLooksSwitchXPos[p.iLook].iLook1;
        case kGenreKick: return sLooksKick[p.iLook].iLook1;
        case kGenreMenu: return sLooksChoix[p.iLook].iFond;
        case kGenreTexte:
        case kGenreEdit: return sLooksAfficheTexte[p.iLook].iFond;
        case kGenreClavier: return sLooksClavier[p.iLook].iFond;
        case kGenreMatrice: return sLooksMatriceSwitch[p.iLook].iFond;
        case kGenreJoystick: return sLooksComposant2D[p.iLook].iFond;
        case kGenreCourbe: return sLooksAffichageCourbe[p.iLook].iImage;
        case kGenreVuMetre: return sLooksVuMetreAiguille[p.iLook].iFace;
        case kGenreEtiquette: return sLooksSwitch[p.iLook].iLook1;
    }
    return 0;
}

// What the eye sees of a control: a knob's body and its scale (an arc open
// below, from 30 degrees either side of straight down, 3.5 pixels out) and
// a wheel's slot, a ring's outer circle, else the whole frame of its image.
stRect Corps(const stPlacement& p) {
    const stImageManifeste* im = Manifeste().Image(ImageDuLook(p));
    if (im == nullptr) return {double(p.x), double(p.y), 0, 0};
    if (im->sDessin == "bouton") {
        const double cx = im->Nombre("cx") + 0.5, cy = im->Nombre("cy") + 0.5, corps = im->Nombre("r");
        const double r = corps + 3.5, bas = std::max(corps, r * std::cos(0.5233));
        if (im->Nombre("roue") != 0) {
            const double haut = corps + 24;
            return {p.x + cx - r, p.y + cy - haut, 2 * r, 2 * haut};
        }
        return {p.x + cx - r, p.y + cy - r, 2 * r, r + bas};
    }
    if (im->sDessin == "anneau") {
        const double cx = im->Nombre("cx"), cy = im->Nombre("cy"), r = im->Nombre("rout");
        return {p.x + cx - r, p.y + cy - r, 2 * r, 2 * r};
    }
    return {double(p.x), double(p.y), double(im->iLargeur), double(im->HauteurImage())};
}

// The section that names a control, from its parameter's long name.
const char* SectionDuNom(int tag) {
    static const struct {
        const char* prefixe;
        const char* section;
    } kSections[] = {{"Vco1 ", "Oscillators"},
                     {"Vco2 ", "Oscillators"},
                     {"Vco3 ", "Oscillators"},
                     {"Noise ", "Noise"},
                     {"Input1 ", "Inputs"},
                     {"Input2 ", "Inputs"},
                     {"Filter ", "Filter"},
                     {"Ring Mod ", "Ring mod"},
                     {"Vca Envelop Trapezoid", "Amplifier"},
                     {"VCA Signal", "Amplifier"},
                     {"Vca Envelop ", "Envelope"},
                     {"Reverb ", "Reverb"},
                     {"Output1 Filter", "Outputs"},
                     {"Output2 Filter", "Outputs"},
                     {"Output1 Level", "Output levels"},
                     {"Output2 Level", "Output levels"},
                     {"Pan ", "Output levels"},
                     {"Stick ", "Joystick"},
                     {"Sequencer ", "Sequencer"},
                     {"Proc. ", "Processor"},
                     {"S&H ", "Sample and hold"},
                     {"Lfo ", "LFO"},
                     {"Sup1 Envelop ", "Envelopes 1 and 2"},
                     {"Sup2 Envelop ", "Envelopes 1 and 2"},
                     {"Transient ", "Transient"},
                     {"Input Gate ", "Input gate"},
                     {"Env.Follow ", "Envelope follower"},
                     {"Pitch Extr. ", "Pitch tracker"},
                     {"Pitch Low ", "Pitch tracker"},
                     {"Pitch High ", "Pitch tracker"},
                     {"Pitch Output ", "Pitch tracker"},
                     {"Chorus ", "Chorus"},
                     {"Delay ", "Delay"},
                     {"Mod Wheel Range", "Controllers"},
                     {"Velocity Range", "Controllers"},
                     {"AfterTouch Range", "Controllers"},
                     {"Keyb Follow", "Controllers"}};
    const stParametre* ligne = CTableParametres::Ligne(tag);
    if (ligne == nullptr || ligne->sNomLong == nullptr) return nullptr;
    for (const auto& s : kSections)
        if (std::strncmp(ligne->sNomLong, s.prefixe, std::strlen(s.prefixe)) == 0) return s.section;
    return nullptr;
}

struct stConteneurVerifie {
    int iFond;
    stTablePlacements table;
};

std::vector<stConteneurVerifie> Conteneurs() {
    std::vector<stConteneurVerifie> v = {{10000, sTablePanneauPrincipal}};
    std::set<int> vus = {10000};
    for (int i = 0; i < kNombreConteneurs; ++i) {
        const int fond = sTableConteneurs[i].iImage;
        if (vus.insert(fond).second) v.push_back({fond, TablePlacements(static_cast<eConteneur>(i))});
    }
    return v;
}

// Pin matrices 162 and 164 share one position: the editor shows one at a
// time.
bool PartagentUnePlace(const stPlacement& a, const stPlacement& b) {
    return a.eGenre == kGenreMatrice && b.eGenre == kGenreMatrice && a.x == b.x && a.y == b.y;
}

enum eGenreTexte { kTexteEtiquette, kTexteTitre, kTexteLibre, kTexteMatrice };

struct stTexte {
    CDessinImages::stTexteImprime t;
    int iTag;
    bool bTitre;
    stRect r;
    eGenreTexte iGenre;
    int iBande = -1;  // the placement of a label strip whose frames print it (one text each)
};

// The least type sizes that read at the panel's size (pixels), and the
// least gap between two labels on one line (a word's space is about 2.5).
constexpr double kTailleMinNomMatrice = 8.0;
constexpr double kTailleMinEtiquette = 7.0;
constexpr double kEcartMinEtiquettes = 4.0;

eGenreTexte GenreTexte(const std::string& genre) {
    if (genre == "titre") return kTexteTitre;
    if (genre == "texte") return kTexteLibre;
    if (genre == "matrice") return kTexteMatrice;
    return kTexteEtiquette;
}

// Every fault of the layout, as sentences; empty when the panel reads well.
std::vector<std::string> Defauts(const std::vector<stEtiquette>& etiquettes) {
    std::vector<std::string> defauts;
    auto defaut = [&](int fond, const std::string& s) { defauts.push_back(std::to_string(fond) + ": " + s); };
    for (const stConteneurVerifie& c : Conteneurs()) {
        const stImageManifeste* fond = Manifeste().Image(c.iFond);
        if (fond == nullptr) continue;
        const stRect cadre{0, 0, double(fond->iLargeur), double(fond->iHauteur)};
        std::vector<std::pair<stRect, std::string>> sections;
        std::vector<stTexte> textes;
        for (const stEtiquette& e : etiquettes) {
            if (e.iFond != c.iFond) continue;
            if (e.sGenre == "titre")
                // Inside the box's one-pixel border line.
                sections.push_back(
                    {stRect{e.iX + 1.0, e.iY + 1.0, e.iLargeur - 2.0, e.iHauteur - 2.0}, e.sTexte});
            for (const auto& t : CDessinImages::TextesImprimes(e))
                textes.push_back({t, e.sGenre == "etiquette" ? e.iTag : -1, e.sGenre == "titre", {t.x, t.y, t.w, t.h},
                                  GenreTexte(e.sGenre)});
        }
        // The section holding a point, the smallest when boxes nest.
        auto section = [&](double x, double y) -> const std::pair<stRect, std::string>* {
            const std::pair<stRect, std::string>* s = nullptr;
            for (const auto& sec : sections)
                if (sec.first.ContientPoint(x, y) && (s == nullptr || sec.first.w * sec.first.h < s->first.w * s->first.h))
                    s = &sec;
            return s;
        };
        auto placeDans = [&](const stRect& r, const std::string& quoi) {
            if (!cadre.Contient(r)) defaut(c.iFond, quoi + " " + Texte(r) + " leaves the background");
            const auto* s = section(r.x + r.w / 2, r.y + r.h / 2);
            if (s != nullptr && !s->first.Contient(r))
                defaut(c.iFond, quoi + " " + Texte(r) + " crosses the border of \"" + s->second + "\"");
            for (const auto& sec : sections)
                if (&sec != s && sec.first.Coupe(r) && !sec.first.Contient(r) && !(s && sec.first.Contient(s->first)))
                    defaut(c.iFond, quoi + " " + Texte(r) + " crosses into \"" + sec.second + "\"");
            return s;
        };
        std::vector<stRect> corps;
        for (int i = 0; i < c.table.iNombre; ++i) {
            const stPlacement& p = c.table.pPlacements[i];
            if (p.eGenre == kGenreEtiquette) {
                // A label strip is read as its texts (each frame's, where it
                // stands), not as a control.
                corps.push_back(stRect{});
                const stImageManifeste* im = Manifeste().Image(ImageDuLook(p));
                if (im == nullptr) {
                    defaut(c.iFond, "label strip " + std::to_string(i) + " has no image");
                    continue;
                }
                const int iParametre = static_cast<int>(im->Nombre("parametre", -1));
                for (const auto& t : CDessinImages::TextesEtiquetteForme(*im)) {
                    CDessinImages::stTexteImprime u = t;
                    u.x += p.x;
                    u.y += p.y;
                    textes.push_back({u, iParametre, false, {u.x, u.y, u.w, u.h}, kTexteEtiquette, i});
                }
                continue;
            }
            const stRect r = Corps(p);
            corps.push_back(r);
            const std::string nom = "control " + std::to_string(p.iTag);
            const auto* s = placeDans(r, nom);
            // On a page that has section boxes, no control stands outside them.
            const bool page = c.iFond >= 3003 && c.iFond <= 3012;
            if (page && !sections.empty() && s == nullptr) defaut(c.iFond, nom + " " + Texte(r) + " lies in no section");
            const char* attendue = SectionDuNom(p.iTag);
            // "Sequencer values" names the sequencer too.
            if (attendue != nullptr && !sections.empty() && (s == nullptr || s->second.rfind(attendue, 0) != 0))
                defaut(c.iFond, nom + " lies in \"" + (s ? s->second : std::string("no section")) + "\", not in \"" +
                                    attendue + "\"");
            for (int j = 0; j < i; ++j)
                if (r.Coupe(corps[j]) && !PartagentUnePlace(p, c.table.pPlacements[j]))
                    defaut(c.iFond, nom + " " + Texte(r) + " overlaps control " +
                                        std::to_string(c.table.pPlacements[j].iTag) + " " + Texte(corps[j]));
        }
        for (std::size_t i = 0; i < textes.size(); ++i) {
            const stTexte& t = textes[i];
            const std::string nom = "\"" + t.t.sTexte + "\"";
            if (t.t.bCoupe) defaut(c.iFond, nom + " does not fit its room");
            if (!t.bTitre) placeDans(t.r, nom);
            for (int k = 0; k < c.table.iNombre; ++k)
                if (t.r.Coupe(corps[k]))
                    defaut(c.iFond, nom + " " + Texte(t.r) + " lies on control " +
                                        std::to_string(c.table.pPlacements[k].iTag) + " " + Texte(corps[k]));
            // Big enough to read at the panel's size: a matrix's names at
            // kTailleMinNomMatrice, every other label at kTailleMinEtiquette.
            const bool bNomMatrice = t.iGenre == kTexteMatrice;
            const double dMin = bNomMatrice ? kTailleMinNomMatrice : kTailleMinEtiquette;
            if (!t.bTitre && t.t.dTaille < dMin)
                defaut(c.iFond, nom + " is printed at " + std::to_string(t.t.dTaille) + " px, under " +
                                    std::to_string(dMin));
            // Two texts keep a blank pixel between them, so that they read
            // as two; two labels side by side on one line keep more than a
            // word's space apart, so that they do not read as one.
            for (std::size_t j = 0; j < i; ++j) {
                const stRect& o = textes[j].r;
                // The frames of one label strip take turns at one place.
                if (t.iBande >= 0 && t.iBande == textes[j].iBande) continue;
                // A matrix's neighbouring names stand on its 9-pixel pitch:
                // their ink may meet, never overlap.
                const double blanc = bNomMatrice && textes[j].iGenre == kTexteMatrice ? 0.0 : 1.0;
                if (stRect{t.r.x - blanc, t.r.y - blanc, t.r.w + 2 * blanc, t.r.h + 2 * blanc}.Coupe(o)) {
                    defaut(c.iFond, nom + " " + Texte(t.r) + " overlaps \"" + textes[j].t.sTexte + "\" " + Texte(o));
                    continue;
                }
                if (bNomMatrice && textes[j].iGenre == kTexteMatrice) continue;
                if (t.t.bVertical || textes[j].t.bVertical) continue;
                const double recouvrement = std::min(t.r.y + t.r.h, o.y + o.h) - std::max(t.r.y, o.y);
                const double ecart = std::max(o.x - (t.r.x + t.r.w), t.r.x - (o.x + o.w));
                if (recouvrement > 0.5 * std::min(t.r.h, o.h) && ecart < kEcartMinEtiquettes)
                    defaut(c.iFond, nom + " " + Texte(t.r) + " runs into \"" + textes[j].t.sTexte + "\" " + Texte(o) +
                                        " (" + std::to_string(ecart) + " px apart)");
            }
            // A control's label lies under or beside it, in its section.
            for (int k = 0; k < c.table.iNombre && t.iTag >= 0; ++k) {
                if (c.table.pPlacements[k].iTag != t.iTag || c.table.pPlacements[k].eGenre == kGenreEtiquette) continue;
                if (t.r.Distance(corps[k]) > 8)
                    defaut(c.iFond, nom + " " + Texte(t.r) + " is not beside control " + std::to_string(t.iTag) + " " +
                                        Texte(corps[k]));
                const auto* st = section(t.r.x + t.r.w / 2, t.r.y + t.r.h / 2);
                const auto* sc = section(corps[k].x + corps[k].w / 2, corps[k].y + corps[k].h / 2);
                if (st != sc) defaut(c.iFond, nom + " lies in another section than control " + std::to_string(t.iTag));
            }
        }
    }
    return defauts;
}

std::string Liste(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& l : v) s += l + "\n";
    return s;
}

TEST(DispositionPanneau, ChaqueControleDansSaSectionEtRienNeSeChevauche) {
    const std::vector<std::string> defauts = Defauts(Manifeste().Etiquettes());
    EXPECT_TRUE(defauts.empty()) << defauts.size() << " faults:\n" << Liste(defauts);
}

// The check sees a label moved 10 pixels into its neighbour: the main
// panel's second oscillator's "Saw Level" (tag 7) onto "Square Level"
// (tag 6) beside it.
TEST(DispositionPanneau, UneEtiquetteDeplaceeSurSaVoisineEstVue) {
    std::vector<stEtiquette> copie = Manifeste().Etiquettes();
    auto it = std::find_if(copie.begin(), copie.end(),
                           [](const stEtiquette& e) { return e.iFond == 10000 && e.sGenre == "etiquette" && e.iTag == 7; });
    ASSERT_NE(it, copie.end());
    it->iX -= 10;
    const std::vector<std::string> defauts = Defauts(copie);
    ASSERT_FALSE(defauts.empty());
    bool chevauche = false;
    for (const std::string& d : defauts) chevauche = chevauche || (d.find("\"Saw Level\"") != std::string::npos &&
                                                         d.find("overlaps \"Square Level\"") != std::string::npos);
    EXPECT_TRUE(chevauche) << Liste(defauts);
}

// The row and column lights of every matrix look lie over the holes they
// light: the holes are drawn at (9 + 9c, 8.5 + 9r) from the matrix's
// corner, a lit row's band is centred on its holes' row and reaches past
// the first and the last hole, a column's likewise, and no band leaves the
// matrix's background.
TEST(DispositionPanneau, LesBandesDesMatricesSontSurLeursTrous) {
    const double kRayonTrou = 2.6;
    for (int k = 0; k < kNbLooksMatriceSwitch; ++k) {
        const stLookMatriceSwitch& l = sLooksMatriceSwitch[k];
        const stImageManifeste* fond = Manifeste().Image(l.iFond);
        const stImageManifeste* ligne = Manifeste().Image(l.iLumiereLigne);
        const stImageManifeste* colonne = Manifeste().Image(l.iLumiereColonne);
        ASSERT_TRUE(fond && ligne && colonne) << "look " << k;
        VSTGUI::CBitmap bFond(fond->iLargeur, fond->iHauteur), bLigne(ligne->iLargeur, ligne->iHauteur),
            bColonne(colonne->iLargeur, colonne->iHauteur), bPin(16, 12);
        CMatriceSwitch m(VSTGUI::CRect(0, 0, fond->iLargeur, fond->iHauteur), nullptr, 160, nullptr, l.iNbLignes,
                         l.iNbColonnes, l.iCentreLumiereLigneY, l.iDecalageLumiereLigneX, l.iDecalageLumiereColonneY,
                         l.iCentreLumiereColonneX, l.iCentrePinY, l.iCentrePinX, l.iCentreCelluleY, l.iCentreCelluleX,
                         l.iPasColonne, l.iPasLigne, l.iHauteurCellule, l.iLargeurCellule, &bPin, &bPin, &bPin, &bPin,
                         &bPin, &bPin, &bPin, &bPin, nullptr, &bFond, &bLigne, &bColonne);
        const double x0 = 9 - kRayonTrou, x1 = 9 + 9.0 * (l.iNbColonnes - 1) + kRayonTrou;
        const double y0 = 8.5 - kRayonTrou, y1 = 8.5 + 9.0 * (l.iNbLignes - 1) + kRayonTrou;
        for (int r = 0; r < l.iNbLignes && l.iNbLignes > 1; ++r) {
            const VSTGUI::CRect b = m.GetRectLumiereLigne(r);
            EXPECT_NEAR((b.top + b.bottom) / 2.0, 8.5 + 9 * r, 0.5) << "look " << k << " row " << r;
            EXPECT_TRUE(b.left <= x0 && b.right >= x1) << "look " << k << " row " << r << " band " << b.left << ".."
                                                       << b.right;
            EXPECT_TRUE(b.left >= 0 && b.top >= 0 && b.right <= fond->iLargeur && b.bottom <= fond->iHauteur)
                << "look " << k << " row " << r;
        }
        for (int c = 0; c < l.iNbColonnes && l.iNbColonnes > 1; ++c) {
            const VSTGUI::CRect b = m.GetRectLumiereColonne(c);
            EXPECT_NEAR((b.left + b.right) / 2.0, 9 + 9 * c, 0.5) << "look " << k << " column " << c;
            EXPECT_TRUE(b.top <= y0 && b.bottom >= y1) << "look " << k << " column " << c << " band " << b.top << ".."
                                                       << b.bottom;
            EXPECT_TRUE(b.left >= 0 && b.top >= 0 && b.right <= fond->iLargeur && b.bottom <= fond->iHauteur)
                << "look " << k << " column " << c;
        }
    }
}


// Whether a label's words are the first words of a name, each kept whole or
// cut short with a full stop ("Trap. Lev." of "Trapezoid Level").
bool MotsAbregesDe(const std::string& court, const std::string& nom) {
    std::istringstream a(court), b(nom);
    std::string m, n;
    int mots = 0;
    while (a >> m) {
        if (!(b >> n)) return false;
        if (m.back() == '.') m.pop_back();
        if (m.empty() || n.compare(0, m.size(), m) != 0) return false;
        ++mots;
    }
    return mots > 0;
}

// The envelopes' stage labels name the stages of the envelope's type: each
// of the twelve stage parameters has one label strip, switched by its
// envelope's type (111, 112, 113), whose first frame prints the trapezoid
// name and the second the ADSR name; none is printed fixed on a background.
TEST(DispositionPanneau, LesEtiquettesDesEnveloppesSuiventLeurType) {
    const struct {
        int iType;
        int iParametres[4];
    } enveloppes[] = {{111, {18, 19, 20, 22}}, {112, {24, 25, 26, 27}}, {113, {29, 30, 31, 32}}};
    // The main envelope's, as a musician reads them.
    const std::map<int, std::pair<std::string, std::string>> attendus = {{18, {"On Time", "Decay Time"}},
                                                                          {19, {"Decay Time", "Sustain Lev."}},
                                                                          {20, {"Off Time", "Release Time"}},
                                                                          {22, {"Trapezoid Lev.", "Adsr Level"}}};
    std::map<int, int> typeDe;
    for (const auto& e : enveloppes)
        for (int p : e.iParametres) typeDe[p] = e.iType;
    std::map<int, int> vus;
    for (const stConteneurVerifie& c : Conteneurs()) {
        for (int i = 0; i < c.table.iNombre; ++i) {
            const stPlacement& pl = c.table.pPlacements[i];
            if (pl.eGenre != kGenreEtiquette) continue;
            const stImageManifeste* im = Manifeste().Image(ImageDuLook(pl));
            ASSERT_NE(im, nullptr);
            const int p = static_cast<int>(im->Nombre("parametre", -1));
            ++vus[p];
            ASSERT_EQ(typeDe.count(p), 1u) << p;
            EXPECT_EQ(pl.iTag, typeDe[p]) << p;
            EXPECT_EQ(im->iImages, 2) << p;
            EXPECT_EQ(sLooksSwitch[pl.iLook].iNbImages, 2) << p;
            const auto textes = CDessinImages::TextesEtiquetteForme(*im);
            ASSERT_EQ(textes.size(), 2u);
            // The form's label, or shorter words of it where the room is narrow.
            EXPECT_TRUE(MotsAbregesDe(textes[0].sTexte, CDessinImages::EtiquetteParametre(p, 0))) << p;
            EXPECT_TRUE(MotsAbregesDe(textes[1].sTexte, CDessinImages::EtiquetteParametre(p, 1))) << p;
            EXPECT_NE(textes[0].sTexte, textes[1].sTexte) << p;
            for (const auto& t : textes) {
                EXPECT_FALSE(t.bCoupe) << p << " \"" << t.sTexte << "\"";
                EXPECT_GE(t.dTaille, kTailleMinEtiquette) << p << " \"" << t.sTexte << "\"";
            }
            if (attendus.count(p)) {
                EXPECT_EQ(textes[0].sTexte, attendus.at(p).first);
                EXPECT_EQ(textes[1].sTexte, attendus.at(p).second);
            }
        }
    }
    for (const auto& [p, t] : typeDe) EXPECT_EQ(vus[p], 1) << "parameter " << p << " (type " << t << ")";
    for (const stEtiquette& e : Manifeste().Etiquettes())
        EXPECT_FALSE(e.sGenre == "etiquette" && typeDe.count(e.iTag)) << "fixed label of " << e.iTag;
}


// Controls that once stood unnamed: each group has a printed name beside
// it (within 8 pixels of the group's column or box) that says what it is.
TEST(DispositionPanneau, LesBoutonsSansNomOntLeurNom) {
    const struct {
        int iFond;
        const stTablePlacements& table;
        std::set<int> tags;
        const char* sNom;
    } groupes[] = {
        {3010, sTableSequencer, {270, 271, 272, 273, 274, 275}, "Edit"},
        {3010, sTableSequencer, {167, 168, 169, 170, 171, 172}, "Show"},
    };
    for (const auto& g : groupes) {
        stRect colonne{};
        bool premier = true;
        for (int i = 0; i < g.table.iNombre; ++i) {
            const stPlacement& p = g.table.pPlacements[i];
            if (!g.tags.count(p.iTag)) continue;
            const stRect r = Corps(p);
            if (premier) {
                colonne = r;
                premier = false;
            }
            const double x0 = std::min(colonne.x, r.x), y0 = std::min(colonne.y, r.y);
            const double x1 = std::max(colonne.x + colonne.w, r.x + r.w), y1 = std::max(colonne.y + colonne.h, r.y + r.h);
            colonne = {x0, y0, x1 - x0, y1 - y0};
        }
        ASSERT_FALSE(premier) << g.sNom;
        bool trouve = false;
        for (const stEtiquette& e : Manifeste().Etiquettes()) {
            if (e.iFond != g.iFond) continue;
            for (const auto& t : CDessinImages::TextesImprimes(e)) {
                const stRect r{t.x, t.y, t.w, t.h};
                const bool dansLaColonne = r.x + r.w / 2 >= colonne.x && r.x + r.w / 2 <= colonne.x + colonne.w;
                trouve = trouve || (t.sTexte == g.sNom && dansLaColonne && r.Distance(colonne) <= 8);
            }
        }
        EXPECT_TRUE(trouve) << "\"" << g.sNom << "\" is not printed by its controls " << Texte(colonne);
    }
}


// ---- the matrices' names ----

namespace tm = tables_matrices;

// The engine's source of each row and destination of each column, by
// control tag; -1 where a menu routes it. A destination's engine part
// counts as its bus (both feed one input).
std::vector<int> Sources(int tag) {
    switch (tag) {
        case 160: return std::vector<int>(std::begin(tm::kSourcesPrincipale), std::end(tm::kSourcesPrincipale));
        case 161: {
            std::vector<int> v(std::begin(tm::kSourcesSupplementaire), std::end(tm::kSourcesSupplementaire));
            v.push_back(tm::kSourcesEnveloppe[0][0]);
            v.push_back(tm::kSourcesEnveloppe[1][0]);
            v.push_back(-1);
            v.push_back(-1);
            return v;
        }
        case 162: return std::vector<int>(std::begin(tm::kSourcesTrigger), std::end(tm::kSourcesTrigger));
        case 163:
            return std::vector<int>(std::begin(tm::kSourcesSeqSupplementaire), std::end(tm::kSourcesSeqSupplementaire));
        case 164: {
            std::vector<int> v(std::begin(tm::kSourcesSeqTriggerGlobales), std::end(tm::kSourcesSeqTriggerGlobales));
            for (int couche = 0; couche < 3; ++couche) v.push_back(tm::kSourceTriggCouche + couche);
            return v;
        }
    }
    return {};
}

int Bus(int destination) {
    static const int kParties[][2] = {{154, 153}, {156, 155}, {158, 157}, {160, 159},
                                      {162, 161}, {164, 163}, {172, 171}, {174, 173}};
    for (const auto& p : kParties)
        if (destination == p[0]) return p[1];
    return destination;
}

std::vector<int> Destinations(int tag) {
    std::vector<int> v;
    switch (tag) {
        case 160:
            for (const auto& c : tm::kColonnesPrincipale) v.push_back(c.iDestination);
            break;
        case 161:
            for (const auto& c : tm::kColonnesSupplementaire) v.push_back(c.iDestination);
            v.insert(v.end(), 4, -1);
            break;
        case 162: v.assign(std::begin(tm::kDestinationsTrigger[0]), std::end(tm::kDestinationsTrigger[0])); break;
        case 163:
            for (const auto& c : tm::kColonnesSeqSupplementaire) v.push_back(Bus(c.iDestination));
            break;
        case 164:
            v.assign(std::begin(tm::kDepartsEnveloppes), std::end(tm::kDepartsEnveloppes));
            v.push_back(tm::kDestinationLfo);
            v.insert(v.end(), std::begin(tm::kDestinationsHorloge), std::end(tm::kDestinationsHorloge));
            break;
    }
    return v;
}

// Each matrix names every row and column (a menu-routed one by its menu or
// as the menu's column), in the menus' own words where a menu offers the
// same source or destination; one source or destination has one name on
// every matrix, and no two rows or columns of a matrix share a name.
TEST(NomsMatrices, CommeLesMenusEtUnNomParSourceOuDestination) {
    std::map<int, std::string> menuSource, menuDestination;
    for (int i = 0; i < kNbMenuNomSource; ++i) menuSource[tm::kTableMenuSource[i]] = sTableMenuNomSource[i];
    for (int i = 0; i < kNbMenuNomDestination; ++i)
        menuDestination[tm::kTableMenuDestination[i]] = sTableMenuNomDestination[i];
    std::map<int, std::string> nomSource, nomDestination;
    int compares = 0;
    auto verifie = [&](const std::vector<int>& ids, const char* const* noms, int n, std::map<int, std::string>& menu,
                       std::map<int, std::string>& vus, const std::string& ou) {
        ASSERT_EQ(static_cast<int>(ids.size()), n) << ou;
        std::set<std::string> distincts;
        for (int k = 0; k < n; ++k) {
            const std::string quoi = ou + " " + std::to_string(k);
            if (ids[k] < 0) continue;  // routed by a menu
            ASSERT_NE(noms[k], nullptr) << quoi;
            const std::string nom = noms[k];
            EXPECT_FALSE(nom.empty()) << quoi;
            EXPECT_TRUE(distincts.insert(nom).second) << quoi << " repeats \"" << nom << "\"";
            if (menu.count(ids[k]) != 0) {
                EXPECT_EQ(nom, menu[ids[k]]) << quoi << ", id " << ids[k];
                ++compares;
            }
            if (vus.count(ids[k])) {
                EXPECT_EQ(nom, vus[ids[k]]) << quoi << ", id " << ids[k];
            }
            vus[ids[k]] = nom;
        }
    };
    for (const stNomsMatrice& m : sNomsMatrices) {
        EXPECT_EQ(m.iNbLignes, tm::kNbLignes[m.iTag - 160]);
        EXPECT_EQ(m.iNbColonnes, tm::kNbColonnes[m.iTag - 160]);
        verifie(Sources(m.iTag), m.pLignes, m.iNbLignes, menuSource, nomSource, "matrix " + std::to_string(m.iTag) + " row");
        verifie(Destinations(m.iTag), m.pColonnes, m.iNbColonnes, menuDestination, nomDestination,
                "matrix " + std::to_string(m.iTag) + " column");
    }
    EXPECT_GE(compares, 10);
    // The modulation matrix's menu rows carry no printed name: the source
    // menus 154 and 155 lie on them. Its menu columns are named after the
    // destination menus 156 to 159, which carry those names beside them.
    const stNomsMatrice* sup = NomsMatrice(161);
    ASSERT_NE(sup, nullptr);
    EXPECT_EQ(sup->pLignes[13], nullptr);
    EXPECT_EQ(sup->pLignes[14], nullptr);
    std::map<int, stPlacement> page;
    for (int i = 0; i < sTableMatrice.iNombre; ++i) page[sTableMatrice.pPlacements[i].iTag] = sTableMatrice.pPlacements[i];
    const stPlacement m161 = page.at(161);
    for (int r : {13, 14}) {
        const stRect menu = Corps(page.at(154 + r - 13));
        EXPECT_NEAR(menu.y + menu.h / 2, m161.y + 8.5 + 9 * r, 1.0) << "source menu of row " << r;
        EXPECT_LE(menu.x + menu.w, m161.x) << "source menu of row " << r;
    }
    for (int c = 11; c < 15; ++c) {
        const std::string nom = "Dest. " + std::to_string(c - 10);
        EXPECT_EQ(sup->pColonnes[c], nom);
        const stRect menu = Corps(page.at(156 + c - 11));
        bool aCote = false;
        for (const stEtiquette& e : Manifeste().Etiquettes())
            if (e.iFond == 3009 && e.sTexte == nom)
                for (const auto& t : CDessinImages::TextesImprimes(e))
                    aCote = aCote || (std::fabs(t.y + t.h / 2 - (menu.y + menu.h / 2)) <= 2 && t.x >= menu.x + menu.w &&
                                      t.x - (menu.x + menu.w) <= 6);
        EXPECT_TRUE(aCote) << nom << " is not printed beside its menu";
    }
}

// The names are printed where each matrix is placed: the label table's
// matrix rows stand at their controls' positions, one per matrix shown
// (matrix 162 shares the trigger names of 164, which lies at its place).
TEST(NomsMatrices, ImprimesLaOuChaqueMatriceEstPlacee) {
    struct stPlace {
        int fond;
        const stTablePlacements& table;
    };
    const stPlace places[] = {{10000, sTablePanneauPrincipal}, {3009, sTableMatrice}};
    std::set<int> imprimees;
    for (const stEtiquette& e : Manifeste().Etiquettes()) {
        if (e.sGenre != "matrice") continue;
        EXPECT_TRUE(imprimees.insert(e.iTag).second) << e.iTag;
        bool trouvee = false;
        for (const stPlace& p : places)
            for (int i = 0; i < p.table.iNombre && p.fond == e.iFond; ++i) {
                const stPlacement& pl = p.table.pPlacements[i];
                if (pl.eGenre != kGenreMatrice || pl.iTag != e.iTag) continue;
                trouvee = true;
                EXPECT_EQ(pl.x, e.iX) << e.iTag;
                EXPECT_EQ(pl.y, e.iY) << e.iTag;
            }
        EXPECT_TRUE(trouvee) << e.iTag;
    }
    EXPECT_EQ(imprimees, (std::set<int>{160, 161, 163, 164}));
    const stNomsMatrice* a = NomsMatrice(162);
    const stNomsMatrice* b = NomsMatrice(164);
    for (int r = 0; r < a->iNbLignes; ++r) EXPECT_STREQ(a->pLignes[r], b->pLignes[r]) << r;
    for (int c = 0; c < a->iNbColonnes; ++c) EXPECT_STREQ(a->pColonnes[c], b->pColonnes[c]) << c;
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new EssaisGui::FinBibliothequesGui);
    return RUN_ALL_TESTS();
}
