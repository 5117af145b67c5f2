# Every other tool follows the presets tool's rules (RENDU, HOTE_AU and
# MODULE are empty where the build has no render host, driver or module;
# PANNEAU where it has no panel host): a file written through a symbolic
# link, a link that names no file refused naming the link, numbers in the
# one syntax. The presets tool's own failures are EssaiOutilEchecs.cmake's.
file(REMOVE_RECURSE ${DOSSIER})
file(MAKE_DIRECTORY ${DOSSIER}/outils)
include(${CMAKE_CURRENT_LIST_DIR}/EssaiOutilCommun.cmake)

# Every other tool follows the same rules (RENDU, HOTE_AU and MODULE are
# empty where the build has no render host, driver or module): a file
# written through a symbolic link, --out (and the driver's --save-state)
# as the presets tool's files; a link that names no file refused with the
# link named, and nothing made where it points (exit 3, as any target the
# output cannot be); numbers in the one syntax (digits, and a point where a
# fraction is meant), a negative one refused where none is meant; a line
# without its words refused with the use (exit 2).
set(l ${DOSSIER}/outils/liens)
file(MAKE_DIRECTORY ${l}/vrais)
file(CREATE_LINK vrais/absent.wav ${l}/pendant.wav SYMBOLIC)
file(CREATE_LINK nulle_part/x.wav ${l}/sans_dossier.wav SYMBOLIC)
file(CREATE_LINK vrais/absent.etat ${l}/pendant.etat SYMBOLIC)
file(MAKE_DIRECTORY ${DOSSIER}/outils/dossier)
file(CREATE_LINK ../dossier ${l}/dossier.wav SYMBOLIC)
set(en_dossier "a folder, not a regular file, refused as the output\n$")

if(RENDU)
  set(mauvais "^vora-render: bad value for")
  set(pas_entier_rendu "not a whole decimal number \\(allowed: a whole number from 22050 to 384000 Hz\\)\n$")
  refus_outils(
    "RENDU|1|--rate|4.8e4=>${mauvais} --rate: \"4.8e4\": ${pas_entier_rendu}"
    "RENDU|1|--rate|48e3=>${mauvais} --rate: \"48e3\": not a whole decimal number"
    # A rate is a whole number of hertz: a point is refused, never rounded
    # or passed over.
    "RENDU|1|--rate|44100.5=>${mauvais} --rate: \"44100.5\": ${pas_entier_rendu}"
    "RENDU|1|--rate|48000.0=>${mauvais} --rate: \"48000.0\": ${pas_entier_rendu}"
    "RENDU|1|--block|1e3=>${mauvais} --block: \"1e3\": not a whole decimal number \\(allowed: a whole number from 1 to 65536 samples\\)\n$"
    "RENDU|1|--block|512.0=>${mauvais} --block: \"512.0\": not a whole decimal number"
    "RENDU|1|--tail|1e1=>${mauvais} --tail: \"1e1\": not a decimal number"
    "RENDU|1|--rate|-1=>${mauvais} --rate: \"-1\": out of range"
    "RENDU|1|--block|-1=>${mauvais} --block: \"-1\": out of range"
    "RENDU|1|--tail|-1=>${mauvais} --tail: \"-1\": out of range"
    "RENDU|1|--tempo|-1=>${mauvais} --tempo: \"-1\": out of range"
    "RENDU|1|--max-seconds|-1=>${mauvais} --max-seconds: \"-1\": out of range"
    "RENDU|1|--program|-1=>${mauvais} --program: \"-1\""
    "RENDU|3|--plugin|/absent/vora3.so|--out|${l}/pendant.wav=>^vora-render: --out ${l}/pendant.wav: ${pendant}"
    "RENDU|3|--plugin|/absent/vora3.so|--out|${l}/sans_dossier.wav=>^vora-render: --out ${l}/sans_dossier.wav: ${pendant}"
    "RENDU|3|--plugin|/absent/vora3.so|--out|${l}/dossier.wav=>^vora-render: --out ${l}/dossier.wav: ${en_dossier}")
