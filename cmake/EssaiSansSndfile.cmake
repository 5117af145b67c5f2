# Configure on a machine where pkg-config finds everything but one library
# (its .pc file left out of a folder of links to all the others): a library
# that what is being built needs stops the configuration, naming its Debian
# package; the option that leaves out what needs it configures. Arguments:
# SOURCES (the source tree), ESSAI (a scratch folder of its own), GENERATEUR.
cmake_policy(SET CMP0007 NEW)
file(REMOVE_RECURSE "${ESSAI}")
execute_process(COMMAND pkg-config --variable pc_path pkg-config OUTPUT_VARIABLE chemins
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE r)
if(NOT r EQUAL 0)
  message(FATAL_ERROR "pkg-config does not answer its search path")
endif()
string(REPLACE ":" ";" chemins "${chemins}")
if(DEFINED ENV{PKG_CONFIG_PATH} AND NOT "$ENV{PKG_CONFIG_PATH}" STREQUAL "")
  string(REPLACE ":" ";" supplement "$ENV{PKG_CONFIG_PATH}")
  list(PREPEND chemins ${supplement})
endif()
set(ENV{PKG_CONFIG_PATH} "")

# Each case: the .pc file left out, the configure options, what the refusal
# must name ("" where the configuration must succeed), what it must not name.
set(cas
  "sndfile|-DVORA_TESTS=OFF|libsndfile1-dev|libsmf-dev"
  "sndfile|-DVORA_TESTS=OFF -DVORA_RENDU=OFF||"
  "smf|-DVORA_TESTS=OFF||"
  "smf|-DVORA_TESTS=ON|libsmf-dev|libsndfile1-dev")
set(k 0)
foreach(c IN LISTS cas)
  string(REPLACE "|" ";" c "${c}")
  list(GET c 0 absent)
  list(GET c 1 options)
  list(GET c 2 nomme)
  list(GET c 3 pas_nomme)
  separate_arguments(options)
  math(EXPR k "${k} + 1")
  set(pc "${ESSAI}/pc${k}")
  file(MAKE_DIRECTORY "${pc}")
  foreach(d IN LISTS chemins)
    file(GLOB fichiers "${d}/*.pc")
    foreach(f IN LISTS fichiers)
      get_filename_component(nom "${f}" NAME)
      if(NOT nom STREQUAL "${absent}.pc" AND NOT EXISTS "${pc}/${nom}")
        file(CREATE_LINK "${f}" "${pc}/${nom}" SYMBOLIC)
      endif()
    endforeach()
  endforeach()
  set(ENV{PKG_CONFIG_LIBDIR} "${pc}")
  execute_process(COMMAND ${CMAKE_COMMAND} -S "${SOURCES}" -B "${ESSAI}/b${k}" -G "${GENERATEUR}" -DVORA_BENCH=OFF
                          ${options}
                  RESULT_VARIABLE r OUTPUT_VARIABLE o ERROR_VARIABLE e)
  if(nomme STREQUAL "")
    if(NOT r EQUAL 0)
      message(FATAL_ERROR "without ${absent}.pc, ${options}: configure failed, exit ${r}\n${o}${e}")
    endif()
  else()
    if(r EQUAL 0)
      message(FATAL_ERROR "without ${absent}.pc, ${options}: configure succeeded\n${o}${e}")
    endif()
    string(FIND "${e}" "${nomme}" i)
    string(FIND "${e}" "${pas_nomme}" j)
    if(i LESS 0 OR j GREATER_EQUAL 0)
      message(FATAL_ERROR "without ${absent}.pc, ${options}: the refusal should name ${nomme}, not ${pas_nomme}:\n${e}")
    endif()
  endif()
  message(STATUS "without ${absent}.pc, ${options}: ${r} ${nomme}")
  file(REMOVE_RECURSE "${ESSAI}/b${k}")
endforeach()
file(REMOVE_RECURSE "${ESSAI}")
