#pragma once

#include "platform/vstgui/CControl.h"
#include "platform/vstgui/CControlListener.h"
#include "platform/vstgui/CEditeurFrame.h"

#include <cstdio>
#include <string>
#include <vector>

namespace EssaisGui {

// A listener that writes what it is told into a journal:
// "value <tag> <value>", "begin <tag>", "end <tag>".
class CEcouteurEnregistreur : public VSTGUI::CControlListener {
public:
    explicit CEcouteurEnregistreur(std::vector<std::string>* journal) : pJournal(journal) {}
    void valueChanged(VSTGUI::CControl* c) override {
        char texte[64];
        std::snprintf(texte, sizeof texte, "value %ld %.4f", c->getTag(), static_cast<double>(c->getValue()));
        pJournal->push_back(texte);
        ++nbValeurs;
    }
    void controlBeginEdit(VSTGUI::CControl* c) override { pJournal->push_back("begin " + std::to_string(c->getTag())); }
    void controlEndEdit(VSTGUI::CControl* c) override { pJournal->push_back("end " + std::to_string(c->getTag())); }

    int nbValeurs = 0;

private:
    std::vector<std::string>* pJournal;
};

// A frame editor that writes the gestures it gets: "editor begin <index>",
// "editor end <index>".
class CEditeurEnregistreur : public VSTGUI::CEditeurFrame {
public:
    explicit CEditeurEnregistreur(std::vector<std::string>* journal) : pJournal(journal) {}
    void beginEdit(long index) override { pJournal->push_back("editor begin " + std::to_string(index)); }
    void endEdit(long index) override { pJournal->push_back("editor end " + std::to_string(index)); }

private:
    std::vector<std::string>* pJournal;
};

}  // namespace EssaisGui
