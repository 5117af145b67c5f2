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
