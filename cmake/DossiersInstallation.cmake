# The folders an install makes, noted so that the uninstall removes them
# again once empty (cmake/Desinstalle.cmake): before it writes anything,
# every `cmake --install` from this build folder appends to
# install_dossiers.txt each folder of its destinations that does not exist
# yet, up to the first that does (under DESTDIR, noted without it). A
# folder that existed before the install is never noted, so one made by
# the system or another program stays.
#
# vora_note_dossiers(COMPONENT DEST...) declares destinations (relative to
# the install prefix, or absolute) of a component (Unspecified for the main
# install); vora_dossiers_installation_ecrit() writes, at the end of the
# configuration, the script each install runs first.
install(CODE "include(\"${CMAKE_BINARY_DIR}/dossiers_installation.cmake\" OPTIONAL)" ALL_COMPONENTS)

function(vora_note_dossiers composant)
  set_property(GLOBAL APPEND PROPERTY VORA_DOSSIERS_${composant} ${ARGN})
endfunction()

function(vora_dossiers_installation_ecrit)
  set(texte "# Written by the configuration (cmake/DossiersInstallation.cmake).\n")
  foreach(composant Unspecified au)
    get_property(dests GLOBAL PROPERTY VORA_DOSSIERS_${composant})
    set(liste "")
    foreach(d ${dests})
      if(IS_ABSOLUTE "${d}")
        string(APPEND liste " \"${d}\"")
      else()
        string(APPEND liste " \"\${CMAKE_INSTALL_PREFIX}/${d}\"")
      endif()
    endforeach()
    string(APPEND texte "set(vora_destinations_${composant}${liste})\n")
  endforeach()
  string(APPEND texte [[
if(CMAKE_INSTALL_COMPONENT)
  set(vora_composant "${CMAKE_INSTALL_COMPONENT}")
else()
  set(vora_composant Unspecified)
endif()
foreach(vora_d IN LISTS vora_destinations_${vora_composant})
  while(NOT vora_d STREQUAL "" AND NOT vora_d STREQUAL "/" AND NOT EXISTS "$ENV{DESTDIR}${vora_d}")
    file(APPEND "]] "${CMAKE_BINARY_DIR}" [[/install_dossiers.txt" "${vora_d}\n")
    get_filename_component(vora_d "${vora_d}" DIRECTORY)
  endwhile()
endforeach()
]])
  file(WRITE "${CMAKE_BINARY_DIR}/dossiers_installation.cmake" "${texte}")
endfunction()
