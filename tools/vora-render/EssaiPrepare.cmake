# The start of the render tool's tests run from outside: a scratch folder of
# their own (DOSSIER) with a fresh home whose per-user folders the presets
# tool (OUTIL) has set up, as a first start does; no timer mode forced.
# Included with NO_POLICY_SCOPE: the policy holds for the including script.
cmake_policy(SET CMP0007 NEW)
file(REMOVE_RECURSE ${DOSSIER})
file(MAKE_DIRECTORY ${DOSSIER}/maison)
set(ENV{HOME} ${DOSSIER}/maison)
unset(ENV{XDG_CONFIG_HOME})
unset(ENV{XDG_DATA_HOME})
unset(ENV{XDG_DATA_DIRS})
unset(ENV{VORA3_MINUTERIE_MANUELLE})
execute_process(COMMAND ${OUTIL} init RESULT_VARIABLE r OUTPUT_VARIABLE o ERROR_VARIABLE e)
if(NOT r EQUAL 0)
  message(FATAL_ERROR "vora_presets init: exit ${r}\n${o}${e}")
endif()
