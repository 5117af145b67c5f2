# vora_module_vst(target): makes a MODULE library target a VST 2.4 plug-in:
# compiles in the exported entries, hides every other symbol (hidden
# visibility and a linker version script listing the two entry names), and
# refuses undefined symbols at link time. The target defines
# createEffectInstance.
include_guard(GLOBAL)

set(VORA_DOSSIER_PLATFORM_VST ${CMAKE_CURRENT_LIST_DIR})

function(vora_module_vst cible)
  set_target_properties(${cible} PROPERTIES
    PREFIX ""
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${cible} PRIVATE vora_platform_vst_entree vora_platform_vst)
  target_link_options(${cible} PRIVATE
    "LINKER:--version-script=${VORA_DOSSIER_PLATFORM_VST}/ExportsVst.map"
    "LINKER:--no-undefined")
  set_property(TARGET ${cible} APPEND PROPERTY LINK_DEPENDS ${VORA_DOSSIER_PLATFORM_VST}/ExportsVst.map)
endfunction()
