# The command lines of the test programs, from outside: the kill test's
# (essai_arrets_presets; OUTIL is the presets tool it kills, ARRETS the
# program) and each fuzz target's replay (REJOUE, "|" between them): their
# numbers, their lines without their words, what they are given as a
# folder or file.
file(REMOVE_RECURSE ${DOSSIER})
file(MAKE_DIRECTORY ${DOSSIER}/outils)
include(${CMAKE_CURRENT_LIST_DIR}/EssaiOutilCommun.cmake)

# The kill test's numbers, and its line without arguments (nothing done:
# its folder is not made).
set(a ${DOSSIER}/outils/arrets)
refus_outils(
  "ARRETS|2=>^essai_arrets_presets: no arguments given \\(--help says what they are\\)\nusage: essai_arrets_presets TOOL DIR \\[RUNS\\] \\[SEED\\] \\[no-links\\]\n$"
  "ARRETS|2|${OUTIL}|${a}|-1=>^essai_arrets_presets: RUNS takes a count of runs from 1, not \"-1\": out of range \\(below 1\\)\n$"
  "ARRETS|2|${OUTIL}|${a}|1e3=>^essai_arrets_presets: RUNS takes .*, not \"1e3\": ${pas_entier}"
  "ARRETS|2|${OUTIL}|${a}|10|-1=>^essai_arrets_presets: SEED takes a whole number from 0, not \"-1\": out of range \\(below 0\\)\n$"
  "ARRETS|2|${OUTIL}|${a}|10|4.8e4=>^essai_arrets_presets: SEED takes .*, not \"4.8e4\": ${pas_entier}")
# A TOOL it cannot run is refused before anything is made; a set-up that
# fails (a TOOL that runs but fails) says which command and why on
# standard error, and leaves nothing in DIR.
refus_muets(
  "ARRETS|2|${DOSSIER}/outils/absent|${a}=>^essai_arrets_presets: TOOL ${DOSSIER}/outils/absent: No such file or directory\n$"
  "ARRETS|2|${DOSSIER}/outils|${a}=>^essai_arrets_presets: TOOL ${DOSSIER}/outils: a folder, not a program\n$")
if(EXISTS ${a})
  message(FATAL_ERROR "a refused kill test made ${a}")
endif()
find_program(FAUX false)
if(FAUX)
  refus_muets("ARRETS|1|${FAUX}|${a}=>^essai_arrets_presets: set-up failed: ${FAUX} factory-gen ${a}/usine: exit 1\n$")
  if(EXISTS ${a})
    message(FATAL_ERROR "a failed set-up of the kill test left ${a}")
  endif()
endif()
# DIR on a path that a regular file blocks, or a regular file itself: one
# line, exit 1, and the file left as it was (DIR is emptied first, a file
# never).
set(f ${DOSSIER}/outils/fichier_arrets)
file(WRITE ${f} "kept")
refus_muets(
  "ARRETS|1|${OUTIL}|fichier_arrets/sous=>^essai_arrets_presets: set-up failed: DIR ${f}/sous: Not a directory\n$"
  "ARRETS|1|${OUTIL}|${f}=>^essai_arrets_presets: set-up failed: DIR ${f}: a regular file, not a folder \\(left as it is\\)\n$")
file(READ ${f} garde)
if(NOT garde STREQUAL "kept")
  message(FATAL_ERROR "the kill test replaced the regular file given as DIR")
endif()
# DIR given as a symbolic link is worked through, as every tool writes
# through a link: the folder it names is emptied and holds the run, and
# the link stays. A link that names no file (its target, or a folder on
# the way, missing) is refused naming the link, exit 1, and nothing is made
# where it points; a link to a file or a FIFO is refused as what it names,
# which is left as it was.
set(l ${DOSSIER}/outils/liens_arrets)
file(MAKE_DIRECTORY ${l}/vrais/dossier)
file(WRITE ${l}/vrais/dossier/ancien "old")
file(WRITE ${l}/vrais/fichier "kept")
execute_process(COMMAND mkfifo ${l}/vrais/fifo ${DOSSIER}/outils/fifo_arrets)
file(CREATE_LINK vrais/absent ${l}/pendant SYMBOLIC)
file(CREATE_LINK nulle_part/x ${l}/sans_dossier SYMBOLIC)
file(CREATE_LINK vrais/fichier ${l}/vers_fichier SYMBOLIC)
file(CREATE_LINK vrais/fifo ${l}/vers_fifo SYMBOLIC)
file(CREATE_LINK vrais/dossier ${l}/dossier SYMBOLIC)
set(reste_la "not a folder \\(left as it is\\)\n$")
refus_muets(
  "ARRETS|1|${OUTIL}|${l}/pendant|1|1=>^essai_arrets_presets: set-up failed: DIR ${l}/pendant: ${pendant}"
  "ARRETS|1|${OUTIL}|${l}/sans_dossier|1|1=>^essai_arrets_presets: set-up failed: DIR ${l}/sans_dossier: ${pendant}"
  "ARRETS|1|${OUTIL}|${l}/vers_fichier|1|1=>^essai_arrets_presets: set-up failed: DIR ${l}/vers_fichier: a regular file, ${reste_la}"
  "ARRETS|1|${OUTIL}|${l}/vers_fifo|1|1=>^essai_arrets_presets: set-up failed: DIR ${l}/vers_fifo: a FIFO, ${reste_la}"
  "ARRETS|1|${OUTIL}|${DOSSIER}/outils/fifo_arrets|1|1=>^essai_arrets_presets: set-up failed: DIR ${DOSSIER}/outils/fifo_arrets: a FIFO, ${reste_la}")
