# The shared steps of the presets tool's tests run from outside (included
# by the test scripts; OUTIL is the tool, DOSSIER the run's folder).

# The command words that run the tool shut in the run's folder: HOME there,
# no configured settings folder, the data folders ones that hold nothing of
# this machine's.
set(env_dossier ${CMAKE_COMMAND} -E env --unset=XDG_CONFIG_HOME XDG_DATA_HOME=${DOSSIER}/donnees
                XDG_DATA_DIRS=${DOSSIER}/aucun HOME=${DOSSIER}/home)

# separe(<entry> <before> <after>): a table entry "A=>B" split at its first
# "=>": A into the variable <before>, B into <after>.
function(separe entree avant apres)
  string(FIND "${entree}" "=>" k)
  string(SUBSTRING "${entree}" 0 ${k} gauche)
  math(EXPR k "${k} + 2")
  string(SUBSTRING "${entree}" ${k} -1 droite)
  set(${avant} "${gauche}" PARENT_SCOPE)
  set(${apres} "${droite}" PARENT_SCOPE)
endfunction()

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
# line on the standard error, left in `erreur` (the exit code in
# `code_sortie`).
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
  set(code_sortie "${r}" PARENT_SCOPE)
endfunction()
