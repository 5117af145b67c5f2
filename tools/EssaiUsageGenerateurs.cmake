# The build-time generators run from outside with command lines they do not
# take: no argument prints so, then the use in a few lines; wrong ones print
# what is wrong and the use on one line; both exit 2. A place they cannot
# write or a folder they cannot read is refused on one line naming it and
# why, exit 1. Each case: the exit
# code, the standard error (nothing on the standard output) and nothing
# written in the run's folder. OUTIL is the generator, GENRE which one
# ("corrections" or "images"), DOSSIER the run's folder.
cmake_policy(SET CMP0007 NEW)
file(REMOVE_RECURSE ${DOSSIER})
file(MAKE_DIRECTORY ${DOSSIER}/dossier ${DOSSIER}/manifeste/manifeste.tsv)
file(WRITE ${DOSSIER}/fichier "")

if(GENRE STREQUAL "corrections")
  set(nom genere_corrections_plateau_cloche)
  set(usage "\nusage: ${nom} FILE   \\(from the repository root: FILE is\n       dsp/filters/TablesCorrectionPlateauCloche.cpp. \"-\" writes to standard output\\)\n$")
  set(une_ligne " \\(usage: ${nom} FILE. --help for more\\)\n$")
  set(cas
    "2=>^${nom}: no output file given${usage}"
    "2|a.cpp|b.cpp=>^${nom}: one output file only, not \"b.cpp\" after \"a.cpp\"${une_ligne}"
    "2|--frob=>^${nom}: unknown option \"--frob\"${une_ligne}"
    "2|x.cpp|--frob=>^${nom}: unknown option \"--frob\"${une_ligne}"
    "2|\"\"=>^${nom}: an empty output file name${une_ligne}"
    "1|${DOSSIER}/dossier=>^${nom}: ${DOSSIER}/dossier: a folder, not a file to write\n$"
    "1|${DOSSIER}/absent/x.cpp=>^${nom}: ${DOSSIER}/absent/x.cpp: cannot write in its folder: No such file or directory\n$"
    "1|${DOSSIER}/fichier/x.cpp=>^${nom}: ${DOSSIER}/fichier/x.cpp: cannot write in its folder: Not a directory\n$")
else()
  set(nom vora-images)
  set(usage "\nusage: vora-images MANIFEST_FOLDER OUTPUT_FOLDER   \\(the folder of manifeste.tsv and etiquettes.tsv,\n       and the folder the images go into, made if absent. --help for more\\)\n$")
  set(une_ligne " \\(usage: vora-images MANIFEST_FOLDER OUTPUT_FOLDER. --help for more\\)\n$")
  set(cas
    "2=>^${nom}: no folders given${usage}"
    "2|${DOSSIER}/manifeste=>^${nom}: no output folder given${une_ligne}"
    "2|a|b|c=>^${nom}: two folders only, not \"c\" after them${une_ligne}"
    "2|-x|a|b=>^${nom}: unknown option \"-x\"${une_ligne}"
    "1|${DOSSIER}/absent|${DOSSIER}/sortie=>^${nom}: cannot read ${DOSSIER}/absent/manifeste.tsv: No such file or directory\n$"
    "1|${DOSSIER}/manifeste|${DOSSIER}/sortie=>^${nom}: cannot read ${DOSSIER}/manifeste/manifeste.tsv: a folder, not a table\n$")
endif()

# (A ";" of the use is matched by "." in the patterns: the cases are a list.)
file(GLOB_RECURSE avant LIST_DIRECTORIES true ${DOSSIER}/*)
foreach(c IN LISTS cas)
  string(FIND "${c}" "=>" k)
  string(SUBSTRING "${c}" 0 ${k} mots)
  math(EXPR k "${k} + 2")
  string(SUBSTRING "${c}" ${k} -1 motif)
  string(REPLACE "|" ";" mots "${mots}")
  list(POP_FRONT mots attendu)
  # The word "" stands for an empty argument.
  if(mots STREQUAL "\"\"")
    execute_process(COMMAND ${OUTIL} "" RESULT_VARIABLE r OUTPUT_VARIABLE o ERROR_VARIABLE e)
  else()
    execute_process(COMMAND ${OUTIL} ${mots} RESULT_VARIABLE r OUTPUT_VARIABLE o ERROR_VARIABLE e)
  endif()
  if(NOT r EQUAL attendu OR NOT o STREQUAL "" OR NOT e MATCHES "${motif}")
    message(FATAL_ERROR "${nom} ${mots}: exit ${r} (${attendu} due):\n${o}${e}\nexpected: ${motif}")
  endif()
endforeach()
file(GLOB_RECURSE apres LIST_DIRECTORIES true ${DOSSIER}/*)
if(NOT avant STREQUAL apres)
  message(FATAL_ERROR "a refused line wrote:\n${avant}\n${apres}")
endif()
list(LENGTH cas n)
message(STATUS "${n} command lines refused, nothing written")
