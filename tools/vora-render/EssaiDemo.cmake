# The main job, from outside: the demo phrase rendered through the built
# instrument over a fresh home (the tool's set-up puts the factory set in the
# per-user data folder) is not silent, and three runs write the same file.
# Arguments: RENDU (vora-render), PLUGIN (vora3.so), OUTIL (vora_presets),
# DOSSIER (a scratch folder of its own), SANITISE (the build's sanitizers),
# BITS (the build's pointer size in bytes).
include(${CMAKE_CURRENT_LIST_DIR}/EssaiPrepare.cmake NO_POLICY_SCOPE)
set(premier "")
foreach(k 1 2 3)
  execute_process(COMMAND ${RENDU} --plugin ${PLUGIN} --out ${DOSSIER}/demo${k}.wav
                  RESULT_VARIABLE r OUTPUT_VARIABLE o ERROR_VARIABLE e)
  if(NOT r EQUAL 0)
    message(FATAL_ERROR "vora-render: exit ${r}\n${o}${e}")
  endif()
  if(o MATCHES "\\(silent\\)" OR NOT o MATCHES "peak")
    message(FATAL_ERROR "the demo came out silent (run ${k}):\n${o}${e}")
  endif()
  file(SHA256 ${DOSSIER}/demo${k}.wav h)
  if(k EQUAL 1)
    set(premier ${h})
  elseif(NOT h STREQUAL premier)
    message(FATAL_ERROR "run ${k} wrote another file than run 1")
  endif()
endforeach()
message(STATUS "demo: three identical renders, not silent")

# A factory program by name: it is announced and the demo plays it, not
# silent; --help lists the sixteen programs; an unknown one is refused.
execute_process(COMMAND ${RENDU} --plugin ${PLUGIN} --program "spring keys" --out ${DOSSIER}/programme.wav
                RESULT_VARIABLE r OUTPUT_VARIABLE o ERROR_VARIABLE e)
if(NOT r EQUAL 0 OR NOT o MATCHES "factory program 15 \"Spring Keys\"" OR o MATCHES "\\(silent\\)")
  message(FATAL_ERROR "vora-render --program: exit ${r}\n${o}${e}")
endif()
execute_process(COMMAND ${RENDU} --help RESULT_VARIABLE r OUTPUT_VARIABLE o)
if(NOT r EQUAL 0 OR NOT o MATCHES "\n   0  Init  " OR NOT o MATCHES "\n  15  Spring Keys  ")
  message(FATAL_ERROR "vora-render --help does not list the factory programs:\n${o}")
endif()
execute_process(COMMAND ${RENDU} --plugin ${PLUGIN} --program "No Such" --out ${DOSSIER}/non.wav
                RESULT_VARIABLE r OUTPUT_VARIABLE o ERROR_VARIABLE e)
if(NOT r EQUAL 1 OR EXISTS ${DOSSIER}/non.wav)
  message(FATAL_ERROR "an unknown factory program was not refused: exit ${r}\n${o}${e}")
endif()
message(STATUS "demo: a factory program by name, the list in --help")

# One note: the report reads in the singular.
execute_process(COMMAND printf "MThd\\0\\0\\0\\6\\0\\0\\0\\1\\1\\340MTrk\\0\\0\\0\\15\\0\\220\\105\\144\\203\\140\\200\\105\\0\\0\\377\\57\\0"
                OUTPUT_FILE ${DOSSIER}/une.mid RESULT_VARIABLE r)
execute_process(COMMAND ${RENDU} --plugin ${PLUGIN} --midi ${DOSSIER}/une.mid --out ${DOSSIER}/une.wav
                RESULT_VARIABLE r OUTPUT_VARIABLE o ERROR_VARIABLE e)
if(NOT r EQUAL 0 OR NOT o MATCHES "\nplayed 1 note from ${DOSSIER}/une.mid:")
  message(FATAL_ERROR "one note is not reported as \"played 1 note\": exit ${r}\n${o}${e}")
endif()
message(STATUS "demo: one note, reported in the singular")

# An instrument that cannot be built (its memory refused under an
# address-space limit) is refused by its entry, not thrown through it: the
# tool says so on one line, naming memory, exits 3 and leaves no temporary.
# The limits lie where the 64-bit tool loads the plug-in and its libraries
# but the instance finds no room (about 21 to 42 MB), a few MB inside either
# end; a 32-bit tool needs less, so there the one limit only has to be
# refused on one line. The sanitizers reserve more
# address space than that to start.
if(NOT SANITISE)
  if(BITS EQUAL 8)
    set(limites 28672 32768 36864)
  else()
    set(limites 32768)
  endif()
  foreach(limite ${limites})
    file(REMOVE_RECURSE ${DOSSIER}/memoire)
    file(MAKE_DIRECTORY ${DOSSIER}/memoire)
    execute_process(COMMAND sh -c "ulimit -v ${limite} && exec \"$0\" --plugin \"$1\" --out \"$2\""
                            ${RENDU} ${PLUGIN} ${DOSSIER}/memoire/demo.wav
                    RESULT_VARIABLE r OUTPUT_VARIABLE o ERROR_VARIABLE e)
    file(GLOB reste LIST_DIRECTORIES true ${DOSSIER}/memoire/* ${DOSSIER}/memoire/.*)
    string(REGEX MATCHALL "\n" lignes "${e}")
    list(LENGTH lignes n)
    if(r EQUAL 0 OR NOT r MATCHES "^[0-9]+$" OR NOT n EQUAL 1 OR NOT e MATCHES "^vora-render: " OR reste)
      message(FATAL_ERROR "under ${limite} KB: exit ${r}, left: ${reste}\n${o}${e}")
    endif()
    if(BITS EQUAL 8 AND (NOT r EQUAL 3 OR NOT e MATCHES "out of memory"))
      message(FATAL_ERROR "under ${limite} KB the line does not say memory ran out: exit ${r}\n${e}")
    endif()
    message(STATUS "under ${limite} KB: refused on one line (${e}), nothing left")
  endforeach()
endif()
