# Bank exchange, the matrix and sequencer libraries and the settings files
# from outside, as a user on a fresh machine: HOME a new empty folder for
# the user folder; the factory folder one that factory-gen writes (a
# configured data folder of this machine may hold an older set).
file(REMOVE_RECURSE ${DOSSIER})
file(MAKE_DIRECTORY ${DOSSIER}/home)
set(utilisateur "${DOSSIER}/home/.config/VORA-lab/VORA 3/User")

# Every run of the tool: HOME the new folder, no XDG folders, the factory
# folder fixed.
set(avant_outil ${CMAKE_COMMAND} -E env --unset=XDG_DATA_HOME --unset=XDG_CONFIG_HOME --unset=XDG_DATA_DIRS
                HOME=${DOSSIER}/home)
set(apres_outil --factory ${DOSSIER}/usine)
include(${CMAKE_CURRENT_LIST_DIR}/EssaiOutilCommun.cmake)

function(identiques a b)
  execute_process(COMMAND cmp ${a} ${b} RESULT_VARIABLE r)
  if(NOT r EQUAL 0)
    message(FATAL_ERROR "${a} and ${b} differ")
  endif()
endfunction()

execute_process(COMMAND ${OUTIL} factory-gen ${DOSSIER}/usine RESULT_VARIABLE r)
if(NOT r EQUAL 0)
  message(FATAL_ERROR "factory-gen: exit ${r}")
endif()
lance(init)
string(REGEX MATCH "user ([^\n]*)\nfactory ([^\n]*)\n" x "${sortie}")
set(utilisateur "${CMAKE_MATCH_1}")
set(usine "${CMAKE_MATCH_2}")
string(FIND "${utilisateur}" "${DOSSIER}/home/" i)
if(NOT i EQUAL 0 OR NOT usine STREQUAL "${DOSSIER}/usine/")
  message(FATAL_ERROR "folders outside HOME: ${sortie}")
endif()

# A user preset beside the factory one, then the current group exported.
execute_process(COMMAND ${OUTIL} chunk-gen 3 le varied ${DOSSIER}/varie.bin RESULT_VARIABLE r)
lance(save ${DOSSIER}/varie.bin --new)
attend("^result 0 number [0-9]+\n$")
string(REGEX MATCH "number ([0-9]+)" x "${sortie}")
math(EXPR n "${CMAKE_MATCH_1} + 1")
lance(export ${DOSSIER}/Echange.zazu Echange)
string(REGEX MATCH "^exported ([0-9]+)\n$" x "${sortie}")
set(exportes ${CMAKE_MATCH_1})
if(NOT exportes GREATER 0)
  message(FATAL_ERROR "nothing exported: ${sortie}")
endif()
lance(import ${DOSSIER}/Echange.zazu)
attend("^imported ${exportes}\n$")
# The imported presets take the next numbers, in export order; each value
# file is its source's, byte for byte.
file(STRINGS ${DOSSIER}/Echange.zazu noms REGEX "^!NUMERO_PRESET#")
foreach(ligne ${noms})
  string(REGEX REPLACE "^!NUMERO_PRESET#0*([0-9]+)#$" "\\1" source "${ligne}")
  if(source STREQUAL "")
    set(source 0)
  endif()
  if(source LESS 1000)
    set(dossier_source "${usine}")
  else()
    set(dossier_source "${utilisateur}")
  endif()
  string(LENGTH "000${source}" l)
  math(EXPR debut "${l} - 4")
  string(SUBSTRING "000${source}" ${debut} 4 s4)
  identiques("${dossier_source}preset${s4}.prt" "${utilisateur}preset${n}.prt")
  math(EXPR n "${n} + 1")
endforeach()
lance(scan)
attend("\n1002\t0\tEchange\t")

# The preset at the current place alone.
lance(export-one ${DOSSIER}/Un.zazu Un)
attend("^exported 1\n$")
lance(import ${DOSSIER}/Un.zazu)
attend("^imported 1\n$")

# Matrix presets: the three factory ones, a new one renamed (twice the same
# name gives ".1"), deleted; factory numbers refuse deletion.
lance(matrix list)
attend("^0\t1\tInit\n1\t1\tDiagonal\n2\t1\tSup diagonal\n--\n$")
lance(matrix load 1 new rename Mine list)
attend("^load 1 current 1\nnew 3 current 3\nrename 3 Mine\n0\t1\tInit\n1\t1\tDiagonal\n2\t1\tSup diagonal\n3\t0\tMine\n--\n$")
identiques("${usine}Matrix/preset0001.prt" "${utilisateur}Matrix/preset0003.prt")
lance(matrix new rename Mine)
attend("^new 4 current 4\nrename 4 Mine.1\n$")
echoue(matrix delete 2)
attend("^delete 2 result 1\n$")
lance(matrix delete 3 list)
attend("^delete 3 result 0\n0\t1\tInit\n1\t1\tDiagonal\n2\t1\tSup diagonal\n4\t0\tMine.1\n--\n$")

# Sequencer presets: factory 0, a random sequence stored as a new preset.
lance(sequencer list)
attend("^0\t1\tInit\n--\n$")
lance(sequencer random new rename Walk load 0 load 1 list)
attend("^random [-0-9.]+ [-0-9.]+ [-0-9.]+\nnew 1 current 1\nrename 1 Walk\nload 0 current 0\nload 1 current 1\n0\t1\tInit\n1\t0\tWalk\n--\n$")
lance(sequencer delete 1 list)
attend("^delete 1 result 0\n0\t1\tInit\n--\n$")

# Settings: written, read back and printed; a second run reads the same.
lance(settings)
attend("^options\n!GAIN_OUT_ON#")
attend("\nInitSettings 1\ntable same\nControlMIDI\n")
set(premier "${sortie}")
foreach(f options InitSettings ControlMIDI)
  if(NOT EXISTS "${utilisateur}${f}")
    message(FATAL_ERROR "settings did not write ${f}")
  endif()
endforeach()
lance(settings)
if(NOT sortie STREQUAL premier)
  message(FATAL_ERROR "a second settings run read otherwise:\n${premier}\nvs\n${sortie}")
endif()
