# Every subcommand of the presets tool that fails in any part of its work
# exits nonzero with one line on stderr: a full disk (the tool's
# --disk-full-after hook; CI runs as root, whom read-only folders do not
# stop), a refused deletion, a partial import (how many of how many).
file(REMOVE_RECURSE ${DOSSIER})
file(MAKE_DIRECTORY ${DOSSIER}/home ${DOSSIER}/usine)
set(avant_outil ${CMAKE_COMMAND} -E env --unset=XDG_CONFIG_HOME XDG_DATA_HOME=${DOSSIER}/donnees
                XDG_DATA_DIRS=${DOSSIER}/aucun HOME=${DOSSIER}/home)
set(apres_outil --factory ${DOSSIER}/usine)
include(${CMAKE_CURRENT_LIST_DIR}/EssaiOutilCommun.cmake)

execute_process(COMMAND ${OUTIL} factory-gen ${DOSSIER}/usine RESULT_VARIABLE r)
if(NOT r EQUAL 0)
  message(FATAL_ERROR "factory-gen: exit ${r}")
endif()
execute_process(COMMAND ${OUTIL} chunk-gen 3 le varied ${DOSSIER}/bloc.bin RESULT_VARIABLE r)
if(NOT r EQUAL 0)
  message(FATAL_ERROR "chunk-gen: exit ${r}")
endif()
lance(init)
lance(save ${DOSSIER}/bloc.bin --new)
attend("^result 0 number 1001\n$")
lance(matrix new)
lance(sequencer new)

# Stores and deletions on a full disk, and a deletion refused.
echoue(save ${DOSSIER}/bloc.bin --new --disk-full-after 0)
echoue(save ${DOSSIER}/bloc.bin --over 1001 --tag 5 --disk-full-after 0)
# recall stores nothing (an unknown program is a new preset for its next
# store), so a full disk cannot fail it.
echoue(matrix delete 3 --disk-full-after 0)
echoue(matrix delete 0)
echoue(sequencer delete 1 --disk-full-after 0)
echoue(matrix new --disk-full-after 0)
echoue(delete 999 999 999)
echoue(load 1234 ${DOSSIER}/charge.bin)
echoue(export ${DOSSIER}/vide.zazu Bank --disk-full-after 0)
echoue(import ${DOSSIER}/absent.zazu)
echoue(fuzz-seeds texte ${DOSSIER}/absent/dossier)

# Failing command lines, each with the words its one line must hold: an
# absent preset (nothing loaded, no tombstone), a name the records cannot
# hold (refused whole, never cut or changed), a file given as a folder, an
# unwritable factory folder, a bad hook count. Each entry: the arguments
# joined by "|", then "=>" and a regular expression of the line.
string(REPEAT "n" 80 nom_long)
set(lignes_en_echec
  "matrix|load|99=>no matrix preset 99"
  "sequencer|load|99=>no sequencer preset 99"
  "matrix|delete|77=>no matrix preset 77"
  "sequencer|delete|55=>no sequencer preset 55"
  "matrix|rename|a#b!c=>matrix preset name \"a#b!c\" refused: holds '#' or '!'"
  "matrix|rename|${nom_long}=>refused: too long"
  "init|--prefs|${DOSSIER}/bloc.bin=>--prefs ${DOSSIER}/bloc.bin is not a folder"
  "scan|--prefs|${DOSSIER}/bloc.bin=>--prefs ${DOSSIER}/bloc.bin is not a folder"
  "export|${DOSSIER}/banque.zazu|B#!=>bank name \"B#!\" refused: holds '#' or '!'"
  "factory-gen|${DOSSIER}/bloc.bin/usine=>factory-gen failed: ${DOSSIER}/bloc.bin/.*: Not a directory"
  "scan|--disk-full-after|x=>--disk-full-after takes a count of writes from 0, not \"x\""
  "scan|--disk-full-after|-1=>--disk-full-after takes a count of writes from 0, not \"-1\"")
file(GLOB_RECURSE avant_table LIST_DIRECTORIES false RELATIVE ${DOSSIER} ${DOSSIER}/home/*)
foreach(ligne IN LISTS lignes_en_echec)
  string(FIND "${ligne}" "=>" k)
  string(SUBSTRING "${ligne}" 0 ${k} arguments)
  math(EXPR k "${k} + 2")
  string(SUBSTRING "${ligne}" ${k} -1 motif)
  string(REPLACE "|" ";" arguments "${arguments}")
  echoue(${arguments})
  if(NOT erreur MATCHES "${motif}")
    message(FATAL_ERROR "vora_presets ${arguments}: ${erreur}")
  endif()
endforeach()
# An empty name: the argument passed as it is.
execute_process(COMMAND ${avant_outil} ${OUTIL} ${apres_outil} sequencer rename ""
                RESULT_VARIABLE r ERROR_VARIABLE erreur)
if(r EQUAL 0 OR NOT erreur MATCHES "^vora_presets: sequencer preset name \"\" refused: empty\n$")
  message(FATAL_ERROR "sequencer rename '': exit ${r}: ${erreur}")
endif()
file(GLOB_RECURSE apres_table LIST_DIRECTORIES false RELATIVE ${DOSSIER} ${DOSSIER}/home/*)
if(NOT avant_table STREQUAL apres_table)
  message(FATAL_ERROR "the failing lines changed the user folder:\n${avant_table}\n${apres_table}")
endif()
# The lists name the presets as before.
lance(matrix list)
if(sortie MATCHES "a#b|nnnn")
  message(FATAL_ERROR "matrix list: ${sortie}")
endif()

# A partial import: the disk fills after the first preset's three writes.
# The bank: the import seeds' first file, the whole factory set.
file(MAKE_DIRECTORY ${DOSSIER}/graines)
lance(fuzz-seeds import ${DOSSIER}/graines)
echoue(import ${DOSSIER}/graines/import0 --disk-full-after 3)
if(NOT erreur MATCHES "^vora_presets: 1 of 16 presets imported from ")
  message(FATAL_ERROR "partial import: ${erreur}")
endif()
lance(import ${DOSSIER}/graines/import0)
attend("^imported 16\n$")

# A first start that cannot write the factory set: no folder imposed.
set(apres_outil)
echoue(init --disk-full-after 0)
if(NOT erreur MATCHES "factory presets could not be written")
  message(FATAL_ERROR "init: ${erreur}")
endif()
