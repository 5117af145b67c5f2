# The install and the uninstall target, from outside: with the default
# folders, `cmake --install` under a staging root (DESTDIR) puts the plug-in
# and its images into <prefix>/lib/vst and the factory set under
# <prefix>/share; the uninstall target then leaves none of those files, none
# of our folders and none of the folders the install made, while a folder
# that was there before stays. Two installs, one under the staging root and
# one under another prefix, are both undone by one uninstall, folders
# included; a folder an install made that still holds something is
# remembered for the next uninstall. The build folder's own manifests and
# its records of the files and folders installs made are kept aside and
# put back. Arguments:
# DOSSIER (the build folder), SOURCES (the source tree), ESSAI (a scratch
# folder of its own).
cmake_policy(SET CMP0007 NEW)
file(REMOVE_RECURSE "${ESSAI}")
file(MAKE_DIRECTORY "${ESSAI}/racine" "${ESSAI}/gardes")
file(GLOB anciens RELATIVE "${DOSSIER}" "${DOSSIER}/install_manifest*.txt" "${DOSSIER}/install_dossiers.txt"
     "${DOSSIER}/install_fichiers.txt")
foreach(m ${anciens})
  file(RENAME "${DOSSIER}/${m}" "${ESSAI}/gardes/${m}")
endforeach()

function(remet)
  file(GLOB gardes RELATIVE "${ESSAI}/gardes" "${ESSAI}/gardes/*")
  foreach(m ${gardes})
    file(RENAME "${ESSAI}/gardes/${m}" "${DOSSIER}/${m}")
  endforeach()
endfunction()
function(echec texte)
  remet()
  message(FATAL_ERROR "${texte}")
endfunction()

# Macros, so that r (the exit), o and e (the output) stay for the checks
# that follow.
# lance_installation(<prefix>): `cmake --install` of the build folder under
# the prefix (below $ENV{DESTDIR} when set).
macro(lance_installation prefixe)
  execute_process(COMMAND ${CMAKE_COMMAND} --install "${DOSSIER}" --prefix "${prefixe}"
                  RESULT_VARIABLE r OUTPUT_VARIABLE o ERROR_VARIABLE e)
endmacro()
# installe(<prefix>): the same, a nonzero exit failing the test.
macro(installe prefixe)
  lance_installation("${prefixe}")
  if(NOT r EQUAL 0)
    echec("cmake --install: exit ${r}\n${o}${e}")
  endif()
endmacro()
# desinstalle(): the uninstall target.
macro(desinstalle)
  execute_process(COMMAND ${CMAKE_COMMAND} --build "${DOSSIER}" --target uninstall
                  RESULT_VARIABLE r OUTPUT_VARIABLE o ERROR_VARIABLE e)
endmacro()

set(ENV{DESTDIR} "${ESSAI}/racine")
installe(/usr/local)
set(vst "${ESSAI}/racine/usr/local/lib/vst")
foreach(f "${vst}/vora3.so" "${ESSAI}/racine/usr/local/share/VORA-lab/VORA 3/preset0000.prt")
  if(NOT EXISTS "${f}")
    echec("not installed: ${f}\n${o}")
  endif()
endforeach()
if(EXISTS "${DOSSIER}/vora3.resources" AND NOT IS_DIRECTORY "${vst}/vora3.resources")
  echec("the images were not installed beside the plug-in")
endif()
file(STRINGS "${DOSSIER}/install_manifest.txt" installes)
list(LENGTH installes n)

desinstalle()
if(NOT r EQUAL 0)
  echec("uninstall: exit ${r}\n${o}${e}")
endif()
foreach(f ${installes})
  if(EXISTS "$ENV{DESTDIR}${f}")
    echec("left after uninstall: ${f}")
  endif()
endforeach()
# Nothing is left, not even the folders the install made (the staging root
# held none of them): lib/vst, share and those above them. The staging
# root was there before, and stays.
file(GLOB_RECURSE reste LIST_DIRECTORIES true "${ESSAI}/racine/*")
if(reste OR NOT IS_DIRECTORY "${ESSAI}/racine")
  echec("left after uninstall: ${reste}")
endif()

# A folder that was there before the install stays, even when empty after
# the uninstall; the folders the install made below it go.
file(MAKE_DIRECTORY "${ESSAI}/racine/usr/local/lib")
installe(/usr/local)
desinstalle()
file(GLOB_RECURSE reste LIST_DIRECTORIES true "${ESSAI}/racine/*")
if(NOT r EQUAL 0 OR NOT reste STREQUAL "${ESSAI}/racine/usr;${ESSAI}/racine/usr/local;${ESSAI}/racine/usr/local/lib")
  echec("uninstall after an install into an existing lib: exit ${r}, left: ${reste}\n${o}${e}")
endif()
file(REMOVE_RECURSE "${ESSAI}/racine/usr")

# Two installs from this build folder, the first under the staging root
# (the system's prefix), the second under another prefix without one; then
# one uninstall: nothing of either is left, nor the folders they made.
installe(/usr/local)
set(ENV{DESTDIR} "")
set(autre "${ESSAI}/autre/opt/vora")
lance_installation("${autre}")
if(NOT r EQUAL 0 OR NOT EXISTS "${autre}/lib/vst/vora3.so" OR NOT EXISTS "${vst}/vora3.so")
  echec("the second install: exit ${r}\n${o}${e}")
endif()
desinstalle()
file(GLOB_RECURSE reste LIST_DIRECTORIES true "${ESSAI}/racine/*")
if(NOT r EQUAL 0 OR reste OR EXISTS "${ESSAI}/autre")
  echec("uninstall after two installs: exit ${r}, left: ${reste}\n${o}${e}")
endif()
# A second uninstall finds nothing to remove.
desinstalle()
if(NOT r EQUAL 0 OR NOT o MATCHES "Nothing to remove")
  echec("a second uninstall: exit ${r}\n${o}${e}")
endif()

# A folder the install made that holds a file of someone else's stays,
# and is removed by a later uninstall once it is empty.
lance_installation("${autre}")
set(r_installation ${r})
file(WRITE "${autre}/lib/vst/autre.so" "")
desinstalle()
file(GLOB_RECURSE reste LIST_DIRECTORIES false "${ESSAI}/autre/*")
if(NOT r_installation EQUAL 0 OR NOT r EQUAL 0 OR NOT reste STREQUAL "${autre}/lib/vst/autre.so")
  echec("uninstall beside a file of another program: exit ${r_installation} ${r}, left: ${reste}\n${o}${e}")
endif()
file(REMOVE "${autre}/lib/vst/autre.so")
desinstalle()
if(NOT r EQUAL 0 OR EXISTS "${ESSAI}/autre")
  echec("the folders noted were not removed once empty: exit ${r}\n${o}${e}")
endif()
# A staging root the install made, with the folder above it, goes with
# the uninstall once empty.
set(ENV{DESTDIR} "${ESSAI}/neuve/etage/")
installe(/usr/local)
desinstalle()
set(ENV{DESTDIR} "")
if(NOT r EQUAL 0 OR EXISTS "${ESSAI}/neuve")
  file(GLOB_RECURSE reste LIST_DIRECTORIES true "${ESSAI}/neuve/*")
  echec("a staging root the install made stays after the uninstall: exit ${r}, left: ${ESSAI}/neuve ${reste}\n${o}${e}")
endif()
remet()
message(STATUS "${n} files installed under lib/vst and share, all removed with the folders the install made; two installs undone by one uninstall")
