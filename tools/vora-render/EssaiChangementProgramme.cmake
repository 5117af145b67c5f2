# A MIDI program change in a rendered file, from outside: a chord, a program
# change half a second in, the chord released a second later. The instrument
# runs without its timer thread and the render ticks it at fixed places, so
# the change's fade and preset load land at the same samples on every run:
# three runs write the same file, and it is not silent.
# Arguments: RENDU (vora-render), PLUGIN (vora3.so), OUTIL (vora_presets),
# DOSSIER (a scratch folder of its own).
include(${CMAKE_CURRENT_LIST_DIR}/EssaiPrepare.cmake NO_POLICY_SCOPE)
# Format 0, 480 ticks per quarter note at the default 120 BPM: notes 57 and
# 60 at 0, program change 0 at 480 ticks (0.5 s), both released at 1.5 s.
set(octets
  4d 54 68 64 00 00 00 06 00 00 00 01 01 e0
  4d 54 72 6b 00 00 00 19
  00 90 39 64  00 90 3c 64  83 60 c0 00  87 40 80 39 00  00 80 3c 00  00 ff 2f 00)
set(texte "")
foreach(o ${octets})
  string(APPEND texte "\\x${o}")
endforeach()
execute_process(COMMAND printf "${texte}" OUTPUT_FILE ${DOSSIER}/changement.mid RESULT_VARIABLE r)
if(NOT r EQUAL 0)
  message(FATAL_ERROR "cannot write the MIDI file")
endif()
set(premier "")
foreach(k 1 2 3)
  execute_process(COMMAND ${RENDU} --plugin ${PLUGIN} --midi ${DOSSIER}/changement.mid --block 256
                          --out ${DOSSIER}/changement${k}.wav
                  RESULT_VARIABLE r OUTPUT_VARIABLE o ERROR_VARIABLE e)
  if(NOT r EQUAL 0)
    message(FATAL_ERROR "vora-render: exit ${r}\n${o}${e}")
  endif()
  if(o MATCHES "\\(silent\\)" OR NOT o MATCHES "peak")
    message(FATAL_ERROR "the render came out silent (run ${k}):\n${o}${e}")
  endif()
  file(SHA256 ${DOSSIER}/changement${k}.wav h)
  if(k EQUAL 1)
    set(premier ${h})
  elseif(NOT h STREQUAL premier)
    message(FATAL_ERROR "run ${k} wrote another file than run 1")
  endif()
endforeach()
message(STATUS "program change: three identical renders, not silent")
