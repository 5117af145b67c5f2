#pragma once

#include <string>
#include <vector>

// What a bank import changed in the texts it read, and why, as one line for
// the musician. A bank file another program wrote may hold in a name what
// no record keeps as written: the import then keeps what the record's
// syntax left of it (cut at a "#" or a line break, a "!" dropped, cut to 63
// bytes), gives an empty text the default, and a bank name that a preset
// of the library already holds a number; each such change is noted here.
class CRapportImport {
public:
    // The texts, in the order of the information file: name, bank,
    // author, project, style (genre), type, feeling.
    static constexpr int kNbTextes = 7;
    enum eCause { kCoupeDiese, kCoupeLigne, kExclamationOtee, kCoupeLongueur, kVide, kBanquePrise };

    // Text iTexte reads sImporte once imported, for cause iCause.
    void Note(int iTexte, eCause iCause, const char* sImporte);
    int Nombre() const { return static_cast<int>(mChangements.size()); }
    // "" when nothing changed, else "<n> names changed: name "A" (cut at
    // '#', which a preset file cannot keep); ..." (the first few, then how
    // many more).
    std::string Ligne() const;

private:
    struct stChangement {
        int iTexte;
        eCause iCause;
        std::string sImporte;
    };
    std::vector<stChangement> mChangements;
};
