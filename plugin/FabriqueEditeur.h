#pragma once

class AEffEditor;
class AudioEffect;

// The panel of a plug-in object. The plug-in core declares the factory and
// never includes the panel's headers: the build links one definition, the
// editor library's in a build with the GUI kit, else one that answers null
// (the plug-in then shows no editor to the host).
//
// The plug-in object calls it once, from its constructor, with itself. The
// editor answered is owned by the plug-in object (its VST base deletes it,
// after every other member) and is also the plug-in's panel interface
// (CInterfaceEditeurViv3), through which the plug-in tells it what changed.
// The factory must not call the plug-in object back: it is still being built.
AEffEditor* CreationEditeurViv3(AudioEffect* pPlugin);

// The shape of such a factory: a plug-in object can be handed another one
// (its options), as the tests do.
using tFabriqueEditeurViv3 = AEffEditor* (*)(AudioEffect* pPlugin);
