# Finds what the render host needs: libsmf (Standard MIDI Files) and
# libsndfile (WAV), through pkg-config, and checks that a program links with
# them for the configured target (a 32-bit build on a 64-bit machine usually
# has only the 64-bit libraries). Sets VORA_RENDU_POSSIBLE and the targets
# PkgConfig::VORA_SMF and PkgConfig::VORA_SNDFILE. Included by the render
# tool and by its tests, whichever the tree reaches first.
set(VORA_RENDU_POSSIBLE OFF)
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
  if(NOT TARGET PkgConfig::VORA_SMF)
    pkg_check_modules(VORA_SMF QUIET IMPORTED_TARGET GLOBAL smf)
  endif()
  if(NOT TARGET PkgConfig::VORA_SNDFILE)
    pkg_check_modules(VORA_SNDFILE QUIET IMPORTED_TARGET GLOBAL sndfile)
  endif()
  if(TARGET PkgConfig::VORA_SMF AND TARGET PkgConfig::VORA_SNDFILE)
    include(CheckCXXSourceCompiles)
    include(CMakePushCheckState)
    cmake_push_check_state(RESET)
    set(CMAKE_REQUIRED_LIBRARIES PkgConfig::VORA_SMF PkgConfig::VORA_SNDFILE)
    set(CMAKE_REQUIRED_QUIET ON)
    check_cxx_source_compiles([[
#include <glib.h>
#include <smf.h>
#include <sndfile.h>
int main() { smf_t* s = smf_new(); smf_delete(s); return sf_version_string() != nullptr ? 0 : 1; }
]] VORA_RENDU_LIE)
    cmake_pop_check_state()
    if(VORA_RENDU_LIE)
      set(VORA_RENDU_POSSIBLE ON)
    endif()
  endif()
endif()
