// Two instances on one library editing one preset's group at the same
// moment, each on a thread of its own, as two panels do: whichever order
// the folder's lock gives them, each instance's next poll leaves its group
// face and its stored state (getChunk) naming the group texts the preset's
// information file holds. Everything goes through the plug-in object as
// the panel and the host call it.

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "plugin/CCommandesViv3.h"
#include "plugin/CViv3.h"
#include "plugin/IndexParametres.h"
#include "presets/CDossiersPresets.h"
#include "presets/CFichierInformation.h"
#include "presets/EnvironnementPresets.h"
#include "presets/GroupesPresets.h"
#include "support/plugin/CEditeurEnregistreur.h"

namespace {

constexpr int kParametreSon = 10;  // a knob that makes presets sound apart
constexpr int kAlpha = 1001;

// Threads that start their work together: each waits for all the others.
class CPorte {
public:
    explicit CPorte(int n) : iAttendus(n) {}
    void Passe() {
        std::unique_lock<std::mutex> l(mu);
        if (++iArrives == iAttendus) cv.notify_all();
        cv.wait(l, [this] { return iArrives >= iAttendus; });
    }

private:
    std::mutex mu;
    std::condition_variable cv;
    const int iAttendus;
    int iArrives = 0;
};

std::unique_ptr<CViv3> Instance(CEditeurEnregistreur& e) {
    stOptionsViv3 o;
    o.iModeMinuterie = CMinuterie::eMode::Manuel;
    o.pFabriqueEditeur = [](AudioEffect*) -> AEffEditor* { return nullptr; };
    // A writer waits for the other instance's writer to end, however slow
    // the machine: the races below are between the two writers' orders,
    // never a wait for the folder given up (which writes nothing).
    o.iAttenteDossier = 10 * 60 * 1000;
    auto p = std::make_unique<CViv3>(nullptr, o);
    p->AttacheEditeur(&e);
    return p;
}

// What the message lines of both instances say, for a failure's report.
std::string Messages(CViv3& x, CViv3& y) {
    char sx[512] = {}, sy[512] = {};
    x.RetourneEchec(sx, sizeof sx);
    y.RetourneEchec(sy, sizeof sy);
    return std::string("X's message line: \"") + sx + "\", Y's: \"" + sy + "\"";
}

// A face of the panel (GROUPE_BAS, INFO_NOM, ...) after its idle.
std::string Face(CViv3& v, int iTag) {
    v.IdleFunction();
    char s[64] = {};
    v.TexteAffichageNavigateur(iTag, s, sizeof s);
    return s;
}

void Save(CViv3& v) {
    v.setParameterAutomated(CCommandesViv3::kSauvegarde, 1.0f);
    v.setParameterAutomated(CCommandesViv3::kSauvegarde, 0.0f);
}

// One host block of 64 frames.
void Bloc(CViv3& v) {
    float g[64], d[64];
    float* s[2] = {g, d};
    v.processReplacing(nullptr, s, 64);
}

// An instance's audio thread: n blocks, from when the gate lets it through.
void Rendu(std::vector<std::thread>& fils, CViv3& v, CPorte& porte, int n) {
    fils.emplace_back([&v, &porte, n] {
        porte.Passe();
        for (int k = 0; k < n; ++k) {
            Bloc(v);
            std::this_thread::yield();
        }
    });
}

// One poll of the library: the ticks of the timer's period.
void Sonde(CViv3& v) {
    for (int k = 0; k < 10; ++k) v.TicMinuterie();
}

// The programs (A, B) of a stored state that carry a preset's number.
struct stEtat {
    ZoneChunk_3_0 z;
    explicit stEtat(CViv3& v) {
        void* d = nullptr;
        EXPECT_EQ(v.getChunk(&d, false), static_cast<VstInt32>(sizeof z));
        std::memcpy(&z, d, sizeof z);
    }
};

// Two instances X and Y over one library, both on Alpha (1001, type
// "Zold") chosen from the browser.
struct stPaire {
    CEnvironnementPresets env;
    CEditeurEnregistreur ex, ey;
    std::unique_ptr<CViv3> x, y;

