# What the render tool says it played comes from the instrument, and a
# file's program changes can be left out. MIDI files made here (format 0,
# 480 ticks per quarter note at the default 120 BPM, running status):
# - 300 note-ons at 0 s and their note-offs 100 ticks later, all inside one
#   block of 8192: the instrument plays all 300 and drops none;
# - 5000 note-ons at 0 s in a block of 64 (the instrument's room: 4096 events
#   of one block): it plays 4096, drops 904, and the tool says so;
# - a program change at 0 s and a chord 10 ticks later: with
#   --no-program-changes the render is the very file rendered from the same
#   score without the program change.
# Arguments: RENDU (vora-render), PLUGIN (vora3.so), OUTIL (vora_presets),
# DOSSIER (a scratch folder of its own).
include(${CMAKE_CURRENT_LIST_DIR}/EssaiPrepare.cmake NO_POLICY_SCOPE)

# Two hex digits of a byte value.
function(hex valeur sortie)
  math(EXPR h "${valeur}" OUTPUT_FORMAT HEXADECIMAL)
  string(SUBSTRING "${h}" 2 -1 h)
  string(LENGTH "${h}" l)
  if(l LESS 2)
    set(h "0${h}")
  endif()
  set(${sortie} ${h} PARENT_SCOPE)
endfunction()

# Writes a format 0 file around the track's event bytes (a list of hex
# pairs, the end of track added), in pieces that each fit one argument.
function(ecrit_smf evenements chemin)
  list(APPEND evenements 00 ff 2f 00)
  list(LENGTH evenements n)
  set(longueur "")
  foreach(decalage 24 16 8 0)
    math(EXPR octet "(${n} >> ${decalage}) & 255")
    hex(${octet} h)
    list(APPEND longueur ${h})
  endforeach()
  set(tout 4d 54 68 64 00 00 00 06 00 00 00 01 01 e0 4d 54 72 6b ${longueur} ${evenements})
  set(morceaux "")
  set(texte "")
  set(k 0)
  set(compte 0)
  foreach(o ${tout})
    string(APPEND texte "\\x${o}")
    math(EXPR compte "${compte} + 1")
    if(compte EQUAL 4000)
      execute_process(COMMAND printf "${texte}" OUTPUT_FILE ${chemin}.${k})
      list(APPEND morceaux ${chemin}.${k})
      math(EXPR k "${k} + 1")
      set(texte "")
      set(compte 0)
    endif()
  endforeach()
  execute_process(COMMAND printf "${texte}" OUTPUT_FILE ${chemin}.${k})
  list(APPEND morceaux ${chemin}.${k})
  execute_process(COMMAND ${CMAKE_COMMAND} -E cat ${morceaux} OUTPUT_FILE ${chemin} RESULT_VARIABLE r)
  if(NOT r EQUAL 0)
    message(FATAL_ERROR "cannot write ${chemin}")
  endif()
endfunction()

# iNotes events under the running status 0x90 (keys 24 upwards, 80 of them
# in turn) at velocity vel: the first after the bytes of debut (its delta
# time, and the status if it must be given), the others at once.
function(serie iNotes debut vel sortie)
  set(ev ${debut})
  math(EXPR dernier "${iNotes} - 1")
  foreach(k RANGE ${dernier})
    math(EXPR note "24 + ${k} % 80")
    hex(${note} h)
    if(k GREATER 0)
      list(APPEND ev 00)
    endif()
    list(APPEND ev ${h} ${vel})
  endforeach()
  set(${sortie} ${ev} PARENT_SCOPE)
endfunction()

function(rends sortie)
  execute_process(COMMAND ${RENDU} --plugin ${PLUGIN} ${ARGN}
                  RESULT_VARIABLE r OUTPUT_VARIABLE o ERROR_VARIABLE e)
  if(NOT r EQUAL 0)
    message(FATAL_ERROR "vora-render ${ARGN}: exit ${r}\n${o}${e}")
  endif()
  set(${sortie} "${o}" PARENT_SCOPE)
endfunction()

foreach(cas "300;8192;300;0" "5000;64;4096;904")
  list(GET cas 0 notes)
  list(GET cas 1 bloc)
  list(GET cas 2 jouees)
  list(GET cas 3 perdues)
  # The note-ons at 0, their note-offs (zero velocity) 100 ticks later.
  serie(${notes} "00;90" 64 ons)
  serie(${notes} 64 00 offs)
  ecrit_smf("${ons};${offs}" ${DOSSIER}/dense${notes}.mid)
  rends(o --midi ${DOSSIER}/dense${notes}.mid --block ${bloc} --tail 0.5 --out ${DOSSIER}/dense${notes}.wav)
  if(NOT o MATCHES "\nplayed ${jouees} notes from "
     OR NOT o MATCHES "\nnotes: ${notes} in the score, ${jouees} played, ${perdues} dropped by the plug-in\n")
    message(FATAL_ERROR "${notes} notes in blocks of ${bloc}: the report is not the instrument's count:\n${o}")
  endif()
endforeach()
message(STATUS "dense notes: the report gives what the instrument played and dropped")

# Program change 5 at 0, a chord of three notes 10 ticks later, released at
# 0.5 s; the same score without the program change.
set(accord 0a 90 3c 64 00 40 64 00 43 64 83 56 3c 00 00 40 00 00 43 00)
ecrit_smf("00;c0;05;${accord}" ${DOSSIER}/changement.mid)
ecrit_smf("${accord}" ${DOSSIER}/sans.mid)
rends(o --midi ${DOSSIER}/changement.mid --no-program-changes --out ${DOSSIER}/option.wav)
if(NOT o MATCHES "1 program change of .*changement.mid left out \\(--no-program-changes\\)" OR o MATCHES "\\(silent\\)")
  message(FATAL_ERROR "--no-program-changes is not announced, or the render is silent:\n${o}")
endif()
rends(o --midi ${DOSSIER}/sans.mid --out ${DOSSIER}/sans.wav)
file(SHA256 ${DOSSIER}/option.wav h1)
file(SHA256 ${DOSSIER}/sans.wav h2)
if(NOT h1 STREQUAL h2)
  message(FATAL_ERROR "with --no-program-changes the render differs from the score without the program change")
endif()
message(STATUS "--no-program-changes: the render is the score's without its program change")
