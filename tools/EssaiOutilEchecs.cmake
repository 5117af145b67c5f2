# Every subcommand of the presets tool that fails in any part of its work
# exits nonzero with one line on stderr that says why: a full disk (the
# tool's --disk-full-after hook), a read-only folder (as root, run with the
# capabilities that pass over file modes dropped), a refused deletion, a
# partial import (how many of how many), a file that is no stored block, a
# block that cannot be stored as written, a target that is no regular file
# (a device, a FIFO, a folder: left as it was).
# The other tools' links and numbers are EssaiOutilsLiensNombres.cmake's,
# the test programs' command lines EssaiLignesEssais.cmake's.
file(REMOVE_RECURSE ${DOSSIER})
file(MAKE_DIRECTORY ${DOSSIER}/home ${DOSSIER}/usine)
include(${CMAKE_CURRENT_LIST_DIR}/EssaiOutilCommun.cmake)
set(avant_outil ${env_dossier})
set(apres_outil --factory ${DOSSIER}/usine)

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

# echoue_table(<entries>): each entry the arguments joined by "|", then
# "=>" and a regular expression the one line must match.
function(echoue_table)
  foreach(ligne IN LISTS ARGN)
    separe("${ligne}" arguments motif)
    string(REPLACE "|" ";" arguments "${arguments}")
    echoue(${arguments})
    if(NOT erreur MATCHES "${motif}")
      message(FATAL_ERROR "vora_presets ${arguments}: expected ${motif}, got: ${erreur}")
    endif()
  endforeach()
endfunction()

# Stores and deletions on a full disk, and refusals that write nothing.
# recall stores nothing (an unknown program is a new preset for its next
# store), so a full disk cannot fail it.
set(plein "No space left on device\n$")
echoue_table(
  "save|${DOSSIER}/bloc.bin|--new|--disk-full-after|0=>preset not stored: ${DOSSIER}/home/.*: ${plein}"
  "save|${DOSSIER}/bloc.bin|--over|1001|--tag|5|--disk-full-after|0=>preset not stored: .*: ${plein}"
  "matrix|delete|3|--disk-full-after|0=>matrix preset 3 not deleted: .*/Matrix/.*: ${plein}"
  "matrix|delete|0=>matrix preset 0 not deleted: a factory preset, never renamed or deleted"
  "sequencer|delete|1|--disk-full-after|0=>sequencer preset 1 not deleted: .*: ${plein}"
  "matrix|new|--disk-full-after|0=>new matrix preset not stored: .*: ${plein}"
  "delete|999|999|999=>no preset deleted at 999 999 999: the browser has no preset there"
  "load|1234|${DOSSIER}/charge.bin=>preset 1234 not loaded"
  "export|${DOSSIER}/vide.zazu|Bank|--disk-full-after|0=>nothing exported to ${DOSSIER}/vide.zazu: .*: ${plein}"
  "import|${DOSSIER}/absent.zazu=>no preset imported from ${DOSSIER}/absent.zazu: No such file or directory\n$"
  "fuzz-seeds|texte|${DOSSIER}/absent/dossier=>cannot write the texte seeds into ${DOSSIER}/absent/dossier: .*: No such file or directory")

# The place of factory preset 1 in the browser, as delete takes it (S T P).
lance(scan)
string(REGEX MATCH "\n([0-9]+)\t([0-9]+)\t([0-9]+)\t1\tRound Bass\n" x "${sortie}")
if(NOT x)
  message(FATAL_ERROR "factory preset 1 not in the tree:\n${sortie}")
endif()
set(place_usine "${CMAKE_MATCH_2}|${CMAKE_MATCH_1}|${CMAKE_MATCH_3}")

