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
#include <functional>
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
    auto p = std::make_unique<CViv3>(nullptr, o);
    p->AttacheEditeur(&e);
    return p;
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
    std::string TypeDuFichier() {
        InfoPreset i{};
        if (CFichierInformation::LectureInformationPreset(kAlpha, &i, env.Utilisateur()) != 0) return "(none)";
        return i.sNomType;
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

// A text field of an information record by the browser's field code
// (kChampBanque..kChampType); "" for none.
std::string Champ(const InfoPreset& i, int iChamp) {
    switch (iChamp) {
        case kChampBanque: return i.sNomBanque;
        case kChampAuteur: return i.sNomAuteur;
        case kChampProjet: return i.sNomProjet;
        case kChampFeeling: return i.sNomFeeling;
        case kChampGenre: return i.sNomGenre;
        case kChampType: return i.sNomType;
        default: return "";
    }
}

// What an instance shows and saves names what the files hold: for each
// program of its stored state that carries a user preset's number, its
// texts are that preset's information file's; the program that shows
// names in its group faces the file's fields of the browser's two sorts,
// and the browser's place selects its own preset while it is that preset.
void NommeCeQueTiennentLesFichiers(CViv3& v, const std::string& sUtilisateur, const char* sQui) {
    SCOPED_TRACE(sQui);
    const stEtat e(v);
    for (const ParamProgramme_3_0* p : {&e.z.mProgrammeA, &e.z.mProgrammeB}) {
        const int n = p->mInfo.iNumeroPreset;
        if (n < 1000) continue;
        InfoPreset f{};
        ASSERT_EQ(CFichierInformation::LectureInformationPreset(n, &f, sUtilisateur), 0) << n;
        for (int c = kChampBanque; c < kNbChampsGroupe; ++c)
            EXPECT_EQ(Champ(p->mInfo, c), Champ(f, c)) << "the state's preset " << n << ", field " << c;
    }
    const ParamProgramme_3_0& courant = e.z.fSelecteurAB >= 0.5f ? e.z.mProgrammeB : e.z.mProgrammeA;
    const int n = courant.mInfo.iNumeroPreset;
    if (n < 1000) return;
    InfoPreset f{};
    ASSERT_EQ(CFichierInformation::LectureInformationPreset(n, &f, sUtilisateur), 0) << n;
    EXPECT_EQ(Face(v, GROUPE_BAS), Champ(f, v.RetourneTriCourant(kNiveauBas))) << "the group face";
    EXPECT_EQ(Face(v, GROUPE_HAUT), Champ(f, v.RetourneTriCourant(kNiveauHaut))) << "the top group face";
    // The browser's place: on the program's preset while the program holds
    // the revision the file holds (it is that preset), on none once another
    // instance stored over it since (the program is an older revision, no
    // longer that preset), never on another preset.
    int iRevision = 0;
    ASSERT_EQ(CFichierInformation::LectureInformationPreset(n, &f, sUtilisateur, &iRevision), 0) << n;
    const int iAttendu = courant.mParametres.iRevision == iRevision ? n : -1;
    const int s = v.RetourneGroupeCourant(kNiveauBas), t = v.RetourneGroupeCourant(kNiveauHaut);
    EXPECT_EQ(v.Bibliotheque().SelectionPreset(s, t, v.RetournePresetCourant()), iAttendu)
        << "the browser's place (" << s << ", " << t << ", " << v.RetournePresetCourant() << ")";
}

}  // namespace

// Two instances X and Y on Alpha, each edit on a thread of its own, the
// two released together with each instance's timer ticking (and, with
// processing running, each instance's audio thread rendering): after two
// polls of each, both instances' faces, browser places and stored states
// name what the files hold, whichever order the folder's lock gave them:
// - Y saves Alpha while X renames its type group;
// - X renames the group and saves while Y makes a new preset and renames
//   its own group;
// - X types a type and saves while Y renames the group.
TEST(Viv3DeuxInstancesFils, EditionsSimultaneesTableNommentCeQueTiennentLesFichiers) {
    using tEdition = std::function<void(stPaire&)>;
    const struct {
        const char* sCas;
        tEdition fX, fY;
    } cas[] = {
        {"Y saves while X renames",
         [](stPaire& d) { d.x->ChangeAllNomGroupe(kNiveauBas, const_cast<char*>("Xnew")); },
         [](stPaire& d) {
             d.y->setParameterAutomated(kParametreSon, 0.6875f);
             Save(*d.y);
         }},
        {"X renames and saves while Y makes New and renames",
         [](stPaire& d) {
             d.x->ChangeAllNomGroupe(kNiveauBas, const_cast<char*>("Xnew"));
             d.x->setParameterAutomated(kParametreSon, 0.6875f);
             Save(*d.x);
         },
         [](stPaire& d) {
             d.y->NouveauPreset(0);
             d.y->ChangeAllNomGroupe(kNiveauBas, const_cast<char*>("Ynew"), d.y->RetourneGroupeCourant(kNiveauBas));
         }},
        {"X types a type and saves while Y renames",
         [](stPaire& d) {
             d.x->ChangeNomType(const_cast<char*>("Typed"));
             Save(*d.x);
         },
         [](stPaire& d) { d.y->ChangeAllNomGroupe(kNiveauBas, const_cast<char*>("Ynew")); }},
    };
    constexpr int kTours = 5;
    constexpr int kTicsPendant = 60;
    constexpr int kBlocsPendant = 400;
    for (const auto& c : cas) {
        for (const bool bEnMarche : {false, true}) {
            for (int iTour = 0; iTour < kTours; ++iTour) {
                SCOPED_TRACE(std::string(c.sCas) + (bEnMarche ? ", processing" : "") + ", round " +
                             std::to_string(iTour));
                stPaire d;
                ASSERT_EQ(Face(*d.y, GROUPE_BAS), "Zold");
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
                fils.emplace_back([&] {
                    porte.Passe();
                    c.fX(d);
                });
                fils.emplace_back([&] {
                    porte.Passe();
                    c.fY(d);
                });
                for (std::thread& f : fils) f.join();
                for (CViv3* v : {d.x.get(), d.x.get(), d.y.get(), d.y.get(), d.x.get()}) Sonde(*v);
                if (bEnMarche)
                    for (CViv3* v : {d.x.get(), d.y.get()}) Bloc(*v);
                NommeCeQueTiennentLesFichiers(*d.x, d.env.Utilisateur(), "X");
                NommeCeQueTiennentLesFichiers(*d.y, d.env.Utilisateur(), "Y");
                if (bEnMarche) {
                    d.x->suspend();
                    d.y->suspend();
                }
            }
        }
    }
}
