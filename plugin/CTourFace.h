#pragma once

class CViv3;

// A turn of the plug-in's face lock: the face copy of the stored-state block
// edited or read by one thread at a time, the engine's newest publication
// taken at its start, and at the end of the outermost turn what it changed
// sent to the engine's owner as one entry (applied there at once while
// processing is suspended). Turns of one thread nest. Nothing on the
// engine's owner, which reads its own copy, nor for a writer working on its
// copy of the face (CEcrivainHorsFace). The writers a command deferred
// (CViv3::DiffereEcriture) run once the outermost turn has let the lock go.
class CTourFace {
public:
    explicit CTourFace(CViv3& p);
    ~CTourFace();
    CTourFace(const CTourFace&) = delete;
    CTourFace& operator=(const CTourFace&) = delete;

private:
    CViv3* pPlugin;
};