    stPaire() {
        CDossiersPresets::InstalleUsineEmbarquee(env.Usine());
        x = Instance(ex);
        x->setParameterAutomated(kParametreSon, 0.8125f);
        x->ChangeNomPreset(const_cast<char*>("Alpha"));
        x->ChangeNomType(const_cast<char*>("Zold"));
        x->ChangeNomAuteur(const_cast<char*>("Zaut"));
        x->NouveauPreset(0);
        y = Instance(ey);
        // Alpha's place in the browser, as X shows it, chosen in both.
        const int s = x->RetourneGroupeCourant(kNiveauBas), t = x->RetourneGroupeCourant(kNiveauHaut);
        const int p = x->RetournePresetCourant();
        x->ChangeGroupePreset(s, t, p);
        y->ChangeGroupePreset(s, t, p);
    }
    ~stPaire() {
        x->AttacheEditeur(nullptr);
        y->AttacheEditeur(nullptr);
    }
    std::string TypeDuFichier() { return Fichier(kAlpha).sNomType; }
    // A user preset's information file as it is now (a name "(none)" when
    // it cannot be read).
    InfoPreset Fichier(int iNumero) {
        InfoPreset i{};
        if (CFichierInformation::LectureInformationPreset(iNumero, &i, env.Utilisateur()) != 0)
            std::strcpy(i.sNomPreset, "(none)");
        return i;
    }
    // How many user presets' information files hold s as their type.
    int PresetsDuType(const std::string& s) {
        int n = 0;
        for (int k = 1000; k < 1010; ++k) {
            InfoPreset i{};
            if (CFichierInformation::LectureInformationPreset(k, &i, env.Utilisateur()) == 0 && s == i.sNomType) ++n;
        }
        return n;
    }
};

}  // namespace

