#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/vstgui/CRessourcesModule.h"

// A test suite that draws the panel: the GUI kit reads its images from the
// resources folder beside the built module (VORA_MODULE_PANNEAU, given by the
// test program's build), for the suite's length.
class CSuiteRessourcesPanneau : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const std::string dossier = VSTGUI::CRessourcesModule::ChercheDossier(VORA_MODULE_PANNEAU);
        ASSERT_FALSE(dossier.empty()) << "no resources folder beside " << VORA_MODULE_PANNEAU;
        VSTGUI::CRessourcesModule::SetDossier(dossier);
    }
    static void TearDownTestSuite() { VSTGUI::CRessourcesModule::SetDossier(""); }
};
