# The factory set from outside: the generator (which takes the plug-in's
# default-value table) writes today exactly the committed data folder and
# embedded copy (VORA_REGENERE_GOLDEN=1 in the environment rewrites both),
# and a copy of the committed folder reads back, through the library, as
# the default program and program preset 0's matrices and rows.
file(REMOVE_RECURSE ${DOSSIER})
file(MAKE_DIRECTORY ${DOSSIER}/prefs)
set(commite ${SOURCE}/presets/usine)

function(lance)
  execute_process(COMMAND ${OUTIL} ${ARGN} RESULT_VARIABLE r OUTPUT_VARIABLE sortie)
  if(NOT r EQUAL 0)
    message(FATAL_ERROR "vora_presets ${ARGN}: exit ${r}\n${sortie}")
  endif()
  set(sortie "${sortie}" PARENT_SCOPE)
endfunction()

if(DEFINED ENV{VORA_REGENERE_GOLDEN})
  lance(factory-gen ${commite} ${SOURCE}/presets/UsineEmbarquee.cpp)
endif()
lance(factory-gen ${DOSSIER}/usine ${DOSSIER}/UsineEmbarquee.cpp)
file(GLOB_RECURSE generes RELATIVE ${DOSSIER}/usine ${DOSSIER}/usine/*)
file(GLOB_RECURSE commites RELATIVE ${commite} ${commite}/*)
list(SORT generes)
list(SORT commites)
if(NOT generes STREQUAL commites)
  message(FATAL_ERROR "factory files differ: generated ${generes}, committed ${commites}")
endif()
list(LENGTH generes n)
if(NOT n EQUAL 40)
  message(FATAL_ERROR "the factory set has ${n} files")
endif()
foreach(f ${generes} )
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${DOSSIER}/usine/${f} ${commite}/${f} RESULT_VARIABLE r)
  if(NOT r EQUAL 0)
    message(FATAL_ERROR "presets/usine/${f} differs from what factory-gen writes")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${DOSSIER}/UsineEmbarquee.cpp ${SOURCE}/presets/UsineEmbarquee.cpp
                RESULT_VARIABLE r)
if(NOT r EQUAL 0)
  message(FATAL_ERROR "presets/UsineEmbarquee.cpp differs from what factory-gen writes")
endif()

# A scan may move files of the factory folder: a copy is read.
file(COPY ${commite}/ DESTINATION ${DOSSIER}/copie)
lance(--prefs ${DOSSIER}/prefs --factory ${DOSSIER}/copie factory-check)
if(NOT sortie STREQUAL "factory ok\n")
  message(FATAL_ERROR "factory-check:\n${sortie}")
endif()
