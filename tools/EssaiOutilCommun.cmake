# The shared steps of the presets tool's tests run from outside (included
# by the test scripts; OUTIL is the tool).
#
# lance(<arguments>): runs the tool with the arguments, behind the command
# words of `avant_outil` and followed by the words of `apres_outil` when the
# script sets them (an environment, fixed folders). A nonzero exit stops the
# test with the tool's output; the standard output is left in `sortie`.
function(lance)
  execute_process(COMMAND ${avant_outil} ${OUTIL} ${apres_outil} ${ARGN}
                  RESULT_VARIABLE r OUTPUT_VARIABLE sortie ERROR_VARIABLE erreurs)
  if(NOT r EQUAL 0)
    message(FATAL_ERROR "vora_presets ${ARGN}: exit ${r}\n${sortie}${erreurs}")
  endif()
  set(sortie "${sortie}" PARENT_SCOPE)
endfunction()

# attend(<regex>): the last run's standard output matches.
function(attend motif)
  if(NOT sortie MATCHES "${motif}")
    message(FATAL_ERROR "expected ${motif}, got:\n${sortie}")
  endif()
endfunction()

# echoue(<arguments>): the run must fail: a nonzero exit and exactly one
# line on the standard error, left in `erreur`.
function(echoue)
  execute_process(COMMAND ${avant_outil} ${OUTIL} ${apres_outil} ${ARGN}
                  RESULT_VARIABLE r OUTPUT_VARIABLE sortie ERROR_VARIABLE erreurs)
  if(r EQUAL 0)
    message(FATAL_ERROR "vora_presets ${ARGN}: exit 0 where a failure was due\n${sortie}${erreurs}")
  endif()
  if(NOT erreurs MATCHES "^vora_presets: [^\n]+\n$")
    message(FATAL_ERROR "vora_presets ${ARGN}: exit ${r} without one line on stderr:\n${erreurs}")
  endif()
  set(sortie "${sortie}" PARENT_SCOPE)
  set(erreur "${erreurs}" PARENT_SCOPE)
endfunction()
