// What a big library costs in files read, counted file by file through the
// open hook of the record reader: an instance's start opens each file of
// the library at most once; a Save, a New, an import of 50 presets, and
// another instance's poll that follows them, open a number of files that
// does not grow with the library (the same at 30 and at 300 user presets).

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "TestCViv3Essai.h"
#include "plugin/CViv3.h"
#include "plugin/CViv3Fonctions.h"
#include "plugin/IndexParametres.h"
#include "presets/CSyntaxeRecords.h"
#include "support/presets/BibliothequeNombreuse.h"

namespace {

constexpr int kParametreSon = 10;  // a knob that makes presets sound apart

std::mutex gVerrou;
std::map<std::string, int> gOuvertures;

void Compte(const std::string& sChemin) {
    std::lock_guard<std::mutex> l(gVerrou);
    ++gOuvertures[sChemin];
}

// The opens counted while f runs, by file.
template <class F>
std::map<std::string, int> Ouvertures(F f) {
    {
        std::lock_guard<std::mutex> l(gVerrou);
        gOuvertures.clear();
    }
    CSyntaxeRecords::FixeObservateurOuvertures(Compte);
    f();
    CSyntaxeRecords::FixeObservateurOuvertures(nullptr);
    std::lock_guard<std::mutex> l(gVerrou);
    return gOuvertures;
}

int Total(const std::map<std::string, int>& m) {
    int n = 0;
    for (const auto& e : m) n += e.second;
    return n;
}

// The files opened more than once.
std::map<std::string, int> Relus(const std::map<std::string, int>& m) {
    std::map<std::string, int> r;
    for (const auto& e : m)
        if (e.second > 1) r.insert(e);
    return r;
}

// The idle timer's ticks up to and past its library poll.
void Sonde(CViv3& v) {
    for (int i = 0; i < 10; ++i) v.TicMinuterie();
}

struct stCouts {
    int iDemarrage = 0, iSave = 0, iNew = 0, iImport = 0, iSondage = 0;
};

stCouts Mesure(int n) {
    stCouts c;
    CInstanceEssai x;
    const std::string d = x.env.sRacine;
    x.Ferme();
    EcritPresetsNombreux(x.env.Utilisateur(), x.env.Usine(), n);
    CInstanceEssai::stReglages r;
    r.bPatch = false;
    const auto demarrage = Ouvertures([&] { x.Demarre(r); });
    EXPECT_TRUE(x->EstConstruit());
    EXPECT_EQ(Relus(demarrage), (std::map<std::string, int>{})) << "files read again at start";
    EXPECT_GE(Total(demarrage), 2 * n) << "the start reads each preset's two files";
    c.iDemarrage = Total(demarrage);
    CViv3& v = *x;
    // Another instance on the same library, that follows at its poll.
    stOptionsViv3 o;
    o.iModeMinuterie = CMinuterie::eMode::Manuel;
    o.pFabriqueEditeur = [](AudioEffect*) -> AEffEditor* { return nullptr; };
    auto y = std::make_unique<CViv3>(nullptr, o);
    Sonde(*y);

    // Save of a user preset with a knob turned.
    EXPECT_EQ(v.Bibliotheque().LecturePreset(1001 + n / 2), 0) << n;
    v.setParameterAutomated(kParametreSon, 0.25f);
    const auto save = Ouvertures([&] {
        v.setParameterAutomated(SAUVEGARDE, 1.0f);
        v.setParameterAutomated(SAUVEGARDE, 0.0f);
        Sonde(v);
    });
    EXPECT_EQ(v.Bibliotheque().TailleCatalogue(), 16 + n) << "Save wrote the preset over itself";
    c.iSave = Total(save);
    const auto nouveau = Ouvertures([&] {
        v.NouveauPreset(0);
        Sonde(v);
    });
    EXPECT_EQ(v.Bibliotheque().TailleCatalogue(), 17 + n);
    c.iNew = Total(nouveau);
    const std::string sBanque = d + "/cinquante.zazu";
    EcritFichier(sBanque, BanqueNombreuse(x.env.Usine(), 50));
    int iImportes = 0;
    const auto import = Ouvertures([&] {
        iImportes = v.ImportBanque(const_cast<char*>(sBanque.c_str()));
        Sonde(v);
    });
    EXPECT_EQ(iImportes, 50);
    c.iImport = Total(import);
    c.iSondage = Total(Ouvertures([&] { Sonde(*y); }));
    EXPECT_EQ(y->Bibliotheque().TailleCatalogue(), 67 + n) << "the other instance follows";
    return c;
}

}  // namespace

TEST(Viv3OuverturesFichiers, UnDemarrageLitChaqueFichierUneFoisUnEnregistrementCeQuIlChange) {
    const stCouts a = Mesure(30);
    const stCouts b = Mesure(300);
    // A start grows with the files it reads, once each; what follows does
    // not grow at all.
    EXPECT_LE(b.iDemarrage - a.iDemarrage, 2 * 270 + 10);
    EXPECT_EQ(b.iSave, a.iSave) << "Save";
    EXPECT_EQ(b.iNew, a.iNew) << "New";
    EXPECT_EQ(b.iImport, a.iImport) << "import of 50";
    EXPECT_EQ(b.iSondage, a.iSondage) << "the other instance's poll";
}