// (a) Y turns a knob and saves Alpha while X renames Alpha's type group;
// (b) X renames the group, then saves while Y renames the group its faces
// name (Y's timer polled once X's rename was done), the two released
// together or Y's rename once X's Save is done. The editing threads,
// each instance's timer (a fixed number of ticks: polls that fall before,
// between or after the edits) and, with processing running, each
// instance's audio thread (a fixed number of blocks) are released
// together. Then each instance polls twice in a row before the other one
// polls (the order of the table): the first one's second poll removes a
// marker it wrote before the other one read it, so the other one sees
// that change only by its own look at the folder. After those polls (and,
// with processing running, a block of each instance: its engine's owner
// took what the writers left), each group face, each name face and the
// type of each program of each stored state (getChunk) that carries
// Alpha's number name what preset1001.inf holds, and no file keeps the
// old group.
TEST(Viv3DeuxInstancesFils, EditionsSimultaneesNommentCeQueTiennentLesFichiers) {
    const struct {
        const char* sCas;
        bool bSaveY;        // (a), else (b)
        bool bXSondeAvant;  // X polls twice before Y, else Y before X
        bool bEnMarche;     // processing runs (an audio thread per instance)
        bool bApresSave;    // (b): Y renames once X's Save is done
    } cas[] = {
        {"(a) Y saves while X renames, X polls first", true, true, false, false},
        {"(a) Y saves while X renames, Y polls first", true, false, false, false},
        {"(b) X renames and saves while Y renames, X polls first", false, true, false, false},
        {"(b) X renames and saves while Y renames, Y polls first", false, false, false, false},
        {"(b) X renames and saves, then Y renames, Y polls first", false, false, false, true},
        {"(a) Y saves while X renames, X polls first, processing", true, true, true, false},
        {"(a) Y saves while X renames, Y polls first, processing", true, false, true, false},
        {"(b) X renames and saves while Y renames, X polls first, processing", false, true, true, false},
        {"(b) X renames and saves while Y renames, Y polls first, processing", false, false, true, false},
        {"(b) X renames and saves, then Y renames, Y polls first, processing", false, false, true, true},
    };
    constexpr int kTours = 5;
    // Each timer's ticks while the edits run: six polls; each audio
    // thread's blocks.
    constexpr int kTicsPendant = 60;
    constexpr int kBlocsPendant = 400;
    for (const auto& c : cas) {
        for (int iTour = 0; iTour < kTours; ++iTour) {
            SCOPED_TRACE(std::string(c.sCas) + ", round " + std::to_string(iTour));
            stPaire d;
            ASSERT_EQ(d.TypeDuFichier(), "Zold");
            ASSERT_EQ(Face(*d.x, INFO_NOM), "Alpha");
            ASSERT_EQ(Face(*d.y, INFO_NOM), "Alpha");
            ASSERT_EQ(Face(*d.y, GROUPE_BAS), "Zold");
            if (c.bEnMarche) {
                d.x->resume();
                d.y->resume();
            }
            CPorte porte(c.bEnMarche ? 6 : 4);
            // (b): X's rename done, then Y's timer polls it; Y's timer's
            // poll done, then Y renames; X's Save done, then Y renames.
            CPorte renomme(2), vu(2), sauve(2);
            std::vector<std::thread> fils;
            for (CViv3* v : {d.x.get(), d.y.get()}) {
                const bool bSuitX = !c.bSaveY && v == d.y.get();
                fils.emplace_back([v, bSuitX, &porte, &renomme, &vu] {
                    porte.Passe();
                    if (bSuitX) {
                        renomme.Passe();
                        Sonde(*v);
                        vu.Passe();
                    }
                    for (int k = 0; k < kTicsPendant; ++k) {
                        v->TicMinuterie();
                        std::this_thread::yield();
                    }
                });
                if (c.bEnMarche) Rendu(fils, *v, porte, kBlocsPendant);
            }
            fils.emplace_back([&] {
                porte.Passe();
                d.x->ChangeAllNomGroupe(kNiveauBas, const_cast<char*>("Xnew"));
                if (c.bSaveY) return;
                renomme.Passe();
                d.x->setParameterAutomated(kParametreSon, 0.6875f);
                Save(*d.x);
                if (c.bApresSave) sauve.Passe();
            });
            fils.emplace_back([&] {
                porte.Passe();
                if (c.bSaveY) {
                    d.y->setParameterAutomated(kParametreSon, 0.6875f);
                    Save(*d.y);
                    return;
                }
                vu.Passe();
                if (c.bApresSave) sauve.Passe();
                d.y->ChangeAllNomGroupe(kNiveauBas, const_cast<char*>("Ynew"), d.y->RetourneGroupeCourant(kNiveauBas));
            });
            for (std::thread& f : fils) f.join();
            SCOPED_TRACE(Messages(*d.x, *d.y));
            CViv3& a = c.bXSondeAvant ? *d.x : *d.y;
            CViv3& b = c.bXSondeAvant ? *d.y : *d.x;
            for (CViv3* v : {&a, &a, &b, &b}) Sonde(*v);
            if (c.bEnMarche)
                for (CViv3* v : {d.x.get(), d.y.get()}) Bloc(*v);
            const std::string sFichier = d.TypeDuFichier();
            EXPECT_NE(sFichier, "Zold");
            for (CViv3* v : {d.x.get(), d.y.get()}) {
                const char* sQui = v == d.y.get() ? "Y" : "X";
                EXPECT_EQ(Face(*v, GROUPE_BAS), sFichier) << sQui << "'s group face";
                EXPECT_EQ(Face(*v, INFO_NOM).rfind("Alpha", 0), 0u) << sQui << "'s name face";
                const stEtat e(*v);
                for (const ParamProgramme_3_0* p : {&e.z.mProgrammeA, &e.z.mProgrammeB}) {
                    if (p->mInfo.iNumeroPreset != kAlpha) continue;
                    EXPECT_EQ(std::string(p->mInfo.sNomType), sFichier) << sQui << "'s state";
                }
            }
            EXPECT_EQ(d.PresetsDuType("Zold"), 0);
            if (c.bEnMarche) {
                d.x->suspend();
                d.y->suspend();
            }
        }
    }
}

