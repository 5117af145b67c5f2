# The VST test double of the Audio Unit wrapper's tests (x86-64 only):
#  - vora_double_vst: a plug-in module exporting VSTPluginMain (and `main`)
#    plus the DoubleVst_* functions of DoubleVst.h, which tests reach by
#    dlopen of the same file;
#  - vora_double_sans_entree: a module without any entry.
include_guard(GLOBAL)

set(vora_dossier_double ${CMAKE_CURRENT_LIST_DIR})
add_library(vora_double_vst MODULE ${vora_dossier_double}/CDoubleVst.cpp)
target_include_directories(vora_double_vst PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
set_target_properties(vora_double_vst PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_link_libraries(vora_double_vst PRIVATE vora_platform_vst_entree vora_platform_vst ${CMAKE_DL_LIBS})
target_link_options(vora_double_vst PRIVATE
  "LINKER:--version-script=${vora_dossier_double}/ExportsDoubleVst.map"
  "LINKER:--no-undefined")
set_property(TARGET vora_double_vst APPEND PROPERTY LINK_DEPENDS ${vora_dossier_double}/ExportsDoubleVst.map)
# Its editor makes an X child window when Xlib is found (windowless otherwise).
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(VORA_DOUBLE_X11 IMPORTED_TARGET x11)
endif()
if(VORA_DOUBLE_X11_FOUND)
  target_compile_definitions(vora_double_vst PRIVATE VORA_DOUBLE_X11)
  target_link_libraries(vora_double_vst PRIVATE PkgConfig::VORA_DOUBLE_X11)
endif()

add_library(vora_double_sans_entree MODULE ${vora_dossier_double}/DoubleSansEntree.cpp)
set_target_properties(vora_double_sans_entree PROPERTIES PREFIX "")
