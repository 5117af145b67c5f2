# Configure on a machine without the panel's libraries (pkg-config finds
# none of them): with the panel on, the default, configure stops and names
# the missing packages; with -DVORA_GUI=OFF (and -DVORA_RENDU=OFF: libsndfile
# is missing too) it succeeds. Arguments: SOURCES
# (the source tree), ESSAI (a scratch folder of its own), GENERATEUR.
cmake_policy(SET CMP0007 NEW)
file(REMOVE_RECURSE "${ESSAI}")
file(MAKE_DIRECTORY "${ESSAI}/pkgconfig-vide")
set(ENV{PKG_CONFIG_LIBDIR} "${ESSAI}/pkgconfig-vide")
set(ENV{PKG_CONFIG_PATH} "")
set(options -DVORA_TESTS=OFF -DVORA_BENCH=OFF)

execute_process(COMMAND ${CMAKE_COMMAND} -S "${SOURCES}" -B "${ESSAI}/avec" -G "${GENERATEUR}" ${options}
                RESULT_VARIABLE r OUTPUT_VARIABLE o ERROR_VARIABLE e)
if(r EQUAL 0)
  message(FATAL_ERROR "configure succeeded without cairo, Xlib and XTest:\n${o}${e}")
endif()
foreach(paquet libcairo2-dev libx11-dev libxtst-dev libfontconfig-dev "-DVORA_GUI=OFF")
  string(FIND "${e}" "${paquet}" i)
  if(i LESS 0)
    message(FATAL_ERROR "the refusal does not name ${paquet}:\n${e}")
  endif()
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} -S "${SOURCES}" -B "${ESSAI}/sans" -G "${GENERATEUR}" ${options} -DVORA_GUI=OFF
                        -DVORA_RENDU=OFF
                RESULT_VARIABLE r OUTPUT_VARIABLE o ERROR_VARIABLE e)
if(NOT r EQUAL 0)
  message(FATAL_ERROR "configure with -DVORA_GUI=OFF failed: exit ${r}\n${o}${e}")
endif()
file(REMOVE_RECURSE "${ESSAI}")
message(STATUS "without the panel's libraries: refused with the package names; -DVORA_GUI=OFF configures")
