#include "OutilBibliotheque.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "GenerateurUsine.h"
#include "OutilBibliothequeCommun.h"
#include "plugin/CConversionsParametres.h"
#include "presets/CControleNoms.h"
#include "presets/CEcritureSure.h"
#include "presets/CFichiersReglages.h"
#include "presets/ChampsProgramme.h"

// The presets tool's work on the preset library of one instance: the
// matrix and sequencer libraries' operations, the factory folder's check,
// the settings files, the catalogue's listing, and the program's texts a
// store takes; and the scalar fields of a program by key.

namespace outil_bibliotheque {

namespace {

// Whether s is a number of what e names, into i (the check was made with
// the words, before anything was read).
bool EstEntier(const stEntier& e, const char* s, int& i) {
    long v = 0;
    if (!CNombreMot::FauteEntier(s, e.lMin, e.lMax, v).empty()) return false;
    i = static_cast<int>(v);
    return true;
}

// The number a small library's operation takes ("matrix delete K").
stEntier NumeroPetit(const std::string& sNom, bool bSequences) {
    return {sNom,
            bSequences ? "a sequencer preset's number (sequencer list lists them)"
                       : "a matrix preset's number (matrix list lists them)",
            0, kEntierMax};
}

}  // namespace

// Every word of a small library's operations, checked before the library
// is opened, so that a refused line does nothing: an operation it does not
// know, a missing or malformed number, a name the records cannot hold.
// Answers 0, or the exit status after the line that says what is wrong.
int VerifiePetitsPresets(bool bSequences, const std::vector<const char*>& ops) {
    const char* sGenre = bSequences ? "sequencer" : "matrix";
    for (std::size_t i = 0; i < ops.size(); ++i) {
        const std::string op = ops[i];
        const char* v = i + 1 < ops.size() ? ops[i + 1] : nullptr;
        if (op == "list" || op == "new" || op == "store" || (op == "random" && bSequences)) continue;
        if (op == "rename") {
            if (v == nullptr) {
                std::fprintf(stderr, "vora_presets: %s rename needs a value (the new name)\n", sGenre);
                return 2;
            }
            if (const char* sRefus = CControleNoms::RefusNom(v, kLongueurNomPetit)) {
                std::fprintf(stderr, "vora_presets: %s preset name \"%s\" refused: %s\n", sGenre, v, sRefus);
                return 1;
            }
            ++i;
            continue;
        }
        if (op == "delete" || op == "load") {
            int k = 0;
            if (!LitEntier(NumeroPetit(std::string(sGenre) + " " + op, bSequences), v, k)) return 2;
            ++i;
            continue;
        }
        std::fprintf(stderr, "vora_presets: unknown %s operation \"%s\" (it takes list, new, store, rename NAME, delete K, "
                             "load K%s)\n",
                     sGenre, op.c_str(), bSequences ? ", random" : "");
        return 2;
    }
    return 0;
}

// The operations of a small library, in the order given on the line, on
// one instance (so that "load 3 rename Name" renames preset 3), their
// words checked before (VerifiePetitsPresets). Each prints one line;
// "list" prints the catalogue (number, factory flag, name) and "--".
int PetitsPresets(stLibrairie& l, bool bSequences, const std::vector<const char*>& ops) {
    CBibliothequePetitsPresets& p = bSequences ? l.q : l.m;
    const char* sGenre = bSequences ? "sequencer" : "matrix";
    auto courant = [&] { return p.RetournePresetCourant(); };
    // An absent preset is an error: nothing is loaded, no tombstone written.
    auto present = [&](int k) { return p.Catalogue().count(k) != 0; };
    auto absent = [&](int k) {
        std::fprintf(stderr, "vora_presets: no %s preset %d\n", sGenre, k);
        return 1;
    };
    // Where and why a store, rename or deletion failed (": <where>: <why>"),
    // when a write failed or there is no folder to write into.
    auto raison = [&] { return Pourquoi(l.b.DossierUtilisateur()); };
    // Why a rename or deletion of preset k was refused: a factory preset
    // (never renamed or deleted), one no longer listed, else the write's.
    auto refus = [&](int k) -> std::string {
        if (k >= 0 && k < p.NombreUsine()) return ": a factory preset, never renamed or deleted (new makes a user one)";
        if (!present(k)) return ": the library no longer lists it";
        return raison();
    };
    for (std::size_t i = 0; i < ops.size(); ++i) {
        CEcritureSure::OublieEchec();
        const std::string op = ops[i];
        const bool bArgument = i + 1 < ops.size();
        int k = 0;
        if (op == "list") {
            for (const auto& e : p.Catalogue())
                std::printf("%d\t%d\t%s\n", e.first, e.first < p.NombreUsine() ? 1 : 0, e.second.sNomPreset);
            std::printf("--\n");
        } else if (op == "new") {
            if (p.NouveauPreset(0) != 0) {
                std::fprintf(stderr, "vora_presets: new %s preset not stored%s\n", sGenre, raison().c_str());
                return 1;
            }
            std::printf("new %d current %d\n", courant(), courant());
        } else if (op == "store") {
            // Over the program's current preset.
            if (p.EcriturePreset(0, 0) != 0) {
                std::fprintf(stderr, "vora_presets: %s preset %d not stored%s\n", sGenre, courant(), raison().c_str());
                return 1;
            }
            std::printf("store %d\n", courant());
        } else if (op == "rename" && bArgument) {
            const char* sNom = ops[++i];
            if (const char* sRefus = CControleNoms::RefusNom(sNom, kLongueurNomPetit)) {
                std::fprintf(stderr, "vora_presets: %s preset name \"%s\" refused: %s\n", sGenre, sNom, sRefus);
                return 1;
            }
            if (p.ChangeNomPreset(sNom) != 0) {
                std::fprintf(stderr, "vora_presets: %s preset %d not renamed%s\n", sGenre, courant(),
                             refus(courant()).c_str());
                return 1;
            }
            const auto c = p.Catalogue();
            const auto it = c.find(courant());
            std::printf("rename %d %s\n", courant(), it == c.end() ? "" : it->second.sNomPreset);
        } else if (op == "delete" && bArgument && EstEntier(NumeroPetit(op, bSequences), ops[i + 1], k)) {
            ++i;
            if (!present(k)) return absent(k);
            const int r = p.EffacePreset(k);
            std::printf("delete %d result %d\n", k, r);
            if (r != 0) {
                std::fprintf(stderr, "vora_presets: %s preset %d not deleted%s\n", sGenre, k, refus(k).c_str());
                return 1;
            }
        } else if (op == "load" && bArgument && EstEntier(NumeroPetit(op, bSequences), ops[i + 1], k)) {
            ++i;
            if (!present(k)) return absent(k);
            p.ChangePreset(k);
            std::printf("load %d current %d\n", k, courant());
        } else if (op == "random" && bSequences) {
            p.RandomPresetSequencer();
            const float* r = l.s.ProgrammeCourant().mParametres.fSequenceur[0];
            std::printf("random %.6f %.6f %.6f\n", r[0], r[1], r[2]);
        } else {
            std::fprintf(stderr, "vora_presets: unknown %s operation %s\n", sGenre, op.c_str());
            return 2;
        }
    }
    return 0;
}

// The factory folder as the library reads it: program preset 0 loads as
// the plug-in's default program with the factory patch (the instance's
// program name aside), the
// three matrix and the sequencer factory presets are listed with names
// that pass the name check, and matrix and sequencer preset 0 load program
// preset 0's matrices and rows.
int VerifieUsine(stLibrairie& l) {
    int iFautes = 0;
    auto faute = [&](const char* s) {
        std::printf("fault: %s\n", s);
        ++iFautes;
    };
    const ParamProgramme_3_0 attendu0 = ProgrammeUsine0();
    ParamProgramme_3_0& c = l.s.ProgrammeCourant();
    if (l.b.LecturePreset(0) != 0) faute("program preset 0 does not load");
    // Every scalar the value file carries and takes ("GLOBAL_TUNE" is
    // written but not taken, "ROUTE_EFFECTS" taken but not written).
    for (const stChampProgramme& ch : sChampsProgramme) {
        if (ch.sCle == nullptr || ch.iGenre != eGenreChamp::Float || ch.iNombre != 1 ||
            std::strcmp(ch.sCle, "GLOBAL_TUNE") == 0 || std::strcmp(ch.sCle, "ROUTE_EFFECTS") == 0)
            continue;
        if (std::memcmp(reinterpret_cast<const unsigned char*>(&attendu0) + ch.iOffset,
                        reinterpret_cast<const unsigned char*>(&c) + ch.iOffset, 4) != 0) {
            std::printf("fault: %s\n", ch.sCle);
            ++iFautes;
        }
    }
    if (c.mInfo.iUsine != 1 || CBibliothequePresets::checkName(c.mInfo.sNomPreset, 64) != 1 ||
        CBibliothequePresets::checkNameBanque(c.mInfo.sNomBanque, 64) != 1)
        faute("program preset 0's information");
    // Every other program of the table loads as the generator made it: its
    // scalars, its five matrices, its sequencer rows up to its event count
    // and its information.
    std::vector<ParamProgramme_3_0> programmes;
    if (!ProgrammesUsine(programmes)) faute("the factory table");
    for (std::size_t k = 1; k < programmes.size(); ++k) {
        const ParamProgramme_3_0& a = programmes[k];
        if (l.b.LecturePreset(static_cast<int>(k)) != 0) {
            std::printf("fault: program preset %zu does not load\n", k);
            ++iFautes;
            continue;
        }
        bool bEgal = std::memcmp(&a.mParametres.zMatrices, &c.mParametres.zMatrices, sizeof a.mParametres.zMatrices) == 0;
        for (const stChampProgramme& ch : sChampsProgramme)
            if (ch.sCle != nullptr && ch.iGenre == eGenreChamp::Float && ch.iNombre == 1 &&
                std::strcmp(ch.sCle, "GLOBAL_TUNE") != 0 && std::strcmp(ch.sCle, "ROUTE_EFFECTS") != 0)
                bEgal = bEgal && std::memcmp(reinterpret_cast<const unsigned char*>(&a) + ch.iOffset,
                                             reinterpret_cast<const unsigned char*>(&c) + ch.iOffset, 4) == 0;
        float fCompte = *reinterpret_cast<const float*>(reinterpret_cast<const unsigned char*>(&a) +
                                                        sChampsProgramme[ChampParIndex(131)].iOffset);
        const std::size_t n = static_cast<std::size_t>(CConversionsParametres::ParamVersNbrClock(&fCompte));
        for (int r = 0; r < kNbLignesSequenceur; ++r)
            bEgal = bEgal && std::memcmp(a.mParametres.fSequenceur[r], c.mParametres.fSequenceur[r], n * sizeof(float)) == 0;
        bEgal = bEgal && std::strcmp(a.mInfo.sNomPreset, c.mInfo.sNomPreset) == 0 &&
                std::strcmp(a.mInfo.sNomType, c.mInfo.sNomType) == 0 && c.mInfo.iUsine == 1 &&
                c.mInfo.iNumeroPreset == static_cast<int>(k);
        if (!bEgal) {
            std::printf("fault: program preset %zu differs from its line of the table\n", k);
            ++iFautes;
        }
    }
    if (l.b.LecturePreset(0) != 0) faute("program preset 0 does not load again");
    for (CBibliothequePetitsPresets* b : {&l.m, &l.q}) {
        const auto cat = b->Catalogue();
        if (static_cast<int>(cat.size()) != b->NombreUsine()) faute("a small library's factory count");
        for (const auto& e : cat)
            if (e.first >= b->NombreUsine() || CBibliothequePresets::checkName(e.second.sNomPreset, 64) != 1)
                faute("a small factory preset's number or name");
    }
    // Matrix and sequencer preset 0 over a program whose matrices and rows
    // begin with 2s: program preset 0's matrices and rows again.
    stMatricesFormat2& m = c.mParametres.zMatrices.m2;
    for (float* t : {m.fSwitch, m.fSwitchSup, m.fSwitchTrigg, m.fSwitchSeqSup, m.fSwitchSeqTrigg})
        for (int k = 0; k < 12; ++k) t[k] = 2.0f;
    for (auto& r : c.mParametres.fSequenceur) r[0] = 2.0f;
    if (l.m.LecturePreset(0) != 0 || l.q.LecturePreset(0) != 0) faute("small preset 0 does not load");
    // The five matrices are written whole; the rows only up to the event count.
    const stMatricesFormat2 &mc = c.mParametres.zMatrices.m2, &ma = attendu0.mParametres.zMatrices.m2;
    if (std::memcmp(mc.fSwitch, ma.fSwitch, sizeof ma.fSwitch) != 0 ||
        std::memcmp(mc.fSwitchSup, ma.fSwitchSup, sizeof ma.fSwitchSup) != 0 ||
        std::memcmp(mc.fSwitchTrigg, ma.fSwitchTrigg, sizeof ma.fSwitchTrigg) != 0 ||
        std::memcmp(mc.fSwitchSeqSup, ma.fSwitchSeqSup, sizeof ma.fSwitchSeqSup) != 0 ||
        std::memcmp(mc.fSwitchSeqTrigg, ma.fSwitchSeqTrigg, sizeof ma.fSwitchSeqTrigg) != 0)
        faute("matrix and sequencer preset 0 are not program preset 0's matrices");
    for (int l = 0; l < kNbLignesSequenceur; ++l)
        if (c.mParametres.fSequenceur[l][0] != attendu0.mParametres.fSequenceur[l][0])
            faute("sequencer preset 0's rows are not program preset 0's");
    std::printf(iFautes == 0 ? "factory ok\n" : "factory faulty\n");
    if (iFautes == 0) return 0;
    std::fprintf(stderr, "vora_presets: %d faults in the factory set\n", iFautes);
    return 1;
}

// Writes "options", "InitSettings" and "ControlMIDI" into the user folder
// as one step (those there first read in, so that a second run keeps them),
// then reads all three back into fresh objects and prints what was read.
// With a tag K (from 0; -1: none) the three files carry it, so that a kill
// test can tell whose write each file holds: INCR_WHEEL and the default
// table's GLIDE at K / 1000, parameter 0 bound to controller K % 128.
int Reglages(int iTag) {
    stLibrairie l(1);
    const std::string sDossier = l.b.DossierUtilisateur();
    if (sDossier.empty()) {
        std::fprintf(stderr, "vora_presets: no user folder for the settings: %s\n", CEcritureSure::Raison("").c_str());
        return 1;
    }
    CEcritureSure::OublieEchec();
    int iControleurs[CFichiersReglages::kNbParametresMidi];
    CFichiersReglages::LectureOptions(sDossier, *l.s.Chunk());
    CFichiersReglages::LectureFichierDefaut(sDossier, l.a);
    CFichiersReglages::LectureFichierMIDI(sDossier, l.a, iControleurs);
    if (iTag >= 0) {
        l.s.Chunk()->fIncrWheel = static_cast<float>(iTag) / 1000.0f;
        *ChampScalaire(l.a.TableDefaut(), "GLIDE") = static_cast<float>(iTag) / 1000.0f;
        iControleurs[0] = iTag % 128;
    }
    if (CFichiersReglages::EcritureReglages(sDossier, *l.s.Chunk(), l.a.TableDefaut(), l.s, iControleurs) != 0) {
        std::fprintf(stderr, "vora_presets: cannot write the settings: %s\n", CEcritureSure::Raison(sDossier).c_str());
        return 1;
    }
    CServicesPresetsFactice s2(2);
    CServicesAnnexesFactice a2(s2);
    CFichiersReglages::LectureOptions(sDossier, *s2.Chunk());
    std::string sOptions = CFichiersReglages::RenduOptions(*s2.Chunk());
    std::printf("options\n%s", sOptions.c_str());
    std::printf("InitSettings %d\n", CFichiersReglages::LectureFichierDefaut(sDossier, a2));
    std::printf("table %s\n", std::memcmp(&a2.TableDefaut().mParametres, &l.a.TableDefaut().mParametres,
                                          sizeof(ParamProgramme_1_0_Old)) == 0 ? "same" : "different");
    int iLus[CFichiersReglages::kNbParametresMidi];
    CFichiersReglages::LectureFichierMIDI(sDossier, a2, iLus);
    int iLies = 0;
    std::printf("ControlMIDI\n");
    for (int i = 0; i < CFichiersReglages::kNbParametresMidi; ++i)
        if (iLus[i] >= 0) {
            std::printf("%d\t%d\n", i, iLus[i]);
            ++iLies;
        }
    std::printf("bound %d\n", iLies);
    return 0;
}

void ImprimeCatalogue(CBibliothequePresets& b) {
    CBibliothequePresets::tGarde v(b.Verrou());
    for (const auto& e : b.Catalogue().mCatalogue)
        std::printf("%d\t%d\t%s\t%s\t%s\n", e.first, e.second.iUsine, e.second.sNomBanque, e.second.sNomAuteur,
                    e.second.sNomPreset);
    std::printf("--\n");
    for (const auto& t : b.Arbre().mArbre)
        for (const auto& g : t.second.mGroupes)
            for (const auto& p : g.second.mPresets)
                std::printf("%d\t%d\t%d\t%d\t%s\n", t.first, g.first, p.first, p.second.iNumero, p.second.sNom);
}

// Copies the current program's information into the current preset texts,
// as the state restore does before it stores.
void TextesDuProgramme(stLibrairie& l) {
    const InfoPreset& i = l.s.ProgrammeCourant().mInfo;
    l.b.ChangeNomPreset(i.sNomPreset);
    l.b.ChangeNomBanque(i.sNomBanque);
    l.b.ChangeNomAuteur(i.sNomAuteur);
    l.b.ChangeNomProjet(i.sNomProjet);
    l.b.ChangeNomGenre(i.sNomGenre);
    l.b.ChangeNomType(i.sNomType);
    l.b.ChangeNomFeeling(i.sNomFeeling);
}

}  // namespace outil_bibliotheque

float* ChampScalaire(ParamProgramme_3_0& p, const char* sCle) {
    for (const stChampProgramme& ch : sChampsProgramme)
        if (ch.sCle != nullptr && std::strcmp(ch.sCle, sCle) == 0 && ch.iGenre == eGenreChamp::Float)
            return reinterpret_cast<float*>(reinterpret_cast<unsigned char*>(&p) + ch.iOffset);
    static float fAucun;
    return &fAucun;
}

