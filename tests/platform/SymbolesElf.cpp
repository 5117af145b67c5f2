/*
 * Reads the whole file into memory, checks the ELF magic and the class byte, then runs one
 * template parser with either the 32-bit or the 64-bit header, section and symbol layouts. The
 * parser checks every header, section and string read against the buffer size before copying it
 * out with memcpy. It walks the section headers to the first dynamic symbol table and that table's
 * linked string table. It appends the name of each defined global or weak symbol, and answers
 * false as soon as any offset falls outside the file.
 */
#include "SymbolesElf.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

template <typename Ehdr, typename Shdr, typename Sym, unsigned char (*Liaison)(unsigned char)>
bool Lit(const std::vector<char>& f, std::vector<std::string>& tNoms) {
    // Compares the size against what is left after the start, so a huge offset cannot make the sum
    // wrap around and pass the check.
    auto Dans = [&f](std::size_t debut, std::size_t taille) { return debut <= f.size() && taille <= f.size() - debut; };
    if (!Dans(0, sizeof(Ehdr))) return false;
    Ehdr en;
    std::memcpy(&en, f.data(), sizeof en);
    if (en.e_shentsize != sizeof(Shdr) || !Dans(en.e_shoff, static_cast<std::size_t>(en.e_shnum) * sizeof(Shdr)))
        return false;
    auto Section = [&](std::size_t i) {
        Shdr s;
        std::memcpy(&s, f.data() + en.e_shoff + i * sizeof(Shdr), sizeof s);
        return s;
    };
    for (std::size_t i = 0; i < en.e_shnum; ++i) {
        const Shdr s = Section(i);
        if (s.sh_type != SHT_DYNSYM) continue;
        if (s.sh_link >= en.e_shnum || !Dans(s.sh_offset, s.sh_size)) return false;
        const Shdr chaines = Section(s.sh_link);
        if (!Dans(chaines.sh_offset, chaines.sh_size)) return false;
        // Entry 0 of a symbol table is the reserved null symbol, so reading starts at 1; a
        // trailing partial entry is dropped by the division.
        for (std::size_t k = 1; k < s.sh_size / sizeof(Sym); ++k) {
            Sym sym;
            std::memcpy(&sym, f.data() + s.sh_offset + k * sizeof(Sym), sizeof sym);
            const unsigned char liaison = Liaison(sym.st_info);
            if (sym.st_shndx == SHN_UNDEF || (liaison != STB_GLOBAL && liaison != STB_WEAK)) continue;
            if (sym.st_name >= chaines.sh_size) return false;
            const char* p = f.data() + chaines.sh_offset + sym.st_name;
            // strnlen stops at the end of the string table, so a name with no terminator ends
            // there instead of reading past the section.
            tNoms.emplace_back(p, strnlen(p, chaines.sh_size - sym.st_name));
        }
        // Only the first dynamic symbol table is read; any later one is ignored.
        return true;
    }
    return true;  // no dynamic symbol table: nothing exported
}

unsigned char Liaison64(unsigned char i) { return ELF64_ST_BIND(i); }
unsigned char Liaison32(unsigned char i) { return ELF32_ST_BIND(i); }

}  // namespace

bool SymbolesExportes(const std::string& sChemin, std::vector<std::string>& tNoms) {
    tNoms.clear();
    std::ifstream in(sChemin, std::ios::binary);
    if (!in) return false;
    const std::vector<char> f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (f.size() < EI_NIDENT || std::memcmp(f.data(), ELFMAG, SELFMAG) != 0) return false;
    if (f[EI_CLASS] == ELFCLASS64) return Lit<Elf64_Ehdr, Elf64_Shdr, Elf64_Sym, Liaison64>(f, tNoms);
    if (f[EI_CLASS] == ELFCLASS32) return Lit<Elf32_Ehdr, Elf32_Shdr, Elf32_Sym, Liaison32>(f, tNoms);
    return false;
}
