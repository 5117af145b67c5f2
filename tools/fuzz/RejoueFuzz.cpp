// Replay of a fuzz target without libFuzzer: runs the target's entry function
// on every file of the folders (or on the files) given, each in a buffer of
// exactly its size so that the sanitizers see any read past its end. Hidden
// files are skipped. Fails when no input at all was found, and refuses a
// path that is no folder or regular file (exit 1); a line with no path, or
// with an option, is refused with the use (exit 2). Refusals and notes go
// to standard error.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pDonnees, std::size_t iTaille);

namespace fs = std::filesystem;

namespace {

void Rejoue(const fs::path& chemin) {
    std::ifstream f(chemin, std::ios::binary);
    const std::vector<char> octets((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::unique_ptr<std::uint8_t[]> tampon(new std::uint8_t[octets.size() ? octets.size() : 1]);
    std::copy(octets.begin(), octets.end(), tampon.get());
    LLVMFuzzerTestOneInput(tampon.get(), octets.size());
}

}  // namespace

int main(int argc, char** argv) {
    const std::string sNom = fs::path(argv[0]).filename().string();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::printf("usage: %s FOLDER|FILE...\n"
                        "runs the fuzz target's entry function on every file of the folders (hidden files\n"
                        "skipped) and on the files given; an absent path is skipped. Exit 0 when at least\n"
                        "one input was replayed, 1 when none was found or a path is no folder or regular\n"
                        "file (a FIFO, a device), 2 for an option or no path given.\n",
                        sNom.c_str());
            return 0;
        }
        if (a.size() > 1 && a[0] == '-') {
            std::fprintf(stderr, "%s: unknown option %s (it takes folders and files; --help)\n", sNom.c_str(), a.c_str());
            return 2;
        }
    }
    // A line without a path: it says so, then the use, as for an option.
    if (argc < 2) {
        std::fprintf(stderr, "%s: no folder or file given (--help says more)\nusage: %s FOLDER|FILE...\n", sNom.c_str(),
                     sNom.c_str());
        return 2;
    }
    // A path that is there but is no folder or regular file (a FIFO, which
    // would wait for a writer, a device, a socket) is refused before any
    // input is replayed, on one line on standard error saying what it is.
    for (int i = 1; i < argc; ++i) {
        std::error_code e;
        const fs::file_status st = fs::status(argv[i], e);
        if (!fs::exists(st) || fs::is_directory(st) || fs::is_regular_file(st)) continue;
        const char* sQuoi = fs::is_fifo(st)                                        ? "a FIFO"
                            : fs::is_block_file(st) || fs::is_character_file(st) ? "a device"
                            : fs::is_socket(st)                                    ? "a socket"
                                                                                   : "not a regular file";
        std::fprintf(stderr, "%s: %s: %s, not a folder or file to replay\n", sNom.c_str(), argv[i], sQuoi);
        return 1;
    }
    int iNombre = 0;
    for (int i = 1; i < argc; ++i) {
        const fs::path p(argv[i]);
        std::vector<fs::path> fichiers;
        if (fs::is_directory(p)) {
            for (const fs::directory_entry& e : fs::directory_iterator(p))
                if (e.is_regular_file() && e.path().filename().string()[0] != '.') fichiers.push_back(e.path());
            std::sort(fichiers.begin(), fichiers.end());
        } else if (fs::is_regular_file(p)) {
            fichiers.push_back(p);
        } else {
            // A folder of regressions a target does not have yet: a note.
            std::fprintf(stderr, "%s: %s: absent, skipped\n", sNom.c_str(), argv[i]);
        }
        for (const fs::path& f : fichiers) {
            Rejoue(f);
            ++iNombre;
        }
    }
    std::printf("%d inputs replayed\n", iNombre);
    if (iNombre > 0) return 0;
    std::fprintf(stderr, "%s: no input found in the folders and files given\n", sNom.c_str());
    return 1;
}
