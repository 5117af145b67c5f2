#pragma once

#include <mutex>

#include "platform/vst/CVerrouTenu.h"

class CViv3;

// A writer's disk work (a Save, a new or deleted preset, a rename of a
// group, an import or export, the settings files, the rescan of the
// libraries) runs with the face lock free: the face is copied in a turn of
// it, the writer reads and edits that copy (Zone(), Chunk() and the face
// turns of its thread answer the copy; its engine steps and program
// requests are noted), and at its end what it wrote of the copy (the words
// it changed and those it rewrote whole) goes into the face in one turn,
// with its engine steps and requests, as one edit. Meanwhile the audio
// thread, the host and the panel's reads and edits go on; a state or a
// program loaded meanwhile wins (the writer's changes of the program it
// replaced are dropped). One writer at a time (the writers' turn, before
// the face lock in the lock order). A thread that holds the face already
// runs its writer under it, as it is.
class CEcrivainHorsFace {
public:
    explicit CEcrivainHorsFace(CViv3& p);
    ~CEcrivainHorsFace();
    CEcrivainHorsFace(const CEcrivainHorsFace&) = delete;
    CEcrivainHorsFace& operator=(const CEcrivainHorsFace&) = delete;

private:
    CViv3* pPlugin = nullptr;
    unsigned uGeneration = 0;
};