namespace {

void Copie(CViv3& v) {
    v.setParameterAutomated(CCommandesViv3::kCopieAB, 1.0f);
    v.setParameterAutomated(CCommandesViv3::kCopieAB, 0.0f);
}

// The program that plays in a stored state.
const ParamProgramme_3_0& Courant(const ZoneChunk_3_0& z) {
    return z.fSelecteurAB < 0.5f ? z.mProgrammeA : z.mProgrammeB;
}

// One instance's edit in a race below.
using tEdition = void (*)(stPaire&);

void RenommeTypeX(stPaire& d) { d.x->ChangeAllNomGroupe(kNiveauBas, const_cast<char*>("Xnew")); }
void RenommeAuteurX(stPaire& d) { d.x->ChangeAllNomGroupe(kNiveauHaut, const_cast<char*>("Xaut")); }
void RenommeEtSauveX(stPaire& d) {
    RenommeTypeX(d);
    d.x->setParameterAutomated(kParametreSon, 0.6875f);
    Save(*d.x);
}
void SauveY(stPaire& d) {
    d.y->setParameterAutomated(kParametreSon, 0.6875f);
    Save(*d.y);
}
// New keeps the program's texts; then the group the faces name renamed.
void NouveauEtRenommeY(stPaire& d) {
    d.y->NouveauPreset(0);
    d.y->ChangeAllNomGroupe(kNiveauBas, const_cast<char*>("Ynew"), d.y->RetourneGroupeCourant(kNiveauBas));
}
void TapeTypeEtSauveY(stPaire& d) {
    d.y->ChangeNomType(const_cast<char*>("Ytyped"));
    Save(*d.y);
}
void CopieBEtSauveY(stPaire& d) {
    Copie(*d.y);
    d.y->setParameterAutomated(CCommandesViv3::kBoutonB, 1.0f);
    d.y->setParameterAutomated(kParametreSon, 0.6875f);
    Save(*d.y);
}

}  // namespace

