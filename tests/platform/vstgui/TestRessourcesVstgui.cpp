/*
 * Checks that the resource module finds its images relative to wherever its copy lies. Each case
 * builds a folder tree in a temporary directory, copies the module into it and loads it with
 * dlopen. It then asks the module's exported function for one image's size, which comes back
 * encoded as width × 10000 + height. The later tests set the search folder directly, check that a
 * missing number gives a 0 × 0 bitmap, and walk the order in which ChercheDossier tries folders
 * for a module path.
 */
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CRessourcesModule.h"
#include "support/vstgui/BandesEssai.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace VSTGUI;

namespace {

// A temporary folder removed with the fixture.
class DossierTemporaire {
public:
    // mkdtemp replaces the XXXXXX in place and returns null on failure; an empty path then marks
    // the failure, which each test asserts before use.
    DossierTemporaire() {
        char modele[] = "/tmp/vora_vstgui_XXXXXX";
        const char* d = mkdtemp(modele);
        sChemin = d ? d : "";
    }
    ~DossierTemporaire() {
        // The path is quoted for the shell and removed only if the folder was created.
        if (!sChemin.empty()) std::system(("rm -rf '" + sChemin + "'").c_str());
    }
    const std::string& Chemin() const { return sChemin; }

private:
    std::string sChemin;
};

// Works like mkdir -p: it calls mkdir on each prefix that ends before a '/' and then on the full
// path, ignoring errors such as folders that already exist. For example, "/t/a/b" gives "/t",
// "/t/a" and "/t/a/b". Starting at 1 skips the empty prefix before the leading '/'.
void CreeDossiers(const std::string& chemin) {
    std::string partiel;
    for (size_t i = 1; i <= chemin.size(); ++i)
        if (i == chemin.size() || chemin[i] == '/') mkdir(chemin.substr(0, i).c_str(), 0755);
}

// Copies byte for byte through the stream buffer; success means both streams are still good
// afterwards.
bool Copie(const std::string& source, const std::string& destination) {
    std::ifstream entree(source, std::ios::binary);
    std::ofstream sortie(destination, std::ios::binary);
    sortie << entree.rdbuf();
    return entree.good() && sortie.good();
}

void EcritTexte(const std::string& chemin, const char* texte) { std::ofstream(chemin) << texte; }

struct stFichier {
    const char* chemin;  // relative to the case's folder
    int largeur, hauteur;  // a PNG of that size; 0: a file that is not an image
};

struct stCasRessources {
    const char* nom;
    const char* module;  // where the module is copied, relative to the case's folder
    std::vector<stFichier> fichiers;
    long numero;
    // For example, a 30 × 20 image gives 300020; 0 means the image was not found.
    long tailleAttendue;  // width x 10000 + height
};

}  // namespace

// Cases cover the module's own folder, a missing number, a copy under another name, a bundle
// layout and name priority. They also cover the folder's absence, a non-PNG found first, PNG tried
// before other types, and a damaged PNG.
TEST(RessourcesVstgui, AModuleLoadedFromAnotherFolderFindsItsImages) {
    const std::vector<stCasRessources> cas = {
        {"own folder", "a/essai.so", {{"a/essai.resources/bmp00042.png", 30, 20}}, 42, 300020},
        {"missing number", "a/essai.so", {{"a/essai.resources/bmp00042.png", 30, 20}}, 43, 0},
        {"installed name for a copy under another name", "b/copie.so", {{"b/vora3.resources/bmp10000.png", 12, 7}},
         10000, 120007},
        {"bundle layout", "c/Contents/x86_64-linux/module.so", {{"c/Contents/Resources/bmp00001.png", 3, 4}}, 1,
         30004},
        {"own name before the installed name", "d/f.so",
         {{"d/f.resources/bmp00042.png", 30, 20}, {"d/vora3.resources/bmp00042.png", 5, 5}}, 42, 300020},
        {"no folder: every image missing", "e/seul.so", {}, 42, 0},
        {"another type first found counts as missing", "g/g.so", {{"g/g.resources/bmp00042.bmp", 0, 0}}, 42, 0},
        {"png tried before the other types", "h/h.so",
         {{"h/h.resources/bmp00042.bmp", 0, 0}, {"h/h.resources/bmp00042.png", 8, 9}}, 42, 80009},
        {"a damaged png is missing", "i/i.so", {{"i/i.resources/bmp00042.png", 0, 0}}, 42, 0},
    };
    DossierTemporaire temporaire;
    ASSERT_FALSE(temporaire.Chemin().empty());
    int numeroCas = 0;
    for (const stCasRessources& c : cas) {
        SCOPED_TRACE(c.nom);
        // A numbered sub-folder per case keeps each copy from seeing another case's files.
        const std::string dossier = temporaire.Chemin() + "/" + std::to_string(numeroCas++) + "/";
        for (const stFichier& f : c.fichiers) {
            const std::string chemin = dossier + f.chemin;
            CreeDossiers(chemin.substr(0, chemin.rfind('/')));
            // A positive width writes a real one-colour PNG; otherwise a text file stands in the
            // image's place, used by the "other type" and "damaged png" cases.
            if (f.largeur > 0)
                ASSERT_TRUE(EssaisGui::EcritPNGUni(chemin, f.largeur, f.hauteur, EssaisGui::CouleurImage(3)));
            else
                EcritTexte(chemin, "not an image");
        }
        const std::string module = dossier + c.module;
        CreeDossiers(module.substr(0, module.rfind('/')));
        // The module is copied to the case's path so that it looks for images relative to that
        // location.
        ASSERT_TRUE(Copie(VORA_MODULE_RESSOURCES, module));
        // RTLD_NOW resolves every symbol at load time, so a bad copy fails here rather than at the
        // call.
        void* poignee = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(poignee, nullptr) << dlerror();
        // The function is looked up through this copy's handle, so it answers for this copy's
        // location.
        auto taille = reinterpret_cast<long (*)(long)>(dlsym(poignee, "VoraEssaiTailleImage"));
        ASSERT_NE(taille, nullptr);
        EXPECT_EQ(taille(c.numero), c.tailleAttendue);
        // The handle is closed before the next case loads another copy.
        dlclose(poignee);
    }
}

