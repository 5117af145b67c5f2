# Runs commands side by side, as many at once as the machine has cores,
# each with its output in a log of its own and its exit status beside it
# (LOG.code), and no standard input. To be sourced by a bash script:
#
#   en_parallele LOG COMMAND...  starts COMMAND once a place is free
#   en_parallele_attends         waits for every command started so
#   en_parallele_code LOG        the exit status of LOG's command
#
# A command's failure stops nothing: each one's status is read afterwards.
# Other jobs of the script (one running in the background meanwhile) are
# neither counted nor waited for.

pids_en_parallele=()
places_en_parallele=$(nproc)

en_parallele() {
  local journal=$1 vivants p
  shift
  rm -f "$journal.code"
  # Waits for one of the commands still running while every place is taken.
  while :; do
    vivants=()
    for p in "${pids_en_parallele[@]}"; do
      kill -0 "$p" 2>/dev/null && vivants+=("$p")
    done
    [ ${#vivants[@]} -ge "$places_en_parallele" ] || break
    wait -n "${vivants[@]}" || true
  done
  (
    set +e
    "$@" >"$journal" 2>&1 </dev/null
    echo $? >"$journal.code"
  ) &
  pids_en_parallele+=($!)
}

en_parallele_attends() {
  local p
  for p in "${pids_en_parallele[@]}"; do
    wait "$p" || true
  done
  pids_en_parallele=()
}

en_parallele_code() { cat "$1.code" 2>/dev/null || echo 255; }
