/*
 * Keeps the panel's last message and its kind behind a lock, with a separate atomic count of
 * changes. A writer replaces or clears the text under the lock, then moves the count after
 * releasing it. A reader copies the text and the kind together under that same lock.
 */
#include "plugin/CLigneMessage.h"

#include <cstdio>

void CLigneMessage::Ecrit(int iGenreEcrit, const std::string& sTexteEcrit) {
    {
        std::lock_guard<CVerrouTenu<std::mutex>> v(mVerrou);
        sTexte = sTexteEcrit;
        iGenre = iGenreEcrit;
    }
    // After the text: a reader that sees the count move reads this message.
    iNombre.fetch_add(1, std::memory_order_acq_rel);
}

void CLigneMessage::Efface(int iGenreEfface) {
    {
        std::lock_guard<CVerrouTenu<std::mutex>> v(mVerrou);
        // A message of another kind, or a line already empty, leaves the count unmoved, so the
        // panel is not asked to redraw. The kind survives a clear, so Lit still reports it.
        if (iGenre != iGenreEfface || sTexte.empty()) return;
        sTexte.clear();
    }
    iNombre.fetch_add(1, std::memory_order_acq_rel);
}

int CLigneMessage::Lit(char* sTexteLu, int iTaille) const {
    std::lock_guard<CVerrouTenu<std::mutex>> v(mVerrou);
    // snprintf cuts the text to iTaille-1 bytes plus the terminator: with iTaille 4, "hello" comes
    // out as "hel".
    if (sTexteLu != nullptr && iTaille > 0) std::snprintf(sTexteLu, static_cast<std::size_t>(iTaille), "%s", sTexte.c_str());
    return iGenre;
}
