#pragma once

#include <cstdio>
#include <string>

#include "presets/InfoPreset.h"

class CBibliothequePresets;
class CRapportImport;

// Where the reading stage of an import hands what it reads: one preset's
// checked information, its value records one by one, then its end. The
// library's sink publishes into the user folder; the fuzz target's keeps
// everything in memory.
class CPuitsImport {
public:
    virtual ~CPuitsImport() = default;
    // A preset's information block was read. False: its value file cannot
    // be made, and the rest of its value block is passed over.
    virtual bool DebutPreset(const InfoPreset& info) = 0;
    // One value record, "!key#value#\n".
    virtual void Record(const char* sLigne, std::size_t iTaille) = 0;
    // Its "FIN_PRESET" was read: the preset may be published.
    virtual void FinPreset() = 0;
    // The file ended inside the preset: nothing of it is published.
    virtual void Abandon() = 0;
    // A preset whose texts cannot be stored as written (malformed UTF-8, a
    // control character, longer than its field): it is passed over whole.
    virtual void PresetRefuse(const InfoPreset&) {}
};

// Bank exchange files (".zazu"): export of the current top-level group or
// the preset at the current place, and import as new user presets under a
// bank name no preset uses yet. The import is split into a reading stage
// over a stream (header, information blocks, value blocks, every loop
// ending at the end of the stream) and a publishing stage (numbers, files,
// catalogue). Exports and imports hold the library's lock.
class CEchangeBanque {
public:
    static constexpr const char* kProduit = "VORA 3";
    static constexpr int kBanqueRefusee = -2;

    // "VORA 3", "VORA 3_LE" and "VORA 3_SE".
    static bool ProduitAccepte(const char* s);
    // The seven texts must pass the stored-text rule (CControleNoms): an
    // empty one takes the whole-file reader's default, any other failing
    // one refuses the preset (false; it is never renamed). Dates are cut to
    // 15 bytes (at a character's boundary) and become "-" when they fail.
    // *pVides (when given) gets a bit per text that took its default (bit
    // i for text i of CRapportImport's order).
    static bool ControleTextes(InfoPreset& info, unsigned* pVides = nullptr);
    // A bank name for the export as given, when it passes the stored-text
    // rule; else empty (the export is refused: a bank is never renamed).
    static std::string NomBanqueExport(const char* sBanque);

    // What the head of a bank file holds: "!TYPE_EXPORT#" with a product
    // this import accepts, then "!VERSION#" and its number. Anything else
    // is no bank file, and nothing of it is imported.
    enum class eEntete { Banque, SansEntete, AutreProduit, SansVersion };
    // Reads the head from the stream's current place; with pProduit, the
    // product named after "TYPE_EXPORT" is kept there.
    static eEntete LitEntete(std::FILE* f, std::string* pProduit = nullptr);

    // Why the file at sChemin is no bank file the import reads, said as
    // what it is instead, or the empty text for a bank file: a link that
    // names no file, a target that is no regular file (nothing waits on a
    // FIFO), a file that cannot be opened (the system's reason), another
    // product's bank, a head without its version, an empty file, a
    // preset's own files or blocks, a stored block, anything else
    // (kSansEntete). The presets tool and the panel say it in these words.
    static std::string RefusBanque(const std::string& sChemin);
    static constexpr const char* kSansEntete = "not a bank file: it does not start with !TYPE_EXPORT#VORA 3#";
    static constexpr const char* kLienPendant = "a symbolic link that names no file, refused";
    static constexpr const char* kBlocStocke = "a stored block, not a bank file (save stores a stored block as a preset)";
    // A bank file opened for reading without ever waiting: null (errno
    // EINVAL) for anything but a regular file, a link followed.
    static std::FILE* OuvreBanque(const std::string& sChemin);
    // A bank file whose head is read but that holds no whole preset.
    static constexpr const char* kSansPreset = "the bank file holds no whole preset";

    // The reading stage: answers the number of presets whose end was read.
    // With pRapport, the texts of the presets taken that the record's
    // syntax changed or that took their default are noted there (the bank
    // of the first one only: it names the bank of all).
    static int LitEchange(std::FILE* f, CPuitsImport& puits, CRapportImport* pRapport = nullptr);

    // The exports answer the number of presets written, -1 when the file
    // cannot be written, kBanqueRefusee when the bank name cannot be stored
    // (nothing written); a preset whose files cannot be read is left out.
    // With no preset to write (an empty bank, no preset at the place, every
    // one unreadable) they answer 0 and leave the file as it was.
    // *pTotal (when given) gets the number of presets of the bank, so that
    // one left out shows. sFichier is a file the user named: a symbolic
    // link there is written through, one that names no file is refused
    // (CEcritureSure::EcritNomme).
    static int ExportBanque(CBibliothequePresets& b, const std::string& sFichier, const char* sBanque,
                            int* pTotal = nullptr);
    static int ExportPreset(CBibliothequePresets& b, const std::string& sFichier, const char* sBanque);
    // Answers the number of presets published; *pTotal (when given) gets
    // the number of presets the file began, so that a partial import shows.
    // *pRapport (when given) gets the line that says which texts the import
    // cut or replaced, and why (CRapportImport), or "".
    static int ImportBanque(CBibliothequePresets& b, const std::string& sFichier, int* pTotal = nullptr,
                            std::string* pRapport = nullptr);
};
