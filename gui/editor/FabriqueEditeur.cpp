// The panel factory of the build with the GUI kit. The panel window is not
// built yet: until it is, this build too answers no editor, and the host
// sees no editor flag.

#include "plugin/FabriqueEditeur.h"

AEffEditor* CreationEditeurViv3(AudioEffect* /*pPlugin*/) { return nullptr; }
