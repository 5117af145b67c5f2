# A fresh machine, from outside: `vora_presets init` with an empty home
# folder and no XDG variables creates the user folder with its two
# subfolders and nothing in them, plus the embedded factory set in the
# per-user data folder when no factory set is installed; a second run changes
# nothing (same inodes and times); XDG_CONFIG_HOME moves the user folder; the
# working folder stays empty. Arguments: OUTIL (the tool), DOSSIER (a scratch
# folder of its own), USINE (the committed factory set).
cmake_policy(SET CMP0007 NEW)
file(REMOVE_RECURSE ${DOSSIER})
file(MAKE_DIRECTORY ${DOSSIER}/maison ${DOSSIER}/maison2 ${DOSSIER}/config ${DOSSIER}/travail)
unset(ENV{XDG_CONFIG_HOME})
unset(ENV{XDG_DATA_HOME})
unset(ENV{XDG_DATA_DIRS})
set(produit "VORA-lab/VORA 3")

function(init maison)
  set(ENV{HOME} ${maison})
  execute_process(COMMAND ${OUTIL} init WORKING_DIRECTORY ${DOSSIER}/travail
                  RESULT_VARIABLE r OUTPUT_VARIABLE sortie ERROR_VARIABLE erreurs)
  if(NOT r EQUAL 0)
    message(FATAL_ERROR "vora_presets init: exit ${r}\n${sortie}${erreurs}")
  endif()
  set(sortie "${sortie}" PARENT_SCOPE)
endfunction()

# Every entry under a folder, one per line: type, inode, modification time,
# size and relative path, sorted.
function(inventaire dossier resultat)
  execute_process(COMMAND find ${dossier} -mindepth 1 -printf "%y %i %T@ %s %P\n"
                  RESULT_VARIABLE r OUTPUT_VARIABLE sortie)
  if(NOT r EQUAL 0)
    message(FATAL_ERROR "find ${dossier}: exit ${r}")
  endif()
  string(REPLACE "\n" ";" lignes "${sortie}")
  list(REMOVE_ITEM lignes "")
  list(SORT lignes)
  set(${resultat} "${lignes}" PARENT_SCOPE)
endfunction()

# The types and relative paths only.
function(chemins dossier resultat)
  execute_process(COMMAND find ${dossier} -mindepth 1 -printf "%y %P\n" OUTPUT_VARIABLE sortie)
  string(REPLACE "\n" ";" lignes "${sortie}")
  list(REMOVE_ITEM lignes "")
  list(SORT lignes)
  set(${resultat} "${lignes}" PARENT_SCOPE)
endfunction()

function(egal obtenu attendu quoi)
  if(NOT "${obtenu}" STREQUAL "${attendu}")
    string(REPLACE ";" "\n  " o "${obtenu}")
    string(REPLACE ";" "\n  " a "${attendu}")
    message(FATAL_ERROR "${quoi}:\n got\n  ${o}\n expected\n  ${a}")
  endif()
endfunction()

# The entries the embedded factory set makes under <base>, with its files'
# bytes checked against the committed set; empty when a factory set is
# installed on this machine (the tool then names that folder).
function(attendu_usine maison base resultat)
  string(REGEX MATCH "factory ([^\n]*)\n" _ "${sortie}")
  set(dossier_usine "${CMAKE_MATCH_1}")
  set(ici "${maison}/.local/share/${produit}/")
  set(v "")
  if(dossier_usine STREQUAL ici)
    list(APPEND v "d .local" "d .local/share" "d .local/share/VORA-lab" "d .local/share/${produit}")
    chemins(${USINE} fichiers)
    foreach(f IN LISTS fichiers)
      list(APPEND v "${base}/${f}")
      string(SUBSTRING "${f}" 2 -1 nom)
      if(f MATCHES "^f ")
        execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${USINE}/${nom}" "${ici}${nom}" RESULT_VARIABLE r)
        if(NOT r EQUAL 0)
          message(FATAL_ERROR "embedded factory file ${nom} differs from the committed one")
        endif()
      endif()
    endforeach()
    # "d .local/share/VORA-lab/VORA 3/Matrix" and the like: the type first.
    list(TRANSFORM v REPLACE "^${base}/([df]) " "\\1 .local/share/${produit}/")
  else()
    message(STATUS "a factory set is installed at ${dossier_usine}: the embedded set is not written")
  endif()
  set(${resultat} "${v}" PARENT_SCOPE)
endfunction()

# 1. An empty home.
init(${DOSSIER}/maison)
if(NOT sortie MATCHES "^user ${DOSSIER}/maison/.config/${produit}/User/\n")
  message(FATAL_ERROR "unexpected user folder:\n${sortie}")
endif()
attendu_usine(${DOSSIER}/maison usine attendu)
list(APPEND attendu "d .config" "d .config/VORA-lab" "d .config/${produit}" "d .config/${produit}/User"
     "d .config/${produit}/User/Matrix" "d .config/${produit}/User/Sequencer")
list(SORT attendu)
chemins(${DOSSIER}/maison obtenu)
egal("${obtenu}" "${attendu}" "a fresh home after init")

# 2. A second run changes nothing: same entries, inodes, times and sizes.
inventaire(${DOSSIER}/maison avant)
init(${DOSSIER}/maison)
inventaire(${DOSSIER}/maison apres)
egal("${apres}" "${avant}" "a second init")

# 3. XDG_CONFIG_HOME takes the user folder; the home gets no .config.
set(ENV{XDG_CONFIG_HOME} ${DOSSIER}/config)
init(${DOSSIER}/maison2)
unset(ENV{XDG_CONFIG_HOME})
if(NOT sortie MATCHES "^user ${DOSSIER}/config/${produit}/User/\n")
  message(FATAL_ERROR "XDG_CONFIG_HOME not honoured:\n${sortie}")
endif()
chemins(${DOSSIER}/config obtenu)
egal("${obtenu}" "d VORA-lab;d ${produit};d ${produit}/User;d ${produit}/User/Matrix;d ${produit}/User/Sequencer"
     "the XDG_CONFIG_HOME folder")
attendu_usine(${DOSSIER}/maison2 usine attendu)
list(SORT attendu)
chemins(${DOSSIER}/maison2 obtenu)
egal("${obtenu}" "${attendu}" "the home beside XDG_CONFIG_HOME")

# 4. Nothing was ever written into the working folder.
chemins(${DOSSIER}/travail obtenu)
egal("${obtenu}" "" "the working folder")
