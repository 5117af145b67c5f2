#!/usr/bin/env bash
# Builds and runs the instrument for 32-bit Intel (-m32) on a 64-bit Debian
# machine: the plug-in vora3.so with its panel, the window host vora-panel,
# and the test programs of the modules, the engine, the presets, the plug-in
# core, the plug-in through dlopen, the platform, and the window smoke test.
# Needs g++-multilib and the i386 development packages of the panel
# (dpkg --add-architecture i386; libcairo2-dev:i386 libx11-dev:i386
# libxtst-dev:i386 libfontconfig-dev:i386), which install beside the amd64
# ones. GoogleTest has no i386 package that installs beside the amd64 one,
# so it is built here with -m32 from the sources Debian's libgtest-dev ships
# (/usr/src/googletest). The render host and the Audio Unit driver are left
# out (-DVORA_RENDU=OFF): they are delivered for x86-64 only. The build is
# one for running the tests (-DVORA_ESSAIS_LEGERS=ON: line tables only, the
# test programs' own code at -O1), and its long test tables run one case of
# each kind (tests/support/CasReduits.h).
#
#   tests/platform/construit_m32.sh [BUILD_DIR] [extra cmake arguments...]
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

# Some kernels run no 32-bit program at all (a 64-bit-only sandbox answers
# "Exec format error"). There the build's programs, the image generator it
# runs and the tests with the tools they start, go through Debian's user-mode
# emulator (qemu-user's qemu-i386) instead.
emulateur=()
sonde="$dossier/sonde-32"
mkdir -p "$dossier"
printf 'int main(void) { return 0; }\n' | cc -m32 -x c - -o "$sonde"
if ! "$sonde" 2>/dev/null; then
  if ! command -v qemu-i386 >/dev/null; then
    echo "this kernel runs no 32-bit program and qemu-i386 (package qemu-user) is missing" >&2
    exit 1
  fi
  echo "this kernel runs no 32-bit program: the 32-bit programs run under qemu-i386"
  emulateur=(qemu-i386)
  # The emulator's own allocations through glib's slice allocator are not
  # safe across a fork: a child forked (a test starting a tool) while the
  # emulator's other thread held that allocator's lock waits for it for
  # ever. With this setting glib takes glibc's malloc, which a fork leaves
  # usable.
  export G_SLICE=always-malloc
  set -- "$@" -DCMAKE_CROSSCOMPILING_EMULATOR=qemu-i386
fi

# pkg-config answers for the i386 libraries only.
export PKG_CONFIG_LIBDIR=/usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig
cmake -S "$racine" -B "$dossier/build" -G Ninja -DCMAKE_CXX_FLAGS=-m32 -DVORA_BENCH=OFF -DVORA_RENDU=OFF \
  -DVORA_ESSAIS_LEGERS=ON -DCMAKE_PREFIX_PATH="$gtest_i386" "$@"
# The programs with the longest tests first.
programmes=(test_dsp test_plugin test_vora3 test_engine test_presets test_vora_panel test_platform)
cmake --build "$dossier/build" --target vora3 vora-panel vora_plugin_test "${programmes[@]}"

# Each program is a word-size check of its own: they run side by side, as
# many at once as the machine has cores, each with its log, and every
# failure is shown. Under the emulator, which is many times slower, each
# program is also cut into GoogleTest shards (three per core, so that a
# shard holding a long test does not end the run alone; a process of its
# own for every test would translate the same code again for each) that run
# side by side the same way (every test still runs, once).
source "$racine/tests/support/en_parallele.sh"
parts=1
filtre='*'
if [ ${#emulateur[@]} -gt 0 ]; then
  parts=$((3 * $(nproc)))
  # A test that the user-mode emulator cannot host: the liveness probe of a
  # dead writer's process id (the emulator answers the probe of an id no
  # process holds). It runs natively.
  filtre='-CSauvegardesSures.TemporairesDesEcrivainsMortsRetires'
fi
journaux=()
for p in "${programmes[@]}"; do
  for ((k = 0; k < parts; k++)); do
    journal="$dossier/$p.$k.log"
    journaux+=("$journal")
    en_parallele "$journal" env GTEST_FILTER="$filtre" GTEST_TOTAL_SHARDS=$parts GTEST_SHARD_INDEX=$k \
      "${emulateur[@]}" "$dossier/build/tests/$p"
  done
done
en_parallele_attends
echec=0
for journal in "${journaux[@]}"; do
  nom=$(basename "$journal" .log)
  if [ "$(en_parallele_code "$journal")" = 0 ]; then
    echo "$nom (32-bit): $(grep -E '^\[  PASSED  \]' "$journal")"
  else
    tail -n 60 "$journal"
    echo "$nom (32-bit) failed" >&2
    echec=1
  fi
done
exit "$echec"
