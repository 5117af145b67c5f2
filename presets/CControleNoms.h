#pragma once

#include <cstddef>
#include <string>

// The checks of texts that come from outside (files, host, panel).
//
// Texts are UTF-8. A stored text (a name, a bank, an author, any text of an
// information file, a bank file or a stored-state block) may hold any UTF-8
// text that the record syntax carries as written: every character but the
// record separators "#" and "!" and the control characters (line feed,
// carriage return, tab...), in well-formed UTF-8 (no cut or overlong
// sequence, no surrogate, nothing above U+10FFFF), at most 63 bytes. Such a
// text is read back byte for byte and compared as written. A text outside
// the rule is refused whole, never cut, mended or renamed.
class CControleNoms {
public:
    static constexpr std::size_t kOctetsTexte = 63;  // bytes of a stored text, without its NUL

    // 1 when the text holds 1 to iLongueur - 1 bytes before its NUL within
    // the first iLongueur bytes and passes the stored-text rule, else 0.
    // checkNameBanque is the same rule (a bank name once also took the
    // full stop where a preset name did not; both take it now).
    static int checkName(const char* sTexte, int iLongueur);
    static int checkNameBanque(const char* sTexte, int iLongueur);
    // The stored-text rule over a whole NUL-terminated text of any length
    // (an empty text passes; the length is the caller's).
    static bool CaracteresAcceptes(const char* sTexte);
    // The same over iTaille bytes (no NUL among them).
    static bool OctetsAcceptes(const char* sTexte, std::size_t iTaille);
    // A text a record keeps whole: at most kOctetsTexte bytes, passing the
    // stored-text rule (a longer one is refused, never cut).
    static bool TexteStockable(const char* sTexte);
    // Why a text cannot be stored, as one sentence for a message line
    // ("the name holds '#', which a preset file cannot keep"); empty when
    // it can. sQuoi names the text ("name", "bank", "author"...); an empty
    // text is refused when bVideRefuse. The refusal of names shared by the
    // panel, the plug-in and the presets tool.
    static std::string RefusTexte(const char* sTexte, const char* sQuoi, bool bVideRefuse);
    // The longest prefix of s (iTaille bytes) of at most iMax bytes that
    // does not cut a UTF-8 sequence: where a shown suffix or a counter must
    // fit in a field, a text is shortened at a character's boundary.
    static std::size_t CoupeUtf8(const char* s, std::size_t iTaille, std::size_t iMax);
    // The first token of an information file of ours is one of its keys or
    // the tombstone's word: 1 to 63 characters among letters, digits, space
    // and _ ( ) + - / &. Anything else marks a damaged file, as it always did.
    static bool PremierJetonValide(const char* sJeton);
    // Why a name cannot be stored as it is in a record of iLongueur bytes
    // with its NUL, or null when it can: none, empty, too long, a "#" or "!"
    // (they end or start a record), a control character, bytes that are not
    // UTF-8. The presets tool's words; the rule is the stored-text rule above.
    static const char* RefusNom(const char* sTexte, int iLongueur);
};
