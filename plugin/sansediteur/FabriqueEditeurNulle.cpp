// The panel factory of a build without the GUI kit: no editor, so the host
// sees no editor flag and the plug-in skips every panel step.

#include "plugin/FabriqueEditeur.h"

AEffEditor* CreationEditeurViv3(AudioEffect* /*pPlugin*/) { return nullptr; }
