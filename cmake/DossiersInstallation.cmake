# What the installs from this build folder wrote, recorded so that one
# uninstall removes all of it (cmake/Desinstalle.cmake), whatever prefix or
# staging root each used (CMake's own install manifest holds the last
# install only):
# - before it writes anything, every `cmake --install` appends to
#   install_dossiers.txt each folder of its destinations that does not
#   exist yet, up to the first that does. A folder that existed before the
#   install is never noted, so one made by the system or another program
#   stays;
# - once its files are written, it appends them to install_fichiers.txt.
# Both hold the paths as written, the staging root (DESTDIR) included.
#
# vora_note_dossiers(COMPONENT DEST...) declares destinations (relative to
# the install prefix, or absolute) of a component (Unspecified for the main
# install); vora_dossiers_installation_ecrit(), at the end of the
# configuration, writes the script each install runs first and adds the
# rule that runs last.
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
    file(APPEND "]] "${CMAKE_BINARY_DIR}" [[/install_dossiers.txt" "$ENV{DESTDIR}${vora_d}\n")
    get_filename_component(vora_d "${vora_d}" DIRECTORY)
  endwhile()
endforeach()
# A staging root this install makes is one of its folders too, with those
# above it that it makes.
string(REGEX REPLACE "/+$" "" vora_d "$ENV{DESTDIR}")
while(NOT vora_d STREQUAL "" AND NOT EXISTS "${vora_d}")
  file(APPEND "]] "${CMAKE_BINARY_DIR}" [[/install_dossiers.txt" "${vora_d}\n")
  get_filename_component(vora_d "${vora_d}" DIRECTORY)
endwhile()
]])
  file(WRITE "${CMAKE_BINARY_DIR}/dossiers_installation.cmake" "${texte}")
  # Declared after every other install rule, so that it runs last and sees
  # every file this install wrote (CMAKE_INSTALL_MANIFEST_FILES, without
  # the staging root).
  string(CONCAT code "set(vora_releve \"${CMAKE_BINARY_DIR}/install_fichiers.txt\")\n" [[
set(vora_ecrits "")
foreach(vora_f IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
  string(APPEND vora_ecrits "$ENV{DESTDIR}${vora_f}\n")
endforeach()
if(NOT vora_ecrits STREQUAL "")
  file(APPEND "${vora_releve}" "${vora_ecrits}")
endif()
]])
  install(CODE "${code}" ALL_COMPONENTS)
endfunction()
