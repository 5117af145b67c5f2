# Every subcommand of the presets tool answers --help, -h and "help" with
# its own use on standard output, exit 0, and touches nothing: no folder is
# made, no file is written, none read (the run's folder and the home stay
# empty, whatever the other words of the line). The tool's whole use comes
# with "help" or --help alone; a command it does not know is refused.
file(REMOVE_RECURSE ${DOSSIER})
file(MAKE_DIRECTORY ${DOSSIER}/ici ${DOSSIER}/home)
include(${CMAKE_CURRENT_LIST_DIR}/EssaiOutilCommun.cmake)

# Each subcommand with the start of its help's first line after
# "usage: vora_presets ", each asked in the three ways.
set(commun "\\[--prefs DIR\\] \\[--factory DIR\\] ")
set(commandes
  "chunk-gen=>chunk-gen 3"
  "chunk-load=>chunk-load IN OUT"
  "fuzz-seeds=>fuzz-seeds chunk DIR"
  "init=>${commun}init\\|scan"
  "scan=>${commun}init\\|scan"
  "save=>${commun}save CHUNK"
  "recall=>${commun}recall CHUNK"
  "load=>${commun}load N OUT"
  "delete=>${commun}delete S T P"
  "poll=>${commun}poll K"
  "export=>${commun}export FILE BANK"
  "export-one=>${commun}export-one FILE BANK"
  "import=>${commun}import FILE"
  "matrix=>${commun}matrix list"
  "sequencer=>${commun}sequencer list"
  "settings=>${commun}settings"
  "factory-gen=>factory-gen DATADIR"
  "factory-check=>${commun}factory-check")
set(cas "--help=>chunk-gen " "-h=>chunk-gen " "help=>chunk-gen " "help|save=>${commun}save CHUNK")
foreach(c IN LISTS commandes)
  separe("${c}" commande motif)
  foreach(forme --help -h help)
    string(REPLACE "${commande}=>" "${commande}|${forme}=>" ligne "${c}")
    list(APPEND cas "${ligne}")
  endforeach()
endforeach()
# With the command's other words around: the help still, and nothing done
# (a folder named --help was once made by factory-gen).
list(APPEND cas
  "chunk-gen|3|le|reset|-h=>chunk-gen 3"
  "save|bloc.bin|--new|-h=>${commun}save CHUNK"
  "export-one|banque.zazu|B|--help=>${commun}export-one FILE BANK"
  "factory-gen|usine|-h=>factory-gen DATADIR"
  "--prefs|${DOSSIER}/prefs|save|--help=>${commun}save CHUNK")
foreach(c IN LISTS cas)
  separe("${c}" mots motif)
  string(REPLACE "|" ";" mots "${mots}")
  execute_process(COMMAND ${env_dossier} ${OUTIL} ${mots} WORKING_DIRECTORY ${DOSSIER}/ici
                  RESULT_VARIABLE r OUTPUT_VARIABLE o ERROR_VARIABLE e)
  if(NOT r EQUAL 0 OR NOT e STREQUAL "" OR NOT o MATCHES "^usage: vora_presets ${motif}")
    message(FATAL_ERROR "vora_presets ${mots}: exit ${r}, expected the use \"${motif}\":\n${o}${e}")
  endif()
  # A command's help holds its own lines only: fewer than the whole use.
  if(NOT mots MATCHES "^(--help|-h|help)$" AND o MATCHES "chunk-load IN OUT.*factory-check")
    message(FATAL_ERROR "vora_presets ${mots}: the whole use, not the command's:\n${o}")
  endif()
endforeach()
file(GLOB_RECURSE faits LIST_DIRECTORIES true ${DOSSIER}/*)
if(NOT faits STREQUAL "${DOSSIER}/home;${DOSSIER}/ici")
  message(FATAL_ERROR "the help made or wrote: ${faits}")
endif()

# Help for a command the tool does not know: a bad command line, which
# names the command it does not know.
foreach(mots "frob;--help" "help;frob")
  execute_process(COMMAND ${env_dossier} ${OUTIL} ${mots} WORKING_DIRECTORY ${DOSSIER}/ici
                  RESULT_VARIABLE r OUTPUT_VARIABLE o ERROR_VARIABLE e)
  if(NOT r EQUAL 2 OR NOT e MATCHES "^vora_presets: bad command line: [^\n]*: no command \"frob\" [^\n]*\n$")
    message(FATAL_ERROR "vora_presets ${mots}: exit ${r}:\n${o}${e}")
  endif()
endforeach()
# No command (or only options): a line that says so, then the use in a
# few lines (every command named). An empty command: a whole line.
foreach(mots "" "--prefs;${DOSSIER}/prefs")
  execute_process(COMMAND ${env_dossier} ${OUTIL} ${mots} WORKING_DIRECTORY ${DOSSIER}/ici
                  RESULT_VARIABLE r OUTPUT_VARIABLE o ERROR_VARIABLE e)
  string(REGEX MATCHALL "\n" lignes "${e}")
  list(LENGTH lignes n)
  if(NOT r EQUAL 2 OR NOT o STREQUAL "" OR n GREATER 5 OR
     NOT e MATCHES "^vora_presets: no command given \\(--help lists the commands\\)\nusage: vora_presets .*COMMAND.*chunk-gen.*factory-check")
    message(FATAL_ERROR "vora_presets ${mots}: exit ${r}:\n${o}${e}")
  endif()
endforeach()
execute_process(COMMAND ${env_dossier} ${OUTIL} "" WORKING_DIRECTORY ${DOSSIER}/ici
                RESULT_VARIABLE r OUTPUT_VARIABLE o ERROR_VARIABLE e)
if(NOT r EQUAL 2 OR NOT e STREQUAL "vora_presets: bad command line: \"\": no command \"\" (--help lists the commands)\n")
  message(FATAL_ERROR "vora_presets '': exit ${r}:\n${o}${e}")
endif()
# The whole use says which commands take the folder options.
execute_process(COMMAND ${env_dossier} ${OUTIL} --help WORKING_DIRECTORY ${DOSSIER}/ici OUTPUT_VARIABLE o)
if(NOT o MATCHES "--prefs DIR, --factory DIR \\(the commands whose line shows them; chunk-gen, chunk-load and fuzz-seeds\n *chunk refuse them")
  message(FATAL_ERROR "the use does not say which commands take --prefs and --factory:\n${o}")
endif()
# A command's help says what its words mean: what save stores without
# --new or --over, what BANK is for the exports and the import.
foreach(c "save=>with neither --new nor --over, as a new\n *user preset"
          "export=>BANK is the bank name each preset carries in FILE"
          "export-one=>BANK is\n *the bank name it carries in FILE"
          "import=>in one bank: the BANK name the export"
          "delete=>position P of group S of top-level group T")
  separe("${c}" commande motif)
  execute_process(COMMAND ${env_dossier} ${OUTIL} ${commande} --help WORKING_DIRECTORY ${DOSSIER}/ici OUTPUT_VARIABLE o)
  if(NOT o MATCHES "${motif}")
    message(FATAL_ERROR "vora_presets ${commande} --help does not say \"${motif}\":\n${o}")
  endif()
endforeach()
list(LENGTH cas n)
message(STATUS "${n} help lines printed, nothing touched")