endif()
if(HOTE_AU)
  set(mauvais "^vora-au-host: bad value for")
  set(pas_entier_au "not a whole decimal number \\(allowed: 44100, 48000 or 96000 Hz\\)\n$")
  refus_outils(
    "HOTE_AU|1|--rate|48e3=>${mauvais} --rate: \"48e3\": ${pas_entier_au}"
    "HOTE_AU|1|--rate|4.8e4=>${mauvais} --rate: \"4.8e4\": not a whole decimal number"
    "HOTE_AU|1|--rate|44100.5=>${mauvais} --rate: \"44100.5\": ${pas_entier_au}"
    "HOTE_AU|1|--rate|48000.0=>${mauvais} --rate: \"48000.0\": ${pas_entier_au}"
    "HOTE_AU|1|--block|1e3=>${mauvais} --block: \"1e3\": not a whole decimal number \\(allowed: a whole number from 1 to 8192 samples\\)\n$"
    "HOTE_AU|1|--tail|1e1=>${mauvais} --tail: \"1e1\": not a decimal number"
    "HOTE_AU|1|--rate|-1=>${mauvais} --rate: \"-1\": out of range"
    "HOTE_AU|1|--block|-1=>${mauvais} --block: \"-1\": out of range"
    "HOTE_AU|1|--tail|-1=>${mauvais} --tail: \"-1\": out of range"
    "HOTE_AU|1|--settle|-1=>${mauvais} --settle: \"-1\": out of range"
    "HOTE_AU|1|--view|-1=>${mauvais} --view: \"-1\": out of range"
    "HOTE_AU|1|--set|-1=0.5=>${mauvais} --set ID: \"-1\": out of range"
    "HOTE_AU|1|--set|1e3=0.5=>${mauvais} --set ID: \"1e3\": not a whole decimal number"
    "HOTE_AU|1|--set|3=-1=>${mauvais} --set VALUE: \"-1\": out of range"
    "HOTE_AU|1|--set|3=5e-1=>${mauvais} --set VALUE: \"5e-1\": not a decimal number"
    "HOTE_AU|3|--out|${l}/pendant.wav=>^vora-au-host: --out ${l}/pendant.wav: ${pendant}"
    "HOTE_AU|3|--out|${l}/sans_dossier.wav=>^vora-au-host: --out ${l}/sans_dossier.wav: ${pendant}"
    "HOTE_AU|3|--out|${l}/vrais/x.wav|--save-state|${l}/pendant.etat=>^vora-au-host: --save-state ${l}/pendant.etat: ${pendant}"
    "HOTE_AU|3|--out|${l}/dossier.wav=>^vora-au-host: --out ${l}/dossier.wav: ${en_dossier}"
    "HOTE_AU|3|--out|${l}/vrais/x.wav|--save-state|${l}/dossier.wav=>^vora-au-host: --save-state ${l}/dossier.wav: ${en_dossier}")
