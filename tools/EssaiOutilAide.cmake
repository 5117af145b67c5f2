# Every subcommand of the presets tool answers --help, -h and "help" with
# its own use on standard output, exit 0, and touches nothing: no folder is
# made, no file is written, none read (the run's folder and the home stay
# empty, whatever the other words of the line). The tool's whole use comes
# with "help" or --help alone; a command it does not know is refused.
file(REMOVE_RECURSE ${DOSSIER})
file(MAKE_DIRECTORY ${DOSSIER}/ici ${DOSSIER}/home)
set(env ${CMAKE_COMMAND} -E env --unset=XDG_CONFIG_HOME XDG_DATA_HOME=${DOSSIER}/donnees
        XDG_DATA_DIRS=${DOSSIER}/aucun HOME=${DOSSIER}/home)

# Each entry: the words after the tool joined by "|", then "=>" and the
# start of the help's first line after "usage: vora_presets ".
set(cas
  "--help=>chunk-gen "
  "-h=>chunk-gen "
  "help=>chunk-gen "
  "help|save=>\\[--prefs DIR\\] \\[--factory DIR\\] save CHUNK"
  "chunk-gen|--help=>chunk-gen 3"
  "chunk-gen|3|le|reset|-h=>chunk-gen 3"
  "chunk-load|help=>chunk-load IN OUT"
  "fuzz-seeds|-h=>fuzz-seeds chunk DIR"
  "init|--help=>\\[--prefs DIR\\] \\[--factory DIR\\] init\\|scan"
  "scan|help=>\\[--prefs DIR\\] \\[--factory DIR\\] init\\|scan"
  "save|--help=>\\[--prefs DIR\\] \\[--factory DIR\\] save CHUNK"
  "save|bloc.bin|--new|-h=>\\[--prefs DIR\\] \\[--factory DIR\\] save CHUNK"
  "recall|-h=>\\[--prefs DIR\\] \\[--factory DIR\\] recall CHUNK"
  "load|help=>\\[--prefs DIR\\] \\[--factory DIR\\] load N OUT"
  "delete|--help=>\\[--prefs DIR\\] \\[--factory DIR\\] delete S T P"
  "poll|--help=>\\[--prefs DIR\\] \\[--factory DIR\\] poll K"
  "export|--help=>\\[--prefs DIR\\] \\[--factory DIR\\] export FILE BANK"
  "export-one|banque.zazu|B|--help=>\\[--prefs DIR\\] \\[--factory DIR\\] export FILE BANK"
  "import|help=>\\[--prefs DIR\\] \\[--factory DIR\\] export FILE BANK"
  "matrix|--help=>\\[--prefs DIR\\] \\[--factory DIR\\] matrix list"
  "sequencer|help=>\\[--prefs DIR\\] \\[--factory DIR\\] sequencer list"
  "settings|-h=>\\[--prefs DIR\\] \\[--factory DIR\\] settings"
  "factory-gen|--help=>factory-gen DATADIR"
  "factory-gen|usine|-h=>factory-gen DATADIR"
  "factory-check|help=>\\[--prefs DIR\\] \\[--factory DIR\\] factory-check"
  "--prefs|${DOSSIER}/prefs|save|--help=>\\[--prefs DIR\\] \\[--factory DIR\\] save CHUNK")
foreach(c IN LISTS cas)
  string(FIND "${c}" "=>" k)
  string(SUBSTRING "${c}" 0 ${k} mots)
  math(EXPR k "${k} + 2")
  string(SUBSTRING "${c}" ${k} -1 motif)
  string(REPLACE "|" ";" mots "${mots}")
  execute_process(COMMAND ${env} ${OUTIL} ${mots} WORKING_DIRECTORY ${DOSSIER}/ici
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

# Help for a command the tool does not know: a bad command line.
foreach(mots "frob;--help" "help;frob")
  execute_process(COMMAND ${env} ${OUTIL} ${mots} WORKING_DIRECTORY ${DOSSIER}/ici
                  RESULT_VARIABLE r OUTPUT_VARIABLE o ERROR_VARIABLE e)
  if(NOT r EQUAL 2 OR NOT e MATCHES "^vora_presets: bad command line: [^\n]*\n$")
    message(FATAL_ERROR "vora_presets ${mots}: exit ${r}:\n${o}${e}")
  endif()
endforeach()
message(STATUS "every command's help printed, nothing touched")
