#pragma once

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

namespace EssaisGui {

// At the end of a test program that drew text: frees the caches cairo and
// fontconfig keep for the life of the process, so that the leak checker of
// the sanitizer build reports only our own leaks.
class FinBibliothequesGui : public ::testing::Environment {
public:
    void TearDown() override {
        cairo_debug_reset_static_data();
        FcFini();
    }
};

}  // namespace EssaisGui
