#!/bin/sh
# Instructions of the processing calls of every factory program, counted by
# callgrind: an 8-note chord (notes 48-72) held 10 s at 44.1 kHz in 256-sample
# blocks, and Init with no notes. Prints one table row per program, in
# millions of instructions per second of audio, for one or two builds of
# the module:
#
#   bench/compte_instructions.sh [build [module-before [module-after]]]
#
# build: the build folder holding bench/compte_instructions (default build);
# the first module defaults to that build's vora3.so. With two modules the
# table has both columns and their ratio. JOBS (default 4) counts that many
# programs at once; the counts do not depend on it.
set -eu
secondes=10

# One count (run by xargs below): tool, folder, name, module, program, extra.
if [ "${1:-}" = "--un" ]; then
  outil=$2; dossier=$3; nom=$4; module=$5; p=$6; x=${7:-}
  valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$dossier/$nom.out" \
    "$outil" --module "$module" --programme "$p" --secondes $secondes $x >"$dossier/$nom.log" 2>&1 || {
    echo "$nom failed:" >&2
    cat "$dossier/$nom.log" >&2
    exit 255
  }
  awk '/^totals:/ {print $2}' "$dossier/$nom.out" >"$dossier/$nom.total"
  exit 0
fi

build=${1:-build}
avant=${2:-$build/vora3.so}
apres=${3:-}
outil=$build/bench/compte_instructions
dossier=$(mktemp -d /tmp/compte_instructions.XXXXXX)
trap 'rm -rf "$dossier"' EXIT

for m in avant apres; do
  eval module=\$$m
  [ -n "$module" ] || continue
  for p in $(seq 0 15); do echo "$m-$p $module $p"; done
  echo "$m-0-idle $module 0 --sans-notes"
done | xargs -P "${JOBS:-4}" -L 1 "$0" --un "$outil" "$dossier"

noms="Init|Round Bass|Glide Lead|Unison Lead|Slow Pad|Pluck|Ring Bell|Noise Hit|LFO Sweep|Random Steps|Eighth Sequence|Cross Lead|Drawbar Organ|Soft Brass|Stick Drone|Spring Keys"
ligne() {
  a=$(cat "$dossier/avant-$2.total")
  b=$([ -z "$apres" ] || cat "$dossier/apres-$2.total")
  awk -v e="$1" -v a="$a" -v b="$b" -v s=$secondes 'BEGIN {
    if (b == "") printf "| %s | %.1f |\n", e, a / s / 1e6
    else printf "| %s | %.1f | %.1f | %.2f |\n", e, a / s / 1e6, b / s / 1e6, b / a }'
}
for p in $(seq 0 15); do
  ligne "$p $(echo "$noms" | cut -d'|' -f$((p + 1)))" "$p"
done
ligne "0 Init, no notes" "0-idle"
