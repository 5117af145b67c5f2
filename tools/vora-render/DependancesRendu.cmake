# Finds what the render host and the Audio Unit driver need, libsndfile (the
# output files), and what the render host's tests need beside it, libsmf
# (they write MIDI files with it), through pkg-config, and checks that a
# program links with them for the configured target. A library that the
# build needs and lacks stops the configuration with the Debian package to
# install (for -m32 its :i386 form); -DVORA_RENDU=OFF builds without the
# render host and the driver. Sets VORA_RENDU_POSSIBLE (libsndfile),
# VORA_SMF_POSSIBLE (libsmf, with the tests) and the targets
# PkgConfig::VORA_SNDFILE and PkgConfig::VORA_SMF. Included by the render
# tool, the driver and the tests, whichever the tree reaches first.
option(VORA_RENDU "Build the render host vora-render and the Audio Unit driver (need libsndfile)" ON)
set(VORA_RENDU_POSSIBLE OFF)
set(VORA_SMF_POSSIBLE OFF)
if(NOT VORA_RENDU)
  return()
endif()

# Each missing library is named once, however many folders include this file.
function(vora_rendu_manque cle)
  get_property(deja GLOBAL PROPERTY VORA_RENDU_SIGNALE_${cle})
  if(NOT deja)
    set_property(GLOBAL PROPERTY VORA_RENDU_SIGNALE_${cle} ON)
    string(JOIN "" texte ${ARGN})
    message(SEND_ERROR "${texte}")
  endif()
endfunction()

find_package(PkgConfig QUIET)
if(NOT PKG_CONFIG_FOUND)
  vora_rendu_manque(pkgconfig "The render host vora-render needs pkg-config to find libsndfile: install "
    "pkg-config (Debian package), or configure with -DVORA_RENDU=OFF to build without the render host.")
  return()
endif()

include(CheckCXXSourceCompiles)
include(CMakePushCheckState)
# Finds pkg-config's module as the global target PkgConfig::<cible> and
# checks that the program source links with it; sets <resultat> (cached).
function(vora_rendu_cherche cible module source resultat)
  if(NOT TARGET PkgConfig::${cible})
    pkg_check_modules(${cible} QUIET IMPORTED_TARGET GLOBAL ${module})
  endif()
  if(TARGET PkgConfig::${cible})
    cmake_push_check_state(RESET)
    set(CMAKE_REQUIRED_LIBRARIES PkgConfig::${cible})
    set(CMAKE_REQUIRED_QUIET ON)
    check_cxx_source_compiles("${source}" ${resultat})
    cmake_pop_check_state()
  endif()
endfunction()

vora_rendu_cherche(VORA_SNDFILE sndfile [[
#include <sndfile.h>
int main() { return sf_version_string() != nullptr ? 0 : 1; }
]] VORA_SNDFILE_LIE)
if(NOT TARGET PkgConfig::VORA_SNDFILE OR NOT VORA_SNDFILE_LIE)
  vora_rendu_manque(sndfile "The render host vora-render needs libsndfile, missing for this target: install "
    "libsndfile1-dev (Debian package; for -m32 libsndfile1-dev:i386), or configure with -DVORA_RENDU=OFF to "
    "build without the render host and the Audio Unit driver.")
  return()
endif()
set(VORA_RENDU_POSSIBLE ON)

if(NOT VORA_TESTS)
  return()
endif()
vora_rendu_cherche(VORA_SMF smf [[
#include <glib.h>
#include <smf.h>
int main() { smf_t* s = smf_new(); smf_delete(s); return 0; }
]] VORA_SMF_LIE)
if(NOT TARGET PkgConfig::VORA_SMF OR NOT VORA_SMF_LIE)
  vora_rendu_manque(smf "The render host's tests need libsmf, missing for this target: install libsmf-dev "
    "(Debian package), or configure with -DVORA_TESTS=OFF or -DVORA_RENDU=OFF.")
  return()
endif()
set(VORA_SMF_POSSIBLE ON)
