// The key of a preset record (COriginePreset::Cle): the same for two records
// of the same preset whatever their folder stamps and a rename of a revised
// preset between them, and told apart exactly where MemePresetQue tells the
// records apart.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "presets/CFichierInformation.h"
#include "presets/COriginePreset.h"
#include "presets/CSyntaxeRecords.h"

namespace {

struct stNote {
    int iNumero = 1001;
    int iRevision = 0;
    const char* sModification = " 01/02/2026";
    const char* sValeurs = "values A";
    std::uint64_t iInode = 1;  // the value file's identity: the folder stamp only
};

COriginePreset Origine(const stNote& n) {
    InfoPreset info{};
    info.iIdentite = 77;
    std::snprintf(info.sDateCreation, sizeof info.sDateCreation, "%s", " 01/01/2026");
    std::snprintf(info.sDateModification, sizeof info.sDateModification, "%s", n.sModification);
    stIdentiteFichier id;
    id.iInode = n.iInode;
    id.iTaille = 8;
    std::FILE* f = CSyntaxeRecords::OuvreMemoire(n.sValeurs);
    COriginePreset o;
    o.Note(n.iNumero, n.iNumero, info, n.iRevision, 12345, f, id);
    std::fclose(f);
    return o;
}

}  // namespace

TEST(OriginePreset, LaCleSuitCeQueMemePresetQueDistingue) {
    const stNote base;
    stNote revise = base;
    revise.iRevision = 9;
    stNote renomme = revise;  // a rename restamps the date, keeps the revision
    renomme.sModification = " 05/03/2026";
    stNote premierRenommage = base;  // never revised: its first rename gives it its date's revision
    char sDate[16] = {};
    std::snprintf(sDate, sizeof sDate, "%s", base.sModification);
    premierRenommage.iRevision = CFichierInformation::RevisionDeDate(sDate);
    premierRenommage.sModification = " 05/03/2026";
    stNote autreStamp = base;
    autreStamp.iInode = 2;
    stNote autresValeurs = base;
    autresValeurs.sValeurs = "values B";
    stNote autreNumero = base;
    autreNumero.iNumero = 1002;
    stNote autreDate = base;  // never revised, another modification date
    autreDate.sModification = " 02/02/2026";
    const struct {
        const char* sCas;
        stNote a, b;
        bool bMeme;
    } tCas[] = {
        {"another folder stamp", base, autreStamp, true},
        {"a rename of a revised preset", revise, renomme, true},
        {"the first rename of a preset never revised", base, premierRenommage, false},
        {"another revision", base, revise, false},
        {"other values", base, autresValeurs, false},
        {"another number", base, autreNumero, false},
        {"never revised, another date", base, autreDate, false},
    };
    for (const auto& c : tCas) {
        SCOPED_TRACE(c.sCas);
        const COriginePreset a = Origine(c.a), b = Origine(c.b);
        ASSERT_NE(a.Cle(), 0u);
        EXPECT_EQ(a.MemePresetQue(b), c.bMeme);
        EXPECT_EQ(a.Cle() == b.Cle(), c.bMeme);
    }
    EXPECT_EQ(COriginePreset().Cle(), 0u) << "a record of no preset";
}
