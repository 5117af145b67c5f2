# The stand-ins of the system services that the Audio Unit wrapper calls
# (x86-64 only; included by platform/CMakeLists.txt):
#  - vora_au_services: ONE shared library (libvora_au_services.so) holding
#    what exists once per process: objects and bundles (cf/), file
#    references, the application-support root and resource files (carbon/),
#    component instances, host-side calls, parameter setting and listeners
#    (coreaudio/ServicesAudioUnit), the event loops with their timers and
#    the cooperative threads (carbon/), the AppKit objects with their
#    autorelease pools and the display they use (appkit/). The wrapper's
#    bundle ships it beside the wrapper (found through $ORIGIN); the driver
#    and the tests link it.
#  - vora_au_sdk: the Audio Unit base classes, a static library compiled
#    into the wrapper (hidden symbols).
include_guard(GLOBAL)

# The local application-support folder of the Audio Unit world: the root of
# the installed tree (<root>/VORA-lab/VST64/..., <root>/VORA-lab/AU/...).
set(VORA_RACINE_AU "${CMAKE_INSTALL_PREFIX}/lib" CACHE PATH
    "Root of the Audio Unit tree: the local application-support folder the wrapper searches")
string(LENGTH "${VORA_RACINE_AU}" vora_longueur_racine_au)
if(vora_longueur_racine_au GREATER_EQUAL 128)
  message(FATAL_ERROR "VORA_RACINE_AU is ${vora_longueur_racine_au} bytes long; the wrapper's folder lookup "
                      "takes a path of at most 127 bytes: choose a shorter root")
endif()

set(vora_dossier_platform ${CMAKE_CURRENT_LIST_DIR}/..)
add_library(vora_au_services SHARED
  ${vora_dossier_platform}/cf/ObjetsCF.cpp
  ${vora_dossier_platform}/cf/BundlesCF.cpp
  ${vora_dossier_platform}/carbon/FichiersCarbon.cpp
  ${vora_dossier_platform}/carbon/RessourcesCarbon.cpp
  ${vora_dossier_platform}/coreaudio/ServicesAudioUnit.cpp
  ${vora_dossier_platform}/carbon/ThreadsCarbon.cpp
  ${vora_dossier_platform}/carbon/BoucleEvenements.cpp
  ${vora_dossier_platform}/appkit/NSObject.cpp
  ${vora_dossier_platform}/appkit/NSView.cpp
  ${vora_dossier_platform}/appkit/NSWindow.cpp
  ${vora_dossier_platform}/appkit/FenetresX.cpp
  ${vora_dossier_platform}/appkit/ClassesBundle.cpp)
target_include_directories(vora_au_services PUBLIC ${PROJECT_SOURCE_DIR})
# The views' X11 backing (platform/appkit), when Xlib is found; without it
# every view is windowless.
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(VORA_APPKIT_X11 IMPORTED_TARGET x11)
endif()
if(VORA_APPKIT_X11_FOUND)
  target_compile_definitions(vora_au_services PRIVATE VORA_APPKIT_X11)
  target_link_libraries(vora_au_services PRIVATE PkgConfig::VORA_APPKIT_X11)
endif()
set_target_properties(vora_au_services PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_compile_definitions(vora_au_services PRIVATE "VORA_RACINE_SUPPORT_APPLICATION=\"${VORA_RACINE_AU}\"")
find_package(Threads REQUIRED)
target_link_libraries(vora_au_services PRIVATE ${CMAKE_DL_LIBS} Threads::Threads)
# The module-file check the hosts use before dlopen (platform/hote), taken
# in for the bundle loader and kept out of the library's exports.
target_link_libraries(vora_au_services PRIVATE vora_platform_hote)
target_link_options(vora_au_services PRIVATE "LINKER:--exclude-libs,libvora_platform_hote.a")
# Every symbol resolved at link time, except in the clang fuzz build, whose
# instrumentation hooks are found in the program at load time.
if(NOT VORA_FUZZ)
  target_link_options(vora_au_services PRIVATE "LINKER:--no-undefined")
endif()

add_library(vora_au_sdk STATIC
  ${vora_dossier_platform}/coreaudio/AUOutputElement.cpp
  ${vora_dossier_platform}/coreaudio/AUBase.cpp
  ${vora_dossier_platform}/coreaudio/AUMIDIBase.cpp
  ${vora_dossier_platform}/coreaudio/MusicDeviceBase.cpp
  ${vora_dossier_platform}/coreaudio/AUInstrumentBase.cpp
  ${vora_dossier_platform}/coreaudio/ComponentEntryPoint.cpp)
target_include_directories(vora_au_sdk PUBLIC ${PROJECT_SOURCE_DIR})
set_target_properties(vora_au_sdk PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_link_libraries(vora_au_sdk PUBLIC vora_au_services)