endif()
# Nothing was made where the dangling links point.
file(GLOB reste RELATIVE ${l}/vrais ${l}/vrais/* ${l}/vrais/.*)
file(GLOB dans_dossier ${DOSSIER}/outils/dossier/* ${DOSSIER}/outils/dossier/.*)
if(reste OR dans_dossier OR EXISTS ${l}/nulle_part OR NOT IS_SYMLINK ${l}/pendant.wav OR NOT IS_SYMLINK ${l}/sans_dossier.wav)
  message(FATAL_ERROR "a refused output made something: ${reste}")
endif()
# A render through a link replaces the file it names, and the link stays.
if(RENDU AND MODULE)
  file(WRITE ${l}/vrais/rendu.wav "old")
  file(CREATE_LINK vrais/rendu.wav ${l}/rendu.wav SYMBOLIC)
  execute_process(COMMAND ${env_dossier} ${RENDU} --plugin ${MODULE} --out ${l}/rendu.wav --max-seconds 1 --tail 0
                  WORKING_DIRECTORY ${DOSSIER}/outils RESULT_VARIABLE r OUTPUT_VARIABLE o ERROR_VARIABLE e)
  file(READ ${l}/vrais/rendu.wav tete LIMIT 4 HEX)
  if(NOT r EQUAL 0 OR NOT IS_SYMLINK ${l}/rendu.wav OR NOT tete STREQUAL "52494646")
    message(FATAL_ERROR "vora-render --out through a link: exit ${r}, the file starts with \"${tete}\": ${o}${e}")
  endif()
endif()
if(HOTE_AU)
  file(WRITE ${l}/vrais/au.wav "old")
  file(WRITE ${l}/vrais/au.etat "old")
  file(CREATE_LINK vrais/au.wav ${l}/au.wav SYMBOLIC)
  file(CREATE_LINK vrais/au.etat ${l}/au.etat SYMBOLIC)
  execute_process(COMMAND ${env_dossier} ${HOTE_AU} --direct --out ${l}/au.wav --save-state ${l}/au.etat --settle 0 --tail 0
                  WORKING_DIRECTORY ${DOSSIER}/outils RESULT_VARIABLE r OUTPUT_VARIABLE o ERROR_VARIABLE e)
  file(READ ${l}/vrais/au.wav tete LIMIT 4 HEX)
  file(SIZE ${l}/vrais/au.etat taille)
  if(NOT r EQUAL 0 OR NOT IS_SYMLINK ${l}/au.wav OR NOT IS_SYMLINK ${l}/au.etat OR NOT tete STREQUAL "52494646"
     OR taille LESS 1000)
    message(FATAL_ERROR "vora-au-host --out and --save-state through links: exit ${r}, \"${tete}\", ${taille} bytes: ${o}${e}")
  endif()
endif()

# The table generators and the panel host's log follow the same rule: a
# file written through a symbolic link (the file it names replaced whole,
# the link kept), a link that names no file refused naming the link, a
# link to a folder refused as a folder; nothing made where a refused one
# points, and no temporary left.
set(g ${DOSSIER}/outils/generateurs)
file(MAKE_DIRECTORY ${g}/vrais/dossier)
file(CREATE_LINK vrais/absent.cpp ${g}/pendant.cpp SYMBOLIC)
file(CREATE_LINK nulle_part/x.cpp ${g}/sans_dossier.cpp SYMBOLIC)
file(CREATE_LINK vrais/dossier ${g}/dossier.cpp SYMBOLIC)
find_program(PYTHON3 python3)
set(generateurs)
if(CORRECTIONS)
  set(GEN_CORRECTIONS ${CORRECTIONS})
  list(APPEND generateurs "GEN_CORRECTIONS|genere_corrections_plateau_cloche|${CORRECTIONS_ENTIER}")
endif()
if(PYTHON3 AND SOURCE)
  set(GEN_LP ${PYTHON3} ${SOURCE}/tools/genere_tables_lp.py)
  set(GEN_LADDER ${PYTHON3} ${SOURCE}/tools/GenereSeparationLadder.py)
  list(APPEND generateurs "GEN_LP|genere_tables_lp.py|ON" "GEN_LADDER|GenereSeparationLadder.py|ON")
endif()
foreach(x IN LISTS generateurs)
  string(REPLACE "|" ";" x "${x}")
  list(GET x 0 programme)
  list(GET x 1 nom)
  list(GET x 2 entier)
  refus_muets(
    "${programme}|1|${g}/pendant.cpp=>^${nom}: ${g}/pendant.cpp: ${pendant}"
    "${programme}|1|${g}/sans_dossier.cpp=>^${nom}: ${g}/sans_dossier.cpp: ${pendant}"
    "${programme}|1|${g}/dossier.cpp=>^${nom}: ${g}/dossier.cpp: a folder, not a file to write\n$")
  if(entier)
    file(WRITE ${g}/vrais/table.cpp "old")
    file(CREATE_LINK vrais/table.cpp ${g}/table.cpp SYMBOLIC)
    # Stopped a second in (the C++ one within its fit): no temporary of it
    # remains, the file is the old one or the whole new one.
    execute_process(COMMAND ${${programme}} ${g}/table.cpp TIMEOUT 1 RESULT_VARIABLE r OUTPUT_QUIET ERROR_QUIET)
    file(GLOB reste RELATIVE ${g}/vrais ${g}/vrais/.*)
    file(READ ${g}/vrais/table.cpp tete LIMIT 40)
    if(reste OR NOT (tete STREQUAL "old" OR tete MATCHES "// Generated by tools/"))
      message(FATAL_ERROR "${nom} stopped (${r}): beside its file: ${reste}; the file starts with \"${tete}\"")
    endif()
    execute_process(COMMAND ${${programme}} ${g}/table.cpp RESULT_VARIABLE r OUTPUT_VARIABLE o ERROR_VARIABLE e)
    file(READ ${g}/vrais/table.cpp tete LIMIT 40)
    if(NOT r EQUAL 0 OR NOT IS_SYMLINK ${g}/table.cpp OR NOT tete MATCHES "// Generated by tools/")
      message(FATAL_ERROR "${nom} through a link: exit ${r}, the file starts with \"${tete}\": ${o}${e}")
    endif()
    file(REMOVE ${g}/table.cpp ${g}/vrais/table.cpp)
  endif()
endforeach()
if(PANNEAU)
  file(WRITE ${g}/vrais/journal.txt "old")
  file(CREATE_LINK vrais/journal.txt ${g}/journal.txt SYMBOLIC)
  refus_muets(
    "PANNEAU|1|--log|${g}/pendant.cpp|${DOSSIER}/absent.so=>^vora-panel: --log ${g}/pendant.cpp: ${pendant}"
    "PANNEAU|1|--log|${g}/sans_dossier.cpp|${DOSSIER}/absent.so=>^vora-panel: --log ${g}/sans_dossier.cpp: ${pendant}"
    "PANNEAU|1|--log|${g}/dossier.cpp|${DOSSIER}/absent.so=>^vora-panel: --log ${g}/dossier.cpp: a folder, not a regular file\n$")
  # Through a link to a file: the log is opened there before the module
  # is looked for (exit 2 for the absent module), and the link stays.
  execute_process(COMMAND ${PANNEAU} --log ${g}/journal.txt ${DOSSIER}/absent.so RESULT_VARIABLE r ERROR_VARIABLE e)
  file(SIZE ${g}/vrais/journal.txt taille)
  if(NOT r EQUAL 2 OR NOT IS_SYMLINK ${g}/journal.txt OR NOT taille EQUAL 0)
    message(FATAL_ERROR "vora-panel --log through a link: exit ${r}, the file holds ${taille} bytes: ${e}")
  endif()
  file(REMOVE ${g}/journal.txt ${g}/vrais/journal.txt)
endif()
file(GLOB reste RELATIVE ${g}/vrais ${g}/vrais/* ${g}/vrais/.*)
if(NOT reste STREQUAL "dossier" OR EXISTS ${g}/nulle_part)
  message(FATAL_ERROR "a generator or the panel host left beside its target: ${reste}")
endif()
file(GLOB reste ${g}/vrais/dossier/* ${g}/vrais/dossier/.*)
if(reste)
  message(FATAL_ERROR "written into the folder a link names: ${reste}")
endif()
