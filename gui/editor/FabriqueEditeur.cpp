// The panel factory of the build with the GUI kit: the instrument's editor
// window.

#include "gui/editor/Viv3Edit.h"
#include "plugin/FabriqueEditeur.h"

AEffEditor* CreationEditeurViv3(AudioEffect* pPlugin) { return new Viv3Edit(pPlugin); }
