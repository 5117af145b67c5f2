#pragma once

// The checks of texts that come from outside (files, host, panel).
class CControleNoms {
public:
    // 1 when the text holds 1 to iLongueur - 1 characters among letters,
    // digits, space and _ ( ) + - / & (checkNameBanque: also the full
    // stop) before its NUL within the first iLongueur bytes, else 0.
    static int checkName(const char* sTexte, int iLongueur);
    static int checkNameBanque(const char* sTexte, int iLongueur);
    // The character rule of stored texts (letters, digits, space and
    // _ ( ) + - . / &) over a whole NUL-terminated text; an empty text passes.
    static bool CaracteresAcceptes(const char* sTexte);
    // Why a name cannot be stored as it is in a record of iLongueur bytes
    // with its NUL, or null when it can: none, empty, too long, a "#" or "!"
    // (they end or start a record), a control character, bytes that are not
    // UTF-8. A name refused is never written cut or changed.
    static const char* RefusNom(const char* sTexte, int iLongueur);
};
