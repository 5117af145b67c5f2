# The install and the uninstall target, from outside: with the default
# folders, `cmake --install` under a staging root (DESTDIR) puts the plug-in
# and its images into <prefix>/lib/vst and the factory set under
# <prefix>/share; the uninstall target then leaves none of those files, none
# of our folders and none of the folders the install made, while a folder
# that was there before stays. The build folder's own manifests and its note
# of the folders installs made are kept aside and put back. Arguments:
# DOSSIER (the build folder), SOURCES (the source tree), ESSAI (a scratch
# folder of its own).
cmake_policy(SET CMP0007 NEW)
file(REMOVE_RECURSE "${ESSAI}")
file(MAKE_DIRECTORY "${ESSAI}/racine" "${ESSAI}/gardes")
file(GLOB anciens RELATIVE "${DOSSIER}" "${DOSSIER}/install_manifest*.txt" "${DOSSIER}/install_dossiers.txt")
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

set(ENV{DESTDIR} "${ESSAI}/racine")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${DOSSIER}" --prefix /usr/local
                RESULT_VARIABLE r OUTPUT_VARIABLE o ERROR_VARIABLE e)
if(NOT r EQUAL 0)
  echec("cmake --install: exit ${r}\n${o}${e}")
endif()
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

execute_process(COMMAND ${CMAKE_COMMAND} --build "${DOSSIER}" --target uninstall
                RESULT_VARIABLE r OUTPUT_VARIABLE o ERROR_VARIABLE e)
if(NOT r EQUAL 0)
  echec("uninstall: exit ${r}\n${o}${e}")
endif()
foreach(f ${installes})
  if(EXISTS "$ENV{DESTDIR}${f}")
    echec("left after uninstall: ${f}")
  endif()
endforeach()
# Nothing is left, not even the folders the install made (the staging root
# held none of them): lib/vst, share and those above them.
file(GLOB_RECURSE reste LIST_DIRECTORIES true "${ESSAI}/racine/*")
if(reste)
  echec("left after uninstall: ${reste}")
endif()

# A folder that was there before the install stays, even when empty after
# the uninstall; the folders the install made below it go.
file(MAKE_DIRECTORY "${ESSAI}/racine/usr/local/lib")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${DOSSIER}" --prefix /usr/local
                RESULT_VARIABLE r OUTPUT_VARIABLE o ERROR_VARIABLE e)
if(NOT r EQUAL 0)
  echec("cmake --install: exit ${r}\n${o}${e}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build "${DOSSIER}" --target uninstall
                RESULT_VARIABLE r OUTPUT_VARIABLE o ERROR_VARIABLE e)
file(GLOB_RECURSE reste LIST_DIRECTORIES true "${ESSAI}/racine/*")
if(NOT r EQUAL 0 OR NOT reste STREQUAL "${ESSAI}/racine/usr;${ESSAI}/racine/usr/local;${ESSAI}/racine/usr/local/lib")
  echec("uninstall after an install into an existing lib: exit ${r}, left: ${reste}\n${o}${e}")
endif()
remet()
message(STATUS "${n} files installed under lib/vst and share, all removed with the folders the install made")
