#!/bin/sh
# Bit identity of two builds of the module: every factory program's held
# chord (bench/compte_instructions, 4 s) and its demo phrase (vora-render)
# at 44.1, 48 and 96 kHz, each output hashed; prints the programs whose
# hashes differ and exits non-zero if any does.
#
#   bench/compare_empreintes.sh build module-before module-after
set -eu
build=$1; avant=$2; apres=$3
dossier=$(mktemp -d /tmp/compare_empreintes.XXXXXX)
trap 'rm -rf "$dossier"' EXIT
export HOME="$dossier/home" XDG_CONFIG_HOME="$dossier/home/config" XDG_DATA_HOME="$dossier/home/data"
mkdir -p "$HOME"
ecarts=0
for taux in 44100 48000 96000; do
  for p in $(seq 0 15); do
    for m in avant apres; do
      eval module=\$$m
      "$build/bench/compte_instructions" --module "$module" --programme $p --secondes 4 --taux $taux |
        sed 's/.*hash //' >"$dossier/accord-$m"
      "$build/tools/vora-render/vora-render" --plugin "$module" --program $p --rate $taux \
        --out "$dossier/$m.wav" >/dev/null
      md5sum <"$dossier/$m.wav" | cut -d' ' -f1 >"$dossier/phrase-$m"
    done
    for k in accord phrase; do
      if cmp -s "$dossier/$k-avant" "$dossier/$k-apres"; then
        echo "same $taux Hz program $p $k $(cat "$dossier/$k-apres")"
      else
        echo "DIFFERENT $taux Hz program $p $k"
        ecarts=$((ecarts + 1))
      fi
    done
  done
done
echo "$ecarts differences"
[ "$ecarts" -eq 0 ]