# Failing command lines, each with the words its one line must hold: an
# absent preset (nothing loaded, no tombstone), a name the records cannot
# hold (refused whole, never cut or changed), a file given as a folder, an
# unwritable factory folder, a bad hook count.
string(REPEAT "n" 80 nom_long)
set(lignes_en_echec
  "matrix|load|99=>no matrix preset 99"
  "sequencer|load|99=>no sequencer preset 99"
  "matrix|delete|77=>no matrix preset 77"
  "sequencer|delete|55=>no sequencer preset 55"
  "matrix|rename|a#b!c=>matrix preset name \"a#b!c\" refused: holds '#' or '!'"
  "matrix|rename|${nom_long}=>refused: too long"
  # A factory preset's rename, and a factory place's delete, say why.
  "matrix|load|1|rename|Mine=>matrix preset 1 not renamed: a factory preset, never renamed or deleted"
  "delete|${place_usine}=>no preset deleted at [0-9 ]+: preset 1 \"Round Bass\" there is a factory preset, which is never deleted\n$"
  "init|--prefs|${DOSSIER}/bloc.bin=>--prefs ${DOSSIER}/bloc.bin is not a folder"
  "scan|--prefs|${DOSSIER}/bloc.bin=>--prefs ${DOSSIER}/bloc.bin is not a folder"
  "export|${DOSSIER}/banque.zazu|B#!=>bank name \"B#!\" refused: holds '#' or '!'"
  # A store over a number nothing can be stored over, and a save asked to
  # be both new and over a preset, say why.
  "save|${DOSSIER}/bloc.bin|--over|1500=>--over 1500: not stored: the library holds no preset 1500 to store over"
  "save|${DOSSIER}/bloc.bin|--over|5|--tag|3=>--over 5: not stored: 5 is a factory preset's number"
  "save|${DOSSIER}/bloc.bin|--new|--over|1001=>save takes --new or --over N, not both"
  "save|${DOSSIER}/bloc.bin|--over|1001|--new=>save takes --new or --over N, not both"
  # A file an export or a load would write into a missing folder: refused
  # before anything is read, so that not even the export's scratch file is
  # written.
  "export|${DOSSIER}/absent/banque.zazu|Bank=>nothing exported to ${DOSSIER}/absent/banque.zazu: ${DOSSIER}/absent/: No such file or directory\n$"
  "export-one|${DOSSIER}/absent/banque.zazu|Bank=>nothing exported to ${DOSSIER}/absent/banque.zazu: ${DOSSIER}/absent/: No such file or directory\n$"
  "load|1001|${DOSSIER}/absent/charge.bin=>cannot write ${DOSSIER}/absent/charge.bin: ${DOSSIER}/absent/: No such file or directory\n$"
  # The commands that use no preset folder refuse the folder options.
  "chunk-gen|3|le|reset|${DOSSIER}/jamais.bin=>chunk-gen takes no --prefs or --factory"
  "chunk-load|${DOSSIER}/bloc.bin|${DOSSIER}/jamais.bin=>chunk-load takes no --prefs or --factory"
  "fuzz-seeds|chunk|${DOSSIER}/jamais=>fuzz-seeds chunk takes no --prefs or --factory"
  "factory-gen|${DOSSIER}/bloc.bin/usine=>factory-gen failed: ${DOSSIER}/bloc.bin/.*: Not a directory"
  "scan|--disk-full-after|x=>--disk-full-after takes a count of writes from 0, not \"x\""
  "scan|--disk-full-after|-1=>--disk-full-after takes a count of writes from 0, not \"-1\"")
