/*
 * A test view that paints its rectangle in couleur and writes each mouse, wheel, key and focus
 * event it gets as one line in a journal the caller owns. Presses answer the value given at
 * construction; releases and moves answer kSourisTraite; entering and leaving answer 1; the wheel
 * answers bReponseMolette. pDetruite lets a test see when the view is destroyed.
 */
#pragma once

#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/CView.h"

#include <cstdio>
#include <string>
#include <vector>

namespace EssaisGui {

// A view of the tests: fills its rectangle with a colour, answers presses
// and the wheel as told, and writes every event it receives into a journal
// as "<name> <event> <x>,<y> <word>".
class CVueEssai : public VSTGUI::CView {
public:
    CVueEssai(const char* nom, const VSTGUI::CRect& taille, std::vector<std::string>* journal,
              long reponseAppui = VSTGUI::kSourisTraite, bool reponseMolette = false)
        : CView(taille), sNom(nom), pJournal(journal), lReponseAppui(reponseAppui), bReponseMolette(reponseMolette) {}
    // The bool pDetruite points to must outlive the view, since the destructor writes to it.
    ~CVueEssai() override {
        if (pDetruite) *pDetruite = true;
    }

    void draw(VSTGUI::CDrawContext* contexte) override {
        contexte->setFillColor(couleur);
        contexte->fillRect(size);
        // Clears the dirty flag, so a test can tell whether anything marked the view dirty again
        // after it was drawn.
        setDirty(false);
    }
    long onMouseDown(VSTGUI::CPoint& p, const long& b) override { return Note("down", p, b, lReponseAppui); }
    long onMouseUp(VSTGUI::CPoint& p, const long& b) override { return Note("up", p, b, VSTGUI::kSourisTraite); }
    long onMouseMoved(VSTGUI::CPoint& p, const long& b) override { return Note("moved", p, b, VSTGUI::kSourisTraite); }
    long onMouseEntered(VSTGUI::CPoint& p, const long& b) override { return Note("entered", p, b, 1); }
    long onMouseExited(VSTGUI::CPoint& p, const long& b) override { return Note("exited", p, b, 1); }
    bool onWheel(const VSTGUI::CPoint& p, const float& d, const long& b) override {
        // Only the sign of d is logged, and a zero delta is written as "wheel-".
        Note(d > 0 ? "wheel+" : "wheel-", p, b, 0);
        return bReponseMolette;
    }
    bool onKeyDown(const VSTGUI::stToucheClavier& t) override {
        char texte[64];
        // A line longer than 63 characters is cut short by snprintf.
        std::snprintf(texte, sizeof texte, "%s key %ld %ld", sNom.c_str(), t.lCaractere, t.lToucheVirtuelle);
        if (pJournal) pJournal->push_back(texte);
        return true;
    }
    void takeFocus() override {
        if (pJournal) pJournal->push_back(sNom + " takeFocus");
    }
    void looseFocus() override {
        if (pJournal) pJournal->push_back(sNom + " looseFocus");
    }

    VSTGUI::CColor couleur = VSTGUI::kWhiteCColor;
    bool* pDetruite = nullptr;  // set to true by the destructor when given

private:
    // For example, name "A", a press at (10,20) with b 1 writes "A down 10,20 1". With no journal,
    // the call only returns reponse.
    long Note(const char* evenement, const VSTGUI::CPoint& p, long b, long reponse) {
        char texte[96];
        std::snprintf(texte, sizeof texte, "%s %s %ld,%ld %ld", sNom.c_str(), evenement, p.x, p.y, b);
        if (pJournal) pJournal->push_back(texte);
        return reponse;
    }

    std::string sNom;
    // The view does not own the journal, and it may be null.
    std::vector<std::string>* pJournal;
    long lReponseAppui;
    bool bReponseMolette;
};

}  // namespace EssaisGui
