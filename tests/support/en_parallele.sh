# Runs commands side by side, at most a given number at once, each with its
# output in a log of its own and its exit status beside it (LOG.code), and
# no standard input. To be sourced by a bash script:
#
#   en_parallele LOG COMMAND...  starts COMMAND once a place is free (as many
#                                at once as the machine has cores)
#   en_parallele_attends         waits for every command started
#   en_parallele_code LOG        the exit status of LOG's command
#
# A command's failure stops nothing: each one's status is read afterwards.

places_en_parallele=$(nproc)

en_parallele() {
  local journal=$1
  shift
  rm -f "$journal.code"
  while [ "$(jobs -rp | wc -l)" -ge "$places_en_parallele" ]; do
    wait -n || true
  done
  (
    set +e
    "$@" >"$journal" 2>&1 </dev/null
    echo $? >"$journal.code"
  ) &
}

en_parallele_attends() { wait || true; }

en_parallele_code() { cat "$1.code" 2>/dev/null || echo 255; }