# Words the tool does not take, each refused before anything is read or
# written, with its exit code, on one line that names the word and says
# what is wrong with it: a number that is none or out of range, a value
# missing at the end of the line, an operation or target the tool does not
# know, words too few or too many (with the command's use).
string(REPEAT "9" 30 trente_neuf)
set(au_dela "out of range \\(above 2147483647\\)\n$")
set(mots_refuses
  "2|save|${DOSSIER}/bloc.bin|--over|99999999999=>^vora_presets: --over takes a user preset's number \\(scan lists them\\), not \"99999999999\": ${au_dela}"
  "2|save|${DOSSIER}/bloc.bin|--over|1e3=>--over takes a user preset's number .*, not \"1e3\": ${pas_entier}"
  "2|save|${DOSSIER}/bloc.bin|--over|0x3e9=>--over .*, not \"0x3e9\": ${pas_entier}"
  "2|save|${DOSSIER}/bloc.bin|--over|1001x=>--over .*, not \"1001x\": ${pas_entier}"
  "2|save|${DOSSIER}/bloc.bin|--over| 1001=>--over .*, not \" 1001\": ${pas_entier}"
  "2|save|${DOSSIER}/bloc.bin|--over|${trente_neuf}=>--over .*, not \"${trente_neuf}\": ${au_dela}"
  "2|save|${DOSSIER}/bloc.bin|--over=>^vora_presets: --over needs a value \\(a user preset's number"
  "2|save|${DOSSIER}/bloc.bin|--over|-1=>^vora_presets: --over takes a user preset's number \\(scan lists them\\), not \"-1\": out of range \\(below 0\\)\n$"
  "2|save|${DOSSIER}/bloc.bin|--over|-1000=>--over .*, not \"-1000\": out of range \\(below 0\\)\n$"
  "2|save|${DOSSIER}/bloc.bin|--tag|x=>save --tag takes a whole number from 0, not \"x\": ${pas_entier}"
  "2|save|${DOSSIER}/bloc.bin|--tag|-1=>save --tag takes a whole number from 0, not \"-1\": out of range \\(below 0\\)\n$"
  "2|save|${DOSSIER}/bloc.bin|--frob=>save takes CHUNK then --new, --over N or --tag K, not \"--frob\"\n$"
  "2|delete|0|0|99999999999=>^vora_presets: delete's P takes a preset's position in its group \\(scan's second list gives T S P\\), not \"99999999999\": ${au_dela}"
  "2|delete|0|x|0=>delete's T takes a top-level group's number .*, not \"x\": ${pas_entier}"
  "2|delete|-99999999999|0|0=>delete's S .*, not \"-99999999999\": out of range \\(below 0\\)\n$"
  # Places and numbers count from 0: a negative one is refused with the
  # words, as one past the range is.
  "2|delete|0|0|-1=>^vora_presets: delete's P takes a preset's position in its group \\(scan's second list gives T S P\\), not \"-1\": out of range \\(below 0\\)\n$"
  "2|delete|0|-1|0=>delete's T .*, not \"-1\": out of range \\(below 0\\)\n$"
  "2|delete|-1|0|0=>delete's S .*, not \"-1\": out of range \\(below 0\\)\n$"
  "2|delete|0|1e3|0=>delete's T .*, not \"1e3\": ${pas_entier}"
  "2|load|-1|${DOSSIER}/charge.bin=>^vora_presets: load takes a preset's number \\(scan lists them\\), not \"-1\": out of range \\(below 0\\)\n$"
  "2|load|4.8e4|${DOSSIER}/charge.bin=>load takes a preset's number .*, not \"4.8e4\": ${pas_entier}"
  "2|poll|1e3=>poll takes an instance's number, not \"1e3\": ${pas_entier}"
  "2|matrix|delete|-1=>matrix delete takes a matrix preset's number \\(matrix list lists them\\), not \"-1\": out of range \\(below 0\\)\n$"
  "2|matrix|load|-1=>matrix load takes a matrix preset's number .*, not \"-1\": out of range \\(below 0\\)\n$"
  "2|sequencer|delete|-1=>sequencer delete takes a sequencer preset's number .*, not \"-1\": out of range \\(below 0\\)\n$"
  "2|sequencer|load|4.8e4=>sequencer load takes a sequencer preset's number .*, not \"4.8e4\": ${pas_entier}"
  "2|settings|--tag|1e3=>settings --tag takes a whole number from 0, not \"1e3\": ${pas_entier}"
  "2|scan|--kill-at|1e3=>--kill-at takes the number of a step of the file work, not \"1e3\": ${pas_entier}"
  "2|scan|--disk-full-after|4.8e4=>--disk-full-after takes a count of writes from 0, not \"4.8e4\": ${pas_entier}"
  "2|load|1.5|${DOSSIER}/charge.bin=>load takes a preset's number .*, not \"1.5\": ${pas_entier}"
  "2|poll|K=>poll takes an instance's number, not \"K\": ${pas_entier}"
  "2|poll|-1=>poll takes an instance's number, not \"-1\": out of range \\(below 0\\)\n$"
  "2|matrix|delete|x=>matrix delete takes a matrix preset's number \\(matrix list lists them\\), not \"x\": ${pas_entier}"
  "2|sequencer|new|load=>^vora_presets: sequencer load needs a value \\(a sequencer preset's number"
  "2|matrix|new|frob=>unknown matrix operation \"frob\" \\(it takes list, new, store, rename NAME, delete K, load K\\)\n$"
  "2|matrix|new|rename=>matrix rename needs a value \\(the new name\\)\n$"
  "2|settings|--tag|-1=>settings --tag takes a whole number from 0, not \"-1\": out of range \\(below 0\\)\n$"
  "2|settings|--tag=>settings --tag needs a value"
  "2|settings|frob|1=>settings takes --tag K or nothing more, not \"frob\"\n$"
  "2|scan|--kill-at|1x=>--kill-at takes the number of a step of the file work, not \"1x\": ${pas_entier}"
  "2|scan|--kill-at|-3=>--kill-at takes the number of a step of the file work, not \"-3\": out of range \\(below 1\\)\n$"
  "2|scan|--kill-at|0=>--kill-at takes the number of a step of the file work, not \"0\": out of range \\(below 1\\)\n$"
  "2|scan|--disk-full-after=>--disk-full-after needs a value \\(a count of writes from 0\\)\n$"
  "2|scan|--prefs=>^vora_presets: --prefs needs a value \\(a folder\\)\n$"
  "2|fuzz-seeds|frob|${DOSSIER}/jamais=>fuzz-seeds takes a target chunk, texte, .*, not \"frob\"\n$"
  "2|load|1001=>bad command line: .*load 1001: wrong number of words after load \\(usage: vora_presets \\[--prefs DIR\\] \\[--factory DIR\\] load N OUT\\)\n$"
  "2|delete|1|2|3|4=>wrong number of words after delete \\(usage: .*delete S T P\\)\n$"
  "2|frob|1=>bad command line: .*frob 1: no command \"frob\" \\(--help lists the commands\\)\n$")
