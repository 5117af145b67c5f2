// vora-images: draws the panel's images from the committed manifest.
//   vora-images <folder holding manifeste.tsv and etiquettes.tsv> <output folder>
// Writes one PNG per resource number, named as the resources finder looks
// for them ("bmp%05d.png"). The same manifest gives the same bytes on every
// run.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/vora-images/CDessinImages.h"
#include "tools/vora-images/CManifesteImages.h"

namespace {

// A command line it does not take: what is wrong with it, then its use,
// in a few lines when no argument was given, else on the one line (as
// every tool of the project refuses a word it does not take).
int Usage(const std::string& sFaute, bool bSansArgument) {
    if (bSansArgument)
        std::fprintf(stderr,
                     "vora-images: %s\n"
                     "usage: vora-images MANIFEST_FOLDER OUTPUT_FOLDER   (the folder of manifeste.tsv and etiquettes.tsv,\n"
                     "       and the folder the images go into, made if absent; --help for more)\n",
                     sFaute.c_str());
    else
        std::fprintf(stderr, "vora-images: %s (usage: vora-images MANIFEST_FOLDER OUTPUT_FOLDER; --help for more)\n",
                     sFaute.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string sPremier = argc > 1 ? argv[1] : "";
    if (sPremier == "--help" || sPremier == "-h") {
        std::printf("usage: vora-images MANIFEST_FOLDER OUTPUT_FOLDER\n"
                    "draws the panel's images from MANIFEST_FOLDER/manifeste.tsv and etiquettes.tsv into\n"
                    "OUTPUT_FOLDER (made if absent), one bmpNNNNN.png per resource number\n");
        return 0;
    }
    if (argc == 1) return Usage("no folders given", true);
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] == '-') return Usage(std::string("unknown option \"") + argv[i] + "\"", false);
    if (argc != 3)
        return Usage(argc < 3 ? std::string("no output folder given")
                              : "two folders only, not \"" + std::string(argv[3]) + "\" after them",
                     false);
    CManifesteImages manifeste;
    if (!manifeste.Lecture(argv[1])) {
        std::fprintf(stderr, "vora-images: %s\n", manifeste.Erreur().c_str());
        return 1;
    }
    std::string sortie = argv[2];
    if (sortie.empty() || sortie.back() != '/') sortie += '/';
    struct stat st {};
    if (mkdir(sortie.c_str(), 0755) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "vora-images: cannot create %s: %s\n", sortie.c_str(), std::strerror(errno));
        return 1;
    }
    if (stat(sortie.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        std::fprintf(stderr, "vora-images: %s: not a folder\n", argv[2]);
        return 1;
    }
    const CDessinImages dessin(manifeste);
    int erreurs = 0;
    for (const stImageManifeste& image : manifeste.Images()) {
        cairo_surface_t* surface = dessin.Dessine(image);
        if (surface == nullptr) {
            std::fprintf(stderr, "vora-images: %d: unknown drawing kind \"%s\"\n", image.iNumero, image.sDessin.c_str());
            ++erreurs;
            continue;
        }
        const std::string chemin = sortie + CManifesteImages::NomFichier(image.iNumero);
        if (cairo_surface_write_to_png(surface, chemin.c_str()) != CAIRO_STATUS_SUCCESS) {
            std::fprintf(stderr, "vora-images: cannot write %s\n", chemin.c_str());
            ++erreurs;
        }
        cairo_surface_destroy(surface);
    }
    return erreurs == 0 ? 0 : 1;
}