// Two instances on Alpha, each editing on a thread of its own as two panels
// do, released together with each instance's timer (a fixed number of
// ticks: polls before, between and after the edits) and, with processing
// running, each instance's audio thread: a Save against a group rename, a
// New and a rename against a rename and a Save, a typed type and a Save
// against a rename, a Copy, B and a Save against a rename of the top
// group. Then each instance polls twice before the other does (the order
// of the table), and, with processing running, renders a block. Whatever
// serial order the folder's lock gave the edits, each instance's program
// names what its preset's information file holds: its faces (name, both
// groups, the file), its browser place (the preset there is the program's
// own, under the groups the file gives it) and every program of its stored
// state (getChunk) that carries a user preset's number.
TEST(Viv3DeuxInstancesFils, EditionsSimultaneesPlacesEtFacesSuiventLesFichiers) {
    const struct {
        const char* sCas;
        tEdition fX, fY;
    } editions[] = {
        {"Y saves while X renames the type group", RenommeTypeX, SauveY},
        {"X renames and saves while Y makes New and renames", RenommeEtSauveX, NouveauEtRenommeY},
        {"Y types a type and saves while X renames the type group", RenommeTypeX, TapeTypeEtSauveY},
        {"Y copies to B and saves B while X renames the top group", RenommeAuteurX, CopieBEtSauveY},
    };
    constexpr int kTours = 3;
    constexpr int kTicsPendant = 60;
    constexpr int kBlocsPendant = 400;
    for (const auto& e : editions) {
        for (const bool bEnMarche : {false, true}) {
            for (const bool bXSondeAvant : {true, false}) {
                for (int iTour = 0; iTour < kTours; ++iTour) {
                    SCOPED_TRACE(std::string(e.sCas) + (bXSondeAvant ? ", X polls first" : ", Y polls first") +
                                 (bEnMarche ? ", processing" : "") + ", round " + std::to_string(iTour));
                    stPaire d;
                    ASSERT_EQ(Face(*d.y, GROUPE_BAS), "Zold");
                    ASSERT_EQ(Face(*d.y, GROUPE_HAUT), "Zaut");
                    if (bEnMarche) {
                        d.x->resume();
                        d.y->resume();
                    }
                    CPorte porte(bEnMarche ? 6 : 4);
                    std::vector<std::thread> fils;
                    for (CViv3* v : {d.x.get(), d.y.get()}) {
                        fils.emplace_back([v, &porte] {
                            porte.Passe();
                            for (int k = 0; k < kTicsPendant; ++k) {
                                v->TicMinuterie();
                                std::this_thread::yield();
                            }
                        });
                        if (bEnMarche) Rendu(fils, *v, porte, kBlocsPendant);
                    }
                    for (tEdition f : {e.fX, e.fY})
                        fils.emplace_back([f, &d, &porte] {
                            porte.Passe();
                            f(d);
                        });
                    for (std::thread& f : fils) f.join();
                    SCOPED_TRACE(Messages(*d.x, *d.y));
                    CViv3& a = bXSondeAvant ? *d.x : *d.y;
                    CViv3& b = bXSondeAvant ? *d.y : *d.x;
                    for (CViv3* v : {&a, &a, &b, &b}) Sonde(*v);
                    if (bEnMarche)
                        for (CViv3* v : {d.x.get(), d.y.get()}) Bloc(*v);
                    for (CViv3* v : {d.x.get(), d.y.get()}) {
                        const char* sQui = v == d.y.get() ? "Y" : "X";
                        const stEtat etat(*v);
                        const int n = Courant(etat.z).mInfo.iNumeroPreset;
                        ASSERT_GE(n, kAlpha) << sQui << " plays no user preset";
                        const InfoPreset f = d.Fichier(n);
                        char sNumero[16];
                        std::snprintf(sNumero, sizeof sNumero, "preset%.4d", n);
                        EXPECT_EQ(Face(*v, INFO_FICHIER), sNumero) << sQui << "'s file face";
                        EXPECT_EQ(Face(*v, INFO_NOM).rfind(f.sNomPreset, 0), 0u) << sQui << "'s name face";
                        EXPECT_EQ(Face(*v, GROUPE_BAS), f.sNomType) << sQui << "'s group face, " << sNumero;
                        EXPECT_EQ(Face(*v, GROUPE_HAUT), f.sNomAuteur) << sQui << "'s top group face, " << sNumero;
                        // The browser place: the preset listed there, its groups.
                        char sBas[64] = {}, sHaut[64] = {}, sNom[64] = {};
                        v->RetourneNomPreset(sBas, sHaut, sNom, v->RetourneGroupeCourant(kNiveauBas),
                                             v->RetourneGroupeCourant(kNiveauHaut), v->RetournePresetCourant());
                        EXPECT_EQ(std::string(sNom).rfind(f.sNomPreset, 0), 0u) << sQui << "'s browser place";
                        EXPECT_EQ(std::string(sBas), f.sNomType) << sQui << "'s browser place's group";
                        EXPECT_EQ(std::string(sHaut), f.sNomAuteur) << sQui << "'s browser place's top group";
                        for (const ParamProgramme_3_0* p : {&etat.z.mProgrammeA, &etat.z.mProgrammeB}) {
                            const int m = p->mInfo.iNumeroPreset;
                            if (m < kAlpha) continue;
                            const InfoPreset g = d.Fichier(m);
                            const char* sAB = p == &etat.z.mProgrammeA ? "A" : "B";
                            EXPECT_EQ(std::string(p->mInfo.sNomType), g.sNomType)
                                << sQui << "'s state, program " << sAB << ", preset " << m;
                            EXPECT_EQ(std::string(p->mInfo.sNomAuteur), g.sNomAuteur)
                                << sQui << "'s state, program " << sAB << ", preset " << m;
                        }
                    }
                    if (bEnMarche) {
                        d.x->suspend();
                        d.y->suspend();
                    }
                }
            }
        }
    }
}