# The block commands refuse the folder options: run without them.
set(mots_refuses_blocs
  "2|chunk-gen|4|le|reset|${DOSSIER}/jamais.bin=>^vora_presets: chunk-gen's LAYOUT takes 3, 2, 1old or 1, not \"4\"\n$"
  "2|chunk-gen|3|xe|reset|${DOSSIER}/jamais.bin=>chunk-gen's ORDER takes le or be, not \"xe\"\n$"
  "2|chunk-gen|3|le|vide|${DOSSIER}/jamais.bin=>chunk-gen's FILL takes reset or varied, not \"vide\"\n$"
  "2|chunk-gen|3|le|reset=>wrong number of words after chunk-gen \\(usage: vora_presets chunk-gen 3\\|2\\|1old\\|1 le\\|be reset\\|varied OUT\\)\n$"
  "2|chunk-load|${DOSSIER}/bloc.bin|${DOSSIER}/jamais.bin|--kill-at|3=>chunk-load takes no --kill-at, --disk-full-after or --no-links")
# Files import does not take: each named with what it is instead of a
# bank file (a stored block, a preset's own files, a preset's blocks
# without the bank's head, another product's bank, anything else), before
# anything is read of the library; a bank that holds no whole preset.
set(b ${DOSSIER}/banques)
file(MAKE_DIRECTORY ${b}/dossier)
file(WRITE ${b}/vide.zazu "")
execute_process(COMMAND printf "\\177ELF\\002\\001\\001\\000garbage\\377\\376!#\\n" OUTPUT_FILE ${b}/hasard.zazu)
file(WRITE ${b}/bloc_seul.zazu "!DEBUT_INFORMATION#\n!NOM_PRESET#Alone#\n!FIN_INFORMATION#\n!DEBUT_PRESET#\n!A#1#\n!FIN_PRESET#\n")
file(WRITE ${b}/autre.zazu "!TYPE_EXPORT#Other#\n!VERSION#1.51#\n")
file(WRITE ${b}/sans_version.zazu "!TYPE_EXPORT#VORA 3#\n!NOM_PRESET#x#\n")
file(WRITE ${b}/tete.zazu "!TYPE_EXPORT#VORA 3#\n!VERSION#1.51#\n")
execute_process(COMMAND mkfifo ${b}/fifo.zazu)
set(pas_banque "not a bank file")
list(APPEND mots_refuses
  "1|import|${DOSSIER}/bloc.bin=>^vora_presets: no preset imported from ${DOSSIER}/bloc.bin: a stored block, ${pas_banque} \\(save stores a stored block as a preset\\)\n$"
  "1|import|${b}/hasard.zazu=>no preset imported from ${b}/hasard.zazu: ${pas_banque}: it does not start with !TYPE_EXPORT#VORA 3#\n$"
  "1|import|${b}/vide.zazu=>no preset imported from ${b}/vide.zazu: the file is empty, ${pas_banque}\n$"
  "1|import|${DOSSIER}/usine/preset0001.prt=>preset0001.prt: a preset's value file, ${pas_banque} \\(export-one writes one preset as a bank file\\)\n$"
  "1|import|${DOSSIER}/usine/preset0001.inf=>preset0001.inf: a preset's information file, ${pas_banque}"
  "1|import|${b}/bloc_seul.zazu=>bloc_seul.zazu: one preset's blocks without a bank file's head \\(!TYPE_EXPORT#VORA 3#, !VERSION#\\), ${pas_banque}"
  "1|import|${b}/autre.zazu=>autre.zazu: a bank file of another product \\(\"Other\"\\), not of VORA 3\n$"
  "1|import|${b}/sans_version.zazu=>sans_version.zazu: ${pas_banque}: no !VERSION# record after its head\n$"
  "1|import|${b}/tete.zazu=>no preset imported from ${b}/tete.zazu: the bank file holds no whole preset\n$"
  "1|import|${b}/dossier=>no preset imported from ${b}/dossier: a folder, not a regular file\n$"
  "1|import|${b}/fifo.zazu=>no preset imported from ${b}/fifo.zazu: a FIFO, not a regular file\n$")

