# Removes what `cmake --install` wrote from one build folder: every file
# listed in its install manifests (install_manifest*.txt), then each folder
# of our own (named VORA-lab or vora3.resources, or beneath one) that this
# leaves empty. Folders shared with other software (lib/vst, share) stay.
# The manifests hold the paths without the staging root: an install made
# with DESTDIR is removed with the same DESTDIR.
# Argument: DOSSIER, the build folder.
cmake_policy(SET CMP0007 NEW)
file(GLOB manifestes "${DOSSIER}/install_manifest*.txt")
if(NOT manifestes)
  message(STATUS "Nothing to remove: no install manifest in ${DOSSIER}")
  return()
endif()
set(dossiers "")
foreach(manifeste ${manifestes})
  file(STRINGS "${manifeste}" fichiers)
  foreach(f ${fichiers})
    set(f "$ENV{DESTDIR}${f}")
    if(EXISTS "${f}" OR IS_SYMLINK "${f}")
      message(STATUS "Removing ${f}")
      file(REMOVE "${f}")
    endif()
    get_filename_component(d "${f}" DIRECTORY)
    list(APPEND dossiers "${d}")
  endforeach()
  file(REMOVE "${manifeste}")
endforeach()
# Deepest first, so a folder is looked at after the folders inside it.
list(REMOVE_DUPLICATES dossiers)
list(SORT dossiers ORDER DESCENDING)
foreach(d ${dossiers})
  while(IS_DIRECTORY "${d}" AND d MATCHES "/(VORA-lab|vora3\\.resources)(/|$)")
    file(GLOB reste "${d}/*" "${d}/.*")
    if(reste)
      break()
    endif()
    message(STATUS "Removing the empty folder ${d}")
    file(REMOVE_RECURSE "${d}")
    get_filename_component(d "${d}" DIRECTORY)
  endwhile()
endforeach()