file(GLOB reste RELATIVE ${l}/vrais ${l}/vrais/* ${l}/vrais/.*)
list(SORT reste)
file(READ ${l}/vrais/fichier garde)
set(liens_gardes ON)
foreach(x pendant sans_dossier vers_fichier vers_fifo dossier)
  if(NOT IS_SYMLINK ${l}/${x})
    set(liens_gardes OFF)
  endif()
endforeach()
if(NOT liens_gardes OR NOT reste STREQUAL "dossier;fichier;fifo" OR EXISTS ${l}/nulle_part OR NOT garde STREQUAL "kept"
   OR NOT EXISTS ${DOSSIER}/outils/fifo_arrets)
  message(FATAL_ERROR "a refused DIR changed what it names or where it points: links kept ${liens_gardes}, "
                      "beside them ${reste}, the file holds \"${garde}\"")
endif()
# A set-up that fails through a link empties the folder the link names and
# keeps both.
if(FAUX)
  refus_muets("ARRETS|1|${FAUX}|${l}/dossier=>^essai_arrets_presets: set-up failed: ${FAUX} factory-gen .*/vrais/dossier/usine: exit 1\n$")
  file(GLOB dans_dossier ${l}/vrais/dossier/* ${l}/vrais/dossier/.*)
  if(NOT IS_SYMLINK ${l}/dossier OR NOT IS_DIRECTORY ${l}/vrais/dossier OR dans_dossier)
    message(FATAL_ERROR "a failed set-up through a link: the folder it names holds ${dans_dossier}")
  endif()
  file(WRITE ${l}/vrais/dossier/ancien "old")
endif()
# A run through a relative link to a folder: the folder's old content is
# gone, the run's folders are there, the link stays.
execute_process(COMMAND ${env_dossier} ${ARRETS} ${OUTIL} liens_arrets/dossier 1 1
                WORKING_DIRECTORY ${DOSSIER}/outils RESULT_VARIABLE r OUTPUT_VARIABLE o ERROR_VARIABLE e)
if(NOT r EQUAL 0 OR NOT o MATCHES "^runs 1 killed [0-9]+ completed [0-9]+ .* faults 0\n$" OR NOT e STREQUAL ""
   OR NOT IS_SYMLINK ${l}/dossier OR EXISTS ${l}/vrais/dossier/ancien OR NOT IS_DIRECTORY ${l}/vrais/dossier/prefs)
  message(FATAL_ERROR "essai_arrets_presets through a link to a folder: exit ${r}\n${o}${e}")
endif()
file(REMOVE_RECURSE ${l})
# A relative DIR is the one under the working folder, all through: no false
# fault, the first starts run (a factory set written under DIR's data
# folder, never the one of HOME, where a relative XDG_DATA_HOME would send
# the library).
file(MAKE_DIRECTORY ${DOSSIER}/outils/maison_arrets)
execute_process(COMMAND ${CMAKE_COMMAND} -E env HOME=${DOSSIER}/outils/maison_arrets ${ARRETS} ${OUTIL} relatif 9 1
                WORKING_DIRECTORY ${DOSSIER}/outils RESULT_VARIABLE r OUTPUT_VARIABLE o ERROR_VARIABLE e)
file(GLOB_RECURSE dans_maison ${DOSSIER}/outils/maison_arrets/*)
if(NOT r EQUAL 0 OR NOT o MATCHES "^runs 9 killed [0-9]+ completed [0-9]+ .* faults 0\n$" OR NOT e STREQUAL ""
   OR dans_maison OR NOT EXISTS "${DOSSIER}/outils/relatif/donnees/VORA-lab/VORA 3/Sequencer")
  message(FATAL_ERROR "essai_arrets_presets with a relative DIR: exit ${r}, in HOME: ${dans_maison}\n${o}${e}")
endif()
file(REMOVE_RECURSE ${DOSSIER}/outils/relatif)
# Each fuzz target's replay without a path: the use, not "0 inputs replayed".
string(REPLACE "|" ";" rejoues "${REJOUE}")
foreach(rejoue IN LISTS rejoues)
  get_filename_component(nom ${rejoue} NAME)
  refus_outils("rejoue|2=>^${nom}: no folder or file given \\(--help says more\\)\nusage: ${nom} FOLDER\\|FILE\\.\\.\\.\n$")
endforeach()
# A FIFO given to a replay is refused on standard error, saying what it
# is (never opened: it would wait for a writer), before anything replays.
execute_process(COMMAND mkfifo ${DOSSIER}/outils/fifo)
foreach(rejoue IN LISTS rejoues)
  get_filename_component(nom ${rejoue} NAME)
  refus_muets("rejoue|1|${DOSSIER}/outils/fifo=>^${nom}: ${DOSSIER}/outils/fifo: a FIFO, not a folder or file to replay\n$")
endforeach()
list(LENGTH rejoues n)
if(n LESS 8)
  message(FATAL_ERROR "the fuzz targets' replays: ${REJOUE}")
endif()