# refus_table(<entries>): each entry the exit code and the arguments,
# joined by "|", then "=>" and a regular expression the one line must match.
# Nothing else is printed (but the import's count, 0).
function(refus_table)
  foreach(ligne IN LISTS ARGN)
    separe("${ligne}" arguments motif)
    string(REPLACE "|" ";" arguments "${arguments}")
    list(POP_FRONT arguments attendu)
    echoue(${arguments})
    if(NOT code_sortie EQUAL attendu OR NOT erreur MATCHES "${motif}" OR NOT sortie MATCHES "^(imported 0\n)?$")
      message(FATAL_ERROR "vora_presets ${arguments}: expected exit ${attendu} and ${motif}, got exit ${code_sortie}: "
                          "${sortie}${erreur}")
    endif()
  endforeach()
endfunction()

file(GLOB_RECURSE avant_table LIST_DIRECTORIES false RELATIVE ${DOSSIER} ${DOSSIER}/home/*)
file(READ "${DOSSIER}/home/.config/VORA-lab/VORA 3/User/Modif" modif_avant)
echoue_table(${lignes_en_echec})
refus_table(${mots_refuses})
set(apres_outil)
refus_table(${mots_refuses_blocs})
set(apres_outil --factory ${DOSSIER}/usine)
# Refusals change nothing, not even the library marker.
file(READ "${DOSSIER}/home/.config/VORA-lab/VORA 3/User/Modif" modif_apres)
if(NOT modif_avant STREQUAL modif_apres)
  message(FATAL_ERROR "a refused line rewrote the library marker: ${modif_avant} -> ${modif_apres}")
endif()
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
foreach(jamais jamais.bin jamais charge.bin absent)
  if(EXISTS ${DOSSIER}/${jamais})
    message(FATAL_ERROR "a refused line wrote ${DOSSIER}/${jamais}")
  endif()
endforeach()
# The lists name the presets as before.
lance(matrix list)
if(sortie MATCHES "a#b|nnnn")
  message(FATAL_ERROR "matrix list: ${sortie}")
endif()

# A partial import: the disk fills after the first preset's five writes
# (the library's number mark, raised before anything of the preset is
# published, then its two files, its journal and the library marker).
# The bank: the import seeds' first file, the whole factory set.
file(MAKE_DIRECTORY ${DOSSIER}/graines)
lance(fuzz-seeds import ${DOSSIER}/graines)
echoue(import ${DOSSIER}/graines/import0 --disk-full-after 5)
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

# Files that are no stored block, given to save, recall and chunk-load: an
# empty file, 4 bytes, a version alone, a MIDI file, bytes drawn at random
# (a fixed seed), a folder and a FIFO (never opened: it would wait for a
# writer). One line says why; nothing is stored, chunk-load writes nothing.
set(apres_outil --factory ${DOSSIER}/usine)
set(f ${DOSSIER}/fichiers)
file(MAKE_DIRECTORY ${f}/dossier)
file(WRITE ${f}/vide "")
file(WRITE ${f}/court "abcd")
execute_process(COMMAND printf "MThd\\000\\000\\000\\006\\000\\000\\000\\001\\001\\340MTrk\\000\\000\\000\\004\\000\\377\\057\\000"
                OUTPUT_FILE ${f}/midi)
set(x 20261214)
set(octets "")
foreach(i RANGE 2047)
  math(EXPR x "(${x} * 1103515245 + 12345) % 2147483648")
  math(EXPR o "(${x} >> 16) % 256")
  math(EXPR o1 "${o} / 64")
  math(EXPR o2 "(${o} / 8) % 8")
  math(EXPR o3 "${o} % 8")
  string(APPEND octets "\\${o1}${o2}${o3}")
endforeach()
execute_process(COMMAND printf "${octets}" OUTPUT_FILE ${f}/hasard)
# The float 3.0 (little-endian): a version, and nothing after it.
execute_process(COMMAND printf "\\000\\000\\100\\100" OUTPUT_FILE ${f}/version)
execute_process(COMMAND mkfifo ${f}/fifo RESULT_VARIABLE r)
if(NOT r EQUAL 0)
  message(FATAL_ERROR "mkfifo: exit ${r}")
endif()
set(pas_un_bloc "not a stored block")
set(blocs_refuses
  "vide=>${pas_un_bloc} \\(the file is empty\\)"
  "court=>${pas_un_bloc} \\(no layout known in either byte order\\)"
  "version=>${pas_un_bloc} \\(shorter than the layout its version names\\)"
  "midi=>${pas_un_bloc} \\(no layout known in either byte order\\)"
  "hasard=>${pas_un_bloc} \\([a-z ]+\\)"
  "dossier=>a folder, not a regular file"
  "fifo=>a FIFO, not a regular file")
file(GLOB_RECURSE avant_blocs LIST_DIRECTORIES true RELATIVE ${DOSSIER} ${DOSSIER}/home/*)
foreach(b IN LISTS blocs_refuses)
  separe("${b}" nom motif)
  echoue_table("save|${f}/${nom}|--new=>^vora_presets: ${f}/${nom}: ${motif}\n$"
               "recall|${f}/${nom}=>^vora_presets: ${f}/${nom}: ${motif}\n$")
  # The block commands take no folder.
  set(apres_outil)
  echoue_table("chunk-load|${f}/${nom}|${DOSSIER}/vif.bin=>^vora_presets: ${f}/${nom}: ${motif}\n$")
  set(apres_outil --factory ${DOSSIER}/usine)
  if(EXISTS ${DOSSIER}/vif.bin)
    message(FATAL_ERROR "chunk-load ${nom}: a block was written")
  endif()
endforeach()
# A block whose name is not UTF-8 (its first text's first byte made 0xFF)
# is not stored under another name.
execute_process(COMMAND ${OUTIL} chunk-gen 3 le reset ${f}/nom.bin RESULT_VARIABLE r)
file(READ ${f}/nom.bin hex HEX)
string(FIND "${hex}" "64656661756c74" k)  # "default"
math(EXPR k "${k} / 2")
execute_process(COMMAND sh -c "printf '\\377' | dd of='${f}/nom.bin' bs=1 seek=${k} conv=notrunc 2>/dev/null"
                RESULT_VARIABLE r2)
if(NOT r EQUAL 0 OR NOT r2 EQUAL 0)
  message(FATAL_ERROR "the block with a bad name: ${r} ${r2}")
endif()
# A block with a value that is not a number (a float of program A's
# parameters in layout 3 made a NaN) is not stored clamped.
file(COPY_FILE ${DOSSIER}/bloc.bin ${f}/valeur.bin)
execute_process(COMMAND sh -c "printf '\\377\\377\\377\\177' | dd of='${f}/valeur.bin' bs=1 seek=10000 conv=notrunc 2>/dev/null"
                RESULT_VARIABLE r)
if(NOT r EQUAL 0)
  message(FATAL_ERROR "the block with a NaN: ${r}")
endif()
echoue_table("save|${f}/nom.bin|--new=>^vora_presets: ${f}/nom.bin: not stored: 1 of its texts cannot be kept as written"
             "save|${f}/valeur.bin|--new=>^vora_presets: ${f}/valeur.bin: not stored: it holds values out of range or not finite \\(1 corrected\\)\n$")
file(GLOB_RECURSE apres_blocs LIST_DIRECTORIES true RELATIVE ${DOSSIER} ${DOSSIER}/home/*)
if(NOT avant_blocs STREQUAL apres_blocs)
  message(FATAL_ERROR "a refused block changed the user folder:\n${avant_blocs}\n${apres_blocs}")
endif()

# Targets that are no regular file: a device (a node of our own, made
# where root may make one; the tests never write near /dev), a FIFO, a
# folder. Each writer refuses on one line saying what the target is, and
# the node is still what it was, with no temporary beside it.
file(MAKE_DIRECTORY ${DOSSIER}/cibles/dossier)
execute_process(COMMAND mkfifo ${DOSSIER}/cibles/fifo)
execute_process(COMMAND mknod ${DOSSIER}/cibles/nul c 1 3 RESULT_VARIABLE r ERROR_QUIET)
set(cibles "dossier=>a folder" "fifo=>a FIFO")
if(r EQUAL 0)
  list(APPEND cibles "nul=>a device")
else()
  message(STATUS "no device node can be made here: the device target is left out")
endif()
foreach(c IN LISTS cibles)
  separe("${c}" nom genre)
  set(t ${DOSSIER}/cibles/${nom})
  execute_process(COMMAND stat -c %F ${t} OUTPUT_VARIABLE avant)
  set(motif "${t}: ${genre}, not a regular file\n$")
  echoue_table("export|${t}|Bank=>nothing exported to ${t}: ${motif}"
               "export-one|${t}|Bank=>nothing exported to ${t}: ${motif}"
               "load|1001|${t}=>cannot write ${t}: ${motif}")
  set(apres_outil)
  echoue_table("chunk-gen|3|le|varied|${t}=>cannot write ${t}: ${motif}"
               "chunk-load|${DOSSIER}/bloc.bin|${t}=>cannot write ${t}: ${motif}")
  set(apres_outil --factory ${DOSSIER}/usine)
  execute_process(COMMAND stat -c %F ${t} OUTPUT_VARIABLE apres)
  if(NOT avant STREQUAL apres)
    message(FATAL_ERROR "${t} was ${avant}, is now ${apres}")
  endif()
endforeach()
file(GLOB reste RELATIVE ${DOSSIER}/cibles ${DOSSIER}/cibles/* ${DOSSIER}/cibles/.*)
list(SORT reste)
list(SORT cibles)
string(REGEX REPLACE "=>[^;]*" "" noms "${cibles}")
list(SORT noms)
if(NOT reste STREQUAL noms)
  message(FATAL_ERROR "beside the targets: ${reste}")
endif()

# A target that is a symbolic link is written through: the file it names
# is replaced whole and the link stays; a link that names no file is
# refused, and nothing appears where it points (the import names the file
# once, in the words the panel's import uses).
file(MAKE_DIRECTORY ${DOSSIER}/liens/vrais)
file(WRITE ${DOSSIER}/liens/vrais/banque.zazu "old")
file(CREATE_LINK vrais/banque.zazu ${DOSSIER}/liens/banque.zazu SYMBOLIC)
file(CREATE_LINK vrais/absente.zazu ${DOSSIER}/liens/pendant.zazu SYMBOLIC)
lance(export-one ${DOSSIER}/liens/banque.zazu Bank)
file(READ ${DOSSIER}/liens/vrais/banque.zazu lu)
if(NOT IS_SYMLINK ${DOSSIER}/liens/banque.zazu OR NOT lu MATCHES "^!TYPE_EXPORT#")
  message(FATAL_ERROR "an export through a link: the link ${DOSSIER}/liens/banque.zazu, the file holds: ${lu}")
endif()
# A link to a folder is refused as a folder, the link named.
file(MAKE_DIRECTORY ${DOSSIER}/liens/vrais/dossier)
file(CREATE_LINK vrais/dossier ${DOSSIER}/liens/dossier.zazu SYMBOLIC)
set(lien_dossier "${DOSSIER}/liens/dossier.zazu: a folder, not a regular file\n$")
echoue_table("export|${DOSSIER}/liens/dossier.zazu|Bank=>nothing exported to ${DOSSIER}/liens/dossier.zazu: ${lien_dossier}"
             "export-one|${DOSSIER}/liens/dossier.zazu|Bank=>nothing exported to ${DOSSIER}/liens/dossier.zazu: ${lien_dossier}"
             "load|1001|${DOSSIER}/liens/dossier.zazu=>cannot write ${DOSSIER}/liens/dossier.zazu: ${lien_dossier}")
echoue_table("export-one|${DOSSIER}/liens/pendant.zazu|Bank=>nothing exported to ${DOSSIER}/liens/pendant.zazu: ${DOSSIER}/liens/pendant.zazu: a symbolic link that names no file, refused\n$"
             "import|${DOSSIER}/liens/pendant.zazu=>no preset imported from ${DOSSIER}/liens/pendant.zazu: a symbolic link that names no file, refused\n$")
# The block commands likewise (they take no folder).
file(WRITE ${DOSSIER}/liens/vrais/bloc.bin "old")
file(CREATE_LINK vrais/bloc.bin ${DOSSIER}/liens/bloc.bin SYMBOLIC)
file(CREATE_LINK vrais/absent.bin ${DOSSIER}/liens/pendant.bin SYMBOLIC)
set(apres_outil)
lance(chunk-gen 3 le reset ${DOSSIER}/liens/bloc.bin)
file(SIZE ${DOSSIER}/liens/vrais/bloc.bin taille)
if(NOT IS_SYMLINK ${DOSSIER}/liens/bloc.bin OR taille LESS 1000)
  message(FATAL_ERROR "a block through a link: the file holds ${taille} bytes")
endif()
echoue_table("chunk-gen|3|le|reset|${DOSSIER}/liens/pendant.bin=>cannot write ${DOSSIER}/liens/pendant.bin: ${DOSSIER}/liens/pendant.bin: a symbolic link that names no file, refused\n$"
             "chunk-gen|3|le|reset|${DOSSIER}/liens/dossier.zazu=>cannot write ${DOSSIER}/liens/dossier.zazu: ${lien_dossier}")
set(apres_outil --factory ${DOSSIER}/usine)
file(GLOB reste RELATIVE ${DOSSIER}/liens/vrais ${DOSSIER}/liens/vrais/* ${DOSSIER}/liens/vrais/.*)
list(SORT reste)
file(GLOB dans_dossier ${DOSSIER}/liens/vrais/dossier/* ${DOSSIER}/liens/vrais/dossier/.*)
if(NOT IS_SYMLINK ${DOSSIER}/liens/pendant.zazu OR NOT reste STREQUAL "banque.zazu;bloc.bin;dossier" OR dans_dossier)
  message(FATAL_ERROR "a dangling link's target: ${reste}")
endif()

# A read-only user folder: every writer says which file or folder and the
# system's reason. As root, the run drops the capabilities that pass over
# file modes; where that cannot be done, this part is left out.
set(ro ${DOSSIER}/lecture_seule)
file(MAKE_DIRECTORY ${ro})
execute_process(COMMAND chmod 555 ${ro})
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
set(sans_droits "")
if(uid STREQUAL "0")
  set(sans_droits setpriv --bounding-set -dac_override,-dac_read_search,-fowner --)
endif()
execute_process(COMMAND ${sans_droits} ${CMAKE_COMMAND} -E touch ${ro}/essai RESULT_VARIABLE r ERROR_QUIET)
if(r EQUAL 0 OR EXISTS ${ro}/essai)
  message(STATUS "read-only folders do not stop this user here: that part is left out")
else()
  set(utilisateur "${DOSSIER}/home/.config/VORA-lab/VORA 3/User")
  execute_process(COMMAND chmod -R a-w ${utilisateur})
  set(avant_outil_ro ${avant_outil})
  set(avant_outil ${sans_droits} ${avant_outil})
  echoue_table("save|${DOSSIER}/bloc.bin|--new=>preset not stored: ${utilisateur}/.*: Permission denied\n$"
               "matrix|new=>new matrix preset not stored: ${utilisateur}/Matrix/.*: Permission denied\n$"
               "settings=>cannot write the settings: ${utilisateur}/.*: Permission denied\n$")
  # The user folder writable again: an export into a read-only folder.
  execute_process(COMMAND chmod -R u+w ${utilisateur})
  echoue_table("export|${ro}/banque.zazu|Bank=>nothing exported to ${ro}/banque.zazu: ${ro}/.*: Permission denied\n$")
  set(avant_outil ${avant_outil_ro})
endif()
execute_process(COMMAND chmod 755 ${ro})

# A relative --prefs is taken from the current folder.
execute_process(COMMAND ${avant_outil} ${OUTIL} --factory ${DOSSIER}/usine --prefs relatif save ${DOSSIER}/bloc.bin --new
                WORKING_DIRECTORY ${DOSSIER} RESULT_VARIABLE r OUTPUT_VARIABLE o ERROR_VARIABLE e)
if(NOT r EQUAL 0 OR NOT o STREQUAL "result 0 number 1001\n" OR NOT IS_DIRECTORY "${DOSSIER}/relatif/VORA-lab/VORA 3/User")
  message(FATAL_ERROR "save with --prefs relatif: exit ${r}: ${o}${e}")
endif()
