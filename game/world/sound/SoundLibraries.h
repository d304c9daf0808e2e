// The sound engine's side of the global data's sound libraries.
#pragma once

#include "game/world/data/SoundLibraryPort.h"

namespace GameData {

// The port over the sound engine's libraries; it keeps nothing of its own.
const Data2::TSoundLibraryPort& EngineSoundLibraries();

} // namespace GameData
