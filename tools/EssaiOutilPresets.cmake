# Runs the presets tool from outside: a varied version-3 block written
# big-endian and the same block little-endian both load with score 1, the
# first through the byte-reversed retry, into live blocks byte-identical to
# each other and to the little-endian block itself.
file(REMOVE_RECURSE ${DOSSIER})
file(MAKE_DIRECTORY ${DOSSIER})

function(lance)
  execute_process(COMMAND ${OUTIL} ${ARGN} RESULT_VARIABLE r OUTPUT_VARIABLE sortie)
  if(NOT r EQUAL 0)
    message(FATAL_ERROR "vora_presets ${ARGN}: exit ${r}")
  endif()
  set(sortie "${sortie}" PARENT_SCOPE)
endfunction()

function(identiques a b)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${a} ${b} RESULT_VARIABLE r)
  if(NOT r EQUAL 0)
    message(FATAL_ERROR "${a} and ${b} differ")
  endif()
endfunction()

foreach(ordre be le)
  lance(chunk-gen 3 ${ordre} varied ${DOSSIER}/${ordre}.bin)
  lance(chunk-load ${DOSSIER}/${ordre}.bin ${DOSSIER}/${ordre}_vif.bin)
  message(STATUS "${ordre}: ${sortie}")
  if(ordre STREQUAL "be")
    set(attendu "^score 1 costs 0 texts 0 nonfinite 0 layout 3 swapped 1\n$")
  else()
    set(attendu "^score 1 costs 0 texts 0 nonfinite 0 layout 3 swapped 0\n$")
  endif()
  if(NOT sortie MATCHES "${attendu}")
    message(FATAL_ERROR "unexpected report for ${ordre}: ${sortie}")
  endif()
endforeach()
identiques(${DOSSIER}/be_vif.bin ${DOSSIER}/le_vif.bin)
identiques(${DOSSIER}/le_vif.bin ${DOSSIER}/le.bin)
