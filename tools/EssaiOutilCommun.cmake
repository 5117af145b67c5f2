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

# The other tools' refusals, from outside (their tests run them in the run's
# folder "outils", which the script makes first).
# refus_outils(<entries>): each entry the variable holding the program,
# the exit code and the arguments, joined by "|", then "=>" and a regular
# expression the standard error must match.
function(refus_outils)
  foreach(ligne IN LISTS ARGN)
    separe("${ligne}" arguments motif)
    string(REPLACE "|" ";" arguments "${arguments}")
    list(POP_FRONT arguments programme attendu)
    execute_process(COMMAND ${env_dossier} ${${programme}} ${arguments} WORKING_DIRECTORY ${DOSSIER}/outils
                    RESULT_VARIABLE r OUTPUT_VARIABLE o ERROR_VARIABLE e)
    if(NOT r EQUAL attendu OR NOT e MATCHES "${motif}" OR (muet AND NOT o STREQUAL ""))
      message(FATAL_ERROR "${${programme}} ${arguments}: expected exit ${attendu} and ${motif}"
                          "${muet_texte}, got exit ${r}: ${o}${e}")
    endif()
  endforeach()
endfunction()

# refus_muets(<entries>): as refus_outils, and nothing on the standard
# output: a refusal is said on standard error alone.
function(refus_muets)
  set(muet ON)
  set(muet_texte " (nothing on the standard output)")
  refus_outils(${ARGN})
endfunction()

# The words of the refusals every tool shares: a whole number that is
# written otherwise, and a symbolic link that names no file.
set(pas_entier "not a whole decimal number\n$")
set(pendant "a symbolic link that names no file, refused\n$")
