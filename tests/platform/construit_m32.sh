#!/usr/bin/env bash
# Builds and runs the platform tests for 32-bit Intel (-m32) on a 64-bit
# Debian machine. Needs g++-multilib. GoogleTest has no i386 package that
# installs beside the amd64 one, so it is built here with -m32 from the
# sources Debian's libgtest-dev ships (/usr/src/googletest).
#
#   tests/platform/construit_m32.sh [BUILD_DIR] [extra cmake arguments...]
#
# Builds every test program whose targets exist for -m32 (test_platform and
# the test plug-in, the instrument's module vora3.so with test_plugin and
# its dlopen tests test_vora3; the render host needs 32-bit libsmf/libsndfile and is
# skipped by the configuration when they are absent), then runs them.
set -euo pipefail
racine="$(cd "$(dirname "$0")/../.." && pwd)"
# Absolute, so that the prefix handed to CMake does not depend on its folder.
dossier="$(realpath -m "${1:-$racine/build-m32}")"
shift || true
gtest_i386="$dossier/gtest-i386"

if [ ! -f "$gtest_i386/lib/libgtest.a" ]; then
  cmake -S /usr/src/googletest -B "$dossier/gtest-build" -G Ninja \
    -DCMAKE_C_FLAGS=-m32 -DCMAKE_CXX_FLAGS=-m32 -DBUILD_GMOCK=OFF \
    -DCMAKE_INSTALL_PREFIX="$gtest_i386" "$@"
  cmake --build "$dossier/gtest-build"
  cmake --install "$dossier/gtest-build"
fi

# The 32-bit plug-in has no editor (VORA_GUI=OFF): the GUI kit needs cairo
# and Xlib for i386, whose development packages would pull a second
# architecture's libraries into every machine that builds the instrument.
cmake -S "$racine" -B "$dossier/build" -G Ninja -DCMAKE_CXX_FLAGS=-m32 -DVORA_BENCH=OFF -DVORA_GUI=OFF \
  -DCMAKE_PREFIX_PATH="$gtest_i386" "$@"
cmake --build "$dossier/build" --target test_platform vora_plugin_test test_plugin test_vora3 vora3
"$dossier/build/tests/test_platform"
"$dossier/build/tests/test_plugin"
"$dossier/build/tests/test_vora3"
