# The main job, from outside: the demo phrase rendered through the built
# instrument over a fresh home (the tool's set-up puts the factory set in the
# per-user data folder) is not silent, and three runs write the same file.
# Arguments: RENDU (vora-render), PLUGIN (vora3.so), OUTIL (vora_presets),
# DOSSIER (a scratch folder of its own).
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