TEST(RessourcesVstgui, SetterPointsTheFinderAtAnotherFolder) {
    DossierTemporaire temporaire;
    ASSERT_TRUE(EssaisGui::EcritPNGUni(temporaire.Chemin() + "/bmp00007.png", 6, 2, EssaisGui::CouleurImage(5)));
    // Points the finder straight at the folder holding bmp00007.png, bypassing the module-path
    // search.
    CRessourcesModule::SetDossier(temporaire.Chemin());
    // Dossier() returns the folder with a trailing '/'.
    EXPECT_EQ(CRessourcesModule::Dossier(), temporaire.Chemin() + "/");
    // Number 7 is looked up as bmp00007.png, which was written as 6 × 2 in colour 5.
    CBitmap* image = new CBitmap(7L);
    EXPECT_EQ(image->getWidth(), 6);
    EXPECT_EQ(image->getHeight(), 2);
    EXPECT_EQ(image->getPixel(5, 1), EssaisGui::CouleurImage(5));
    EXPECT_EQ(image->getResourceNumber(), 7);
    image->forget();
    // A missing number: an ordinary 0 x 0 object that draws nothing.
    CBitmap* absente = new CBitmap(8L);
    EXPECT_EQ(absente->getWidth(), 0);
    EXPECT_EQ(absente->getHeight(), 0);
    EXPECT_FALSE(absente->isLoaded());
    // One remember and two forgets keep the reference count balanced, so the object ends released
    // once.
    absente->remember();
    absente->forget();
    absente->forget();
    // Reset so that later tests search from the module path again.
    CRessourcesModule::SetDossier("");
    EXPECT_NE(CRessourcesModule::Dossier(), temporaire.Chemin() + "/");
}

// With only ../Resources beside bin, that folder wins; vora3.resources beside the module then
// beats it; the module's own name.resources beats vora3.resources; an unknown path gives "".
TEST(RessourcesVstgui, SearchOrderForAModulePath) {
    DossierTemporaire temporaire;
    const std::string d = temporaire.Chemin();
    CreeDossiers(d + "/x/Resources");
    CreeDossiers(d + "/x/bin");
    EXPECT_EQ(CRessourcesModule::ChercheDossier(d + "/x/bin/vora3.so"), d + "/x/bin/../Resources/");
    CreeDossiers(d + "/x/bin/vora3.resources");
    EXPECT_EQ(CRessourcesModule::ChercheDossier(d + "/x/bin/autre.so"), d + "/x/bin/vora3.resources/");
    CreeDossiers(d + "/x/bin/autre.resources");
    EXPECT_EQ(CRessourcesModule::ChercheDossier(d + "/x/bin/autre.so"), d + "/x/bin/autre.resources/");
    EXPECT_EQ(CRessourcesModule::ChercheDossier(d + "/nulle/part.so"), "");
}
